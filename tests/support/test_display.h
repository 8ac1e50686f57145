// The window and the display that start-up makes, for tests and benchmarks
// that draw or run modal loops without the whole start-up: a window of the
// given class and procedure, the flipping primary surface with its back
// buffer, the shape library set up for a 565 or 555 display, the blend table
// and the screen target. A failure gives null.
#pragma once

#include "engine/shapes16.h"
#include "platform/surface.h"
#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <vector>

// Registers the class and creates the window (null when it cannot be made).
HWND OpenTestWindow(const char* className, WNDPROC procedure);

// Sets the display globals (gDirectDraw1, gDirectDraw, gPrimarySurface,
// gBackSurface, gIs555, gSurfaceColorKey, gScreenTarget) and returns the
// display object, or null.
plat::DirectDraw* OpenTestDisplay(HWND window, uint8_t is555 = 0);
// Releases what OpenTestDisplay made and clears its globals.
void CloseTestDisplay(plat::DirectDraw* display);

// A shape of width x height raw pixels given by pixel(x, y); the block is
// MemAlloc'd, as the writing side expects.
ShapeImage16 RawShape(int width, int height, const std::function<uint16_t(int, int)>& pixel);
void FreeShape(ShapeImage16* shape);
// The image of a ".s16" file holding the shapes, laid out as the writer does.
std::vector<uint8_t> ShapeFileImage(std::vector<ShapeImage16> shapes);
