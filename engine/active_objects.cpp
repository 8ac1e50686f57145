// The active objects (moving or animating, at most ten) drawn straight onto
// the view at every full redraw: each first repairs its old place on this
// page from the working picture, then is drawn anew; map animations step
// every 100 ms where nothing stands in their way.
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>

namespace {

constexpr uint32_t kMapAnimationStep = 100;

// Map pixels per screen pixel: zoomed out, one screen pixel covers two map pixels each way.
int32_t Zoom() { return gZoomOut ? 2 : 1; }

// The box (left, top, width, height in map pixels) overlaps the map pixels
// the view shows.
bool OverlapsView(int32_t left, int32_t top, int32_t width, int32_t height) {
    const int32_t z = Zoom();
    // The view edges are inclusive, hence the + 1: edges 0 and 639 give 640 map pixels, or 1280
    // when zoomed out.
    const int32_t viewWidth = z * (gViewRight - gViewLeft + 1);
    const int32_t viewHeight = z * (gViewBottom - gViewTop + 1);
    return left < gViewX + viewWidth && left + width > gViewX && top < gViewY + viewHeight && top + height > gViewY;
}

// Recognises a map animation by the address of its shape table. The map's picture number counts
// from 1, so it is checked before picture - 1 is used as an index.
bool IsMapAnimation(const ObjectRecord& object) {
    const int16_t picture = gGameMap.picture;
    return picture >= 1 && picture <= kMapAnimTables && object.shapeTable == &gMapAnimShapes[picture - 1];
}

// The visibility rule without the test of motion: what the viewing side sees
// of a unit on a hex.
bool SeenByViewSide(const UnitRecord& unit) {
    if (unit.status <= UNIT_ARMY || !IsObjectIndex(unit.objectIx)) return false;
    const ObjectRecord& object = gObject[unit.objectIx];
    if ((object.flags & OBJ_MARKED) && gFogOfWar) return false;
    if (!(object.flags & OBJ_IN_USE)) return false;
    // The mask keeps the player index within the four players. Without fog of war a unit that
    // passed the tests above is seen whatever its side or spotting state.
    return (gActivePlayer != -1 && gPlayers[unit.player & 3].side == gViewSide) || (unit.spotState & 0x0F) == 1 ||
           !gFogOfWar;
}

bool HexBlocksAnimation(int16_t column, int16_t row) {
    if (IsHexShaded(column, row)) return true;
    uint8_t player = 0xFF;
    uint8_t unitIx = 0xFF;
    // The object search runs only when the unit lookup finds nothing. A unit the viewing side
    // cannot see does not block, so a halted animation does not give it away.
    if (GetUnitAtHex(column, row, 0, &player, &unitIx) || FindUnitObjectAtHex(column, row, &player, &unitIx)) {
        const UnitRecord* unit = GetUnit(player, unitIx);
        if (unit != nullptr && SeenByViewSide(*unit)) return true;
    }
    player = 0xFF;
    // For this second lookup only a unit of the local player blocks the hex.
    return GetUnitAtHex(column, row, 1, &player, &unitIx) && player == static_cast<uint8_t>(gWhichPlayerAmI);
}

void StepMapAnimation(ObjectRecord& object) {
    // Only reads the time; DrawActiveObjects moves it on after all objects are drawn, so every
    // animation that is due steps in the same redraw.
    if (gNow - gObjectAnimTime < kMapAnimationStep) return;
    ++object.frame;
    // Frames run in groups of eight and wrap within their group: 7 goes back to 0 and 15 to 8, so
    // the starting frame decides which group plays.
    if (object.frame % 8 == 0) object.frame = static_cast<int16_t>(object.frame - 8);
}

}  // namespace

// Works in three passes: all old places are repaired first, then objects other than units are
// drawn, then moving units on top. Repairing and drawing object by object would let one repair
// wipe out a neighbour already drawn.
uint8_t DrawActiveObjects() {
    if (gStrategicMap) return 1;
    const int32_t z = Zoom();
    // Old positions are kept per page, because each page still shows the objects where they stood
    // when that page was last drawn.
    const int page = gCurrentPage & 1;
    for (int16_t objectIx : gMovingObjects) {
        if (!IsObjectIndex(objectIx) || !(gObject[objectIx].flags & OBJ_MOVING)) continue;
        ObjectRecord& object = gObject[objectIx];
        const int32_t left = object.prevX[page] - object.hotX;
        const int32_t top = object.prevY[page] - object.hotY;
        if (OverlapsView(left, top, object.boxWidth, object.boxHeight)) {
            RestoreActiveObjectArea(&object, left - gViewX, top - gViewY);
        }
    }
    for (int16_t objectIx : gMovingObjects) {
        if (!IsObjectIndex(objectIx) || gObject[objectIx].kind == kUnitObject) continue;
        ObjectRecord& object = gObject[objectIx];
        // Stored before the view test, so the position is up to date even for an object that is
        // not drawn this time.
        object.prevX[page] = object.x;
        object.prevY[page] = object.y;
        const int32_t left = object.x - object.hotX;
        const int32_t top = object.y - object.hotY;
        if (!OverlapsView(left, top, object.boxWidth, object.boxHeight)) continue;
        if (IsMapAnimation(object)) {
            // An animation that is held back is not stepped either, so it resumes with the same
            // frame.
            if (!gMapAnimations || gStrategicMap || !IsAnimationAreaClear(&object)) continue;
            DrawEffectObjectOnMain((left - gViewX) / z, (top - gViewY) / z, objectIx);
            StepMapAnimation(object);
        } else {
            DrawEffectObjectOnMain((left - gViewX) / z, (top - gViewY) / z, objectIx);
        }
    }
    for (int16_t objectIx : gMovingObjects) {
        if (!IsObjectIndex(objectIx)) continue;
        ObjectRecord& object = gObject[objectIx];
        if (object.kind != kUnitObject || !(object.flags & OBJ_MOVING) || !(object.flags & (OBJ_VISIBLE | OBJ_SHOWN))) {
            continue;
        }
        object.prevX[page] = object.x;
        object.prevY[page] = object.y;
        if (OverlapsView(object.x - object.hotX, object.y - object.hotY, object.boxWidth, object.boxHeight)) {
            // Units are passed by their hot spot position, while the effects above are passed by
            // the top left corner of their box.
            DrawUnitObjectOnMain((object.x - gViewX) / z, (object.y - gViewY) / z, objectIx);
        }
    }
    // Must follow the drawing loops: moved on earlier, it would make the test in StepMapAnimation
    // fail for every object.
    if (gNow - gObjectAnimTime >= kMapAnimationStep) gObjectAnimTime = gNow;
    TextIdleHook();
    return 1;
}

