// The special abilities open to every race (1..33): the skills that the
// customisation screen sells (23..33) and those that come with equipment.
#include "rules/combatants.h"
#include "rules/special_handlers.h"
#include "rules/special_helpers.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/unit_stats.h"
#include "world/units.h"

namespace {

// Carries out the effects of specials 1 to 33, each called by the dispatcher when its event is
// raised. Combat handlers check their slot, mostly with the pair test, and then change fields of
// gCombatants such as attack, armour or losses for the later combat steps to read. The others
// insist on a record in the unit table and change its flags or its specialValue, which carries a
// stat in and out of GET_STATS. A true result reports an applied effect, but several handlers
// change state and still return false.
bool IsOneOf(uint8_t terrain, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return terrain == a || terrain == b || terrain == c || terrain == d;
}

// A stat bonus that needs a value of at least 1 before it looks at the stat.
bool SkillBonus(UnitRecord* keyMaster, bool named, int32_t amount, const char* failLog, const char* valueLog) {
    if (!UnitTableTest(keyMaster, failLog)) return false;
    // Checked before the stat is looked at, so a value of 0 is logged for unnamed stats too. A
    // unit without a given attack therefore gains none: with amount 4, a value of 6 becomes 10
    // while 0 stays 0.
    if (keyMaster->specialValue < 1) {
        LogSpecial(valueLog);
        return false;
    }
    // The ordinary outcome for stats the skill does not touch, hence no log.
    if (!named) return false;
    keyMaster->specialValue += amount;
    return true;
}

}  // namespace

bool ArmorPiercing(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    return PierceArmour(combatIx, "ArmorPiercing was not passed a valid combatIx \n");
}

bool CloudAttack(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "CloudAttack was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // An attack of 0 or less stays as it is, so the bonus strengthens an existing attack but never
    // creates one: 3 becomes 7, 0 remains 0.
    if (SlotEquipment(opponent)->moveMode != MOVE_FORMATION || own.attack <= 0) return false;
    own.attack = static_cast<int8_t>(own.attack + 4);
    return true;
}

bool Lethal(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    return LethalHits(combatIx, "Lethal was not passed a valid combatIx \n");
}

bool Disruption(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t flags) {
    CombatantSlot* opponent = PairOpponent(combatIx, "Disruption was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    // Unlike PierceArmour, this halves the armour of every kind of opponent. The division
    // truncates toward 0, so 7 becomes 3 and 1 becomes 0.
    if (flags & CALC_ARMOR) {
        opponent->armour = static_cast<int8_t>(opponent->armour / 2);
        return true;
    }
    // No exemption for vehicles or resistant targets here, in contrast to LethalHits.
    if (flags & INFLICT_DAMAGE) {
        SuppressedBecomeKilled(opponent);
        return true;
    }
    // Reached by the SET_COMBAT_FLAGS requests that the table row also accepts; they change
    // nothing.
    return false;
}

bool Explosive(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "Explosive was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // A resistant opponent cancels the bonus, and as in CloudAttack an attack of 0 or less is not
    // raised.
    if ((SlotEquipment(opponent)->unitFlags & EQUIP_RESISTANT) || own.attack <= 0) return false;
    own.attack = static_cast<int8_t>(own.attack + 3);
    return true;
}

// The morale step reads the change from the slot, so fear reports false.
bool Fearsome(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "Fearsome was not passed a valid combatIx \n");
    if (opponent != nullptr) ApplyFear(opponent);
    return false;
}

bool Frenzy(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const FrenzyLogs kLogs = {"Frenzy was not passed valid keyMaster \n",
                                     "Frenzy was not passed valid values \n",
                                     "Frenzy was not passed a valid combatIx \n"};
    return FrenzyEffect(combatIx, keyMaster, value, flags, kLogs);
}

bool Heroic(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    if (PairOpponent(combatIx, "Herioc was not passed a valid combatIx \n") == nullptr) return false;
    gCombatants[combatIx].morale = 100;
    return true;
}

bool Nimble(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return GrantMoveAgain(keyMaster, "Nimble was not passed a valid keyMaster \n");
}

// Last stand. The strength tested is the one before this volley's losses.
bool Immortal(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "Immortal was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    if (own.strength > 0) return false;
    // Against a key unit the rescue is withheld: strength stays at 0, yet the handler reports
    // true.
    if (opponent->unit.flags & UF_KEY_UNIT) return true;
    own.strength = 1;
    // The man put back into strength must also leave the losses, or he would be counted twice. The
    // row's priority of 1 places this after the unit's SingleEntity (priority 4), which has by
    // then moved the killed into suppressed.
    OneLessSuppressed(&own);
    return true;
}

