// The window thread of the SDL backend: the process's main thread. While the
// program runs on its game thread, this one runs the calls the game thread
// hands over, turns device events into input (the pointer position at once)
// and presents the latest page, so the cursor thread's drawing reaches the
// screen whatever the game thread is doing.
#include "platform/sdl/entry.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window_thread.h"

namespace plat::sdl {
namespace {

// The longest this thread waits for device events before it looks at the
// calls handed over and the page again: well under a frame.
constexpr uint32_t kWaitMs = 4;

void Serve() {
    detail::RunWindowCalls();
    if (!VideoReady()) {
        // No window yet (or no more): only calls can come.
        detail::RunWindowCalls(kWaitMs);
        return;
    }
    PumpDevice(kWaitMs);
    detail::RunWindowCalls();
    PresentPage();
}

}  // namespace

int RunProgram(int (*program)()) {
    const int result = detail::RunGameThread(program, Serve);
    Shutdown();
    return result;
}

}  // namespace plat::sdl
