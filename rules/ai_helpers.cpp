/*
 * Gives the computer player's phases their shared arithmetic and tests, and keeps a mark per unit
 * for a goal written in the current turn. SetAiGoal writes the goal and its mark together,
 * HasFreshAiGoal reads the mark, and ClearFreshAiGoals wipes them all. AiUnitAt reads gMoveGrid,
 * so its answer is only as recent as the last rebuild of that map.
 */
#include "rules/ai_helpers.h"

#include "rules/ai_turn.h"
#include "rules/volleys.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/turns.h"
#include "world/victory.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t sFreshGoal[kMaxPlayers][kUnitsPerPlayer];

}  // namespace

int16_t AiMapColumns() { return static_cast<int16_t>(std::clamp<int32_t>(gGameMap.max.x, 0, kMapColumns)); }

int16_t AiMapRows() { return static_cast<int16_t>(std::clamp<int32_t>(gGameMap.max.y, 0, kMapRows)); }

int16_t AiBoxLow(int32_t centre, int32_t radius) { return static_cast<int16_t>(std::max(centre - radius, 1)); }

int16_t AiBoxHigh(int32_t centre, int32_t radius, int32_t count) {
    // On a map of 40 columns, centre 37 and radius 5 give min(42, 38) = 38. On a map of 2 columns
    // the result is 0, below AiBoxLow, and a loop between the two runs zero times.
    return static_cast<int16_t>(std::min(centre + radius, count - 2));
}

UnitRecord* AiUnitAt(int16_t x, int16_t y) {
    if (!IsGridHex(x, y)) return nullptr;
    const MoveCell& cell = gMoveGrid[y][x];
    return cell.occupantPlayer < kMaxPlayers ? GetUnit(cell.occupantPlayer, cell.occupantUnitIx) : nullptr;
}

bool IsUnitOnMap(const UnitRecord* unit) { return unit != nullptr && unit->status > UNIT_ARMY; }

uint8_t AiUnitClass(const UnitRecord* unit) {
    const uint8_t classType = GetUnitClassType(unit);
    // The result indexes tables by class, so a value above CLASS_THAUMER becomes CLASS_NONE
    // instead of reading past their end.
    return classType <= CLASS_THAUMER ? classType : static_cast<uint8_t>(CLASS_NONE);
}

uint8_t AiPlayerSide(int32_t player) {
    return player >= 0 && player < kMaxPlayers ? gPlayers[player].side : static_cast<uint8_t>(kMaxPlayers);
}

int32_t TerrainDefenseAt(int16_t x, int16_t y) {
    const int16_t terrain = GetHexTerrain(x, y);
    return terrain >= 0 && terrain < kTerrainDefenseEntries ? gTerrainDefense[terrain] : 0;
}

bool AiActionsLeft() { return gAiActionsLeft > 0; }

void TakeAiAction() { --gAiActionsLeft; }

bool AiMayGoOn() { return gVictoryResult == -1 && AiActionsLeft(); }

void SetAiGoal(UnitRecord* unit, int16_t x, int16_t y) {
    unit->aiGoalX = x;
    unit->aiGoalY = y;
    if (unit->player < kMaxPlayers && unit->unitIx >= 0 && unit->unitIx < kUnitsPerPlayer) {
        sFreshGoal[unit->player][unit->unitIx] = 1;
    }
}

bool HasFreshAiGoal(const UnitRecord* unit) {
    return unit->player < kMaxPlayers && unit->unitIx >= 0 && unit->unitIx < kUnitsPerPlayer &&
           sFreshGoal[unit->player][unit->unitIx] != 0;
}

void ClearFreshAiGoals() { std::memset(sFreshGoal, 0, sizeof sFreshGoal); }
