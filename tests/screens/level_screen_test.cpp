// The level screen's enemy-range test, which the movement grid asks for every
// hex a ground unit might enter, and the screen's weighted total.
#include "engine/game_modes.h"
#include "screens/level_screen.h"
#include "tests/world/grid_fixture.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/turns.h"
#include "world/units.h"

#include <gtest/gtest.h>

namespace {

class LevelScreenTest : public GridTest {
protected:
    // The base fixture is set up first, then the map and two players on different sides, so player
    // 1's units count as enemies of player 0's.
    void SetUp() override {
        GridTest::SetUp();
        MakeMap(20, 15, TERRAIN_CLEAR);
        SetPlayer(0, 0, false);
        SetPlayer(1, 1, false);
    }
};

TEST_F(LevelScreenTest, AnEnemyReachesHalfItsStrengthLessOne) {
    UnitRecord* mover = AddUnit(0, 0, kFoot, 2, 2);
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 8, 6);
    struct Case {
        uint8_t strength;
        int16_t x, y;  // (8, 6) is the enemy's own hex
        // Reach is strength / 2 - 1 in whole numbers, never below 0. Strength 7 gives 3 - 1 = 2,
        // so from (8, 6) the hexes x = 10 and y = 4 are in range while x = 11 and y = 3 are not.
        uint8_t inRange;
    } cases[] = {
        {0, 8, 6, 1},  {0, 9, 6, 0},   // reach 0: only its own hex
        {1, 8, 6, 1},  {1, 7, 6, 0},   // 1 / 2 = 0
        {3, 9, 6, 0},                  // 3 / 2 = 1, less one: 0
        {7, 10, 6, 1}, {7, 11, 6, 0},  // 7 / 2 - 1 = 2
        {7, 8, 4, 1},  {7, 8, 3, 0},
    };
    for (const Case& c : cases) {
        enemy->curStrength = c.strength;
        EXPECT_EQ(IsHexInEnemyRange(mover, c.x, c.y), c.inRange)
            << "strength " << int{c.strength} << " at " << c.x << "," << c.y;
    }
    // With strength 7 the enemy's own hex is in range, so each 0 below comes from the one
    // condition changed. Side and active are put back before the next condition is tried.
    enemy->curStrength = 7;
    gPlayers[1].side = gPlayers[0].side;
    EXPECT_EQ(IsHexInEnemyRange(mover, 8, 6), 0) << "an ally never counts";
    gPlayers[1].side = 1;
    gPlayers[1].active = 0;
    EXPECT_EQ(IsHexInEnemyRange(mover, 8, 6), 0) << "a player not in the game never counts";
    gPlayers[1].active = 1;
    enemy->status = UNIT_ARMY;
    EXPECT_EQ(IsHexInEnemyRange(mover, 8, 6), 0) << "a unit not on the map never counts";
    EXPECT_EQ(IsHexInEnemyRange(nullptr, 8, 6), 0);
}

TEST_F(LevelScreenTest, TheMoveGridMarksTheEnemysRangeForGroundUnitsOnly) {
    UnitRecord* mover = AddUnit(0, 0, kFoot, 2, 2);
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 8, 6);
    enemy->curStrength = 7;
    InitMoveGrid(mover, 255, 255);
    // The grid is indexed row first: [6][10] is x 10, y 6, two hexes from the enemy and the edge
    // of its reach.
    EXPECT_TRUE(gMoveGrid[6][10].reach & REACH_ENEMY_RANGE);
    EXPECT_FALSE(gMoveGrid[6][11].reach & REACH_ENEMY_RANGE);
    EXPECT_FALSE(gMoveGrid[2][2].reach & REACH_ENEMY_RANGE);
    UnitRecord* flyer = AddUnit(0, 1, kFlyer, 3, 3);
    // Fills the same global grid again, so the mark the foot unit's pass left at [6][10] must be
    // gone as well.
    InitMoveGrid(flyer, 255, 255);
    EXPECT_FALSE(gMoveGrid[6][10].reach & REACH_ENEMY_RANGE) << "a flyer is not held back";
}

TEST_F(LevelScreenTest, EnteringSumsTheActivePlayersWeightedCounters) {
    // The player and the counters must be set before EnterLevelScreen, which works out the total
    // on entry.
    gActivePlayer = 1;
    gPlayers[1].active = 1;
    const int16_t counts[8] = {9, 1, 2, 3, 4, 5, 6, 7};  // weights 0, 2, 2, 2, 11, 10, 6, 4
    for (int c = 0; c < 8; ++c) gPlayers[1].levelCounts[c] = counts[c];
    EnterLevelScreen();
    // The first counter, 9, has weight 0 and adds nothing; the other seven products, from 1 * 2 to
    // 7 * 4, add up to 170.
    EXPECT_EQ(gLevelTotal, 2 + 4 + 6 + 44 + 50 + 36 + 28);
    EXPECT_EQ(gLevelItem, kNoLevelItem) << "no item is ever offered";
    EXPECT_EQ(LevelShownValue(), gLevelTotal);
}

}  // namespace
