// The special-ability table, the event dispatch and the operations that add,
// find and remove a unit's specials.
#include "foundation/debug.h"
#include "foundation/text_tables.h"
#include "rules/combatants.h"
#include "rules/special_handlers.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/unit_stats.h"
#include "world/units.h"

namespace {

// Dispatches rule events to the specials a unit holds and keeps its ten special slots in order.
// RunSpecials turns an event into a request word, drops units that cannot care about it, and lets
// UnlockSpecials walk the slots and call each matching handler in gSpecialTable. That walk relies
// on the slots being packed by priority, which PlaceSpecial and RemoveSpecial maintain. Both also
// keep specialEvents equal to the combined masks of the held specials, because the early filter
// reads only that word.
constexpr uint32_t A = EVENT_ATTACKER;
constexpr uint32_t D = EVENT_DEFENDER;
constexpr uint32_t M = EVENT_MELEE;
constexpr uint32_t R = EVENT_RANGED;
constexpr uint32_t ADMR = A | D | M | R;

}  // namespace

// Rows are looked up by position, so a row must stand at its own number. A handler runs only when
// its mask holds every bit of the request: a defender's ranged morale request reaches Heroic (D,
// M, R) but not Fearsome (A, M, R). A row without context bits, such as Nimble, is reached through
// RunSpecials only with a value above 1, because value 0 or 1 adds side and attack bits that its
// mask lacks.
const SpecialDef gSpecialTable[kSpecialCount] = {
    {0, 0, 0, nullptr},
    {1, 8, CALC_ATTACK_POWER | ADMR, ArmorPiercing},
    {2, 5, CALC_ATTACK_POWER | A | D | R, CloudAttack},
    {3, 4, INFLICT_DAMAGE | ADMR, Lethal},
    {4, 8, SET_COMBAT_FLAGS | CALC_ARMOR | INFLICT_DAMAGE | A | D | R, Disruption},
    {5, 5, CALC_ATTACK_POWER | A | D | R, Explosive},
    {6, 5, CALC_MORALE_EFFECTS | A | M | R, Fearsome},
    {7, 5, SET_COMBAT_FLAGS | CALC_ARMOR | CALC_MORALE_EFFECTS | GET_STATS | ADMR, Frenzy},
    {8, 10, CALC_MORALE_EFFECTS | D | M | R, Heroic},
    {9, 5, POST_MOVEMENT, Nimble},
    {10, 1, INFLICT_DAMAGE | D | M | R, Immortal},
    {11, 5, END_TURN, Invisibility},
    {12, 5, GET_STATS, Leader},
    {13, 5, GET_STATS, LightningField},
    {14, 5, CALC_ARMOR | A | D | R, PopUpAttack},
    {15, 5, SET_COMBAT_FLAGS | A | M | R, RapidFire},
    {16, 5, END_TURN, Regeneration},
    {17, 8, SET_COMBAT_FLAGS | CALC_ATTACK_POWER | A | R, SeismicAttack},
    {18, 4, CALC_NUM_ATTACKS | INFLICT_DAMAGE | GET_STATS | ADMR, SingleEntity},
    {19, 3, CALC_NUM_ATTACKS | A | M | R, HalveEnemyAttacks},
    {20, 5, CALC_ATTACK_POWER | A | M | R, Swarming},
    {21, 5, CALC_MORALE_EFFECTS | A | M | R, Terrifying},
    {22, 5, CALC_MOVE_BLOCKING, Warping},
    {23, 3, INFLICT_DAMAGE | ADMR, BattleFortune},
    {24, 5, POST_MOVEMENT, BoundingLeap},
    {25, 5, GET_STATS, CrackShot},
    {26, 5, GET_STATS, CrushingBlows},
    {27, 5, CALC_ATTACK_POWER | CALC_ARMOR | ADMR, FightingFury},
    {28, 5, GET_STATS, MasterWarrior},
    {29, 5, SET_COMBAT_FLAGS | A | M | R, MightyStrike},
    {30, 10, GET_STATS, Resolve},
    {31, 5, END_TURN, HideAtEndOfTurn},
    {32, 5, GET_STATS, Tough},
    {33, 5, CALC_MORALE_EFFECTS | A | M, WarShout},
    {34, 5, INFLICT_DAMAGE | A | D | M, AcidBlood},
    {35, 5, POST_MOVEMENT, AdrenalineSack},
    {36, 5, GET_STATS, AuraOfTorment},
    {37, 5, GET_STATS, BioPlasmaAttack},
    {38, 5, GET_STATS, EnhancedSenses},
    {39, 5, GET_STATS, HardenedCarapace},
    {40, 5, GET_STATS, NullZone},
    {41, 5, END_TURN, VrakkanRegeneration},
    {42, 8, CALC_ATTACK_POWER | A | D | M, SharpenedClaws},
    {43, 4, INFLICT_DAMAGE | A | M | R, VenomSacks},
    {44, 5, GET_STATS, VoltageField},
    {45, 3, INFLICT_DAMAGE | D | M | R, WarpField},
    {46, 5, GET_STATS, AegisSuit},
    {47, 5, END_TURN, Mirrex},
    {48, 3, INFLICT_DAMAGE | ADMR, ConversionField},
    {49, 8, CALC_ATTACK_POWER | ADMR, FennicGrenades},
    {50, 5, END_TURN, MediPack},
    {51, 5, CALC_ARMOR | GET_STATS | ADMR, PowerField},
    {52, 5, GET_STATS, Scanners},
    {53, 9, INFLICT_DAMAGE | GET_STATS | EARN_EXPERIENCE | ADMR, ArmorOfOrrenTal},
    {54, 5, SET_COMBAT_FLAGS | CALC_ARMOR | CALC_MORALE_EFFECTS | GET_STATS | ADMR, BloodMoonOfVorhal},
    {55, 5, END_TURN, BloodOfYmre},
    {56, 5, GET_STATS, BookOfColwen},
    {57, 9, INFLICT_DAMAGE | EARN_EXPERIENCE | ADMR, ChaliceOfVorhal},
    {58, 5, GET_STATS, CrucibleOfOstr},
    {59, 5, CALC_SPOT_STRENGTH, EyesOfDaggoth},
    {60, 4, INFLICT_DAMAGE | GET_STATS | A | M | R, FistOfBlades},
    {61, 5, GET_STATS, ForceBarrier},
    {62, 5, CALC_MORALE_EFFECTS | GET_STATS | EARN_EXPERIENCE | D | M | R, HeartOfThePhoenix},
    {63, 9, CALC_NUM_ATTACKS | CALC_MORALE_EFFECTS | A | D | M, HelmOfBelun},
    {64, 5, 0, nullptr},
    {65, 3, INFLICT_DAMAGE | GET_STATS | ADMR, TessilorsMirror},
    {66, 5, GET_STATS, ChronalJewels},
    {67, 5, CALC_MORALE_EFFECTS | GET_STATS | A | D | M, StormcrossSword},
    {68, 5, GET_STATS, VisorOfBeyond},
    {69, 5, CALC_MOVE_BLOCKING, WarpSkien},
    {70, 5, CALC_ARMOR | END_TURN | A | M | R, CrackShotEffect},
    {71, 5, GET_STATS | START_OWN_TURN, PowerFortune},
    {72, 1, INFLICT_DAMAGE | END_TURN | D | M | R, PowerDoom},
    {73, 2, CALC_ATTACK_POWER | END_TURN | ADMR, PowerEldritchStorm},
    {74, 5, GET_STATS | START_OWN_TURN, PowerFireAura},
    {75, 5, CALC_MORALE_EFFECTS | GET_STATS | START_OWN_TURN, PowerWindStorm},
    {76, 9, CALC_NUM_ATTACKS | END_TURN | A | D | M, PowerHypnoticGaze},
    {77, 5, CALC_ATTACK_POWER | CALC_ARMOR | END_TURN | GET_STATS | ADMR, PowerCatalyst},
    {78, 5, START_OWN_TURN, InvisibleFeedback},
};