bool Invisibility(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    if (!UnitTableTest(keyMaster, "Invisibility was not passed a valid keyMaster \n")) return false;
    // Either flag keeps the unit visible. HideAtEndOfTurn is less strict, as it tests UF_ATTACKED
    // alone, and it reports true when it hides the unit.
    if (!(keyMaster->flags & (UF_ATTACKED | UF_REST_OR_CAST))) keyMaster->flags |= UF_HIDDEN;
    return false;
}

bool Leader(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    // Here value is the stat number of the GET_STATS request. The flag is set on the STAT_FINAL
    // request, and the result is false even then because no specialValue was changed.
    return FinalStatFlag(keyMaster, value, UF_INSPIRING, "Leader was not passed a valid keyMaster \n",
                         "Leader was not called correctly \n");
}

bool LightningField(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    // Melee and defence are asked for in separate requests, so each gets its own 3. For a named
    // stat the result is true even when the value was 0 and nothing was added, whereas SkillBonus
    // returns false there.
    return PositiveStatBonus(keyMaster, value == STAT_MELEE || value == STAT_DEFENSE, 3,
                             "LightningField was not passed a valid keyMaster \n");
}

// Only the attacker springs up from cover.
bool PopUpAttack(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    static const char kLog[] = "PopUpAttack was not passed a valid combatIx \n";
    if (PairOpponent(combatIx, kLog) == nullptr) return false;
    // The table row accepts defender requests as well, so the side has to be told apart here by
    // slot number.
    if (combatIx != kCombatAttacker) {
        LogSpecial(kLog);
        return false;
    }
    CombatantSlot& own = gCombatants[combatIx];
    if (!IsOneOf(own.terrain, 0, 1, 8, 9)) return false;
    own.armour = static_cast<int8_t>(own.armour + 3);
    return true;
}

// Set-up has just marked the attacker's copy as having attacked: a unit that
// has not moved keeps one more attack, once a turn.
bool RapidFire(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* own = OwnSlot(combatIx, "RapidFire was not passed a valid combatIx \n");
    if (own == nullptr) return false;
    const uint32_t unitFlags = own->unit.flags;
    if ((unitFlags & UF_MOVED) || !(unitFlags & UF_ATTACKED) || (unitFlags & UF_RAPID_FIRE)) return false;
    // Both flags go into the slot's copy of the unit. UF_RAPID_FIRE makes the test above fail on
    // the next call, which is what limits the extra attack to one.
    own->unit.flags |= UF_MAY_ATTACK | UF_RAPID_FIRE;
    return true;
}

bool Regeneration(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return HealWounds(keyMaster, "Regeneration was not passed a valid keyMaster \n");
}

bool SeismicAttack(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t flags) {
    CombatantSlot* own = OwnSlot(combatIx, "SeismicAttack was not passed a valid combatIx \n");
    if (own == nullptr) return false;
    // The flag is set although the result is false. This branch needs no opponent, so it stands
    // before the opponent is looked up.
    if (flags & SET_COMBAT_FLAGS) {
        own->combatFlags |= COMBAT_IGNORE_COVER;
        return false;
    }
    // The opponent the slot names, without the mutual check; a slot number
    // beyond the table names nobody.
    if (own->opponent >= kCombatantSlots) return false;
    const uint8_t moveMode = SlotEquipment(&gCombatants[own->opponent])->moveMode;
    if (moveMode == MOVE_HOVER || moveMode == MOVE_FLYING) {
        // Returns at once, so the terrain bonus below cannot lift the attack again. Explosive runs
        // later (priority 5 against 8) and leaves an attack of 0 alone.
        own->attack = 0;
        return true;
    }
    bool applied = false;
    if (moveMode == MOVE_MOTORIZED) {
        own->attack = static_cast<int8_t>(own->attack + 2);
        applied = true;
    }
    // Adds to the motorized bonus: attack 4 against a motorized opponent, from terrain 6, becomes
    // 4 + 2 + 3 = 9. The terrain is that of the slot itself, not the opponent's.
    if (IsOneOf(own->terrain, 0, 1, 6, 7)) {
        own->attack = static_cast<int8_t>(own->attack + 3);
        applied = true;
    }
    return applied;
}

