// A shape drawn into a box: scaled down keeping its aspect ratio when it is
// larger, else at its own size, centred.
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/shape_tables.h"
#include "platform/surface.h"
#include "screens/army_manage.h"

// x and y count from the target's left and top edges. A missing surface, an empty box, or a frame
// without a size or surface ends the call with nothing drawn.
void DrawShapeFitted(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y, int32_t w, int32_t h,
                     DWORD flags, DDBLTFX* effects) {
    if (target == nullptr || target->surface == nullptr || table == nullptr || w <= 0 || h <= 0) return;
    int32_t width = 0;
    int32_t height = 0;
    if (!GetShapeSize(table, frame, &width, &height) || width <= 0 || height <= 0) return;
    const ShapeEntry* entry = GetShape(table, static_cast<int16_t>(frame));
    if (entry == nullptr || entry->surface == nullptr) return;
    int32_t drawnWidth = width;
    int32_t drawnHeight = height;
    if (width > w || height > h) {
        const float factorX = static_cast<float>(width) / static_cast<float>(w);
        const float factorY = static_cast<float>(height) / static_cast<float>(h);
        // The larger ratio decides, so both sides fit: a 200x100 shape in a 100x80 box has ratios
        // 2 and 1.25, is divided by 2 to 100x50, and lands 15 pixels below the top of the box.
        const float factor = factorX > factorY ? factorX : factorY;
        drawnWidth = static_cast<int32_t>(static_cast<float>(width) / factor);
        drawnHeight = static_cast<int32_t>(static_cast<float>(height) / factor);
    }
    const int32_t left = target->left + x + (w - drawnWidth) / 2;
    const int32_t top = target->top + y + (h - drawnHeight) / 2;
    RECT destination = {left, top, left + drawnWidth, top + drawnHeight};
    // The source stays the whole shape at full size; Blt does the shrinking because the
    // destination rectangle is the smaller one.
    RECT source = {0, 0, width, height};
    const HRESULT result = target->surface->Blt(&destination, entry->surface, &source, flags, effects);
    if (result != DD_OK) ReportDDError(result, __LINE__, "Manage");
}
