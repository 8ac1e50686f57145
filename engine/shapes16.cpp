/*
 * Turns an image of a shape file into a table of colour-keyed surfaces and draws from that table.
 * Loading checks all headers first, then creates the surfaces, then expands each block and
 * converts it to the display's pixel format. Plain drawing goes through the surface's Blt, while
 * translucent drawing locks both surfaces and mixes pixels through a lookup table. The device,
 * pixel format and colour key are shared globals, so Orv16Init has to run before any loading, and
 * BuildBlendTable before any blending. Surfaces made here are counted in gMemInUse and must be
 * released through ReleaseCountedSurface to keep that total right.
 */
#include "engine/shapes16.h"

#include "foundation/debug.h"
#include "foundation/memory.h"
#include "platform/files.h"
#include "platform/window.h"
#include "screens/clip_blit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Frames larger than this in either direction are refused as corrupt; the
// largest pictures of the game are 640 x 480 map tiles.
constexpr int32_t kRleRecordSize = 3;
// The highest count a record's single byte can hold; BlockFits uses it to bound what a coded block
// can produce.
constexpr int32_t kMaxRun = 255;

// The header work area shared by the parser and the writing side.
ShapeHeader16 sHeaderWork[kMaxShapesPerFile];

// Joins two bytes, low one first, so the block needs no 16-bit alignment.
uint16_t ReadPixel(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Drops the lowest green bit and moves red down by one. The transparent colour survives the
// change: 0xF81F has red 31, green 0, blue 31 and becomes 0x7C1F.
uint16_t To555(uint16_t p) {
    uint16_t r = (p >> 11) & 0x1F;
    uint16_t g = (p >> 5) & 0x3F;
    uint16_t b = p & 0x1F;
    return static_cast<uint16_t>((r << 10) | ((g >> 1) << 5) | b);
}

// Besides refusing empty frames, the limit keeps later products small: 4096 * 4096 pixels at 2
// bytes are 33554432 bytes, well inside 32 bits.
bool SaneSize(int32_t width, int32_t height) {
    return width > 0 && height > 0 && width <= kMaxShapeSide && height <= kMaxShapeSide;
}

// A new off-screen system-memory surface with the shape colour key, its
// memory counted in gMemInUse.
plat::Surface* CreateShapeSurface(int32_t width, int32_t height) {
    if (gOrvDirectDraw == nullptr || !SaneSize(width, height)) return nullptr;
    plat::Surface* surface = nullptr;
    if (plat::CreatePlainSurface(gOrvDirectDraw, width, height, &surface) != DD_OK || surface == nullptr) {
        return nullptr;
    }
    // Asks the surface for its size, as ReleaseCountedSurface does, so that both sides use the
    // same measure.
    gMemInUse += GetSurfaceMemSize(surface);
    // The low and high ends of the key range are equal, so exactly one colour is transparent. It
    // is fixed at creation; a later change of gColorKey does not reach existing surfaces.
    DDCOLORKEY key = {gColorKey, gColorKey};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);
    return surface;
}

// Releases every surface of the table's entries, then the entries.
void EmptyTable(ShapeTable* table) {
    // Also serves half-built tables: entries that have no surface yet are passed over by
    // ReleaseCountedSurface.
    if (table->entries != nullptr) {
        for (uint32_t i = 0; i < table->count; ++i) {
            ReleaseCountedSurface(table->entries[i].surface);
            table->entries[i].surface = nullptr;
        }
        MemFree(table->entries);
    }
    table->entries = nullptr;
    table->count = 0;
}

// True when the block can hold the frame: a raw block its width x height
// pixels, a coded one enough full-length runs to produce them.
bool BlockFits(const ShapeHeader16& h) {
    if (h.dataSize < 0) return false;
    int64_t pixels = static_cast<int64_t>(h.width) * h.height;
    // A raw block may be larger than the frame needs, but not smaller.
    if (h.compressed == 0) return h.dataSize >= pixels * 2;
    // A frame of 100 x 100 needs at least 40 records, as 39 * 255 is 9945 and 40 * 255 is 10200.
    // This is only an upper bound; shorter runs can still yield fewer pixels.
    return static_cast<int64_t>(h.dataSize / kRleRecordSize) * kMaxRun >= pixels;
}

