// What the special-ability handlers share: the two guard tests that tell a
// combat slot from a unit record, and the effects that several rows repeat.
#pragma once

#include "rules/combatants.h"

#include <cstdint>

struct EquipRecord;
struct UnitRecord;

// Handler logs go to DebugLog as notes: a handler asked about a unit or a
// combat it does not apply to says so, which happens in every battle.
void LogSpecial(const char* text);

// The pair test: combatIx is a slot 1..3 whose opponent (1..3) names it back.
// Returns the opponent slot, or null after logging failLog.
CombatantSlot* PairOpponent(uint8_t combatIx, const char* failLog);
// Slot combatIx when it is 1..3, else null after logging failLog.
CombatantSlot* OwnSlot(uint8_t combatIx, const char* failLog);
// True when the record is one of gUnits (not a slot's copy or a loose record).
bool IsUnitTableRecord(const UnitRecord* unit);
// The unit-table test: IsUnitTableRecord, logging failLog when it fails.
bool UnitTableTest(const UnitRecord* keyMaster, const char* failLog);
// The slot's equipment record; the copy's own when the slot has none.
const EquipRecord* SlotEquipment(const CombatantSlot* slot);

// specialValue + amount when specialValue is above 0; true either way.
bool AddWhenPositive(UnitRecord* unit, int32_t amount);
// A GET_STATS bonus: after the unit-table test, for a stat the handler names
// (`named`), AddWhenPositive; false for the other stats.
bool PositiveStatBonus(UnitRecord* keyMaster, bool named, int32_t amount, const char* failLog);
// Attacks halved, rounded up (7 -> 4, 1 -> 1, 0 -> 0).
uint8_t HalfRoundedUp(uint8_t attacks);
// Disruption and Hypnotic Gaze: held by the attacker, they halve the
// defender's attacks. After the pair test; false for any other slot.
bool HalveDefenderAttacks(uint8_t combatIx, const char* failLog);
// Every suppressed man of the slot counts as killed.
void SuppressedBecomeKilled(CombatantSlot* slot);
// Takes one man back from the slot's losses, never below 0.
void OneLessSuppressed(CombatantSlot* slot);

// ArmorPiercing and its repeats: against war machines and vehicles the
// opponent's armour is halved toward 0. After the pair test.
bool PierceArmour(uint8_t combatIx, const char* failLog);
// Lethal and its repeats: unless the opponent is a vehicle or resistant, its
// suppressed men count as killed. After the pair test; true when it passed.
bool LethalHits(uint8_t combatIx, const char* failLog);
// The fear of Fearsome, WarShout and HelmOfBelun: morale m of a target not
// holding 6, 33 or 21 becomes 100 - (100 - m) x 1.5, truncated, 0..255.
void ApplyFear(CombatantSlot* target);
// The terror of Terrifying and StormcrossSword: morale m of a target not
// holding 21 becomes (100 - m) x 2.5, truncated, 0..255.
void ApplyTerror(CombatantSlot* target);
// Last-chance survival of a slot at 0 strength: 1d100 above 50 leaves it one
// man. After the pair test; true whenever the die was rolled.
bool LuckyEscape(uint8_t combatIx, const char* failLog);
// The healing of Regeneration, VrakkanRegeneration and MediPack at the end
// of the owner's turn. After the unit-table test.
bool HealWounds(UnitRecord* unit, const char* failLog);
// Every wounded man back at once: wounds 0, curStrength = maxStrength -
// casualties (never lowered, never wrapped).
void ReturnAllWounded(UnitRecord* unit);
// The hidden-unit move mark of Warping and WarpSkien.
bool WarpMoveMark(UnitRecord* keyMaster, const char* failLog);
// A unit event that only sets moveAgain (Nimble and its repeats).
bool GrantMoveAgain(UnitRecord* keyMaster, const char* failLog);
// For STAT_FINAL: the unit gets `flag`; always false (other stats log).
bool FinalStatFlag(UnitRecord* keyMaster, uint8_t stat, uint32_t flag, const char* failLog, const char* otherStatLog);

// The four events of Frenzy, shared with BloodMoonOfVorhal, with its logs.
struct FrenzyLogs {
    const char* keyMaster;  // GET_STATS called for a slot copy
    const char* values;     // CALC_ARMOR or morale without a valid pair
    const char* combatIx;   // SET_COMBAT_FLAGS without a slot
};
bool FrenzyEffect(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags, const FrenzyLogs& logs);
