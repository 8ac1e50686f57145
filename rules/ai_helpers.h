// Small helpers the computer player's phases share: the extent of the
// current map and the search boxes clipped to it, the unit the location map
// shows on a hex, the unit tests every phase makes, the action count and
// the goal a unit was given in the current turn.
#pragma once

#include "world/units.h"

#include <cstdint>

// Columns and rows of the current map, within the 45 x 40 arrays.
int16_t AiMapColumns();
int16_t AiMapRows();
// A search box around `centre` of `radius`: from centre - radius (1 when that
// is below 1) to centre + radius (at most count - 2), so that it never holds
// the map's outer ring.
int16_t AiBoxLow(int32_t centre, int32_t radius);
int16_t AiBoxHigh(int32_t centre, int32_t radius, int32_t count);

// The unit the location map (gMoveGrid's occupants) shows on a hex, whether
// or not its side sees it; null for none or a hex off the arrays.
UnitRecord* AiUnitAt(int16_t x, int16_t y);
// The unit stands on the map (status above 2).
bool IsUnitOnMap(const UnitRecord* unit);
// The unit's class 0..8 (a class outside the table counts as 0).
uint8_t AiUnitClass(const UnitRecord* unit);
// The side of a player slot; 4 (no side) outside 0..3.
uint8_t AiPlayerSide(int32_t player);
// The unit's flag is set.
inline bool HasUnitFlag(const UnitRecord* unit, uint32_t flag) { return (unit->flags & flag) != 0; }
// Defence bonus of the terrain of a hex; a hex without a terrain type gives 0.
int32_t TerrainDefenseAt(int16_t x, int16_t y);

// The action count of the running computer turn: actions are left while it
// is above 0; an action lowers it by one.
bool AiActionsLeft();
void TakeAiAction();
// A phase may go on: the battle is undecided and actions are left.
bool AiMayGoOn();

// Marks that the unit's goal hex was written in this computer turn; the
// approach of goals moves only such units (a goal left in a record from an
// earlier turn or battle is stale). Cleared for every unit when a computer
// turn begins.
void SetAiGoal(UnitRecord* unit, int16_t x, int16_t y);
bool HasFreshAiGoal(const UnitRecord* unit);
void ClearFreshAiGoals();
