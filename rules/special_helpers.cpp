// Guard tests and repeated effects of the special-ability handlers.
#include "rules/special_helpers.h"

#include "foundation/dice.h"
#include "foundation/debug.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include <cstdint>

namespace {

constexpr uint16_t kFearsome = 6;
constexpr uint16_t kTerrifying = 21;
constexpr uint16_t kWarShout = 33;
constexpr int32_t kFriendlyHexMark = 0x2000;

// Index 0 is not a fighting slot, so an opponent field of 0 is rejected as well.
bool IsSlot(uint8_t combatIx) { return combatIx >= 1 && combatIx < kCombatantSlots; }

// A morale computed in floating point: truncated toward 0 and kept in the
// slot's byte (0..255) rather than wrapped.
uint8_t MoraleByte(double morale) {
    const auto whole = static_cast<int32_t>(morale);
    if (whole < 0) return 0;
    if (whole > 255) return 255;
    return static_cast<uint8_t>(whole);
}

}  // namespace

void LogSpecial(const char* text) { DebugLog(kLogNotes, "%s", text); }

// The link must hold both ways: slot 1 naming slot 2 is refused unless slot 2 names slot 1. A
// non-null result also proves combatIx is in range, and callers rely on that when they index
// gCombatants with it afterwards.
CombatantSlot* PairOpponent(uint8_t combatIx, const char* failLog) {
    if (IsSlot(combatIx)) {
        const uint8_t opponent = gCombatants[combatIx].opponent;
        if (IsSlot(opponent) && gCombatants[opponent].opponent == combatIx) return &gCombatants[opponent];
    }
    LogSpecial(failLog);
    return nullptr;
}

// For effects that touch one slot alone; unlike PairOpponent it does not ask for a matching
// opponent.
CombatantSlot* OwnSlot(uint8_t combatIx, const char* failLog) {
    if (IsSlot(combatIx)) return &gCombatants[combatIx];
    LogSpecial(failLog);
    return nullptr;
}

// The address must lie inside gUnits and on a record boundary, so null, a pointer into the middle
// of a record and a record stored elsewhere all fail. Comparing as integers avoids ordering
// pointers to unrelated objects.
bool IsUnitTableRecord(const UnitRecord* unit) {
    const auto address = reinterpret_cast<uintptr_t>(unit);
    const auto first = reinterpret_cast<uintptr_t>(&gUnits[0][0]);
    return address >= first && address < first + sizeof gUnits && (address - first) % sizeof(UnitRecord) == 0;
}

bool UnitTableTest(const UnitRecord* keyMaster, const char* failLog) {
    if (IsUnitTableRecord(keyMaster)) return true;
    LogSpecial(failLog);
    return false;
}

const EquipRecord* SlotEquipment(const CombatantSlot* slot) {
    // The slot's own equipment takes precedence; the unit's is the fallback when the slot has
    // none.
    return slot->equipment != nullptr ? slot->equipment : slot->unit.Equipment();
}

// A value of 0 or less is left alone, so a bonus of 3 turns 5 into 8 but does not create a stat
// the unit lacks. The result is true either way.
bool AddWhenPositive(UnitRecord* unit, int32_t amount) {
    if (unit->specialValue > 0) unit->specialValue += amount;
    return true;
}

bool PositiveStatBonus(UnitRecord* keyMaster, bool named, int32_t amount, const char* failLog) {
    // Tested before named, so a bad record is logged even for a stat the bonus does not concern.
    if (!UnitTableTest(keyMaster, failLog)) return false;
    if (!named) return false;
    return AddWhenPositive(keyMaster, amount);
}

// 3 attacks become 2 and 1 stays 1, so halving alone does not silence a unit. The sum is formed as
// an int, so 255 gives 128 without wrapping.
uint8_t HalfRoundedUp(uint8_t attacks) { return static_cast<uint8_t>((attacks + 1) / 2); }

bool HalveDefenderAttacks(uint8_t combatIx, const char* failLog) {
    CombatantSlot* opponent = PairOpponent(combatIx, failLog);
    if (opponent == nullptr) return false;
    // Works just for the attacker's slot, whose opponent is the defender; from another slot
    // nothing is halved.
    if (combatIx != kCombatAttacker) {
        LogSpecial(failLog);
        return false;
    }
    opponent->attacks = HalfRoundedUp(opponent->attacks);
    return true;
}

void SuppressedBecomeKilled(CombatantSlot* slot) {
    // Add first, clear second: the men move from one count to the other and must not appear in
    // both.
    slot->killed = static_cast<uint8_t>(slot->killed + slot->suppressed);
    slot->suppressed = 0;
}

void OneLessSuppressed(CombatantSlot* slot) {
    // A slot already at 0 strength may have had nobody suppressed by this
    // fire; wrapping to 255 would hand the unit 255 wounds.
    if (slot->suppressed > 0) --slot->suppressed;
}

bool PierceArmour(uint8_t combatIx, const char* failLog) {
    CombatantSlot* opponent = PairOpponent(combatIx, failLog);
    if (opponent == nullptr) return false;
    const EquipRecord* equipment = SlotEquipment(opponent);
    if (equipment->classType != CLASS_WAR_MACHINE && !(equipment->unitFlags & EQUIP_VEHICLE)) return false;
    // Integer division drops the fraction toward 0: armour 5 becomes 2.
    opponent->armour = static_cast<int8_t>(opponent->armour / 2);
    return true;
}

