// The race special abilities: the Vrakkan mutations (34..45), the Imperial
// wargear (46..52) and the Sylhari artefacts (53..69). Some artefacts act only
// for particular unit types, named by equipment index.
#include "foundation/dice.h"
#include "rules/combatants.h"
#include "rules/special_handlers.h"
#include "rules/special_helpers.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/unit_stats.h"
#include "world/units.h"

namespace {

// Unit types an artefact is made for.
constexpr uint16_t kBladedancer = 9;
// FistOfBlades turns hits deadly only for this type and type 9. These numbers are compared with
// equipIx, so a renumbering of the equipment has to be carried over here.
constexpr uint16_t kBladesinger = 11;
constexpr uint16_t kMirrorSage = 25;
// StormcrossSword spreads terror for this type and 41, while HeartOfThePhoenix favours 39 and 42.
// The two pairs interleave, so each must be tested by equality and not as a range.
constexpr uint16_t kStormcrossGuard = 38;
constexpr uint16_t kStormcrossPaladin = 41;
constexpr uint16_t kPhoenixAdept = 39;
constexpr uint16_t kPhoenixExarch = 42;

// The stat that PowerField answers; no stat function requests it.
constexpr uint8_t kPowerFieldStat = 5;
// The only value for which ProphecySevra acts.
constexpr uint8_t kProphecyValue = 9;

// Each of the slot's killed men may be only wounded: 1d100 above 50 moves him
// from killed to suppressed. After the pair test; true when anyone had died.
bool Conversion(uint8_t combatIx, const char* failLog) {
    // The opponent is not used; the call stands for the index test, and gCombatants may be indexed
    // only once it has passed.
    if (PairOpponent(combatIx, failLog) == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // The count is taken before the loop because own.killed shrinks inside it; looping on the live
    // count would end early and leave some of the dead without a roll.
    const uint8_t dead = own.killed;
    for (uint8_t man = 0; man < dead; ++man) {
        // A roll of exactly 50 leaves the man dead. With 4 killed and rolls of 60, 50, 51 and 12,
        // two men move over: killed becomes 2 and suppressed rises by 2.
        if (ROLL_DICE(1, 100) > 50) {
            --own.killed;
            ++own.suppressed;
        }
    }
    // Reports that there were dead to roll for, even when no roll saved anyone.
    return dead > 0;
}

}  // namespace

bool AcidBlood(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    CombatantSlot* opponent = PairOpponent(combatIx, "AcidBlood was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    const CombatantSlot& own = gCombatants[combatIx];
    // Each count is halved by itself and rounded down before adding, so 3 suppressed and 3 killed
    // of its own give the opponent 1 + 1 = 2 more, not 3. A single casualty gives nothing.
    opponent->suppressed = static_cast<uint8_t>(opponent->suppressed + own.suppressed / 2 + own.killed / 2);
    return true;
}

// Value and flags are ignored, so the handler does the same for whatever event is sent to it; the
// choice of event rests with the caller.
bool AdrenalineSack(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return GrantMoveAgain(keyMaster, "AdrenalineSack was not passed a valid keyMaster \n");
}

bool AuraOfTorment(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return FinalStatFlag(keyMaster, value, UF_TORMENTING, "AuraOfTorment was not passed a valid keyMaster \n",
                         "AuraOfTorment was not called correctly \n");
}

// Grants a ranged attack to a unit without one, else strengthens it. Whether
// the unit has one is read from its equipment: the cached long-range stat is
// this handler's own earlier result, so testing it would flip the stat
// between 7 and 3 from one recalculation to the next.
bool BioPlasmaAttack(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    if (!UnitTableTest(keyMaster, "BioPlasmaAttack was not passed a valid keyMaster \n")) return false;
    // Requests for other stats return false with specialValue untouched, so one row can be asked
    // about every stat in turn.
    if (value != STAT_LONG_RANGE) return false;
    if (keyMaster->Equipment()->attackLong > 0) {
        keyMaster->specialValue += 3;
    } else {
        // Assigned, not added: whatever stood in specialValue before is dropped and the result is
        // 7. The branch above adds instead, so a running value of 5 becomes 8.
        keyMaster->specialValue = 7;
    }
    return true;
}

bool EnhancedSenses(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    // The stat is tested here and passed on as a bool, so the helper never sees value. The other
    // bonus handlers follow the same pattern, and one that serves several stats simply joins the
    // tests with or.
    return PositiveStatBonus(keyMaster, value == STAT_SPOT_RANGE, 2,
                             "EnhancedSenses was not passed a valid keyMaster \n");
}

bool HardenedCarapace(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return PositiveStatBonus(keyMaster, value == STAT_DEFENSE, 4,
                             "HardenedCarapace was not passed a valid keyMaster \n");
}

bool NullZone(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return FinalStatFlag(keyMaster, value, UF_POWER_IMMUNE, "NullZone was not passed a valid keyMaster \n",
                         "NullZone was not passed a valid keyMaster \n");
}

bool VrakkanRegeneration(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return HealWounds(keyMaster, "VrakkanRegeneration was not passed a valid keyMaster \n");
}

// Its stat branch is outside the row's mask, so only a direct call reaches it.
bool SharpenedClaws(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    if (flags & GET_STATS) {
        return PositiveStatBonus(keyMaster, value == STAT_MELEE, 1,
                                 "SharpenedClaws was not passed a valid keyMaster \n");
    }
    // Reached for every event without GET_STATS, so this branch relies on a valid combatIx and
    // never looks at keyMaster.
    return PierceArmour(combatIx, "SharpenedClaws was not passed a valid combatIx \n");
}

bool VenomSacks(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    return LethalHits(combatIx, "VenomSacks was not passed a valid combatIx \n");
}

bool VoltageField(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return PositiveStatBonus(keyMaster, value == STAT_MELEE || value == STAT_DEFENSE, 3,
                             "VoltageField was not passed a valid keyMaster \n");
}

bool WarpField(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    return LuckyEscape(combatIx, "WarpField was not passed a valid WarpField \n");
}

bool AegisSuit(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return FinalStatFlag(keyMaster, value, UF_POWER_IMMUNE, "AegisSuit was not passed a valid keyMaster \n",
                         "AegisSuit was not passed a valid keyMaster \n");
}

bool Mirrex(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    if (!UnitTableTest(keyMaster, "Mirrex was not passed a valid keyMaster \n")) return false;
    // A unit that has already attacked is not hidden again, but a hidden flag it still carries is
    // not cleared here either.
    if (!(keyMaster->flags & UF_ATTACKED)) keyMaster->flags |= UF_HIDDEN;
    // False even when the flag was set: the effect lies in the unit's flags, and no value in
    // specialValue has changed for the caller to take up.
    return false;
}

bool ConversionField(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    return Conversion(combatIx, "ConversionField was not passed a valid ConversionField \n");
}

bool FennicGrenades(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t) {
    return PierceArmour(combatIx, "FennicGrenades was not passed a valid combatIx \n");
}

bool MediPack(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    return HealWounds(keyMaster, "MediPack was not passed a valid keyMaster \n");
}

bool PowerField(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    if (flags & GET_STATS) {
        if (!UnitTableTest(keyMaster, "PowerField was not passed a valid keyMaster \n")) return false;
        if (value != kPowerFieldStat) return false;
        // The test for 1 comes first in an else-if chain, so one call moves the value by a single
        // step: 0 becomes 1, and 1 becomes 3. Two separate tests in the other order would carry 0
        // straight to 3. Other values stay as they are, though the answer is still true.
        if (keyMaster->specialValue == 1) {
            keyMaster->specialValue = 3;
        } else if (keyMaster->specialValue == 0) {
            keyMaster->specialValue = 1;
        }
        return true;
    }
    if (PairOpponent(combatIx, "PowerField was not passed a valid combatIx \n") == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // Helps against ranged events only, and only where some armour is left: armour 3 becomes 7,
    // while 0 stays 0.
    if (!(flags & EVENT_RANGED) || own.armour <= 0) return false;
    own.armour = static_cast<int8_t>(own.armour + 4);
    return true;
}

bool Scanners(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return PositiveStatBonus(keyMaster, value == STAT_SPOT_RANGE, 2, "Scanners was not passed a valid keyMaster \n");
}

// The armour will not let its wearer fall, and he learns nothing from it.
bool ArmorOfOrrenTal(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const char kLog[] = "ArmorOfOrrenTal was not passed a valid keyMaster \n";
    if (flags & (GET_STATS | EARN_EXPERIENCE)) {
        if (!UnitTableTest(keyMaster, kLog)) return false;
        // Experience is tested first, so it wins if both flags are set. Setting specialValue to 0
        // and answering true is what takes the wearer's gain away.
        if (flags & EARN_EXPERIENCE) {
            keyMaster->specialValue = 0;
            return true;
        }
        // The flag goes straight into the unit when the final stat is requested; the false below
        // says that specialValue was not altered.
        if (value == STAT_FINAL) keyMaster->flags |= UF_DISPIRITING;
        return false;
    }
    if (PairOpponent(combatIx, kLog) == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    // Steps in only when the blow would have left nobody; a unit with even one man standing is
    // passed over.
    if (own.strength > 0) return false;
    // The man who stands again must also leave the casualty counts, or he would be counted twice.
    // A suppressed man is taken first, a killed one only if there are none: strength 0 with 0
    // suppressed and 5 killed becomes strength 1 with 4 killed.
    own.strength = 1;
    if (own.suppressed != 0) {
        --own.suppressed;
    } else if (own.killed != 0) {
        // Both counts may be 0; wrapping would book 255 casualties.
        --own.killed;
    }
    return true;
}

bool BloodMoonOfVorhal(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    // The three texts are matched by position, for a bad keyMaster, bad values and a bad combatIx,
    // so their order has to follow the fields of FrenzyLogs.
    static const FrenzyLogs kLogs = {"BloodMoonOfVorhal was not passed valid keyMaster \n",
                                     "BloodMoonOfVorhal was not passed valid values \n",
                                     "BloodMoonOfVorhal was not passed a valid combatIx \n"};
    return FrenzyEffect(combatIx, keyMaster, value, flags, kLogs);
}

// Heals like Regeneration (without its full-strength test) and rallies the
// unit at the end of every turn of its owner.
bool BloodOfYmre(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    if (!UnitTableTest(keyMaster, "BloodOfYmre was not passed a valid keyMaster \n")) return false;
    bool healed = false;
    if (keyMaster->wounds > 0) {
        // A unit that acted gets one man back: 3 wounds and strength 5 become 2 and 6. The wound
        // and the man move together so that their sum stays the same. A unit that did not act has
        // its wounded returned by ReturnAllWounded.
        if (keyMaster->flags & UF_ACTED) {
            --keyMaster->wounds;
            ++keyMaster->curStrength;
        } else {
            ReturnAllWounded(keyMaster);
        }
        healed = true;
    }
    // Stands outside the wounds test, so a broken unit without wounded men rallies too. The result
    // does not show this, since it reports healing only.
    keyMaster->flags &= ~UF_BROKEN;
    return healed;
}

bool BookOfColwen(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    constexpr int32_t kThaumerCeiling = 4;
    if (!UnitTableTest(keyMaster, "BookOfColwen was not passed a valid keyMaster \n")) return false;
    if (value == STAT_THAUMER) {
        // Raises a rating below 4 by one and never lowers a higher one: 3 becomes 4, while 4 and 5
        // stay. The answer is true in each case.
        if (keyMaster->specialValue < kThaumerCeiling) ++keyMaster->specialValue;
        return true;
    }
    if (value == STAT_MELEE || value == STAT_LONG_RANGE || value == STAT_DEFENSE) {
        // The other three stats gain only when the bearer's equipment is of the thaumer class. For
        // other bearers the answer is still true, with the value unchanged.
        if (keyMaster->Equipment()->classType == CLASS_THAUMER) ++keyMaster->specialValue;
        return true;
    }
    return false;
}

// The wearer is made whole when its opponent has no men left. The experience
// branch needs a slot, which the experience event never brings.
bool ChaliceOfVorhal(uint8_t combatIx, UnitRecord* keyMaster, uint8_t, uint32_t flags) {
    CombatantSlot* opponent = PairOpponent(combatIx, "ChaliceOfVorhal was not passed a valid keyMaster \n");
    if (opponent == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    if (flags & INFLICT_DAMAGE) {
        if (opponent->strength <= 0) {
            // Strength and casualty counts are reset together, in the slot and in its copy of the
            // unit, so that no leftover count contradicts the full strength. Only the slot is
            // written; keyMaster is not touched here.
            own.strength = static_cast<int8_t>(own.unit.maxStrength);
            own.suppressed = 0;
            own.killed = 0;
            own.unit.wounds = 0;
            own.unit.casualties = 0;
        }
        // True for every damage event with a valid pair, also when the opponent still has men and
        // nothing was changed.
        return true;
    }
    if ((flags & EARN_EXPERIENCE) && opponent->strength <= 0) {
        keyMaster->specialValue += opponent->unit.experience / 10;
        return true;
    }
    return false;
}

bool CrucibleOfOstr(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    const bool named = value == STAT_LEADERSHIP || value == STAT_DEFENSE || value == STAT_LONG_RANGE;
    return PositiveStatBonus(keyMaster, named, 2, "CrucibleOfOstr was not passed a valid keyMaster \n");
}

// Its combat-flag branch is outside the row's mask, so only a direct call
// reaches it.
bool EyesOfDaggoth(uint8_t combatIx, UnitRecord* keyMaster, uint8_t, uint32_t flags) {
    static const char kLog[] = "EyesOfDaggoth was not passed a valid combatIx \n";
    if (flags & SET_COMBAT_FLAGS) {
        CombatantSlot* own = OwnSlot(combatIx, kLog);
        if (own == nullptr) return false;
        own->combatFlags |= COMBAT_NO_AMBUSH;
        return true;
    }
    if (!UnitTableTest(keyMaster, kLog)) return false;
    // The value is set, not raised: 1 and 5 both end as 2, while 0 stays 0. No stat number is
    // checked, so the handler must be called only for the value it is meant to set.
    if (keyMaster->specialValue > 0) keyMaster->specialValue = 2;
    return true;
}

bool FistOfBlades(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    if (flags & GET_STATS) {
        return PositiveStatBonus(keyMaster, value == STAT_MELEE, 2, "FistOfBlades was not passed a valid keyMaster \n");
    }
    CombatantSlot* opponent = PairOpponent(combatIx, "FistOfBlades was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    // The type comes from the slot's own copy of the unit, because keyMaster is not tested in this
    // branch. The melee bonus above has no such condition and serves any bearer.
    const uint16_t equipIx = gCombatants[combatIx].unit.equipIx;
    if (equipIx != kBladedancer && equipIx != kBladesinger) return false;
    SuppressedBecomeKilled(opponent);
    return true;
}

bool ForceBarrier(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return PositiveStatBonus(keyMaster, value == STAT_DEFENSE, 4, "ForceBarrier was not passed a valid keyMaster \n");
}

bool HeartOfThePhoenix(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const char kLog[] = "HeartOfThePhoenix was not passed valid values \n";
    if (flags & (GET_STATS | EARN_EXPERIENCE)) {
        if (!UnitTableTest(keyMaster, kLog)) return false;
        if (flags & EARN_EXPERIENCE) {
            // The gain is for types 39 and 42 only; other bearers keep their experience as it was,
            // but still get the inspiring flag and the morale below.
            if (keyMaster->equipIx != kPhoenixAdept && keyMaster->equipIx != kPhoenixExarch) return false;
            // The fraction is cut off, so 10 becomes 12 and a gain of 3 stays 3.
            keyMaster->specialValue = static_cast<int32_t>(keyMaster->specialValue * 1.25);
            return true;
        }
        if (value == STAT_FINAL) keyMaster->flags |= UF_INSPIRING;
        return false;
    }
    if (PairOpponent(combatIx, kLog) == nullptr) return false;
    if (!(flags & CALC_MORALE_EFFECTS)) return false;
    // A 1d100 cannot go above 100, so a test that breaks a unit on a roll above its morale cannot
    // break this one as long as the value stands.
    gCombatants[combatIx].morale = 100;
    return true;
}

bool HelmOfBelun(uint8_t combatIx, UnitRecord*, uint8_t, uint32_t flags) {
    CombatantSlot* opponent = PairOpponent(combatIx, "HelmOfBelun was not passed a valid combatIx \n");
    if (opponent == nullptr) return false;
    if (flags & CALC_MORALE_EFFECTS) {
        ApplyFear(opponent);
        // The fear has been applied to the opponent, yet the answer is false; the result cannot be
        // used to tell whether the helm acted.
        return false;
    }
    // Three things must meet: the event that counts attacks, an inspiring bearer, and the bearer
    // in the attacker's slot. A defending bearer keeps only the fear effect above.
    if ((flags & CALC_NUM_ATTACKS) && (gCombatants[combatIx].unit.flags & UF_INSPIRING) &&
        combatIx == kCombatAttacker) {
        opponent->attacks = HalfRoundedUp(opponent->attacks);
        return true;
    }
    return false;
}

bool ProphecySevra(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    if (!UnitTableTest(keyMaster, "ProphecySevra was not passed a valid keyMaster \n")) return false;
    // Both uses share this gate, so a turn-start or initiative event with any other value is
    // dropped before its flag is looked at.
    if (value != kProphecyValue) return false;
    if (flags & CALC_INITIATIVE) return AddWhenPositive(keyMaster, 2);
    if (!(flags & START_OWN_TURN)) return false;
    // A fifth of the enemy units hidden from the holder's side come to light.
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (player == keyMaster->player) continue;
        for (UnitRecord& unit : gUnits[player]) {
            // The low four bits of spotState are 0 while the unit is hidden, so anything else
            // means it needs no roll. Free records are skipped because they hold no unit.
            if (unit.status == UNIT_FREE || (unit.spotState & 0x0F) != 0) continue;
            // Each hidden unit rolls by itself, so a fifth is the average and not a quota. Only
            // the low four bits are replaced: 0x30 becomes 0x31, and the high bits survive.
            if (ROLL_DICE(1, 100) <= 20) unit.spotState = static_cast<uint8_t>((unit.spotState & 0xF0) | 1);
        }
    }
    return true;
}

bool TessilorsMirror(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    static const char kLog[] = "TessilorsMirror was not passed a valid combatIx \n";
    if (flags & GET_STATS) {
        return PositiveStatBonus(keyMaster, value == STAT_DEFENSE, 2,
                                 "TessilorsMirror was not passed a valid keyMaster \n");
    }
    // The type is checked before any die is rolled, so other bearers leave the casualties and the
    // random sequence alone. Conversion makes the pair test itself.
    const CombatantSlot* own = OwnSlot(combatIx, kLog);
    if (own == nullptr || own->unit.equipIx != kMirrorSage) return false;
    return Conversion(combatIx, kLog);
}

bool ChronalJewels(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return PositiveStatBonus(keyMaster, value == STAT_INITIATIVE, 2,
                             "ChronalJewels was not passed a valid combatIx \n");
}

bool StormcrossSword(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags) {
    if (flags & GET_STATS) {
        return PositiveStatBonus(keyMaster, value == STAT_MELEE || value == STAT_DEFENSE, 3,
                                 "StormcrossSword was not passed valid values \n");
    }
    if (flags & CALC_MORALE_EFFECTS) {
        CombatantSlot* opponent = PairOpponent(combatIx, "StormcrossSword was not passed a valid combatIx \n");
        if (opponent == nullptr) return false;
        const uint16_t equipIx = gCombatants[combatIx].unit.equipIx;
        // Terror needs one of these two types. With any other wielder the morale event runs on to
        // the log line and false.
        if (equipIx == kStormcrossGuard || equipIx == kStormcrossPaladin) {
            ApplyTerror(opponent);
            return true;
        }
    }
    LogSpecial("StormcrossSword was called improperly \n");
    return false;
}

bool VisorOfBeyond(uint8_t, UnitRecord* keyMaster, uint8_t value, uint32_t) {
    return PositiveStatBonus(keyMaster, value == STAT_SPOT_RANGE, 1,
                             "VisorOfBeyond was not passed a valid keyMaster \n");
}

bool WarpSkien(uint8_t, UnitRecord* keyMaster, uint8_t, uint32_t) {
    // The helper's answer is passed on unchanged, and combat slots play no part, as with
    // AdrenalineSack.
    return WarpMoveMark(keyMaster, "WarpSkien was not passed a valid keyMaster \n");
}
