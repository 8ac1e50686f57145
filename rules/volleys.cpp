// The combat steps of a volley. The dice are drawn in a fixed order (the
// initiative dice, then one die per shot), since every network peer re-runs
// the attack from the same seed and must reach the same numbers.
#include "rules/volleys.h"

#include "foundation/dice.h"
#include "rules/attack_presentation.h"
#include "rules/attack_resolution.h"
#include "rules/combatants.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/service_record.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

const int8_t gTerrainDefense[kTerrainDefenseEntries] = {4, 4, -1, 0, 1, 2, 3, 3, 1, 2, -1, -2, -2, 0};

namespace {

// The maneuver whose effect is the larger initiative die.
constexpr int16_t kInitiativeManeuver = 2;

constexpr uint8_t kInitiativeEventValue = 9;

// The combatant slot of a step; the callers pass 1, 2 or 3.
CombatantSlot* FightingSlot(uint8_t combatIx) {
    return combatIx >= 1 && combatIx < kCombatantSlots ? &gCombatants[combatIx] : nullptr;
}

// The initiative die of a player: 1d8 on the initiative maneuver, else 1d4;
// in predict mode the expected difference, 2 or 0.
int32_t InitiativeDie(uint8_t player, uint8_t predictOnly) {
    const bool largeDie = player < 4 && gPlayerRecords[player].selectedManeuver == kInitiativeManeuver;
    if (predictOnly) return largeDie ? 2 : 0;
    return ROLL_DICE(1, largeDie ? 8 : 4);
}

// Terrain cover of a hex; a hex without terrain gives none.
int32_t TerrainCover(uint8_t terrain) { return terrain < kTerrainDefenseEntries ? gTerrainDefense[terrain] : 0; }

int8_t LoseFive(int8_t value) { return value <= 5 ? 0 : static_cast<int8_t>(value - 5); }

}  // namespace

int32_t CalcInitiative(UnitRecord* attacker, UnitRecord* defender, uint8_t predictOnly) {
    // Each attack received this turn makes the defender easier to outpace.
    int32_t a = attacker->initiative + defender->timesAttacked;
    attacker->specialValue = a;
    if (RunSpecials(CALC_INITIATIVE, 0, attacker, kInitiativeEventValue, 1)) a = attacker->specialValue & 0xFFFF;

    int32_t d = defender->initiative;
    defender->specialValue = d;
    if (RunSpecials(CALC_INITIATIVE, 0, defender, kInitiativeEventValue, 0)) d = defender->specialValue;

    a += InitiativeDie(attacker->player, predictOnly);
    d += InitiativeDie(defender->player, predictOnly);
    return a - d;
}

bool CalcArmorAndAttack(uint8_t a, uint8_t d, int8_t initiativeDifference, uint8_t volley, uint8_t) {
    CombatantSlot* attacking = FightingSlot(a);
    CombatantSlot* defending = FightingSlot(d);
    if (attacking == nullptr || defending == nullptr) return false;

    attacking->opponent = d;
    defending->opponent = a;
    for (CombatantSlot* slot : {attacking, defending}) {
        slot->armour = static_cast<int8_t>(slot->unit.defense);
        slot->attack = static_cast<int8_t>(volley == 0 ? slot->unit.melee : slot->unit.longRange);
    }

    RunSpecials(CALC_ARMOR, d, &defending->unit, volley, 0);
    RunSpecials(CALC_ARMOR, a, &attacking->unit, volley, 1);
    RunSpecials(CALC_ATTACK_POWER, d, &defending->unit, volley, 0);
    RunSpecials(CALC_ATTACK_POWER, a, &attacking->unit, volley, 1);

    if (attacking->classType == CLASS_THAUMER && defending->classType == CLASS_WAR_MACHINE) {
        defending->armour = static_cast<int8_t>(defending->armour / 2);
    }

    for (CombatantSlot* slot : {attacking, defending}) {
        if (slot->unit.flags & UF_BROKEN) {
            slot->attack = LoseFive(slot->attack);
            slot->armour = LoseFive(slot->armour);
        }
    }

    // The side with the better initiative fights and covers itself better.
    if (initiativeDifference != 0) {
        CombatantSlot* faster = initiativeDifference > 0 ? attacking : defending;
        const int32_t bonus = std::min(3, std::abs(static_cast<int32_t>(initiativeDifference)));
        if (faster->attack > 0) faster->attack = static_cast<int8_t>(faster->attack + bonus);
        faster->armour = static_cast<int8_t>(faster->armour + bonus);
    }

    // Only the unit fired at takes cover; a penalty applies whatever the attacker.
    if (defending->classType != CLASS_AERIAL) {
        const int32_t cover = TerrainCover(defending->terrain);
        if (cover > 0) {
            if (!(attacking->combatFlags & COMBAT_IGNORE_COVER)) {
                const int32_t bonus = defending->classType == CLASS_TACTICAL ? 2 * cover : cover;
                defending->armour = static_cast<int8_t>(defending->armour + bonus);
            }
        } else {
            defending->armour = static_cast<int8_t>(defending->armour + cover);
        }
    }

    for (CombatantSlot* slot : {attacking, defending}) {
        slot->attack = std::max<int8_t>(slot->attack, 0);
        slot->armour = std::max<int8_t>(slot->armour, 0);
    }
    return true;
}

