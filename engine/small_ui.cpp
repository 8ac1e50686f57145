/*
 * Moves scroll-bar thumbs, draws framed rectangles, switches and fades the palette, and handles
 * the system pointer and a second start of the program. A thumb's place is kept only in its button
 * record: the scroll functions write it there, and ScrollBarFirstItem turns it back into a list
 * index. Each move runs in a fixed order, with the track restored while the record still holds the
 * old place, then the record changed, then the button drawn. The palette functions all write into
 * gPalette, and the pointer functions share one flag.
 */
#include "engine/small_ui.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/text_draw.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// Windows counts ShowCursor calls instead of keeping an on/off state. This flag lets HideCursor
// and ShowCursorIfHidden each act only when the other acted last, so the count stays balanced.
uint8_t gWindowsCursorHidden = 0;
DisplayPalette* gPalette = nullptr;
PaletteEntry gGamePaletteEntries[kPaletteEntries];
PaletteEntry gDarkPaletteEntries[kPaletteEntries];

namespace {

// Fill values that leave a frame unfilled: 0, and 255, which the pop-up
// list passes for its frames.
constexpr int32_t kNoFillBlack = 0;
constexpr int32_t kNoFillMarker = 255;

constexpr int kFadeStep = 3;
// An upper bound only: a channel at 255 needs 85 steps of 3, and the fades stop once a pass
// changes nothing.
constexpr int kFadePasses = 256;

// The thumb's record in the current table, or null without a table or for a number outside it;
// each caller returns early on null.
ButtonRecord* ThumbButton(int16_t thumb) {
    if (gHotSpotList == nullptr || thumb < 0 || thumb >= gHotSpotCount) return nullptr;
    return &gHotSpotList[thumb];
}

// The screens restore the track under the thumb before it moves.
void BeforeThumbMoves(ButtonRecord* button, int16_t thumb) {
    if (button->preDraw != nullptr) button->preDraw(thumb);
}

void PlaceThumb(ButtonRecord* button, int32_t top) {
    button->top = static_cast<int16_t>(top);
    button->bottom = static_cast<int16_t>(top + kScrollThumbHeight);
}

}  // namespace

// With 50 items, 10 visible and `per` 1, a track from 100 to 324 gives 40 steps over 200 pixels of
// travel, so stepX100 is 500, or 5 pixels. When everything fits, `steps` is 0 or less and the
// travel is 0, which also avoids dividing by zero.
void ScrollBarMetrics(int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top, int32_t bottom,
                      int32_t per) {
    if (per < 1) per = 1;
    *steps = static_cast<int16_t>((items - visible) / per);
    // In hundredths of a pixel, in 32 bits: a tall track with few positions
    // would not fit 16.
    *stepX100 = *steps > 0 ? (bottom - top - kScrollThumbHeight) * 100 / *steps : 0;
}

// Works from the top stored in the thumb's record, so the thumb must be placed before the call.
// The result is a multiple of `per`, or 0 when no position matches.
int16_t ScrollBarFirstItem(int32_t* stepX100, int16_t* steps, int16_t thumb, int32_t items, int32_t visible,
                           int32_t top, int32_t bottom, int32_t per) {
    ButtonRecord* button = ThumbButton(thumb);
    if (button == nullptr) return 0;
    ScrollBarMetrics(stepX100, steps, items, visible, top, bottom, per);
    if (*steps <= 0) return 0;
    // ScrollBarMetrics corrects only its own copy of `per`, so it is corrected again for the
    // product below.
    if (per < 1) per = 1;
    const int32_t step = *stepX100;
    // Each position accepts half a step on either side, so the thumb maps to
    // the nearest one.
    for (int32_t i = 0; i <= *steps; ++i) {
        // With top 100 and a step of 500, position 3 accepts 112 to 117 and position 4 starts at
        // 117 as well. The loop runs upwards, so the lower position wins a shared pixel.
        const int32_t from = std::max(top + (i * step - step / 2) / 100, top);
        const int32_t to = std::min(top + (step / 2 + i * step) / 100, bottom);
        if (from <= button->top && button->top <= to) return static_cast<int16_t>(i * per);
    }
    return 0;
}

