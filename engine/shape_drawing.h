// The drawing call of every screen: one frame of a shape set on a drawing
// target, with the dirty rectangle page output needs; and one-pixel lines.
#pragma once

#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"

#include <cstdint>

// Draws the frame with its top-left at (target left + x, target top + y),
// clipped to the target, colour-keyed. The frame's own offsets are not
// applied. On the back buffer the frame's whole rectangle at that place is
// marked dirty. 0, drawing nothing, for a null table or target, a target
// without surface, a frame the table does not hold, a frame that cannot be
// loaded or a failed blit.
uint8_t DrawShape(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y);
// The same, with the frame's x and y offsets added to the dirty rectangle.
uint8_t DrawShapeOffsetDirty(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y);
// The frame blended with what lies under it: level 0-100, half for the
// zoomed-out map; the dirty rectangle is the frame's full size.
uint8_t DrawShapeTranslucent(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y, uint8_t half,
                             int32_t level);

// A COLORREF: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) | (static_cast<ColorRef>(blue) << 16);
}
// The display's pixel for a colour reference (565, or 555 when gIs555).
uint16_t ColorRefToPixel(ColorRef colour);

// A solid one-pixel line from (x1, y1) to (x2, y2) in surface coordinates, as
// a device context draws it: the end point itself is left out. Clipped to
// the surface; 0 when the surface cannot be locked.
uint8_t DrawLine(plat::Surface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef colour);
// The same with a pen two pixels wide.
uint8_t DrawThickLine(plat::Surface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef colour);
// The same dotted: every other pixel, starting with the first.
uint8_t DrawDottedLine(plat::Surface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef colour);
