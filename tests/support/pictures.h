// Pictures of the drawing tests: a rectangle of a 16-bit surface written as a
// PNG under the build folder's "pictures" folder, so that a person can look
// at what a test drew, and a checksum of its pixels for the few pictures a
// test pins against regressions.
#pragma once

#include "platform/surface.h"

#include <cstdint>
#include <string>

// Writes the rectangle (565 pixels) as "<build>/pictures/<name>.png"; the
// path, or an empty string when the file could not be written.
std::string WritePicture(const std::string& name, const plat::Surface* surface, int left, int top, int width,
                         int height);
// FNV-1a (64 bits) over the rectangle's pixels, row by row.
uint64_t PictureChecksum(const plat::Surface* surface, int left, int top, int width, int height);
