// The victory check, rule by rule, from the point of view of the player to move.
#include "tests/world/grid_fixture.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/victory.h"

#include <cstring>

namespace {

// Sets up two opposing players with one unit each and checks how CheckVictoryConditions ends the
// battle. It answers for gActivePlayer: -1 is undecided, 1 a victory and 3 a defeat, while
// gVictoryResult and gWinningSide keep the outcome for the rest of the program. Each test changes
// only what its rule looks at, such as unit status, key units, objective owners, event objectives
// or the turn. Objective hexes count only after BuildObjectiveHexList has collected them.
class VictoryTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        MakeMap(20, 16, TERRAIN_CLEAR);
        SetPlayer(0, 0);
        SetPlayer(1, 1, true);
        gActivePlayer = 0;
        gWhichPlayerAmI = 0;
        // Past the first turn, on which only a forced result can decide the battle.
        gGameTurn = 3;
        gForcedWinner = 255;
        gVictoryResult = -1;
        // Sides run from 0 to 3, so 4 stands for no side.
        gWinningSide = 4;
        mine_ = AddUnit(0, 0, kFoot, 2, 2);
        theirs_ = AddUnit(1, 0, kFoot, 15, 12);
    }
    void HoldObjective(int x, int y, int player) {
        // The owner is stored as player + 1, which leaves 0 for a hex nobody holds; player 0 is
        // stored as 1.
        gScenario.cells[y][x].hexFlags = HEX_OBJECTIVE | (static_cast<uint32_t>(player + 1) << HEX_OWNER_SHIFT);
    }
    UnitRecord* mine_ = nullptr;
    UnitRecord* theirs_ = nullptr;
};

TEST_F(VictoryTest, BothSidesOnTheMapIsUndecided) {
    EXPECT_EQ(CheckVictoryConditions(), -1);
    EXPECT_EQ(gVictoryResult, -1);
}

TEST_F(VictoryTest, ForcedResultComesFirst) {
    // On turn 1 the other rules are silent, so the result can only come from the forced values.
    gGameTurn = 1;
    gForcedWinner = 1;
    gForcedWinner2 = 3;
    EXPECT_EQ(CheckVictoryConditions(), 3);
    EXPECT_EQ(gWinningSide, 1);
    EXPECT_EQ(gVictoryResult, 3);
}

TEST_F(VictoryTest, NeverOnTheFirstTurn) {
    gGameTurn = 1;
    theirs_->status = UNIT_FREE;
    // Neither side has a unit left, yet turn 1 stays undecided.
    mine_->status = UNIT_FREE;
    EXPECT_EQ(CheckVictoryConditions(), -1);
}

TEST_F(VictoryTest, TurnLimit) {
    gScenario.totalTurns = 5;
    // The limit turn itself is still played; the battle ends once the turn number is greater than
    // 5.
    gGameTurn = 5;
    EXPECT_FALSE(IsGameOver()) << "no check before the limit has passed";
    theirs_->status = UNIT_FREE;
    EXPECT_FALSE(IsGameOver()) << "not even with the enemy gone";
    gGameTurn = 6;
    gScenario.hexEventCount = 1;
    gHexEvents[0].objectiveMask = 1;  // an unreached event objective does not outlast the limit
    EXPECT_TRUE(IsGameOver());
    EXPECT_EQ(gVictoryResult, 3);
    // The enemy has no unit left, but running out of turns still gives the win to no side.
    EXPECT_EQ(gWinningSide, 4);
    EXPECT_TRUE(IsGameOver()) << "decided stays decided";
}

TEST_F(VictoryTest, UnitsOnTheMap) {
    // An army unit keeps its slot but is not on the map, which is what this rule counts.
    theirs_->status = UNIT_ARMY;
    EXPECT_EQ(CheckVictoryConditions(), 1) << "no enemy on the map";
    EXPECT_EQ(gWinningSide, 0);

    // gVictoryResult still holds the victory from above; the check works the outcome out afresh.
    theirs_->status = UNIT_ON_MAP;
    mine_->status = UNIT_ARMY;
    EXPECT_EQ(CheckVictoryConditions(), 3) << "the side to move has no unit";
    EXPECT_EQ(gWinningSide, 1);

    theirs_->status = UNIT_FREE;
    gVictoryResult = -1;
    gPlayers[1].computer = 0;
    EXPECT_EQ(CheckVictoryConditions(), 3);
    EXPECT_EQ(gWinningSide, 4) << "a defeat with no enemy on the map";
}

TEST_F(VictoryTest, KeyUnits) {
    gPlayerRecords[0].keyUnitCount = 1;
    mine_->flags |= UF_KEY_UNIT;
    EXPECT_EQ(CheckVictoryConditions(), -1);
    // The unit stays on the map; losing the flag alone leaves 0 key units where 1 is required.
    mine_->flags &= ~static_cast<uint32_t>(UF_KEY_UNIT);
    EXPECT_EQ(CheckVictoryConditions(), 3) << "own key unit lost";
    EXPECT_EQ(gWinningSide, 1);

    // A required count of 0 switches the rule off for that player.
    gPlayerRecords[0].keyUnitCount = 0;
    gPlayerRecords[1].keyUnitCount = 1;
    EXPECT_EQ(CheckVictoryConditions(), 1) << "the opponent's key unit lost";
    EXPECT_EQ(gWinningSide, 0);
}

