// The unit table: lookup bounds, slot allocation, new units, counters and
// the glory pool.
#include "foundation/settings.h"
#include "tests/world/grid_fixture.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstring>

namespace {

using UnitsTest = GridTest;

// Checks the unit table, four players with 170 slots each, and the functions that look up,
// allocate, initialise, count and value its records. The tests write straight into gUnits,
// gEquipment and the player globals, call one function and compare the result or the changed
// record. Within a test, later checks often build on the state left by earlier ones, so the order
// of the lines matters.
TEST_F(UnitsTest, GetUnitBounds) {
    EXPECT_EQ(GetUnit(0, 170), nullptr);
    EXPECT_EQ(GetUnit(4, 0), nullptr);
    EXPECT_EQ(GetUnit(255, 0), nullptr);
    EXPECT_EQ(GetUnit(-1, 0), nullptr);
    EXPECT_EQ(GetUnit(0, -1), nullptr);
    EXPECT_EQ(GetUnit(3, 169), &gUnits[3][169]) << "a free slot is still returned";
}

TEST_F(UnitsTest, FreeSlots) {
    gUnits[1][0].status = UNIT_ARMY;
    gUnits[1][1].status = UNIT_ON_MAP;
    // A zero status makes a slot free whatever else it holds, so old values can linger in it.
    gUnits[1][5].curStrength = 7;  // free, with leftovers
    EXPECT_EQ(GetFreeUnitSlot(1, 5), 5);
    EXPECT_EQ(gUnits[1][5].curStrength, 7) << "a wanted slot is not cleared";
    gUnits[1][2].curStrength = 9;
    // Slots 0 and 1 are taken, so the search from the bottom reaches 2.
    EXPECT_EQ(GetFreeUnitSlot(1, 1), 2) << "the wanted slot is in use: the lowest free one";
    EXPECT_EQ(gUnits[1][2].curStrength, 0) << "cleared";
    EXPECT_EQ(GetFreeUnitSlot(4, 0), -1);
    EXPECT_EQ(GetFreeUnitSlot(-1, 0), -1);

    for (UnitRecord& unit : gUnits[2]) unit.status = UNIT_RESERVE;
    // A copy of the last slot shows that a search which finds nothing clears nothing either.
    UnitRecord before = gUnits[2][169];
    EXPECT_EQ(FindFreeUnitSlot(2), -1);
    EXPECT_EQ(std::memcmp(&before, &gUnits[2][169], sizeof before), 0);
}

TEST_F(UnitsTest, NewUnitComesFromItsEquipment) {
    // The record comes back by reference, so the assignments below change the type that
    // InitNewUnit reads.
    EquipRecord& type = MakeEquip(7, CLASS_ASSAULT, MOVE_OPEN, 6);
    type.life = 12;
    type.gloryCost = 55;
    type.attackMelee = 4;
    UnitRecord* unit = &gUnits[0][0];
    *unit = UnitRecord{};
    unit->equipIx = 7;
    // Leftovers of an earlier unit: experience, level, wounds and the special entry must all be
    // wiped, while equipIx has to survive as the source of the new values.
    unit->experience = 300;
    unit->level = 3;
    unit->wounds = 2;
    unit->special_IX[4] = 12;
    EXPECT_TRUE(InitNewUnit(unit));
    EXPECT_EQ(unit->level, 0);
    EXPECT_EQ(int(unit->experience), 0);
    EXPECT_EQ(unit->maxStrength, 12);
    EXPECT_EQ(unit->curStrength, 12);
    EXPECT_EQ(unit->wounds, 0);
    EXPECT_EQ(unit->move, 6);
    EXPECT_EQ(unit->gloryValue, 55);
    EXPECT_EQ(unit->special_IX[4], 0);
    EXPECT_EQ(unit->melee, 4) << "the cached stats are computed";
    EXPECT_EQ(unit->spotRange, 2);
}

TEST_F(UnitsTest, ClassRangeAndSmallAccessors) {
    // Indexed by class type; class 7 has the longest range, 3, and class 0 has none.
    const uint8_t ranges[9] = {0, 1, 1, 2, 2, 1, 1, 3, 2};
    for (uint8_t c = 0; c < 9; ++c) {
        EquipRecord e{};
        e.classType = c;
        EXPECT_EQ(GetUnitRange(&e), ranges[c]) << "class " << int(c);
    }
    EXPECT_EQ(GetUnitRange(nullptr), 0);

    UnitRecord* unit = AddUnit(0, 0, kGuns, 1, 1);
    EXPECT_EQ(GetUnitClassType(unit), CLASS_ARTILLERY);
    unit->equipIx = 100;
    // The out-of-range index falls back to equipment record 0, whose class is 0.
    EXPECT_EQ(GetUnitClassType(unit), 0);
    EXPECT_EQ(unit->Equipment(), &gEquipment[0]) << "an index beyond the table reads the empty record";

    unit->maxStrength = 10;
    unit->curStrength = 6;
    EXPECT_EQ(GetStrengthLost(unit), 4);
    // With curStrength still 6 the plain difference would be -6; the result stops at 0.
    unit->maxStrength = 0;
    EXPECT_EQ(GetStrengthLost(unit), 0);

    unit->maxStrength = 10;
    // 6 men fit, 2 wounded and 2 fallen make up the full 10, and restoring brings all of them
    // back.
    unit->wounds = 2;
    unit->casualties = 2;
    unit->flags |= UF_BROKEN;
    RestoreUnitStrength(unit);
    EXPECT_EQ(unit->curStrength, 10);
    EXPECT_EQ(unit->wounds + unit->casualties, 0);
    EXPECT_FALSE(unit->flags & UF_BROKEN);

    unit->move = 0;
    unit->movesLeft = 4;
    RestoreMovePoints(unit);
    EXPECT_EQ(unit->movesLeft, 4) << "a zero move keeps the old points";
    unit->move = 7;
    RestoreMovePoints(unit);
    EXPECT_EQ(unit->movesLeft, 7);
    // Null must simply be accepted; reaching the next line is the whole check.
    RestoreMovePoints(nullptr);

    // The first value above the second gives 12, below it 6, and equal values give 0.
    EXPECT_EQ(GetStatColour(5, 4), 12);
    EXPECT_EQ(GetStatColour(3, 4), 6);
    EXPECT_EQ(GetStatColour(4, 4), 0);
}

TEST_F(UnitsTest, GloryWorthByScale) {
    gEquipment[kFoot].gloryCost = 55;
    UnitRecord* unit = AddUnit(0, 0, kFoot, 1, 1);
    // Each scale step halves the worth and drops the remainder: 55, 55 / 2 = 27, 55 / 4 = 13.
    const int16_t expected[3] = {55, 27, 13};
    for (uint8_t scale = 0; scale < 3; ++scale) {
        gGloryScale = scale;
        EXPECT_EQ(GetUnitGloryWorth(unit), expected[scale]);
    }
    gGloryScale = 0;
}

TEST_F(UnitsTest, Counters) {
    SetPlayer(0, 0);
    SetPlayer(1, 1);
    SetPlayer(2, 0);
    AddUnit(0, 0, kFoot, 1, 1)->flags |= UF_AUXILIARY;
    AddUnit(0, 1, kFoot, 2, 1);
    AddUnit(2, 0, kFoot, 3, 1);
    AddUnit(1, 0, kFoot, 4, 1)->status = UNIT_ARMY;
    // This slot counts as used even so: the three units on the map, the army unit and this one
    // make the five expected below.
    gUnits[3][5].status = UNIT_RESERVE;  // player 3 is not in the game
    int16_t without = 0, with = 0;
    CountUnitsByFlagBit(0, &without, &with);
    EXPECT_EQ(without, 1);
    EXPECT_EQ(with, 1);
    // Player 4 does not exist; both outputs are set to 0 and do not keep the 1 and 1 of the call
    // before.
    CountUnitsByFlagBit(4, &without, &with);
    EXPECT_EQ(without + with, 0);
    // Players 0 and 2 share side 0: two units and one.
    EXPECT_EQ(CountLiveUnitsOfSide(0), 3);
    EXPECT_EQ(CountLiveUnitsOfSide(1), 0) << "an army unit is not on the map";
    EXPECT_EQ(CountUsedUnitSlots(), 5);
    EXPECT_EQ(CountPlayerUnitSlots(0), 2);
    EXPECT_EQ(CountPlayerUnitSlots(4), 0);
    EXPECT_EQ(SumPlayerUnitValue(3, 0), 0) << "a player not in the game";
}

TEST_F(UnitsTest, PrestigeFloorsAndCeiling) {
    gPlayerPrestige[1] = 30;
    // Mode 1 subtracts: 30 - 50 would be negative, so the counter stops at 0.
    AdjustPlayerCounter(50, 1, 1);
    EXPECT_EQ(gPlayerPrestige[1], 0);
    AdjustPlayerCounter(100, 1, 0);
    EXPECT_EQ(gPlayerPrestige[1], 100);
    gPlayerPrestige[1] = 59990;
    // 59990 + 100 would pass the ceiling, so the sum is cut to it.
    AdjustPlayerCounter(100, 1, 2);
    EXPECT_EQ(gPlayerPrestige[1], kPrestigeCeiling);
    // No such player: the call must return without touching a counter.
    AdjustPlayerCounter(100, 7, 0);
}

TEST_F(UnitsTest, ActiveUnitClearedRebuildsTheLocationMap) {
    SetPlayer(0, 0);
    AddUnit(0, 4, kFoot, 6, 2);
    gActiveUnit = 4;
    ClearActiveUnit();
    EXPECT_EQ(gActiveUnit, -1);
    // The grid is indexed row first, so the unit at column 6, row 2 is found at [2][6].
    EXPECT_EQ(gMoveGrid[2][6].occupantPlayer, 0);
    EXPECT_EQ(gMoveGrid[2][6].occupantUnitIx, 4);
}

TEST_F(UnitsTest, VisibilityToTheLocalSide) {
    UnitRecord* unit = AddUnit(1, 0, kFoot, 1, 1);
    unit->side = 1;
    gViewSide = 0;
    gFogOfWar = 1;
    EXPECT_FALSE(IsUnitVisibleToLocal(unit));
    unit->spotState = 0x01;
    EXPECT_TRUE(IsUnitVisibleToLocal(unit));
    unit->spotState = 0x10;
    EXPECT_FALSE(IsUnitVisibleToLocal(unit)) << "only the low nibble counts";
    gFogOfWar = 0;
    // The spot state is still 0x10, so it is the missing fog alone that shows the unit.
    EXPECT_TRUE(IsUnitVisibleToLocal(unit));
    EXPECT_FALSE(IsUnitVisibleToLocal(nullptr));
}

TEST_F(UnitsTest, UnusedFacilities) {
    UnitRecord* a = AddUnit(0, 3, kFoot, 1, 1);
    UnitRecord copy = *a;
    // The copy lies at another address, so the comparison does not go by pointer.
    EXPECT_TRUE(IsSameUnit(a, &copy));
    EXPECT_FALSE(IsSameUnit(a, nullptr));
    EXPECT_EQ(NoUnitIndex(), -1);
    a->casualties = 3;
    EXPECT_EQ(GetUnitCasualtyCount(a, 0), 3);
    EXPECT_EQ(GetUnitCasualtyCount(a, 1), 0);

    gEquipment[kFoot].gloryCost = 30;
    gEquipment[kFoot].upgradeLevel = 2;
    gEquipment[kFoot].upgradeOptions[0] = 9;
    // Level 1 is below the required upgradeLevel of 2, so the call fails and leaves the option
    // list zeroed.
    a->level = 1;
    EXPECT_FALSE(GetUpgradeOptions(a));
    EXPECT_EQ(gUpgradeOptions[0], 0);
    a->level = 2;
    EXPECT_TRUE(GetUpgradeOptions(a));
    EXPECT_EQ(gUpgradeOptions[0], 9);

    // A glory cost of 30 shared by 10 men gives 3.
    EXPECT_EQ(GetGloryPerMan(a), 3);
    a->maxStrength = 0;
    EXPECT_EQ(GetGloryPerMan(a), 0) << "no men: no division";
    // maxStrength is 0 by now, so upkeep does not depend on it.
    EXPECT_EQ(GetUnitUpkeep(a), 300);
    AddUnit(0, 4, kFoot, 1, 2)->flags |= UF_CORE;
    // Both units are of the same type, so a sum of 300 means that only one counts; UF_CORE makes
    // the difference.
    EXPECT_EQ(SumPlayerUpkeep(0), 300);
}

}  // namespace
