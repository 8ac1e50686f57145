// Putting units on the map and taking them off: the placement tests, the
// place list and its class order, the automatic placement of a deployment,
// PlaceUnit and the pick-up swap.
#include "editors/scenario_editor.h"
#include "engine/game_modes.h"
#include "foundation/debug.h"
#include "screens/army_manage.h"
#include "screens/placement.h"
#include "tests/world/grid_fixture.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/spotting.h"
#include "world/turns.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tests PlaceUnit, the place list, automatic placement and PickUpUnit on a small clear map, with
// log lines captured so that refusals can be checked by their message. The fixture sets up
// deployment for player 0, and its helpers make units that wait in the army or already stand on a
// hex. A test then usually marks zones, calls BuildPlaceList so that the list matches the units,
// and runs the step under test. Results are read back from the unit, its map object, the move grid
// and the list globals, which have to agree.
std::vector<std::string> gLog;
// Copies the text into a string of its own, so an entry does not depend on the caller's buffer
// after the call.
void CaptureLog(int32_t, const char* text) { gLog.emplace_back(text); }
// Matches part of a line and looks through everything captured since SetUp, so an earlier call in
// the same test can also satisfy it.
bool Logged(const std::string& text) {
    for (const std::string& line : gLog) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

class PlacementTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        EnableObjects();
        // gLog outlives a single test; without this a message from the test before could satisfy
        // Logged.
        gLog.clear();
        SetDebugLogSink(CaptureLog);
        MakeMap(10, 8, TERRAIN_CLEAR);
        SetPlayer(0, 0);
        SetPlayer(1, 1);
        gActivePlayer = 0;
        gWhichPlayerAmI = 0;
        gScenarioEditing = 0;
        // With 0 here CanPlaceUnitAt refuses every hex during deployment, as the first test shows,
        // so the tests start with the deployment already opened.
        gDeployRestart = 1;
        gDeployFacing = 2;
        gGameMode = GAME_DEPLOY_UNITS;
        gPlaceCount = 0;
        gPlaceSelected = -1;
        gPlaceTop = 0;
        // Bytes of all ones read as -1 in the signed unitIx, the value the tests expect in a slot
        // past the end of the list.
        std::memset(gPlaceTable, 0xFF, sizeof gPlaceTable);
    }
    void TearDown() override {
        // Takes CaptureLog out again, so that tests without this fixture do not write into gLog.
        SetDebugLogSink(nullptr);
        GridTest::TearDown();
    }

    // The cell holds the player number plus one: player 0's zone is stored as 1, player 1's as 2.
    // A hex has one zone value, so a second call on it replaces the first.
    void Zone(int player, int column, int row) { GetHexCellA(column, row)->setDeployZone(player + 1); }

    // A unit of the player waiting in the army, with a map object.
    UnitRecord* Waiting(int player, int unitIx, uint16_t equipIx) {
        // (45, 40) lies off the 10 by 8 map. Later tests rely on it: a refused unit must still be
        // at 45, and a picked-up unit returns to exactly this place.
        UnitRecord* unit = AddUnit(player, unitIx, equipIx, 45, 40);
        unit->status = UNIT_ARMY;
        unit->objectIx = AllocObject(80, 60);
        EXPECT_GE(unit->objectIx, 0);
        // The link runs both ways: the unit holds the object's index, and the object names its
        // player and unit.
        ObjectRecord& object = gObject[unit->objectIx];
        object.kind = kUnitObject;
        object.player = static_cast<int16_t>(player);
        object.unitIx = static_cast<int16_t>(unitIx);
        return unit;
    }
    // A unit of the player standing on the hex with its object listed there.
    UnitRecord* Standing(int player, int unitIx, uint16_t equipIx, int16_t column, int16_t row) {
        UnitRecord* unit = Waiting(player, unitIx, equipIx);
        // The 1 after the unit skips the zone question, so a test can stand a unit on any free hex
        // without marking a zone. EXPECT is used because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(PlaceUnit(column, row, unit, 1, 0, 0));
        return unit;
    }
    std::vector<int16_t> Listed() const {
        std::vector<int16_t> units;
        for (int i = 0; i < gPlaceCount; ++i) {
            const int16_t unitIx = gPlaceTable[i].unitIx;  // a packed field: copied, not bound
            units.push_back(unitIx);
        }
        return units;
    }
    // Compares object indexes, so another unit's object on the hex counts as a miss just as an
    // empty hex does.
    static bool ObjectOn(const UnitRecord* unit, int16_t column, int16_t row) {
        const HexObjectNode* node = FindHexObject(column, row);
        return node != nullptr && node->objectIx == unit->objectIx;
    }
};

