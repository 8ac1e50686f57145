// The place list and the operations that put units on the map and take them
// off it.
#include "screens/placement.h"

#include "editors/scenario_editor.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "net/senders.h"
#include "screens/army_manage.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstring>

PlaceEntry gPlaceTable[kPlaceTableSize];
int16_t gPlaceCount = 0;
int16_t gPlaceSelected = -1;
int16_t gPlaceTop = 0;
int16_t gLastPlacedUnit = -1;
uint8_t gDeployFacing = 0;
uint8_t gDeployRestart = 0;

namespace {

// The column and row a unit off the map holds.
constexpr int16_t kOffMapColumn = 45;
constexpr int16_t kOffMapRow = 40;

bool IsDeploymentMode(int32_t mode) {
    return mode == GAME_DEPLOY_UNITS || mode == GAME_EDIT_DEPLOY || mode == GAME_PLACE_UNITS;
}

// The unit of the active player listed at entry 0, or null.
UnitRecord* FirstListed(int32_t player) {
    if (gPlaceCount <= 0) return nullptr;
    return GetUnit(player, gPlaceTable[0].unitIx);
}

void AppendToPlaceTable(int16_t unitIx) {
    if (gPlaceCount >= kPlaceTableSize) return;
    gPlaceTable[gPlaceCount].unitIx = unitIx;
    gPlaceTable[gPlaceCount].key = 0;
    ++gPlaceCount;
}

bool IsListed(int16_t unitIx) {
    for (int i = 0; i < gPlaceCount; ++i) {
        if (gPlaceTable[i].unitIx == unitIx) return true;
    }
    return false;
}

// The unit shape set of the unit's equipment, loaded on first use; null when
// the equipment names no set.
ShapeTable* UnitIcons(const UnitRecord* unit) {
    const uint16_t set = unit->Equipment()->iconShapeIx;
    if (set >= kMaxShapeNames) return nullptr;
    ShapeTable* table = &gUnitShapes[set];
    if (table->count == 0) LoadUnitShapes(static_cast<int16_t>(unit->equipIx));
    return table->count > 0 ? table : nullptr;
}

// The unit's map object moves to the centre of the hex, faces 4 and shows
// the unit's frame; its hot spot is the middle of the standing picture.
void PutObjectOnHex(UnitRecord* unit, int16_t column, int16_t row) {
    ObjectRecord& object = gObject[unit->objectIx];
    object.x = HexColToX(column, row);
    object.y = HexRowToY(row);
    constexpr uint32_t kStandingFrame = 4;
    const ShapeTable* icons = UnitIcons(unit);
    if (icons != nullptr && icons->entries != nullptr && icons->count > kStandingFrame) {
        object.hotX = static_cast<int16_t>(icons->entries[kStandingFrame].width / 2);
        object.hotY = static_cast<int16_t>(icons->entries[kStandingFrame].height / 2);
    }
    object.rot = 4;
    object.frame = unit->frame;
    unit->rot = 4;
}

// Puts the unit on the hex as PlaceUnit does, validated or not; for the
// swap of PickUpUnit.
uint8_t PutBack(int16_t column, int16_t row, UnitRecord* unit) {
    return PlaceUnit(column, row, unit, /*fromMessage=*/1, /*send=*/1, /*updateView=*/1);
}

// The picked unit's map object leaves the map picture.
void LiftObject(UnitRecord* unit) {
    if (!IsObjectIndex(unit->objectIx)) return;
    ObjectRecord& object = gObject[unit->objectIx];
    StopFidget(unit->objectIx);
    RemoveObjectFromHex(object.x, object.y, unit->objectIx);
    RedrawMap(0, 1);
    gScreenDirty = 1;
    object.flags &= ~static_cast<uint32_t>(OBJ_BG_SAVED);
    object.flags |= OBJ_IN_USE;
}

}  // namespace

