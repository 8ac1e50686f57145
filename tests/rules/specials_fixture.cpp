/*
 * Builds units and combat slots for the special-ability tests, sends one event through RunSpecials
 * for each table row and compares the outcome. Units are written straight into the global gUnits
 * table, and the two combat slots are filled with copies of them, so a change to a record reaches
 * a fight only if it is made before FillSlots. The Run overloads keep that order: make the units,
 * adjust the records, fill the slots, overwrite slot values, fire the event, compare. Dice are
 * foretold by seeding, drawing and seeding again, which works only while nothing else draws in
 * between.
 */
#include "tests/rules/specials_fixture.h"

#include "foundation/dice.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/service_record.h"
#include "world/unit_stats.h"

#include <cstring>
#include <string>

// A failed assertion here is fatal, so googletest skips the test body and no test runs on missing
// equipment.
void SpecialsTest::SetUp() {
    ASSERT_TRUE(LoadEquipmentFile((std::string(VELMAR_TEST_GAME_DIR) + "/DemoEqp.eqp").c_str()));
    // 51 is the highest type number in the demo list, so a count above it makes each of those
    // types a valid index.
    ASSERT_GT(gNumEquipment, demo::kGlaiveThrower);
    // The tables are global and keep what the previous test left, including glory and selected
    // maneuvers, so they are zeroed for each test.
    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gCombatants, 0, sizeof gCombatants);
    std::memset(gPlayerRecords, 0, sizeof gPlayerRecords);
}

// Returns a pointer into gUnits, not a new object: a second call with the same player and index
// overwrites the earlier unit, and old pointers then see the new one.
UnitRecord* SpecialsTest::MakeUnit(int player, int unitIx, uint16_t equipIx, std::initializer_list<uint16_t> specials) {
    UnitRecord* unit = &gUnits[player][unitIx];
    *unit = UnitRecord{};
    unit->player = static_cast<uint8_t>(player);
    unit->unitIx = static_cast<int16_t>(unitIx);
    unit->equipIx = equipIx;
    unit->status = UNIT_ON_MAP;
    // Gives each unit its own hex: unit 5 of player 1 stands at 7, 3.
    unit->x = static_cast<int16_t>(2 + unitIx);
    unit->y = static_cast<int16_t>(2 + player);
    unit->race = unit->Equipment()->race;
    unit->maxStrength = unit->Equipment()->life;
    unit->curStrength = unit->maxStrength;
    unit->gloryValue = unit->Equipment()->gloryCost;
    // The specials go in before the recalculation so that their bonuses reach the cached stats.
    // The check is not fatal because googletest's ASSERT macros need a function that returns void.
    for (uint16_t special : specials) EXPECT_TRUE(AddSpecial(unit, special)) << "special " << special;
    RecalcUnitStats(unit);
    return unit;
}

void SpecialsTest::FillSlots(const UnitRecord* attacker, const UnitRecord* defender) {
    const UnitRecord* units[2] = {attacker, defender};
    for (uint8_t ix = 1; ix <= 2; ++ix) {
        CombatantSlot& slot = gCombatants[ix];
        // Clears what the last fight left, such as combat flags and losses, before the new values
        // go in.
        slot = CombatantSlot{};
        // A full copy, so what a handler does to the slot's unit leaves the record in gUnits
        // alone.
        slot.unit = *units[ix - 1];
        slot.equipment = slot.unit.Equipment();
        slot.classType = slot.equipment->classType;
        slot.strength = static_cast<int8_t>(slot.unit.curStrength);
        slot.attacks = slot.unit.curStrength;
        slot.armour = static_cast<int8_t>(slot.unit.defense);
        slot.attack = static_cast<int8_t>(slot.unit.melee);
        slot.terrain = 3;
        // 3 - ix swaps the slots: 1 gets opponent 2, and 2 gets opponent 1.
        slot.opponent = static_cast<uint8_t>(3 - ix);
        slot.morale = 80;
    }
}

std::vector<int> SpecialsTest::Specials(const UnitRecord* unit) {
    std::vector<int> held;
    for (int16_t special : unit->special_IX) {
        // A 0 ends the list, so a special stored behind a gap would not be reported.
        if (special == 0) break;
        held.push_back(special);
    }
    return held;
}

namespace {

// Overwrites all seven values, including those FillSlots took from the units. Table values must
// fit the narrow slot fields: 300 killed would be stored as 44.
void SetSlot(CombatantSlot& slot, const SlotValues& values) {
    slot.attack = static_cast<int8_t>(values.attack);
    slot.armour = static_cast<int8_t>(values.armour);
    slot.attacks = static_cast<uint8_t>(values.attacks);
    slot.suppressed = static_cast<uint8_t>(values.suppressed);
    slot.killed = static_cast<uint8_t>(values.killed);
    slot.strength = static_cast<int8_t>(values.strength);
    slot.morale = static_cast<uint8_t>(values.morale);
}

// None of these checks is fatal, so one run reports each value that differs.
void ExpectSlot(const CombatantSlot& slot, const SlotValues& want, const char* rule, const char* whose) {
    EXPECT_EQ(slot.attack, want.attack) << rule << ": " << whose << " attack";
    EXPECT_EQ(slot.armour, want.armour) << rule << ": " << whose << " armour";
    EXPECT_EQ(slot.attacks, want.attacks) << rule << ": " << whose << " attacks";
    EXPECT_EQ(slot.suppressed, want.suppressed) << rule << ": " << whose << " suppressed";
    EXPECT_EQ(slot.killed, want.killed) << rule << ": " << whose << " killed";
    EXPECT_EQ(slot.strength, want.strength) << rule << ": " << whose << " strength";
    EXPECT_EQ(slot.morale, want.morale) << rule << ": " << whose << " morale";
}

}  // namespace

