// The combat steps of one volley: the initiative difference of the two
// units, the attack and armour of both combatant slots, the number of shots,
// the dice of each shot with the hit chance that turns attack against armour
// into killed and suppressed men, and the bookkeeping that moves a volley's
// losses into the unit copies. Each step raises its rule event. In predict
// mode the shots are replaced by their rounded expected results.
// Volley values: 1 ranged, 0 melee; the rule events take them as context.
#pragma once

#include <cstdint>

class AttackView;
struct UnitRecord;

constexpr int kTerrainDefenseEntries = 14;
// Armour bonus of a unit defending on each terrain type 0..13.
extern const int8_t gTerrainDefense[kTerrainDefenseEntries];

// The initiative difference, attacker minus defender, with a die each (1d4,
// 1d8 for a player on the initiative maneuver; their expected difference in
// predict mode). Writes both units' specialValue, also in predict mode.
int32_t CalcInitiative(UnitRecord* attacker, UnitRecord* defender, uint8_t predictOnly);
// Sets attack and armour of slot a (the firing side) and slot d and makes
// them each other's opponent. False only for a slot number outside 1..3.
bool CalcArmorAndAttack(uint8_t a, uint8_t d, int8_t initiativeDifference, uint8_t volley, uint8_t predictOnly);
// The source slot's shots in this volley (one per man, then the specials).
uint8_t CalcNumAttacks(uint8_t source, uint8_t target, uint16_t range, uint8_t flag, uint8_t volley);
// The source slot fires at the target slot; the losses go to the target's
// killed and suppressed. True for a real fire that took place; false when
// the source fired nothing and always in predict mode.
bool InflictDamage(uint8_t source, uint8_t target, uint8_t volley, uint16_t range, uint8_t predictOnly, uint8_t flag);
// InflictDamage with a real fire shown on view, or nowhere when it is null.
bool ResolveFire(uint8_t source, uint8_t target, uint8_t volley, uint16_t range, uint8_t predictOnly, uint8_t flag,
                 AttackView* view);
// Moves the slot's killed and suppressed out of its strength (floored at 0)
// into the copy's casualties and wounds.
void ApplyVolleyLosses(uint8_t combatIx, uint8_t predictOnly = 0);
