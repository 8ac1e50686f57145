/*
 * Gives units their map objects, puts them on the map and takes them off again. A unit and its
 * object point at each other through objectIx and unitIx, so both ends must be kept in step
 * whenever an object is made or freed. A unit with a status up to UNIT_ARMY may own an object
 * without standing on the map. After clearing players with ClearPlayerUnits, FreeUnusedUnitShapes
 * uses the equipment marks left in gEquipInUse and then releases that table.
 */
#include "world/unit_placement.h"

#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "screens/deployment.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <algorithm>
#include <cstring>

AutoPlacedUnits gAutoPlaced[4];

void ResetUnitPlacementGlobals() { std::memset(gAutoPlaced, 0, sizeof gAutoPlaced); }

namespace {

constexpr uint16_t kFallbackEquipIx = 37;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

}  // namespace

void PlaceUnitObject(UnitRecord* unit, int32_t player, uint8_t keepStatus) {
    if (unit == nullptr || !IsPlayerIndex(player)) return;
    // Equipment 0 or above 70 is replaced in the record itself, so the unit keeps the fallback
    // from then on, and the default name below follows it.
    if (unit->equipIx == 0 || unit->equipIx > 70) unit->equipIx = kFallbackEquipIx;
    const EquipRecord* equipment = unit->Equipment();
    unit->player = static_cast<uint8_t>(player);
    unit->side = gPlayers[player].side;
    // Units of a computer player go straight onto the map. A human player's reserve unit joins the
    // army, unless keepStatus asks to leave it alone.
    if (gPlayers[player].computer)
        unit->status = UNIT_ON_MAP;
    else if (keepStatus == 0 && unit->status == UNIT_RESERVE)
        unit->status = UNIT_ARMY;
    if (!(unit->flags & (UF_CUSTOM_NAME | UF_SCENARIO_UNIT_NAME))) unit->nameIx = unit->equipIx;

    int32_t width = 0, height = 0;
    if (equipment->iconShapeIx < kMaxShapeNames) {
        ShapeTable* icons = &gUnitShapes[equipment->iconShapeIx];
        // Shapes are loaded on first use; an empty table means they are not in memory yet.
        if (icons->count == 0) LoadUnitShapes(static_cast<int16_t>(unit->equipIx));
        GetMaxShapeSize(icons, &width, &height);
    }
    // Small or missing icons still get an object of 80 by 60, which puts the hot spot at 40,30.
    width = std::max(width, 80);
    height = std::max(height, 60);

    const int16_t objectIx = AllocObject(width, height);
    if (objectIx < 0) {
        DebugMessageBox("too many objects on map \n");
        unit->objectIx = -1;
        return;
    }
    ObjectRecord& object = gObject[objectIx];
    // Only the local player's units start visible. When gWhichPlayerAmI is -1 no player matches.
    if (player == gWhichPlayerAmI) object.flags |= OBJ_VISIBLE;
    object.player = static_cast<int16_t>(player);
    object.shapeIx = static_cast<int16_t>(equipment->iconShapeIx);
    object.unitIx = unit->unitIx;
    object.hitEffect = 0;
    object.hitFrame = 0;
    object.kind = kUnitObject;
    object.rot = unit->rot;
    object.frame = unit->frame;
    object.flags &= ~static_cast<uint32_t>(OBJ_MOVING);
    object.hotX = static_cast<int16_t>(width / 2);
    object.hotY = static_cast<int16_t>(height / 2);
    unit->objectIx = objectIx;
    DebugOutput("4 objectIx = %d hotX = %d,%d, status = %d \n", objectIx, object.hotX, object.hotY, unit->status);

    if (unit->status > UNIT_ARMY) PlaceUnit(unit->x, unit->y, unit, 1, 0, 0);
}

void RemoveUnit(UnitRecord* pWorkUnit, uint8_t explodeYN, uint8_t justCleaningYN) {
    if (pWorkUnit == nullptr) return;
    // The caller's record may be a working copy, so the real one is looked up, and status and
    // objectIx are written to both.
    UnitRecord* unit = GetUnit(pWorkUnit->player, pWorkUnit->unitIx);
    if (unit == nullptr) return;
    // The loss is animated while the unit still has its status and object, both of which go below.
    if (explodeYN && unit->status != UNIT_FREE && IsObjectIndex(unit->objectIx)) AnimateUnitLoss(unit->objectIx);
    unit->status = UNIT_FREE;
    pWorkUnit->status = UNIT_FREE;
    const int16_t objectIx = unit->objectIx;
    if (IsObjectIndex(objectIx)) {
        ObjectRecord& object = gObject[objectIx];
        if (object.flags & OBJ_FIDGETING) StopFidget(objectIx);
        // The object leaves its hex while its coordinates are still valid, before FreeObject gives
        // up the slot.
        RemoveObjectFromHex(object.x, object.y, objectIx);
    }
    if (!justCleaningYN) {
        PlayerStatsRecord& record = gPlayerRecords[unit->player & 3];
        record.glory = AddGlory(record.glory, GetUnitGloryWorth(unit));
        // The status is already UNIT_FREE, so this unit no longer counts itself. Losing the last
        // unit of a side or a key unit ends the game.
        if (CountLiveUnitsOfSide(unit->side) == 0 || (unit->flags & UF_KEY_UNIT)) EndGameNow();
    }
    if (gActivePlayer != -1 && gActiveUnit != -1) {
        if (unit->player == gActivePlayer && unit->unitIx == gActiveUnit)
            ClearActiveUnit();
        else
            CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
    }
    FreeObject(objectIx);
    // The slot may be reused by any object from now on.
    unit->objectIx = -1;
    pWorkUnit->objectIx = -1;
    if (!justCleaningYN) {
        RedrawMap(0, 1);
        gScreenDirty = 1;
    }
}