namespace {

// Number 0 passes, as row 0 exists; code that must skip empty slots tests for 0 itself.
bool IsValidSpecial(uint16_t special) { return special < kSpecialCount; }

// A slot's number as the table reads it; a negative value is no special.
uint16_t SlotSpecial(const UnitRecord* unit, int slot) { return static_cast<uint16_t>(unit->special_IX[slot]); }

// An empty slot, and a number without a row, rank below every special.
uint8_t PriorityOf(uint16_t special) { return IsValidSpecial(special) ? gSpecialTable[special].priority : 0; }

// Row 0 has an empty mask, so ORing over all ten slots needs no test for empty ones.
uint32_t MaskOf(uint16_t special) { return IsValidSpecial(special) ? gSpecialTable[special].eventMask : 0; }

// Gives an empty string when there is no name, because the result goes straight to a %s in the
// logs.
const char* SpecialName(uint16_t special) {
    const char* name = IsValidSpecial(special) ? gSpecialNames[special] : nullptr;
    return name != nullptr ? name : "";
}

const char* TypeName(const UnitRecord* unit) {
    const char* name = GetUnitTypeName(unit, 0);
    return name != nullptr ? name : "";
}

// One free slot is enough for an insertion, since the chain of displaced specials ends in the
// first empty slot it meets.
bool HasFreeSlot(const UnitRecord* unit) {
    for (int slot = 0; slot < kUnitSpecialSlots; ++slot) {
        if (unit->special_IX[slot] == 0) return true;
    }
    return false;
}

// The priority insertion: the special goes behind every special of its own
// priority, and each special it displaces moves on the same way. A special
// already held stays as it is (true). Refused (false, nothing changed) when
// all ten slots are full: the alternative, dropping the lowest special the
// unit held, would silently destroy a bought skill or artefact.
bool PlaceSpecial(UnitRecord* unit, uint16_t special, bool log) {
    // Tested before the room check, so adding a special again to a full unit still reports true.
    if (HasSpecial(unit, special) != 0) {
        if (log) DebugLog(kLogNotes, "Adding special %d, but already exists\n", special);
        return true;
    }
    // Decided before the first write: once the loop has begun, a full unit would push its last
    // special out with nowhere to go.
    if (!HasFreeSlot(unit)) {
        if (log) DebugLog(kLogNotes, "Unable to add special %d to unit\n", special);
        return false;
    }
    uint16_t carried = special;
    // Adding 3 (priority 4) to 4, 7, 19 (priorities 8, 5, 3) passes 4 and 7, takes the slot of 19,
    // and then puts 19 into the empty slot behind, giving 4, 7, 3, 19. Storing into an empty slot
    // makes carried 0, which ends the loop.
    for (int slot = 0; slot < kUnitSpecialSlots && carried != 0; ++slot) {
        const uint16_t standing = SlotSpecial(unit, slot);
        if (standing == carried) return true;  // a duplicate left by bad data collapses into one
        // The equality sends a carried special behind its equals, and this holds for displaced
        // ones too. Adding 1 (priority 8) to 7, 9 (both 5) gives 1, 9, 7, so the order among equal
        // priorities is not stable.
        if (standing != 0 && PriorityOf(carried) <= PriorityOf(standing)) continue;
        if (log) DebugLog(kLogNotes, "Swapping ability %d with ability %d at index %d\n", carried, standing, slot);
        unit->special_IX[slot] = static_cast<int16_t>(carried);
        // Only the new special can bring in new bits; for a displaced one they are normally set
        // already and the OR changes nothing.
        unit->specialEvents |= MaskOf(carried);
        carried = standing;
    }
    return true;
}

}  // namespace

