// Spotting per side: the spot values a side's units and held hexes give, and
// which enemies they reveal.
#include "foundation/settings.h"
#include "tests/world/grid_fixture.h"
#include "world/hex.h"
#include "world/scenario_file.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"

namespace {

// Two players on opposite sides share a clear map of 20 columns and 16 rows, with player 0 to
// move. Tests that need a third side add it themselves.
class SpottingTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        MakeMap(20, 16, TERRAIN_CLEAR);
        SetPlayer(0, 0);
        SetPlayer(1, 1);
        gActivePlayer = 0;
    }
};

TEST_F(SpottingTest, UnitSightMarksNearAndFarHexes) {
    UnitRecord* spotter = AddUnit(0, 0, kFoot, 8, 8);
    spotter->spotRange = 3;
    ASSERT_TRUE(SpotFromUnit(spotter));
    for (int16_t row = 0; row < 16; ++row) {
        for (int16_t column = 0; column < 20; ++column) {
            int d = HexDistance(8, 8, column, row);
            // The unit's own hex and its neighbours get 2, hexes out to spotRange get 1, and the
            // rest stay 0. The difference matters because hidden units are revealed only at 2.
            int expected = d <= 1 ? 2 : (d <= 3 ? 1 : 0);
            EXPECT_EQ(GetSpotCell(column, row)[0], expected) << column << "," << row;
            EXPECT_EQ(GetSpotCell(column, row)[1], 0);
        }
    }
    // A unit with status UNIT_ARMY gives no sight, and the false result tells the caller so.
    spotter->status = UNIT_ARMY;
    EXPECT_FALSE(SpotFromUnit(spotter));
}

TEST_F(SpottingTest, SpotAreaOverwritesAndStaysOnTheMap) {
    // The grid is indexed by row, column and side, whereas GetSpotCell takes the column first. The
    // 7 is planted to show that SpotArea assigns its value and does not keep the larger one.
    gSpotGrid[1][1][2] = 7;
    SpotArea(2, 0, 0, 2);
    EXPECT_EQ(GetSpotCell(0, 0)[2], 2);
    EXPECT_EQ(GetSpotCell(0, 1)[2], 2);
    EXPECT_EQ(GetSpotCell(1, 1)[2], 1) << "distance 2; a higher value is overwritten";
    EXPECT_EQ(GetSpotCell(2, 1)[2], 0) << "distance 3";
    EXPECT_EQ(GetSpotCell(3, 0)[2], 0);
    // The addresses are compared here, not the values. An off-map lookup yields a usable pointer,
    // but what it reads belongs to hex 0,0, so callers must check the position if that matters.
    EXPECT_EQ(GetSpotCell(-1, 3), GetSpotCell(0, 0)) << "off the arrays: the first cell";
    EXPECT_EQ(GetSpotCell(45, 3), GetSpotCell(0, 0));
}

TEST_F(SpottingTest, HiddenUnitsNeedAnAdjacentSpotter) {
    AddUnit(0, 0, kFoot, 8, 8)->spotRange = 3;
    UnitRecord* far = AddUnit(1, 0, kFoot, 10, 8);  // distance 2: value 1
    UnitRecord* near = AddUnit(1, 1, kFoot, 9, 8);  // distance 1: value 2
    far->flags |= UF_HIDDEN;
    near->flags |= UF_HIDDEN;
    UnitRecord* plain = AddUnit(1, 2, kFoot, 11, 8);   // distance 3: value 1
    UnitRecord* fired = AddUnit(1, 3, kFoot, 15, 15);  // unseen hex
    fired->flags |= UF_SEEN_FIRING | UF_HIDDEN;
    // Three of the four enemies should be counted: near, plain and fired. The far one is hidden at
    // value 1 and stays out.
    gNewlySpotted = 0;
    EXPECT_TRUE(UpdateSpottingForPlayer(0));
    EXPECT_EQ(far->spotState & 0x0F, 0);
    EXPECT_TRUE(far->flags & UF_HIDDEN);
    EXPECT_EQ(near->spotState & 0x0F, 1);
    EXPECT_FALSE(near->flags & UF_HIDDEN) << "spotting reveals a hidden unit";
    EXPECT_EQ(plain->spotState & 0x0F, 1);
    EXPECT_EQ(fired->spotState & 0x0F, 1) << "an enemy that fired is seen wherever it stands";
    EXPECT_FALSE(fired->flags & UF_HIDDEN);
    EXPECT_EQ(gNewlySpotted, 3);
}

