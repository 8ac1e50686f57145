// The strategic map: the whole map picture shrunk into the view window, with
// the objective flags and a marker for every unit the viewing side may see.
#include "engine/button_drawing.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "editors/scenario_editor.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "net/multiplayer_setup.h"
#include "screens/battle_screen.h"
#include "screens/campaign.h"
#include "screens/clip_blit.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

// Shrinks the composed map picture into the view window and marks flags and units on it.
// DrawStrategicMap clears the view, then lets FitStrategicRect set gStrategicRect, which the
// picture copy and MapToStrategic both read, so the fitting has to come first. Flags and unit
// markers go from hex to picture pixel to screen pixel and are drawn over the picture, markers
// last. ToggleStrategicMap only flips the mode and asks for a redraw.
RECT gStrategicRect = {0, 0, 0, 0};
// When set, MarkerShown leaves out units whose equipment class is not CLASS_AERIAL; the unit's
// side plays no part in this test.
uint8_t gStrategicOwnOnly = 0;

namespace {

// The source colour key keeps a shape's background pixels from covering the map; DDBLT_WAIT
// retries while the blitter is busy instead of failing.
constexpr DWORD kKeyedBlit = DDBLT_WAIT | DDBLT_KEYSRC;

// A map-picture point inside the strategic rectangle.
void MapToStrategic(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
    *sx = x * (gStrategicRect.right - gStrategicRect.left + 1) / gMapPictureWidth + gStrategicRect.left;
    *sy = y * (gStrategicRect.bottom - gStrategicRect.top + 1) / gMapPictureHeight + gStrategicRect.top;
}

// Keeps the picture's proportions. A 2000x1000 picture in a 640x480 view with its top at 0 gives
// fittedHeight 320; 480 is not below that, so the full width is used and the rows run from 239 -
// 160 = 79 to 399. A 1000x2000 picture needs 1280 rows, so the full height is used with a width of
// 240.
void FitStrategicRect() {
    const int32_t w = gViewRight - gViewLeft + 1;
    const int32_t h = gViewBottom - gViewTop + 1;
    const int32_t fittedWidth = h * gMapPictureWidth / gMapPictureHeight;
    const int32_t fittedHeight = w * gMapPictureHeight / gMapPictureWidth;
    if (h < fittedHeight) {
        const int32_t centre = (gViewRight + gViewLeft) / 2;
        gStrategicRect = {centre - fittedWidth / 2, gViewTop, centre + fittedWidth / 2, gViewBottom};
    } else {
        const int32_t centre = (gViewBottom + gViewTop) / 2;
        gStrategicRect = {gViewLeft, centre - fittedHeight / 2, gViewRight, centre + fittedHeight / 2};
    }
}

// The picture in two halves down and four quarters across.
void CopyPictureShrunk() {
    const RECT& r = gStrategicRect;
    const int32_t w = gMapPictureWidth;
    const int32_t h = gMapPictureHeight;
    const int32_t sourceRows[3] = {0, h / 2, h};
    const int32_t targetRows[3] = {r.top, r.top + (r.bottom - r.top) / 2, r.bottom};
    for (int half = 0; half < 2; ++half) {
        for (int k = 0; k < 4; ++k) {
            // Each edge is computed from the whole width, so neighbouring pieces share it and
            // rounding leaves no gap: a width of 1023 is cut at 0, 255, 511, 767 and 1023.
            RECT source = {k * w / 4, sourceRows[half], k == 3 ? w : (k + 1) * w / 4, sourceRows[half + 1]};
            RECT target = {r.left + k * (r.right - r.left) / 4, targetRows[half],
                           k == 3 ? r.right : r.left + (k + 1) * (r.right - r.left) / 4, targetRows[half + 1]};
            BltToBack(gMapBackSurface, &source, &target, nullptr, 0);
        }
    }
}

void DrawHalfSize(ShapeTable* table, int32_t frame, int32_t x, int32_t y) {
    BlitShapeScaled(&gScreenTarget, table, frame, x, y, 2.0f, kKeyedBlit, nullptr);
}

void DrawStrategicFlags() {
    int32_t poleWidth = 0;
    int32_t poleHeight = 0;
    GetShapeSize(&gVictoryShapes, 0, &poleWidth, &poleHeight);
    for (int16_t row = 0; row < gGameMap.max.y && row < kMapRows; ++row) {
        for (int16_t column = 0; column < gGameMap.max.x && column < kMapColumns; ++column) {
            const ScenarioCell& cell = gScenario.cells[row][column];
            if (!cell.objective()) continue;
            int16_t x = 0;
            int16_t y = 0;
            HexToPixel(column, row, &x, &y);
            int32_t sx = 0;
            int32_t sy = 0;
            // The half pole size is in picture pixels and shrinks with the map, while the 10 taken
            // off afterwards is in screen pixels and stays the same at every scale.
            MapToStrategic(x - poleWidth / 2, y - poleHeight / 2, &sx, &sy);
            DrawHalfSize(&gVictoryShapes, 0, sx - 10, sy);
            // Owner 0 is nobody: the pole stands without an emblem. Other owners count from 1,
            // players from 0.
            const int32_t emblem = cell.owner() == 0 ? -1 : PlayerEmblemFrame(cell.owner() - 1);
            int32_t width = 0;
            int32_t height = 0;
            if (emblem < 0 || !GetShapeSize(&gBadgesShapes, emblem, &width, &height)) continue;
            MapToStrategic(x - width / 2, y - height / 2 + 40, &sx, &sy);
            DrawHalfSize(&gBadgesShapes, emblem, sx - 3, sy - 8);
        }
    }
}

// A unit's marker: its race's emblem in a campaign or when its player chose
// no emblem (every game but a multiplayer one), else its player's.
int32_t UnitEmblemFrame(const UnitRecord& unit) {
    const uint8_t emblem = gPlayerEmblems[unit.player & 3];
    // Race 0 gives -1, which DrawUnitMarkers skips.
    if (gCampaignGame || emblem == 0xFF) return unit.race - 1;
    return emblem;
}

// The first three tests can only hide a marker. After them one reason is enough to show it: the
// editor, a unit of the viewing side while a player is active, a spotting value of 1 in the low
// four bits, or no fog of war.
bool MarkerShown(const ObjectRecord& object, const UnitRecord& unit) {
    if ((object.flags & OBJ_MARKED) && gFogOfWar) return false;
    if (gStrategicOwnOnly && unit.Equipment()->classType != CLASS_AERIAL) return false;
    if (!(object.flags & OBJ_IN_USE)) return false;
    return gScenarioEditing || (gActivePlayer != -1 && gPlayers[unit.player & 3].side == gViewSide) ||
           (unit.spotState & 0x0F) == 1 || !gFogOfWar;
}

void DrawUnitMarkers() {
    for (const ObjectRecord& object : gObject) {
        if (object.kind != kUnitObject) continue;
        const UnitRecord* unit = GetUnit(object.player, object.unitIx);
        // The null test must stay ahead of MarkerShown, which takes the unit by reference.
        if (unit == nullptr || unit->status <= UNIT_ARMY || !MarkerShown(object, *unit)) continue;
        const int32_t emblem = UnitEmblemFrame(*unit);
        if (emblem < 0) continue;
        int16_t x = 0;
        int16_t y = 0;
        HexToPixel(unit->x, unit->y, &x, &y);
        int32_t sx = 0;
        int32_t sy = 0;
        MapToStrategic(x, y, &sx, &sy);
        DrawHalfSize(&gBadgesShapes, emblem, sx - 6, sy - 6);
    }
}

}  // namespace

