// Small interface pieces that many screens share: the vertical scroll bar
// built from one button of the current table, the drawing-target setter and
// a framed rectangle, the palette fades of an 8-bit display, the system
// pointer around dialogs, the single-instance check and a debugging box.
// Main thread only.
#pragma once

#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"

#include <cstdint>

// A scroll bar's thumb is a button of the current table, always this high.
constexpr int16_t kScrollThumbHeight = 24;

// A list of `items` entries of which `visible` show at once, scrolled in
// steps of `per` entries, on a track from `top` to `bottom`: `steps` is the
// number of scroll positions minus one, `stepX100` the thumb's travel per
// position in hundredths of a pixel (0 without positions). The thumb must
// have a preDraw callback, which restores the track under it before it
// moves. A thumb number outside the current table makes the operations do
// nothing and return 0.
void ScrollBarMetrics(int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top, int32_t bottom,
                      int32_t per);
// The first visible item for the thumb's present place.
int16_t ScrollBarFirstItem(int32_t* stepX100, int16_t* steps, int16_t thumb, int32_t items, int32_t visible,
                           int32_t top, int32_t bottom, int32_t per);
// A click on the track: the thumb jumps to the pointer; the first visible item.
int16_t ScrollBarClick(int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top, int32_t bottom,
                       int16_t hovered, int16_t thumb, int32_t per);
// Places the thumb for a first visible item of a list of `total` entries.
void ScrollBarSetPosition(int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top,
                          int32_t bottom, int16_t thumb, int32_t first, int32_t total);
// Drags the thumb with the pointer while the left button is held over it.
void ScrollBarDrag(int16_t* first, int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top,
                   int32_t bottom, int16_t thumb, int32_t per);

// Fills a target with the rectangle on the back buffer.
void SetDrawTarget(SurfaceRect* target, int32_t left, int32_t top, int32_t right, int32_t bottom);
// A rectangle in screen coordinates on the target's surface: filled with the
// pixel `fill` (0 and 255: not filled), framed by one-pixel black lines and
// marked dirty. Nothing without a target.
void DrawFrameRect(SurfaceRect* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill);
// The part of a full-screen picture (placed at the screen's origin) that
// lies in the rectangle.
void DrawShapeInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t frame, ShapeTable* table);

// The palette of an 8-bit display. The 16-bit display has none (gPalette
// stays null), so the fades do nothing there.
struct PaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};
constexpr int kPaletteEntries = 256;
struct DisplayPalette {
    PaletteEntry entries[kPaletteEntries];
};
extern DisplayPalette* gPalette;
extern PaletteEntry gGamePaletteEntries[kPaletteEntries];
extern PaletteEntry gDarkPaletteEntries[kPaletteEntries];
void NormalPalette();
void DarkPalette();
// To black in steps of 3, and back up to the game palette.
void FadePaletteOut();
void FadePaletteIn();

// The system pointer: start-up hides it for good; the dialogs show it around
// themselves.
void HideCursor();
uint8_t ShowCursorIfHidden();
extern uint8_t gWindowsCursorHidden;  // the system pointer was hidden by HideCursor
void ClearMouseButtons();

// A YES/NO box titled "Debug Message" with the formatted text; its answer.
int ShowDebugMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// 1 when no window of this program exists; otherwise brings it forward and gives 0.
uint8_t CheckSingleInstance();
