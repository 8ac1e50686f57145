/*
 * Draws a shape enlarged or reduced through a DirectDraw blit, cut to the target's rectangle.
 * BlitShapeScaled looks up the shape, places it relative to the target and has ClipBlitRect trim
 * the source and destination together before the blit. The scale counts source pixels per
 * destination pixel, so 2 halves the picture.
 */
#include "screens/clip_blit.h"

#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"

#include <cstdint>

void ClipBlitRect(const RECT* clip, RECT* source, RECT* destination, float scale) {
    if (destination->left < clip->left) {
        // What is cut from the destination is cut from the source times scale: 10 pixels lost at
        // scale 2 move the source edge by 20.
        source->left += static_cast<LONG>(static_cast<float>(clip->left - destination->left) * scale);
        destination->left = clip->left;
    }
    if (destination->top < clip->top) {
        source->top += static_cast<LONG>(static_cast<float>(clip->top - destination->top) * scale);
        destination->top = clip->top;
    }
    if (destination->right > clip->right) {
        source->right -= static_cast<LONG>(static_cast<float>(destination->right - clip->right) * scale);
        destination->right = clip->right;
    }
    if (destination->bottom > clip->bottom) {
        source->bottom -= static_cast<LONG>(static_cast<float>(destination->bottom - clip->bottom) * scale);
        destination->bottom = clip->bottom;
    }
}

HRESULT BlitShapeScaled(SurfaceRect* target, ShapeTable* table, int32_t index, int32_t x, int32_t y, float scale,
                        DWORD flags, DDBLTFX* effects) {
    int32_t width = 0;
    int32_t height = 0;
    // The upper limit on index keeps the cast to int16_t for GetShape exact.
    if (target == nullptr || target->surface == nullptr || scale <= 0.0f || index < 0 || index > INT16_MAX ||
        !GetShapeSize(table, index, &width, &height)) {
        return DDERR_INVALIDPARAMS;
    }
    ShapeEntry* entry = GetShape(table, static_cast<int16_t>(index));
    if (entry == nullptr || entry->surface == nullptr) return DDERR_INVALIDPARAMS;
    RECT source = {0, 0, width, height};
    // Positions are relative to the target, as for every drawing routine.
    const LONG left = target->left + x;
    const LONG top = target->top + y;
    RECT destination = {left, top, left + static_cast<LONG>(static_cast<float>(width) / scale),
                        top + static_cast<LONG>(static_cast<float>(height) / scale)};
    const RECT clip = {target->left, target->top, target->right, target->bottom};
    ClipBlitRect(&clip, &source, &destination, scale);
    if ((flags & DDBLT_DDFX) != 0 && effects != nullptr && (effects->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0) {
        // Mirroring swaps the sides, so a cut at the screen's left must come off the shape's
        // right: with width 100, a source of 20 to 100 becomes 0 to 80.
        const LONG left = width - source.right;
        source.right = width - source.left;
        source.left = left;
    }
    const HRESULT result = target->surface->Blt(&destination, entry->surface, &source, flags, effects);
    if (result != DD_OK) ReportDDError(result, __LINE__, __FILE__);
    return result;
}
