// How a finished picture reaches the screen: everything is drawn into the
// back buffer; a full redraw draws the current mode's screen and flips the
// pages, and between full redraws only the dirty rectangles are copied.
// The software cursor and tooltip are composed into the back buffer for the
// moment of output; the cursor thread is suspended while the pages change.
// Main thread only.
#pragma once

#include "foundation/draw_targets.h"
#include "platform/surface.h"

#include <cstdint>

struct ButtonRecord;

constexpr int kMaxDirtyRects = 20;

extern int16_t gCurrentPage;              // index of the flip page that is now the back buffer
extern RECT gDirtyRects[kMaxDirtyRects];  // exclusive right and bottom
extern int16_t gDirtyCount;
extern uint8_t gFullUpdate;             // the next output covers the whole screen
extern ButtonRecord* gDrawHotSpotList;  // the button table current when UpdateScreen began
extern SurfaceRect gPaneRect;

// Blits srcRect of `source` onto the back buffer with its top-left at
// (scale * x, scale * y), scaled by `scale` (1.0, or 0.5 zoomed out), clipped
// to the screen. 1 on success (also when nothing lies on the screen).
uint8_t BltScaledToBack(int32_t x, int32_t y, plat::Surface* source, RECT* srcRect, DDBLTFX* effects, DWORD flags,
                        float scale);
// Unscaled blit onto the primary surface at (x, y), clipped to it.
uint8_t BltToPrimary(int32_t x, int32_t y, plat::Surface* source, RECT srcRect, DDBLTFX* effects, DWORD flags);
// Plain blit onto the back buffer.
uint8_t BltToBack(plat::Surface* source, RECT* srcRect, RECT* dstRect, DDBLTFX* effects, DWORD flags);

// Full redraw of the current game mode's screen and a page flip; 0 without
// drawing while the window is inactive, else 1.
uint8_t UpdateScreen();
void FlipPage();
// Direction 0 copies the dirty rectangles from the back buffer to the screen
// (a flip when a full update is pending); 1 copies the screen back into the
// back buffer after a flip. 1, or 0 when a copy failed.
uint8_t UpdatePage(int32_t direction);
// Marks a screen rectangle (inclusive right and bottom) for the next output.
void AddDirtyRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
void AddDirtyRectUnmerged(int32_t left, int32_t top, int32_t right, int32_t bottom);
void ClearDirtyRects();
void FlipToGDI();
void RedrawPage(int32_t page);
void RedrawStep();
HRESULT BltFastInPieces(plat::Surface* destination, plat::Surface* source, RECT* rect);
