// Readers of palette pictures into 8-bit bitmaps: IFF ILBM and PBM, PCX of
// 256 colours, and the first image of a GIF. Each checks every size and
// count against the file and refuses, with a reason, what it cannot read.
#pragma once

#include "engine/shapes8.h"

#include <cstddef>
#include <cstdint>

// The largest picture the readers take, each way.
constexpr int32_t kPicture8MaxSide = 4096;

// Reads a picture of any of the formats (told by its first bytes) into a
// new bitmap (pixels from MemAlloc, freed by FreeBitmap8) and its palette
// (768 bytes: red, green, blue); null when it is read, else the reason.
const char* ReadPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768);
const char* ReadIffPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768);
const char* ReadPcxPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768);
const char* ReadGifPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768);
void FreeBitmap8(Bitmap8* bitmap);
