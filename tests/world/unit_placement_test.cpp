// Unit placement and removal: the map object of a record, the removal with
// its glory and active-unit effects, and the housekeeping between scenarios.
#include "foundation/settings.h"
#include "platform/headless.h"
#include "tests/world/grid_fixture.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "tests/support/log_check.h"

#include <cstring>

namespace {

// Follows unit records from the form a file hands over to a placed unit with a map object, and on
// to removal or the cleanup between scenarios. Player 0 is the local player and player 1 a
// computer player, which changes status and visibility on placement. PlaceUnitObject works on a
// loose record from FileRecord, while removal, cleanup and AddUnitToMap work on the gUnits table,
// so a loose record must be copied there to take part. Objects, hex lists, glory and equipment
// marks are shared globals, and the cases check that each step leaves them consistent.
class UnitPlacementTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        MakeMap(12, 10, TERRAIN_CLEAR);
        SetPlayer(0, 0);
        SetPlayer(1, 1, true);
        EnableObjects();
        MakeEquip(37, CLASS_TACTICAL, MOVE_OPEN, 6).gloryCost = 40;
        // The count separates good indices from bad ones: 37 lies below 50 and can serve as the
        // fallback, while 71 lies beyond it and is replaced.
        gNumEquipment = 50;
    }
    // A record as an army file or a scenario hands it over.
    static UnitRecord FileRecord(int unitIx, uint16_t equipIx, uint8_t status) {
        UnitRecord unit{};
        unit.unitIx = static_cast<int16_t>(unitIx);
        unit.equipIx = equipIx;
        unit.status = status;
        unit.x = 4;
        unit.y = 4;
        unit.rot = 3;
        unit.objectIx = 321;  // whatever the file held
        return unit;
    }
};

TEST_F(UnitPlacementTest, ObjectOfANewRecord) {
    UnitRecord unit = FileRecord(6, kFoot, UNIT_ARMY);
    unit.player = 3;  // the table's position wins
    PlaceUnitObject(&unit, 0, 1);
    // The index is asserted before it is used, as the file's own value must have been replaced by
    // that of a newly allocated object.
    ASSERT_TRUE(IsObjectIndex(unit.objectIx));
    const ObjectRecord& object = gObject[unit.objectIx];
    EXPECT_EQ(object.kind, kUnitObject);
    EXPECT_EQ(object.player, 0);
    EXPECT_EQ(object.unitIx, 6);
    EXPECT_EQ(object.rot, 3);
    // The hot spot is the middle of the picture: half of 80 is 40 and half of 60 is 30.
    EXPECT_EQ(object.hotX, 40) << "at least 80 x 60";
    EXPECT_EQ(object.hotY, 30);
    EXPECT_TRUE(object.flags & OBJ_VISIBLE) << "the local player's unit";
    EXPECT_EQ(unit.player, 0);
    EXPECT_EQ(unit.side, 0);
    // Without a custom name the unit takes the name index of its equipment; a record with
    // UF_CUSTOM_NAME keeps its own.
    EXPECT_EQ(unit.nameIx, kFoot);
    EXPECT_EQ(unit.status, UNIT_ARMY);
}

TEST_F(UnitPlacementTest, BadEquipmentBecomesTheFallbackType) {
    // Index 0 is refused like an index past the table, so a zeroed record also ends up with type
    // 37.
    for (uint16_t equipIx : {uint16_t(0), uint16_t(71)}) {
        UnitRecord unit = FileRecord(0, equipIx, UNIT_ARMY);
        PlaceUnitObject(&unit, 0, 1);
        EXPECT_EQ(int(unit.equipIx), 37);
        EXPECT_EQ(unit.Equipment(), &gEquipment[37]);
    }
}

TEST_F(UnitPlacementTest, StatusByOwnerAndKeepFlag) {
    UnitRecord computer = FileRecord(0, kFoot, UNIT_ARMY);
    // The last argument asks to keep the status, yet for a computer player the unit still goes
    // from the army to the map.
    PlaceUnitObject(&computer, 1, 1);
    EXPECT_EQ(computer.status, UNIT_ON_MAP) << "a computer player's unit goes on the map at once";
    EXPECT_EQ(computer.side, 1);
    EXPECT_FALSE(gObject[computer.objectIx].flags & OBJ_VISIBLE);

    UnitRecord reserve = FileRecord(1, kFoot, UNIT_RESERVE);
    // With the keep flag at 0 a reserve unit of the local player is taken into the army; the same
    // record with the flag at 1 stays in reserve.
    PlaceUnitObject(&reserve, 0, 0);
    EXPECT_EQ(reserve.status, UNIT_ARMY);
    UnitRecord kept = FileRecord(2, kFoot, UNIT_RESERVE);
    PlaceUnitObject(&kept, 0, 1);
    EXPECT_EQ(kept.status, UNIT_RESERVE);

    UnitRecord named = FileRecord(3, kFoot, UNIT_ARMY);
    named.flags = UF_CUSTOM_NAME;
    named.nameIx = 17;
    PlaceUnitObject(&named, 0, 1);
    EXPECT_EQ(named.nameIx, 17);
}

