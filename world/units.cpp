/*
 * Owns the unit table and the operations on it: finding slots, setting up new units, counting them
 * and summing their glory values. A slot's status decides whether it is in use, and since
 * UNIT_FREE is 0 a zeroed table is an empty one. To create a unit, a caller takes a slot, sets
 * equipIx and then calls InitNewUnit, which fills in the rest from the equipment. Several tests
 * compare statuses by size, so the order of the UnitStatus values matters.
 */
#include "world/units.h"

#include "foundation/memory.h"
#include "foundation/settings.h"
#include "foundation/text_tables.h"
#include "screens/army_manage.h"
#include "world/equipment.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/unit_stats.h"
#include "rules/specials.h"

#include <cstring>

UnitRecord gUnits[kMaxPlayers][kUnitsPerPlayer];
int16_t gActivePlayer = -1;
int16_t gActiveUnit = -1;
uint16_t gPlayerPrestige[kMaxPlayers];
uint8_t* gEquipInUse = nullptr;
int16_t gUnitUpkeepFactor[2] = {10, 10};
uint8_t gUpgradeOptions[7];

void ResetUnitGlobals() {
    std::memset(gUnits, 0, sizeof gUnits);
    gActivePlayer = -1;
    gActiveUnit = -1;
    std::memset(gPlayerPrestige, 0, sizeof gPlayerPrestige);
    MemFree(gEquipInUse);
    gEquipInUse = nullptr;
    // These start at 10, not 0; a zero factor would make every unit's upkeep nothing.
    gUnitUpkeepFactor[0] = gUnitUpkeepFactor[1] = 10;
    std::memset(gUpgradeOptions, 0, sizeof gUpgradeOptions);
}

namespace {

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

}  // namespace

EquipRecord* UnitRecord::Equipment() const { return equipIx < kMaxEquipment ? &gEquipment[equipIx] : &gEquipment[0]; }

UnitRecord* GetUnit(int32_t player, int32_t unitIx) {
    // The cast folds negative numbers into the range check: -1 becomes 255 and is refused. Only
    // the low byte counts, so 256 is treated as player 0.
    uint8_t p = static_cast<uint8_t>(player);
    if (p >= kMaxPlayers || unitIx < 0 || unitIx >= kUnitsPerPlayer) return nullptr;
    return &gUnits[p][unitIx];
}

int16_t FindFreeUnitSlot(int32_t player) {
    if (!IsPlayerIndex(player)) return -1;
    for (int16_t i = 0; i < kUnitsPerPlayer; ++i) {
        if (gUnits[player][i].status != UNIT_FREE) continue;
        // Zero-filling leaves the status at UNIT_FREE, so the slot is not claimed until the caller
        // sets a status. Two calls in a row without that return the same slot.
        std::memset(&gUnits[player][i], 0, sizeof(UnitRecord));
        return i;
    }
    return -1;
}

int16_t GetFreeUnitSlot(int32_t player, int32_t wanted) {
    if (!IsPlayerIndex(player)) return -1;
    // A wanted index outside the table, such as -1, simply asks for the lowest free slot.
    if (wanted >= 0 && wanted < kUnitsPerPlayer && gUnits[player][wanted].status == UNIT_FREE) {
        return static_cast<int16_t>(wanted);
    }
    return FindFreeUnitSlot(player);
}

bool InitNewUnit(UnitRecord* unit) {
    if (unit == nullptr) return true;
    const EquipRecord* equipment = unit->Equipment();
    unit->level = 0;
    unit->experience = static_cast<int16_t>(unit->level * 100);
    unit->maxStrength = unit->curStrength = equipment->life;
    unit->wounds = unit->casualties = 0;
    unit->move = equipment->maxMove;
    // gloryCost x (level x 0.1 + 1.0), in whole numbers.
    unit->gloryValue = static_cast<uint16_t>(equipment->gloryCost + equipment->gloryCost * unit->level / 10);
    // Cleared first so that no special from the record's earlier use survives beside those of the
    // new equipment.
    std::memset(unit->special_IX, 0, sizeof unit->special_IX);
    for (int i = 0; i < 4; ++i) {
        const uint16_t special = equipment->specials[i];
        if (special != 0) AddSpecial(unit, special);
    }
    // Must follow the AddSpecial calls, because the recalculation runs the unit's specials. It
    // also replaces the plain move value set above.
    RecalcUnitStats(unit);
    return true;
}