TEST_F(VictoryTest, ObjectiveHexes) {
    HoldObjective(3, 3, 0);
    HoldObjective(7, 4, 0);
    HoldObjective(9, 9, 1);
    BuildObjectiveHexList();
    ASSERT_EQ(gObjectiveCount, 3);
    EXPECT_EQ(CheckVictoryConditions(), -1) << "some held";
    // setOwner takes the stored form, player + 1, so 1 gives the hex to player 0 and the 2 below
    // gives all three to player 1.
    gScenario.cells[9][9].setOwner(1);
    EXPECT_EQ(CheckVictoryConditions(), 1) << "all held (the live owners count, not the list's sides)";
    for (int i = 0; i < 3; ++i) gScenario.cells[gObjectiveHexes[i].y][gObjectiveHexes[i].x].setOwner(2);
    EXPECT_EQ(CheckVictoryConditions(), 3) << "none held";
    EXPECT_EQ(gWinningSide, 1);
}

TEST_F(VictoryTest, ObjectiveListTakesHeldHexesInMapOrder) {
    HoldObjective(5, 1, 0);
    HoldObjective(2, 3, 1);
    HoldObjective(4, 4, 2);                                  // held by a player not in the game
    gScenario.cells[6][6].hexFlags = HEX_OBJECTIVE;          // no holder
    gScenario.cells[7][7].hexFlags = 1u << HEX_OWNER_SHIFT;  // held, not an objective
    gVictoryResult = 1;
    BuildObjectiveHexList();
    // Building the list also resets an earlier result to undecided.
    EXPECT_EQ(gVictoryResult, -1);
    ASSERT_EQ(gObjectiveCount, 2);
    // Rows are scanned before columns, so (5, 1) comes ahead of (2, 3).
    EXPECT_EQ(int(gObjectiveHexes[0].x), 5);
    EXPECT_EQ(int(gObjectiveHexes[0].side), 0);
    EXPECT_EQ(int(gObjectiveHexes[1].x), 2);
    EXPECT_EQ(int(gObjectiveHexes[1].side), 1);

    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 3; ++x) HoldObjective(x, y, 1);
    }
    BuildObjectiveHexList();
    EXPECT_EQ(gObjectiveCount, 30) << "only the first 30 in map order";
    // Rows 0 to 8 supply 27 hexes, and (5, 1), still held from above, makes 28; indexes 28 and 29
    // therefore fall in row 9.
    EXPECT_EQ(int(gObjectiveHexes[29].y), 9);
}

TEST_F(VictoryTest, UnreachedEventObjectivesKeepTheBattleGoing) {
    theirs_->status = UNIT_ARMY;  // would be a victory
    // A count of 2 brings event 1 into the check; event 0 has an empty mask and holds nothing up.
    gScenario.hexEventCount = 2;
    gHexEvents[1].objectiveMask = static_cast<uint8_t>(PlayerMaskBit(0));
    EXPECT_EQ(CheckVictoryConditions(), -1);
    // Reached marks are kept per player; this one is for player 0, the player to move.
    gHexEvents[1].reached[0] = 1;
    EXPECT_EQ(CheckVictoryConditions(), 1);
    gHexEvents[1].reached[0] = 0;
    gHexEvents[1].objectiveMask = static_cast<uint8_t>(PlayerMaskBit(1));
    EXPECT_EQ(CheckVictoryConditions(), 1) << "another player's objective";
}

TEST_F(VictoryTest, ResultSeenFromTheLocalPlayer) {
    SetPlayer(1, 1, true);
    gActivePlayer = 1;
    mine_->status = UNIT_ARMY;  // the computer to move finds no enemy
    EXPECT_EQ(CheckVictoryConditions(), 3) << "another side won: a defeat for the caller";
    // The returned value and the stored one differ here, 3 against 1, so one cannot stand in for
    // the other.
    EXPECT_EQ(gVictoryResult, 1);
    EXPECT_EQ(gWinningSide, 1);

    gWhichPlayerAmI = 1;  // a computer's machine with no human on the winning side
    EXPECT_EQ(CheckVictoryConditions(), 3);
    EXPECT_EQ(gVictoryResult, 3);
    EXPECT_EQ(gWinningSide, 0) << "the first human of another side";

    gWhichPlayerAmI = -1;  // humans sharing the machine
    gActivePlayer = 0;
    mine_->status = UNIT_ON_MAP;
    theirs_->status = UNIT_FREE;
    // With no single local player, the result is that of the player to move.
    EXPECT_EQ(CheckVictoryConditions(), 1);
    EXPECT_EQ(gWinningSide, 0);
}

TEST_F(VictoryTest, SmallHelpers) {
    EXPECT_EQ(PlayerMaskBit(0), 1);
    EXPECT_EQ(PlayerMaskBit(3), 8);
    // Player 3 is bit 3, value 8; a number outside 0 to 3 gives an empty mask, not a stray bit.
    EXPECT_EQ(PlayerMaskBit(4), 0);
    EXPECT_EQ(PlayerMaskBit(-1), 0);
    HoldObjective(3, 3, 1);
    EXPECT_EQ(HexOwnerSide(3, 3), 1);
    EXPECT_EQ(HexOwnerSide(4, 3), 4);
    // A column off the map gets the same answer as a hex without a holder.
    EXPECT_EQ(HexOwnerSide(-1, 3), 4);
    gActivePlayer = -1;
    EXPECT_EQ(CheckVictoryConditions(), -1) << "no player to move";
    EXPECT_TRUE(EndGameNow());
}

}  // namespace
