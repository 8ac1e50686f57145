// The 8-bit shape file and picture readers on arbitrary bytes: the check,
// the accessors and the drawing routines on the file whether it passed the
// check or not, and the picture readers; nothing reads or writes outside
// the file or the bitmaps.
#include "engine/bitmaps8.h"
#include "engine/pictures8.h"
#include "engine/shapes8.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size);
    ShapeFile8 file{image.data(), static_cast<uint32_t>(image.size())};
    const bool sound = CheckShapeFile8(&file) == nullptr;
    std::vector<uint8_t> pixels(40 * 30);
    Bitmap8 bitmap{pixels.data(), 39, 29};
    View8 view{};
    SetView8(&view, &bitmap, 3, 2, 36, 27);
    const uint32_t count = GetShape8Count(&file);
    uint8_t palette[768];
    uint8_t block[4 * 256];
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        const auto ix = static_cast<int32_t>(i);
        const uint32_t origin = GetShape8Origin(&file, ix);
        DrawShape8(&view, &file, ix, -static_cast<int16_t>(origin >> 16), 4);
        GetShape8Palette(&file, ix, palette);
        if (ReadShape8PaletteBlock(&file, ix, block) > 256) std::abort();
        int32_t x1, y1, x2, y2;
        GetShape8OpaqueBounds(&file, ix, &x1, &y1, &x2, &y2);
        if (sound && (GetShape8Extent(&file, ix) >> 16) < 64 && (GetShape8Extent(&file, ix) & 0xFFFF) < 64) {
            DrawShape8Transformed(&view, &file, ix, 10, 10, 0x18000, 0x8000, 450);
        }
    }
    Bitmap8 picture{};
    if (ReadPicture8(data, size, &picture, palette) == nullptr) {
        if (picture.widthM1 < 0 || picture.heightM1 < 0) std::abort();
        FreeBitmap8(&picture);
    }
    return 0;
}
