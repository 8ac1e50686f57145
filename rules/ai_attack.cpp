/*
 * Picks and carries out the attacks of the computer player's units. The two phases at the end walk
 * a player's units and give each to AttackWithUnit, which looks for a target from where the unit
 * stands, or else moves it to a better hex first. Candidates are scored by predicting the fight,
 * which leaves its result in gCombatants, and by weighing that result with a table for the stance.
 * The next prediction overwrites gCombatants, so each score is read out at once. Positions are
 * looked up through a location map that has to be rebuilt after units move or fall.
 */
#include "rules/ai_attack.h"

#include "foundation/settings.h"
#include "rules/ai_helpers.h"
#include "rules/ai_movement.h"
#include "rules/ai_recovery.h"
#include "rules/ai_turn.h"
#include "rules/attack.h"
#include "rules/attack_resolution.h"
#include "rules/combatants.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/victory.h"

//                                   none aer ass dev war tac sct art thm
const uint8_t gAiAttackWave[9] = {6, 4, 5, 2, 1, 4, 3, 0, 5};

namespace {

constexpr uint16_t kLeaderSpecial = 12;
// Waves run from 0 to 5, so the 6 in the first entry of gAiAttackWave matches no wave.
// KillingAttacks does not look at that table.
constexpr int kWaves = 6;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

// Wounds plus one and a half times the casualties (truncated) of a slot's
// copy, when its strength fell.
int32_t PredictedLoss(const UnitRecord& after, const UnitRecord& before) {
    // Wounds and casualties count only when the prediction lowered the strength. They are the
    // copy's own totals, not the difference from before: 2 wounds and 3 casualties give 2 + 9 / 2
    // = 6.
    if (after.curStrength >= before.curStrength) return 0;
    return after.wounds + after.casualties * 3 / 2;
}

bool OnVictoryHex(const UnitRecord* unit) {
    // The grid test comes first because the coordinates index the cell array, row before column.
    return IsGridHex(unit->x, unit->y) && gScenario.cells[unit->y][unit->x].objective();
}

bool HasLeader(const UnitRecord* unit) { return HasSpecial(const_cast<UnitRecord*>(unit), kLeaderSpecial) != 0; }

bool IsPreciousClass(uint8_t classType) {
    return classType == CLASS_THAUMER || classType == CLASS_ARTILLERY || classType == CLASS_SCOUT;
}

// The stance table: the terms each stance adds to defLoss.
struct StanceTerms {
    int8_t weakHit;        // defLoss below 2 and defAfter above 5
    int8_t attackerDies;   // attAfter is 0
    int8_t attackerHurt;   // otherwise: attAfter below attLoss or below half its maximum
    int8_t defenderDown;   // D broken, or otherwise destroyed
    int8_t defenderHurt;   // otherwise: D's present wounds and casualties above 0
    int8_t leader;         // D has the Leader special
    int8_t preciousClass;  // D is a thaumer, artillery or scout
    int8_t scoutAttacker;  // A is a scout
    int8_t victoryHex;     // D stands on a victory hex
};
// The values follow the field order above. From defensive to all-out, the attacker's death costs
// less (-3, -2, -1) and a victory hex earns more (1, 2, 3).
constexpr StanceTerms kDefensive = {-1, -3, -2, 1, 0, 1, 1, 0, 1};
constexpr StanceTerms kOffensive = {0, -2, -1, 2, 0, 1, 1, 0, 2};
constexpr StanceTerms kAllOut = {0, -1, 0, 2, 2, 0, 0, -2, 3};

// The predicted defender loss is the base and the terms shift it, possibly below 0. Example:
// defLoss 4, defAfter 0, attAfter 6 of 10, attLoss 2, no special target: 4 + 1 = 5 defensive and 4
// + 2 = 6 offensive. On a victory hex these become 6 and 8.
int16_t ScoreByStance(const StanceTerms& terms, const UnitRecord* a, const UnitRecord* d, const AiAttackOutlook& o) {
    int32_t s = o.defLoss;
    if (o.defLoss < 2 && o.defAfter > 5) s += terms.weakHit;
    // A destroyed attacker takes this term alone; the hurt term is not added to it. Half the
    // maximum is truncated, so with a maximum of 11 an attAfter of 5 is not below half.
    if (o.attAfter == 0) {
        s += terms.attackerDies;
    } else if (o.attAfter < o.attLoss || o.attAfter < a->maxStrength / 2) {
        s += terms.attackerHurt;
    }
    // The broken flag, wounds and casualties come from the real defender as it is now, while
    // defAfter is predicted.
    if (HasUnitFlag(d, UF_BROKEN) || o.defAfter == 0) {
        s += terms.defenderDown;
    } else if (d->wounds + d->casualties > 0) {
        s += terms.defenderHurt;
    }
    if (HasLeader(d)) s += terms.leader;
    if (IsPreciousClass(AiUnitClass(d))) s += terms.preciousClass;
    if (AiUnitClass(a) == CLASS_SCOUT) s += terms.scoutAttacker;
    if (OnVictoryHex(d)) s += terms.victoryHex;
    return static_cast<int16_t>(s);
}

// A target the unit may choose: an enemy on the map that its side sees (or
// any enemy without fog of war, or when the unit has been seen moving).
bool IsVisibleEnemy(const UnitRecord* unit, const UnitRecord* other, uint8_t side) {
    // Null stands for an empty hex and must be tested before the record is read.
    if (other == nullptr || !IsUnitOnMap(other) || AiPlayerSide(other->player) == side) return false;
    return (other->spotState & 0x0F) == 1 || gFogOfWar == 0 || HasUnitFlag(unit, UF_SEEN_MOVING);
}

// A player of -1 is the callers' starting value for "no target found" and gives null without a
// lookup.
UnitRecord* TargetOf(int16_t unitIx, int16_t player) { return player >= 0 ? GetUnit(player, unitIx) : nullptr; }

// Steps 1 to 3 of both attack phases for one unit; `wave` selects the
// waves' variant (normal scores, damage by strength lost).
void AttackWithUnit(UnitRecord* unit, bool wave) {
    // Units handled earlier may have moved or fallen, so the map is rebuilt before the search.
    BuildUnitLocationMap();
    int16_t unitIx = -1, player = -1;
    const int16_t score = FindBestTarget(unit, &unitIx, &player, wave ? 0 : 1);
    if (score < 1) {
        // MoveToAttack uses the normal scores even in the killing phase, and has already taken the
        // action for its move. The unit is checked again afterwards because the move may have cost
        // it its place on the map or its right to attack.
        UnitRecord* target = MoveToAttack(unit);
        if (target != nullptr && IsUnitOnMap(unit) && HasUnitFlag(unit, UF_MAY_ATTACK)) AiAttack(unit, target);
        return;
    }
    AiAttack(unit, TargetOf(unitIx, player));
    TakeAiAction();
    // The attacker itself may have been destroyed in the fight.
    if (!IsUnitOnMap(unit)) return;
    // After its attack a unit with damage below 3 goes on towards its goal; from 3 upwards it
    // withdraws.
    const bool whole = wave ? GetStrengthLost(unit) < 3 : GetDamageState(unit) < 3;
    if (whole) {
        ApproachGoal(unit, 0);
    } else {
        WithdrawUnit(unit);
    }
}

}  // namespace

