// Reachable hexes and paths on small hand-made maps whose answers follow from
// the terrain costs, the first-step rule, zones of control and hidden enemies.
#include "tests/world/grid_fixture.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"

#include "foundation/settings.h"

#include <cstring>

namespace {

// Places units on small hand-made maps, runs CalcMoveRange, and checks the points left on each hex
// through GetHexMoveLeft, where 255 marks a hex that cannot be a destination. Flags and occupants
// are read straight from gMoveGrid, which is indexed by row first, then column. TracePath then
// turns that search into a walk in the gPathSteps slot named by the unit's trackIx, with the
// destination at entry 0 and the start at entry gPathLength. Grid and slots are global, so a
// search has to come before a trace and be repeated when the unit or a setting changes.
class MoveGridTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        SetPlayer(0, 0);
        SetPlayer(1, 1);
        MakeMap(12, 10, TERRAIN_CLEAR);
    }
};

// With clear terrain at 3 points a step, 9 points give 6, 3 and 0 at distances 1, 2 and 3. Zero is
// still a destination; distance 4 is not.
TEST_F(MoveGridTest, UniformTerrainReachFollowsDistance) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
    CalcMoveRange(unit, 255, 255);
    for (int16_t row = 0; row < 10; ++row) {
        for (int16_t column = 0; column < 12; ++column) {
            int d = HexDistance(5, 5, column, row);
            // The outermost rows and columns stay closed even when they lie within range, so they
            // have to be left out of the distance formula.
            bool ring = column == 0 || row == 0 || column == 11 || row == 9;
            int expected = (!ring && d <= 3) ? 9 - 3 * d : 255;
            EXPECT_EQ(GetHexMoveLeft(column, row), expected) << column << "," << row;
        }
    }
    EXPECT_EQ(gMoveGrid[5][5].occupantPlayer, 0);
    EXPECT_EQ(gMoveGrid[5][5].occupantUnitIx, 0);
}

// A unit may spend all its points on one neighbouring hex that costs more than it has, but only
// before it has moved. The hill is therefore tested once beside the start and once after a road
// step.
TEST_F(MoveGridTest, FirstStepRuleAdmitsOneCostlyHex) {
    MakeMap(12, 10, TERRAIN_ROAD);   // cost 2
    SetTerrain(6, 5, TERRAIN_HILL);  // cost 6 for Open units
    SetTerrain(6, 3, TERRAIN_HILL);  // two steps away, behind road hex (6,4)
    UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
    unit->movesLeft = 5;
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(6, 5), 0) << "cost 6 with 5 points: only as the first step";
    // One road step leaves 5 - 2 = 3 points, fewer than the 6 the hill asks, and the first-step
    // exception no longer applies.
    EXPECT_EQ(GetHexMoveLeft(6, 3), 255) << "not after a step";
    EXPECT_EQ(GetHexMoveLeft(4, 5), 3);
    EXPECT_EQ(GetHexMoveLeft(7, 4), 1);
    // The hill route arrives at (6,5) with 0 points and cannot go on. The way round by (6,4) and
    // (7,4) needs 3 * 2 = 6 points, one more than the unit has.
    EXPECT_EQ(GetHexMoveLeft(7, 5), 255) << "only through the hill, or three road steps";
}

// Separates two kinds of closed terrain: a mountain gives way to the first-step rule and leaves 0
// points, while ocean stays shut to the foot unit even as a neighbour of its start.
TEST_F(MoveGridTest, MountainsAndOceanByMoveMode) {
    SetTerrain(6, 5, TERRAIN_MOUNTAIN);  // 255 for ground modes
    SetTerrain(4, 5, TERRAIN_OCEAN);
    UnitRecord* foot = AddUnit(0, 0, kFoot, 5, 5);
    CalcMoveRange(foot, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(6, 5), 0) << "a mountain only as the first step";
    EXPECT_EQ(GetHexMoveLeft(4, 5), 255) << "ocean is closed to Open units";

    UnitRecord* walker = AddUnit(0, 1, kWalker, 3, 3);
    SetTerrain(4, 4, TERRAIN_OCEAN);
    CalcMoveRange(walker, 255, 255);
    // (3,3) -> (4,4) ocean costs a Walker nothing; (4,5) ocean beyond it too.
    EXPECT_EQ(GetHexMoveLeft(4, 4), 9);
    EXPECT_EQ(GetHexMoveLeft(4, 5), 9);
    // The foot unit from the first half still stands on (5,5), which is why this hex gives 255
    // although the walker has points to spare.
    EXPECT_EQ(GetHexMoveLeft(5, 5), 255) << "a friendly unit's hex is crossed, never a destination";
}