void DrawStrategicMap(uint8_t drawButtons) {
    if (gPrevGameMode != GAME_DEPLOY_UNITS && !gScenarioEditing) RedrawPanelIfFlagged();
    // The shrunk picture seldom has the view's shape, so the strips beside it must be cleared as
    // well.
    FillRectAndMark(gViewLeft, gViewTop, gViewRight + 1, gViewBottom + 1, 0);
    EraseAllObjects();
    // Without a composed picture there is nothing to shrink.
    if (gMapPictureWidth > 0 && gMapPictureHeight > 0 && gMapBackSurface != nullptr) {
        // The size test above also keeps zero out of the divisions here and in MapToStrategic.
        FitStrategicRect();
        CopyPictureShrunk();
        DrawStrategicFlags();
        DrawUnitMarkers();
    }
    if (drawButtons) DrawCurrentButtons();
}

void ToggleStrategicMap() {
    // Tests the old value, so this must run before the flip: on leaving the strategic map, both
    // pages' view positions are set to -1. The test after the flip sees the new value and redraws
    // the normal map in the same case.
    if (gStrategicMap) {
        gPageViewX[0] = gPageViewX[1] = -1;
        gPageViewY[0] = gPageViewY[1] = -1;
    }
    gStrategicMap = gStrategicMap ? 0 : 1;
    DrawHexShading(1);
    if (!gStrategicMap) RedrawMap(0, 1);
    gScreenDirty = 1;
    ForceRedraw(1);
}