int16_t FindBestTarget(UnitRecord* unit, int16_t* unitIx, int16_t* player, uint8_t kill) {
    if (!IsUnitOnMap(unit)) return 0;
    const int32_t r = GetUnitRange(unit->Equipment());
    const uint8_t side = AiPlayerSide(unit->player);
    const int16_t ux = unit->x, uy = unit->y;
    // The box only limits the search and reaches one row further than the range. HexDistance below
    // decides what is really in range.
    const int16_t x1 = AiBoxHigh(ux, r, AiMapColumns()), y1 = AiBoxHigh(uy, r + 1, AiMapRows());
    int16_t best = 0;
    for (int16_t x = AiBoxLow(ux, r); x <= x1; ++x) {
        for (int16_t y = AiBoxLow(uy, r + 1); y <= y1; ++y) {
            UnitRecord* other = AiUnitAt(x, y);
            if (!IsVisibleEnemy(unit, other, side)) continue;
            const uint16_t range = HexDistance(ux, uy, x, y);
            if (range > r) continue;
            const int16_t score = kill ? ScoreKillingAttack(unit, other, range) : ScoreAttack(unit, other, range);
            // Best starts at 0 and only a higher score replaces it, so the outputs stay untouched
            // without a positive score. On a tie the first hex found wins: lowest x, then lowest
            // y.
            if (score <= best) continue;
            best = score;
            *unitIx = other->unitIx;
            *player = other->player;
        }
    }
    return best;
}

