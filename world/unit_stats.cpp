/*
 * Derives a unit's fighting values from its equipment record, its level and its specials. The
 * getters start from a base value, add what Growth yields for the level, and let RunSpecials
 * replace the sum by way of unit->specialValue. RecalcUnitStats stores the results in the record,
 * and AddExperience calls it after a level gain so that the stored values follow the level. Asking
 * for a stat with specials writes to the unit, so these getters are not pure reads.
 */
#include "world/unit_stats.h"

#include "rules/specials.h"
#include "world/equipment.h"
#include "world/service_record.h"
#include "world/units.h"

const float gGrowthTable[9][7] = {
    {0, 0, 0, 0, 0, 0, 0},                       // none
    {0.25f, 0, 0.5f, 1.0f, 1.0f, 0, 0.25f},      // aerial
    {0, 0, 1.5f, 0, 1.0f, 0, 0.25f},             // assault
    {0, 0, 0.5f, 1.0f, 1.0f, 0, 0.25f},          // devastator
    {0, 0, 0, 1.0f, 1.0f, 0, 0.25f},             // war machine
    {0, 0, 0.5f, 1.0f, 1.0f, 0, 0.5f},           // tactical
    {0.25f, 0, 0.5f, 1.0f, 0.5f, 0.25f, 0.25f},  // scout
    {0, 0, 0, 1.5f, 0.5f, 0, 0.25f},             // artillery
    {0, 0, 1.0f, 1.0f, 1.0f, 0, 0.25f},          // thaumer
};

namespace {

// Columns of gGrowthTable.
enum GrowthColumn {
    GROW_MOVE = 0,
    GROW_INITIATIVE = 1,
    GROW_MELEE = 2,
    GROW_LONG = 3,
    GROW_DEFENSE = 4,
    // Column 5 of the table has no name here, so this value must stay 6 and not follow on from
    // GROW_DEFENSE.
    GROW_LEADERSHIP = 6,
    // Not a column: Growth returns before the table lookup when it gets this.
    GROW_NONE = -1
};

// The level growth of a column for the unit's class (the entries are
// quarters, so level x entry is exact).
int32_t Growth(const UnitRecord* unit, int32_t column) {
    if (column == GROW_NONE) return 0;
    uint8_t classType = unit->Equipment()->classType;
    // A class beyond the last row uses row 0, whose entries are all zero, so it grows nothing and
    // the lookup stays inside the table.
    if (classType > CLASS_THAUMER) classType = CLASS_NONE;
    // The cast drops the fraction: at 0.25 per level, level 3 gives 0 and level 4 gives 1.
    return static_cast<int32_t>(unit->level * gGrowthTable[classType][column]);
}

// Passes a value through GET_STATS; the specials' value replaces it only when
// one applied.
int32_t WithSpecials(UnitRecord* unit, uint8_t stat, int32_t value, uint8_t withSpecials) {
    if (!withSpecials) return value;
    // This field carries the value in and the result out, so it must be set before the call.
    // Another stat query with specials on the same unit overwrites it.
    unit->specialValue = value;
    if (RunSpecials(GET_STATS, 0, unit, stat, 0)) return unit->specialValue;
    return value;
}

// Base plus growth (growth only on a non-zero base unless `always`).
uint8_t Stat(UnitRecord* unit, uint8_t base, int32_t column, bool always, uint8_t stat, uint8_t withSpecials) {
    uint8_t v = base;
    // A base of 0 means the unit lacks the ability, and levels do not create it. With base 4,
    // growth 1.5 and level 3 the result is 4 + 4 = 8, since 4.5 is cut to 4. Specials still run on
    // a zero value.
    if (v > 0 || always) v = static_cast<uint8_t>(v + Growth(unit, column));
    return static_cast<uint8_t>(WithSpecials(unit, stat, v, withSpecials) & 0xFF);
}

}  // namespace

uint8_t GetUnitMelee(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    return Stat(unit, unit->Equipment()->attackMelee, GROW_MELEE, /*always=*/false, STAT_MELEE, withSpecials);
}

uint8_t GetUnitLongRange(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    return Stat(unit, unit->Equipment()->attackLong, GROW_LONG, /*always=*/false, STAT_LONG_RANGE, withSpecials);
}

uint8_t GetUnitDefense(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    return Stat(unit, unit->Equipment()->defense, GROW_DEFENSE, /*always=*/false, STAT_DEFENSE, withSpecials);
}

