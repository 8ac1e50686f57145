/*
 * Puts shape frames and lines on drawing surfaces. The shape calls check target and frame, leave
 * the copying to BltShape or BltShapeTranslucent, and after a successful blit to the back buffer
 * report the covered rectangle through AddDirtyRect. The line calls differ only in the pen they
 * hand to DrawPenLine, which locks the surface and sets pixels itself; it reports no dirty
 * rectangle.
 */
#include "engine/shape_drawing.h"

#include "engine/page_output.h"
#include "engine/shapes16.h"

#include <cstdlib>

namespace {

// Valid frames run from 0 to count - 1, so an empty table holds none. The sign is tested before
// the cast to the unsigned type of count.
bool HoldsFrame(const ShapeTable* table, int32_t frame) {
    return table != nullptr && frame >= 0 && static_cast<uint32_t>(frame) < table->count;
}

// Draws the frame and marks the frame's rectangle at (x, y) shifted by
// (dirtyX, dirtyY) when the target is the back buffer.
uint8_t DrawShapeMarked(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y, bool offsetDirty) {
    if (target == nullptr || target->surface == nullptr || !HoldsFrame(table, frame)) return 0;
    if (!BltShape(target, table, frame, x, y, DDBLT_WAIT | DDBLT_KEYSRC, nullptr)) return 0;
    if (target->surface == gBackSurface) {
        const ShapeEntry& entry = table->entries[frame];
        // x and y are relative to the target, while the dirty rectangle is in surface coordinates.
        // With target left 100, x 20 and width 64 it runs from 120 to 184, one past the last
        // column, and it is not clipped to the target here.
        int32_t left = target->left + x;
        int32_t top = target->top + y;
        // Moves only the marked rectangle; the picture has already been drawn at (x, y).
        if (offsetDirty) {
            left += entry.xOffset;
            top += entry.yOffset;
        }
        AddDirtyRect(left, top, left + entry.width, top + entry.height);
    }
    return 1;
}

enum class Pen { Solid, Thick, Dotted };

void PutPixel(const DDSURFACEDESC& desc, int32_t x, int32_t y, uint16_t pixel) {
    // All clipping of lines happens here, pixel by pixel, so DrawPenLine may walk outside the
    // surface and the thick pen may ask for a neighbour beyond the edge.
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(desc.dwWidth) || y >= static_cast<int32_t>(desc.dwHeight)) return;
    auto* row =
        reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch);
    row[x] = pixel;
}

// Bresenham from (x1, y1) towards (x2, y2), leaving out the end point as a
// device context's line does.
uint8_t DrawPenLine(plat::Surface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef colour, Pen pen) {
    if (surface == nullptr) return 0;
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
    const uint16_t pixel = ColorRefToPixel(colour);
    const int32_t dx = std::abs(x2 - x1);
    // dy is kept negative, so a single error term serves lines of any slope and direction.
    const int32_t dy = -std::abs(y2 - y1);
    const int32_t sx = x1 < x2 ? 1 : -1;
    const int32_t sy = y1 < y2 ? 1 : -1;
    const bool mostlyHorizontal = dx >= -dy;
    int32_t error = dx + dy;
    int32_t x = x1;
    int32_t y = y1;
    // From (0, 0) to (3, 1) the error starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0) and
    // (2, 1). Equal end points draw nothing, yet the result is 1.
    for (int32_t step = 0; x != x2 || y != y2; ++step) {
        // Steps are counted outside the surface too, so clipping does not shift the dots.
        if (pen != Pen::Dotted || step % 2 == 0) PutPixel(desc, x, y, pixel);
        if (pen == Pen::Thick) {
            // The second pixel lies below a flat line and to the right of a steep one, whichever
            // way the line runs; an exact diagonal counts as flat.
            if (mostlyHorizontal) {
                PutPixel(desc, x, y + 1, pixel);
            } else {
                PutPixel(desc, x + 1, y, pixel);
            }
        }
        // Taken once, before either branch changes the error, so both tests judge the same
        // position and a step can move diagonally.
        const int32_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += sx;
        }
        if (doubled <= dx) {
            error += dx;
            y += sy;
        }
    }
    // The lock is held through the whole loop; a return added in between would have to unlock
    // first.
    surface->Unlock(nullptr);
    return 1;
}

}  // namespace

uint8_t DrawShape(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y) {
    return DrawShapeMarked(target, table, frame, x, y, /*offsetDirty=*/false);
}

uint8_t DrawShapeOffsetDirty(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y) {
    return DrawShapeMarked(target, table, frame, x, y, /*offsetDirty=*/true);
}

uint8_t DrawShapeTranslucent(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y, uint8_t half,
                             int32_t level) {
    if (target == nullptr || target->surface == nullptr || !HoldsFrame(table, frame)) return 0;
    if (!BltShapeTranslucent(target, table, frame, x, y, half, level)) return 0;
    // Marked only after the blend succeeded, and without the frame's own offsets.
    if (target->surface == gBackSurface) {
        const ShapeEntry& entry = table->entries[frame];
        const int32_t left = target->left + x;
        const int32_t top = target->top + y;
        AddDirtyRect(left, top, left + entry.width, top + entry.height);
    }
    return 1;
}

uint16_t ColorRefToPixel(ColorRef colour) {
    const uint32_t red = colour & 0xFF;
    const uint32_t green = (colour >> 8) & 0xFF;
    const uint32_t blue = (colour >> 16) & 0xFF;
    // Red 255, green 128, blue 0 gives 0x7E00 in 555 and 0xFC00 in 565, where green keeps six bits
    // and red moves up by one.
    if (gIs555) return static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

uint8_t DrawLine(plat::Surface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef colour) {
    return DrawPenLine(surface, x1, y1, x2, y2, colour, Pen::Solid);
}

uint8_t DrawThickLine(plat::Surface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef colour) {
    return DrawPenLine(surface, x1, y1, x2, y2, colour, Pen::Thick);
}

uint8_t DrawDottedLine(plat::Surface* surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef colour) {
    return DrawPenLine(surface, x1, y1, x2, y2, colour, Pen::Dotted);
}