// Walks the shape's source pixels `step` apart per destination pixel and
// blends them over the destination with the blend table rows of the two
// weights. Keyed loops leave the destination under transparent pixels.
template <bool kKeyed, bool k555>
void BlendRows(uint8_t* dst, LONG dstPitch, const uint8_t* src, LONG srcPitch, int32_t rows, int32_t columns,
               int32_t step, int32_t shapeRow, int32_t backRow) {
    // The masks and shifts are compile-time constants of each instantiation. Red, green and blue
    // are 5-6-5 bits or 5-5-5, and blue sits in the low five bits of both.
    constexpr uint16_t kTransparent = k555 ? kShapeTransparent555 : kShapeTransparent565;
    constexpr int kRedShift = k555 ? 10 : 11;
    constexpr uint16_t kGreenMask = k555 ? 0x1F : 0x3F;
    const int32_t* shapeWeight = gBlendTable[shapeRow];
    const int32_t* backWeight = gBlendTable[backRow];
    for (int32_t y = 0; y < rows; ++y) {
        auto* d = reinterpret_cast<uint16_t*>(dst + static_cast<ptrdiff_t>(y) * dstPitch);
        // Advancing by step rows, and by step pixels below, shrinks the picture by skipping
        // pixels, without averaging.
        const auto* s = reinterpret_cast<const uint16_t*>(src + static_cast<ptrdiff_t>(y) * step * srcPitch);
        for (int32_t x = 0; x < columns; ++x) {
            uint16_t sp = s[static_cast<ptrdiff_t>(x) * step];
            if (kKeyed && sp == kTransparent) continue;
            uint16_t dp = d[x];
            // The two weights add up to at most 20 twentieths, so a sum cannot spill into the next
            // channel. With rows 6 and 14, red 20 over red 10 gives 6 + 7 = 13.
            int32_t r = shapeWeight[(sp >> kRedShift) & 0x1F] + backWeight[(dp >> kRedShift) & 0x1F];
            int32_t g = shapeWeight[(sp >> 5) & kGreenMask] + backWeight[(dp >> 5) & kGreenMask];
            int32_t b = shapeWeight[sp & 0x1F] + backWeight[dp & 0x1F];
            d[x] = static_cast<uint16_t>((r << kRedShift) | (g << 5) | b);
        }
    }
}

