// Fog of war: every side has a spot value for every hex, built from the hexes
// it holds and its units' sight; an enemy counts as spotted when the value
// of its hex beats its concealment. The spotted state is the low nibble of
// UnitRecord.spotState (1 spotted). Values are rebuilt at each player turn
// and only grow between rebuilds.
#pragma once

#include "world/hex.h"

#include <cstdint>

struct UnitRecord;

// Per hex, one byte per side: 0 unseen, 1 seen from afar, 2 seen from an
// adjacent hex, more from units whose specials raise their spotting strength.
// Saved whole with the game.
extern uint8_t gSpotGrid[kMapRows][kMapColumns][4];
// Puts the spotting grid back as the program starts it (tests run one after
// another in one process).
void ResetSpottingGlobals();

// The four side bytes of the hex; those of hex (0, 0) off the arrays.
uint8_t* GetSpotCell(int16_t x, int16_t y);
// Marks the side's bytes of the hexes within `radius`: 2 at distance 0 or 1,
// else 1 (overwriting higher values).
void SpotArea(int16_t radius, int16_t x, int16_t y, uint8_t side);
// Marks what a unit on the map sees; false when it is not on the map or its
// player is not in the game.
bool SpotFromUnit(UnitRecord* unit);
// Rebuilds the player's side's values and the spotted state of every other
// side's units; the result of UpdateEnemySpotted.
bool UpdateSpottingForPlayer(int16_t player);
// Raises the spotted state of other sides' units on the map; true when one
// became spotted and fog of war is on.
bool UpdateEnemySpotted(uint8_t side);
// The same for one unit; true when it became spotted.
bool UpdateUnitSpotted(UnitRecord* unit);
// Whether the unit, standing at (x, y), is spotted now (clears its hidden
// flag when it is).
bool CalcUnitSpotted(UnitRecord* unit, int16_t x, int16_t y);
// Every unit of every player in the game becomes spotted.
void MarkAllUnitsSpotted();