// The start at (1,1) touches the ring on two sides, so a missing border check would show up after
// a single step. A column past the map edge must answer 255 as well.
TEST_F(MoveGridTest, BorderRingIsNeverEntered) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 1, 1);
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(0, 1), 255);
    EXPECT_EQ(GetHexMoveLeft(1, 0), 255);
    EXPECT_EQ(GetHexMoveLeft(2, 1), 6);
    EXPECT_EQ(GetHexMoveLeft(12, 1), 255) << "off the map";
}

// A zone hex keeps the points left on arrival but is not expanded further, so the far side of an
// enemy can only be reached by a detour. The 30 points make sure that the detour, not the budget,
// decides the result.
TEST_F(MoveGridTest, SpottedEnemyZoneIsEnteredButNotLeft) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    unit->movesLeft = 30;
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 5, 5);
    enemy->spotState = 1;
    // Rebuilding the map after placing the units adds two rows, which gives the search equal room
    // to pass the enemy on either side.
    MakeMap(12, 12, TERRAIN_CLEAR);
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(5, 5), 255) << "the enemy's hex is impassable";
    EXPECT_EQ(GetHexMoveLeft(4, 5), 27) << "a zone hex is entered";
    EXPECT_TRUE(gMoveGrid[5][4].reach & REACH_ZONE);
    // East of the enemy, reached only around its zone: (4,4) (4,3) (5,3)
    // (6,3) (7,4) (6,5), six steps of 3.
    EXPECT_EQ(GetHexMoveLeft(6, 5), 12);

    // The flag changes only what the next search does, so CalcMoveRange has to run again. Four
    // steps of 3 leave 30 - 12 = 18.
    unit->flags |= UF_IGNORES_ZONES;
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(6, 5), 18) << "through the zone: four steps";
}

// One pairing of mover and enemy, with the expected answer to whether the enemy's neighbouring hex
// is marked as a zone for that mover.
struct ZoneCase {
    const char* name;
    uint16_t mover;
    uint16_t enemy;
    bool zone;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ZoneMatrixTest : public MoveGridTest, public ::testing::WithParamInterface<ZoneCase> {};

// The checked hex (4,5) lies between the two units, one step from each, so any mover reaches it
// and only the zone rule can change the flag. The enemy is marked as spotted first, to keep the
// hidden-enemy rules out of the result.
TEST_P(ZoneMatrixTest, ZoneDependsOnBothMoveModes) {
    const ZoneCase& c = GetParam();
    UnitRecord* unit = AddUnit(0, 0, c.mover, 3, 5);
    UnitRecord* enemy = AddUnit(1, 0, c.enemy, 5, 5);
    enemy->spotState = 1;
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ((gMoveGrid[5][4].reach & REACH_ZONE) != 0, c.zone) << c.name;
}

// Tests are named by index because GoogleTest accepts only letters, digits and underscores in
// parameter names, and the case names contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Modes, ZoneMatrixTest,
    ::testing::Values(ZoneCase{"ground mover, ground enemy", GridTest::kFoot, GridTest::kFoot, true},
                      ZoneCase{"walker mover ignores ground zones", GridTest::kWalker, GridTest::kFoot, false},
                      ZoneCase{"flying mover ignores ground zones", GridTest::kFlyer, GridTest::kFoot, false},
                      ZoneCase{"flying enemy has a zone for everyone", GridTest::kWalker, GridTest::kFlyer, true},
                      ZoneCase{"artillery has a zone for everyone", GridTest::kFlyer, GridTest::kGuns, true},
                      ZoneCase{"a walker enemy has no zone", GridTest::kFoot, GridTest::kWalker, false}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return std::to_string(info.index); });

