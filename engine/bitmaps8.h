// The 8-bit library's further routines: pixels, fills and copies of views,
// shapes drawn through a colour table or scaled and rotated, shapes made
// from a bitmap, a shape's opaque bounds and colours, fixed-point sine and
// cosine, the colours a view uses, the palette blocks of a file, and a fade
// of a bitmap's colours through the host's palette calls. Nothing in the
// game calls them. Results as in engine/shapes8.h.
#pragma once

#include "engine/shapes8.h"

#include <cstdint>
#include <vector>

// A pixel of the view (its value 0-255), or a negative result.
int32_t GetPixel8(const View8* view, int32_t x, int32_t y);
int32_t PutPixel8(View8* view, int32_t x, int32_t y, uint8_t colour);
// The rectangle (inclusive, view coordinates) filled with the colour, or
// every other pixel of it, alternating by row (the pixels whose x + y is even).
int32_t FillRect8(View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
int32_t CheckerFill8(View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// Copies w x h pixels from (sx, sy) of `src` to (dx, dy) of `dst`, clipped to
// both views, each pixel through `translation` (256 entries) when given.
int32_t CopyView8(View8* dst, int32_t dx, int32_t dy, const View8* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                  const uint8_t* translation);
// Copies sw x sh pixels of `src` scaled to dw x dh at (dx, dy) of `dst`
// (nearest pixel), clipped, through `translation` when given.
int32_t CopyView8Scaled(View8* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const View8* src, int32_t sx,
                        int32_t sy, int32_t sw, int32_t sh, const uint8_t* translation);

// The colour table shapes are drawn through: a copy of 256 bytes (null:
// each index stands for itself).
void SetShape8Translation(const uint8_t* table256);
extern uint8_t gShape8Translation[256];
int32_t DrawShape8Translated(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y);
// Draws shape ix scaled by 16.16 factors and turned by an angle in tenths of
// a degree about its origin, placed at (x, y); 1.0, 1.0 and angle 0 draw it
// as DrawShape8 does.
int32_t DrawShape8Transformed(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y, int32_t scaleX,
                              int32_t scaleY, int32_t angleTenths);

// The shape record (header and rows) of a view rectangle (inclusive) whose
// `transparent` pixels are left out; the box is the whole rectangle and the
// hot spot 0, 0. Empty for a rectangle outside the view.
std::vector<uint8_t> EncodeShape8(const View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  uint8_t transparent);
// The box of the pixels shape ix stores (inclusive, shape coordinates); false
// for a shape without any or outside the file.
bool GetShape8OpaqueBounds(const ShapeFile8* file, int32_t ix, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
// Every pixel value of shape ix replaced through the table, in the file.
bool TranslateShape8Colours(ShapeFile8* file, int32_t ix, const uint8_t* table256);

// Fixed point: sine and cosine of an angle in tenths of a degree (any
// value) as 16.16, from a quarter-wave table of 901 entries; a rounded 16.16
// product; a point turned about the origin.
int32_t Sin16(int32_t angleTenths);
int32_t Cos16(int32_t angleTenths);
int32_t MulFixed16(int32_t a, int32_t b);
void RotatePoint16(int32_t* x, int32_t* y, int32_t angleTenths);

// The distinct colour indexes used in a view rectangle, in ascending order,
// into out[256]; their number (a negative result for a bad view).
int32_t ListColours8(const View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t* out);
// The number of distinct palette blocks the file's shapes name.
int32_t CountPaletteBlocks8(const ShapeFile8* file);

// The host's palette calls for a fade: read the colour an index shows now,
// show a colour for an index, and wait for the next step.
struct FadeServices8 {
    void* context;
    void (*getColour)(void* context, int32_t index, uint8_t* rgb);
    void (*setColour)(void* context, int32_t index, const uint8_t* rgb);
    void (*pace)(void* context, int32_t step);
};
void SetFadeServices8(const FadeServices8* services);
// Moves the colours the bitmap uses from their present values to the target
// palette (768 bytes) in `steps` equal steps; nothing without services.
void FadeBitmapColours8(const Bitmap8* bitmap, const uint8_t* target768, int32_t steps);
