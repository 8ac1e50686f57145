// The rules of an attack on the game state alone, apart from what the
// player sees and what the other players are told. performAttack runs them
// in three stretches with its presentation and announcements in between:
// the volleys, the settling (morale, copy-back, experience), the losses. A
// prediction runs the volleys only, into combatant slots 1 and 2, with the
// expected results in place of the shots' dice. Main thread only.
#pragma once

#include <cstdint>

struct UnitRecord;

// What the player sees of an attack while its volleys are resolved. The
// real attack passes the battle screen's view; a prediction passes none.
// Nothing a view does may change the game state.
class AttackView {
public:
    // An ambush is sprung on a unit of the given class.
    virtual void Ambush(uint8_t defenderClass) = 0;
    // A real fire of a slot's unit copy at another's, before its dice;
    // firstFire: the slot's first fire of this combat.
    virtual void Fire(UnitRecord* shooter, UnitRecord* target, bool firstFire) = 0;
    // Supporting fire was given; distance: the last supporter's to the defender.
    virtual void SupportingFire(uint16_t distance) = 0;
    // The supporting fire left the attacker no men to fight with.
    virtual void AttackerSpent() = 0;

protected:
    AttackView() = default;
    ~AttackView() = default;
    AttackView(const AttackView&) = default;
    AttackView& operator=(const AttackView&) = default;
};

// Slots 1 and 2 from the two units, the initiative and the volleys, with
// the supporting fire of the defender's devastators before the melee
// volley. An ambush the attacker's slot refuses is cleared in *ambush. The
// units' records are not changed (but their scratch specialValue, and a
// supporter's record when it fires for real). False, before any volley,
// when a unit is not on the map or has no map object. view may be null.
bool ResolveAttackVolleys(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t* ambush,
                          uint8_t predictOnly, AttackView* view);
// After a real attack's volleys: the defender's morale test when both units
// still fight, both slots copied back over the units, each unit's own
// experience, and the attacker seen firing.
void SettleAttack(UnitRecord* attacker, UnitRecord* defender);
// Last of a real attack: removes the units it destroyed (unless already
// gone), grants a war machine that destroyed an adjacent defender without
// having moved its follow-up attack, and works out the active unit's reach
// again.
void ClearAttackLosses(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush);
// The supporting fire itself: every qualifying devastator of the supported
// unit's player fires at slot targetIx through slot 3, shown on view (may be
// null). True when a unit fired for real; *distance is then the last one's
// distance to the supported unit.
bool ResolveDefensiveFire(uint8_t targetIx, uint8_t supportedIx, uint8_t predictOnly, uint16_t* distance,
                          AttackView* view);

// The expected outcome of an attack at that range into slots 1 and 2, as
// the battle screen's hover and the computer player's scoring ask for it
// (ambush 0): no unit record changes, the dice are left as they were,
// nothing is shown or sent. False when the range
// exceeds the attacker's, or a unit is not on the map or has no map object.
bool PredictAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush = 0);