TEST_F(PlacementTest, WhereAUnitMayBePlaced) {
    UnitRecord* foot = Waiting(0, 0, kFoot);
    UnitRecord* flyer = Waiting(0, 1, kFlyer);
    Standing(1, 0, kFoot, 5, 5);
    SetTerrain(6, 3, TERRAIN_OCEAN);
    // Columns 1 to 8 and rows 1 to 6 are the whole map inside its outer ring, so zones do not
    // explain the refusals for sea or for an occupied hex.
    for (int column = 1; column < 9; ++column) {
        for (int row = 1; row < 7; ++row) Zone(0, column, row);
    }
    // Replaces player 0's zone on this one hex, the case where the two functions differ: the hex
    // itself is placeable, but player 0 may not deploy there.
    Zone(1, 7, 2);

    // Both expected answers side by side: placeable covers the ring, terrain and occupancy,
    // canPlace adds the zone.
    struct Case {
        const char* name;
        int16_t column, row;
        const UnitRecord* unit;
        uint8_t placeable;
        uint8_t canPlace;
    };
    const Case cases[] = {
        {"open ground in the own zone", 3, 3, foot, 1, 1}, {"the outer ring: first column", 0, 3, foot, 0, 0},
        {"the outer ring: last column", 9, 3, foot, 0, 0}, {"the outer ring: first row", 3, 0, foot, 0, 0},
        {"the outer ring: last row", 3, 7, foot, 0, 0},    {"a hex another unit stands on", 5, 5, foot, 0, 0},
        {"sea for a unit on foot", 6, 3, foot, 0, 0},      {"sea for a flyer", 6, 3, flyer, 1, 1},
        {"another player's zone", 7, 2, foot, 1, 0},       {"no unit", 3, 3, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsHexPlaceable(c.column, c.row, c.unit), c.placeable) << c.name;
        EXPECT_EQ(CanPlaceUnitAt(c.column, c.row, c.unit), c.canPlace) << c.name;
    }

    // Before the deploy-info panel has opened the deployment no hex is legal;
    // outside deployment and while editing, zones are not asked for.
    gDeployRestart = 0;
    EXPECT_EQ(CanPlaceUnitAt(3, 3, foot), 0);
    // gDeployRestart is still 0 and the hex is in the other player's zone, so editing alone lifts
    // both refusals.
    gScenarioEditing = 1;
    EXPECT_EQ(CanPlaceUnitAt(7, 2, foot), 1);
    // Editing goes off again first, so that the next success can come only from the game mode.
    gScenarioEditing = 0;
    gGameMode = GAME_MAIN;
    EXPECT_EQ(CanPlaceUnitAt(7, 2, foot), 1);
}

