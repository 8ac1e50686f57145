// What the player sees of an attack on the battle screen: the view its
// volleys report to, and the steps performAttack shows between the stretches
// of its rules. None of them changes the game state.
#pragma once

class AttackView;
struct UnitRecord;

// The battle screen's view of the volleys: the ambush and supporting-fire
// texts with their waits, the firing unit turning and its fire animation,
// the attacker left without men.
AttackView& BattleAttackView();
// A real attack begins: the view scrolls to an attacker that is not the
// local player's.
void ShowAttackStart(UnitRecord* attacker);
// A prediction's losses of both units, from slots 1 and 2, in the defender's
// pop-up.
void ShowPredictedLosses(UnitRecord* attacker, UnitRecord* defender);
// The result panel: the wounds and casualties the volleys added to both
// units (slots 1 and 2 against the records), for two seconds or until a key
// or a click.
void ShowAttackResult(UnitRecord* attacker, UnitRecord* defender);
// The attack is over: the map is redrawn.
void ShowAttackEnd();
