// The 8-bit shape files and their drawing: one row walker serves the file
// check, the drawing and the other shape routines, so a row is read the
// same way everywhere and never past the file's end.
#include "engine/shapes8.h"

#include "engine/shapes8_internal.h"

#include <algorithm>
#include <cstring>

namespace shapes8 {

// The end is worked out in 64 bits, so an offset near 4 GiB taken from the file cannot wrap round
// and pass the size test. The bytes are copied because an offset in the file need not be aligned;
// `out` is left alone on failure.
bool ReadU32(const ShapeFile8* file, uint64_t at, uint32_t* out) {
    if (file == nullptr || file->data == nullptr || at + 4 > file->size) return false;
    std::memcpy(out, file->data + at, 4);
    return true;
}

// The index is tested against the count at byte 4, then used to read the directory: entry 2 lies
// at 8 + 2 * 8 = 24. Both outputs are written only on success. The box and the rows are not judged
// here.
bool ShapeAt(const ShapeFile8* file, int32_t ix, uint32_t* offset, Shape8Header* header) {
    uint32_t count = 0;
    if (!ReadU32(file, 4, &count) || ix < 0 || static_cast<uint32_t>(ix) >= count) return false;
    uint32_t at = 0;
    if (!ReadU32(file, 8 + uint64_t{static_cast<uint32_t>(ix)} * sizeof(Shape8DirEntry), &at)) return false;
    if (uint64_t{at} + sizeof(Shape8Header) > file->size) return false;
    std::memcpy(header, file->data + at, sizeof *header);
    *offset = at;
    return true;
}

// The palette offset is the second u32 of a directory entry, hence the extra 4 bytes.
bool PaletteAt(const ShapeFile8* file, int32_t ix, uint32_t* offset, uint32_t* n) {
    uint32_t count = 0;
    if (!ReadU32(file, 4, &count) || ix < 0 || static_cast<uint32_t>(ix) >= count) return false;
    uint32_t at = 0;
    if (!ReadU32(file, 8 + uint64_t{static_cast<uint32_t>(ix)} * sizeof(Shape8DirEntry) + 4, &at) || at == 0) {
        return false;
    }
    // A block at 100 with n = 2 has its entries in bytes 104 to 111, so the file must hold at
    // least 112 bytes. After a failure here `n` may hold the refused count.
    if (!ReadU32(file, at, n) || *n > kMaxPaletteEntries8 || uint64_t{at} + 4 + uint64_t{*n} * 4 > file->size) {
        return false;
    }
    *offset = at + 4;
    return true;
}

// Rows have no index, so a row is found only by decoding those before it, and callers clip in the
// sink. `file` and `offset` must come from a successful ShapeAt, as neither is tested again. With
// x1 = 2 the bytes 1 5 6 9 0 skip to column 7, hand over a run of three pixels of value 9 at
// columns 7 to 9, and end the row.
bool WalkRows(const ShapeFile8* file, uint32_t offset, const Shape8Header& h, const SpanSink& sink) {
    uint64_t at = uint64_t{offset} + sizeof(Shape8Header);
    const uint8_t* data = file->data;
    const uint64_t size = file->size;
    for (int64_t y = h.y1; y <= h.y2; ++y) {
        int64_t x = h.x1;
        for (;;) {
            if (at >= size) return false;
            const uint8_t code = data[at++];
            if (code == 0) break;
            // Every code but 0 has at least one byte after it, so this one test covers the skip
            // count, the run's value and the first copied pixel.
            if (at >= size) return false;
            if (code == 1) {
                x += data[at++];
                continue;
            }
            const int n = code / 2;
            if (code % 2 == 0) {
                if (sink) sink(static_cast<int32_t>(y), static_cast<int32_t>(x), n, /*run=*/true, data + at);
                ++at;
            } else {
                // `at` is below `size` here, so the subtraction cannot wrap.
                if (static_cast<uint64_t>(n) > size - at) return false;
                if (sink) sink(static_cast<int32_t>(y), static_cast<int32_t>(x), n, /*run=*/false, data + at);
                at += static_cast<uint64_t>(n);
            }
            x += n;
        }
    }
    return true;
}

bool BoxEmpty(const Shape8Header& h) { return h.x2 < h.x1 || h.y2 < h.y1; }

}  // namespace shapes8

