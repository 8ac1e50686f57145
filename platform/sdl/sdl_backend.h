// What the files of the SDL backend share. Everything here but HasWindow runs
// on the window thread, the only thread that calls SDL; the game thread
// reaches it through the calls it hands over (platform/window_thread.h). Only
// files under platform/sdl/ include SDL.
#pragma once

#include "platform/win32.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace plat::sdl {

// --- The window and its picture (display.cpp) --------------------------------
// Game thread: the game window exists.
bool HasWindow();
// True once the video subsystem is up and until the shut-down.
bool VideoReady();
bool CreateDisplay(const char* title);
void DestroyDisplay();
void ShowDisplay(int cmd);  // a ShowWindow command
void RaiseDisplay();
void SetSystemCursor(bool visible);
// Shows the latest page when it changed and a frame of the display is due.
void PresentPage();
// Shows an 800 x 600 RGB565 picture until the page changes from `version`.
void ShowPicture(const std::vector<uint16_t>& pixels, uint64_t version);
// A message box's picture, shown with the system pointer instead of the page
// until EndModalPicture.
void ShowModalPicture(const std::vector<uint16_t>& pixels);
void EndModalPicture();
// Focus, minimising, exposure and closing of the window.
void HandleWindowEvent(const SDL_WindowEvent& event);
// A mouse position of an event in the 800 x 600 logical pixels.
void LogicalPoint(int x, int y, int* outX, int* outY);
// The display and SDL go; nothing is shown or pumped afterwards.
void Shutdown();

// --- Events (events.cpp) ---------------------------------------------------------
// Waits up to `ms` for device events and turns them into input for the game thread.
void PumpDevice(uint32_t ms);

}  // namespace plat::sdl