void CleanupUnitsAfterScenario(uint8_t keepHumans) {
    for (int player = 0; player < kMaxPlayers; ++player) {
        for (UnitRecord& unit : gUnits[player]) {
            if (unit.status == UNIT_FREE) continue;
            // Computer units are removed in any case. Human units that are kept regain their
            // strength and return to the army, while those in reserve stay untouched.
            if (keepHumans == 0 || gPlayers[player].computer) {
                RemoveUnit(&unit, 0, 1);
            } else if (unit.status != UNIT_RESERVE) {
                RestoreUnitStrength(&unit);
                unit.status = UNIT_ARMY;
            }
        }
    }
    // PlaceUnitObject loads the unit shapes again when it finds a table empty.
    for (int i = 0; i < kMaxShapeNames; ++i) {
        FreeShapeTable(&gUnitShapes[i]);
        FreeShapeTable(&gUnitPShapes[i]);
        FreeShapeTable(&gUnitBShapes[i]);
    }
    gActiveUnit = -1;
}

bool ClearPlayerUnits(int32_t player) {
    if (gEquipInUse == nullptr) {
        // Room for every record: another equipment file may be loaded before
        // FreeUnusedUnitShapes gives the table back.
        gEquipInUse = static_cast<uint8_t*>(MEM_CALLOC(kMaxEquipment, 1));
        if (gEquipInUse == nullptr) return false;
    }
    // A call with an index outside the players only prepares the table, which is not a failure.
    if (!IsPlayerIndex(player)) return true;
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status == UNIT_FREE) continue;
        unit.status = UNIT_FREE;
        FreeObject(unit.objectIx);
        unit.objectIx = -1;
        // The mark keeps this equipment's shapes loaded when FreeUnusedUnitShapes runs.
        if (unit.equipIx < kMaxEquipment) gEquipInUse[unit.equipIx] = 1;
    }
    return true;
}

void FreeUnusedUnitShapes() {
    if (gEquipInUse == nullptr) return;
    // Index 0 is skipped, as PlaceUnitObject does not accept it as equipment either.
    for (int i = 1; i < gNumEquipment && i < kMaxEquipment; ++i) {
        if (gEquipInUse[i]) continue;
        // The extra zero byte ends the name even when it fills the whole field.
        char name[sizeof gEquipment[i].iconName + 1] = {};
        std::memcpy(name, gEquipment[i].iconName, sizeof gEquipment[i].iconName);
        int16_t position = 0;
        if (!FindShapeName(name, &position) || position < 0 || position >= kMaxShapeNames) continue;
        FreeShapeTable(&gUnitShapes[position]);
        FreeShapeTable(&gUnitPShapes[position]);
        FreeShapeTable(&gUnitBShapes[position]);
    }
    MemFree(gEquipInUse);
    gEquipInUse = nullptr;
}

void AddUnitToMap(int32_t player, int32_t unitIx) {
    UnitRecord* unit = GetUnit(player, unitIx);
    if (unit == nullptr || !IsPlayerIndex(player)) return;
    // A unit without an object gets one, with its status kept; PlaceUnitObject then also places
    // it.
    if (unit->objectIx == -1 || !IsObjectIndex(unit->objectIx)) {
        PlaceUnitObject(unit, player, 1);
        return;
    }
    if (unit->status > UNIT_ARMY) PlaceUnit(unit->x, unit->y, unit, 1, 0, 0);
}

void AutoPlaceArmyUnits(int32_t player) {
    if (!IsPlayerIndex(player)) return;
    // PlaceUnit must run in placement mode here, and the caller's mode is put back at the end.
    const int32_t savedMode = gGameMode;
    gGameMode = GAME_PLACE_UNITS;
    AutoPlacedUnits& placed = gAutoPlaced[player];
    int32_t count = 0;
    const int16_t centreX = static_cast<int16_t>(gGameMap.max.x / 2);
    const int16_t centreY = static_cast<int16_t>(gGameMap.max.y / 2);
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status != UNIT_ARMY) continue;
        unit.rot = HexDirection(unit.x, unit.y, centreX, centreY);
        // The unit's own hex is tried first, then its six neighbours until one accepts it. If all
        // refuse, it stays unplaced.
        bool done = PlaceUnit(unit.x, unit.y, &unit, 0, 1, 1);
        for (uint8_t direction : {1, 2, 3, 5, 6, 7}) {
            if (done) break;
            int16_t column = unit.x, row = unit.y;
            if (StepHex(direction, &column, &row)) done = PlaceUnit(column, row, &unit, 0, 1, 1);
        }
        if (!done) continue;
        placed.placed = 1;
        // Only the first ten units are recorded, but later ones are still placed.
        if (count < 10) placed.unitIx[count++] = unit.unitIx;
    }
    gGameMode = savedMode;
}