using shapes8::BoxEmpty;
using shapes8::PaletteAt;
using shapes8::ReadU32;
using shapes8::ShapeAt;
using shapes8::WalkRows;

// Without a bitmap the far edges are at most -1 and the near ones at least 0, which leaves the
// view empty. A negative left or top is raised to 0, and drawing coordinates then count from the
// raised edge.
void SetView8(View8* view, Bitmap8* bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (view == nullptr) return;
    view->bitmap = bitmap;
    const int32_t maxX = bitmap != nullptr ? bitmap->widthM1 : -1;
    const int32_t maxY = bitmap != nullptr ? bitmap->heightM1 : -1;
    view->left = std::max(left, 0);
    view->top = std::max(top, 0);
    view->right = std::min(right, maxX);
    view->bottom = std::min(bottom, maxY);
}

const char* CheckShapeFile8(const ShapeFile8* file) {
    uint32_t count = 0;
    if (!ReadU32(file, 4, &count)) return "the file is shorter than its header";
    if (count > kMaxShapes8) return "the file holds more than 1000 shapes";
    if (8 + uint64_t{count} * sizeof(Shape8DirEntry) > file->size) return "the directory runs past the file's end";
    for (uint32_t i = 0; i < count; ++i) {
        const auto ix = static_cast<int32_t>(i);
        uint32_t offset = 0;
        Shape8Header h{};
        if (!ShapeAt(file, ix, &offset, &h)) return "a shape's header lies outside the file";
        bool wide = false;
        if (!BoxEmpty(h)) {
            // The corners may be any int32 values, so their differences need 64 bits. The limit
            // also bounds the number of rows walked.
            if (int64_t{h.y2} - h.y1 >= 0x10000 || int64_t{h.x2} - h.x1 >= 0x10000) return "a shape's box is too large";
            const bool rows = WalkRows(file, offset, h, [&](int32_t, int32_t x, int32_t n, bool, const uint8_t*) {
                // A row starts at x1 and only moves right, so the right edge alone is tested.
                // Skips do not reach the sink, so a skip may end beyond the box.
                if (int64_t{x} + n - 1 > h.x2) wide = true;
            });
            if (!rows) return "a shape's rows run past the file's end";
            if (wide) return "a shape's row passes its box";
        }
        uint32_t paletteDir = 0;
        // The directory was checked before the loop, so this read's result is not needed. The raw
        // offset is, because PaletteAt gives false both for an absent block and for a bad one.
        ReadU32(file, 8 + uint64_t{i} * sizeof(Shape8DirEntry) + 4, &paletteDir);
        uint32_t at = 0, n = 0;
        if (paletteDir != 0 && !PaletteAt(file, ix, &at, &n))
            return "a palette block lies outside the file or sets more than 256 colours";
    }
    return nullptr;
}

uint32_t GetShape8Count(const ShapeFile8* file) {
    uint32_t count = 0;
    return ReadU32(file, 4, &count) ? count : 0;
}

uint32_t GetShape8Size(const ShapeFile8* file, int32_t ix) {
    uint32_t offset = 0;
    Shape8Header h{};
    return ShapeAt(file, ix, &offset, &h) ? h.size : 0;
}

uint32_t GetShape8Hotspot(const ShapeFile8* file, int32_t ix) {
    uint32_t offset = 0;
    Shape8Header h{};
    return ShapeAt(file, ix, &offset, &h) ? h.hotspot : 0;
}

// A box from (2, 3) to (11, 7) gives 10 by 5, or 0x000A0005.
uint32_t GetShape8Extent(const ShapeFile8* file, int32_t ix) {
    uint32_t offset = 0;
    Shape8Header h{};
    if (!ShapeAt(file, ix, &offset, &h)) return 0;
    const auto w = static_cast<uint32_t>(h.x2 - h.x1 + 1);
    const auto hh = static_cast<uint32_t>(h.y2 - h.y1 + 1);
    return (w << 16) + hh;
}

