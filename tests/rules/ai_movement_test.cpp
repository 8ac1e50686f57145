// The computer player's movement phases on small battlefields whose right
// answer is plain: seizing an undefended objective, holding and reinforcing
// a garrison, moving toward a goal with and without a reserve, approaching
// in the goal's direction, scouting and staying on an arrived hold hex.
// Units move 6 points on clear ground, 3 a hex: two hexes a turn.
#include "rules/ai_helpers.h"
#include "rules/ai_movement.h"
#include "rules/ai_planning.h"
#include "rules/ai_turn.h"
#include "tests/rules/ai_fixture.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/spotting.h"
#include "world/turns.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class AiMovementTest : public AiTest {
protected:
    // One objective of player 0 at (x, y) with the given garrison.
    AiObjective& Garrison(int x, int y, std::initializer_list<UnitRecord*> units, uint8_t wanted = 3) {
        // The hex is owned by player 0 from the start, whether or not a unit stands on it.
        SetObjective(x, y, 0);
        gAiObjectiveCount = 1;
        AiObjective& o = gAiObjectives[0];
        // The entry is cleared before the units join, so members of an earlier garrison do not
        // count. The returned reference is to the global entry, and units joined through it later
        // are seen by the phases.
        o = AiObjective{};
        o.x = static_cast<int16_t>(x);
        o.y = static_cast<int16_t>(y);
        o.kind = 3;
        o.wanted = wanted;
        o.prefTable = gAiClassPrefFirst;
        for (UnitRecord* unit : units) JoinGarrison(&o, unit);
        return o;
    }
};

TEST_F(AiMovementTest, TakesAnUndefendedObjective) {
    SetObjective(6, 4, -1);
    SetObjective(8, 7, 1);
    SetEventHex(5, 6);
    // At 3 points a hex, 6 points reach 2 hexes, so this unit stays although the scan meets it
    // first.
    UnitRecord* far = AddUnit(0, 0, kTactical, 2, 4);    // first in the scan, 4 away
    UnitRecord* first = AddUnit(0, 1, kTactical, 4, 4);  // 2 away
    UnitRecord* other = AddUnit(0, 2, kTactical, 7, 6);  // 2 away from both hexes
    AddUnit(1, 0, kTactical, 10, 1);                     // the battle goes on
    SeizeHexes(0, 3);
    EXPECT_EQ(far->x, 2) << "cannot reach it this turn";
    EXPECT_EQ(first->x, 6);
    EXPECT_EQ(first->y, 4);
    EXPECT_EQ(other->x, 7) << "one hex a call";
    EXPECT_EQ(gAiActionsLeft, 9999);
    // Owners are stored as player number plus one, so 1 means player 0.
    EXPECT_EQ(gScenario.cells[4][6].owner(), 1) << "the move took the hex";

    SeizeHexes(0, 3);
    // The event hex (5, 6) is just as near, yet the enemy's victory hex (8, 7) is taken before it.
    EXPECT_EQ(other->x, 8) << "the next call takes the enemy's";
    EXPECT_EQ(other->y, 7);
}

TEST_F(AiMovementTest, AnObjectiveHeldByAnotherPlayersUnitIsLeftAlone) {
    UnitRecord* member = AddUnit(0, 0, kTactical, 3, 4);
    Garrison(5, 4, {member});
    // Player 1 is an enemy and player 2 an ally. The member could reach the hex, 2 away, but must
    // stay in both cases.
    for (int holder : {1, 2}) {
        UnitRecord* occupant = AddUnit(holder, 0, kTactical, 5, 4);
        HoldObjectives(0);
        ReinforceObjectives(0);
        EXPECT_EQ(member->x, 3) << "held by player " << holder;
        EXPECT_EQ(occupant->x, 5);
        occupant->status = UNIT_FREE;
    }
    // The occupant was removed by its status alone, so the location map has to be rebuilt before
    // the hex counts as free.
    BuildUnitLocationMap();
    HoldObjectives(0);
    EXPECT_EQ(member->x, 5) << "a free objective is taken";
}