void MakeUnitReady(UnitRecord* unit) {
    if (unit == nullptr) return;
    unit->flags &= ~static_cast<uint32_t>(UF_SEEN_FIRING | UF_SEEN_MOVING | UF_ATTACKED | UF_MOVED | UF_ACTED);
    unit->flags |= UF_MAY_ATTACK | UF_MAY_MOVE;
    RestoreMovePoints(unit);
    unit->rot = gDeployFacing;
    unit->frame = gDeployFacing;
}

void BuildPlaceList(int32_t player) {
    std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
    gPlaceCount = 0;
    gPlaceTop = 0;
    gPlaceSelected = -1;
    for (int16_t unitIx = 0; unitIx < kUnitsPerPlayer; ++unitIx) {
        UnitRecord* unit = GetUnit(player, unitIx);
        if (unit == nullptr || unit->status != UNIT_ARMY) continue;
        AppendToPlaceTable(unitIx);
        if (gGameMode == GAME_DEPLOY_UNITS) unit->flags |= UF_IN_PLACE_LIST;
    }
    if (gPlaceCount > 0) SortUnitsByClass(gPlaceTable, gPlaceCount);
}

void AutoDeployUnits(int32_t player) {
    for (int16_t row = 0; row < static_cast<int16_t>(gGameMap.max.y); ++row) {
        for (int16_t column = 0; column < static_cast<int16_t>(gGameMap.max.x); ++column) {
            gPlaceSelected = gPlaceCount > 0 ? gPlaceTable[0].unitIx : -1;
            UnitRecord* unit = GetUnit(player, gPlaceSelected);
            if (unit == nullptr) return;
            if (CanPlaceUnitAt(column, row, unit)) {
                MakeUnitReady(unit);
                if (PlaceUnit(column, row, unit, 0, 1, 0)) {
                    gLastPlacedUnit = unit->unitIx;
                    RemoveFromPlaceTable(unit->unitIx);
                    BuildUnitLocationMap();
                }
            }
            if (gPlaceCount == 0) return;
        }
    }
}

uint8_t IsHexPlaceable(int16_t column, int16_t row, const UnitRecord* unit) {
    if (unit == nullptr) return 0;
    if (column < 1 || column >= static_cast<int32_t>(gGameMap.max.x) - 1) return 0;
    if (row < 1 || row >= static_cast<int32_t>(gGameMap.max.y) - 1) return 0;
    if (!IsGridHex(column, row)) return 0;
    if (gMoveGrid[row][column].occupantPlayer < kMaxPlayers) return 0;
    const int16_t terrain = GetHexTerrain(column, row);
    const uint8_t moveMode = unit->Equipment()->moveMode;
    if (terrain < 0 || terrain >= kTerrainTypes || moveMode >= kMoveModes) return 0;
    return gTerrainCost[terrain][moveMode] != -1 ? 1 : 0;
}

uint8_t CanPlaceUnitAt(int16_t column, int16_t row, const UnitRecord* unit) {
    if (!IsHexPlaceable(column, row, unit)) return 0;
    if (gScenarioEditing) return 1;
    if (gGameMode != GAME_DEPLOY_UNITS) return 1;
    if (GetHexCellA(column, row)->deployZone() != unit->player + 1) return 0;
    return gDeployRestart ? 1 : 0;
}