// Blends `rows` x `columns` destination pixels from the source rectangle's
// top-left, after cutting both to the real surfaces so that neither lock is
// read or written outside.
void BlendLocked(const DDSURFACEDESC& dstDesc, const DDSURFACEDESC& srcDesc, RECT dst, RECT src, int32_t rows,
                 int32_t columns, int32_t step, int32_t level, bool keyed) {
    // Each destination pixel cut on the left stands for step source pixels. With left -10 and step
    // 2, the source moves 20 to the right and 10 columns are dropped.
    if (dst.left < 0) {
        src.left -= dst.left * step;
        columns += dst.left;
        dst.left = 0;
    }
    if (dst.top < 0) {
        src.top -= dst.top * step;
        rows += dst.top;
        dst.top = 0;
    }
    // Rounded up so that the source start is no longer negative. With src.left -3 and step 2, two
    // samples are skipped, leaving src.left 1 and dst.left two further right.
    if (src.left < 0) {
        int32_t skip = (-src.left + step - 1) / step;
        src.left += skip * step;
        dst.left += skip;
        columns -= skip;
    }
    if (src.top < 0) {
        int32_t skip = (-src.top + step - 1) / step;
        src.top += skip * step;
        dst.top += skip;
        rows -= skip;
    }
    int32_t dstWidth = static_cast<int32_t>(dstDesc.dwWidth);
    int32_t dstHeight = static_cast<int32_t>(dstDesc.dwHeight);
    int32_t srcWidth = static_cast<int32_t>(srcDesc.dwWidth);
    int32_t srcHeight = static_cast<int32_t>(srcDesc.dwHeight);
    // Past this point both starts are inside their surfaces, so the remaining widths and heights
    // below are positive.
    if (dst.left >= dstWidth || dst.top >= dstHeight || src.left >= srcWidth || src.top >= srcHeight) return;
    if (columns > dstWidth - dst.left) columns = dstWidth - dst.left;
    if (rows > dstHeight - dst.top) rows = dstHeight - dst.top;
    // Counts the samples that fit, rounding up because the last one needs just its own pixel. A
    // width of 5 at step 2 gives 3 samples, at columns 0, 2 and 4.
    if (columns > (srcWidth - src.left + step - 1) / step) columns = (srcWidth - src.left + step - 1) / step;
    if (rows > (srcHeight - src.top + step - 1) / step) rows = (srcHeight - src.top + step - 1) / step;
    if (rows <= 0 || columns <= 0) return;

    // Clamping keeps both row numbers within 0..20, the extent of the blend table.
    if (level < 0) level = 0;
    if (level > 100) level = 100;
    // Levels work in steps of 5: level 30 picks row 6 for the shape and row 14 for the background.
    int32_t shapeRow = level / 5;
    int32_t backRow = (100 - level) / 5;
    // Rows are found by the pitch, which may be larger than width * 2; columns are 2 bytes each.
    auto* dstPixels = static_cast<uint8_t*>(dstDesc.lpSurface) + static_cast<ptrdiff_t>(dst.top) * dstDesc.lPitch +
                      static_cast<ptrdiff_t>(dst.left) * 2;
    auto* srcPixels = static_cast<const uint8_t*>(srcDesc.lpSurface) +
                      static_cast<ptrdiff_t>(src.top) * srcDesc.lPitch + static_cast<ptrdiff_t>(src.left) * 2;
    // Format and keying are chosen once here, so the pixel loop does not have to read them at run
    // time.
    if (keyed) {
        if (gOrvIs555) {
            BlendRows<true, true>(dstPixels, dstDesc.lPitch, srcPixels, srcDesc.lPitch, rows, columns, step, shapeRow,
                                  backRow);
        } else {
            BlendRows<true, false>(dstPixels, dstDesc.lPitch, srcPixels, srcDesc.lPitch, rows, columns, step, shapeRow,
                                   backRow);
        }
    } else {
        if (gOrvIs555) {
            BlendRows<false, true>(dstPixels, dstDesc.lPitch, srcPixels, srcDesc.lPitch, rows, columns, step, shapeRow,
                                   backRow);
        } else {
            BlendRows<false, false>(dstPixels, dstDesc.lPitch, srcPixels, srcDesc.lPitch, rows, columns, step, shapeRow,
                                    backRow);
        }
    }
}

// The entry of a drawable frame: the table holds it and its surface loads.
ShapeEntry* DrawableShape(ShapeTable* table, int32_t ix) {
    // The cast turns a negative index into a huge one, so a single comparison refuses both ends.
    // The INT16_MAX test guards the narrowing for GetShape.
    if (table == nullptr || static_cast<uint32_t>(ix) >= table->count || ix > INT16_MAX) return nullptr;
    ShapeEntry* entry = GetShape(table, static_cast<int16_t>(ix));
    if (entry == nullptr || entry->surface == nullptr) return nullptr;
    return entry;
}

}  // namespace

plat::DirectDraw* gOrvDirectDraw = nullptr;
plat::Surface* gOrvPrimarySurface = nullptr;
uint8_t gOrvIs555 = 0;
uint32_t gColorKey = kShapeTransparent565;
// All zero until BuildBlendTable has run; blending before that would write black.
int32_t gBlendTable[21][64];

// Stores whatever it is given, even when it returns false. Loading reads the device, the format
// flag and the key, so changing them later does not convert tables already loaded.
bool Orv16Init(plat::DirectDraw* directDraw, plat::Surface* primarySurface, uint8_t is555, uint32_t colourKey) {
    gOrvDirectDraw = directDraw;
    gOrvPrimarySurface = primarySurface;
    gOrvIs555 = is555;
    gColorKey = colourKey;
    return directDraw != nullptr && primarySurface != nullptr;
}