TEST_F(SpottingTest, RebuildClearsOtherSidesAndNeverLowersBetween) {
    UnitRecord* spotter = AddUnit(0, 0, kFoot, 2, 2);
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 12, 12);
    // The low nibble says that the enemy is spotted, and the 2 in the high nibble is separate
    // state that a rebuild has to keep.
    enemy->spotState = 0x21;
    UpdateSpottingForPlayer(0);
    EXPECT_EQ(enemy->spotState, 0x20) << "the rebuild clears the spotted nibble only";
    spotter->x = 11;
    spotter->y = 12;
    // SpotFromUnit adds sight from the new position without clearing the grid, and
    // UpdateEnemySpotted then carries the grid over to the enemy units. Both steps are needed
    // before the enemy shows as spotted.
    EXPECT_TRUE(SpotFromUnit(spotter));
    EXPECT_TRUE(UpdateEnemySpotted(0));
    EXPECT_EQ(enemy->spotState & 0x0F, 1);
    // Moving the spotter away changes neither the grid nor the nibble. Only
    // UpdateSpottingForPlayer takes sight back.
    spotter->x = 2;
    EXPECT_FALSE(UpdateEnemySpotted(0)) << "nothing new";
    EXPECT_EQ(enemy->spotState & 0x0F, 1) << "never lowered between rebuilds";
}

TEST_F(SpottingTest, OnlyTheFirstHeldHexOfAColumnGivesSight) {
    // Cells are indexed by row and then column, so this hex and the next share column 6, at rows 3
    // and 10. An owner field of 1 counts as held by player 0.
    gScenario.cells[3][6].hexFlags = HEX_OBJECTIVE | (1u << HEX_OWNER_SHIFT);
    gScenario.cells[10][6].hexFlags = HEX_OBJECTIVE | (1u << HEX_OWNER_SHIFT);
    gScenario.cells[5][9].hexFlags = 1u << HEX_OWNER_SHIFT;  // held, not capturable
    UpdateSpottingForPlayer(0);
    EXPECT_EQ(GetSpotCell(6, 3)[0], 2);
    EXPECT_EQ(GetSpotCell(6, 4)[0], 2);
    EXPECT_EQ(GetSpotCell(6, 10)[0], 0) << "the lower hex of the column gives no sight";
    EXPECT_EQ(GetSpotCell(9, 5)[0], 0);
}

TEST_F(SpottingTest, WithoutFogNothingCountsAsNewlySeen) {
    AddUnit(0, 0, kFoot, 8, 8);
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 9, 8);
    // The return value reports new sightings and not changed nibbles. With fog off it stays false
    // even though the adjacent enemy is marked.
    gFogOfWar = 0;
    EXPECT_FALSE(UpdateSpottingForPlayer(0)) << "so a move stays undoable";
    EXPECT_EQ(enemy->spotState & 0x0F, 1) << "the nibble still rises";
}

TEST_F(SpottingTest, ViewingSideFollowsTheActivePlayer) {
    SetPlayer(2, 2);
    UnitRecord* own = AddUnit(0, 1, kFoot, 4, 4);
    gSpotGrid[4][4][1] = 2;  // side 1 (player 1, after the active player) sees it
    // For a unit of the active player the question is whether the opponent sees it, so the grid of
    // side 1 is read. For the enemy below, the active side's own grid is read.
    EXPECT_TRUE(CalcUnitSpotted(own, 4, 4));
    UnitRecord* enemy = AddUnit(2, 0, kFoot, 5, 5);
    gSpotGrid[5][5][0] = 1;  // the active side sees the enemy's hex
    EXPECT_TRUE(CalcUnitSpotted(enemy, 5, 5));
    gActivePlayer = -1;
    gViewSide = 1;
    EXPECT_FALSE(CalcUnitSpotted(enemy, 5, 5)) << "before any turn, the shown side looks";
    // Side 4 is what SetViewSide sets when no human plays. It has no sight of its own, so the
    // answer must be false.
    gViewSide = 4;
    EXPECT_FALSE(CalcUnitSpotted(enemy, 5, 5));
}

TEST_F(SpottingTest, MarkAllAndOneUnit) {
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 9, 8);
    // Writing the cell directly skips the rebuild, so the test covers only the step from grid to
    // unit. The call returns true only when the nibble changes.
    gSpotGrid[8][9][0] = 1;
    EXPECT_TRUE(UpdateUnitSpotted(enemy));
    EXPECT_FALSE(UpdateUnitSpotted(enemy)) << "already spotted";
    UnitRecord* other = AddUnit(1, 1, kFoot, 2, 2);
    // No sight was entered for hex 2,2, so the mark comes from the call alone and not from the
    // grid.
    MarkAllUnitsSpotted();
    EXPECT_EQ(other->spotState & 0x0F, 1);
}

}  // namespace
