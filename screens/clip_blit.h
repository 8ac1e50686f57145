// Clipping of a blit's source and destination rectangles together, for blits
// that may shrink the picture (the destination is `scale` times smaller than
// the source).
#pragma once

#include "platform/win32.h"

// Cuts `destination` to `clip` (right and bottom exclusive); each source edge
// moves by the distance cut from its destination edge times `scale`,
// truncated. A destination wholly outside the clip comes out empty or
// inverted, which a blit refuses.
void ClipBlitRect(const RECT* clip, RECT* source, RECT* destination, float scale);

struct SurfaceRect;
struct ShapeTable;
struct DDBLTFX;

// Stretch-blits a frame shrunk by `scale` (1.0 full size, 2.0 half size) with
// its top-left at (x, y) relative to the target, clipped to the target (a mirrored
// frame is mirrored within itself). DD_OK, or the blit's error (reported).
HRESULT BlitShapeScaled(SurfaceRect* target, ShapeTable* table, int32_t index, int32_t x, int32_t y, float scale,
                        DWORD flags, DDBLTFX* effects);