uint8_t CalcNumAttacks(uint8_t source, uint8_t target, uint16_t, uint8_t, uint8_t volley) {
    CombatantSlot* firing = FightingSlot(source);
    CombatantSlot* fired = FightingSlot(target);
    if (firing == nullptr || fired == nullptr) return 0;
    // Every man still fighting fires one shot.
    firing->attacks = static_cast<uint8_t>(std::max<int8_t>(firing->strength, 0));
    RunSpecials(CALC_NUM_ATTACKS, target, &fired->unit, volley, 0);
    RunSpecials(CALC_NUM_ATTACKS, source, &firing->unit, volley, 1);
    return firing->attacks;
}

bool InflictDamage(uint8_t source, uint8_t target, uint8_t volley, uint16_t range, uint8_t predictOnly, uint8_t flag) {
    return ResolveFire(source, target, volley, range, predictOnly, flag, predictOnly ? nullptr : &BattleAttackView());
}

bool ResolveFire(uint8_t source, uint8_t target, uint8_t volley, uint16_t range, uint8_t predictOnly, uint8_t flag,
                 AttackView* view) {
    CombatantSlot* firing = FightingSlot(source);
    CombatantSlot* fired = FightingSlot(target);
    if (firing == nullptr || fired == nullptr) return false;

    const int32_t attack = firing->attack;
    const int32_t armour = fired->armour;
    const int32_t shots = CalcNumAttacks(source, target, range, flag, volley);
    if (attack <= 0 || shots == 0) return false;

    int32_t chance = attack > armour ? 25 + 3 * (attack - armour) : 25 - 2 * (armour - attack);
    chance = std::clamp(chance, 5, 95);
    const int32_t killBand = chance / 5;

    int32_t killed = 0;
    int32_t suppressed = 0;
    if (predictOnly) {
        // The expected losses, rounded half up: (n + 50) / 100 is n / 100 rounded.
        killed = (shots * killBand + 50) / 100;
        suppressed = (shots * (chance - killBand) + 50) / 100;
    } else {
        const bool firstFire = !(firing->combatFlags & COMBAT_FIRE_SHOWN);
        firing->combatFlags |= COMBAT_FIRE_SHOWN;
        if (view != nullptr) view->Fire(&firing->unit, &fired->unit, firstFire);
        for (int32_t shot = 0; shot < shots; ++shot) {
            const int32_t roll = ROLL_DICE(1, 100);
            if (roll <= killBand)
                ++killed;
            else if (roll <= chance)
                ++suppressed;
        }
    }

    fired->killed = static_cast<uint8_t>(fired->killed + killed);
    fired->suppressed = static_cast<uint8_t>(fired->suppressed + suppressed);

    RunSpecials(INFLICT_DAMAGE, target, nullptr, volley, 0);
    RunSpecials(INFLICT_DAMAGE, source, nullptr, volley, 1);
    return predictOnly == 0;
}

void ApplyVolleyLosses(uint8_t combatIx, uint8_t) {
    CombatantSlot* slot = FightingSlot(combatIx);
    if (slot == nullptr) return;
    const int32_t left = slot->strength - slot->killed - slot->suppressed;
    slot->strength = static_cast<int8_t>(std::max(left, 0));
    slot->unit.curStrength = static_cast<uint8_t>(slot->strength);
    // The full counts, even when the strength bottomed out.
    slot->unit.casualties = static_cast<uint8_t>(slot->unit.casualties + slot->killed);
    slot->unit.wounds = static_cast<uint8_t>(slot->unit.wounds + slot->suppressed);
    slot->killed = 0;
    slot->suppressed = 0;
}
