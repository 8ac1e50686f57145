// Single-instance discovery between two real processes: the second one finds
// the first one's window by class, title and program folder, and asks it to
// come forward.
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/platform/recording_window.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Exit codes of the second instance.
enum : int { kRaised = 0, kNotFound = 10, kWrongOwner = 11, kOwnThread = 12, kFoundElsewhere = 13 };

// Runs in the forked child and never returns: each outcome leaves through _exit, which skips the
// exit handlers and stream buffers inherited from the test process. The parent reads the outcome
// from the exit status, so each failed check has a code of its own.
[[noreturn]] void SecondInstance(int ready, const std::string& folder, const std::string& otherFolder) {
    char c = 0;
    if (::read(ready, &c, 1) != 1) ::_exit(99);
    plat::headless::SetProgramFolder(otherFolder);
    // Class and title already match here, only the program folder differs, so a hit means that the
    // folder is not part of the search.
    if (plat::FindWindow("TestClass", "Instance")) ::_exit(kFoundElsewhere);
    plat::headless::SetProgramFolder(folder);
    HWND first = plat::FindWindow("TestClass", "Instance");
    if (!first) ::_exit(kNotFound);
    DWORD pid = 0;
    DWORD thread = plat::GetWindowThreadProcessId(first, &pid);
    if (pid != static_cast<DWORD>(::getppid())) ::_exit(kWrongOwner);
    if (thread == plat::GetWindowThreadProcessId(plat::GetForegroundWindow(), nullptr)) ::_exit(kOwnThread);
    if (plat::IsIconic(first)) plat::ShowWindow(first, SW_RESTORE);
    plat::SetForegroundWindow(first);
    ::_exit(kRaised);
}

TEST(SingleInstance, ASecondProcessFindsTheFirstWindowAndRaisesIt) {
    TempFolder folder;
    TempFolder other;
    plat::headless::SetProgramFolder(folder.Path());
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // The fork comes before the window is made: the child's copy of memory holds no trace of it,
    // and FindWindow has to reach across processes.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[1]);
        SecondInstance(pipeFds[0], folder.Path(), other.Path());
    }
    ::close(pipeFds[0]);
    RecordingWindow first("TestClass", "Instance");
    ASSERT_NE(first.hwnd(), nullptr);
    // One byte is enough to end the child's blocking read, and it is sent only once the window
    // exists.
    ASSERT_EQ(::write(pipeFds[1], "go", 1), 1);
    ::close(pipeFds[1]);
    int status = 0;
    // The child is reaped before any pumping, so it must be able to ask and exit while the first
    // instance does nothing.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kRaised);

    // The request is answered from the first instance's pump.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG msg{};
    while (plat::headless::RaiseRequests() == 0 && std::chrono::steady_clock::now() < deadline) {
        plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(plat::headless::RaiseRequests(), 1);
}

TEST(SingleInstance, AClosedWindowIsNoLongerFound) {
    TempFolder folder;
    plat::headless::SetProgramFolder(folder.Path());
    {
        RecordingWindow first("TestClass", "Instance");
        ASSERT_NE(first.hwnd(), nullptr);
        plat::DestroyWindow(first.hwnd());
    }
    EXPECT_EQ(plat::FindWindow("TestClass", "Instance"), nullptr);
}

}  // namespace