uint8_t GetUnitClassType(const UnitRecord* unit) {
    // An index outside the table gives class 0 directly, without looking at record 0 as
    // Equipment() would.
    if (unit == nullptr || unit->equipIx >= kMaxEquipment) return 0;
    return gEquipment[unit->equipIx].classType;
}

uint8_t GetUnitRange(const EquipRecord* equipment) {
    if (equipment == nullptr) return 0;
    switch (equipment->classType) {
        case CLASS_AERIAL:
        case CLASS_ASSAULT:
        case CLASS_TACTICAL:
        case CLASS_SCOUT:
            return 1;
        case CLASS_DEVASTATOR:
        case CLASS_WAR_MACHINE:
        case CLASS_THAUMER:
            return 2;
        case CLASS_ARTILLERY:
            return 3;
        default:
            return 0;
    }
}

uint8_t GetStrengthLost(const UnitRecord* unit) {
    if (unit == nullptr || unit->maxStrength == 0) return 0;
    return static_cast<uint8_t>(unit->maxStrength - unit->curStrength);
}

void RestoreUnitStrength(UnitRecord* unit) {
    if (unit == nullptr) return;
    unit->curStrength = unit->maxStrength;
    unit->wounds = unit->casualties = 0;
    unit->flags &= ~static_cast<uint32_t>(UF_BROKEN);
}

void RestoreMovePoints(UnitRecord* unit) {
    // A unit whose move is 0 keeps whatever movesLeft it had.
    if (unit != nullptr && unit->move != 0) unit->movesLeft = unit->move;
}

void ClearActiveUnit() {
    // The selection is dropped before the rebuild, so the map is made with no active unit.
    gActiveUnit = -1;
    BuildUnitLocationMap();
}

bool IsUnitVisibleToLocal(const UnitRecord* unit) {
    if (unit == nullptr) return false;
    // The low four bits of spotState are compared as one number, not tested as a flag: 0x11
    // passes, 0x03 does not. With the fog off, everything is visible.
    return unit->side == gViewSide || (unit->spotState & 0x0F) == 1 || gFogOfWar == 0;
}

uint8_t GetStatColour(int32_t value, int32_t base) {
    if (value > base) return 12;
    if (value < base) return 6;
    return 0;
}

int16_t GetUnitGloryWorth(const UnitRecord* unit) {
    if (unit == nullptr) return 0;
    int32_t cost = unit->Equipment()->gloryCost;
    // The divisions drop the fraction: a cost of 95 is worth 95, 47 or 23 according to the scale.
    if (gGloryScale == 0) return static_cast<int16_t>(cost);
    if (gGloryScale == 1) return static_cast<int16_t>(cost / 2);
    return static_cast<int16_t>(cost / 4);
}

void CountUnitsByFlagBit(int32_t player, int16_t* withoutBit, int16_t* withBit) {
    *withoutBit = 0;
    *withBit = 0;
    // Both counts are already 0 here, so a bad player index still gives the caller defined
    // results.
    if (!IsPlayerIndex(player)) return;
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status == UNIT_FREE) continue;
        if (unit.flags & UF_AUXILIARY)
            ++*withBit;
        else
            ++*withoutBit;
    }
}

int16_t CountLiveUnitsOfSide(uint8_t side) {
    int16_t count = 0;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active || gPlayers[player].side != side) continue;
        for (const UnitRecord& unit : gUnits[player]) {
            // Relies on the order of the status values; UNIT_SHOP lies above UNIT_ARMY too, so it
            // passes as well as UNIT_ON_MAP.
            if (unit.status > UNIT_ARMY) ++count;
        }
    }
    return count;
}

int16_t CountUsedUnitSlots() {
    int16_t count = 0;
    for (const auto& player : gUnits) {
        for (const UnitRecord& unit : player) {
            if (unit.status != UNIT_FREE) ++count;
        }
    }
    return count;
}

