// The computer player's attack choice: every enemy in range is scored by
// predicting the attack (the real resolution on copies, no dice, no unit
// changed) and reading the predicted losses by the attacker's stance; the
// two attack phases, killing attacks and the waves by class, attack for
// real through the same call as the battle screen.
#pragma once

#include "world/units.h"

#include <cstdint>

// The wave (0..5) in which each class attacks; 6 never.
extern const uint8_t gAiAttackWave[9];

// The best score of the enemies the unit can attack from where it stands
// (0 when none scores above 0), with the target's index and player (left
// as the caller set them when none). kill: score killing attacks.
int16_t FindBestTarget(UnitRecord* unit, int16_t* unitIx, int16_t* player, uint8_t kill);
// 0 when the attack is not allowed (CanAttackTarget) or cannot be predicted.
int16_t ScoreAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range);
int16_t ScoreKillingAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range);
// The stance scores from a prediction's numbers: the losses (wounds plus
// half again the casualties, after the glory-scale shift) and the predicted
// strengths.
struct AiAttackOutlook {
    int32_t attLoss;
    int32_t defLoss;
    int32_t attAfter;
    int32_t defAfter;
};
int16_t ScoreAttackDefensive(const UnitRecord* attacker, const UnitRecord* defender, const AiAttackOutlook& outlook);
int16_t ScoreAttackOffensive(const UnitRecord* attacker, const UnitRecord* defender, const AiAttackOutlook& outlook);
int16_t ScoreAttackAllOut(const UnitRecord* attacker, const UnitRecord* defender, const AiAttackOutlook& outlook);
// Attacks the best-scoring target in range for real; true when it attacked.
// Takes no action from the count (the callers do).
bool AttackBestTarget(UnitRecord* unit);
// Attacks for real, as the battle screen does; refused (false) when the
// defender is off the map or CanAttackTarget refuses.
bool AiAttack(UnitRecord* attacker, UnitRecord* defender);
// Moves the unit, within a third of its move points, to the hex from which
// it has its best attack and returns that target, or null.
UnitRecord* MoveToAttack(UnitRecord* unit);

// The phases, called by RunAiTurn only.
void KillingAttacks(int32_t player);
void AttackWaves(int32_t player);