// There are 64 columns because green has 6 bits in 565. Division rounds down: row 10, column 31
// holds 310 / 20 = 15.
void BuildBlendTable() {
    for (int i = 0; i < 21; ++i) {
        for (int j = 0; j < 64; ++j) gBlendTable[i][j] = i * j / 20;
    }
}

// A file that cannot be opened or read in full leaves the table as it was. Once parsing starts,
// the old contents are gone, whatever the result.
bool LoadShapeFile16(const char* path, ShapeTable* table) {
    if (path == nullptr || table == nullptr) return false;
    FILE* file = plat::OpenFile(path, "rb");
    if (file == nullptr) return false;
    int64_t size = plat::FileSize(file);
    if (size <= 0 || size > INT32_MAX) {
        fclose(file);
        return false;
    }
    void* image = MemCalloc(static_cast<uint32_t>(size), 1, __LINE__, __FILE__);
    if (image == nullptr) {
        fclose(file);
        return false;
    }
    // The short-circuit keeps a partly read image away from the parser.
    bool ok = fread(image, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size) &&
              ParseShapeFile16(image, static_cast<size_t>(size), table);
    // The image can go at once, because the surfaces hold their own copy of the pixels.
    MemFree(image);
    fclose(file);
    return ok;
}

// The table must be valid or zeroed on entry, since its old entries are released first. Headers
// pass through the static sHeaderWork, so only one parse may run at a time. On failure the table
// is left empty.
bool ParseShapeFile16(const void* image, size_t size, ShapeTable* table) {
    if (table == nullptr) return false;
    EmptyTable(table);
    if (image == nullptr || size < sizeof(int32_t)) return false;
    const auto* bytes = static_cast<const uint8_t*>(image);

    int32_t count;
    std::memcpy(&count, bytes, sizeof(count));
    if (count < 1 || count > kMaxShapesPerFile) return false;
    size_t headerBytes = static_cast<size_t>(count) * sizeof(ShapeHeader16);
    // Subtracting from size cannot wrap, as at least 4 bytes were required above. The limit on
    // count also keeps the copy below within sHeaderWork.
    if (size - sizeof(int32_t) < headerBytes) return false;
    std::memcpy(sHeaderWork, bytes + sizeof(int32_t), headerBytes);

    // Every frame must be drawable and every block lie inside the image; the
    // blocks follow each other by their sizes.
    uint64_t blockEnd = sizeof(int32_t) + headerBytes;
    // Checks all frames before anything is allocated. The end is summed in 64 bits, and dataOffset
    // plays no part: only the sizes decide where a block lies.
    for (int32_t i = 0; i < count; ++i) {
        const ShapeHeader16& h = sHeaderWork[i];
        if (!SaneSize(h.width, h.height) || !BlockFits(h)) return false;
        blockEnd += static_cast<uint64_t>(h.dataSize);
        if (blockEnd > size) return false;
    }

    auto* entries =
        static_cast<ShapeEntry*>(MemCalloc(static_cast<uint32_t>(count), sizeof(ShapeEntry), __LINE__, __FILE__));
    if (entries == nullptr) return false;
    // Attached before any surface exists, so that EmptyTable can reach the ones already made if a
    // later step fails.
    table->entries = entries;
    table->count = static_cast<uint32_t>(count);

    for (int32_t i = 0; i < count; ++i) {
        const ShapeHeader16& h = sHeaderWork[i];
        plat::Surface* surface = CreateShapeSurface(h.width, h.height);
        if (surface == nullptr) {
            EmptyTable(table);
            return false;
        }
        entries[i].surface = surface;
        entries[i].width = h.width;
        entries[i].height = h.height;
        entries[i].xOffset = h.xOffset;
        entries[i].yOffset = h.yOffset;
    }

    // With two shapes the first block starts at byte 4 + 2 * 32 = 68.
    const uint8_t* block = bytes + sizeof(int32_t) + headerBytes;
    for (int32_t i = 0; i < count; ++i) {
        if (!ORV16_PlaceShapeInSurface(block, &sHeaderWork[i], entries[i].surface)) {
            EmptyTable(table);
            return false;
        }
        // Skips the stored size, not the expanded one. The checks above have shown that this stays
        // inside the image.
        block += sHeaderWork[i].dataSize;
    }
    return true;
}

