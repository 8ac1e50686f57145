// "demo8.shp", a file of 8-bit shapes for the 8-bit to 16-bit converter: a
// hex tile, a banner and a shield of a few palette colours, encoded by the
// game's own shape encoder; the first and the last shape carry palette
// blocks, the banner uses the colours before it.
#include "engine/bitmaps8.h"
#include "tools/mkdemo/modules.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace mkdemo {
namespace {

constexpr uint8_t kClear = 255;  // the transparent index

struct Picture8 {
    std::vector<uint8_t> pixels;
    Bitmap8 bitmap;
    View8 view{};
    Picture8(int w, int h) : pixels(static_cast<size_t>(w) * h, kClear), bitmap{pixels.data(), w - 1, h - 1} {
        SetView8(&view, &bitmap, 0, 0, w - 1, h - 1);
    }
};

Picture8 Hex() {
    Picture8 p(40, 35);
    for (int y = 0; y < 35; ++y) {
        const int inset = std::abs(y - 17) * 10 / 17;
        FillRect8(&p.view, inset, y, 39 - inset, y, y < 17 ? 1 : 2);
    }
    CheckerFill8(&p.view, 12, 10, 27, 24, 3);
    return p;
}

Picture8 Banner() {
    Picture8 p(24, 40);
    FillRect8(&p.view, 2, 0, 3, 39, 4);
    FillRect8(&p.view, 4, 2, 21, 15, 1);
    FillRect8(&p.view, 4, 16, 12, 20, 1);
    FillRect8(&p.view, 8, 6, 16, 10, 3);
    return p;
}

Picture8 Shield() {
    Picture8 p(30, 36);
    for (int y = 0; y < 36; ++y) {
        const int inset = y < 20 ? 0 : (y - 20) * 14 / 16;
        FillRect8(&p.view, inset, y, 29 - inset, y, y % 6 < 3 ? 5 : 6);
    }
    FillRect8(&p.view, 13, 4, 16, 28, 7);
    return p;
}

void U32(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); }

}  // namespace

void WriteShapes8(Output& out) {
    // Palette entries are {index, blue, green, red}: the converter reads the
    // third byte as red.
    const std::vector<std::vector<uint8_t>> palettes = {
        {1, 40, 120, 60, 2, 30, 90, 40, 3, 120, 190, 200, 4, 30, 60, 90},
        {},
        {5, 170, 40, 40, 6, 220, 200, 200, 7, 60, 170, 220},
    };
    Picture8 pictures[] = {Hex(), Banner(), Shield()};
    std::vector<uint8_t> file(8 + 3 * 8, 0);
    U32(file, 4, 3);
    for (size_t i = 0; i < 3; ++i) {
        Picture8& p = pictures[i];
        std::vector<uint8_t> record = EncodeShape8(&p.view, 0, 0, p.bitmap.widthM1, p.bitmap.heightM1, kClear);
        if (record.empty()) Fail("cannot encode the 8-bit demo shapes");
        // The hot spot at the picture's middle.
        const uint32_t hot =
            (static_cast<uint32_t>(p.bitmap.widthM1 / 2) << 16) + static_cast<uint32_t>(p.bitmap.heightM1 / 2);
        std::memcpy(record.data() + 4, &hot, 4);
        U32(file, 8 + i * 8, static_cast<uint32_t>(file.size()));
        file.insert(file.end(), record.begin(), record.end());
        if (!palettes[i].empty()) {
            U32(file, 8 + i * 8 + 4, static_cast<uint32_t>(file.size()));
            file.resize(file.size() + 4);
            U32(file, file.size() - 4, static_cast<uint32_t>(palettes[i].size() / 4));
            file.insert(file.end(), palettes[i].begin(), palettes[i].end());
        }
    }
    WriteBytes(out.folder / "demo8.shp", file);
}

}  // namespace mkdemo