int16_t ScrollBarClick(int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top, int32_t bottom,
                       int16_t, int16_t thumb, int32_t per) {
    ButtonRecord* button = ThumbButton(thumb);
    if (button == nullptr) return 0;
    // Must come before PlaceThumb: the callback gets only the thumb's number, and the record still
    // holds the old place at this point.
    BeforeThumbMoves(button, thumb);
    PlaceThumb(button, std::min<int32_t>(gMouseY, bottom - kScrollThumbHeight));
    const int16_t first = ScrollBarFirstItem(stepX100, steps, thumb, items, visible, top, bottom, per);
    DrawButton(thumb);
    return first;
}

// `first` counts single items, so the metrics are taken with `per` 1. `items` sets the travel per
// item, while `total` decides when the end is reached.
void ScrollBarSetPosition(int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top,
                          int32_t bottom, int16_t thumb, int32_t first, int32_t total) {
    ButtonRecord* button = ThumbButton(thumb);
    if (button == nullptr) return;
    BeforeThumbMoves(button, thumb);
    ScrollBarMetrics(stepX100, steps, items, visible, top, bottom, 1);
    if (first <= 0) {
        PlaceThumb(button, top);
    } else if (first + visible < total) {
        PlaceThumb(button, top + first * *stepX100 / 100);
    } else {
        // The end is set directly because the rounded step can fall short: 7 steps over 200 pixels
        // give 2857, and 7 * 2857 / 100 is only 199.
        PlaceThumb(button, bottom - kScrollThumbHeight);
    }
    DrawButton(thumb);
    gScreenDirty = 1;
}

// Handles one moment of a drag, so it has to be called repeatedly while the button is held. The
// thumb follows the pointer by the pixel while `first` changes in whole steps; without a drag
// `first` keeps its value.
void ScrollBarDrag(int16_t* first, int32_t* stepX100, int16_t* steps, int32_t items, int32_t visible, int32_t top,
                   int32_t bottom, int16_t thumb, int32_t per) {
    ButtonRecord* button = ThumbButton(thumb);
    if (button == nullptr || !gLeftButtonDown || gHotSpotIx != thumb) return;
    BeforeThumbMoves(button, thumb);
    // Raised to the track's top, then lowered to its last place: on a track
    // shorter than the thumb the second step wins.
    int32_t thumbTop = std::max<int32_t>(gMouseY, top);
    thumbTop = std::min(thumbTop, bottom - kScrollThumbHeight);
    PlaceThumb(button, thumbTop);
    *first = ScrollBarFirstItem(stepX100, steps, thumb, items, visible, top, bottom, per);
    DrawButton(thumb);
    gScreenDirty = 1;
}

void SetDrawTarget(SurfaceRect* target, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    *target = SurfaceRect{left, top, right, bottom, gBackSurface};
}

void DrawFrameRect(SurfaceRect* target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t fill) {
    if (target == nullptr) return;
    // The fill comes first so that the black lines lie on top of it.
    if (fill != kNoFillBlack && fill != kNoFillMarker) FillRectAndMark(x1, y1, x2, y2, static_cast<uint16_t>(fill));
    constexpr ColorRef kBlack = MakeColorRef(0, 0, 0);
    DrawLine(target->surface, x1, y1, x2, y1, kBlack);
    DrawLine(target->surface, x2, y1, x2, y2, kBlack);
    DrawLine(target->surface, x1, y1, x1, y2, kBlack);
    // A line leaves out its end point: the bottom edge reaches one further
    // so that the corner is closed.
    DrawLine(target->surface, x1, y2, x2 + 1, y2, kBlack);
    AddDirtyRect(x1, y1, x2, y2);
}

void DrawShapeInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t frame, ShapeTable* table) {
    SurfaceRect clip = {left, top, right, bottom, gBackSurface};
    // Drawing coordinates count from the clip's corner, so the negative offsets put the picture's
    // origin back at the screen's (0, 0).
    DrawShape(&clip, table, frame, -left, -top);
}

void NormalPalette() {
    if (gPalette == nullptr) {
        DebugLog(0, "NormalPalette : could not set entries \n");
        return;
    }
    std::copy(std::begin(gGamePaletteEntries), std::end(gGamePaletteEntries), gPalette->entries);
}

void DarkPalette() {
    if (gPalette == nullptr) {
        DebugLog(0, "DarkPalette : could not set entries \n");
        return;
    }
    std::copy(std::begin(gDarkPaletteEntries), std::end(gDarkPaletteEntries), gPalette->entries);
}

