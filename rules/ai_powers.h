// The computer player's use of thaumer powers: for each of its thaumers it
// scores every power it commands at every hex in reach (each target hex once
// per thaumer and turn), moves the thaumer to a better casting hex when the
// best score where it stands is low, and casts through the power's own
// handler, as the local player's cast does. The caster is the active unit.
#pragma once

#include "world/hex.h"
#include "world/units.h"

#include <cstdint>

// 1 for each hex already scored as a target for the thaumer being planned.
extern uint8_t gAiPowerTried[kMapRows][kMapColumns];

// The phase, called by RunAiTurn only.
void UseThaumerPowers(int32_t player);
// The best score of a cast from where the unit (the active unit) stands, 0
// when nothing scores, with the power and the target hex; the outputs are
// left alone when the score is 0. Targets the local player could not cast at
// (CanCastPowerAt) are not scored.
uint8_t FindBestPowerFromHex(UnitRecord* unit, int16_t* x, int16_t* y, uint8_t* power);
// Moves the unit, within a third of its move points, to the hex from which a
// power scores better than `scoreHere` (its best where it stands) and returns
// that score with the power and target; 0 when it did not move or no hex
// scores better.
uint8_t FindBestPowerHex(UnitRecord* unit, int16_t* x, int16_t* y, uint8_t* power, uint8_t scoreHere);
// The first power row of the unit's race (1, 5, 9), 0 for any other race.
uint8_t GetFirstPowerOfRace(const UnitRecord* unit);
// How many of its race's powers the computer player uses for the unit: its
// derived thaumer level, at most the race's four.
uint8_t GetAiPowerCount(const UnitRecord* unit);
void ClearPowerTries();
