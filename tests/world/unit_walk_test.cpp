// The unit walk: the unit goes at once to the hex where the walk ends, and
// the stops the trace finds take effect (ambush, booby trap).
#include "foundation/dice.h"
#include "net/session.h"
#include "tests/world/grid_fixture.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/unit_walk.h"

namespace {

// Walks one foot unit across a small clear map and checks where it ends, what stopped it and which
// marks the walk leaves. A typical test places enemies or traps first, then runs CalcMoveRange,
// since the walk is traced through the range it computes, and then calls MoveUnitAlongPath.
// Outcomes are read from the unit record and from shared globals for the path and the ambush.
class UnitWalkTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        OpenWindow();
        SetPlayer(0, 0);
        SetPlayer(1, 1);
        MakeMap(12, 10, TERRAIN_CLEAR);
        walker_ = AddUnit(0, 3, kFoot, 3, 5);
        // Ample points, so a walk that falls short was stopped by an enemy, a trap or the border.
        walker_->movesLeft = 30;
    }
    UnitRecord* walker_ = nullptr;
};

TEST_F(UnitWalkTest, ClearWalkEndsOnTheDestination) {
    CalcMoveRange(walker_, 255, 255);
    EXPECT_TRUE(MoveUnitAlongPath(0, 3, 7, 5, 0, 1));
    EXPECT_EQ(walker_->x, 7);
    EXPECT_EQ(walker_->y, 5);
    EXPECT_EQ(walker_->trackIx, 0);
    // Columns 3 to 7 make four steps; the starting hex is not counted.
    EXPECT_EQ(gPathLength[0], 4);
    EXPECT_FALSE(gAmbushPending);
    EXPECT_TRUE(walker_->flags & UF_MAY_MOVE) << "rights are settled by the end of the action, not here";
}

TEST_F(UnitWalkTest, HiddenEnemyAmbushesTheWalker) {
    AddUnit(1, 9, kFoot, 6, 5);
    CalcMoveRange(walker_, 255, 255);
    EXPECT_TRUE(MoveUnitAlongPath(0, 3, 6, 5, 0, 1));
    EXPECT_EQ(walker_->x, 5) << "stopped beside the enemy";
    EXPECT_TRUE(gAmbushPending);
    EXPECT_EQ(gAmbushPlayer, 1);
    EXPECT_EQ(gAmbushUnitIx, 9);
    // The mask joins both rights, so the check fails if either one survives the ambush.
    EXPECT_FALSE(walker_->flags & (UF_MAY_MOVE | UF_MAY_ATTACK));
}

TEST_F(UnitWalkTest, ScoutStopsBesideAHiddenEnemyWithoutAmbush) {
    // Only the equipment differs from the ambush test; the walk still stops at column 5, but the
    // rights stay.
    walker_->equipIx = kScout;
    AddUnit(1, 9, kFoot, 6, 5);
    CalcMoveRange(walker_, 255, 255);
    EXPECT_TRUE(MoveUnitAlongPath(0, 3, 6, 5, 0, 1));
    EXPECT_EQ(walker_->x, 5);
    EXPECT_FALSE(gAmbushPending);
    EXPECT_TRUE(walker_->flags & UF_MAY_MOVE);
}

TEST_F(UnitWalkTest, BoobyTrapOnTheWayHurtsAndEndsTheWalk) {
    gNetworkGame = 1;  // seeds take effect
    SetRandomSeed(4242, __LINE__, __FILE__);
    gScenario.cells[5][5].setBoobyTrap(true);
    CalcMoveRange(walker_, 255, 255);
    EXPECT_TRUE(MoveUnitAlongPath(0, 3, 7, 5, 0, 1));
    EXPECT_EQ(walker_->x, 5);
    EXPECT_FALSE(gScenario.cells[5][5].boobyTrap()) << "the trap is used up";
    EXPECT_LT(walker_->curStrength, 10) << "damage 20 against 10 men without defense: 85% a man";
    // Lost men move into wounds or casualties, so the three counts still add up to the original
    // ten.
    EXPECT_EQ(walker_->curStrength + walker_->wounds + walker_->casualties, 10);
    gNetworkGame = 0;
}

TEST_F(UnitWalkTest, BoobyTrapOnTheDestinationHurtsOnArrival) {
    gNetworkGame = 1;
    SetRandomSeed(99, __LINE__, __FILE__);
    // Cells are indexed row first: this is column 7, row 5.
    gScenario.cells[5][7].setBoobyTrap(true);
    CalcMoveRange(walker_, 255, 255);
    EXPECT_TRUE(MoveUnitAlongPath(0, 3, 7, 5, 0, 1));
    EXPECT_EQ(walker_->x, 7);
    EXPECT_FALSE(gScenario.cells[5][7].boobyTrap());
    EXPECT_LT(walker_->curStrength, 10);
    gNetworkGame = 0;
}

TEST_F(UnitWalkTest, DirectMoveIgnoresHiddenUnitsAndTraps) {
    AddUnit(1, 9, kFoot, 5, 5);
    gScenario.cells[5][4].setBoobyTrap(true);
    CalcMoveRange(walker_, 255, 255);
    EXPECT_TRUE(MoveUnitAlongPath(0, 3, 4, 5, 1, 1));
    EXPECT_EQ(walker_->x, 4);
    EXPECT_EQ(gPathLength[0], 1);
    // With a path of one step, index 1 holds the starting column, so the path length is also the
    // index of the start.
    EXPECT_EQ(int(gPathSteps[0][1].column), 3);
    EXPECT_TRUE(gScenario.cells[5][4].boobyTrap());
    EXPECT_EQ(walker_->curStrength, 10);
    EXPECT_FALSE(gAmbushPending);
}

TEST_F(UnitWalkTest, NothingTracedLeavesTheUnitInPlace) {
    CalcMoveRange(walker_, 255, 255);
    EXPECT_FALSE(MoveUnitAlongPath(0, 3, 0, 5, 0, 1)) << "the border ring is out of reach";
    EXPECT_EQ(walker_->x, 3);
    EXPECT_EQ(walker_->y, 5);
    // The range computed above still serves, because the refused walk left the unit where it was.
    EXPECT_FALSE(MoveUnitAlongPath(0, 3, 7, 5, 0, 0)) << "without a track the result is false";
    EXPECT_EQ(walker_->x, 7) << "but the unit still moves";
}

TEST_F(UnitWalkTest, BadArgumentsChangeNothing) {
    gAmbushPending = 1;
    EXPECT_FALSE(MoveUnitAlongPath(4, 3, 7, 5, 0, 1));
    EXPECT_FALSE(MoveUnitAlongPath(0, 170, 7, 5, 0, 1));
    // Both indexes are valid here; the status alone makes the call fail.
    walker_->status = UNIT_ARMY;
    EXPECT_FALSE(MoveUnitAlongPath(0, 3, 7, 5, 0, 1));
    EXPECT_EQ(walker_->x, 3);
}

TEST_F(UnitWalkTest, ViewGridQuery) {
    EXPECT_TRUE(IsHexInViewGrid(4, 4));
    uint8_t grid[40 * 45] = {};
    // Rows are 45 wide, so column 5 of row 4 is index 185.
    grid[4 * 45 + 5] = 1;
    gHexViewGrid = grid;
    EXPECT_TRUE(IsHexInViewGrid(5, 4));
    EXPECT_FALSE(IsHexInViewGrid(4, 4));
    // The grid lives on this function's stack, so the global pointer must be dropped before it
    // returns.
    gHexViewGrid = nullptr;
}

}  // namespace