TEST_F(AiMovementTest, ARestingOccupantThatWouldRecoverRestsOnTheHex) {
    UnitRecord* occupant = AddDamaged(0, 0, kTactical, 5, 4, 3, 0);
    occupant->aiOrder = AI_ORDER_REST;
    // Artillery ranks above a tactical in the garrison table and is within reach, so without the
    // rest order it would be a candidate to replace the occupant.
    UnitRecord* member = AddUnit(0, 1, kArtillery, 3, 4);
    Garrison(5, 4, {member});
    HoldObjectives(0);
    // The unit began with 10 - 3 = 7 men. Resting returns the 3 wounded and counts as one action.
    EXPECT_EQ(occupant->curStrength, 10) << "rested: its wounded are back";
    EXPECT_EQ(occupant->x, 5);
    EXPECT_EQ(member->x, 3);
    EXPECT_EQ(gAiActionsLeft, 9999);
}

TEST_F(AiMovementTest, ReinforcementNeedsAStrictlyBetterUnit) {
    UnitRecord* occupant = AddUnit(0, 0, kTactical, 5, 4);
    UnitRecord* equal = AddUnit(0, 1, kTactical, 3, 4);
    AiObjective& o = Garrison(5, 4, {occupant, equal});
    ReinforceObjectives(0);
    EXPECT_EQ(occupant->x, 5) << "a tactical does not replace a tactical";
    EXPECT_EQ(equal->x, 3);

    UnitRecord* better = AddUnit(0, 2, kArtillery, 4, 5);
    JoinGarrison(&o, better);
    Seed(3);
    ReinforceObjectives(0);
    EXPECT_EQ(better->x, 5) << "artillery (5) replaces a tactical (3)";
    EXPECT_EQ(better->y, 4);
    // The hex it withdraws to is left open; the check is that it no longer has both coordinates of
    // the objective.
    EXPECT_FALSE(occupant->x == 5 && occupant->y == 4) << "the occupant withdrew";
}

TEST_F(AiMovementTest, MoveTowardGoalKeepsItsReserve) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 2, 4);
    // Nine points are exactly the 3 hexes to the goal. A reserve of 6 leaves 3 to spend, which is
    // one hex.
    unit->movesLeft = 9;
    SetAiGoal(unit, 5, 4);  // 3 hexes: reachable, with nothing left
    ASSERT_TRUE(MoveTowardGoal(unit, 1, 1));
    EXPECT_EQ(unit->x, 3) << "keeping 6 of 9 points it goes one hex, the one nearest the goal";
    EXPECT_EQ(unit->y, 4);
    EXPECT_EQ(gAiActionsLeft, 9998) << "a shot (none found) and a move, while it still may attack";

    // Distance and points are the same as for the first unit, so the last argument, now 0,
    // explains why this one arrives.
    UnitRecord* free = AddUnit(0, 1, kTactical, 2, 6);
    free->movesLeft = 9;
    SetAiGoal(free, 5, 6);
    ASSERT_TRUE(MoveTowardGoal(free, 1, 0));
    EXPECT_EQ(free->x, 5) << "without a reserve, onto the goal";
}

TEST_F(AiMovementTest, ApproachSearchesTowardTheGoal) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 5, 4);
    int16_t x = 0, y = 0;
    ASSERT_TRUE(FindApproachHex(unit, 9, 4, &x, &y, 0, 0));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 4);
    // One step costs 3 of the 6 points and leaves 3, less than the 4 to be kept.
    EXPECT_FALSE(FindApproachHex(unit, 9, 4, &x, &y, 0, 4)) << "no closer hex keeps 4 points";
    // A failed search overwrites x, as 65535 in 16 signed bits is -1. Callers must check the
    // result before they use the coordinates.
    EXPECT_EQ(x, static_cast<int16_t>(65535));

    // A goal next to the unit, held by a friend: nothing is strictly closer.
    AddUnit(0, 1, kTactical, 4, 4);
    EXPECT_FALSE(FindApproachHex(unit, 4, 4, &x, &y, 0, 0));

    unit->aiOrder = AI_ORDER_NONE;
    SetAiGoal(unit, 9, 4);
    EXPECT_FALSE(ApproachGoal(unit, 0)) << "only orders 1 to 4 approach";
    unit->aiOrder = AI_ORDER_ADVANCE;
    EXPECT_TRUE(ApproachGoal(unit, 0));
    EXPECT_EQ(unit->x, 7);
}

