// New units and new equipment: what a new unit starts with, the refusals
// that leave the unit table untouched, and the glory that follows a change
// of type.
#include "editors/unit_creation.h"
#include "platform/headless.h"
#include "screens/army_manage.h"
#include "tests/world/grid_fixture.h"
#include "world/objects.h"
#include "world/turns.h"

#include <cstring>

namespace {

// A fixture with two equipment types whose race, life, move and glory cost all differ, so that a
// value read back from a unit shows which type it came from. The tests call CreateUnit or
// ReplaceUnitEquipment and read the outcome from the global tables of units, objects and army list
// entries. CreateUnit leaves the new unit's status free, so a test that makes two units must set
// the first one's status before asking for the second.
class UnitCreationTest : public GridTest {
protected:
    static constexpr uint16_t kLancers = 7;
    static constexpr uint16_t kKnights = 8;

    void SetUp() override {
        GridTest::SetUp();
        EnableObjects();
        // Filling with 0xFF bytes makes the signed fields read -1, which the tests below take as
        // an entry with no unit.
        std::memset(gArmyDialogLists, 0xFF, sizeof gArmyDialogLists);
        SetPlayer(1, 1);
        EquipRecord& lancers = MakeEquip(kLancers, CLASS_ASSAULT, MOVE_OPEN, 6);
        lancers.race = RACE_IMPERIAL;
        lancers.life = 12;
        lancers.gloryCost = 40;
        // The lancers alone are given a special here, so a 46 found on a unit that has become
        // knights must have survived the change.
        lancers.specials[0] = 46;
        EquipRecord& knights = MakeEquip(kKnights, CLASS_ASSAULT, MOVE_OPEN, 4);
        knights.race = RACE_VRAKKAN;
        knights.life = 15;
        knights.gloryCost = 55;
    }

private:
    // As a member this is constructed before SetUp and lasts through the test body, so the message
    // is tolerated wherever a unit is created.
    const AllowLogErrors noArt_{"Unable to find shape name"};
};

TEST_F(UnitCreationTest, NewUnitStartsFreshAndOffTheMap) {
    // With slot 0 taken, the search has to move on to slot 1.
    gUnits[1][0].status = UNIT_ARMY;
    gUnits[1][1].curStrength = 99;  // a free slot with leftovers
    const int16_t slot = CreateUnit(1, kLancers, -1, 1);
    ASSERT_EQ(slot, 1) << "the first free slot";
    const UnitRecord& unit = gUnits[1][1];
    // The unary plus turns the field into a plain int, so small integer types print as numbers
    // when a check fails and the macro does not bind a reference to the field itself.
    EXPECT_EQ(+unit.status, UNIT_FREE) << "the caller sets the status";
    EXPECT_EQ(+unit.x, 0);
    EXPECT_EQ(+unit.y, 0);
    EXPECT_EQ(+unit.equipIx, kLancers);
    EXPECT_EQ(+unit.nameIx, kLancers) << "named after its equipment";
    EXPECT_EQ(+unit.level, 0);
    EXPECT_EQ(+unit.experience, 0);
    EXPECT_EQ(+unit.rot, 4);
    EXPECT_EQ(+unit.maxStrength, 12);
    EXPECT_EQ(+unit.curStrength, 12);
    EXPECT_EQ(+unit.race, RACE_IMPERIAL);
    EXPECT_EQ(+unit.side, 1);
    EXPECT_EQ(+unit.player, 1);
    EXPECT_EQ(+unit.unitIx, 1);
    // The 6 is the last argument given to MakeEquip for the lancers.
    EXPECT_EQ(+unit.movesLeft, 6);
    EXPECT_EQ(+unit.gloryValue, 40);
    EXPECT_EQ(+unit.special_IX[0], 46) << "the equipment's specials";
    EXPECT_TRUE(unit.flags & UF_AUXILIARY);
    ASSERT_TRUE(IsObjectIndex(unit.objectIx));
    const ObjectRecord& object = gObject[unit.objectIx];
    EXPECT_TRUE(object.flags & OBJ_IN_USE);
    EXPECT_EQ(+object.player, 1);
    EXPECT_EQ(+object.unitIx, 1);
    EXPECT_EQ(+object.kind, kUnitObject);
    EXPECT_GE(+object.boxWidth, 80 + 30) << "an object at least 80 x 60";
    EXPECT_GE(+object.boxHeight, 60 + 40);
    EXPECT_EQ(+gArmyDialogLists[1][0].unitIx, -1) << "list position -1 records nothing";
}

TEST_F(UnitCreationTest, ListedUnitsTakeTheirOwnSlotsAndEntries) {
    // Neither value is -1, so entry 0 counts as taken and the two new units must land in entries 1
    // and 2.
    gArmyDialogLists[1][0] = {0, 5};  // an entry in use
    const int16_t first = CreateUnit(1, kLancers, 3, 0);
    // Without this the slot would still be free and the second call would return 0 again.
    gUnits[1][first].status = UNIT_ARMY;
    const int16_t second = CreateUnit(1, kKnights, 4, 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(gUnits[1][first].flags & UF_AUXILIARY);
    EXPECT_EQ(+gArmyDialogLists[1][1].listPos, 3);
    EXPECT_EQ(+gArmyDialogLists[1][1].unitIx, first);
    EXPECT_EQ(+gArmyDialogLists[1][2].listPos, 4);
    EXPECT_EQ(+gArmyDialogLists[1][2].unitIx, second);
    EXPECT_NE(+gUnits[1][first].objectIx, gUnits[1][second].objectIx);
}

TEST_F(UnitCreationTest, FullTableShowsTheBoxAndWritesNothing) {
    for (UnitRecord& unit : gUnits[2]) unit.status = UNIT_RESERVE;
    // Slot 169 is the last of the player's row; a search that ran to the end and wrote there
    // anyway would change this copy's original.
    const UnitRecord before = gUnits[2][169];
    const ExpectLogErrors expected{"too many units for 2"};
    EXPECT_EQ(CreateUnit(2, kLancers, 0, 0), -1);
    EXPECT_EQ(std::memcmp(&before, &gUnits[2][169], sizeof before), 0);
    ASSERT_FALSE(plat::headless::MessageBoxes().empty());
    EXPECT_EQ(plat::headless::MessageBoxes().back().caption, "Debug Message");
    EXPECT_EQ(+gArmyDialogLists[2][0].unitIx, -1) << "nothing listed";
}

TEST_F(UnitCreationTest, NoFreeObjectLeavesTheSlotFree) {
    for (ObjectRecord& object : gObject) object.flags = OBJ_IN_USE;
    const ExpectLogErrors expected{"too many objects on map"};
    EXPECT_EQ(CreateUnit(1, kLancers, 2, 0), -1);
    EXPECT_EQ(+gUnits[1][0].status, UNIT_FREE);
    EXPECT_EQ(+gArmyDialogLists[1][0].unitIx, -1);
    // The object table is global, so the flags are cleared again instead of leaving a full table
    // behind.
    for (ObjectRecord& object : gObject) object.flags = 0;
}

TEST_F(UnitCreationTest, EquipmentThatNamesNoTypeIsRefused) {
    gEquipment[6].unitFlags = 0;  // a record not in use
    // The equipment cases are index 0, a cleared record, the first index past the count and one
    // far beyond it; the player cases lie on both sides of the valid range.
    const struct {
        int32_t player;
        uint16_t equipIx;
        const char* reason;
    } cases[] = {
        {1, 0, "equipment 0 names no type"},     {1, 6, "equipment 6 names no type"},
        {1, 10, "equipment 10 names no type"},  // gNumEquipment
        {1, 500, "equipment 500 names no type"}, {4, kLancers, "no player 4"},
        {-1, kLancers, "no player -1"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so each case is checked against its own message.
        const ExpectLogErrors expected{c.reason};
        EXPECT_EQ(CreateUnit(c.player, c.equipIx, 0, 0), -1) << c.reason;
    }
    for (const UnitRecord& unit : gUnits[1]) EXPECT_EQ(+unit.equipIx, 0);
    for (const ObjectRecord& object : gObject) EXPECT_FALSE(object.flags & OBJ_IN_USE);
}

TEST_F(UnitCreationTest, ReplacingTheTypeMovesTheGloryAndKeepsTheSquad) {
    const int16_t plain = CreateUnit(1, kLancers, -1, 0);
    gUnits[1][plain].status = UNIT_ARMY;
    const int16_t named = CreateUnit(1, kLancers, -1, 0);
    // Both references point into the global table, so they show the changes made by the later
    // calls.
    UnitRecord& a = gUnits[1][plain];
    UnitRecord& b = gUnits[1][named];
    b.status = UNIT_ARMY;
    b.flags |= UF_SCENARIO_UNIT_NAME;
    // 3 is neither type's index (7 and 8), so a renaming would show.
    b.nameIx = 3;
    a.curStrength = 9;
    a.experience = 250;
    a.level = 2;
    // 5 matches neither the lancers' 6 nor the knights' 4, so movesLeft can only have come from
    // this field.
    a.move = 5;
    gGloryUsed = 100;
    gGloryAvailable = 10;

    EXPECT_EQ(ReplaceUnitEquipment(1, plain, kKnights, 1), plain);
    // The difference in cost is 55 - 40 = 15: used goes from 100 to 115 and available from 10 to
    // -5.
    EXPECT_EQ(gGloryUsed, 115);
    EXPECT_EQ(gGloryAvailable, -5) << "no floor";
    EXPECT_EQ(+a.equipIx, kKnights);
    EXPECT_EQ(+a.nameIx, kKnights) << "an unnamed unit takes the new type's name";
    EXPECT_EQ(+a.maxStrength, 15);
    EXPECT_EQ(+a.race, RACE_VRAKKAN);
    EXPECT_EQ(+a.movesLeft, 5) << "the move it had before";
    EXPECT_EQ(+a.curStrength, 9);
    EXPECT_EQ(+a.experience, 250);
    EXPECT_EQ(+a.level, 2);
    EXPECT_EQ(+a.special_IX[0], 46) << "the specials stay";

    ReplaceUnitEquipment(1, named, kKnights, 0);
    EXPECT_EQ(+b.nameIx, 3) << "a unit the scenario named keeps its name";
    // Swapping one flag for the other means that only the custom name flag can protect the name in
    // the next call.
    b.flags = (b.flags & ~static_cast<uint32_t>(UF_SCENARIO_UNIT_NAME)) | UF_CUSTOM_NAME;
    ReplaceUnitEquipment(1, named, kLancers, 0);
    EXPECT_EQ(+b.nameIx, 3) << "a unit the player named keeps its name";
    ReplaceUnitEquipment(1, named, kKnights, 0);
    ReplaceUnitEquipment(1, named, kLancers, 0);
    // The four calls on this unit alternate knights and lancers, so it ends as the type it began
    // with and the totals must equal those left by the first replacement.
    EXPECT_EQ(gGloryUsed, 115);
    EXPECT_EQ(gGloryAvailable, -5) << "there and back costs nothing";
}

TEST_F(UnitCreationTest, ReplacingWithNoTypeChangesNothing) {
    const int16_t slot = CreateUnit(1, kLancers, -1, 0);
    gGloryUsed = 40;
    const ExpectLogErrors expected{"ReplaceUnitEquipment"};
    // Both refusals hand back the slot they were given, so the return value alone does not tell a
    // caller whether the type changed.
    EXPECT_EQ(ReplaceUnitEquipment(1, slot, 0, 0), slot);
    EXPECT_EQ(ReplaceUnitEquipment(1, 170, kKnights, 0), 170);
    EXPECT_EQ(+gUnits[1][slot].equipIx, kLancers);
    EXPECT_EQ(gGloryUsed, 40);
}

}  // namespace