TEST_F(PlacementTest, ThePlaceListHoldsTheWaitingUnitsClassZeroFirstInAStableOrder) {
    MakeEquip(6, CLASS_NONE, MOVE_OPEN, 9);
    Waiting(0, 0, kGuns);   // artillery
    Waiting(0, 2, kFoot);   // tactical
    Waiting(0, 3, kFlyer);  // aerial
    Waiting(0, 5, kFoot);   // tactical
    Waiting(0, 7, 6);       // class 0
    Standing(0, 8, kFoot, 3, 3);
    Waiting(1, 0, kFoot);  // another player's

    BuildPlaceList(0);
    // Sorted by key: unit 7 (-10), unit 3 (0), units 2 and 5 (40 each), unit 0 (60). The tie
    // between 2 and 5 keeps their unit order. Unit 8 is on the map and the last unit is player
    // 1's, so neither is listed.
    EXPECT_EQ(Listed(), (std::vector<int16_t>{7, 3, 2, 5, 0}));
    // The braces copy the packed field to an int, since EXPECT_EQ takes its arguments by
    // reference.
    EXPECT_EQ(int{gPlaceTable[0].key}, -10);
    EXPECT_EQ(int{gPlaceTable[1].key}, 0);
    EXPECT_EQ(int{gPlaceTable[2].key}, 40);
    EXPECT_EQ(int{gPlaceTable[4].key}, 60);
    EXPECT_EQ(int{gPlaceTable[5].unitIx}, -1);
    // Position of the first entry of a class in the list: tactical starts at index 2, after units
    // 7 and 3. A class with no waiting unit gets -1.
    EXPECT_EQ(gClassFirstPos[CLASS_TACTICAL], 2);
    EXPECT_EQ(gClassFirstPos[CLASS_SCOUT], -1);
    EXPECT_TRUE(gUnits[0][2].flags & UF_IN_PLACE_LIST);
    EXPECT_EQ(gPlaceSelected, -1);
}

TEST_F(PlacementTest, AutomaticPlacementFillsTheZoneInReadingOrder) {
    for (int column = 2; column <= 4; ++column) {
        Zone(0, column, 2);
        Zone(0, column, 3);
    }
    SetTerrain(2, 2, TERRAIN_OCEAN);  // only a flyer takes the first zone hex
    Waiting(0, 0, kFoot);
    Waiting(0, 1, kFoot);
    Waiting(0, 2, kFoot);
    BuildPlaceList(0);
    AutoDeployUnits(0);

    // Row 2 is filled from left to right before row 3. The sea at (2, 2) is passed over, so the
    // units get (3, 2), (4, 2) and then (2, 3).
    const std::pair<int16_t, int16_t> expected[] = {{3, 2}, {4, 2}, {2, 3}};
    for (int unitIx = 0; unitIx < 3; ++unitIx) {
        const UnitRecord& unit = gUnits[0][unitIx];
        EXPECT_EQ(unit.status, UNIT_ON_MAP) << unitIx;
        EXPECT_EQ(std::make_pair(int16_t{unit.x}, int16_t{unit.y}), expected[unitIx]) << unitIx;
        EXPECT_TRUE(ObjectOn(&unit, unit.x, unit.y)) << unitIx;
        EXPECT_EQ(gMoveGrid[unit.y][unit.x].occupantUnitIx, unitIx) << unitIx;
        EXPECT_EQ(unit.rot, 4) << unitIx;
        EXPECT_EQ(unit.frame, gDeployFacing) << unitIx;
        EXPECT_TRUE(unit.flags & UF_MAY_MOVE) << unitIx;
    }
    EXPECT_EQ(gPlaceCount, 0);
    EXPECT_EQ(gPlaceSelected, -1);
    EXPECT_EQ(gLastPlacedUnit, 2);
}

TEST_F(PlacementTest, UnitsThatFindNoRoomStayListed) {
    Zone(0, 2, 2);
    Zone(0, 3, 2);
    for (int unitIx = 0; unitIx < 4; ++unitIx) Waiting(0, unitIx, kFoot);
    BuildPlaceList(0);
    AutoDeployUnits(0);
    EXPECT_EQ(gUnits[0][0].status, UNIT_ON_MAP);
    EXPECT_EQ(gUnits[0][1].status, UNIT_ON_MAP);
    EXPECT_EQ(Listed(), (std::vector<int16_t>{2, 3}));
    // Two hexes take units 0 and 1; the selection goes to unit 2, the first one left over.
    EXPECT_EQ(gPlaceSelected, 2);
    EXPECT_EQ(gUnits[0][2].status, UNIT_ARMY);
}

