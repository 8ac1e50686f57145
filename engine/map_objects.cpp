// The objects at rest in the working map picture: which unit objects are
// shown, taking every object off the picture and putting the visible ones
// back row by row, and the smaller helpers around them.
#include "engine/map_objects.h"

#include "editors/scenario_editor.h"
#include "engine/map_view.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>

// Keeps the resting objects in the working map picture in step with the object table. RedrawMap
// drives the cycle: take the objects off, optionally reshade, draw the flags, save the
// backgrounds, decide what is visible, then draw by row. The backgrounds have to be saved while no
// object is in the picture, or a later erase would paint an old object back. gObjectsErased links
// the two halves: EraseAllObjects sets it and RedrawMap clears it. The remaining helpers repair,
// clip or outline parts of the same picture.
uint8_t gObjectsErased = 0;
uint32_t gObjectAnimTime = 0;
uint8_t gShowHexInfo = 1;
uint8_t gDetailedTooltip = 0;

namespace {

// The map animations of the current picture.
bool IsMapAnimation(const ObjectRecord& object) {
    // Picture numbers start at 1, so picture 3 owns gMapAnimShapes[2]. The range test comes first
    // to keep the index inside the array, and the tables are compared by address, not by content.
    const int16_t picture = gGameMap.picture;
    return picture >= 1 && picture <= kMapAnimTables && object.shapeTable == &gMapAnimShapes[picture - 1];
}

void DrawAtRest(int16_t objectIx) {
    ObjectRecord& object = gObject[objectIx];
    // RedrawMap sets this bit afresh for all objects before the row pass, so visibility is already
    // settled here.
    if (!(object.flags & OBJ_REDRAW)) return;
    // Units go straight to their own routine. A map animation needs animations switched on, the
    // strategic map off and a clear area; other effects are drawn without these conditions.
    if (object.kind == kUnitObject) {
        DrawUnitObjectOnMap(objectIx, &gMapTarget);
    } else if (!IsMapAnimation(object) || (gMapAnimations && !gStrategicMap && IsAnimationAreaClear(&object))) {
        DrawEffectObject(objectIx, &gMapTarget);
    }
}

void OutlineBox(plat::Surface* surface, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DrawLine(surface, left, top, right, top, 0);
    DrawLine(surface, right, top, right, bottom, 0);
    DrawLine(surface, right, bottom, left, bottom, 0);
    DrawLine(surface, left, bottom, left, top, 0);
    DrawLine(surface, left, top, right, bottom, 0);
    DrawLine(surface, right, top, left, bottom, 0);
}

// The units of the two hexes in `directions` from the hex, drawn clipped.
void DrawNeighbourUnits(int16_t column, int16_t row, const uint8_t (&directions)[2], const RECT& clip) {
    for (uint8_t direction : directions) {
        // StepHex works on copies, so the second direction also starts from the original hex and
        // not from the first neighbour.
        int16_t c = column;
        int16_t r = row;
        if (!StepHex(direction, &c, &r)) continue;
        const HexObjectNode* node = FindHexObject(c, r);
        if (node == nullptr || !IsObjectIndex(node->objectIx) || gObject[node->objectIx].kind != kUnitObject) continue;
        DrawUnitObjectClipped(node->objectIx, clip.left, clip.top, clip.right, clip.bottom);
    }
}

}  // namespace

uint8_t IsUnitObjectShown(int16_t objectIx) {
    if (!IsObjectIndex(objectIx)) return 0;
    const ObjectRecord& object = gObject[objectIx];
    const UnitRecord* unit = GetUnit(object.player, object.unitIx);
    // A status up to and including UNIT_ARMY does not count as placed on the map. Moving units are
    // left out of the resting picture too.
    if (unit == nullptr || (object.flags & OBJ_MOVING) || unit->status <= UNIT_ARMY) return 0;
    // The mark hides a unit only while fog of war is on, and then even from its own side.
    if ((object.flags & OBJ_MARKED) && gFogOfWar) return 0;
    if (!(object.flags & OBJ_IN_USE)) return 0;
    // With no active player (-1) no unit counts as own, leaving spotting or the absence of fog to
    // decide. The mask keeps the player index within 0 to 3.
    const bool ownSide = gActivePlayer != -1 && gPlayers[unit->player & 3].side == gViewSide;
    // The low four bits must equal exactly 1: 0x21 passes, 0x02 does not.
    return (ownSide || (unit->spotState & 0x0F) == 1 || !gFogOfWar) ? 1 : 0;
}

