// What the files of the SDL backend share: the window and its presenter, and
// the translation of SDL's window events. Only files under platform/sdl/
// include SDL.
#pragma once

#include "platform/win32.h"

#include <SDL.h>

#include <cstdint>

namespace plat::sdl {

// The SDL window, or null before the game window exists.
SDL_Window* Window();
// Shows an 800 x 600 RGB565 picture at once (message boxes, screen bitmaps);
// the primary surface is shown again at its next change or after Reshow().
void ShowPicture(const uint16_t* pixels);
void Reshow();
// Focus, minimising, exposure and closing of the window.
void HandleWindowEvent(const SDL_WindowEvent& event);
// A mouse position of an event in the 800 x 600 logical pixels.
void LogicalPoint(int x, int y, int* outX, int* outY);

}  // namespace plat::sdl