bool RunSpecials(uint32_t event, uint8_t combatIx, UnitRecord* unit, uint8_t value, uint8_t attackerYN) {
    // Must come before the slot number is used as an index into gCombatants.
    if (combatIx >= kCombatantSlots) return false;
    const UnitRecord* record = combatIx != 0 ? &gCombatants[combatIx].unit : unit;
    if (record == nullptr || record->status < UNIT_ON_MAP) return false;
    const uint32_t flags = AddEventContextBits(event, value, attackerYN);
    // A cheap early exit only. The exact choice of specials is made row by row in UnlockSpecials.
    if (!UnitWantsEvent(combatIx, unit, flags)) return false;
    return UnlockSpecials(combatIx, unit, value, flags);
}

// A ranged CALC_ARMOR request for the attacker becomes 0x4 + 0x04000000 + 0x20000000 = 0x24000004.
// GET_STATS is exempt because its value is a stat number, and a stat numbered 0 or 1 would
// otherwise be taken for melee or ranged.
uint32_t AddEventContextBits(uint32_t event, uint8_t value, uint8_t attackerYN) {
    if (value > 1 || event == GET_STATS) return event;
    return event | (attackerYN ? EVENT_ATTACKER : EVENT_DEFENDER) | (value == 0 ? EVENT_MELEE : EVENT_RANGED);
}

// One shared bit is enough, so the test can pass although no handler will run. A unit holding just
// Lethal passes for a CALC_ARMOR combat request through the context bits alone.
bool UnitWantsEvent(uint8_t combatIx, UnitRecord* unit, uint32_t flags) {
    if (combatIx >= kCombatantSlots) return false;
    const UnitRecord* record = combatIx != 0 ? &gCombatants[combatIx].unit : unit;
    return record != nullptr && (record->specialEvents & flags) != 0;
}

