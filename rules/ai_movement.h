// The computer player's movement phases, which carry out the orders planning
// wrote: garrisons take and keep their objective hexes, units step onto
// hexes the player does not hold, units advance on their goals and scouts
// look for enemy concentrations their side does not see. Every move goes
// through the game's own animated move, so it is shown, recorded and sent.
#pragma once

#include "world/units.h"

#include <cstdint>

// Moves the unit to the hex unless it stands there; a move made takes one
// action. False when the hex cannot be reached (nothing is sent then) or the
// move failed.
bool AiMoveUnit(UnitRecord* unit, int16_t x, int16_t y);
// The unit has a hold order and stands on its goal hex.
bool IsAtGoal(const UnitRecord* unit);
// Moves toward the unit's goal: onto it, or to the closest reachable hex of
// the box around it (R 4 with near set, else 1), firing first when it may
// attack. keepReserve keeps two thirds of the move points. True when the
// unit acted (moved, or fired and stayed).
bool MoveTowardGoal(UnitRecord* unit, uint8_t nearGoal, uint8_t keepReserve);
// Moves to the reachable hex that is closest to the goal in the goal's
// direction; only for orders 1 to 4 and a unit not on its hold hex.
bool ApproachGoal(UnitRecord* unit, uint8_t keepReserve);
// The reachable hex, in the part of the unit's move box that faces the goal,
// strictly closer to the goal than the unit (outX 65535 when none).
bool FindApproachHex(UnitRecord* unit, int16_t goalX, int16_t goalY, int16_t* outX, int16_t* outY, uint8_t avoid,
                     uint8_t reserve);
// The hex is reachable with at least `reserve` points left and, with avoid
// set, no spotted enemy of `side` stands within 6 columns and rows.
bool IsApproachHexOk(int16_t x, int16_t y, uint8_t side, uint8_t avoid, uint8_t reserve);
// The member of a garrison list with the highest preference that can reach
// (x, y), the occupant (null for none) taken as absent; 255 when none.
uint8_t PickGarrisonMover(UnitRecord* const* units, const uint8_t* table, int32_t count, UnitRecord* occupant,
                          int16_t x, int16_t y);

// The phases, called by RunAiTurn only.
void HoldObjectives(int32_t player);
void ReinforceObjectives(int32_t player);
void HoldArrivedUnits(int32_t player);
void AdvanceOrderedUnits(int32_t player);
// Under an attacking stance, units with a goal set in this turn that failed
// to move toward it approach it another way.
void ApproachOrderedUnits(int32_t player);
// kind 3: victory hexes, 2: untriggered event hexes, that the player does
// not hold. Seizes at most one hex.
void SeizeHexes(int32_t player, uint8_t kind);
void ScoutEnemyClusters(int32_t player);

// Facilities that nothing calls.
// The unit of the list, taken in order, whose preference beats the given
// unit's and every earlier pick's and that can reach the given unit's hex
// with that unit taken as absent; at once for a preference of 5; 255 none.
uint8_t PickBetterGarrisonMover(UnitRecord* const* units, int32_t count, UnitRecord* unit, const uint8_t* table);
// Of two equipment indexes, the one of the higher value (defence plus the
// class's main attack, plus move for the mobile classes and sight for
// scouts); an index outside 0..99 gives the other one. mode is not used.
uint16_t CompareEquipment(uint16_t a, uint16_t b, uint8_t mode);
// Places the unit on the first hex, column by column, that CanPlaceUnitAt
// accepts; false when none does.
bool PlaceUnitAnywhere(UnitRecord* unit);