// An unspotted enemy must not block the search, only leave marks for the trace. Its own hex
// carries both flags, its neighbour (5,5) only the near flag, and (4,5), two hexes away, neither.
TEST_F(MoveGridTest, HiddenEnemyMarksItsHexAndRing) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    AddUnit(1, 0, kFoot, 6, 5);
    CalcMoveRange(unit, 255, 255);
    EXPECT_TRUE(gMoveGrid[5][6].reach & REACH_HIDDEN_ENEMY);
    EXPECT_TRUE(gMoveGrid[5][6].reach & REACH_NEAR_HIDDEN);
    EXPECT_TRUE(gMoveGrid[5][5].reach & REACH_NEAR_HIDDEN);
    EXPECT_FALSE(gMoveGrid[5][4].reach & REACH_NEAR_HIDDEN);
    // Every way into (6,5) crosses a neighbour of the enemy, so reaching it at 9 - 3 * 3 = 0 also
    // shows that a hidden enemy's zone does not stop movement.
    EXPECT_EQ(GetHexMoveLeft(6, 5), 0) << "the hidden enemy's hex is a legal destination";

    gFogOfWar = 0;
    CalcMoveRange(unit, 255, 255);
    for (auto& row : gMoveGrid) {
        for (MoveCell& cell : row) {
            // A blocked cell is recognised by its whole reach value, so its bits must not be read
            // as separate flags.
            if (cell.reach != REACH_BLOCKED) {
                EXPECT_FALSE(cell.reach & (REACH_HIDDEN_ENEMY | REACH_NEAR_HIDDEN));
            }
        }
    }
    EXPECT_EQ(GetHexMoveLeft(6, 5), 255) << "with fog of war off every enemy counts as spotted";
}

// The last two arguments of CalcMoveRange name a player and a unit to ignore; 255, 255 ignores
// nobody. With unit 4 of player 1 ignored, its hex is ordinary clear ground at 9 - 3 = 6.
TEST_F(MoveGridTest, SkippedUnitsHexBecomesReachable) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    AddUnit(1, 4, kFoot, 4, 5)->spotState = 1;
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(4, 5), 255);
    CalcMoveRange(unit, 1, 4);
    EXPECT_EQ(GetHexMoveLeft(4, 5), 6);
    EXPECT_EQ(gMoveGrid[5][4].occupantPlayer, 0xFF) << "the skipped unit is left out of the location map too";
}

// InitMoveGrid reports false for a unit without UF_MAY_MOVE, yet still fills in the occupants, so
// the location map is usable even when there is nothing to search. A null unit is also answered
// with false.
TEST_F(MoveGridTest, UnitThatMayNotMoveFillsTheGridWithoutReach) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    unit->flags &= ~static_cast<uint32_t>(UF_MAY_MOVE);
    EXPECT_FALSE(InitMoveGrid(unit, 255, 255));
    EXPECT_EQ(gMoveGrid[5][4].reach, REACH_NOT_ENTERED);
    EXPECT_EQ(gMoveGrid[5][3].occupantPlayer, 0);
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(GetHexMoveLeft(4, 5), 255);
    EXPECT_FALSE(InitMoveGrid(nullptr, 255, 255));
}

// The search depends on this order: the hex with the most points is expanded first, and ties leave
// in the order they were pushed, which settles the direction stored for equally good routes.
TEST_F(MoveGridTest, OpenListTakesTheMostPointsFirstAndEqualsInOrder) {
    // The open list is a global that this test uses without a search, so it has to be emptied by
    // hand.
    gOpenCount = 0;
    PushOpenHex(1, 1, 5);
    PushOpenHex(2, 2, 3);
    PushOpenHex(3, 3, 5);
    PushOpenHex(4, 4, 9);
    uint8_t c = 0, r = 0, m = 0;
    const uint8_t expected[][2] = {{4, 9}, {1, 5}, {3, 5}, {2, 3}};
    for (const auto& e : expected) {
        PopOpenHex(&c, &r, &m);
        EXPECT_EQ(c, e[0]);
        EXPECT_EQ(m, e[1]);
    }
    // The 77 is a marker that no push used, so it can only survive if the pop wrote nothing.
    c = 77;
    PopOpenHex(&c, &r, &m);
    EXPECT_EQ(c, 77) << "an empty list leaves the outputs alone";
}

