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
