// The computer player's planning: the threat map against hex distance, the
// cluster lists, the objective list, the garrisons each objective wants and
// gets, and the goal list with its pruning and hand-out.
#include "rules/ai_planning.h"
#include "rules/ai_turn.h"
#include "tests/rules/ai_fixture.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class AiPlanningTest : public AiTest {};

// Each unit counts on every hex of the map within 2 of it, and nowhere else,
// also at the edges and corners of the map.
TEST_F(AiPlanningTest, ThreatMapCountsEveryHexWithinTwo) {
    const int places[][2] = {{5, 5}, {0, 0}, {0, 1}, {11, 9}, {11, 4}, {6, 0}, {3, 9}};
    for (const auto& place : places) {
        std::memset(gUnits, 0, sizeof gUnits);
        AddUnit(1, 0, kTactical, place[0], place[1], /*withObject=*/false);
        AddUnit(0, 0, kTactical, 1, 1, /*withObject=*/false);
        BuildThreatMap(0);
        int counted = 0;
        for (int y = 0; y < kMapHeight; ++y) {
            for (int x = 0; x < kMapWidth; ++x) {
                const bool within = HexDistance(place[0], place[1], x, y) <= 2;
                EXPECT_EQ(gAiThreatMap[y][x].enemies, within ? 1 : 0)
                    << place[0] << "," << place[1] << " at " << x << "," << y;
                counted += gAiThreatMap[y][x].enemies;
            }
        }
        if (place[0] == 5 && place[1] == 5) {
            EXPECT_EQ(counted, 19);
        }
        EXPECT_EQ(gAiThreatMap[1][1].friends, 1);
        EXPECT_EQ(gAiThreatMap[place[1]][place[0]].friends, HexDistance(1, 1, place[0], place[1]) <= 2 ? 1 : 0);
    }
}

