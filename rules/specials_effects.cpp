// The temporary effects of the Crack Shot maneuver (70) and of the thaumer
// powers (71..77), and the data-only effect 78. Each removes itself from its
// holder when its owner's turn ends (70, 72, 73, 76, 77) or when the owner's
// next turn starts (71, 74, 75, 78).
#include "foundation/dice.h"
#include "rules/combatants.h"
#include "rules/maneuvers.h"
#include "rules/special_handlers.h"
#include "rules/special_helpers.h"
#include "rules/specials.h"
#include "world/service_record.h"
#include "world/unit_stats.h"
#include "world/units.h"

namespace {

constexpr uint16_t kInvisibleFeedback = 78;

// The removal at the effect's ending event, after the unit-table test.
bool Expire(UnitRecord* keyMaster, uint16_t special, const char* failLog) {
    if (!UnitTableTest(keyMaster, failLog)) return false;
    return RemoveSpecial(keyMaster, special);
}

// As Expire, for the effects whose stats are worked out once more after it.
bool ExpireAndRecalc(UnitRecord* keyMaster, uint16_t special, const char* failLog) {
    const bool removed = Expire(keyMaster, special, failLog);
    if (removed) RecalcUnitStats(keyMaster);
    return removed;
}

}  // namespace

bool CrackShotEffect(uint8_t combatIx, UnitRecord* keyMaster, uint8_t, uint32_t flags) {
    if ((flags & END_TURN) && IsUnitTableRecord(keyMaster)) {
        // The maneuver stands selected again for the owner's next use, its
        // deposit taken again like any selection's (the deposit comes back
        // when it is played), so that playing it again makes no glory.
        SelectManeuverFor(keyMaster->player, MANEUVER_CRACK_SHOT);
        if (RemoveSpecial(keyMaster, SPECIAL_M_CRACK_SHOT)) RecalcUnitStats(keyMaster);
    }
    CombatantSlot* opponent = PairOpponent(combatIx, "ManeuverCrackShot was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    opponent->armour = static_cast<int8_t>(opponent->armour / 2);
    return true;
}

bool PowerFortune(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const char kLog[] = "PowerFortune was not passed a valid combatIx \n";
    if (flags & GET_STATS) {
        if (!UnitTableTest(keyMaster, kLog)) return false;
        if (value == STAT_DEFENSE) AddWhenPositive(keyMaster, 2);
        return true;
    }
    if (flags & START_OWN_TURN) return Expire(keyMaster, SPECIAL_P_FORTUNE, kLog);
    LogSpecial("PowerFortune was not passed valid paramaters \n");
    return false;
}

// Every man the volley hit counts as killed, and twice; a single creature
// takes double wounds instead.
bool PowerDoom(uint8_t combatIx, UnitRecord* keyMaster, uint8_t, uint32_t flags) {
    if (flags & END_TURN) {
        return Expire(keyMaster, SPECIAL_P_DOOM, "PowerDoom was not passed a valid keyMaster during autoremove \n");
    }
    if (!(flags & INFLICT_DAMAGE)) return false;
    if (PairOpponent(combatIx, "PowerDoom was not passed a valid combatIx \n") == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    if (own.unit.flags & UF_SINGLE_ENTITY) {
        own.suppressed = static_cast<uint8_t>(own.suppressed * 2);
    } else {
        own.killed = static_cast<uint8_t>(2 * own.killed + 2 * own.suppressed);
        own.suppressed = 0;
    }
    return true;
}

bool PowerEldritchStorm(uint8_t combatIx, UnitRecord* keyMaster, uint8_t, uint32_t flags) {
    static const char kLog[] = "PowerEldritchStorm was not passed a valid combatIx \n";
    if (combatIx != 0 && PairOpponent(combatIx, kLog) != nullptr) {
        if (flags & CALC_ATTACK_POWER) {
            gCombatants[combatIx].attack = 0;
            return true;
        }
        LogSpecial("PowerEldritchStorm was not passed a valid keyMaster \n");
        return false;
    }
    if ((flags & END_TURN) && IsUnitTableRecord(keyMaster)) return RemoveSpecial(keyMaster, SPECIAL_P_ELDRITCH_STORM);
    LogSpecial(kLog);
    return false;
}

bool PowerFireAura(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const char kLog[] = "PowerFireAura was not passed valid values \n";
    if (flags & START_OWN_TURN) return ExpireAndRecalc(keyMaster, SPECIAL_P_FIRE_AURA, kLog);
    if (!UnitTableTest(keyMaster, kLog)) return false;
    if (value != STAT_DEFENSE && value != STAT_MELEE) return false;
    keyMaster->specialValue += 3;
    return true;
}

// The morale branch answers only a request of a volley, one that names its
// side: the row's mask takes no context bits, so the dispatcher never brings
// one here. The morale step after an attack (value 255, no context) and the
// Horror's test therefore pass the storm by, and its holder keeps the morale
// it has; the branch stays for a caller that raises the event for a volley.
bool PowerWindStorm(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const char kLog[] = "PowerWindStorm was not passed a valid keyMaster during autoremove \n";
    if (flags & START_OWN_TURN) {
        if (!UnitTableTest(keyMaster, kLog)) return false;
        RecalcUnitStats(keyMaster);
        return RemoveSpecial(keyMaster, SPECIAL_P_WIND_STORM);
    }
    if (flags & GET_STATS) {
        if (!UnitTableTest(keyMaster, kLog)) return false;
        if (value == STAT_MOVE) {
            keyMaster->specialValue = 0;
            return true;
        }
        if (value == STAT_MELEE || value == STAT_LONG_RANGE) {
            keyMaster->specialValue = keyMaster->specialValue < 3 ? 0 : keyMaster->specialValue - 3;
            return true;
        }
        return false;
    }
    if (!(flags & CALC_MORALE_EFFECTS) || !(flags & (EVENT_ATTACKER | EVENT_DEFENDER))) return false;
    if (PairOpponent(combatIx, "PowerWindStorm was not passed a valid combatIx \n") == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // The second die is rolled only when the first went above the morale.
    if (ROLL_DICE(1, 100) > own.morale && ROLL_DICE(1, 100) > own.morale) own.unit.flags |= UF_BROKEN;
    own.morale = 100;
    return true;
}

bool PowerHypnoticGaze(uint8_t combatIx, UnitRecord* keyMaster, uint8_t, uint32_t flags) {
    static const char kLog[] = "PowerHypnoticGaze was not passed a valid combatIx \n";
    if (flags & END_TURN) {
        return ExpireAndRecalc(keyMaster, SPECIAL_P_HYPNOTIC_GAZE,
                               "PowerHypnoticGaze was not passed a valid keyMaster during autoremove \n");
    }
    return HalveDefenderAttacks(combatIx, kLog);
}

// Acts through the stats only; its combat events do nothing.
bool PowerCatalyst(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const char kLog[] = "PowerCatalyst was not passed a valid keyMaster during autoremove \n";
    if (flags & END_TURN) return ExpireAndRecalc(keyMaster, SPECIAL_P_CATALYST, kLog);
    if (flags & GET_STATS) {
        if (!UnitTableTest(keyMaster, kLog)) return false;
        if (value != STAT_MELEE && value != STAT_LONG_RANGE && value != STAT_DEFENSE) return false;
        return AddWhenPositive(keyMaster, 3);
    }
    LogSpecial("PowerCatalyst was not passed a valid combatIx \n");
    return false;
}

bool InvisibleFeedback(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return Expire(keyMaster, kInvisibleFeedback, "InvisibleFeedback was not passed valid values \n");
}