int16_t ScoreAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range) {
    // PredictAttack must succeed before gCombatants is read, as it puts both predicted units
    // there.
    if (!CanAttackTarget(attacker, defender, range) || !PredictAttack(attacker, defender, range)) return 0;
    const UnitRecord& attAfter = gCombatants[kCombatAttacker].unit;
    const UnitRecord& defAfter = gCombatants[kCombatDefender].unit;
    AiAttackOutlook outlook{PredictedLoss(attAfter, *attacker), PredictedLoss(defAfter, *defender),
                            attAfter.curStrength, defAfter.curStrength};
    // Applies only to a defender already below full strength. Losses of 4 for the defender and 2
    // for the attacker become 3 and 3 at scale 0, 5 and 1 at scale 2, and stay unchanged
    // otherwise.
    if (defender->curStrength < defender->maxStrength) {
        if (gGloryScale == 0) {
            --outlook.defLoss;
            ++outlook.attLoss;
        } else if (gGloryScale == 2) {
            ++outlook.defLoss;
            --outlook.attLoss;
        }
    }
    // A resting unit is scored defensively whatever its player's stance.
    if (attacker->aiOrder == AI_ORDER_REST) return ScoreAttackDefensive(attacker, defender, outlook);
    switch (AiStanceOf(attacker->player)) {
        case 0:
            return ScoreAttackDefensive(attacker, defender, outlook);
        case 1:
            return ScoreAttackOffensive(attacker, defender, outlook);
        default:
            return ScoreAttackAllOut(attacker, defender, outlook);
    }
}

int16_t ScoreAttackDefensive(const UnitRecord* attacker, const UnitRecord* defender, const AiAttackOutlook& outlook) {
    return ScoreByStance(kDefensive, attacker, defender, outlook);
}

int16_t ScoreAttackOffensive(const UnitRecord* attacker, const UnitRecord* defender, const AiAttackOutlook& outlook) {
    return ScoreByStance(kOffensive, attacker, defender, outlook);
}

int16_t ScoreAttackAllOut(const UnitRecord* attacker, const UnitRecord* defender, const AiAttackOutlook& outlook) {
    return ScoreByStance(kAllOut, attacker, defender, outlook);
}

int16_t ScoreKillingAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range) {
    if (!CanAttackTarget(attacker, defender, range) || !PredictAttack(attacker, defender, range)) return 0;
    const uint8_t stance = AiStanceOf(attacker->player);
    const int32_t defAfter = gCombatants[kCombatDefender].unit.curStrength;
    // The stance's margin tightens or loosens what counts as a kill: with a margin of 0 a defender
    // left with 1 strength still passes, with a margin of 1 it must be left with 0.
    if (defAfter + gAiStances[stance].killMargin >= 2) return 0;
    // Tests the attacker's present strength, not the predicted one.
    if (attacker->curStrength <= AiRetreatThreshold(attacker->maxStrength, stance)) return 0;
    // An accepted kill scores from 1 to 5. Artillery without a leader on a victory hex gives 1 + 1
    // + 2 = 4. Scouts earn nothing extra here, unlike in the stance scores.
    int16_t s = 1;
    if (HasLeader(defender)) ++s;
    const uint8_t classType = AiUnitClass(defender);
    if (classType == CLASS_THAUMER || classType == CLASS_ARTILLERY) ++s;
    if (OnVictoryHex(defender)) s += 2;
    return s;
}

bool AttackBestTarget(UnitRecord* unit) {
    int16_t unitIx = -1, player = -1;
    // Searches with the location map as it stands; unlike AttackWithUnit, this does not rebuild
    // it.
    if (FindBestTarget(unit, &unitIx, &player, 0) <= 0) return false;
    return AiAttack(unit, TargetOf(unitIx, player));
}