bool LethalHits(uint8_t combatIx, const char* failLog) {
    CombatantSlot* opponent = PairOpponent(combatIx, failLog);
    if (opponent == nullptr) return false;
    // Either flag spares the opponent, but the function still returns true, so true means a valid
    // pair rather than a changed count.
    if (!(SlotEquipment(opponent)->unitFlags & (EQUIP_VEHICLE | EQUIP_RESISTANT))) SuppressedBecomeKilled(opponent);
    return true;
}

void ApplyFear(CombatantSlot* target) {
    if (HasSpecial(&target->unit, kFearsome) || HasSpecial(&target->unit, kWarShout) ||
        HasSpecial(&target->unit, kTerrifying)) {
        return;
    }
    // Widens the gap to 100 by half: morale 75 becomes 62.5, stored as 62, and morale 20 would be
    // -20, stored as 0.
    target->morale = MoraleByte(100.0 - (100.0 - target->morale) * 1.5);
}

void ApplyTerror(CombatantSlot* target) {
    if (HasSpecial(&target->unit, kTerrifying)) return;
    target->morale = MoraleByte((100.0 - target->morale) * 2.5);
}

bool LuckyEscape(uint8_t combatIx, const char* failLog) {
    // Called for its check alone; it makes the indexing below valid.
    if (PairOpponent(combatIx, failLog) == nullptr) return false;
    CombatantSlot& own = gCombatants[combatIx];
    if (own.strength > 0) return false;
    // Rolls of 51 to 100 save one man, an even chance. A failed roll still returns true.
    if (ROLL_DICE(1, 100) > 50) {
        own.strength = 1;
        OneLessSuppressed(&own);
    }
    return true;
}

bool HealWounds(UnitRecord* unit, const char* failLog) {
    if (!UnitTableTest(unit, failLog)) return false;
    if (unit->wounds == 0) return false;
    // A unit that has acted regains one man for one wound; one that has not gets all its wounded
    // back. At full strength neither branch applies and the wounds remain, yet the result is true.
    if ((unit->flags & UF_ACTED) && unit->curStrength < unit->maxStrength) {
        --unit->wounds;
        ++unit->curStrength;
    } else if (unit->curStrength < unit->maxStrength) {
        ReturnAllWounded(unit);
    }
    return true;
}

void ReturnAllWounded(UnitRecord* unit) {
    unit->wounds = 0;
    // Casualties can exceed the unit's size (a volley's full losses are
    // booked even past 0 strength): healing then gives back nobody rather
    // than wrapping the byte.
    const int32_t healed = unit->maxStrength - unit->casualties;
    // With a maximum of 15 and 4 casualties, strength 8 rises to 11. Strength is not lowered here.
    if (healed > unit->curStrength) unit->curStrength = static_cast<uint8_t>(healed);
}

bool WarpMoveMark(UnitRecord* keyMaster, const char* failLog) {
    if (!UnitTableTest(keyMaster, failLog)) return false;
    // Replaces the value instead of adding to it, so an earlier figure in specialValue is lost.
    keyMaster->specialValue = kFriendlyHexMark;
    return true;
}

bool GrantMoveAgain(UnitRecord* keyMaster, const char* failLog) {
    if (!UnitTableTest(keyMaster, failLog)) return false;
    keyMaster->flags |= UF_MOVE_AGAIN;
    return true;
}

// Returns false on every path, even after setting the flag: the effect is found in the record's
// flags, not in the result.
bool FinalStatFlag(UnitRecord* keyMaster, uint8_t stat, uint32_t flag, const char* failLog, const char* otherStatLog) {
    if (!UnitTableTest(keyMaster, failLog)) return false;
    if (stat == STAT_FINAL) {
        keyMaster->flags |= flag;
    } else {
        LogSpecial(otherStatLog);
    }
    return false;
}

// The events are tested in a fixed order and the first match ends the call, so flags carrying two
// of them get just the earlier effect.
bool FrenzyEffect(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags, const FrenzyLogs& logs) {
    if (flags & GET_STATS) {
        return PositiveStatBonus(keyMaster, value == STAT_MELEE, 3, logs.keyMaster);
    }
    if (flags & CALC_ARMOR) {
        if (PairOpponent(combatIx, logs.values) == nullptr) return false;
        CombatantSlot& own = gCombatants[combatIx];
        if (flags & EVENT_RANGED) {
            // Against ranged fire armour drops by 2 with a floor of 0: 5 becomes 3 and 1 becomes
            // 0. Otherwise it rises by 2.
            own.armour = static_cast<int8_t>(own.armour < 2 ? 0 : own.armour - 2);
        } else {
            own.armour = static_cast<int8_t>(own.armour + 2);
        }
        return true;
    }
    if (flags & CALC_MORALE_EFFECTS) {
        if (PairOpponent(combatIx, logs.values) == nullptr) return false;
        // The morale test passes when a roll of 1 to 100 does not exceed this value, so 100 cannot
        // fail unless a handler that runs later lowers it.
        gCombatants[combatIx].morale = 100;
        return true;
    }
    if (flags & SET_COMBAT_FLAGS) {
        CombatantSlot* own = OwnSlot(combatIx, logs.combatIx);
        if (own == nullptr) return false;
        own->combatFlags |= COMBAT_CLOSE_ASSAULT;
        return true;
    }
    return false;
}
