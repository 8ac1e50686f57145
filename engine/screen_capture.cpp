/*
 * Saves the back buffer as a numbered bitmap file. CaptureScreen locks the surface, checks its
 * size and keeps the lock while WriteBitmap reads the pixels straight from surface memory. Each
 * row passes through ExpandPixel, which follows gIs555, and goes to the file before the next is
 * converted. Failures are logged, and a file that could not be finished is deleted.
 */
#include "engine/screen_capture.h"

#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/paths.h"
#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

int16_t gCaptureCount = 0;

namespace {

// The three 8-bit channels of a display pixel, each field shifted to the
// top of its byte (the low bits stay 0), in the file's order.
void ExpandPixel(uint16_t p, uint8_t* bgr) {
    // Full white becomes 248, 248, 248 from 555 (0x7FFF) but 248, 252, 248 from 565 (0xFFFF),
    // whose green has six bits.
    if (gIs555) {
        bgr[0] = static_cast<uint8_t>((p & 0x1F) << 3);
        bgr[1] = static_cast<uint8_t>(((p >> 5) & 0x1F) << 3);
        bgr[2] = static_cast<uint8_t>(((p >> 10) & 0x1F) << 3);
    } else {
        bgr[0] = static_cast<uint8_t>((p & 0x1F) << 3);
        bgr[1] = static_cast<uint8_t>(((p >> 5) & 0x3F) << 2);
        bgr[2] = static_cast<uint8_t>(((p >> 11) & 0x1F) << 3);
    }
}

bool WriteBitmap(FILE* file, const DDSURFACEDESC& desc) {
    BitmapFileHeader fileHeader = {};
    fileHeader.bfType = 0x4D42;
    fileHeader.bfSize = kCaptureFileSize;
    fileHeader.bfOffBits = kCapturePixelOffset;
    BitmapInfoHeader info = {};
    info.biSize = sizeof(BitmapInfoHeader);
    info.biWidth = kCaptureWidth;
    info.biHeight = kCaptureHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    if (std::fwrite(&fileHeader, sizeof fileHeader, 1, file) != 1) return false;
    if (std::fwrite(&info, sizeof info, 1, file) != 1) return false;

    // A row is 800 * 3 = 2400 bytes, already the multiple of four that bitmap rows must have;
    // another width could need padding here and in kCaptureFileSize.
    uint8_t row[kCaptureWidth * 3];
    for (int32_t y = kCaptureHeight - 1; y >= 0; --y) {
        // lPitch counts bytes and may exceed the 1600 bytes of visible pixels, so the row is found
        // in bytes before the cast.
        const auto* pixels = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(desc.lpSurface) +
                                                               static_cast<ptrdiff_t>(y) * desc.lPitch);
        for (int32_t x = 0; x < kCaptureWidth; ++x) ExpandPixel(pixels[x], &row[static_cast<size_t>(x) * 3]);
        if (std::fwrite(row, sizeof row, 1, file) != 1) return false;
    }
    return true;
}

}  // namespace

void CaptureScreen() {
    if (gBackSurface == nullptr) return;
    // The counter names the file; past its largest value a name would turn
    // negative, so the captures stop there.
    if (gCaptureCount == INT16_MAX) {
        DebugLog(0, "capture screen failed \n");
        return;
    }
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (gBackSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
        DebugLog(0, "capture screen failed \n");
        return;
    }
    // WriteBitmap reads a fixed 800 x 600 pixels, so a smaller surface would be read past its end.
    if (desc.lpSurface == nullptr || desc.dwWidth < static_cast<DWORD>(kCaptureWidth) ||
        desc.dwHeight < static_cast<DWORD>(kCaptureHeight)) {
        DebugLog(0, "capture screen failed \n");
        gBackSurface->Unlock(nullptr);
        return;
    }

    char name[32];
    std::snprintf(name, sizeof name, "screen%d.bmp", static_cast<int>(gCaptureCount));
    // Counted before the file is opened, so a capture that fails from here on still uses up its
    // number.
    ++gCaptureCount;
    char path[kPathMax];
    MakeProgramPath(name, path);

    FILE* file = plat::OpenFile(path, "wb");
    if (file == nullptr) {
        DebugLog(0, "could not create %s %s \n", path, std::strerror(errno));
    } else {
        bool written = WriteBitmap(file, desc);
        // fclose writes out what is still buffered, so a full disk may show only here.
        if (std::fclose(file) != 0) written = false;
        // A half-written picture is worth less than none.
        if (!written) {
            DebugLog(0, "could not write %s \n", path);
            plat::DeleteFile(path);
        }
    }
    gBackSurface->Unlock(nullptr);
}
