// The rules of an attack on the game state. Every random number of a real
// attack comes from the attack's seed, drawn in the order of the steps below
// (initiative dice, the shots of each volley, the specials' rolls, the
// supporting units' shots, the morale rolls and the retreat order), so that
// each peer given the seed reaches the same result. A prediction draws from
// the same generator only through the specials and puts it back when done.
#include "rules/attack_resolution.h"

#include "foundation/dice.h"
#include "foundation/settings.h"
#include "rules/attack.h"
#include "rules/combatants.h"
#include "rules/morale.h"
#include "rules/volleys.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include <algorithm>

namespace {

constexpr uint8_t kRangedVolley = 1;
constexpr uint8_t kMeleeVolley = 0;
// The morale step after an attack carries no melee or ranged context.
constexpr uint8_t kAfterVolleys = 255;
constexpr int8_t kAmbushInitiative = 4;
constexpr uint8_t kSpottedMask = 0x0F;

// An award as AddExperience takes it: a huge one (a unit of glory value 1
// against a costly opponent) stays the largest award instead of wrapping.
int16_t ExperienceAward(int32_t earned) { return static_cast<int16_t>(std::clamp<int32_t>(earned, -32768, 32767)); }

// The unit has a map object that can be drawn (its save-under surface exists).
bool HasValidObject(const UnitRecord* unit) {
    return IsObjectIndex(unit->objectIx) && gObject[unit->objectIx].bgSurface != nullptr;
}

// Puts the dice generator back when a prediction ends, whatever its path.
class DiceStateKeeper {
public:
    DiceStateKeeper() : state_(GetDiceState()) {}
    ~DiceStateKeeper() { SetDiceState(state_); }
    DiceStateKeeper(const DiceStateKeeper&) = delete;
    DiceStateKeeper& operator=(const DiceStateKeeper&) = delete;

private:
    uint32_t state_;
};

// Puts a unit's record back when a prediction ends: the specials of the
// initiative step write their scratch value into the units themselves.
class UnitKeeper {
public:
    explicit UnitKeeper(UnitRecord* unit) : unit_(unit), saved_(*unit) {}
    ~UnitKeeper() { *unit_ = saved_; }
    UnitKeeper(const UnitKeeper&) = delete;
    UnitKeeper& operator=(const UnitKeeper&) = delete;

private:
    UnitRecord* unit_;
    UnitRecord saved_;
};

// One supporting unit qualifies to fire at the attacker.
bool MaySupport(const UnitRecord& unit, const UnitRecord& defender, const UnitRecord& attacker, uint8_t predictOnly) {
    if (unit.status <= UNIT_ARMY) return false;
    if (unit.player == defender.player && unit.unitIx == defender.unitIx) return false;
    const EquipRecord* equipment = unit.Equipment();
    if (equipment->classType != CLASS_DEVASTATOR) return false;
    // Hidden supporters are left out of predictions.
    if (predictOnly && gFogOfWar && (unit.spotState & kSpottedMask) == 0) return false;
    if (!(unit.flags & UF_MAY_SUPPORT)) return false;
    return HexDistance(unit.x, unit.y, attacker.x, attacker.y) <= GetUnitRange(equipment);
}

// The initiative difference of the attack; an ambush the attacker's slot
// refuses is played as an ordinary attack without an initiative roll.
int8_t AttackInitiative(UnitRecord* attacker, UnitRecord* defender, uint8_t* ambush, uint8_t predictOnly,
                        AttackView* view) {
    if (*ambush && (gCombatants[kCombatAttacker].combatFlags & COMBAT_NO_AMBUSH)) {
        *ambush = 0;
        return 0;
    }
    if (*ambush) {
        if (!predictOnly && view != nullptr) view->Ambush(gCombatants[kCombatDefender].classType);
        return kAmbushInitiative;
    }
    return static_cast<int8_t>(CalcInitiative(attacker, defender, predictOnly));
}

}  // namespace

bool ResolveAttackVolleys(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t* ambush,
                          uint8_t predictOnly, AttackView* view) {
    if (!SetupCombatant(kCombatAttacker, attacker, predictOnly)) return false;
    if (!SetupCombatant(kCombatDefender, defender, predictOnly)) return false;
    if (!HasValidObject(attacker) || !HasValidObject(defender)) return false;

    CombatantSlot& attacking = gCombatants[kCombatAttacker];
    CombatantSlot& defending = gCombatants[kCombatDefender];
    const int8_t initiative = AttackInitiative(attacker, defender, ambush, predictOnly, view);

    const uint8_t defenderRange = GetUnitRange(defender->Equipment());
    bool stop = false;
    for (int volley = kRangedVolley; volley >= kMeleeVolley && !stop; --volley) {
        const uint8_t volleyValue = static_cast<uint8_t>(volley);
        if (volley == kMeleeVolley) {
            uint16_t distance = 0;
            const bool supported = ResolveDefensiveFire(kCombatAttacker, kCombatDefender, predictOnly, &distance, view);
            if (supported && view != nullptr) view->SupportingFire(distance);
            if (supported && !*ambush && attacking.strength == 0) {
                if (view != nullptr) view->AttackerSpent();
                continue;
            }
            // There is no melee volley at a distance.
            if (range > 1) continue;
            if (!(attacking.combatFlags & COMBAT_CLOSE_ASSAULT)) {
                stop = true;
                continue;
            }
        }
        CalcArmorAndAttack(kCombatAttacker, kCombatDefender, initiative, volleyValue, predictOnly);
        if (attacking.strength <= 0 || defending.strength <= 0) continue;

        gAttackPredicted = 1;
        if (ResolveFire(kCombatAttacker, kCombatDefender, volleyValue, range, predictOnly, 1, view)) {
            ++defending.unit.timesAttacked;
        }
        // A faster scout strikes without being fired back at.
        const bool returnsFire = range == 1 || range <= defenderRange;
        const bool scoutEscapes = attacking.classType == CLASS_SCOUT && initiative > 0;
        if (returnsFire && !scoutEscapes) {
            ResolveFire(kCombatDefender, kCombatAttacker, volleyValue, range, predictOnly, 1, view);
        }
        gAttackPredicted = 0;
        // Both sides fired with the strength they had when the volley began.
        ApplyVolleyLosses(kCombatAttacker);
        ApplyVolleyLosses(kCombatDefender);
    }
    return true;
}