// Starts from the entries now in gPalette, so it also fades correctly from the dark palette.
// Channels drop by equal steps, so the darker ones reach 0 first; `flags` is kept.
void FadePaletteOut() {
    if (gPalette == nullptr) return;
    PaletteEntry entries[kPaletteEntries];
    std::copy(std::begin(gPalette->entries), std::end(gPalette->entries), entries);
    for (int pass = 0; pass < kFadePasses; ++pass) {
        bool lowered = false;
        for (PaletteEntry& e : entries) {
            for (uint8_t* channel : {&e.red, &e.green, &e.blue}) {
                if (*channel == 0) continue;
                *channel = static_cast<uint8_t>(std::max(*channel - kFadeStep, 0));
                lowered = true;
            }
        }
        std::copy(std::begin(entries), std::end(entries), gPalette->entries);
        if (!lowered) break;
    }
}

// Starts from black whatever gPalette holds and climbs to the game palette. A goal of 100 is
// reached in 34 passes: 33 steps to 99, then the last one lands on it.
void FadePaletteIn() {
    if (gPalette == nullptr) return;
    PaletteEntry entries[kPaletteEntries] = {};
    for (int pass = 0; pass < kFadePasses; ++pass) {
        bool changed = false;
        for (int i = 0; i < kPaletteEntries; ++i) {
            const PaletteEntry& target = gGamePaletteEntries[i];
            uint8_t* channels[] = {&entries[i].red, &entries[i].green, &entries[i].blue};
            const uint8_t goals[] = {target.red, target.green, target.blue};
            for (int c = 0; c < 3; ++c) {
                uint8_t& v = *channels[c];
                if (v == goals[c]) continue;
                // Within a step's reach (or past the goal) the value lands on it.
                v = (v > goals[c] || goals[c] - v < kFadeStep) ? goals[c] : static_cast<uint8_t>(v + kFadeStep);
                changed = true;
            }
        }
        if (!changed) break;
        std::copy(std::begin(entries), std::end(entries), gPalette->entries);
    }
}

void HideCursor() {
    if (gWindowsCursorHidden) return;
    gWindowsCursorHidden = 1;
    plat::ShowCursor(FALSE);
}

// Returns 1 only when this call showed the pointer, which tells the caller whether to hide it
// again.
uint8_t ShowCursorIfHidden() {
    if (!gWindowsCursorHidden) return 0;
    gWindowsCursorHidden = 0;
    plat::ShowCursor(TRUE);
    return 1;
}

// This also ends a scroll-bar drag, since ScrollBarDrag needs the left button down.
void ClearMouseButtons() {
    gLeftButtonDown = 0;
    gRightButtonDown = 0;
}

int ShowDebugMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Text too long for the buffer is cut, and the buffer's previous text is lost.
    std::vsnprintf(gDebugText, sizeof gDebugText, format, args);
    va_end(args);
    FlipToGDI();
    const bool shown = ShowCursorIfHidden() != 0;
    const int answer = plat::MessageBox(gMainWindow, gDebugText, "Debug Message", MB_YESNO);
    // Hidden again only if it was shown above, so the pointer is left as it was found.
    if (shown) HideCursor();
    return answer;
}

// Has to run before this program creates its own window, which FindWindow would otherwise find.
uint8_t CheckSingleInstance() {
    HWND other = plat::FindWindow(gWindowClassName, gWindowTitle);
    if (other == nullptr) return 1;
    HWND foreground = plat::GetForegroundWindow();
    // Threads are compared, not windows, because the foreground window may be a dialog of the
    // other instance instead of its main window.
    const bool inForeground = foreground != nullptr && plat::GetWindowThreadProcessId(other, nullptr) ==
                                                           plat::GetWindowThreadProcessId(foreground, nullptr);
    if (inForeground && !plat::IsIconic(other)) return 0;
    // If the other instance has a dialog open, that is the window to bring forward; without one
    // the call gives back `other` itself.
    HWND popup = plat::GetLastActivePopup(other);
    if (popup == nullptr) popup = other;
    if (plat::IsIconic(popup)) plat::ShowWindow(popup, SW_RESTORE);
    plat::BringWindowToTop(popup);
    plat::SetForegroundWindow(popup);
    return 0;
}
