// The older 8-bit graphics library: palette-index bitmaps, clipping views on
// them, the 8-bit shape files (".shp") with their palette blocks, and the
// drawing routines over them. Its only user is the converter to 16-bit
// shapes (engine/shape_converter8.h). Every offset, count and row read from
// a shape file is checked against the file's size. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// An 8-bit bitmap: rows of width bytes. The sizes are kept less one.
struct Bitmap8 {
    uint8_t* pixels;
    int32_t widthM1;   // width - 1
    int32_t heightM1;  // height - 1
};

// A clipping window on a bitmap, inclusive, itself within the bitmap.
// Coordinates given to the drawing routines are relative to its left, top.
struct View8 {
    Bitmap8* bitmap;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Results of the drawing routines.
constexpr int32_t kDraw8Done = 0;
constexpr int32_t kDraw8NoBitmap = -1;  // the bitmap is empty
constexpr int32_t kDraw8NoView = -2;    // the view holds no pixel
constexpr int32_t kDraw8Outside = -3;   // the point or shape lies wholly outside the view
constexpr int32_t kDraw8EmptyBox = -4;  // the shape's box is empty
constexpr int32_t kDraw8Damaged = -5;   // the shape's offsets or rows lie outside its file

// Sets a view to the rectangle, clipped to the bitmap.
void SetView8(View8* view, Bitmap8* bitmap, int32_t left, int32_t top, int32_t right, int32_t bottom);

// --- The ".shp" file ----------------------------------------------------------
// Little-endian, offsets from the start of the file:
//   0 u32 (not read), 4 u32 count, 8 directory of count x {u32 shapeOffset,
//   u32 paletteOffset (0: none)};
//   shape: u32 (width - 1) << 16 | (height - 1), u32 hot spot x << 16 | y,
//   i32 x1, y1, x2, y2 (the stored pixels' box, inclusive), then y2 - y1 + 1
//   rows of codes from column x1: 0 ends the row; 1 n skips n pixels; an
//   even b >= 2 then v: b / 2 pixels of v; an odd b >= 3: b / 2 pixels copied;
//   palette block: u32 n, then n x {index, c0, c1, c2}.
#pragma pack(push, 1)
struct Shape8Header {
    uint32_t size;     // (width - 1) << 16 | (height - 1)
    uint32_t hotspot;  // x << 16 | y
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};
struct Shape8DirEntry {
    uint32_t shapeOffset;
    uint32_t paletteOffset;
};
#pragma pack(pop)
static_assert(sizeof(Shape8Header) == 24, "a shape's header is 24 bytes before its rows");
static_assert(sizeof(Shape8DirEntry) == 8, "a directory entry is 8 bytes");

constexpr int kShape8PaletteBytes = 768;
// A palette block sets at most one entry for each of the 256 colours.
constexpr uint32_t kMaxPaletteEntries8 = 256;
// The most shapes a file may hold: one for each header of the converter's work area.
constexpr uint32_t kMaxShapes8 = 1000;

// A whole shape file in memory.
struct ShapeFile8 {
    uint8_t* data;
    uint32_t size;
};

// Null when the file is sound (every directory entry, shape header, row and
// palette block within it, at most kMaxShapes8 shapes, at most 256 entries
// a palette block, rows within their boxes), else the reason.
const char* CheckShapeFile8(const ShapeFile8* file);

// Accessors; 0 for an index or offset outside the file.
uint32_t GetShape8Count(const ShapeFile8* file);
uint32_t GetShape8Size(const ShapeFile8* file, int32_t ix);
uint32_t GetShape8Hotspot(const ShapeFile8* file, int32_t ix);
// (x2 - x1 + 1) << 16 | (y2 - y1 + 1)
uint32_t GetShape8Extent(const ShapeFile8* file, int32_t ix);
// x1 << 16 | (y1 & 0xFFFF)
uint32_t GetShape8Origin(const ShapeFile8* file, int32_t ix);
// Applies the shape's palette block to a 768-byte palette; entries whose
// index is past 255 cannot occur (the index is a byte). Nothing without a block.
void GetShape8Palette(const ShapeFile8* file, int32_t ix, uint8_t* palette768);
// The block's n entries copied raw (n x 4 bytes, so `out` and `in` hold
// 256 x 4 bytes) to `out`, or from `in` over the block; n, 0 without a block
// or for one of more than 256 entries.
int32_t ReadShape8PaletteBlock(const ShapeFile8* file, int32_t ix, uint8_t* out);
int32_t WriteShape8PaletteBlock(ShapeFile8* file, int32_t ix, const uint8_t* in);

// Draws shape ix with its origin at (x, y) of the view, transparent pixels
// skipped, clipped to the view; a result above.
int32_t DrawShape8(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y);