TEST_F(UnitPlacementTest, NoFreeObjectLeavesNoStaleIndex) {
    // Every slot is taken first, so the allocation inside PlaceUnitObject is certain to fail.
    for (int i = 0; i < kMaxObjects; ++i) ASSERT_GE(AllocObject(2, 2), 0);
    const ExpectLogErrors expected{"too many objects on map"};
    UnitRecord unit = FileRecord(0, kFoot, UNIT_ARMY);
    PlaceUnitObject(&unit, 0, 1);
    EXPECT_EQ(unit.objectIx, -1) << "the file's index would name another unit's object";
    ASSERT_FALSE(plat::headless::MessageBoxes().empty());
    EXPECT_EQ(plat::headless::MessageBoxes().back().text, "too many objects on map \n");
}

TEST_F(UnitPlacementTest, RemovalCreditsGloryAndFreesTheObject) {
    gEquipment[kFoot].gloryCost = 60;
    gGloryScale = 1;
    UnitRecord* unit = AddUnit(0, 2, kFoot, 4, 4);
    UnitRecord other = FileRecord(3, kFoot, UNIT_ARMY);
    PlaceUnitObject(&other, 0, 1);
    // The table receives the record after placement, so it carries the index of a live object that
    // the removal of unit 2 must leave alone.
    gUnits[0][3] = other;
    unit->objectIx = AllocObject(10, 10);
    int16_t x = 0, y = 0;
    HexToPixel(4, 4, &x, &y);
    gObject[unit->objectIx].x = x;
    gObject[unit->objectIx].y = y;
    ASSERT_TRUE(AddObjectToHex(x, y, unit->objectIx));
    // Kept aside because the removal sets the record's index to -1, and the freed slot is
    // inspected afterwards.
    const int16_t objectIx = unit->objectIx;

    UnitRecord copy = *unit;  // a combat slot's copy names the unit
    // The copy is not the table entry, so the removal has to find the real record through the
    // player and unit number. Both end up free; otherwise a combat copy would go on naming a unit
    // that no longer exists.
    RemoveUnit(&copy, 0, 0);
    EXPECT_EQ(unit->status, UNIT_FREE);
    EXPECT_EQ(copy.status, UNIT_FREE);
    EXPECT_EQ(unit->objectIx, -1);
    EXPECT_FALSE(gObject[objectIx].flags & OBJ_IN_USE);
    EXPECT_EQ(FindHexObject(4, 4), nullptr);
    EXPECT_EQ(gPlayerRecords[0].glory, 30) << "half of 60 at glory scale 1";
    EXPECT_TRUE(gObject[gUnits[0][3].objectIx].flags & OBJ_IN_USE) << "another unit's object is untouched";

    UnitRecord* cleaned = AddUnit(0, 5, kFoot, 5, 5);
    // The last argument marks the removal as housekeeping: the unit goes, but the glory stays at
    // the 30 credited before.
    RemoveUnit(cleaned, 0, 1);
    EXPECT_EQ(cleaned->status, UNIT_FREE);
    EXPECT_EQ(gPlayerRecords[0].glory, 30) << "housekeeping credits nothing";
    RemoveUnit(nullptr, 0, 0);
    // The scale is a global and goes back to 0 so that later glory sums are not affected.
    gGloryScale = 0;
}

TEST_F(UnitPlacementTest, RemovingUnitsAndTheActiveUnit) {
    UnitRecord* mover = AddUnit(0, 0, kFoot, 3, 5);
    UnitRecord* blocker = AddUnit(1, 1, kFoot, 4, 5);
    // The blocker counts as spotted. While it stands there its hex reads 255, and once it is gone
    // the same hex shows 6 points left, without a new call to CalcMoveRange here.
    blocker->spotState = 1;
    AddUnit(1, 2, kFoot, 9, 8);
    gActivePlayer = 0;
    gActiveUnit = 0;
    CalcMoveRange(mover, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(4, 5), 255);
    RemoveUnit(blocker, 0, 0);
    EXPECT_EQ(GetHexMoveLeft(4, 5), 6) << "the active unit's reach is computed again";
    EXPECT_EQ(gActiveUnit, 0);
    RemoveUnit(mover, 0, 0);
    EXPECT_EQ(gActiveUnit, -1) << "removing the active unit leaves none";
    // The hex the mover stood on, row 5 and column 3, must no longer name an occupant; 0xFF is the
    // value for none.
    EXPECT_EQ(gMoveGrid[5][3].occupantPlayer, 0xFF);
}

