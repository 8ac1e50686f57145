// The front of every attack: the rules of its resolution run on the game
// state, and between their stretches the player is shown the attack and the
// other players are told of it, in the order peers and players rely on.
#include "rules/attack.h"

#include "foundation/dice.h"
#include "engine/map_view.h"
#include "net/senders.h"
#include "rules/attack_presentation.h"
#include "rules/attack_resolution.h"
#include "world/damage.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"

// ResolveAttackVolleys raises this just before the two sides fire and lowers it before the
// volley's losses are applied.
uint8_t gAttackPredicted = 0;

// A unit with a ranged attack is accepted as soon as the range fits, aerial targets included; the
// class of the target matters only for units whose longRange is 0.
bool CanAttackTarget(UnitRecord* attacker, UnitRecord* defender, uint16_t range) {
    if (attacker == nullptr || defender == nullptr) return false;
    if (attacker->side == defender->side) return false;
    if (!(attacker->flags & UF_MAY_ATTACK)) return false;
    if (range > GetUnitRange(attacker->Equipment())) return false;
    if (attacker->longRange != 0) return true;
    // A unit without a ranged attack fights only hand to hand, never an aerial unit.
    return defender->Equipment()->classType != CLASS_AERIAL && range <= 1;
}

// A prediction leaves at the top, before the undo flag, the seed or any message is touched. A real
// attack works on the combatant slots first and writes the two units' results back only in
// SettleAttack, so the steps between can still compare slots with records.
bool performAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush, uint8_t predictOnly,
                   uint8_t wantLosses, uint8_t noReplay) {
    if (attacker == nullptr || defender == nullptr) return false;
    if (predictOnly) {
        if (!PredictAttack(attacker, defender, range, ambush)) return false;
        if (wantLosses) ShowPredictedLosses(attacker, defender);
        return true;
    }
    if (range > GetUnitRange(attacker->Equipment())) return false;

    // Once dice are about to be rolled, the last move can no longer be taken back.
    gUnitCanUndo = 0;
    int32_t seed = 0;
    if (!noReplay) {
        // The seed must be set before the first roll, and the same number goes out with
        // MessageAttack, so a peer replaying the attack draws the same dice.
        seed = GetNewSeed();
        SetRandomSeed(seed, __LINE__, __FILE__);
    }
    ShowAttackStart(attacker);

    // A sabotaged unit's attack turns on itself, on the attack's seed.
    if (attacker->flags & UF_SABOTAGED) return DirectDamage(attacker, attacker->longRange, 0, 1, 0);

    // The ambush flag goes by address because the attacker's slot may refuse the ambush and clear
    // it; the message and the clean-up below then see the attack as it was really played.
    if (!ResolveAttackVolleys(attacker, defender, range, &ambush, 0, &BattleAttackView())) return false;
    if (!noReplay) MessageAttack(attacker, defender, range, ambush, seed, wantLosses);
    // Has to run before SettleAttack: it subtracts the records from the slots, and afterwards both
    // hold the same wounds and casualties.
    ShowAttackResult(attacker, defender);
    SettleAttack(attacker, defender);
    if (!noReplay) MessageUnitStatsFor(0, attacker, defender);
    // Removes destroyed units only after their final stats have been sent.
    ClearAttackLosses(attacker, defender, range, ambush);
    ShowAttackEnd();
    return true;
}

// A prediction passes no view, so nothing is animated or waited for. The text appears once after
// all supporters have fired, with the distance of the last one that qualified, measured to the
// supported unit.
bool RunDefensiveFire(uint8_t targetIx, uint8_t supportedIx, uint8_t predictOnly, uint8_t) {
    uint16_t distance = 0;
    const bool fired = ResolveDefensiveFire(targetIx, supportedIx, predictOnly, &distance,
                                            predictOnly ? nullptr : &BattleAttackView());
    if (fired) BattleAttackView().SupportingFire(distance);
    return fired;
}

void GrantFollowUpAttack(UnitRecord* unit, uint8_t predictOnly) {
    if (unit == nullptr || predictOnly) return;
    // UF_ATTACKED stays set beside UF_MAY_ATTACK; CanAttackTarget tests only the latter, so the
    // unit can strike again.
    unit->flags |= UF_SEEN_FIRING | UF_ATTACKED | UF_MAY_ATTACK | UF_ACTED;
}

bool IsNotAerial(UnitRecord*, UnitRecord* unit) { return unit->Equipment()->classType != CLASS_AERIAL; }

bool IsBlockingTerrain(int16_t terrain) {
    switch (terrain) {
        case TERRAIN_SYLHARI:
        case TERRAIN_IMPERIAL:
        case TERRAIN_MOUNTAIN:
        case TERRAIN_FOREST:
        case TERRAIN_JUNGLE:
            return true;
        default:
            return false;
    }
}

// Only the first hex on the way is tested: for a target three hexes off, the hexes beyond that
// first one are not looked at.
bool IsLineOpen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t side) {
    return !IsStepBlocked(x1, y1, HexDirection(x1, y1, x2, y2), side);
}

bool IsStepBlocked(int16_t x, int16_t y, uint8_t direction, uint8_t side) {
    // Moves the local copies of x and y, so everything below tests the neighbouring hex, not the
    // starting one.
    StepHex(direction, &x, &y);
    if (IsBlockingTerrain(GetHexTerrain(x, y))) return true;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active) continue;
        for (const UnitRecord& unit : gUnits[player]) {
            if (unit.status <= UNIT_ARMY || unit.x != x || unit.y != y || unit.side == side) continue;
            if (unit.Equipment()->classType != CLASS_AERIAL) return true;
        }
    }
    return false;
}

// Both units must exist. The halves truncate: columns 3 and 6 centre on column 4.
void CenterViewBetween(UnitRecord* a, UnitRecord* b) {
    CenterViewOnHex(static_cast<int16_t>((a->x + b->x) / 2), static_cast<int16_t>((a->y + b->y) / 2));
}
