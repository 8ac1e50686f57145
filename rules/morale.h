// Morale, retreat and combat experience. After an attack in which both units
// still have men fighting, the defender takes a morale test: a failure makes
// it retreat one hex away from the attacker (a second failed roll breaks it
// too); without a hex to retreat into it is destroyed. Both units of an
// attack, and at half rate its supporting units, earn experience.
#pragma once

#include <cstdint>

struct UnitRecord;

// Direction offsets tried in turn by FindRetreatHex, two orders of eight:
// straight away from the attacker first, toward it last.
extern const uint8_t gRetreatOrder[2][8];

// The morale test of slot d's unit after a fight with slot a; on failure it
// retreats (ResolveRetreat). volley: 255 after an attack, 1 from a power.
void CalcMoraleEffects(uint8_t a, uint8_t d, uint8_t volley);
// Morale modifier from the six neighbours, in steps of 5 points (-12..12).
int8_t GetNeighbourMoraleModifier(UnitRecord* unit);
// 0: no retreat (or the retreat decided the battle); 1: retreated;
// 2: destroyed for lack of a retreat hex.
uint8_t ResolveRetreat(uint8_t a, uint8_t d);
// The hex the unit retreats into, away from the attacker; false when none.
bool FindRetreatHex(UnitRecord* unit, UnitRecord* attacker, int16_t* column, int16_t* row);
// Experience the unit earns from a fight with the opponent: 10 against an
// opponent of equal glory value, twice that when the opponent was destroyed.
int32_t CalcEarnedExperience(UnitRecord* unit, UnitRecord* opponent);