// Among neighbours with equal points the trace may leave the stored direction for one closer to
// the start. Slot 2 is used to show that the path lands where trackIx points.
TEST_F(MoveGridTest, PathFollowsBackDirectionUnlessAnEqualNeighbourIsCloser) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
    unit->movesLeft = 30;
    unit->trackIx = 2;
    CalcMoveRange(unit, 255, 255);
    // (5,3) was reached first from (6,4); (5,4) has the same points and is
    // one column nearer the start.
    EXPECT_EQ(gMoveGrid[3][5].backDir, 3);
    EXPECT_EQ(TracePath(5, 3, 5, 5, unit), PATH_CLEAR);
    // The length counts steps, not entries: a length of 2 means three entries, 0 to 2, with both
    // end hexes included.
    ASSERT_EQ(gPathLength[2], 2);
    EXPECT_EQ(int(gPathSteps[2][0].column), 5);
    EXPECT_EQ(int(gPathSteps[2][0].row), 3);
    EXPECT_EQ(int(gPathSteps[2][1].column), 5);
    EXPECT_EQ(int(gPathSteps[2][1].row), 4);
    // An entry's direction leads to it from the entry before. Going from (5,3) to (5,4) is 5, and
    // from (5,4) to (5,5) is 3, the same code backDir gave for (5,3) to (6,4).
    EXPECT_EQ(int(gPathSteps[2][1].direction), 5);
    EXPECT_EQ(int(gPathSteps[2][2].column), 5);
    EXPECT_EQ(int(gPathSteps[2][2].row), 5);
    EXPECT_EQ(int(gPathSteps[2][2].direction), 3);
}

TEST_F(MoveGridTest, PathNeverPassesThroughAnEnemyZone) {
    // As above, but a spotted enemy at (4,4) puts (5,4) in its zone: the
    // nearer neighbour of equal points can be entered, not left, so the walk
    // keeps its stored way round through (6,4).
    MakeMap(12, 10, 3);
    UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
    unit->movesLeft = 6;
    unit->trackIx = 2;
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 4, 4);
    enemy->spotState = 1;
    CalcMoveRange(unit, 255, 255);
    // These two checks secure the premise: (5,4) is in the zone and ties with (6,4) on points.
    // Without the tie, the trace would have no reason to consider (5,4) at all.
    ASSERT_TRUE(gMoveGrid[4][5].reach & REACH_ZONE);
    ASSERT_EQ(gMoveGrid[4][5].reach & 0xFF, gMoveGrid[4][6].reach & 0xFF);
    ASSERT_EQ(TracePath(5, 3, 5, 5, unit), PATH_CLEAR);
    ASSERT_EQ(gPathLength[2], 2);
    EXPECT_EQ(int(gPathSteps[2][1].column), 6);
    EXPECT_EQ(int(gPathSteps[2][1].row), 4);
}

// The search offers the hidden enemy's hex, so it is the trace that must cut the walk short. Of
// the three steps to (6,5) only two are kept, and gAmbushHex names the hex that was not entered.
TEST_F(MoveGridTest, WalkTowardAHiddenEnemyStopsBeforeIt) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    unit->movesLeft = 30;
    AddUnit(1, 0, kFoot, 6, 5);
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(TracePath(6, 5, 3, 5, unit), PATH_AMBUSH);
    EXPECT_EQ(gPathLength[0], 2);
    EXPECT_EQ(int(gPathSteps[0][0].column), 5) << "the walk stops on the hex beside the enemy";
    EXPECT_EQ(int(gPathSteps[0][2].column), 3);
    EXPECT_EQ(gAmbushHex.x, 6);
    EXPECT_EQ(gAmbushHex.y, 5);

    // For a scout the walk ends on the same hex, and only the returned code differs.
    unit->equipIx = kScout;
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(TracePath(6, 5, 3, 5, unit), PATH_NEAR_HIDDEN) << "a scout is not ambushed";
    EXPECT_EQ(int(gPathSteps[0][0].column), 5);
}

// A code other than PATH_CLEAR does not always mean a shortened walk: here the requested hex is
// itself entry 0, and the code only reports the enemy next to it.
TEST_F(MoveGridTest, DestinationBesideAHiddenEnemyIsReached) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    unit->movesLeft = 30;
    AddUnit(1, 0, kFoot, 6, 5);
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(TracePath(5, 5, 3, 5, unit), PATH_NEAR_HIDDEN);
    EXPECT_EQ(gPathLength[0], 2);
    EXPECT_EQ(int(gPathSteps[0][0].column), 5);
}

