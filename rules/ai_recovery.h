// Withdrawal, rest and cover of the computer player's units: damaged units
// (orders 5 and 6) rest, take cover or withdraw out of contact, and other
// phases send units out of danger after they fired. Cover is rated by the
// spotted enemies that could reach and hurt a unit on a hex, less the
// friends around it.
#pragma once

#include "world/units.h"

#include <cstdint>

// The phase, called by RunAiTurn only.
void RecoverUnits(int32_t player);
// Fires at the best target where the unit stands (when it may attack), then
// moves to a hex with no spotted enemy near. True when it fired or moved.
bool WithdrawUnit(UnitRecord* unit);
// The first reachable hex, in a scan order chosen by a die of 4, with no
// spotted enemy within 2 (wide: 6) columns and rows; x is 65535 when none.
bool FindSafeHex(UnitRecord* unit, int16_t* x, int16_t* y, uint8_t wide);
// A spotted enemy of `side` stands in the square box of 2 (wide: 6) columns
// and rows around the hex.
bool EnemyInBox(int16_t x, int16_t y, uint8_t side, uint8_t wide);
// The location map shows a spotted unit of another side than `side` there.
bool IsSpottedEnemyAt(int16_t x, int16_t y, uint8_t side);
// Moves the unit to the safest reachable hex (leave: not its own); a later
// hex must be safer by 3 to replace an earlier one.
void TakeCover(UnitRecord* unit, uint8_t leave);
// Rests where the unit stands when it is in open ground out of contact, else
// moves to the safest such hex, else joins the nearest objective.
void RestOrTakeCover(UnitRecord* unit);
// Danger of a hex for the unit, lower is safer: the spotted enemies (units
// of other sides) that could reach and hurt it there, counted twice when
// much stronger than its defence there, less its own player's units next to
// the hex and one more for a devastator of its player next to it.
int16_t RateCoverHex(const UnitRecord* unit, int16_t x, int16_t y, uint8_t defence);
// The unit's player's other units on the map within `distance` of the hex.
int16_t CountFriendsWithin(const UnitRecord* unit, int16_t x, int16_t y, uint8_t distance);
// A devastator of the player on the map at distance 1 of the hex.
bool IsNextToDevastator(int16_t x, int16_t y, int32_t player);
// The unit's goal becomes its nearest objective's hex, and it joins that
// garrison when there is room; its order stays.
void JoinNearestObjective(UnitRecord* unit);
// An enemy on the map, spotted or with fog of war off, within `distance` of
// the hex. Nothing calls it.
bool IsEnemyWithin(const UnitRecord* unit, int16_t x, int16_t y, uint8_t distance);