bool SingleEntity(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    // Stat number 4 asks for the unit's size; no stat function requests it.
    constexpr uint8_t kSizeStat = 4;
    if (flags & GET_STATS) {
        if (!UnitTableTest(keyMaster, "SingleEntity was not passed valid values \n")) return false;
        // Set on each stat request, before the value is examined, so the mark does not depend on
        // anyone asking for the size.
        keyMaster->flags |= UF_SINGLE_ENTITY;
        if (value != kSizeStat) return false;
        keyMaster->specialValue = keyMaster->maxStrength;
        return true;
    }
    if (PairOpponent(combatIx, "SingleEntity was not called correctly \n") == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // Set for both combat events, ahead of the branches, so either one is enough to mark the slot.
    own.combatFlags |= COMBAT_SINGLE_ENTITY;
    if (flags & CALC_NUM_ATTACKS) {
        // Taken from full strength, so losses do not reduce the attacks: with maxStrength 10 and 3
        // left it still makes 10.
        own.attacks = own.unit.maxStrength;
        return true;
    }
    if (flags & INFLICT_DAMAGE) {
        // One creature: a volley wounds it but kills no part of it outright.
        own.suppressed = static_cast<uint8_t>(own.suppressed + own.killed);
        // Cleared only after the sum has taken these men over: 2 suppressed and 3 killed become 5
        // and 0.
        own.killed = 0;
        return true;
    }
    return false;
}

bool HalveEnemyAttacks(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    return HalveDefenderAttacks(combatIx, "Disruption was not passed a valid combatIx \n");
}

bool Swarming(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "Swarming was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // Each earlier attack on the target counts 1, so attack 4 against a unit attacked twice
    // becomes 6. There is no test for a positive attack here, and the result is false although the
    // slot changed.
    own.attack = static_cast<int8_t>(own.attack + opponent->unit.timesAttacked);
    return false;
}

bool Terrifying(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "Terrifying was not passed a valid combatIx \n");
    if (opponent != nullptr) ApplyTerror(opponent);
    return false;
}

bool Warping(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return WarpMoveMark(keyMaster, "Warping was not passed a valid keyMaster \n");
}

bool BattleFortune(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    // At priority 3 this runs before Immortal at priority 1. If the die leaves one man, Immortal
    // finds strength above 0 and does nothing.
    return LuckyEscape(combatIx, "BattleFortune was not passed a valid keyMaster \n");
}

bool BoundingLeap(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return GrantMoveAgain(keyMaster, "BoundingLeap was not passed a valid keyMaster \n");
}

bool CrackShot(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return SkillBonus(keyMaster, value == STAT_LONG_RANGE, 4, "CrackShot was not passed a valid keyMaster \n",
                      "CrackShot was not passed valid values \n");
}

bool CrushingBlows(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return SkillBonus(keyMaster, value == STAT_MELEE, 4, "CrushingBlows was not passed a valid keyMaster \n",
                      "CrushingBlows was not passed valid values \n");
}

// Runs on both the armour and the attack event of a volley, so a volley
// gets the bonus twice.
bool FightingFury(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    if (PairOpponent(combatIx, "FightingFury was not passed a valid combatIx \n") == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // Half is rounded down: with maxStrength 5 the limit is 2, so 3 men do not qualify and 2 do.
    if (own.strength > own.unit.maxStrength / 2) return false;
    own.attack = static_cast<int8_t>(own.attack + 5);
    own.armour = static_cast<int8_t>(own.armour + 2);
    // An assignment, so unlike the two additions above it comes to the same on the second run.
    own.morale = 100;
    return true;
}

bool MasterWarrior(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    // Each of the three stats arrives in its own request and gets its own 2, provided its value is
    // at least 1.
    const bool named = value == STAT_MELEE || value == STAT_LONG_RANGE || value == STAT_DEFENSE;
    return SkillBonus(keyMaster, named, 2, "MasterWarrior was not passed a valid keyMaster \n",
                      "MasterWarrior was not passed valid values \n");
}

bool MightyStrike(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* own = OwnSlot(combatIx, "MightyStrike was not passed a valid combatIx \n");
    if (own == nullptr) return false;
    // Only marks the slot. No opponent is needed, so the slot check alone is enough.
    own->combatFlags |= COMBAT_FOLLOW_UP;
    return true;
}

bool Resolve(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return FinalStatFlag(keyMaster, value, UF_POWER_IMMUNE, "Resolve was not passed a valid keyMaster \n",
                         "Resolve was not passed a valid combatIx \n");
}

bool HideAtEndOfTurn(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    if (!UnitTableTest(keyMaster, "Invisibility was not passed a valid keyMaster \n")) return false;
    // Moving does not matter here; only having attacked keeps the unit in view.
    if (keyMaster->flags & UF_ATTACKED) return false;
    keyMaster->flags |= UF_HIDDEN;
    return true;
}

bool Tough(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return PositiveStatBonus(keyMaster, value == STAT_DEFENSE, 4, "Tough was not passed a valid keyMaster \n");
}

bool WarShout(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "WarShout was not passed a valid combatIx \n");
    // The table row lacks the ranged bit, so this answers melee requests only. Fearsome answers
    // them too, and an attacker holding both applies the fear twice: morale 80 falls to 70 and
    // then to 55.
    if (opponent != nullptr) ApplyFear(opponent);
    return false;
}