uint8_t GetUnitMove(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    uint8_t v = unit->Equipment()->maxMove;
    if (v > 0) v = static_cast<uint8_t>(v + Growth(unit, GROW_MOVE));
    v = static_cast<uint8_t>(WithSpecials(unit, STAT_MOVE, v, withSpecials) & 0xFFFF);
    // Stored even when withSpecials is 0, so a plain query also replaces the cached move that
    // RestoreMovePoints hands out.
    unit->move = v;
    return v;
}

uint8_t GetUnitSpotRange(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    uint8_t v = Stat(unit, unit->Equipment()->spotRange, GROW_NONE, /*always=*/false, STAT_SPOT_RANGE, withSpecials);
    // A unit spots at least its neighbouring distance of 1, even when the base or a special gives
    // 0.
    return v == 0 ? 1 : v;
}

uint8_t GetUnitLeadership(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    uint8_t v =
        Stat(unit, unit->Equipment()->leadership, GROW_LEADERSHIP, /*always=*/false, STAT_LEADERSHIP, withSpecials);
    // The bonus comes after the specials and only when they are asked for; the mask keeps the
    // index in 0..3.
    if (withSpecials && gPlayerRecords[unit->player & 3].selectedManeuver == 5) ++v;
    return v;
}

uint8_t GetUnitInitiative(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    // Growth applies even to a zero base here, though the initiative column currently holds only
    // zeros.
    return Stat(unit, unit->Equipment()->initiative, GROW_INITIATIVE, /*always=*/true, STAT_INITIATIVE, withSpecials);
}

uint8_t GetThaumerLevel(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    uint8_t v = Stat(unit, unit->Equipment()->thaumerPower, GROW_NONE, /*always=*/false, STAT_THAUMER, withSpecials);
    // A level above 5 counts as none and is not capped: 5 stays 5, but 6 gives 0.
    return v > 5 ? 0 : v;
}

uint8_t GetUnitStrength(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return 0;
    return Stat(unit, unit->curStrength, GROW_NONE, /*always=*/false, STAT_STRENGTH, withSpecials);
}

void RunFinalStatsHook(UnitRecord* unit, uint8_t withSpecials) {
    if (unit == nullptr) return;
    if (withSpecials) RunSpecials(GET_STATS, 0, unit, STAT_FINAL, 0);
    // Done after the specials and whether or not they ran. The flag is only ever set here, never
    // cleared for other classes.
    if (unit->Equipment()->classType == CLASS_SCOUT) unit->flags |= UF_MOVE_AGAIN;
}

void RecalcUnitStats(UnitRecord* unit) {
    if (unit == nullptr) return;
    unit->melee = GetUnitMelee(unit, 1);
    unit->longRange = GetUnitLongRange(unit, 1);
    unit->defense = GetUnitDefense(unit, 1);
    unit->move = GetUnitMove(unit, 1);
    unit->leadership = GetUnitLeadership(unit, 1);
    unit->initiative = GetUnitInitiative(unit, 1);
    unit->spotRange = GetUnitSpotRange(unit, 1);
    unit->thaumerLevel = GetThaumerLevel(unit, 1);
    // The cap comes before the final hook, so specials reacting to STAT_FINAL find the refreshed
    // stats and a strength within its maximum.
    if (unit->curStrength > unit->maxStrength) unit->curStrength = unit->maxStrength;
    RunFinalStatsHook(unit, 1);
}

void AddExperience(int16_t amount, UnitRecord* unit) {
    if (unit == nullptr || amount == 0 || unit->curStrength == 0) return;
    unit->reserved94 = 0;
    // Summed in 32 bits: a large award must not wrap the 16-bit field.
    int32_t experience = unit->experience + amount;
    if (experience < 0) experience = 0;
    const int32_t gloryStep = unit->Equipment()->gloryCost / 10;
    bool gained = false;
    // Experience is a running total that is not spent on levels: a new unit awarded 250 passes 100
    // and 200, stops at 300 and ends at level 2.
    while (experience >= (unit->level + 1) * 100 && unit->level < 10) {
        ++unit->level;
        int32_t glory = unit->gloryValue + gloryStep;
        unit->gloryValue = static_cast<uint16_t>(glory > 0xFFFF ? 0xFFFF : glory);
        gained = true;
    }
    // At the top level the total is pinned to 1000, so neither awards nor deductions move it.
    if (unit->level == 10) experience = 1000;
    unit->experience = static_cast<int16_t>(experience > 32767 ? 32767 : experience);
    if (gained) RecalcUnitStats(unit);
}