TEST_F(AiPlanningTest, ClusterListInsertion) {
    struct Step {
        int16_t x, y;
        uint16_t score;
        uint8_t written;  // index returned, 4 nothing
    };
    const Step steps[] = {
        {10, 10, 5, 0},  // first entry
        {12, 13, 6, 0},  // within 5 columns and rows of entry 0 and higher: overwrites it
        {14, 14, 4, 4},  // near entry 0 again, not higher: nothing
        {30, 10, 3, 1},  // far, lower: appended
        {30, 30, 7, 0},  // far, highest: inserted first
        {20, 30, 2, 3},  // appended as the fourth
        {40, 1, 4, 2},   // between 6 and 3: inserted, the last one dropped
        {31, 33, 9, 0},  // near entry 0 (30, 30) and higher: replaced in place
    };
    for (const Step& s : steps) EXPECT_EQ(AddEnemyCluster(s.x, s.y, s.score), s.written) << s.x << "," << s.y;
    ASSERT_EQ(gAiEnemyClusterCount, 4);
    const AiCluster expected[4] = {{31, 33, 9}, {12, 13, 6}, {40, 1, 4}, {30, 10, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(gAiEnemyClusters[i].x, expected[i].x) << i;
        EXPECT_EQ(gAiEnemyClusters[i].y, expected[i].y) << i;
        EXPECT_EQ(gAiEnemyClusters[i].score, expected[i].score) << i;
    }
    EXPECT_EQ(EnemyClusterThreshold(), 3) << "with four entries, the fourth entry's score";
    EXPECT_EQ(FriendlyClusterThreshold(), 2) << "with fewer than four, 2";
    // Overwriting in place does not restore the order.
    EXPECT_EQ(AddEnemyCluster(41, 2, 10), 2);
    EXPECT_EQ(gAiEnemyClusters[2].score, 10);
}

TEST_F(AiPlanningTest, ObjectivesListVictoryHexesFirstAndHoldThirty) {
    SetEventHex(2, 2);
    gScenario.cells[2][2].setOwner(1);
    SetObjective(7, 3, 0);
    SetObjective(3, 5, 0);
    SetObjective(9, 9, 1);  // another player's: not the player's objective
    BuildObjectiveList(0);
    ASSERT_EQ(gAiObjectiveCount, 3);
    EXPECT_EQ(gAiObjectives[0].x, 3) << "victory hexes first, in column order";
    EXPECT_EQ(gAiObjectives[1].x, 7);
    EXPECT_EQ(gAiObjectives[2].kind, 2);
    EXPECT_EQ(gAiObjectives[0].nearestEnemy, 255);

    // Thirty victory hexes leave no room for the event hex.
    gGameMap.max.x = 45;
    gGameMap.max.y = 40;
    for (int i = 0; i < 30; ++i) SetObjective(10 + i, 20, 0);
    BuildObjectiveList(0);
    EXPECT_EQ(gAiObjectiveCount, 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(gAiObjectives[i].kind, 3) << i;
}

TEST_F(AiPlanningTest, GarrisonWantedByStance) {
    struct Case {
        const char* name;
        uint8_t stance;
        uint8_t kind;
        uint8_t nearestEnemy;
        uint8_t enemiesNear;
        bool cluster;
        uint8_t wanted;
    };
    const Case cases[] = {
        {"defensive victory hex", 0, 3, 255, 0, false, 5},
        {"defensive event hex, cluster near", 0, 2, 9, 0, true, 3},
        {"defensive event hex, enemy at 5", 0, 2, 5, 0, false, 1},
        {"defensive event hex, four enemies near", 0, 2, 9, 4, false, 1},
        {"defensive event hex, quiet", 0, 2, 6, 3, false, 0},
        {"offensive victory hex", 1, 3, 1, 9, true, 3},
        {"offensive event hex, threatened", 1, 2, 5, 0, false, 2},
        {"all-out event hex, quiet", 2, 2, 255, 0, false, 1},
    };
    for (const Case& c : cases) {
        SetStance(0, c.stance);
        gAiObjectiveCount = 1;
        gAiObjectives[0] = AiObjective{};
        gAiObjectives[0].x = 5;
        gAiObjectives[0].y = 5;
        gAiObjectives[0].kind = c.kind;
        gAiObjectives[0].nearestEnemy = c.nearestEnemy;
        gAiObjectives[0].enemiesNear = c.enemiesNear;
        gAiEnemyClusterCount = c.cluster ? 1 : 0;
        gAiEnemyClusters[0] = AiCluster{9, 6, 5};
        SetObjectiveGarrisons(0);
        EXPECT_EQ(gAiObjectives[0].wanted, c.wanted) << c.name;
    }
}

TEST_F(AiPlanningTest, ObjectiveThreatsCountEnemiesWithinFive) {
    SetObjective(2, 2, 0);
    AddUnit(1, 0, kTactical, 6, 2, /*withObject=*/false);  // 4 away
    AddUnit(1, 1, kTactical, 8, 2, /*withObject=*/false);  // 6 away
    AddUnit(2, 0, kTactical, 3, 2, /*withObject=*/false);  // an ally
    BuildObjectiveList(0);
    CountObjectiveThreats(0);
    EXPECT_EQ(gAiObjectives[0].enemiesNear, 1);
    EXPECT_EQ(gAiObjectives[0].nearestEnemy, 4);
}

// The first pass gives each objective one unit before any gets a second;
// scouts never join in the first pass; allies' units may join.
TEST_F(AiPlanningTest, FirstPassGivesEveryObjectiveOneUnit) {
    SetObjective(3, 3, 0);
    SetObjective(8, 3, 0);
    UnitRecord* scout = AddUnit(0, 0, kScout, 3, 4);
    UnitRecord* tactical = AddUnit(0, 1, kTactical, 4, 4);
    UnitRecord* artillery = AddUnit(0, 2, kArtillery, 5, 4);
    UnitRecord* allied = AddUnit(2, 0, kDevastator, 8, 4);
    BuildThreatMap(0);
    BuildObjectiveList(0);
    gAiObjectives[0].wanted = 3;
    gAiObjectives[1].wanted = 3;
    AssignGarrisonByClass(0, 0, 0);
    AssignGarrisonByClass(1, 0, 0);
    EXPECT_EQ(gAiObjectives[0].assigned, 1);
    EXPECT_EQ(gAiObjectives[0].units[0], artillery) << "the highest preference first";
    EXPECT_EQ(gAiObjectives[1].assigned, 1);
    EXPECT_EQ(gAiObjectives[1].units[0], allied);
    EXPECT_EQ(+allied->aiOrder, +AI_ORDER_HOLD);
    EXPECT_EQ(allied->aiGoalX, 8);
    EXPECT_EQ(+scout->aiOrder, +AI_ORDER_NONE);

    AssignGarrisonByClass(0, 0, 1);
    EXPECT_EQ(gAiObjectives[0].assigned, 3) << "the later pass fills up, scouts included";
    EXPECT_EQ(gAiObjectives[0].units[1], tactical);
    EXPECT_EQ(gAiObjectives[0].units[2], scout);
}

TEST_F(AiPlanningTest, NearestGarrisonMustReachTheObjectiveThisTurn) {
    SetObjective(2, 5, 0);
    UnitRecord* far = AddUnit(0, 0, kTactical, 9, 5);   // 7 away
    UnitRecord* near = AddUnit(0, 1, kTactical, 7, 5);  // 5 away
    far->movesLeft = 6;
    near->movesLeft = 4;
    BuildThreatMap(0);
    BuildObjectiveList(0);
    gAiObjectives[0].wanted = 1;
    AssignNearestGarrisons(0);
    EXPECT_EQ(gAiObjectives[0].assigned, 0) << "neither can reach it this turn";
    near->movesLeft = 5;
    AssignNearestGarrisons(0);
    ASSERT_EQ(gAiObjectives[0].assigned, 1);
    EXPECT_EQ(gAiObjectives[0].units[0], near);
}

TEST_F(AiPlanningTest, GoalsByStance) {
    SetObjective(2, 2, 0);
    SetObjective(9, 2, 1);
    SetEventHex(5, 8);
    gAiEnemyClusterCount = 1;
    gAiEnemyClusters[0] = AiCluster{9, 7, 4};
    gAiFriendClusterCount = 2;
    gAiFriendClusters[0] = AiCluster{8, 5, 4};  // an enemy cluster 2 away
    gAiFriendClusters[1] = AiCluster{2, 3, 3};
    struct Case {
        uint8_t stance;
        int count;
        AiGoal goals[4];
    };
    const Case cases[] = {
        {0, 2, {{2, 2, 0, 0, AI_GOAL_VICTORY_HEX}, {8, 5, 0, 0, AI_GOAL_FRIEND_CLUSTER}}},
        {1,
         4,
         {{2, 2, 0, 0, AI_GOAL_VICTORY_HEX},
          {5, 8, 0, 0, AI_GOAL_EVENT_HEX},
          {9, 2, 0, 0, AI_GOAL_VICTORY_HEX},
          {9, 7, 0, 0, AI_GOAL_ENEMY_CLUSTER}}},
        {2,
         3,
         {{5, 8, 0, 0, AI_GOAL_EVENT_HEX}, {9, 2, 0, 0, AI_GOAL_VICTORY_HEX}, {9, 7, 0, 0, AI_GOAL_ENEMY_CLUSTER}}},
    };
    for (const Case& c : cases) {
        SetStance(0, c.stance);
        BuildGoalList(0);
        ASSERT_EQ(gAiGoalCount, c.count) << "stance " << +c.stance;
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(gAiGoals[i].x, c.goals[i].x) << "stance " << +c.stance << " goal " << i;
            EXPECT_EQ(gAiGoals[i].y, c.goals[i].y) << "stance " << +c.stance << " goal " << i;
            EXPECT_EQ(gAiGoals[i].kind, c.goals[i].kind) << "stance " << +c.stance << " goal " << i;
        }
    }
    // Defensive, with nothing of its own and no contact: nothing to advance on.
    SetStance(1, 0);
    gAiFriendClusterCount = 0;
    gScenario.cells[2][9].setOwner(0);
    BuildGoalList(1);
    EXPECT_EQ(gAiGoalCount, 0);
}

// Goals nobody has as nearest lie behind the nearest goal of four or more
// units: they are dropped, the last entry taking their place.
TEST_F(AiPlanningTest, PruneDropsGoalsInLineBehindOthers) {
    gAiGoalCount = 3;
    gAiGoals[0] = AiGoal{9, 5, 0, 0, AI_GOAL_ENEMY_CLUSTER};  // far east, behind goal 1
    gAiGoals[1] = AiGoal{5, 5, 0, 0, AI_GOAL_VICTORY_HEX};    // east of the units
    gAiGoals[2] = AiGoal{1, 1, 0, 0, AI_GOAL_EVENT_HEX};      // north-west
    for (int i = 0; i < 4; ++i) AddUnit(0, i, kTactical, 3, 4 + i, /*withObject=*/false);
    PruneGoalList(0);
    ASSERT_EQ(gAiGoalCount, 2);
    EXPECT_EQ(gAiGoals[0].x, 1) << "the last goal took the dropped one's place";
    EXPECT_EQ(gAiGoals[1].x, 5);
    EXPECT_EQ(gAiGoals[0].nearCount, 0) << "the counters are cleared";
    EXPECT_EQ(gAiNearestGoal[0][1], 1);
}

TEST_F(AiPlanningTest, GoalsAreHandedOutInRotationClassByClass) {
    gAiGoalCount = 2;
    gAiGoals[0] = AiGoal{9, 2, 0, 0, AI_GOAL_VICTORY_HEX};
    gAiGoals[1] = AiGoal{9, 8, 0, 0, AI_GOAL_VICTORY_HEX};
    UnitRecord* tactical1 = AddUnit(0, 0, kTactical, 2, 7, /*withObject=*/false);
    UnitRecord* tactical2 = AddUnit(0, 1, kTactical, 2, 3, /*withObject=*/false);
    UnitRecord* assault = AddUnit(0, 2, kAssault, 3, 8, /*withObject=*/false);
    CountIdleUnitsByClass(0);
    EXPECT_EQ(gAiIdleByClass[CLASS_TACTICAL], 2);
    AssignGoalsByClass(0);
    // Assault (class 2) comes first and takes goal 0; the tacticals then get
    // goal 1 and goal 0, each time the one nearest to it.
    EXPECT_EQ(assault->aiGoalY, 2);
    EXPECT_EQ(tactical1->aiGoalY, 8);
    EXPECT_EQ(tactical2->aiGoalY, 2);
    EXPECT_EQ(+tactical2->aiOrder, +AI_ORDER_ADVANCE);
    EXPECT_EQ(gAiIdleByClass[CLASS_TACTICAL], 0);
}

}  // namespace