// The mask keeps a negative y1 from spilling into the upper half: (-3, -2) gives 0xFFFDFFFE.
uint32_t GetShape8Origin(const ShapeFile8* file, int32_t ix) {
    uint32_t offset = 0;
    Shape8Header h{};
    if (!ShapeAt(file, ix, &offset, &h)) return 0;
    return (static_cast<uint32_t>(h.x1) << 16) + (static_cast<uint32_t>(h.y1) & 0xFFFF);
}

void GetShape8Palette(const ShapeFile8* file, int32_t ix, uint8_t* palette768) {
    uint32_t at = 0, n = 0;
    if (palette768 == nullptr || !PaletteAt(file, ix, &at, &n)) return;
    for (uint32_t k = 0; k < n; ++k) {
        const uint8_t* e = file->data + at + uint64_t{k} * 4;
        std::memcpy(palette768 + static_cast<ptrdiff_t>(e[0]) * 3, e + 1, 3);
    }
}

int32_t ReadShape8PaletteBlock(const ShapeFile8* file, int32_t ix, uint8_t* out) {
    uint32_t at = 0, n = 0;
    if (out == nullptr || !PaletteAt(file, ix, &at, &n)) return 0;
    std::memcpy(out, file->data + at, uint64_t{n} * 4);
    return static_cast<int32_t>(n);
}

// The count in the file stays as it is, so `in` must hold that many entries. Shapes whose
// directory entries give the same palette offset all see the change.
int32_t WriteShape8PaletteBlock(ShapeFile8* file, int32_t ix, const uint8_t* in) {
    uint32_t at = 0, n = 0;
    if (in == nullptr || !PaletteAt(file, ix, &at, &n)) return 0;
    std::memcpy(file->data + at, in, uint64_t{n} * 4);
    return static_cast<int32_t>(n);
}

// Pixels are clipped to the view alone, so the view must lie within its bitmap, as SetView8 leaves
// it. `translation` is indexed by the pixel's byte value.
int32_t DrawShape8Through(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y,
                          const uint8_t* translation) {
    if (view == nullptr || view->bitmap == nullptr || view->bitmap->pixels == nullptr || view->bitmap->widthM1 < 0 ||
        view->bitmap->heightM1 < 0) {
        return kDraw8NoBitmap;
    }
    if (view->right < view->left || view->bottom < view->top) return kDraw8NoView;
    uint32_t offset = 0;
    Shape8Header h{};
    if (!ShapeAt(file, ix, &offset, &h)) return kDraw8Damaged;
    if (BoxEmpty(h)) return kDraw8EmptyBox;
    const int64_t ox = int64_t{view->left} + x;
    const int64_t oy = int64_t{view->top} + y;
    if (ox + h.x2 < view->left || ox + h.x1 > view->right || oy + h.y2 < view->top || oy + h.y1 > view->bottom) {
        return kDraw8Outside;
    }
    Bitmap8* bitmap = view->bitmap;
    const int64_t stride = int64_t{bitmap->widthM1} + 1;
    const bool drawn = WalkRows(file, offset, h, [&](int32_t row, int32_t col, int32_t n, bool run, const uint8_t* px) {
        const int64_t dy = oy + row;
        // A row above or below the view is dropped here but still decoded, since the next row
        // starts where it ends.
        if (dy < view->top || dy > view->bottom) return;
        // For a stretch of 10 pixels at column 5 and a view starting at 8, drawing begins at 8
        // with px[3]. A stretch wholly to one side gives from > to and draws nothing.
        const int64_t from = std::max<int64_t>(ox + col, view->left);
        const int64_t to = std::min<int64_t>(ox + col + n - 1, view->right);
        uint8_t* line = bitmap->pixels + dy * stride;
        for (int64_t dx = from; dx <= to; ++dx) {
            const uint8_t c = run ? px[0] : px[dx - (ox + col)];
            line[dx] = translation != nullptr ? translation[c] : c;
        }
    });
    // Rows are drawn as they are read, so those before the damage stay on the bitmap.
    return drawn ? kDraw8Done : kDraw8Damaged;
}

int32_t DrawShape8(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y) {
    return DrawShape8Through(view, file, ix, x, y, nullptr);
}
