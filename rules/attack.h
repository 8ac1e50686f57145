// Attack resolution: the one operation behind every attack of the game (the
// player's click, the computer player, an ambush, the replay of a received
// attack), which also predicts an attack's outcome into the combatant slots
// without dice and without changing a unit; the test whether an attack is
// allowed, and the supporting fire of the defender's devastators.
#pragma once

#include <cstdint>

struct UnitRecord;

// Set while a volley of an attack (real or predicted) is being resolved: the
// battle screen's hover starts no prediction meanwhile, since the nested
// message loops of an attack could otherwise replace the combatant slots.
extern uint8_t gAttackPredicted;

// Whether the attacker may attack that unit at that range: other side,
// mayAttack, within its weapon's range; a unit without a ranged attack only
// at range 1 or less and never an aerial target. Status and visibility of
// the defender are not looked at.
bool CanAttackTarget(UnitRecord* attacker, UnitRecord* defender, uint16_t range);
// Resolves a whole attack, or with predictOnly only its expected outcome in
// combatant slots 1 and 2 (wantLosses then shows it in the defender's pop-up;
// the dice are left as they were). range: hex distance, 0 for an ambush.
// noReplay: a received attack whose seed the caller has set; nothing is sent
// or recorded. False when the range exceeds the attacker's, or a unit is not
// on the map or has no map object; a sabotaged attacker's own damage result;
// true otherwise.
bool performAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush, uint8_t predictOnly,
                   uint8_t wantLosses, uint8_t noReplay);
// Supporting fire at the attacker (slot targetIx, always 1) by every
// qualifying devastator of the defender's (slot supportedIx, always 2) own
// player, one after the other through slot 3. True when a unit fired (never
// in predict mode). ambush is not used.
bool RunDefensiveFire(uint8_t targetIx, uint8_t supportedIx, uint8_t predictOnly, uint8_t ambush);
// Unless predictOnly: the unit may attack once more this turn.
void GrantFollowUpAttack(UnitRecord* unit, uint8_t predictOnly);

// Small facilities of the attack rules that nothing calls.
// True unless the unit's class is aerial; the first argument is ignored.
bool IsNotAerial(UnitRecord* ignored, UnitRecord* unit);
// Terrain that blocks a line of fire: Sylhari, Imperial, Mountain, Forest, Jungle.
bool IsBlockingTerrain(int16_t terrain);
// The first step from (x1, y1) toward (x2, y2) is not blocked for `side`.
bool IsLineOpen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t side);
// The neighbouring hex in `direction` has blocking terrain or a non-aerial
// unit on the map of a player of another side than `side`.
bool IsStepBlocked(int16_t x, int16_t y, uint8_t direction, uint8_t side);
// Centres the map view halfway between two units.
void CenterViewBetween(UnitRecord* a, UnitRecord* b);