// The walk ends on the trapped hex itself, and gAmbushHex holds the next hex it would have
// entered. TracePath clears the trap as it reports it, so two identical calls in a row can return
// different codes.
TEST_F(MoveGridTest, BoobyTrapsEndTheWalkAndAreUsedUp) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    unit->movesLeft = 30;
    gScenario.cells[5][5].setBoobyTrap(true);
    CalcMoveRange(unit, 255, 255);
    EXPECT_EQ(TracePath(7, 5, 3, 5, unit), PATH_BOOBY_TRAP);
    EXPECT_EQ(gPathLength[0], 2);
    EXPECT_EQ(int(gPathSteps[0][0].column), 5);
    EXPECT_EQ(gAmbushHex.x, 6);
    EXPECT_FALSE(gScenario.cells[5][5].boobyTrap());
    EXPECT_EQ(TracePath(7, 5, 3, 5, unit), PATH_CLEAR) << "the trap is gone";

    gScenario.cells[5][7].setBoobyTrap(true);
    EXPECT_EQ(TracePath(7, 5, 3, 5, unit), PATH_BOOBY_TRAP) << "a trap on the destination";
    // All four steps are kept, since the trap lies on the last hex.
    EXPECT_EQ(gPathLength[0], 4);
    EXPECT_FALSE(gScenario.cells[5][7].boobyTrap());
}

// Refusals differ in what they leave behind: coordinates off the grid keep the slot's old length,
// here the planted 7, while a hex on the grid but out of reach sets it to 0.
TEST_F(MoveGridTest, NothingToTrace) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 5);
    CalcMoveRange(unit, 255, 255);
    gPathLength[0] = 7;
    EXPECT_EQ(TracePath(45, 5, 3, 5, unit), PATH_NONE);
    EXPECT_EQ(gPathLength[0], 7) << "coordinates off the grid leave the slot";
    EXPECT_EQ(TracePath(10, 5, 3, 5, unit), PATH_NONE) << "out of reach";
    EXPECT_EQ(gPathLength[0], 0);
    // The hex (4,5) is in reach, so only the slot number can cause this refusal.
    unit->trackIx = 10;
    EXPECT_EQ(TracePath(4, 5, 3, 5, unit), PATH_NONE) << "no such path slot";
}

// Every hex the search offers can be traced into a path slot, and every hex
// it does not offer traces nothing: a move to an offered hex never silently
// does nothing.
void ExpectReachAndTraceAgree(UnitRecord* unit, const char* what) {
    int offered = 0;
    // The loops cover the whole grid, not just the playable map, so hexes off a smaller map are
    // checked as well.
    for (int16_t row = 0; row < kMapRows; ++row) {
        for (int16_t column = 0; column < kMapColumns; ++column) {
            const bool reachable = GetHexMoveLeft(column, row) != 255;
            const uint8_t code = TracePath(column, row, unit->x, unit->y, unit);
            const uint16_t length = gPathLength[unit->trackIx];
            if (!reachable) {
                EXPECT_EQ(code, PATH_NONE) << what << ": " << column << "," << row;
                continue;
            }
            ++offered;
            ASSERT_NE(code, PATH_NONE) << what << ": offered " << column << "," << row << " traces nothing";
            ASSERT_LT(length, kPathSlotSteps) << what;
            const PathStep* steps = gPathSteps[unit->trackIx];
            // Only a clear walk must end on the requested hex; an ambush or a trap may stop it
            // earlier. The start and the chain of neighbours have to hold either way.
            if (code == PATH_CLEAR) {
                EXPECT_EQ(int(steps[0].column), column) << what;
                EXPECT_EQ(int(steps[0].row), row) << what;
            }
            EXPECT_EQ(int(steps[length].column), int(unit->x)) << what;
            EXPECT_EQ(int(steps[length].row), int(unit->y)) << what;
            for (uint16_t k = 1; k <= length; ++k) {
                EXPECT_EQ(HexDistance(steps[k - 1].column, steps[k - 1].row, steps[k].column, steps[k].row), 1)
                    << what << ": step " << k;
            }
        }
    }
    // The unit's own hex counts as offered, so a result of 1 would mean that the search went
    // nowhere.
    EXPECT_GT(offered, 1) << what;
}

