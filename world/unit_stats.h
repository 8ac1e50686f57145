// A unit's fighting values: the equipment's base value plus a growth per
// experience level by class, passed through the unit's special abilities
// (GET_STATS), cached in the unit record by RecalcUnitStats. Experience buys
// a level every 100 points up to level 10, each raising the glory worth.
#pragma once

#include <cstdint>

struct UnitRecord;

// Stat selectors given to GET_STATS.
enum UnitStat : uint8_t {
    STAT_MELEE = 0,
    STAT_LONG_RANGE = 1,
    STAT_DEFENSE = 3,
    STAT_MOVE = 6,
    STAT_SPOT_RANGE = 7,
    STAT_LEADERSHIP = 8,
    STAT_INITIATIVE = 9,
    STAT_STRENGTH = 10,
    STAT_THAUMER = 11,
    STAT_FINAL = 12,
};

// Growth per level, by equipment class (rows 0..8) and stat column: move,
// initiative, melee, longRange, defense, (unused), leadership.
extern const float gGrowthTable[9][7];

// Each returns the stat (8 bits) for a unit; withSpecials 0 skips GET_STATS.
// A null unit gives 0.
uint8_t GetUnitMelee(UnitRecord* unit, uint8_t withSpecials);
uint8_t GetUnitLongRange(UnitRecord* unit, uint8_t withSpecials);
uint8_t GetUnitDefense(UnitRecord* unit, uint8_t withSpecials);
// Also stores the result in UnitRecord.move.
uint8_t GetUnitMove(UnitRecord* unit, uint8_t withSpecials);
uint8_t GetUnitSpotRange(UnitRecord* unit, uint8_t withSpecials);
uint8_t GetUnitLeadership(UnitRecord* unit, uint8_t withSpecials);
uint8_t GetUnitInitiative(UnitRecord* unit, uint8_t withSpecials);
uint8_t GetThaumerLevel(UnitRecord* unit, uint8_t withSpecials);
uint8_t GetUnitStrength(UnitRecord* unit, uint8_t withSpecials);
// The closing GET_STATS event; every scout then gets moveAgain.
void RunFinalStatsHook(UnitRecord* unit, uint8_t withSpecials);
// Recomputes the eight cached stats, caps curStrength at maxStrength and
// runs the final hook.
void RecalcUnitStats(UnitRecord* unit);
// Adds (or, negative, removes) experience; levels never go down.
void AddExperience(int16_t amount, UnitRecord* unit);