TEST_F(PlacementTest, PlaceUnitRefusesWithoutChangingAnything) {
    UnitRecord* unit = Waiting(0, 0, kFoot);
    Standing(1, 0, kFoot, 5, 5);
    UnitRecord* bare = Waiting(0, 1, kFoot);
    // The index is set to -1 as well, so the unit does not point at an object slot that has been
    // freed.
    FreeObject(bare->objectIx);
    bare->objectIx = -1;
    // Puts (4, 4) in the zone, so that the refusal of the unit without an object cannot be blamed
    // on the zone.
    Zone(0, 4, 4);

    EXPECT_FALSE(PlaceUnit(45, 3, unit, 1, 0, 0));
    EXPECT_TRUE(Logged("location out of bounds (45,3)"));
    EXPECT_FALSE(PlaceUnit(-1, 3, unit, 1, 0, 0));
    // The same hex is accepted further down with 1 in place of the first 0, which shows that only
    // the zone stood in the way.
    EXPECT_FALSE(PlaceUnit(6, 6, unit, 0, 0, 0)) << "outside the zone";
    EXPECT_TRUE(Logged("ERROR PlaceUnit Failed \n"));
    // Taken on a peer's word, but the hex holds another unit's picture.
    EXPECT_FALSE(PlaceUnit(5, 5, unit, 1, 0, 0));
    EXPECT_FALSE(PlaceUnit(4, 4, bare, 0, 0, 0)) << "no map object";
    EXPECT_EQ(unit->status, UNIT_ARMY);
    EXPECT_EQ(unit->x, 45);
    EXPECT_EQ(bare->status, UNIT_ARMY);
    EXPECT_EQ(gMoveGrid[5][5].occupantPlayer, 1);

    // From a message the zone is not asked for.
    EXPECT_TRUE(PlaceUnit(6, 6, unit, 1, 0, 0));
    EXPECT_TRUE(ObjectOn(unit, 6, 6));
    const ObjectRecord& object = gObject[unit->objectIx];
    EXPECT_EQ(object.x, HexColToX(6, 6));
    EXPECT_EQ(object.y, HexRowToY(6));
    EXPECT_EQ(object.rot, 4);
}

TEST_F(PlacementTest, PlacingWithTheViewUpdateSpotsAroundTheUnit) {
    gViewSide = 0;
    UnitRecord* unit = Waiting(0, 0, kFoot);
    unit->spotState = 0x30;
    unit->spotRange = 2;
    // Standing places without the view update, and the state is then cleared, so any spotting
    // found later comes from placing player 0's unit.
    UnitRecord* enemy = Standing(1, 0, kFoot, 4, 4);
    enemy->spotState = 0;
    Zone(0, 3, 3);
    ASSERT_TRUE(PlaceUnit(3, 3, unit, 0, 0, 1));
    // Only the low four bits change; the 0x30 already there is kept.
    EXPECT_EQ(unit->spotState, 0x31);
    // With a range of 2 the unit's own hex gets 2, and a hex two steps away still gets 1.
    EXPECT_EQ(gSpotGrid[3][3][0], 2);
    EXPECT_EQ(gSpotGrid[3][5][0], 1);
    EXPECT_EQ(enemy->spotState & 0xF, 1) << "the enemy next to it is spotted";
}

TEST_F(PlacementTest, PickingUpAUnitWithAnotherWaitingSwapsThem) {
    for (int column = 2; column <= 5; ++column) Zone(0, column, 3);
    UnitRecord* picked = Standing(0, 0, kFoot, 3, 3);
    UnitRecord* waiting = Waiting(0, 1, kFoot);
    BuildPlaceList(0);
    ASSERT_EQ(Listed(), (std::vector<int16_t>{1}));

    // The waiting unit takes over the hex (3, 3), while the picked one goes back to the army and
    // becomes the selected entry of the list.
    ASSERT_EQ(PickUpUnit(picked, 0), 1);
    BuildUnitLocationMap();
    EXPECT_EQ(waiting->status, UNIT_ON_MAP);
    EXPECT_EQ(waiting->x, 3);
    EXPECT_EQ(waiting->y, 3);
    EXPECT_TRUE(ObjectOn(waiting, 3, 3));
    EXPECT_EQ(picked->status, UNIT_ARMY);
    EXPECT_EQ(picked->x, 45);
    EXPECT_EQ(picked->y, 40);
    EXPECT_EQ(Listed(), (std::vector<int16_t>{0}));
    EXPECT_EQ(gPlaceSelected, 0);
    EXPECT_EQ(gLastPlacedUnit, 1);
    EXPECT_EQ(gMoveGrid[3][3].occupantUnitIx, 1);

    // The unit in hand goes down on a free hex; a further click finds nothing in hand.
    ASSERT_TRUE(PlaceUnit(5, 3, picked, 0, 0, 0));
    // Taking the unit off the list is a separate step after placing it. It was the only entry, so
    // the selection falls back to -1.
    RemoveFromPlaceTable(picked->unitIx);
    EXPECT_EQ(gPlaceSelected, -1);
    EXPECT_EQ(gPlaceCount, 0);
}