// On road, 60 steps cost 120 of the 250 points, so the slot size and not the budget must keep
// (43,38) out. Offering it would promise a move that TracePath cannot store. The budget also stays
// below 255, the value for out of reach.
TEST_F(MoveGridTest, HexBeyondTheReachOfAPathSlotIsNotOffered) {
    MakeMap(45, 40, TERRAIN_ROAD);
    UnitRecord* unit = AddUnit(0, 0, kFoot, 1, 1);
    unit->movesLeft = 250;
    CalcMoveRange(unit, 255, 255);
    ASSERT_EQ(HexDistance(1, 1, 43, 38), 60);
    EXPECT_EQ(GetHexMoveLeft(43, 38), 255) << "60 steps do not fit a slot of 50";
    EXPECT_EQ(TracePath(43, 38, 1, 1, unit), PATH_NONE);
    EXPECT_EQ(gPathLength[0], 0);
    ASSERT_EQ(HexDistance(1, 1, 30, 20), 38);
    EXPECT_EQ(GetHexMoveLeft(30, 20), 250 - 2 * 38);
    EXPECT_EQ(TracePath(30, 20, 1, 1, unit), PATH_CLEAR);
    EXPECT_EQ(gPathLength[0], 38);
    ExpectReachAndTraceAgree(unit, "road, 250 points");
}

TEST_F(MoveGridTest, OfferedHexesAndTracedPathsAgree) {
    // Ocean costs a Walker nothing, so whole seas are reached at full points
    // and equal neighbours abound; mixed terrain with friends and enemies
    // covers the rest.
    struct Case {
        const char* name;
        uint16_t equip;
        int16_t terrain;
        bool mixed;
        int x, y;
        uint8_t moves;
    };
    const Case cases[] = {
        {"walker at sea from a corner", kWalker, TERRAIN_OCEAN, false, 1, 1, 9},
        {"walker at sea from the middle", kWalker, TERRAIN_OCEAN, false, 22, 20, 9},
        {"walker on mixed ground", kWalker, TERRAIN_OCEAN, true, 10, 10, 40},
        {"foot on mixed ground", kFoot, TERRAIN_CLEAR, true, 20, 15, 120},
    };
    for (const Case& c : cases) {
        MakeMap(45, 40, c.terrain);
        // Each case starts from an empty unit table, so nothing set on an earlier case's units,
        // such as spotState, carries over.
        std::memset(gUnits, 0, sizeof gUnits);
        if (c.mixed) {
            // A fixed scatter of cheap and dear terrain, some friends and enemies.
            uint32_t seed = 12345;
            for (int16_t row = 0; row < 40; ++row) {
                for (int16_t column = 0; column < 45; ++column) {
                    // The fixed seed and unsigned wrap-around give the same terrain on every run,
                    // so a failure can be repeated.
                    seed = seed * 1103515245u + 12345u;
                    const int16_t kinds[] = {TERRAIN_OCEAN, TERRAIN_ROAD, TERRAIN_CLEAR, TERRAIN_FOREST, TERRAIN_HILL};
                    SetTerrain(column, row, kinds[(seed >> 16) % 5]);
                }
            }
            // Friends start at index 1 because index 0 is kept for the mover. Their columns are
            // multiples of 3 and the enemies' columns never are, so no two of them share a hex.
            // Enemies with an odd index are spotted, the others hidden.
            for (int i = 1; i < 12; ++i) AddUnit(0, i, kFoot, 3 + 3 * i, 4 + 2 * i);
            for (int i = 0; i < 6; ++i) AddUnit(1, i, kFoot, 5 + 6 * i, 30 - 3 * i)->spotState = (i % 2) ? 1 : 0;
        }
        UnitRecord* unit = AddUnit(0, 0, c.equip, c.x, c.y);
        unit->movesLeft = c.moves;
        unit->trackIx = 3;
        CalcMoveRange(unit, 255, 255);
        ExpectReachAndTraceAgree(unit, c.name);
    }
}

// The sign is that of the first value minus the second, with the distance stored separately. Equal
// values give +1, so a caller never sees a sign of 0.
TEST_F(MoveGridTest, SignedDifference) {
    int32_t magnitude = 0;
    EXPECT_EQ(SignedDifference(3, 7, &magnitude), -1);
    EXPECT_EQ(magnitude, 4);
    EXPECT_EQ(SignedDifference(7, 7, &magnitude), 1);
    EXPECT_EQ(magnitude, 0);
}

}  // namespace
