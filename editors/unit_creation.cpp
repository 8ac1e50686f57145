/*
 * Makes units and changes their type directly in the global unit and object tables. Both creating
 * functions go through MakeUnit, which checks the player and type, fills a free slot, lets a
 * callback set what differs and then links a map object; list entries and extra flags follow only
 * once that has succeeded. Re-equipping changes an existing record in place and moves the two
 * glory totals. The line-up step works on finished units: it takes those in the army that own an
 * object and puts them on hexes.
 */
#include "editors/unit_creation.h"

#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/paths.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "screens/army_manage.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/unit_stats.h"

#include <algorithm>
#include <cstring>

// Static storage starts at zero, which reads as unit slot 0 and not as free. An entry can take a
// unit only after its unitIx has been set to -1.
ArmyListEntry gArmyDialogLists[kMaxPlayers][kUnitsPerPlayer];

namespace {

constexpr int32_t kMinObjectWidth = 80;
constexpr int32_t kMinObjectHeight = 60;

// An equipment index from a file, a peer or a scenario's hex event must name
// a type of the table that is in use.
bool IsUsableEquipment(uint16_t equipIx) {
    // The bounds come before the table read, so an index beyond the table is never looked up.
    // Index 0 is refused as well.
    return equipIx != 0 && equipIx < gNumEquipment && equipIx < kMaxEquipment &&
           (gEquipment[equipIx].unitFlags & EQUIP_IN_USE) != 0;
}

// The largest frame of the type's icon set (loaded first when empty), at
// least 80 x 60: the size of the unit's map object.
void ObjectSize(uint16_t equipIx, int32_t* width, int32_t* height) {
    *width = 0;
    *height = 0;
    const uint16_t icon = gEquipment[equipIx].iconShapeIx;
    if (icon < kMaxShapeNames) {
        ShapeTable* icons = &gUnitShapes[icon];
        // A count of 0 means the set is not loaded yet; without this load the size would be
        // measured on an empty table.
        if (icons->count == 0) LoadUnitShapes(static_cast<int16_t>(equipIx));
        GetMaxShapeSize(icons, width, height);
    }
    *width = std::max(*width, kMinObjectWidth);
    *height = std::max(*height, kMinObjectHeight);
}

// Takes the first entry whose unitIx is -1. When the player's list is full the unit still exists
// but is not recorded, and the caller is not told.
void RecordListEntry(int32_t player, int16_t listPos, int16_t unitIx) {
    for (ArmyListEntry& entry : gArmyDialogLists[player]) {
        if (entry.unitIx != -1) continue;
        entry.listPos = listPos;
        entry.unitIx = unitIx;
        return;
    }
}

// Steps 1 to 5 of making a unit: the slot, the record as `fill` leaves it
// and its map object. -1 and the slot left free on failure.
template <typename Fill>
int16_t MakeUnit(int32_t player, uint16_t equipIx, Fill fill) {
    // Slot 0 is looked up only to test the player number, before it is used to index gUnits and
    // gPlayers.
    if (GetUnit(player, 0) == nullptr) {
        DebugLog(kLogErrors, "CreateUnit : no player %d \n", player);
        return -1;
    }
    if (!IsUsableEquipment(equipIx)) {
        DebugLog(kLogErrors, "CreateUnit : equipment %d names no type in use \n", equipIx);
        return -1;
    }
    const int16_t slot = FindFreeUnitSlot(player);
    if (slot < 0) {
        DebugMessageBox("too many units for %d \n", player);
        return -1;
    }
    UnitRecord& unit = gUnits[player][slot];
    std::memset(&unit, 0, sizeof unit);
    const EquipRecord& equipment = gEquipment[equipIx];
    unit.equipIx = equipIx;
    unit.race = equipment.race;
    unit.nameIx = equipment.equipIx;
    unit.player = static_cast<uint8_t>(player);
    unit.unitIx = slot;
    unit.side = gPlayers[player].side;
    unit.rot = 4;
    unit.movesLeft = equipment.maxMove;
    // The cleared record would otherwise point at object 0, which is a valid index; -1 says there
    // is no object yet.
    unit.objectIx = -1;
    // Runs after the defaults, so the callback can override them, as the template variant does
    // with nameIx, and can already read the type through unit.Equipment().
    fill(unit);

    int32_t width = 0;
    int32_t height = 0;
    ObjectSize(equipIx, &width, &height);
    const int16_t objectIx = AllocObject(width, height);
    if (objectIx < 0) {
        DebugMessageBox("too many objects on map \n");
        // The callback may have set a status such as UNIT_ARMY, so the slot has to be freed
        // explicitly, or it would stay taken by a unit without an object.
        unit.status = UNIT_FREE;
        return -1;
    }
    ObjectRecord& object = gObject[objectIx];
    object.player = static_cast<int16_t>(player);
    // Unit and object refer to each other: the object holds player and slot, the unit holds
    // objectIx. Both sides must change together.
    object.unitIx = slot;
    object.hitEffect = 0;
    object.hitFrame = 0;
    object.kind = kUnitObject;
    unit.objectIx = objectIx;
    return slot;
}

}  // namespace