bool UnlockSpecials(uint8_t combatIx, UnitRecord* unit, uint8_t value, uint32_t flags) {
    // A request of 0 has to be refused here, since every mask contains all of its zero bits and
    // each held special with a handler would run.
    if (combatIx >= kCombatantSlots || flags == 0) return false;
    // For a combat slot the handler gets the slot's own copy of the unit, so flags it sets through
    // keyMaster land in that copy and not in the record passed as unit.
    UnitRecord* keyMaster = combatIx != 0 ? &gCombatants[combatIx].unit : unit;
    if (keyMaster == nullptr) return false;
    bool result = false;
    int slot = 0;
    while (slot < kUnitSpecialSlots) {
        // Read afresh: a handler may have removed specials of this unit.
        const uint16_t special = SlotSpecial(keyMaster, slot);
        if (special != 0 && !IsValidSpecial(special)) {
            DebugLog(0, "an invalid specials index was passed into Unlock Specials");
        } else if (special != 0) {
            const SpecialDef& row = gSpecialTable[special];
            // All requested bits must be present. A defender's ranged CALC_ARMOR request runs
            // PowerField, whose mask has every context bit, but not CrackShotEffect, which lacks
            // the defender bit.
            if ((row.eventMask & flags) == flags && row.handler != nullptr) {
                DebugLog(kLogNotes, "Running %s for a %s\n", SpecialName(special), TypeName(keyMaster));
                // A false result neither stops the walk nor undoes anything. Fearsome and
                // Swarming, for example, change a slot and still return false, so the log line
                // below does not prove that nothing happened.
                if (row.handler(combatIx, keyMaster, value, flags)) {
                    result = true;
                } else {
                    DebugLog(kLogNotes, "error in special %s for unit %d of player %d during %x\n",
                             SpecialName(special), keyMaster->unitIx, keyMaster->player, flags);
                }
                // An effect that removed itself closed the slots up: the
                // special now standing here has not run yet.
                if (SlotSpecial(keyMaster, slot) != special) continue;
            }
        }
        ++slot;
    }
    return result;
}

bool AddSpecial(UnitRecord* unit, uint16_t special) {
    DebugLog(kLogNotes, "Attempting to add special %d to unit\n", special);
    if (unit == nullptr || !IsValidSpecial(special)) return false;
    // The race comes from the equipment record, so the limits follow what the unit is equipped as.
    const uint8_t race = unit->Equipment()->race;
    if (special >= kFirstWargear && special <= kLastWargear && race != RACE_IMPERIAL) return false;
    if (special >= kFirstArtefact && special <= kLastArtefact && race != RACE_SYLHARI) return false;
    // Handled here because PlaceSpecial would take 0 for an already held special while a slot is
    // empty, and refuse it on a full unit.
    if (special == 0) return true;
    return PlaceSpecial(unit, special, /*log=*/true);
}

// The result is 1-based so that it also works as a yes or no; subtract 1 to index special_IX.
// Asking for 0 finds the first empty slot.
uint8_t HasSpecial(UnitRecord* unit, uint16_t special) {
    if (unit == nullptr) return 0;
    for (int slot = 0; slot < kUnitSpecialSlots; ++slot) {
        if (SlotSpecial(unit, slot) == special) return static_cast<uint8_t>(slot + 1);
    }
    return 0;
}

bool RemoveSpecial(UnitRecord* unit, uint16_t special) {
    // Special 0 is no special: there is nothing to take away.
    if (special == 0) return false;
    const uint8_t held = HasSpecial(unit, special);
    if (held == 0) return false;
    DebugLog(kLogNotes, "Removing Special %s from unit\n", SpecialName(special));
    // With the special in the third slot, held is 3 and the copying starts at index 2, each slot
    // taking its right neighbour. Order and packing survive without sorting.
    for (int slot = held - 1; slot < kUnitSpecialSlots - 1; ++slot) unit->special_IX[slot] = unit->special_IX[slot + 1];
    // Without this a unit with ten specials would keep its last one twice.
    unit->special_IX[kUnitSpecialSlots - 1] = 0;
    // Rebuilt from nothing because specials share bits: clearing the mask of Fearsome would also
    // silence Terrifying, which listens to the same event.
    unit->specialEvents = 0;
    for (int slot = 0; slot < kUnitSpecialSlots; ++slot) unit->specialEvents |= MaskOf(SlotSpecial(unit, slot));
    // Comes last because the recalculation may dispatch events for this unit, which must then find
    // the closed slots and the new specialEvents.
    RecalcUnitStats(unit);
    return true;
}

bool InsertEquipmentSpecials(UnitRecord* unit) {
    if (unit == nullptr) return false;
    bool placedAll = true;
    const EquipRecord* equipment = unit->Equipment();
    for (int ix = 0; ix < 4; ++ix) {
        const uint16_t special = equipment->specials[ix];  // packed record: copied, not referenced
        // Empty entries and numbers without a row are skipped and do not count as a failure.
        if (special == 0 || !IsValidSpecial(special)) continue;
        // A refusal does not end the loop, so a later entry the unit already holds is still
        // accepted. Unlike RemoveSpecial, this function leaves the stats as they are.
        if (!PlaceSpecial(unit, special, /*log=*/false)) placedAll = false;
    }
    return placedAll;
}