// Works in up to three stages: expand a coded block, convert to 555 if the display needs it, then
// copy rows into the locked surface. Size and block are checked again because it can be called
// without the parser.
bool ORV16_PlaceShapeInSurface(const void* block, const ShapeHeader16* header, plat::Surface* surface) {
    if (header == nullptr || block == nullptr || surface == nullptr) return false;
    int32_t width = header->width;
    int32_t height = header->height;
    if (!SaneSize(width, height) || !BlockFits(*header)) return false;

    uint16_t* expanded = nullptr;
    const uint8_t* pixels = static_cast<const uint8_t*>(block);
    // From here on, pixels points at whichever buffer holds the latest form; the caller's block is
    // never changed or freed.
    if (header->compressed != 0) {
        expanded = DecompressShapeRle(block, header);
        if (expanded == nullptr) {
            DebugLog(0, "AIEEEE! error in uncompress in ORV16_PlaceShapeInSurface");
            return false;
        }
        pixels = reinterpret_cast<const uint8_t*>(expanded);
    }

    uint32_t pixelCount = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    uint16_t* converted = nullptr;
    if (gOrvIs555) {
        converted = static_cast<uint16_t*>(MemAlloc(pixelCount * 2, __LINE__, __FILE__));
        if (converted == nullptr) {
            DebugLog(0, "Unable to convert to 555\n");
            MemFree(expanded);
            return false;
        }
        for (uint32_t i = 0; i < pixelCount; ++i) converted[i] = To555(ReadPixel(pixels + static_cast<size_t>(i) * 2));
        MemFree(expanded);
        // Cleared because the frees at the end run on all paths that get there; a stale pointer
        // would be freed twice.
        expanded = nullptr;
        pixels = reinterpret_cast<const uint8_t*>(converted);
    }

    DDSURFACEDESC desc = {};
    // DirectDraw requires the structure's size to be set before Lock.
    desc.dwSize = sizeof(desc);
    bool ok = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) == DD_OK;
    if (ok) {
        // The surface may be larger than the frame, in which case the pixels beyond it are left as
        // they were.
        ok = desc.dwWidth >= static_cast<DWORD>(width) && desc.dwHeight >= static_cast<DWORD>(height);
        if (ok) {
            auto* row = static_cast<uint8_t*>(desc.lpSurface);
            size_t rowBytes = static_cast<size_t>(width) * 2;
            // Copied row by row because the surface's pitch may exceed the packed row size.
            for (int32_t y = 0; y < height; ++y) {
                std::memcpy(row, pixels + static_cast<size_t>(y) * rowBytes, rowBytes);
                row += desc.lPitch;
            }
        }
        // Must also run when the size test failed, or the surface would stay locked.
        surface->Unlock(nullptr);
    }
    MemFree(expanded);
    MemFree(converted);
    return ok;
}

// Either output pointer may be null. When it returns false, neither output is written.
bool GetShapeSize(ShapeTable* table, int32_t ix, int32_t* width, int32_t* height) {
    if (table == nullptr || ix < 0 || static_cast<uint32_t>(ix) >= table->count || table->entries == nullptr) {
        return false;
    }
    if (width != nullptr) *width = table->entries[ix].width;
    if (height != nullptr) *height = table->entries[ix].height;
    return true;
}