bool AiAttack(UnitRecord* attacker, UnitRecord* defender) {
    if (!IsUnitOnMap(attacker) || !IsUnitOnMap(defender)) return false;
    // Measured afresh, since either unit may have moved after the target was scored.
    const uint16_t range = HexDistance(attacker->x, attacker->y, defender->x, defender->y);
    if (!CanAttackTarget(attacker, defender, range)) return false;
    return performAttack(attacker, defender, range, /*ambush=*/0, /*predictOnly=*/0, /*wantLosses=*/1,
                         /*noReplay=*/0);
}

UnitRecord* MoveToAttack(UnitRecord* unit) {
    if (!IsUnitOnMap(unit) || HasUnitFlag(unit, UF_MOVED) || !HasUnitFlag(unit, UF_MAY_MOVE) || IsAtGoal(unit)) {
        return nullptr;
    }
    // Fills the move grid that GetHexMoveLeft reads below, where hexes marked 255 are passed over.
    CalcMoveRange(unit, 255, 255);
    const int16_t ux = unit->x, uy = unit->y;
    // The division truncates: 10 moves left search 3 hexes to each side.
    const int32_t r = unit->movesLeft / 3;
    const int16_t x1 = AiBoxHigh(ux, r, AiMapColumns()), y1 = AiBoxHigh(uy, r, AiMapRows());
    int16_t best = 0, moveX = -1, moveY = -1, targetIx = -1, targetPlayer = -1;
    for (int16_t x = AiBoxLow(ux, r); x <= x1; ++x) {
        for (int16_t y = AiBoxLow(uy, r); y <= y1; ++y) {
            if (GetHexMoveLeft(x, y) == 255) continue;
            // The unit is put on the hex for the trial only, because FindBestTarget measures from
            // its coordinates. They must be restored before the real move below.
            unit->x = x;
            unit->y = y;
            int16_t unitIx = -1, player = -1;
            const int16_t score = FindBestTarget(unit, &unitIx, &player, 0);
            if (score <= best) continue;
            best = score;
            moveX = x;
            moveY = y;
            targetIx = unitIx;
            targetPlayer = player;
        }
    }
    unit->x = ux;
    unit->y = uy;
    if (best == 0) return nullptr;

    AiMoveUnit(unit, moveX, moveY);
    TakeAiAction();
    if (!IsUnitOnMap(unit)) return nullptr;
    // The unit stopped short of the chosen hex, so targets are scored again from where it stands.
    // If none scores, the earlier target is kept and AiAttack still checks whether it can be
    // attacked.
    if (unit->x != moveX || unit->y != moveY) {
        BuildUnitLocationMap();
        int16_t unitIx = -1, player = -1;
        if (FindBestTarget(unit, &unitIx, &player, 0) > 0) {
            targetIx = unitIx;
            targetPlayer = player;
        }
    }
    return TargetOf(targetIx, targetPlayer);
}

void KillingAttacks(int32_t player) {
    if (!AiMayGoOn() || !IsPlayerIndex(player)) return;
    for (UnitRecord& unit : gUnits[player]) {
        // Asked again before each unit, so the phase can stop partway through the list.
        if (!AiMayGoOn()) return;
        if (!IsUnitOnMap(&unit) || !HasUnitFlag(&unit, UF_MAY_ATTACK)) continue;
        AttackWithUnit(&unit, /*wave=*/false);
    }
}

void AttackWaves(int32_t player) {
    if (!AiMayGoOn() || !IsPlayerIndex(player)) return;
    for (int wave = 0; wave < kWaves; ++wave) {
        for (UnitRecord& unit : gUnits[player]) {
            if (!AiMayGoOn()) return;
            if (!IsUnitOnMap(&unit) || !HasUnitFlag(&unit, UF_MAY_ATTACK)) continue;
            // A unit's class matches at most one wave, so the outer loop only sets the order: art
            // units (0) act before war units (1), wherever they stand in the list.
            if (gAiAttackWave[AiUnitClass(&unit)] != wave) continue;
            AttackWithUnit(&unit, /*wave=*/true);
        }
    }
}