void SettleAttack(UnitRecord* attacker, UnitRecord* defender) {
    CombatantSlot& attacking = gCombatants[kCombatAttacker];
    CombatantSlot& defending = gCombatants[kCombatDefender];
    // Supporting fire leaves the attacker's slot facing the supporting unit;
    // the morale test is between attacker and defender, so their morale
    // abilities must find each other again.
    attacking.opponent = kCombatDefender;
    defending.opponent = kCombatAttacker;
    if (attacking.strength > 0 && defending.strength > 0) {
        CalcMoraleEffects(kCombatAttacker, kCombatDefender, kAfterVolleys);
    }

    *attacker = attacking.unit;
    *defender = defending.unit;

    // Each unit earns its own amount, judged on the final strengths.
    AddExperience(ExperienceAward(CalcEarnedExperience(attacker, defender)), attacker);
    AddExperience(ExperienceAward(CalcEarnedExperience(defender, attacker)), defender);

    attacker->flags |= UF_SEEN_FIRING;
    UpdateUnitSpotted(attacker);
}

void ClearAttackLosses(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush) {
    const CombatantSlot& attacking = gCombatants[kCombatAttacker];
    const CombatantSlot& defending = gCombatants[kCombatDefender];
    // A unit already removed during the attack (a retreat into a booby trap)
    // is not removed again.
    if (attacking.unit.curStrength == 0 && attacker->status != UNIT_FREE) RemoveUnit(attacker, 1, 0);
    if (defending.unit.curStrength == 0) {
        if (defender->status != UNIT_FREE) RemoveUnit(defender, 1, 0);
        const bool unmoved = !(attacker->flags & (UF_MOVED | UF_RAPID_FIRE));
        if (!ambush && (attacking.combatFlags & COMBAT_FOLLOW_UP) && range <= 1 && unmoved) {
            GrantFollowUpAttack(attacker, 0);
        }
    }
    // Units have moved or gone: the active unit's reach changes.
    if (gActiveUnit != -1) CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
}

bool ResolveDefensiveFire(uint8_t targetIx, uint8_t supportedIx, uint8_t predictOnly, uint16_t* distance,
                          AttackView* view) {
    CombatantSlot* target = GetCombatant(targetIx);
    CombatantSlot* supported = GetCombatant(supportedIx);
    if (target == nullptr || supported == nullptr || targetIx == 0 || supportedIx == 0) return false;
    if (target->unit.status <= UNIT_ARMY || supported->unit.status <= UNIT_ARMY) return false;
    const uint8_t player = supported->unit.player;
    if (player >= kMaxPlayers) return false;

    CombatantSlot& supporter = gCombatants[kCombatSupport];
    bool fired = false;
    // Only the defender's own player supports it, not its allies.
    for (UnitRecord& unit : gUnits[player]) {
        if (!MaySupport(unit, supported->unit, target->unit, predictOnly)) continue;
        *distance = HexDistance(unit.x, unit.y, supported->unit.x, supported->unit.y);
        if (!SetupCombatant(kCombatSupport, &unit, predictOnly) || supporter.strength == 0) continue;

        CalcArmorAndAttack(kCombatSupport, targetIx, 0, kRangedVolley, predictOnly);
        if (!predictOnly && (supporter.unit.spotState & kSpottedMask) == 0) {
            // Firing reveals it.
            supporter.unit.spotState = static_cast<uint8_t>(supporter.unit.spotState | 1);
            unit.spotState = static_cast<uint8_t>(unit.spotState | 1);
        }
        ResolveFire(kCombatSupport, targetIx, kRangedVolley, *distance, predictOnly, 0, view);
        ApplyVolleyLosses(targetIx);
        if (!predictOnly) {
            unit = supporter.unit;
            AddExperience(ExperienceAward(CalcEarnedExperience(&unit, &supported->unit) / 2), &unit);
            unit.flags |= UF_GAVE_SUPPORT_FIRE;
            unit.flags &= ~static_cast<uint32_t>(UF_MAY_SUPPORT);
            fired = true;
        }
    }
    return fired;
}

bool PredictAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush) {
    if (attacker == nullptr || defender == nullptr) return false;
    if (range > GetUnitRange(attacker->Equipment())) return false;
    const DiceStateKeeper diceKeeper;
    const UnitKeeper attackerKeeper(attacker);
    const UnitKeeper defenderKeeper(defender);
    return ResolveAttackVolleys(attacker, defender, range, &ambush, 1, nullptr);
}