TEST_F(PlacementTest, PickingUpWithNothingWaitingPutsTheUnitInHand) {
    Zone(0, 3, 3);
    UnitRecord* picked = Standing(0, 0, kFoot, 3, 3);
    UnitRecord* enemy = Standing(1, 0, kFoot, 6, 6);
    BuildPlaceList(0);
    EXPECT_EQ(PickUpUnit(enemy, 0), 0) << "another player's unit";
    EXPECT_EQ(PickUpUnit(nullptr, 0), 0);
    EXPECT_EQ(enemy->status, UNIT_ON_MAP);

    ASSERT_EQ(PickUpUnit(picked, 0), 1);
    EXPECT_FALSE(ObjectOn(picked, 3, 3));
    EXPECT_EQ(Listed(), (std::vector<int16_t>{0}));
    EXPECT_EQ(gPlaceSelected, 0);
}

TEST_F(PlacementTest, AFailedSwapPutsThePickedUnitBackAndOutOfTheList) {
    Zone(0, 3, 3);
    UnitRecord* picked = Standing(0, 0, kFoot, 3, 3);
    UnitRecord* waiting = Waiting(0, 1, kFoot);
    FreeObject(waiting->objectIx);  // it cannot be put on the map
    waiting->objectIx = -1;
    BuildPlaceList(0);

    // The result is 1 here too, so it does not tell whether the swap worked; the unit's status
    // does.
    ASSERT_EQ(PickUpUnit(picked, 0), 1);
    EXPECT_EQ(picked->status, UNIT_ON_MAP);
    EXPECT_EQ(picked->x, 3);
    EXPECT_TRUE(ObjectOn(picked, 3, 3));
    EXPECT_EQ(Listed(), (std::vector<int16_t>{1}));
    EXPECT_EQ(gPlaceSelected, 1);
}

TEST_F(PlacementTest, RemovingFromTheListClosesTheGapAndKeepsTheShownTopInRange) {
    // The list is written by hand as pairs of unitIx and key; removal is tested without adding
    // units.
    gPlaceCount = 3;
    gPlaceTable[0] = {7, 0};
    gPlaceTable[1] = {8, 0};
    gPlaceTable[2] = {9, 0};
    gPlaceTop = 2;
    gPlaceSelected = 8;
    RemoveFromPlaceTable(8);
    EXPECT_EQ(Listed(), (std::vector<int16_t>{7, 9}));
    EXPECT_EQ(int{gPlaceTable[2].unitIx}, -1);
    EXPECT_EQ(gPlaceTop, 2) << "not the last entry";
    EXPECT_EQ(gPlaceSelected, 7) << "the removed unit is no longer in hand";

    // Unit 9 is now the last of two entries, the case in which the shown top steps back, here from
    // 2 to 1.
    RemoveFromPlaceTable(9);
    EXPECT_EQ(gPlaceTop, 1);
    // Unit 5 is not in the list: the call logs an error and leaves the entries alone.
    RemoveFromPlaceTable(5);
    EXPECT_TRUE(Logged("error, problem with gPlaceTable"));
    EXPECT_EQ(Listed(), (std::vector<int16_t>{7}));
    RemoveFromPlaceTable(7);
    EXPECT_EQ(gPlaceTop, 1) << "the only entry was not the last of a longer list";
    EXPECT_EQ(gPlaceSelected, -1);
}

}  // namespace