void RedrawMap(uint8_t objectsAlreadyErased, uint8_t reshade) {
    // A caller that has already run EraseAllObjects passes nonzero to avoid doing it twice.
    if (!objectsAlreadyErased) EraseAllObjects();
    // Shading comes before the flags and the background saving, so the saved backgrounds contain
    // the new shading.
    if (reshade && gHexShadeCallback != nullptr) gHexShadeCallback();
    DrawAllHexFlags();
    SaveAllObjectBackgrounds();
    gObjectsErased = 0;
    for (int16_t i = 0; i < kMaxObjects; ++i) {
        ObjectRecord& object = gObject[i];
        // Set first and cleared below for hidden objects; kinds other than the two tested keep it.
        object.flags |= OBJ_REDRAW;
        bool hidden = false;
        if (object.kind == kUnitObject) {
            hidden = !IsUnitObjectShown(i);
        } else if (object.kind == kOtherObject) {
            hidden = (object.flags & OBJ_MOVING) || gScenarioEditing || !(object.flags & OBJ_IN_USE);
        }
        if (hidden) object.flags &= ~static_cast<uint32_t>(OBJ_REDRAW);
    }
    // Rows are drawn in ascending order, so a picture reaching into an earlier row's area covers
    // what was drawn there.
    for (int row = 0; row < kMapRows; ++row) {
        for (const HexObjectNode* node = gHexRowObjects[row]; node != nullptr; node = node->next) {
            if (IsObjectIndex(node->objectIx)) DrawAtRest(node->objectIx);
        }
    }
    for (int16_t i = 0; i < kMaxObjects; ++i) {
        if (gObject[i].kind == kOtherObject && (gObject[i].flags & OBJ_IN_USE)) {
            DrawEffectObject(i, &gMapTarget);
            gScreenDirty = 1;
        }
    }
}

void EraseObject(int16_t objectIx) {
    if (!IsObjectIndex(objectIx) || gMapBackSurface == nullptr) return;
    ObjectRecord& object = gObject[objectIx];
    // Nothing to put back before a background was ever saved.
    if (object.bgSurface == nullptr || object.bgRight <= object.bgLeft || object.bgBottom <= object.bgTop) return;
    // The saved pixels start at (0, 0) of the object's own surface, while the target rectangle is
    // in map picture coordinates.
    RECT source = {0, 0, object.boxWidth, object.boxHeight};
    RECT target = {object.bgLeft, object.bgTop, object.bgRight, object.bgBottom};
    if (gMapBackSurface->Blt(&target, object.bgSurface, &source, DDBLT_WAIT, nullptr) != DD_OK) {
        // A failed copy is only logged, and the object's pixels stay in the picture.
        DebugLog(0, "Draw Object (%d) Back Buffer failed \n", objectIx);
    }
}

void EraseSavedObject(int16_t objectIx) {
    // EraseObject checks the surface and rectangle but not this bit, so callers unsure whether the
    // background is current come through here.
    if (IsObjectIndex(objectIx) && (gObject[objectIx].flags & OBJ_BG_SAVED)) EraseObject(objectIx);
}

void EraseAllObjects() {
    gObjectsErased = 1;
    for (int16_t i = 0; i < kMaxObjects; ++i) {
        const ObjectRecord& object = gObject[i];
        if (!(object.flags & OBJ_BG_SAVED) || object.bgSurface == nullptr) continue;
        EraseObject(i);
        if (object.kind != kUnitObject) continue;
        // The background was saved without the hex's flag on top of it.
        const UnitRecord* unit = GetUnit(object.player, object.unitIx);
        // DrawHexFlag does nothing on a hex that is no objective, so no test is needed here.
        if (unit != nullptr) DrawHexFlag(unit->x, unit->y, &gMapTarget);
    }
}

