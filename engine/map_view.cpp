// The view window onto the map picture: copying the picture into it, its
// origin and the origin's limits, centring and scrolling to objects.
#include "engine/map_view.h"

#include "engine/button_drawing.h"
#include "engine/map_objects.h"
#include "engine/page_output.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "platform/clock.h"
#include "screens/battle_screen.h"
#include "screens/placement.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/objects.h"

#include <algorithm>

int16_t gViewX = 0;
int16_t gViewY = 0;
int16_t gViewLeft = 0;
int16_t gViewTop = 0;
int16_t gViewRight = 799;
int16_t gViewBottom = 529;
int16_t gZoomOut = 0;

namespace {

int32_t ViewWidth() { return gViewRight - gViewLeft + 1; }
int32_t ViewHeight() { return gViewBottom - gViewTop + 1; }
int32_t Zoom() { return gZoomOut ? 2 : 1; }

int16_t ClampX(int32_t x) { return static_cast<int16_t>(std::clamp(x, 0, static_cast<int32_t>(MaxViewX()))); }
int16_t ClampY(int32_t y) { return static_cast<int16_t>(std::clamp(y, 0, static_cast<int32_t>(MaxViewY()))); }

void BlitView(RECT* source, RECT* destination) {
    const HRESULT result = gBackSurface->Blt(destination, gMapBackSurface, source, DDBLT_WAIT, nullptr);
    if (result == DD_OK) return;
    ReportDDError(result, __LINE__, __FILE__);
    DebugLog(0, "view blit from %ld,%ld,%ld,%ld to %ld,%ld,%ld,%ld\n", static_cast<long>(source->left),
             static_cast<long>(source->top), static_cast<long>(source->right), static_cast<long>(source->bottom),
             static_cast<long>(destination->left), static_cast<long>(destination->top),
             static_cast<long>(destination->right), static_cast<long>(destination->bottom));
}

// The centre of an object's box on the map picture.
void BoxCentre(const ObjectRecord& object, int32_t* x, int32_t* y) {
    *x = object.x - object.hotX + object.boxWidth / 2;
    *y = object.y - object.hotY + object.boxHeight / 2;
}

// One step of `step` pixels from `from` towards `to`, never past it.
int16_t StepTowards(int16_t from, int16_t to, int32_t step) {
    if (from < to) return static_cast<int16_t>(std::min<int32_t>(from + step, to));
    if (from > to) return static_cast<int16_t>(std::max<int32_t>(from - step, to));
    return from;
}

}  // namespace

int16_t MaxViewX() { return static_cast<int16_t>(std::max(0, gMapPictureWidth - Zoom() * ViewWidth() - 1)); }
int16_t MaxViewY() { return static_cast<int16_t>(std::max(0, gMapPictureHeight - Zoom() * ViewHeight() - 1)); }

void CopyMapViewToBack(int16_t x, int16_t y, uint8_t drawButtons) {
    if (gBackSurface != nullptr && gMapBackSurface != nullptr) {
        const int32_t w = ViewWidth();
        const int32_t h = ViewHeight();
        if (!gZoomOut) {
            RECT source = {x, y, x + w, y + h};
            RECT destination = {gViewLeft, gViewTop, gViewRight + 1, gViewBottom + 1};
            BlitView(&source, &destination);
        } else {
            // The doubled source must fit the picture: the origin is pulled
            // back (never below 0) and kept. A picture smaller than the
            // doubled view is still shown at exactly half size, with the
            // black beyond it, so that clicks and the moving units, which
            // count with half size, land where the picture shows them.
            int32_t right = x + 2 * w;
            if (right >= gMapPictureWidth) {
                x = static_cast<int16_t>(std::max(0, gMapPictureWidth - 2 * w - 1));
                right = x + 2 * w;
                gViewX = x;
            }
            int32_t bottom = y + 2 * h;
            if (bottom >= gMapPictureHeight) {
                y = static_cast<int16_t>(std::max(0, gMapPictureHeight - 2 * h - 1));
                bottom = y + 2 * h;
                gViewY = y;
            }
            const int32_t middle = x + (right - x) / 2;
            const int32_t screenMiddle = gViewLeft + w / 2;
            RECT leftSource = {x, y, middle, bottom};
            RECT leftDestination = {gViewLeft, gViewTop, screenMiddle, gViewBottom + 1};
            BlitView(&leftSource, &leftDestination);
            RECT rightSource = {middle, y, right, bottom};
            RECT rightDestination = {screenMiddle, gViewTop, gViewRight + 1, gViewBottom + 1};
            BlitView(&rightSource, &rightDestination);
        }
    }
    if (drawButtons) DrawCurrentButtons();
}