void SpecialsTest::Run(const CombatCase& c) {
    UnitRecord* holder = MakeUnit(0, 0, c.holderType, {c.special});
    UnitRecord* opponent = MakeUnit(1, 0, c.opponentType);
    if (c.opponentSpecial != 0) {
        EXPECT_TRUE(AddSpecial(opponent, c.opponentSpecial)) << c.rule;
    }
    // These changes go to the records, since the slots copy them only further down.
    opponent->timesAttacked = c.opponentTimesAttacked;
    if (c.holderMax != 0) holder->maxStrength = c.holderMax;
    holder->flags |= c.holderFlags;
    opponent->flags |= c.opponentFlags;
    const uint8_t own = c.holder;
    const uint8_t other = static_cast<uint8_t>(3 - own);
    if (own == 1) {
        FillSlots(holder, opponent);
    } else {
        FillSlots(opponent, holder);
    }
    // Must follow FillSlots, which resets the slots and sets its own terrain and strengths.
    gCombatants[own].terrain = c.terrain;
    SetSlot(gCombatants[own], c.holderBefore);
    SetSlot(gCombatants[other], c.opponentBefore);
    // No unit is passed here. The slot number alone tells RunSpecials whose specials to run.
    RunSpecials(c.event, own, nullptr, c.value, c.side);
    ExpectSlot(gCombatants[own], c.holderAfter, c.rule, "holder");
    ExpectSlot(gCombatants[other], c.opponentAfter, c.rule, "opponent");
}

void SpecialsTest::Run(const FlagCase& c) {
    UnitRecord* holder = MakeUnit(0, 0, c.holderType, {c.special});
    UnitRecord* other = MakeUnit(1, 0, demo::kTrooper);
    if (c.slot == 1) {
        FillSlots(holder, other);
    } else {
        FillSlots(other, holder);
    }
    // Kept to prove afterwards that the handler changed the slot's copy and not the record,
    // although the record is what gets passed in.
    const uint32_t recordFlags = holder->flags;
    CombatantSlot& slot = gCombatants[c.slot];
    slot.combatFlags = 0;
    slot.unit.flags = c.unitFlags;
    RunSpecials(SET_COMBAT_FLAGS, c.slot, holder, 255, c.slot == 1 ? 1 : 0);
    EXPECT_EQ(slot.combatFlags, c.wantCombatFlags) << c.rule;
    EXPECT_EQ(slot.unit.flags, c.wantUnitFlags) << c.rule;
    EXPECT_EQ(holder->flags, recordFlags) << c.rule << ": only the copy changes";
}

void SpecialsTest::Run(const UnitCase& c) {
    UnitRecord* unit = MakeUnit(0, 0, c.type, {c.special});
    // Set after MakeUnit, whose recalculation may already have raised flags such as UF_INSPIRING.
    // A wanted flag must therefore come from the event itself.
    unit->flags = c.flags;
    unit->wounds = static_cast<uint8_t>(c.wounds);
    unit->curStrength = static_cast<uint8_t>(c.curStrength);
    unit->casualties = static_cast<uint8_t>(c.casualties);
    unit->specialValue = c.preset;
    const int32_t read = RunSpecials(c.event, 0, unit, c.value, 0) ? unit->specialValue : c.preset;
    EXPECT_EQ(read, c.want) << c.rule << ": value read back";
    EXPECT_EQ(unit->flags, c.wantFlags) << c.rule << ": flags";
    EXPECT_EQ(unit->wounds, c.wantWounds) << c.rule << ": wounds";
    EXPECT_EQ(unit->curStrength, c.wantCurStrength) << c.rule << ": curStrength";
}

void SpecialsTest::Seed(int32_t seed) {
    // Outside network games a seed equal to the last one is ignored.
    gRandomSeed = seed + 1;
    SetRandomSeed(seed, __LINE__, __FILE__);
}

// Drawing and then rewinding lets a test know the dice in advance: after Rolls(21, 1, 100) the
// next ROLL_DICE(1, 100) gives the returned value again.
std::vector<int> SpecialsTest::Rolls(int32_t seed, int count, int sides) {
    Seed(seed);
    std::vector<int> rolls;
    for (int i = 0; i < count; ++i) rolls.push_back(ROLL_DICE(1, sides));
    Seed(seed);
    return rolls;
}