HRESULT CleanObjectOnMap(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (gMapBackSurface == nullptr || gMapSurface == nullptr) return DDERR_INVALIDOBJECT;
    // RECT excludes its right and bottom edges, hence the + 1: x 10 and width 20 give 10 to 31,
    // covering pixels 10 through 30. BltFast does not clip, so the rectangle is cut to the surface
    // first.
    RECT rect = {std::max(0, x), std::max(0, y), std::min(kMapSurfaceWidth, x + width + 1),
                 std::min(kMapSurfaceHeight, y + height + 1)};
    // Stays in place when nothing is left after clipping, so an area wholly outside is logged and
    // returned as a failure.
    HRESULT result = DDERR_INVALIDRECT;
    if (rect.left < rect.right && rect.top < rect.bottom) {
        result = gMapBackSurface->BltFast(static_cast<DWORD>(rect.left), static_cast<DWORD>(rect.top), gMapSurface,
                                          &rect, DDBLTFAST_WAIT);
    }
    if (result != DD_OK) DebugLog(0, "CleanObjectOnMap failed\n");
    return result;
}

void RedrawObjectHexes() {
    for (const ObjectRecord& object : gObject) {
        if (object.kind != kUnitObject || !(object.flags & OBJ_IN_USE)) continue;
        const UnitRecord* unit = GetUnit(object.player, object.unitIx);
        // The marks are taken off before RedrawMap, which then rebuilds the shading and the
        // objects.
        if (unit != nullptr) UnmarkHexUnitObject(unit->x, unit->y);
    }
    RedrawMap(0, 1);
    gScreenDirty = 1;
}

void DrawUnitObjectClipped(int16_t objectIx, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!IsObjectIndex(objectIx) || gObject[objectIx].kind != kUnitObject) return;
    // Converts view pixels to picture pixels: with gViewX 300 and gViewLeft 10, view column 50
    // becomes picture column 340.
    const int32_t dx = gViewX - gViewLeft;
    const int32_t dy = gViewY - gViewTop;
    SurfaceRect clip = {left + dx, top + dy, right + dx, bottom + dy, gMapBackSurface};
    DrawUnitObjectOnMap(objectIx, &clip);
}

void DrawUnitsAboveHex(int16_t column, int16_t row, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    static const uint8_t kAbove[2] = {7, 1};
    DrawNeighbourUnits(column, row, kAbove, RECT{left, top, right, bottom});
}

void DrawUnitsBelowHex(int16_t column, int16_t row, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    static const uint8_t kBelow[2] = {5, 3};
    DrawNeighbourUnits(column, row, kBelow, RECT{left, top, right, bottom});
}

void DrawObjectBoxes() {
    for (ObjectRecord& object : gObject) {
        if (object.flags & OBJ_IN_USE) DrawObjectBox(&object);
    }
    // The boxes go into the working picture itself, so a redraw is needed to bring them to the
    // screen.
    ForceRedraw(1);
}

void DrawObjectBox(ObjectRecord* object) {
    if (object == nullptr || gMapBackSurface == nullptr) return;
    // The object's position is its hot spot, not its corner: x 200 with hotX 30 puts the left edge
    // at 170.
    const int32_t left = object->x - object->hotX;
    const int32_t top = object->y - object->hotY;
    OutlineBox(gMapBackSurface, left, top, left + object->boxWidth, top + object->boxHeight);
}

int32_t PickEffectNumber(const EquipRecord* record, int32_t base, int32_t kind) {
    // The base counts only here; with a record the result depends on its class, the kind and the
    // dice.
    if (record == nullptr) return base + 10;
    if (record->classType == CLASS_AERIAL) return ROLL_DICE(1, 5) + 2;
    // Taking ROLL_DICE(1, n) as 1 to n, one roll in four gives 9 or 10 for kinds 0 and 1, 16 or 17
    // for 3 and 5, and 18 for 8 and 9. Other kinds fall through to the common choice.
    if (ROLL_DICE(1, 4) == 1) {
        if (kind == 0 || kind == 1) return ROLL_DICE(1, 2) + 8;
        if (kind == 3 || kind == 5) return ROLL_DICE(1, 2) + 15;
        if (kind == 8 || kind == 9) return 18;
    }
    // Even odds between the ranges 0 to 2 and 7 to 8.
    return ROLL_DICE(1, 2) == 1 ? ROLL_DICE(1, 3) - 1 : ROLL_DICE(1, 2) + 6;
}
