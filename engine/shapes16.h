// 16-bit shape sets: the ".s16" format (a count, 32-byte headers, then 565
// pixel blocks, raw or run-length coded; transparent colour 0xF81F), its
// decoding into colour-keyed surfaces, clipped and translucent blits, colour
// fills, the screen capture for dialogs, and the writing side of the format.
#pragma once

#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"
#include "platform/surface.h"

#include <cstddef>
#include <cstdint>

constexpr int kMaxShapesPerFile = 1000;
// The largest side of a shape; larger frames are refused as damaged.
constexpr int32_t kMaxShapeSide = 4096;
constexpr uint16_t kShapeTransparent565 = 0xF81F;
constexpr uint16_t kShapeTransparent555 = 0x7C1F;

#pragma pack(push, 1)
struct ShapeHeader16 {
    int32_t width;
    int32_t height;
    int32_t xOffset;     // left edge relative to the reference point
    int32_t yOffset;     // top edge relative to the reference point
    int32_t dataOffset;  // from the start of the block area
    int32_t dataSize;    // bytes in this shape's block
    int32_t compressed;  // 0 raw, else run-length coded
    int32_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(ShapeHeader16) == 32, "shape headers are 32 bytes");

// A shape of the writing side: its header and its block (MemAlloc'd).
struct ShapeImage16 {
    ShapeHeader16 header;
    uint8_t* block;
};

extern plat::DirectDraw* gOrvDirectDraw;
extern plat::Surface* gOrvPrimarySurface;
extern uint8_t gOrvIs555;
extern uint32_t gColorKey;  // 0xF81F on 565 displays, 0x7C1F on 555
// Row i, column j holds i * j / 20. Row 20 (weight 20 twentieths) serves the
// blend levels 0 and 100.
extern int32_t gBlendTable[21][64];

bool Orv16Init(plat::DirectDraw* directDraw, plat::Surface* primarySurface, uint8_t is555, uint32_t colourKey);
void BuildBlendTable();

bool LoadShapeFile16(const char* path, ShapeTable* table);
// Builds a whole table from a file image of `size` bytes; a count outside
// 1..1000, a header or block that does not fit the image is refused.
bool ParseShapeFile16(const void* image, size_t size, ShapeTable* table);
// Decodes one block (header->dataSize bytes) into the surface.
bool ORV16_PlaceShapeInSurface(const void* block, const ShapeHeader16* header, plat::Surface* surface);
bool GetShapeSize(ShapeTable* table, int32_t ix, int32_t* width, int32_t* height);
bool GetMaxShapeSize(ShapeTable* table, int32_t* width, int32_t* height);
int32_t GetShapeCount(ShapeTable* table);

bool BltShape(SurfaceRect* target, ShapeTable* table, int32_t ix, int32_t x, int32_t y, DWORD flags, DDBLTFX* effects);
bool BltShapeAt(plat::Surface* surface, ShapeTable* table, int32_t ix, int32_t x, int32_t y, DWORD flags,
                DDBLTFX* effects);
bool BltSurfaceRect(SurfaceRect* target, plat::Surface* source, RECT* srcRect, int32_t x, int32_t y, DWORD flags,
                    DDBLTFX* effects);
bool BltShapeTranslucent(SurfaceRect* target, ShapeTable* table, int32_t ix, int32_t x, int32_t y, uint8_t half,
                         int32_t level);
bool BlendShape(SurfaceRect* target, ShapeTable* table, int32_t ix, RECT* dstRect, RECT* srcRect, int32_t scale,
                int32_t level);
bool BlendSurfaceRect(plat::Surface* destination, plat::Surface* source, RECT* dstRect, RECT* srcRect, uint8_t half,
                      int32_t level);
bool FillSurface(plat::Surface* surface, uint16_t colour);
bool FillSurfaceRect(SurfaceRect* target, uint16_t colour);
HBITMAP CaptureScreenBitmap();
bool CreateCountedSurface(plat::Surface** out, int32_t width, int32_t height);
void ReleaseCountedSurface(plat::Surface* surface);

// Writing side.
// Crops the box (right and bottom inclusive) of a 565 canvas to its opaque
// pixels into shape->header and a new MemAlloc'd block, coded when smaller.
bool CutShape(const uint16_t* canvas, int32_t canvasStride, int32_t canvasHeight, int32_t left, int32_t top,
              int32_t right, int32_t bottom, ShapeImage16* shape);
// True when the coded block replaced the raw one; a coding that is not
// strictly smaller leaves the raw block (compressed 0).
bool CompressShapeRle(ShapeImage16* shape);
// A new MemAlloc'd buffer of width x height pixels, or null.
uint16_t* DecompressShapeRle(const void* block, const ShapeHeader16* header);
// Sets each header's dataOffset and writes the file (1..1000 shapes).
bool WriteShapeFile16(int32_t count, ShapeImage16* shapes, const char* path);
// Shrinks the inclusive box to the opaque pixels inside it; a box without
// any becomes two columns wide at its left edge. The offsets are how far the
// new left and top moved.
void FindShapeBounds(const uint16_t* canvas, int32_t stride, int32_t* left, int32_t* top, int32_t* right,
                     int32_t* bottom, int32_t* xOffset, int32_t* yOffset);