int16_t CreateUnit(int32_t player, uint16_t equipIx, int16_t listPos, uint8_t auxiliaryYN) {
    const int16_t slot = MakeUnit(player, equipIx, [](UnitRecord& unit) {
        unit.level = 0;
        unit.experience = 0;
        unit.gloryValue = unit.Equipment()->gloryCost;
        InitNewUnit(&unit);
    });
    if (slot < 0) return -1;
    if (listPos != -1) RecordListEntry(player, listPos, slot);
    // Set after MakeUnit, so that InitNewUnit, which runs inside the callback, has already
    // finished with the record.
    if (auxiliaryYN) gUnits[player][slot].flags |= UF_AUXILIARY;
    return slot;
}

int16_t CreateArmyUnitFromTemplate(int32_t player, UnitRecord* templateUnit, uint16_t equipIx, int16_t listPos) {
    if (templateUnit == nullptr) return -1;
    const uint16_t nameIx = templateUnit->Equipment()->equipIx;
    const int16_t slot = MakeUnit(player, equipIx, [nameIx](UnitRecord& unit) {
        unit.nameIx = nameIx;
        unit.level = 2;
        unit.experience = 200;
        unit.status = UNIT_ARMY;
        unit.maxStrength = unit.curStrength = (unit.flags & UF_SINGLE_ENTITY) ? 10 : 15;
    });
    if (slot < 0) return -1;
    // The template is changed only once the new unit exists; a failed call leaves it as it was.
    templateUnit->level = 2;
    templateUnit->experience = 200;
    if (listPos != -1) RecordListEntry(player, listPos, slot);
    return slot;
}

int16_t ReplaceUnitEquipment(int32_t player, int32_t unitIx, uint16_t equipIx, int32_t) {
    UnitRecord* unit = GetUnit(player, unitIx);
    if (unit == nullptr || !IsUsableEquipment(equipIx)) {
        DebugLog(kLogErrors, "ReplaceUnitEquipment : no unit %d of player %d or no equipment %d \n", unitIx, player,
                 equipIx);
        return static_cast<int16_t>(unitIx);
    }
    const EquipRecord& equipment = gEquipment[equipIx];
    // Read before SetUnitEquipment, after which the old type is gone. Going from cost 300 to cost
    // 450 adds 150 to gGloryUsed and takes 150 from gGloryAvailable, so their sum stays the same.
    const int32_t oldCost = unit->Equipment()->gloryCost;
    const int32_t newCost = equipment.gloryCost;
    gGloryUsed = gGloryUsed - oldCost + newCost;
    gGloryAvailable = gGloryAvailable + oldCost - newCost;

    const uint8_t move = unit->move;
    SetUnitEquipment(player, unitIx, equipIx);
    unit->maxStrength = equipment.life;
    unit->race = equipment.race;
    unit->movesLeft = move;
    // Comes last, when the record already holds the new type, maximum strength and race.
    RecalcUnitStats(unit);
    return static_cast<int16_t>(unitIx);
}

int16_t SetUnitEquipment(int32_t player, int32_t unitIx, uint16_t equipIx) {
    UnitRecord* unit = GetUnit(player, unitIx);
    // Only the table bound is tested: index 0 or a type not in use passes, so a caller that needs
    // a usable type checks first, as ReplaceUnitEquipment does.
    if (unit == nullptr || equipIx >= kMaxEquipment) return static_cast<int16_t>(unitIx);
    unit->equipIx = equipIx;
    // A unit named by its scenario or by the player keeps its name: its
    // name index points into that name's own text section.
    if (!(unit->flags & (UF_SCENARIO_UNIT_NAME | UF_CUSTOM_NAME))) unit->nameIx = gEquipment[equipIx].equipIx;
    return static_cast<int16_t>(unitIx);
}

void LineUpArmyUnits() {
    int16_t column = 20;
    int16_t row = 10;
    for (int16_t objectIx = 0; objectIx < kMaxObjects; ++objectIx) {
        ObjectRecord& object = gObject[objectIx];
        if (!(object.flags & OBJ_IN_USE) || object.kind != kUnitObject) continue;
        UnitRecord* unit = GetUnit(object.player, object.unitIx);
        // Units placed below become UNIT_ON_MAP, so a second call passes over them and starts
        // again at (20, 10) with the remaining ones.
        if (unit == nullptr || unit->status != UNIT_ARMY) continue;
        const uint16_t icon = unit->Equipment()->iconShapeIx;
        int32_t width = 0;
        int32_t height = 0;
        if (icon < kMaxShapeNames) {
            if (gUnitShapes[icon].count == 0) LoadUnitShapes(static_cast<int16_t>(unit->equipIx));
            GetShapeSize(&gUnitShapes[icon], 0, &width, &height);
        }
        object.x = HexColToX(column, row);
        object.y = HexRowToY(row);
        // The hot spot is the middle of frame 0: a frame of 80 x 60 gives (40, 30). With no icon
        // set the size stays 0 and so does the hot spot.
        object.hotX = static_cast<int16_t>(width / 2);
        object.hotY = static_cast<int16_t>(height / 2);
        object.rot = 0;
        object.frame = 0;
        AddObjectToHex(object.x, object.y, objectIx);
        unit->status = UNIT_ON_MAP;
        unit->x = column;
        unit->y = row;
        // Columns run from 20 to 29, so the tenth unit stands at (29, 10) and the eleventh at (20,
        // 11).
        if (++column > 29) {
            column = 20;
            ++row;
        }
    }
}
