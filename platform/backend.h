// The interface each backend (platform/sdl, platform/headless) implements for
// the common platform code: the device side of the window, event pumping,
// presentation, message boxes, the clock the timers run on, injected display
// faults and the program's location. Exactly one backend is linked.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <string>

namespace plat::backend {

// The game window came into being (false when the device refuses it), is
// shown (ShowWindow command) or is gone.
bool WindowCreated(const char* title);
void WindowShown(int cmd);
void WindowDestroyed();
// Brings the window forward (SetForegroundWindow, BringWindowToTop).
void RaiseWindow();
// Another instance asked this one's window to come forward, or (headless)
// the simulated other instance was asked to.
void RaiseRequested();
// The simulated other instance of the headless backend: its proxy window
// when it has this class and title, else null.
HWND SimulatedInstance(const char* className, const char* title);

// Game thread: turns the input the window thread collected (SDL) or one
// script step (headless) into messages.
void PumpEvents();
// Game thread, from GetMessage: nothing is queued; wait up to `ms` for
// something to happen (headless: move the script or the clock on).
void Idle(DWORD ms);
// Game thread: a message was taken from the queue.
void MessageTaken();
// Game thread, at every pump: the headless backend shows the primary surface
// from now on when it changed; a window thread presents on its own.
void Present();
// Shows these pixels (top-down RGB565) as the window's picture until the next
// presentation.
void PaintPixels(const uint16_t* pixels, int width, int height);

int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
void CursorVisible(bool visible);
int DeviceCaps(int index);

// Milliseconds of the clock timers and message times use, without side effects.
DWORD Now();

// DD_OK, or the failure a test injected into this display call.
HRESULT DisplayCall(const char* call);
// Surfaces are lost while the epoch a surface was last restored in differs
// from the current one; the current epoch is 0 while nothing is lost.
unsigned LostEpoch();

// Linux path of the program file.
std::string ProgramPath();
// Last step before the process ends (headless: the test's exit hook, which
// may throw instead of returning).
void BeforeExit(int code);

}  // namespace plat::backend
