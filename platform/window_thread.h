// The hand-over between the window thread and the game thread. With a real
// window the process's main thread owns it (the window thread): it turns
// device events into WindowInput records, keeps the pointer position current
// and presents the latest page, while the program itself (WinMain and all it
// calls) runs on a second thread, the game thread. The game thread takes the
// input at its pumps and hands the window thread every call to the window
// system. The window thread never waits for the game thread nor for a page
// being drawn, so the pointer and the picture keep moving while the game is
// busy. The headless backend has no window thread: calls run where they are made.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace plat::detail {

// Input seen by the window thread, for the game thread's next pump.
struct WindowInput {
    enum class Kind : uint8_t { Mouse, Key, Active, Iconic, Close };
    Kind kind = Kind::Close;
    UINT message = 0;  // Mouse: WM_MOUSEMOVE or a button message, at (x, y) in logical pixels
    int x = 0;
    int y = 0;
    WORD vk = 0;  // Key: the virtual key going down or up, with the character it types
    bool down = false;
    uint32_t chr = 0;
    bool repeat = false;
    bool on = false;  // Active: the window gained the focus; Iconic: it was minimised
};

// The calling thread becomes the window thread: `game` runs on a new thread
// while this one calls `serve` over and over. Each call of `serve` must come
// back within a few milliseconds (it waits for device events or for calls
// handed over, never for the game). Once the game has returned, the calls
// still handed over are run and the game's result is returned.
int RunGameThread(const std::function<int()>& game, const std::function<void()>& serve);

// Runs `call` on the window thread and returns once it has run. On the window
// thread itself, or when there is none (headless), it runs at once. Once the
// game has ended, a call from another thread is dropped: nobody serves it.
void CallOnWindowThread(const std::function<void()>& call);
// The same without waiting for it; calls run in the order they were handed over.
void PostToWindowThread(std::function<void()> call);
// Window thread: runs the calls handed over so far, waiting up to `waitMs`
// for one when none is waiting.
void RunWindowCalls(DWORD waitMs = 0);

// Window thread: input for the game thread, kept in order. A mouse move still
// waiting last becomes this one, as moves are not stored up in the queue either.
void PushInput(const WindowInput& input);
// Game thread: the oldest input not yet taken.
std::optional<WindowInput> TakeInput();
// Game thread: waits up to `ms` for input; true when some is waiting.
bool WaitForInput(DWORD ms);
// Game thread, from the pump: every input waiting becomes window messages and
// window state (the pointer position is the window thread's own).
void PumpWindowInput();

// Window thread: the primary surface's pixels when they changed since
// *shownVersion, which then becomes their version. Nothing is copied while a
// page is being drawn (the next look gets it); without a primary surface the
// picture is black.
bool TakeNewPage(uint64_t* shownVersion, std::vector<uint16_t>* out);

// Back to no window thread, no calls and no input (the headless Reset).
void ResetWindowThread();

}  // namespace plat::detail
