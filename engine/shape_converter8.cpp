// The 8-bit to 16-bit shape converter.
#include "engine/shape_converter8.h"

#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// The canvas, the bitmap over it and the view on that bitmap belong together: DrawShape8 reaches
// the canvas through gConvertView, so whoever replaces or frees the canvas must also reset the
// other two.
uint8_t* gConvertCanvas8 = nullptr;
Bitmap8 gConvertBitmap = {};
View8 gConvertView = {};
uint16_t gConvertCanvas16[kConvertCanvasSize * kConvertCanvasSize];
uint16_t gConvertColours[256];
uint8_t gConvertPalette[kShape8PaletteBytes];
ShapeImage16 gConvertedShapes[kMaxShapesPerFile];

namespace {

// Full red and blue without green, 31 << 11 | 31; it marks the see-through pixels on the 16-bit
// canvas.
constexpr uint16_t kTransparent565 = 0xF81F;

// Resetting each record after freeing its block keeps a later call from freeing the same block
// twice.
void ClearConvertedShapes() {
    for (ShapeImage16& shape : gConvertedShapes) {
        MemFree(shape.block);
        shape = ShapeImage16{};
    }
}

// The output's path: the input's with ".s16" for its extension.
std::string OutputPath(const char* path) {
    std::string out(path);
    // A dot counts only after the last slash, so "tank.shp" gives "tank.s16", while "art.v2/tank"
    // keeps its folder and gives "art.v2/tank.s16".
    const size_t dot = out.find_last_of('.');
    const size_t slash = out.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) out.resize(dot);
    return out + ".s16";
}

}  // namespace

// May be called again while the converter is up: the old shapes and canvas are freed before the
// new canvas is taken.
bool InitShapeConverter() {
    ClearConvertedShapes();
    gConvertView = View8{};
    MemFree(gConvertCanvas8);
    gConvertCanvas8 = static_cast<uint8_t*>(
        MemAlloc(static_cast<uint32_t>(kConvertCanvasSize * kConvertCanvasSize), __LINE__, __FILE__));
    if (gConvertCanvas8 == nullptr) return false;
    // Bitmap and view are given the last column and row, 999, not the size 1000.
    gConvertBitmap = Bitmap8{gConvertCanvas8, kConvertCanvasSize - 1, kConvertCanvasSize - 1};
    SetView8(&gConvertView, &gConvertBitmap, 0, 0, kConvertCanvasSize - 1, kConvertCanvasSize - 1);
    return true;
}

void FreeShapeConverter() {
    MemFree(gConvertCanvas8);
    gConvertCanvas8 = nullptr;
    gConvertBitmap = Bitmap8{};
    gConvertView = View8{};
}