void RestoreActiveObjectArea(ObjectRecord* object, int32_t x, int32_t y) {
    if (object == nullptr || gMapBackSurface == nullptr) return;
    const int32_t z = Zoom();
    // The position is in map pixels relative to the view, and the box is widened by 25 on each
    // side.
    RECT rect = {x + gViewLeft - 25, y + gViewTop - 25, x + gViewLeft + object->boxWidth + 25,
                 y + gViewTop + object->boxHeight + 25};
    rect.left = std::max<LONG>(rect.left, gViewTarget.left);
    rect.top = std::max<LONG>(rect.top, gViewTarget.top);
    rect.right = std::min<LONG>(rect.right, gViewTarget.right * z);
    rect.bottom = std::min<LONG>(rect.bottom, gViewTarget.bottom * z);
    if (gZoomOut) {
        // Rounding outwards to multiples of four keeps the halved edges whole: 101 to 203 becomes
        // 100 to 204, which is 50 to 102 on the screen.
        rect.left &= ~3;
        rect.top &= ~3;
        rect.right = (rect.right + 3) & ~3;
        rect.bottom = (rect.bottom + 3) & ~3;
    }
    if (rect.left >= rect.right || rect.top >= rect.bottom) return;
    // The same rectangle shifted to map coordinates; the halving for the zoomed-out view is left
    // to the scale of the blit.
    RECT source = {rect.left + gViewX - gViewLeft, rect.top + gViewY - gViewTop, rect.right + gViewX - gViewLeft,
                   rect.bottom + gViewY - gViewTop};
    const float scale = gZoomOut ? 0.5f : 1.0f;
    BltScaledToBack(rect.left, rect.top, gMapBackSurface, &source, nullptr, DDBLT_WAIT, scale);
    // Dirty rectangles are given in screen pixels, so the map-pixel edges are scaled first.
    AddDirtyRect(static_cast<int32_t>(static_cast<float>(rect.left) * scale),
                 static_cast<int32_t>(static_cast<float>(rect.top) * scale),
                 static_cast<int32_t>(static_cast<float>(rect.right) * scale),
                 static_cast<int32_t>(static_cast<float>(rect.bottom) * scale));
}

// Answers 0 as soon as one grid hex under the object's box is blocked. A null object and the
// deployment mode also count as not clear.
uint8_t IsAnimationAreaClear(ObjectRecord* object) {
    if (object == nullptr || gGameMode == GAME_DEPLOY_UNITS) return 0;
    int16_t firstColumn = 0;
    int16_t firstRow = 0;
    int16_t lastColumn = 0;
    int16_t lastRow = 0;
    const int32_t left = object->x - object->hotX;
    const int32_t top = object->y - object->hotY;
    MapPixelToHex(static_cast<int16_t>(left), static_cast<int16_t>(top), &firstColumn, &firstRow);
    MapPixelToHex(static_cast<int16_t>(left + object->boxWidth - 30),
                  static_cast<int16_t>(top + object->boxHeight - 40), &lastColumn, &lastRow);
    ++lastColumn;
    for (int16_t row = firstRow; row <= lastRow; ++row) {
        int16_t from = firstColumn;
        int16_t to = lastColumn;
        // Widens every second row by a hex on both sides, but only if its number is even. From
        // first row 5, rows 6 and 8 are widened; from first row 4, rows 5 and 7 are odd and none
        // is.
        if ((row - firstRow) % 2 == 1 && row % 2 == 0) {
            --from;
            ++to;
        }
        for (int16_t column = from; column <= to; ++column) {
            // Hexes off the grid are passed over, so a box reaching past the map edge can still be
            // clear.
            if (IsGridHex(column, row) && HexBlocksAnimation(column, row)) return 0;
        }
    }
    return 1;
}