void SetMapView(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t redraw) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (left < 0 || top < 0 || right >= 800 || bottom >= 600) return;
    gViewLeft = left;
    gViewTop = top;
    gViewRight = right;
    gViewBottom = bottom;
    gViewTarget.left = left;
    gViewTarget.top = top;
    gViewTarget.right = right;
    gViewTarget.bottom = bottom;
    if (gViewTarget.surface == nullptr) gViewTarget.surface = gBackSurface;
    gViewX = std::min(gViewX, MaxViewX());
    gViewY = std::min(gViewY, MaxViewY());
    if (redraw) {
        gFullUpdate = 1;
        ForceRedraw(1);
    }
}

void CenterViewOnPoint(int32_t x, int32_t y) {
    gViewX = ClampX(x - ViewWidth() / 2);
    gViewY = ClampY(y - ViewHeight() / 2);
    gScreenDirty = 1;
}

void CenterViewOnHex(int16_t column, int16_t row) {
    int16_t x = 0;
    int16_t y = 0;
    HexToPixel(column, row, &x, &y);
    CenterViewOnPoint(x, y);
}

void CenterViewOnPlaceableHex(UnitRecord* unit) {
    for (int16_t row = 0; row < kMapRows; ++row) {
        for (int16_t column = 0; column < kMapColumns; ++column) {
            if (!CanPlaceUnitAt(column, row, unit)) continue;
            int16_t x = 0;
            int16_t y = 0;
            HexToPixel(column, row, &x, &y);
            const bool shown = gViewX < x && x < gViewX + ViewWidth() && gViewY < y && y < gViewY + ViewHeight();
            if (!shown) CenterViewOnPoint(x, y);
            return;
        }
    }
}

uint8_t ScrollObjectIntoView(ObjectRecord* object) {
    if (object == nullptr || (object->flags & OBJ_NEVER_SCROLLED)) return 0;
    const int32_t left = object->x - object->hotX;
    const int32_t top = object->y - object->hotY;
    const int32_t right = left + object->boxWidth;
    const int32_t bottom = top + object->boxHeight;
    if (right < gViewX + (gViewRight - gViewLeft) - 39 && left > gViewX + 40 &&
        bottom < gViewY + (gViewBottom - gViewTop) - 29 && top > gViewY + 30) {
        return 0;
    }
    const int16_t x = ClampX(left + (right - left) / 2 - ViewWidth() / 2);
    const int16_t y = ClampY(top + (bottom - top) / 2 - ViewHeight() / 2);
    // At the picture's edge the view may already be as near as it can go: it
    // stays, and the screen is not redrawn for nothing (a computer's unit
    // moving along the edge would otherwise redraw the whole view each step).
    if (x == gViewX && y == gViewY) return 0;
    gViewX = x;
    gViewY = y;
    gScreenDirty = 1;
    return 1;
}

uint8_t ScrollToObject(ObjectRecord* object, uint8_t immediate) {
    const int16_t oldX = gViewX;
    const int16_t oldY = gViewY;
    if (!ScrollObjectIntoView(object)) return 0;
    if (immediate || !gSmoothScroll) return 1;
    const int16_t targetX = gViewX;
    const int16_t targetY = gViewY;
    gViewX = oldX;
    gViewY = oldY;
    StopAllFidgets();
    // A step of 0 from a damaged settings file would never arrive.
    const int32_t step = std::max<int32_t>(1, gScrollStep);
    while (gViewX != targetX || gViewY != targetY) {
        gNow = plat::timeGetTime();
        gViewY = StepTowards(gViewY, targetY, step);
        gViewX = StepTowards(gViewX, targetX, step);
        DrawMainScreen();
        FlipPage();
    }
    return 1;
}

uint8_t CenterViewOnObjects(ObjectRecord* a, ObjectRecord* b) {
    if (a == nullptr || b == nullptr) return 0;
    int32_t ax = 0;
    int32_t ay = 0;
    int32_t bx = 0;
    int32_t by = 0;
    BoxCentre(*a, &ax, &ay);
    BoxCentre(*b, &bx, &by);
    if (std::min(ax, bx) < gViewX + (gViewRight - gViewLeft) - 79 && std::max(ax, bx) > gViewX + 80 &&
        std::min(ay, by) < gViewY + (gViewBottom - gViewTop) - 39 && std::max(ay, by) > gViewY + 40) {
        return 0;
    }
    CenterViewOnPoint((ax + bx) / 2, (ay + by) / 2);
    return 1;
}