int16_t SumPlayerUnitValue(int32_t player, int32_t mode) {
    if (!IsPlayerIndex(player) || !gPlayers[player].active) return 0;
    int32_t sum = 0;
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status < UNIT_ARMY || (unit.flags & UF_CORE)) continue;
        if (mode == 0 && (unit.flags & UF_AUXILIARY)) continue;
        if (mode == 1) {
            // The grid test must come before the zone test, which uses the unit's position as an
            // index into the scenario cells.
            if (unit.status <= UNIT_ARMY || !IsGridHex(unit.x, unit.y)) continue;
            // Deployment zones are numbered from 1, so player 0 owns zone 1.
            if (gScenario.cells[unit.y][unit.x].deployZone() != player + 1) continue;
        }
        sum += GetUnitCostValue(&unit);
    }
    return static_cast<int16_t>(sum);
}

void AdjustPlayerCounter(int32_t amount, int32_t player, int32_t op) {
    if (!IsPlayerIndex(player)) return;
    int32_t value = gPlayerPrestige[player];
    // Worked out in 32 bits so the limits can catch both ends: 50 - 80 gives -30 and becomes 0,
    // where 16 unsigned bits would wrap to 65506. Both limits are checked for either op, since a
    // negative amount reverses the direction.
    value = op == 1 ? value - amount : value + amount;
    if (value < 0) value = 0;
    if (value > kPrestigeCeiling) value = kPrestigeCeiling;
    gPlayerPrestige[player] = static_cast<uint16_t>(value);
}

bool IsSameUnit(const UnitRecord* a, const UnitRecord* b) {
    // Compares the identity stored in the records, not their addresses, so a copy matches its
    // table entry. Two null pointers do not count as the same unit.
    return a != nullptr && b != nullptr && a->unitIx == b->unitIx && a->player == b->player;
}

int16_t CountPlayerUnitSlots(int32_t player) {
    if (player > 3 || player < 0) return 0;
    int16_t count = 0;
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status != UNIT_FREE) ++count;
    }
    return count;
}

const char* GetUnitTypeName(const UnitRecord* unit, int32_t kind) {
    // The index is checked against the size of the text table, which is what gets read here, not
    // against the equipment table.
    if (unit == nullptr || (kind != 0 && kind != 1) || unit->equipIx >= kGlobalTextSlots) return nullptr;
    return gGlobalText[0][unit->equipIx];
}

uint8_t GetUnitCasualtyCount(const UnitRecord* unit, uint8_t zeroFlag) {
    if (unit == nullptr || zeroFlag) return 0;
    return unit->casualties;
}

int32_t GetUnitUpkeep(const UnitRecord* unit) {
    if (unit == nullptr) return 0;
    // The auxiliary flag picks the factor: entry 1 for auxiliary units, entry 0 for the rest. A
    // cost of 50 at factor 10 gives 500.
    return unit->Equipment()->gloryCost * gUnitUpkeepFactor[(unit->flags & UF_AUXILIARY) ? 1 : 0];
}

int32_t SumPlayerUpkeep(int32_t player) {
    if (!IsPlayerIndex(player)) return 0;
    int32_t sum = 0;
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status == UNIT_FREE || (unit.flags & (UF_AUXILIARY | UF_CORE))) continue;
        sum += GetUnitUpkeep(&unit);
    }
    return sum;
}

int16_t NoUnitIndex() { return -1; }

bool GetUpgradeOptions(const UnitRecord* unit) {
    const EquipRecord* equipment = unit != nullptr ? unit->Equipment() : nullptr;
    // An upgrade level of 0 means that the equipment has no upgrade, whatever the unit's level.
    if (equipment != nullptr && equipment->upgradeLevel != 0 && unit->level >= equipment->upgradeLevel) {
        std::memcpy(gUpgradeOptions, equipment->upgradeOptions, sizeof gUpgradeOptions);
        return true;
    }
    // Only the first entry is cleared; the other six keep their earlier contents, so readers must
    // go by the return value or by entry 0.
    gUpgradeOptions[0] = 0;
    return false;
}

int16_t GetGloryPerMan(const UnitRecord* unit) {
    if (unit == nullptr || unit->maxStrength == 0) return 0;
    // The zero check above guards this division, which drops the fraction: 95 glory over 10 men
    // gives 9.
    return static_cast<int16_t>(unit->Equipment()->gloryCost / unit->maxStrength);
}