TEST_F(AiMovementTest, ScoutsGoOnlyForClustersCloserThanTheirMovePoints) {
    UnitRecord* scout = AddUnit(0, 0, kScout, 2, 4);
    gAiEnemyClusterCount = 1;
    gAiEnemyClusters[0] = AiCluster{8, 4, 3};  // 6 away: exactly its move points
    ScoutEnemyClusters(0);
    EXPECT_EQ(scout->x, 2);
    EXPECT_EQ(scout->aiGoalX, 0);

    gAiEnemyClusters[0] = AiCluster{7, 4, 3};  // 5 away
    // Entry 0 of a spot cell belongs to side 0, the scout's own side. The cluster is now near
    // enough, so this mark alone holds the scout back.
    GetSpotCell(7, 4)[0] = 1;
    ScoutEnemyClusters(0);
    EXPECT_EQ(scout->aiGoalX, 0) << "its side already sees it";

    GetSpotCell(7, 4)[0] = 0;
    ScoutEnemyClusters(0);
    EXPECT_EQ(scout->aiGoalX, 7);
    // The cluster is 5 hexes away and a turn covers 2, so the goal is set but the scout is not
    // expected to arrive.
    EXPECT_NE(scout->x, 2) << "it went toward the cluster";
}

TEST_F(AiMovementTest, UnitsOnTheirHoldHexStayForTheTurn) {
    UnitRecord* arrived = AddUnit(0, 0, kTactical, 5, 4);
    UnitRecord* onTheWay = AddUnit(0, 1, kTactical, 2, 4);
    arrived->aiOrder = onTheWay->aiOrder = AI_ORDER_HOLD;
    SetAiGoal(arrived, 5, 4);
    SetAiGoal(onTheWay, 5, 6);
    // This must run before AdvanceOrderedUnits: it takes the move flag from units already on their
    // hold hex, and the later phase then leaves them there.
    HoldArrivedUnits(0);
    EXPECT_FALSE(arrived->flags & UF_MAY_MOVE);
    EXPECT_TRUE(onTheWay->flags & UF_MAY_MOVE);
    AdvanceOrderedUnits(0);
    EXPECT_EQ(arrived->x, 5);
    EXPECT_NE(onTheWay->x, 2);
}

// A goal a record kept from an earlier turn is not followed.
TEST_F(AiMovementTest, OnlyGoalsOfThisTurnAreApproached) {
    UnitRecord* stale = AddUnit(0, 0, kTactical, 2, 4);
    // Writing the fields directly skips SetAiGoal, which is what marks a goal as belonging to this
    // turn. The same goal set through it below moves the unit two hexes, from 2 to 4.
    stale->aiGoalX = 8;
    stale->aiGoalY = 4;
    ApproachOrderedUnits(0);
    EXPECT_EQ(stale->x, 2);
    SetAiGoal(stale, 8, 4);
    ApproachOrderedUnits(0);
    EXPECT_EQ(stale->x, 4);
    SetStance(0, 0);
    UnitRecord* defensive = AddUnit(0, 1, kTactical, 2, 6);
    // This goal is a current one, set the proper way, so the unit stays because of stance 0 and
    // not because the goal is old.
    SetAiGoal(defensive, 8, 6);
    ApproachOrderedUnits(0);
    EXPECT_EQ(defensive->x, 2) << "not under the defensive stance";
}

}  // namespace
