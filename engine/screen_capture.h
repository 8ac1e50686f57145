// Screenshots: F11 writes the picture on screen (the back buffer, which
// between outputs holds it without the cursor) as "screen%d.bmp" in the
// program's folder, an uncompressed 800 x 600 24-bit Windows bitmap.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct BitmapFileHeader {
    uint16_t bfType;  // "BM"
    uint32_t bfSize;  // the whole file
    uint16_t bfReserved1;
    uint16_t bfReserved2;
    uint32_t bfOffBits;  // start of the pixels
};
struct BitmapInfoHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;  // positive: rows stored bottom-up
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;  // 0: uncompressed
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BitmapFileHeader) == 14, "the bitmap file header is 14 bytes");
static_assert(sizeof(BitmapInfoHeader) == 40, "the bitmap information header is 40 bytes");

constexpr int32_t kCaptureWidth = 800;
constexpr int32_t kCaptureHeight = 600;
constexpr uint32_t kCapturePixelOffset = sizeof(BitmapFileHeader) + sizeof(BitmapInfoHeader);
constexpr uint32_t kCaptureFileSize = kCapturePixelOffset + kCaptureWidth * kCaptureHeight * 3;  // 1,440,054

// Captures taken in this run (every capture that got the back buffer
// locked); the next file is "screen<gCaptureCount>.bmp".
extern int16_t gCaptureCount;

void CaptureScreen();
