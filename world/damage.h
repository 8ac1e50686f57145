// Damage that does not come from an exchange of fire (booby traps, barrages,
// powers, hex events, a sabotaged unit): one roll per man against a hit
// chance made from the damage and, optionally, the unit's defense.
#pragma once

#include <cstdint>

struct UnitRecord;

// False, with nothing changed, for a null unit, a unit not on the map or a
// damage of 0 or less. predictYN: the unit is not changed. noReseedYN: no new
// seed is drawn first. useDefenseYN: the unit's defense counts.
bool DirectDamage(UnitRecord* unit, int16_t damage, uint8_t predictYN, uint8_t noReseedYN, uint8_t useDefenseYN);