TEST_F(UnitPlacementTest, CleanupBetweenScenarios) {
    UnitRecord* army = AddUnit(0, 0, kFoot, 3, 5);
    army->curStrength = 4;
    army->wounds = 6;
    UnitRecord* reserve = AddUnit(0, 1, kFoot, 3, 6);
    reserve->status = UNIT_RESERVE;
    reserve->curStrength = 5;
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 8, 5);
    // A leftover index from the last battle; the cleanup has to reset it to -1, since the units it
    // could refer to are about to change.
    gActiveUnit = 7;
    // With 1, player 0's units are kept: the one on the map returns to the army at full strength
    // without wounds, while the reserve unit keeps its strength of 5. The enemy is freed. With 0,
    // as called below, the kept units are freed too.
    CleanupUnitsAfterScenario(1);
    EXPECT_EQ(army->status, UNIT_ARMY);
    EXPECT_EQ(army->curStrength, 10);
    EXPECT_EQ(army->wounds, 0);
    EXPECT_EQ(reserve->status, UNIT_RESERVE);
    EXPECT_EQ(reserve->curStrength, 5);
    EXPECT_EQ(enemy->status, UNIT_FREE);
    EXPECT_EQ(gActiveUnit, -1);
    CleanupUnitsAfterScenario(0);
    EXPECT_EQ(army->status, UNIT_FREE);
    EXPECT_EQ(reserve->status, UNIT_FREE);
}

TEST_F(UnitPlacementTest, ClearedPlayersMarkTheirEquipment) {
    AddUnit(1, 0, kGuns, 8, 5)->objectIx = AllocObject(2, 2);
    // The index lies past the equipment table, so clearing must skip the mark instead of writing
    // outside the array. As the type was overwritten, kFoot stays unmarked.
    AddUnit(1, 9, kFoot, 8, 6)->equipIx = 400;  // a damaged record
    ASSERT_TRUE(ClearPlayerUnits(1));
    ASSERT_NE(gEquipInUse, nullptr);
    EXPECT_EQ(gEquipInUse[kGuns], 1);
    EXPECT_EQ(gEquipInUse[kFoot], 0);
    EXPECT_EQ(gUnits[1][0].status, UNIT_FREE);
    EXPECT_EQ(gUnits[1][0].objectIx, -1);
    FreeUnusedUnitShapes();
    EXPECT_EQ(gEquipInUse, nullptr);
    // The marks are already released and the pointer is null, so a second call must do nothing.
    FreeUnusedUnitShapes();
}

TEST_F(UnitPlacementTest, EquipmentMarksHoldEveryRecordWhateverTheCountWasWhenMade) {
    // The marks are made while a small equipment file is loaded; a larger one
    // comes before the next player is cleared.
    gNumEquipment = 3;
    // The first clearing creates the marks while the count is 3. Sized by that count, they would
    // be too short for index 99, which the next clearing sets after the count has grown.
    ASSERT_TRUE(ClearPlayerUnits(0));
    gNumEquipment = kMaxEquipment;
    MakeEquip(99, CLASS_TACTICAL, MOVE_OPEN, 9);
    AddUnit(1, 0, 99, 8, 5);
    ASSERT_TRUE(ClearPlayerUnits(1));
    EXPECT_EQ(gEquipInUse[99], 1);
    // Releases the marks, so the next clearing starts with a new set.
    FreeUnusedUnitShapes();
}

TEST_F(UnitPlacementTest, AddUnitToMapKeepsAnExistingObject) {
    UnitRecord* unit = AddUnit(0, 4, kFoot, 3, 5);
    unit->objectIx = AllocObject(2, 2);
    const int16_t own = unit->objectIx;
    AddUnitToMap(0, 4);
    EXPECT_EQ(unit->objectIx, own);
    // Only the record forgets its object; the object itself stays allocated and listed on the hex.
    // The unit must get a new one all the same.
    unit->objectIx = -1;
    // The first object still stands on the hex, so the new one is not put there.
    const AllowLogErrors stillThere{"no room for the unit's object at (3,5)"};
    AddUnitToMap(0, 4);
    EXPECT_TRUE(IsObjectIndex(unit->objectIx));
}

}  // namespace