uint8_t PlaceUnit(int16_t column, int16_t row, UnitRecord* unit, uint8_t fromMessage, uint8_t send,
                  uint8_t updateView) {
    if (!IsGridHex(column, row)) {
        DebugLog(kLogErrors, "ERROR PlaceUnit Failed: location out of bounds (%d,%d)\n", column, row);
        return 0;
    }
    if (unit == nullptr || (!fromMessage && !CanPlaceUnitAt(column, row, unit))) {
        DebugLog(kLogErrors, "ERROR PlaceUnit Failed \n");
        return 0;
    }
    // A unit without a map object, or a hex that another object stands on,
    // would leave the unit on the map and its picture nowhere (a peer's
    // message can ask for either): refused before anything changes.
    const HexObjectNode* there = FindHexObject(column, row);
    if (!IsObjectIndex(unit->objectIx) || (there != nullptr && there->objectIx != unit->objectIx)) {
        DebugLog(kLogErrors, "ERROR PlaceUnit Failed: no room for the unit's object at (%d,%d)\n", column, row);
        return 0;
    }
    if (send) MessagePlaceUnit(column, row, unit, fromMessage);

    PutObjectOnHex(unit, column, row);
    unit->status = UNIT_ON_MAP;
    unit->x = column;
    unit->y = row;
    gMoveGrid[row][column].occupantPlayer = unit->player;
    gMoveGrid[row][column].occupantUnitIx = static_cast<uint8_t>(unit->unitIx);

    if (updateView) {
        const uint8_t spotted = unit->side == gViewSide ? 1 : 0;
        unit->spotState = static_cast<uint8_t>((unit->spotState & 0xF0) | spotted);
        SpotArea(unit->spotRange, column, row, unit->side);
        if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers) UpdateEnemySpotted(gPlayers[gActivePlayer].side);
    }
    const ObjectRecord& object = gObject[unit->objectIx];
    return AddObjectToHex(object.x, object.y, unit->objectIx) ? 1 : 0;
}

uint8_t PickUpUnit(UnitRecord* unit, uint8_t fromMessage) {
    if (unit == nullptr || unit->player != gActivePlayer) return 0;
    if (!fromMessage) MessagePickUpUnit(unit);

    UnitRecord* partner = nullptr;
    if (gPlaceCount != 0) {
        if (gPlaceCount > 1) DebugLog(kLogErrors, "Something's wrong with deployment. gPlaceCount is invalid.\n");
        partner = FirstListed(gActivePlayer);
    }
    const int16_t column = unit->x;
    const int16_t row = unit->y;

    unit->status = UNIT_ARMY;
    unit->x = kOffMapColumn;
    unit->y = kOffMapRow;
    LiftObject(unit);
    if (!IsListed(unit->unitIx)) AppendToPlaceTable(unit->unitIx);

    if (partner != nullptr && partner != unit) {
        if (PutBack(column, row, partner)) {
            MakeUnitReady(partner);
            gLastPlacedUnit = partner->unitIx;
            RemoveFromPlaceTable(partner->unitIx);
            BuildUnitLocationMap();
        } else {
            // The swap failed: the picked unit goes back where it stood and
            // leaves the list again, so no unit is both on the map and listed.
            PutBack(column, row, unit);
            MakeUnitReady(unit);
            RemoveFromPlaceTable(unit->unitIx);
        }
    }

    gPlaceSelected = gPlaceCount > 0 ? gPlaceTable[0].unitIx : -1;
    UnitRecord* inHand = GetUnit(gActivePlayer, gPlaceSelected);
    if (gActivePlayer == gWhichPlayerAmI && inHand != nullptr) {
        ShapeTable* icons = UnitIcons(inHand);
        if (icons != nullptr) SetCursorFromTable(icons, 4);
    }
    return 1;
}

void RemoveFromPlaceTable(int16_t unitIx) {
    int found = -1;
    for (int i = 0; i < gPlaceCount; ++i) {
        if (gPlaceTable[i].unitIx == unitIx) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        DebugLog(kLogErrors, "error, problem with gPlaceTable \n");
        return;
    }
    const bool wasLast = found == gPlaceCount - 1;
    for (int i = found; i < gPlaceCount - 1; ++i) gPlaceTable[i] = gPlaceTable[i + 1];
    gPlaceTable[gPlaceCount - 1].unitIx = -1;
    gPlaceTable[gPlaceCount - 1].key = -1;
    --gPlaceCount;
    // The unit in hand is never one that has left the list: the next click
    // would put a unit already on the map down a second time.
    if (gPlaceSelected == unitIx) gPlaceSelected = gPlaceCount > 0 ? gPlaceTable[0].unitIx : -1;
    if (!IsDeploymentMode(gGameMode)) return;
    if (gPlaceCount == 0) gPlaceSelected = -1;
    if (wasLast && gPlaceCount > 0 && gPlaceTop > 0) --gPlaceTop;
}