// Width and height are maximised separately and may come from different shapes: 10 x 50 and 40 x
// 20 give 40 x 50. An empty table gives 0 x 0 and still returns true.
bool GetMaxShapeSize(ShapeTable* table, int32_t* width, int32_t* height) {
    if (table == nullptr) return false;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    if (table->entries != nullptr) {
        for (uint32_t i = 0; i < table->count; ++i) {
            if (table->entries[i].width > maxWidth) maxWidth = table->entries[i].width;
            if (table->entries[i].height > maxHeight) maxHeight = table->entries[i].height;
        }
    }
    if (width != nullptr) *width = maxWidth;
    if (height != nullptr) *height = maxHeight;
    return true;
}

// A null table gives -1, which tells it apart from an empty one with 0.
int32_t GetShapeCount(ShapeTable* table) { return table == nullptr ? -1 : static_cast<int32_t>(table->count); }

// x and y count from the target's top-left corner. The picture is clipped to the target's
// rectangle here, and the entry's own offsets are not applied.
bool BltShape(SurfaceRect* target, ShapeTable* table, int32_t ix, int32_t x, int32_t y, DWORD flags, DDBLTFX* effects) {
    if (target == nullptr || target->surface == nullptr) return false;
    ShapeEntry* entry = DrawableShape(table, ix);
    if (entry == nullptr) return false;
    int32_t width = entry->width;
    int32_t height = entry->height;
    if (x + width < 0 || y + height < 0) return false;

    RECT dst = {target->left + x, target->top + y, target->left + x + width, target->top + y + height};
    RECT src = {0, 0, width, height};
    // Both rectangles shrink by the same amount, so the Blt does not stretch. At x = -5 a 20-wide
    // shape is drawn from source column 5.
    if (dst.left < target->left) {
        src.left += target->left - dst.left;
        dst.left = target->left;
    }
    if (dst.top < target->top) {
        src.top += target->top - dst.top;
        dst.top = target->top;
    }
    if (dst.right > target->right) {
        src.right -= dst.right - target->right;
        dst.right = target->right;
    }
    if (dst.bottom > target->bottom) {
        src.bottom -= dst.bottom - target->bottom;
        dst.bottom = target->bottom;
    }
    // A mirrored picture shows its right side on the left, so the cut has to move to the other
    // side. For width 20, source 5 to 20 becomes 0 to 15.
    if ((flags & DDBLT_DDFX) != 0 && effects != nullptr && (effects->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0) {
        LONG left = width - src.right;
        LONG right = width - src.left;
        src.left = left;
        src.right = right;
    }
    return target->surface->Blt(&dst, entry->surface, &src, flags, effects) == DD_OK;
}

// Takes x and y in surface coordinates and does no clipping of its own, unlike BltShape.
bool BltShapeAt(plat::Surface* surface, ShapeTable* table, int32_t ix, int32_t x, int32_t y, DWORD flags,
                DDBLTFX* effects) {
    if (surface == nullptr) return false;
    ShapeEntry* entry = DrawableShape(table, ix);
    if (entry == nullptr) return false;
    RECT dst = {x, y, x + entry->width, y + entry->height};
    RECT src = {0, 0, entry->width, entry->height};
    return surface->Blt(&dst, entry->surface, &src, flags, effects) == DD_OK;
}

bool BltSurfaceRect(SurfaceRect* target, plat::Surface* source, RECT* srcRect, int32_t x, int32_t y, DWORD flags,
                    DDBLTFX* effects) {
    if (target == nullptr || target->surface == nullptr || source == nullptr || srcRect == nullptr) return false;
    // Works on a copy, so the clipping does not alter the caller's rectangle.
    RECT src = *srcRect;
    // Here x and y are surface coordinates; the target's left and top serve only as clip limits.
    RECT dst = {x, y, x + (src.right - src.left), y + (src.bottom - src.top)};
    if (dst.right <= 0 || dst.bottom <= 0) return false;
    RECT clip = {target->left, target->top, target->right, target->bottom};
    ClipBlitRect(&clip, &src, &dst, 1.0f);
    return target->surface->Blt(&dst, source, &src, flags, effects) == DD_OK;
}

// x and y are surface coordinates. With half set, the shape is drawn at half size and odd sides
// round down, so 15 becomes 7.
bool BltShapeTranslucent(SurfaceRect* target, ShapeTable* table, int32_t ix, int32_t x, int32_t y, uint8_t half,
                         int32_t level) {
    int32_t width = 0;
    int32_t height = 0;
    if (target == nullptr || !GetShapeSize(table, ix, &width, &height)) return false;
    int32_t scale = half ? 2 : 1;
    RECT src = {0, 0, width, height};
    RECT dst = {x, y, x + width / scale, y + height / scale};
    if (dst.right <= 0 || dst.bottom <= 0) return false;
    RECT clip = {target->left, target->top, target->right, target->bottom};
    // The scale passed is the number of source pixels per destination pixel, matching the step
    // used by the blend.
    ClipBlitRect(&clip, &src, &dst, static_cast<float>(scale));
    return BlendShape(target, table, ix, &dst, &src, scale, level);
}

// The size drawn comes from dstRect alone; srcRect supplies just the starting corner. Pixels are
// cut to the surfaces but not to the target's rectangle, so a caller who wants that must clip
// first, as BltShapeTranslucent does.
bool BlendShape(SurfaceRect* target, ShapeTable* table, int32_t ix, RECT* dstRect, RECT* srcRect, int32_t scale,
                int32_t level) {
    if (target == nullptr || target->surface == nullptr || dstRect == nullptr || srcRect == nullptr) return false;
    ShapeEntry* entry = DrawableShape(table, ix);
    if (entry == nullptr) return false;
    if (scale < 1) scale = 1;

    DDSURFACEDESC dstDesc = {};
    dstDesc.dwSize = sizeof(dstDesc);
    if (target->surface->Lock(nullptr, &dstDesc, DDLOCK_WAIT, nullptr) != DD_OK) {
        DebugLog(0, "Could not lock destination surface for opaque blit\n");
        return false;
    }
    DDSURFACEDESC srcDesc = {};
    srcDesc.dwSize = sizeof(srcDesc);
    if (entry->surface->Lock(nullptr, &srcDesc, DDLOCK_WAIT, nullptr) != DD_OK) {
        DebugLog(0, "Could not lock source surface for opaque blit\n");
        // The destination is already locked at this point and has to be released before leaving.
        target->surface->Unlock(nullptr);
        return false;
    }
    BlendLocked(dstDesc, srcDesc, *dstRect, *srcRect, dstRect->bottom - dstRect->top, dstRect->right - dstRect->left,
                scale, level, /*keyed=*/true);
    entry->surface->Unlock(nullptr);
    target->surface->Unlock(nullptr);
    return true;
}

// Blends every pixel, the transparent colour included. Rows and columns come from the smaller
// rectangle.
bool BlendSurfaceRect(plat::Surface* destination, plat::Surface* source, RECT* dstRect, RECT* srcRect, uint8_t half,
                      int32_t level) {
    if (destination == nullptr || source == nullptr || dstRect == nullptr || srcRect == nullptr) return false;
    int32_t columns = std::min(dstRect->right - dstRect->left, srcRect->right - srcRect->left);
    int32_t rows = std::min(dstRect->bottom - dstRect->top, srcRect->bottom - srcRect->top);
    int32_t step = 1;
    // Both counts are halved while every second source pixel is taken. Two 100-wide rectangles
    // thus give 50 columns that span the full source width.
    if (half) {
        columns /= 2;
        rows /= 2;
        step = 2;
    }

    DDSURFACEDESC dstDesc = {};
    dstDesc.dwSize = sizeof(dstDesc);
    if (destination->Lock(nullptr, &dstDesc, DDLOCK_WAIT, nullptr) != DD_OK) {
        DebugLog(0, "Could not lock destination surface for opaque blit\n");
        return false;
    }
    DDSURFACEDESC srcDesc = {};
    srcDesc.dwSize = sizeof(srcDesc);
    if (source->Lock(nullptr, &srcDesc, DDLOCK_WAIT, nullptr) != DD_OK) {
        DebugLog(0, "Could not lock source surface for opaque blit\n");
        // Undoes the first lock, since the caller has no way to know it was taken.
        destination->Unlock(nullptr);
        return false;
    }
    BlendLocked(dstDesc, srcDesc, *dstRect, *srcRect, rows, columns, step, level, /*keyed=*/false);
    source->Unlock(nullptr);
    destination->Unlock(nullptr);
    return true;
}

// The colour must already be in the surface's own pixel format; nothing is converted.
bool FillSurface(plat::Surface* surface, uint16_t colour) {
    if (surface == nullptr) return false;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return false;
    // The lock served only to learn the size. It must end before the Blt, which DirectDraw refuses
    // on a locked surface.
    surface->Unlock(nullptr);
    RECT whole = {0, 0, static_cast<LONG>(desc.dwWidth), static_cast<LONG>(desc.dwHeight)};
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = colour;
    return surface->Blt(&whole, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) == DD_OK;
}

bool FillSurfaceRect(SurfaceRect* target, uint16_t colour) {
    if (target == nullptr || target->surface == nullptr) return false;
    RECT rect = {target->left, target->top, target->right, target->bottom};
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = colour;
    // The Blt's result is not passed on: true means only that there was a surface to fill.
    target->surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return true;
}

// Copies the top-left 800 x 600 of the primary surface into a new bitmap that the caller owns. On
// a smaller surface, the rest of the bitmap is not written.
HBITMAP CaptureScreenBitmap() {
    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    if (gOrvPrimarySurface == nullptr) return nullptr;
    HBITMAP bitmap = plat::CreateScreenBitmap(kWidth, kHeight);
    if (bitmap == nullptr) return nullptr;
    uint16_t* out = plat::ScreenBitmapPixels(bitmap);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    // The pointer is tested first, so no lock is left behind when the bitmap has no pixels.
    if (out == nullptr || gOrvPrimarySurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) {
        plat::DeleteScreenBitmap(bitmap);
        return nullptr;
    }
    int rows = std::min(kHeight, static_cast<int>(desc.dwHeight));
    int columns = std::min(kWidth, static_cast<int>(desc.dwWidth));
    const auto* row = static_cast<const uint8_t*>(desc.lpSurface);
    for (int y = 0; y < rows; ++y) {
        const auto* in = reinterpret_cast<const uint16_t*>(row);
        // Bitmap lines lie exactly 800 pixels apart, however many columns are copied, while the
        // screen advances by its pitch.
        uint16_t* line = out + static_cast<size_t>(y) * kWidth;
        if (gOrvIs555) {
            // The bitmap holds 565 pixels: widen the green channel again.
            for (int x = 0; x < columns; ++x) {
                uint16_t p = in[x];
                uint16_t g = (p >> 5) & 0x1F;
                // Red moves up one bit. Green gets its top bit repeated as the new lowest bit, so
                // full green 31 becomes 63 and 0 stays 0.
                line[x] = static_cast<uint16_t>(((p & 0x7C00) << 1) | (g << 6) | (g >> 4 << 5) | (p & 0x1F));
            }
        } else {
            std::memcpy(line, in, static_cast<size_t>(columns) * 2);
        }
        row += desc.lPitch;
    }
    gOrvPrimarySurface->Unlock(nullptr);
    return bitmap;
}

// On failure *out is null. The caller gives the surface back through ReleaseCountedSurface.
bool CreateCountedSurface(plat::Surface** out, int32_t width, int32_t height) {
    if (out == nullptr) return false;
    *out = CreateShapeSurface(width, height);
    if (*out == nullptr) return false;
    // Filled with the key colour, so that keyed blits from the new surface draw nothing until
    // something is painted on it.
    FillSurface(*out, static_cast<uint16_t>(gColorKey));
    return true;
}

void ReleaseCountedSurface(plat::Surface* surface) {
    if (surface == nullptr) return;
    // Read before Release, after which the surface may no longer exist.
    uint32_t size = GetSurfaceMemSize(surface);
    // The counter stops at 0, as an unsigned subtraction would otherwise wrap to a huge value.
    gMemInUse = size > gMemInUse ? 0 : gMemInUse - size;
    surface->Release();
}
