// The running program: its path, its end, debugger output and thread priority.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/window.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace plat {

DWORD GetModuleFileName(HINSTANCE, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string path = backend::ProgramPath();
    // A path that does not fit is a failure, not a shortened path.
    if (path.empty() || path.size() + 1 > size) {
        buffer[0] = '\0';
        return 0;
    }
    std::replace(path.begin(), path.end(), '/', '\\');
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

HINSTANCE GetModuleHandle() {
    static HINSTANCE__ instance;
    return &instance;
}

void ExitProcess(int code) {
    // The platform's own listener goes first; the game stopped its threads.
    detail::InstanceStop();
    backend::BeforeExit(code);
    std::fflush(nullptr);
    ::_exit(code);
}

void OutputDebugString(const char* text) {
    if (!text) return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

bool RaiseCurrentThreadPriority() {
    // Linux gives a thread of its own a nice value; lowering it needs the right to.
    const id_t tid = static_cast<id_t>(detail::CurrentThreadId());
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, tid);
    if (errno != 0) return false;
    return ::setpriority(PRIO_PROCESS, tid, std::max(nice - 1, -20)) == 0;
}

}  // namespace plat