// A negative ix keeps the palette and colours of the shape before and only refreshes the 16-bit
// canvas; the result is then false, as there is no slot to cut into.
bool ConvertShape8(const ShapeFile8* file, int32_t ix, int32_t w, int32_t h) {
    if (ix >= 0) {
        GetShape8Palette(file, ix, gConvertPalette);
        for (int i = 0; i < 256; ++i) {
            const uint8_t* c = gConvertPalette + static_cast<ptrdiff_t>(i) * 3;
            // The palette bytes lie blue, green, red, and the low bits are dropped: 8, 4, 255
            // gives 31 << 11 | 1 << 5 | 1 = 0xF821.
            gConvertColours[i] = static_cast<uint16_t>(((c[2] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[0] >> 3));
        }
    }
    // The whole canvas is reset, so nothing of a larger shape before stays outside the area filled
    // below.
    for (uint16_t& p : gConvertCanvas16) p = kTransparent565;
    if (gConvertCanvas8 != nullptr) {
        // Limits the loops to the canvases when a shape is larger than 1000 either way.
        const int32_t cw = std::min(w, kConvertCanvasSize);
        const int32_t ch = std::min(h, kConvertCanvasSize);
        for (int32_t y = 0; y < ch; ++y) {
            for (int32_t x = 0; x < cw; ++x) {
                const uint8_t index = gConvertCanvas8[y * kConvertCanvasSize + x];
                gConvertCanvas16[y * kConvertCanvasSize + x] =
                    index == kTransparent8 ? kTransparent565 : gConvertColours[index];
            }
        }
    }
    if (ix < 0 || ix >= kMaxShapesPerFile) return false;
    // The corners are inclusive, hence w - 1 and h - 1.
    if (!CutShape(gConvertCanvas16, kConvertCanvasSize, kConvertCanvasSize, 0, 0, w - 1, h - 1,
                  &gConvertedShapes[ix])) {
        return false;
    }
    DebugLog(kLogNotes, "       shapeIx = %d, width = %d, height = %d \n", ix, w, h);
    return true;
}

// Needs a successful InitShapeConverter first. Each shape goes from the file to the 8-bit canvas,
// and ConvertShape8 takes it from there to its slot in gConvertedShapes.
bool ConvertAllShapes8(const ShapeFile8* file, const char* outPath) {
    if (gConvertCanvas8 == nullptr) return false;
    // The limit is applied while the count is still unsigned, so a huge count cannot turn negative
    // in the cast.
    const auto count = static_cast<int32_t>(std::min<uint32_t>(GetShape8Count(file), kMaxShapes8));
    int32_t converted = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Without this, pixels of the previous shape would show through wherever the next one
        // draws nothing.
        std::memset(gConvertCanvas8, kTransparent8, static_cast<size_t>(kConvertCanvasSize) * kConvertCanvasSize);
        const uint32_t size = GetShape8Size(file, i);
        // The size packs width - 1 in the high half and height - 1 in the low half: 0x003F001F is
        // 64 x 32.
        const int32_t w = static_cast<int32_t>(size >> 16) + 1;
        const int32_t h = static_cast<int32_t>(size & 0xFFFF) + 1;
        const int32_t result = DrawShape8(&gConvertView, file, i, 0, 0);
        if (result != kDraw8Done) {
            const uint32_t hot = GetShape8Hotspot(file, i);
            DebugLog(kLogErrors, "ERROR Failed to Draw Shape %d of %d ERROR = %d \n", i, count, result);
            DebugLog(kLogErrors, "ERROR width = %d height = %d \n", w, h);
            DebugLog(kLogErrors, "ERROR hotspot = %d,%d \n", static_cast<int>(hot >> 16),
                     static_cast<int>(hot & 0xFFFF));
        }
        if (ConvertShape8(file, i, w, h)) ++converted;
    }
    // A partly converted file still gives true although nothing is written; a file with no shapes,
    // or a failed write, gives false.
    bool ok = converted > 0;
    if (ok && outPath != nullptr) {
        if (converted < count) {
            DebugLog(kLogErrors, "ERROR Converting >>> %s : %d of %d shapes converted, nothing written \n", outPath,
                     converted, count);
        } else if (!WriteShapeFile16(count, gConvertedShapes, outPath)) {
            DebugLog(kLogErrors, "ERROR Converting >>> cannot write %s \n", outPath);
            ok = false;
        }
    }
    ClearConvertedShapes();
    return ok;
}

bool ConvertShapeFile8To16(const char* path) {
    if (path == nullptr) return false;
    DebugLog(kLogNotes, "Converting >>> %s \n", path);
    uint32_t size = 0;
    auto* image = static_cast<uint8_t*>(ReadWholeFile(path, READ_FULL_PATH, &size, nullptr));
    if (image == nullptr) {
        DebugLog(kLogErrors, "ERROR Converting >>> %s COULD NOT ALLOC \n", path);
        return false;
    }
    ShapeFile8 file{image, size};
    bool ok = false;
    // CheckShapeFile8 gives null for a sound image, otherwise words for the damage. It must come
    // first, because the conversion takes counts and sizes from the image itself.
    if (const char* damage = CheckShapeFile8(&file)) {
        DebugLog(kLogErrors, "ERROR Converting >>> %s : %s \n", path, damage);
    } else {
        ok = ConvertAllShapes8(&file, OutputPath(path).c_str());
        if (!ok) DebugLog(kLogErrors, "ERROR Converting >>> %s COULD NOT CUT \n", path);
    }
    // `file` only points into the image, so the image is freed after the conversion has finished
    // with it.
    MemFree(image);
    return ok;
}
