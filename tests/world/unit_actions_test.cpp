// The end of a unit's action (sight along the path, the undo permission, scout
// experience, the move points left), resting, and the undo of a move.
#include "foundation/settings.h"
#include "tests/support/log_check.h"
#include "tests/world/grid_fixture.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/victory.h"
#include "world/unit_actions.h"
#include "world/unit_stats.h"
#include "world/unit_walk.h"

#include <cstring>

namespace {

// Drives the end of a unit's action, resting and the undo against the shared world tables, on a 20
// by 16 clear map where player 0 is active. Most cases fake a finished walk by writing the path
// slot and the move grid directly, then call EndUnitAction and read back flags, points, sight
// marks and victory state; the ambush order test walks for real. UndoTest builds on the same
// setup, adding a unit with a map object, a saved snapshot and a move applied by hand. Because
// units, sight, scenario and fog are globals, loops that place new units clear the tables their
// last pass filled.
class UnitActionsTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        MakeMap(20, 16, TERRAIN_CLEAR);
        SetPlayer(0, 0);
        SetPlayer(1, 1);
        gActivePlayer = 0;
    }
    // A finished walk of the unit along `hexes` (start first): the unit on
    // the last hex, the path in slot 0 and `left` points at the destination.
    void Walked(UnitRecord* unit, std::initializer_list<std::pair<int16_t, int16_t>> hexes, uint8_t left) {
        std::vector<std::pair<int16_t, int16_t>> steps(hexes);
        unit->trackIx = 0;
        // The length counts steps, not hexes, so four hexes give 3. The list must hold at least
        // the start hex, since an empty one would wrap this value and leave back() below without
        // an element.
        gPathLength[0] = static_cast<uint16_t>(steps.size() - 1);
        for (size_t i = 0; i < steps.size(); ++i) {
            // The slot runs backwards, with the destination at index 0 and the start at index
            // length. For (2,8), (3,8), (4,8), (5,8) the hex (5,8) goes to entry 0 and (2,8) to
            // entry 3.
            PathStep& step = gPathSteps[0][steps.size() - 1 - i];
            step.column = steps[i].first;
            step.row = steps[i].second;
        }
        unit->x = steps.back().first;
        unit->y = steps.back().second;
        // The grid is indexed row first, then column. EndUnitAction takes the points that remain
        // after the walk from this cell, not from the unit's own movesLeft, which still holds the
        // amount before the move.
        gMoveGrid[unit->y][unit->x].reach = left;
    }
};

// movesLeft is what the unit had before the walk and left is what the grid shows at the
// destination; their difference is the cost of the move. The want fields are the state after
// EndUnitAction.
struct PointsCase {
    const char* name;
    uint8_t movesLeft;
    uint8_t left;
    bool moveAgain;
    bool rapidFire;
    uint8_t wantLeft;
    bool wantMayMove;
    bool wantMayAttack;
};

TEST_F(UnitActionsTest, MovePointsLeftAfterAMove) {
    // With move again, 4 left becomes 3 and the unit may go on, but 2 left is cut to 0 and
    // movement ends. When left equals movesLeft the walk cost nothing, so 3 points are charged: 6
    // becomes 3, and 2 stops at 0 instead of wrapping the unsigned byte. At 0 left the attack is
    // lost as well, while a unit with rapid fire loses its attack even with 2 points remaining.
    const PointsCase cases[] = {
        {"spent 3 of 5", 5, 2, false, false, 2, false, true},
        {"move again keeps one less", 9, 4, true, false, 3, true, true},
        {"move again with 2 left stops", 9, 2, true, false, 0, false, true},
        {"a free move costs 3", 6, 6, false, false, 3, false, true},
        {"a free move with 2 ends at 0", 2, 2, false, false, 0, false, true},
        {"nothing left", 5, 0, false, true, 0, false, false},
        {"rapid fire is lost by moving", 5, 2, false, true, 2, false, false},
    };
    for (const PointsCase& c : cases) {
        UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
        unit->movesLeft = c.movesLeft;
        if (c.moveAgain) unit->flags |= UF_MOVE_AGAIN;
        if (c.rapidFire) unit->flags |= UF_RAPID_FIRE;
        Walked(unit, {{5, 5}, {6, 5}}, c.left);
        EndUnitAction(unit, 1, 0, 0);
        EXPECT_EQ(unit->movesLeft, c.wantLeft) << c.name;
        EXPECT_EQ((unit->flags & UF_MAY_MOVE) != 0, c.wantMayMove) << c.name;
        EXPECT_EQ((unit->flags & UF_MAY_ATTACK) != 0, c.wantMayAttack) << c.name;
        EXPECT_TRUE(unit->flags & UF_MOVED) << c.name;
        EXPECT_TRUE(unit->flags & UF_ACTED) << c.name;
        if (c.rapidFire) {
            EXPECT_FALSE(unit->flags & UF_RAPID_FIRE) << c.name;
        }
    }
}

TEST_F(UnitActionsTest, GroundUnitsLookAroundFromEveryStep) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 2, 8);
    unit->spotRange = 1;
    Walked(unit, {{2, 8}, {3, 8}, {4, 8}, {5, 8}}, 3);
    EndUnitAction(unit, 1, 0, 0);
    // With spot range 1 this hex can be seen from the start (2,8) but not from the destination
    // (5,8), four columns away. A mark here therefore proves that the walker looked around from
    // the beginning of its path.
    EXPECT_EQ(GetSpotCell(1, 8)[0], 2) << "beside the start of the path";
    EXPECT_EQ(GetSpotCell(6, 8)[0], 2);
    EXPECT_EQ(GetSpotCell(8, 8)[0], 0);

    // The walker's marks are wiped so that whatever is found afterwards comes from the flyer
    // alone.
    std::memset(gSpotGrid, 0, sizeof gSpotGrid);
    UnitRecord* flyer = AddUnit(0, 1, kFlyer, 2, 10);
    flyer->spotRange = 1;
    Walked(flyer, {{2, 10}, {3, 10}, {4, 10}, {5, 10}}, 3);
    EndUnitAction(flyer, 1, 0, 0);
    EXPECT_EQ(GetSpotCell(1, 10)[0], 0) << "a flyer looks only from where it lands";
    EXPECT_EQ(GetSpotCell(6, 10)[0], 2);
}

TEST_F(UnitActionsTest, NewlySpottedEnemiesBlockTheUndoAndTeachScouts) {
    struct Case {
        uint8_t level;
        uint8_t fog;
        int16_t wantExperience;
        uint8_t wantUndo;
    };
    // All three rows spot the same three enemies. With fog, a level 0 scout gains 15 and a level 3
    // scout gains 5 on top of its 300, and both lose the undo. Without fog there is no experience
    // and the undo stays.
    const Case cases[] = {{0, 1, 15, 0}, {3, 1, 300 + 5, 0}, {0, 0, 0, 1}};
    for (const Case& c : cases) {
        // Both tables are cleared in each pass, because enemies and sight marks left from the
        // previous one would make the count of newly spotted units depend on the order of the
        // cases.
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(gSpotGrid, 0, sizeof gSpotGrid);
        gFogOfWar = c.fog;
        UnitRecord* scout = AddUnit(0, 0, kScout, 5, 5);
        scout->level = c.level;
        // Experience starts at the floor of the level, 100 points per level, so the expected value
        // is that floor plus the gain from spotting.
        scout->experience = static_cast<int16_t>(c.level * 100);
        AddUnit(1, 0, kFoot, 6, 5);
        AddUnit(1, 1, kFoot, 7, 5);
        AddUnit(1, 2, kFoot, 5, 7);
        AddUnit(1, 3, kFoot, 15, 5);  // out of sight
        Walked(scout, {{4, 5}, {5, 5}}, 3);
        gActiveUnit = 0;  // the undo belongs to the selected unit
        gUnitCanUndo = 1;
        EndUnitAction(scout, 1, 0, 0);
        // The count is 3 with fog off too; what fog decides is whether the count earns experience
        // and blocks the undo.
        EXPECT_EQ(gNewlySpotted, 3);
        EXPECT_EQ(int(scout->experience), c.wantExperience) << "level " << int(c.level) << " fog " << int(c.fog);
        EXPECT_EQ(gUnitCanUndo, c.wantUndo);
    }
    // Fog is a global that the last case switched off, so it is turned back on for whatever runs
    // next.
    gFogOfWar = 1;
}

TEST_F(UnitActionsTest, ActionEndsWithoutAPendingAmbush) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
    // The ambush is set up by hand and names unit 0 of player 1, which is placed beside the
    // walker's last hex, so the pending mark refers to a real record when the action ends.
    gAmbushPending = 1;
    gAmbushPlayer = 1;
    gAmbushUnitIx = 0;
    AddUnit(1, 0, kFoot, 6, 5);
    Walked(unit, {{4, 5}, {5, 5}}, 3);
    EndUnitAction(unit, 1, 1, 1);
    EXPECT_EQ(gAmbushPending, 0);
    EXPECT_EQ(unit->frame, 0);
    // A null unit has to be accepted; returning without a crash is all that is checked.
    EndUnitAction(nullptr, 0, 1, 0);
}

// The hex claim and the victory check come before a pending ambush: a move
// that decides the battle ends it before the hidden enemy fires.
TEST_F(UnitActionsTest, DecidingClaimComesBeforeTheAmbush) {
    OpenWindow();
    EnableObjects();
    gEquipment[kFoot].attackMelee = 6;
    gEquipment[kFoot].defense = 2;
    gGameTurn = 3;
    gPlayers[1].computer = 1;
    for (bool objective : {true, false}) {
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(&gScenario, 0, sizeof gScenario);
        gVictoryResult = -1;
        MakeMap(12, 10, TERRAIN_CLEAR);
        // The owner is stored as player number plus one, so 2 means player 1, and after the claim
        // by player 0 owner() reads 1. The cell is indexed row first, which makes this the hex
        // (6,5) where the walker will be stopped.
        if (objective) gScenario.cells[5][6].hexFlags = HEX_OBJECTIVE | (2u << HEX_OWNER_SHIFT);
        // The list is rebuilt after the flags are set and in both passes. In the second pass the
        // map has no objective, so nothing can decide the battle and the ambush goes ahead.
        BuildObjectiveHexList();
        UnitRecord* walker = AddUnit(0, 0, kFoot, 3, 5);
        walker->movesLeft = 30;
        // Attack and defense were changed in the equipment table above, and the unit's cached
        // values follow them only after this recalculation.
        RecalcUnitStats(walker);
        UnitRecord* ambusher = AddUnit(1, 0, kFoot, 7, 5);
        RecalcUnitStats(ambusher);
        // Wiping gUnits forgets the object indices of the previous pass, so the objects are
        // released here by slot number; otherwise they would stay in use.
        for (int16_t i = 0; i < kMaxObjects; ++i) FreeObject(i);
        for (UnitRecord* unit : {walker, ambusher}) {  // an attack needs both pictures
            unit->objectIx = AllocObject(10, 10);
            gObject[unit->objectIx].player = unit->player;
            gObject[unit->objectIx].unitIx = unit->unitIx;
        }
        gActiveUnit = 0;
        CalcMoveRange(walker, 255, 255);
        // The target is the hidden enemy's own hex. The walk succeeds but stops one hex short, on
        // (6,5), and leaves the ambush pending; without that state the checks below would prove
        // nothing, hence the asserts.
        ASSERT_TRUE(MoveUnitAlongPath(0, 0, 7, 5, 0, 1));
        ASSERT_EQ(walker->x, 6);
        ASSERT_TRUE(gAmbushPending);
        EndUnitAction(walker, 1, 0, 0);
        EXPECT_EQ(gAmbushPending, 0);
        if (objective) {
            EXPECT_EQ(gVictoryResult, 1) << "the claim of the last objective wins";
            EXPECT_EQ(gScenario.cells[5][6].owner(), 1);
            // The pending mark is cleared in both passes, so this flag on the ambusher is what
            // tells a dropped ambush from a fired one.
            EXPECT_FALSE(ambusher->flags & UF_SEEN_FIRING) << "the battle ended before the ambush";
        } else {
            EXPECT_EQ(gVictoryResult, -1);
            EXPECT_TRUE(ambusher->flags & UF_SEEN_FIRING) << "the ambush is fired";
        }
    }
}

// Each unit starts with strength 5, 2 wounds and 3 casualties. The want fields describe it after
// the rest, except wantGain, which is asked for before it.
struct RestCase {
    const char* name;
    bool enemyAdjacent;
    int16_t terrain;
    uint8_t wantStrength;
    uint8_t wantWounds;
    uint8_t wantCasualties;
    uint8_t wantGain;  // what the panel shows beforehand
};

TEST_F(UnitActionsTest, RestingRecoversMenByTerrainAndEnemies) {
    // Strength, wounds and casualties add up to 10 before and after, so men only change columns.
    // An adjacent enemy on rough ground lets 1 wounded man return; without the enemy both return.
    // Home ground brings back casualties as well: all 3 when no enemy is near, 1 when one is. The
    // gain shown beforehand is a separate number, 1 in the last row, where strength goes from 5 to
    // 7.
    const RestCase cases[] = {
        {"enemy near, rough ground", true, TERRAIN_ROAD, 6, 1, 3, 1},
        {"no enemy, rough ground", false, TERRAIN_ROAD, 7, 0, 3, 2},
        {"no enemy, home ground", false, TERRAIN_SYLHARI, 10, 0, 0, 5},
        {"enemy near, home ground", true, TERRAIN_IMPERIAL, 7, 1, 2, 1},
    };
    for (const RestCase& c : cases) {
        std::memset(gUnits, 0, sizeof gUnits);
        SetTerrain(5, 5, c.terrain);
        UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
        unit->curStrength = 5;
        unit->wounds = 2;
        unit->casualties = 3;
        unit->flags |= UF_BROKEN;
        if (c.enemyAdjacent) AddUnit(1, 0, kFoot, 6, 5);
        // The gain must be read before resting, because the rest marks the unit as having acted
        // and the same call then gives 0.
        EXPECT_EQ(GetRestGain(unit), c.wantGain) << c.name;
        EXPECT_TRUE(RestUnit(unit, 0, 0, 1)) << c.name;
        EXPECT_EQ(unit->curStrength, c.wantStrength) << c.name;
        EXPECT_EQ(unit->wounds, c.wantWounds) << c.name;
        EXPECT_EQ(unit->casualties, c.wantCasualties) << c.name;
        EXPECT_EQ((unit->flags & UF_BROKEN) != 0, c.enemyAdjacent) << c.name << ": broken stays near enemies";
        EXPECT_EQ(unit->movesLeft, 0);
        EXPECT_TRUE(unit->flags & UF_ACTED);
        EXPECT_TRUE(unit->flags & UF_REST_OR_CAST);
        EXPECT_FALSE(unit->flags & (UF_MAY_MOVE | UF_MAY_ATTACK));
        EXPECT_EQ(GetRestGain(unit), 0) << "a unit that has acted gains nothing";
    }
}

TEST_F(UnitActionsTest, WhoMayRest) {
    UnitRecord* whole = AddUnit(0, 0, kFoot, 5, 5);
    gUnitCanUndo = 1;
    EXPECT_FALSE(RestUnit(whole, 0, 0, 1)) << "full strength and not broken";
    EXPECT_EQ(gUnitCanUndo, 1) << "a refused rest changes nothing";
    // The broken flag alone is enough to permit a rest at full strength, and the rest clears it. A
    // granted rest also withdraws the undo, which the refused one above left alone.
    whole->flags |= UF_BROKEN;
    EXPECT_TRUE(RestUnit(whole, 0, 0, 1)) << "a broken unit may rest";
    EXPECT_FALSE(whole->flags & UF_BROKEN);
    EXPECT_EQ(gUnitCanUndo, 0);
    UnitRecord* acted = AddUnit(0, 1, kFoot, 7, 5);
    // The unit is wounded and below strength on purpose, so the refusal below can come only from
    // its having acted already.
    acted->wounds = 1;
    acted->curStrength = 9;
    acted->flags |= UF_ACTED;
    EXPECT_FALSE(RestUnit(acted, 0, 1, 1));
    EXPECT_FALSE(RestUnit(nullptr, 0, 1, 1));
}

TEST_F(UnitActionsTest, AdjacentEnemiesOnlyOnTheSixNeighbours) {
    AddUnit(1, 0, kFoot, 6, 5);
    AddUnit(1, 1, kFoot, 5, 3);  // two rows up: not a neighbour
    AddUnit(0, 1, kFoot, 4, 5);  // a friend
    // Its coordinates lie next to (5,5), but a unit still in the army and not on the map does not
    // count.
    AddUnit(1, 2, kFoot, 5, 6)->status = UNIT_ARMY;
    EXPECT_EQ(CountAdjacentEnemies(5, 5, 0), 1);
    EXPECT_EQ(CountAdjacentEnemies(5, 5, 1), 1) << "seen from side 1, player 0's unit is the enemy";
}

TEST_F(UnitActionsTest, IdleUnitsRestAtTheEndOfTheTurn) {
    UnitRecord* idle = AddUnit(0, 0, kFoot, 5, 5);
    idle->wounds = 2;
    idle->curStrength = 8;
    UnitRecord* moved = AddUnit(0, 1, kFoot, 8, 5);
    moved->wounds = 2;
    moved->curStrength = 8;
    moved->flags |= UF_MOVED;
    UnitRecord* tired = AddUnit(0, 2, kFoot, 10, 5);
    tired->wounds = 2;
    tired->curStrength = 8;
    // One point below 9, the full move of this type. The unit has no moved flag, so the missing
    // point is what keeps it from being rested.
    tired->movesLeft = 8;
    AutoRestIdleUnits(0);
    EXPECT_EQ(idle->wounds, 0);
    EXPECT_EQ(moved->wounds, 2);
    EXPECT_EQ(tired->wounds, 2) << "fewer points than its type's full move";
}

// Adds a unit in slot 2 on (4,4) whose object is listed on that hex, as the undo must restore the
// record, the picture and the hex list together. Derived tests start from this state, and
// MoveAndClaim expects it on every call.
class UndoTest : public UnitActionsTest {
protected:
    void SetUp() override {
        UnitActionsTest::SetUp();
        EnableObjects();
        unit_ = AddUnit(0, 2, kFoot, 4, 4);
        unit_->objectIx = AllocObject(10, 10);
        object_ = &gObject[unit_->objectIx];
        object_->kind = kUnitObject;
        HexToPixel(4, 4, &object_->x, &object_->y);
        object_->rot = 2;
        // The hex list is addressed by pixel position, so the object's x and y have to be set
        // first.
        ASSERT_TRUE(AddObjectToHex(object_->x, object_->y, unit_->objectIx));
        // SaveUnitForUndo ignores units other than the active one; without this line no snapshot
        // would be taken.
        gActiveUnit = 2;
    }
    // What a move to (6, 4) that claimed the hex leaves behind.
    void MoveAndClaim() {
        // The snapshot comes before any change to the unit, so it holds column 4, the old flags,
        // the full move points and facing 2.
        SaveUnitForUndo(unit_);
        // The object is taken off its hex while x and y still point there; after HexToPixel the
        // old entry could no longer be found by its position.
        RemoveObjectFromHex(object_->x, object_->y, unit_->objectIx);
        unit_->x = 6;
        unit_->flags |= UF_MOVED | UF_ACTED;
        unit_->movesLeft = 0;
        HexToPixel(6, 4, &object_->x, &object_->y);
        object_->rot = 5;
        AddObjectToHex(object_->x, object_->y, unit_->objectIx);
        ScenarioCell& cell = gScenario.cells[4][6];
        cell.hexFlags = HEX_OBJECTIVE | (2u << HEX_OWNER_SHIFT);
        // The claim is filled in after SaveUnitForUndo, which clears the whole undo record;
        // written earlier, these fields would be lost.
        gUndo.hexClaimed = 1;
        gUndo.hexCol = 6;
        gUndo.hexRow = 4;
        gUndo.gloryGained = 20;
        // The cell is copied before the new owner is written, so the copy still says owner 2 and
        // not taken, which is what the undo puts back.
        std::memcpy(gUndo.hexCell, &cell, sizeof cell);
        cell.setOwner(1);
        cell.setTaken(true);
        AdjustCaptureCount(0, 0);
        // The total already includes the 20 gained by the claim, so the undo has to bring it down
        // to 120 - 20 = 100.
        gPlayerPrestige[0] = 120;
        gUnitCanUndo = 1;
    }
    UnitRecord* unit_ = nullptr;
    ObjectRecord* object_ = nullptr;
};

TEST_F(UndoTest, UndoPutsTheUnitAndTheClaimedHexBack) {
    const uint32_t flags = unit_->flags;
    MoveAndClaim();
    AbortUnitMove(unit_, 0);
    EXPECT_EQ(unit_->x, 4);
    EXPECT_EQ(unit_->y, 4);
    EXPECT_EQ(unit_->flags, flags);
    EXPECT_EQ(unit_->movesLeft, 9);
    EXPECT_EQ(object_->rot, 2);
    ASSERT_NE(FindHexObject(4, 4), nullptr);
    EXPECT_EQ(FindHexObject(4, 4)->objectIx, unit_->objectIx);
    EXPECT_EQ(FindHexObject(6, 4), nullptr);
    EXPECT_EQ(gScenario.cells[4][6].owner(), 2);
    EXPECT_FALSE(gScenario.cells[4][6].taken());
    EXPECT_EQ(gPlayerRecords[0].captures, 0);
    EXPECT_EQ(gPlayerPrestige[0], 100);
    EXPECT_EQ(gUndo.hexClaimed, 0);
    EXPECT_EQ(gUnitCanUndo, 0);

    // The unit is displaced by hand and the undo asked for again. The first undo used up the
    // permission, so column 7 stays.
    unit_->x = 7;
    AbortUnitMove(unit_, 0);
    EXPECT_EQ(unit_->x, 7) << "only one undo";
}

TEST_F(UndoTest, SnapshotOnlyOfTheActiveUnit) {
    UnitRecord* other = AddUnit(0, 3, kFoot, 9, 9);
    // Every byte gets the same recognisable value, so the two-byte x reads 0x5A5A for as long as
    // nothing writes to the record.
    std::memset(&gUndo, 0x5A, sizeof gUndo);
    SaveUnitForUndo(other);
    EXPECT_EQ(gUndo.x, 0x5A5A);
    SaveUnitForUndo(unit_);
    EXPECT_EQ(gUndo.x, 4);
    EXPECT_EQ(gUndo.objectRot, 2);
    EXPECT_EQ(gUndo.reserved34[0], 0) << "the whole record is cleared first";
}

TEST_F(UndoTest, BadRecordFromAPeerIsRefused) {
    // spoil damages one field of an otherwise good undo record, and reason is the end of the log
    // line that the refusal must produce.
    struct Case {
        const char* name;
        void (*spoil)(UndoRecord&);
        const char* reason;
    };
    // Coordinates that are not spoiled keep their real values, which is why the messages show 4
    // beside a bad start coordinate and 6 or 4 beside a bad claim. The event case packs index 55
    // into a flag word and copies it over the front of the saved cell.
    const Case cases[] = {
        {"hex off the grid", [](UndoRecord& u) { u.x = 45; }, "the hex 45,4 is off the grid"},
        {"negative hex", [](UndoRecord& u) { u.y = -1; }, "the hex 4,-1 is off the grid"},
        {"equipment beyond the table", [](UndoRecord& u) { u.equipIx = 100; }, "it names equipment 100"},
        {"facing beyond 7", [](UndoRecord& u) { u.objectRot = 8; }, "it faces 8"},
        {"claimed hex off the grid", [](UndoRecord& u) { u.hexCol = 45; }, "the claimed hex 45,4 is off the grid"},
        {"claimed hex row off the grid", [](UndoRecord& u) { u.hexRow = -7; }, "the claimed hex 6,-7 is off the grid"},
        {"event index beyond the table",
         [](UndoRecord& u) {
             uint32_t flags = HEX_HAS_EVENT | (55u << HEX_EVENT_SHIFT);
             std::memcpy(u.hexCell, &flags, sizeof flags);
         },
         "the claimed hex names event 55"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExpectLogErrors expected{std::string("undo of unit 2 of player 0 refused: ") + c.reason};
        MoveAndClaim();
        // The damage is done after MoveAndClaim, since that call writes the record anew in every
        // pass.
        c.spoil(gUndo);
        // The whole scenario is compared afterwards, so a refusal that came only after part of the
        // hex had been restored would show up.
        const ScenarioHeader scenario = gScenario;
        AbortUnitMove(unit_, 1);
        EXPECT_EQ(unit_->x, 6) << c.name;
        EXPECT_EQ(std::memcmp(&scenario, &gScenario, sizeof scenario), 0) << c.name;
        EXPECT_EQ(gPlayerPrestige[0], 120) << c.name;
        // A refused undo leaves the move standing, so the loop takes it back by hand. The object
        // again leaves its hex before its position changes, and the next MoveAndClaim finds the
        // unit on (4,4).
        gPlayerRecords[0].captures = 0;
        RemoveObjectFromHex(object_->x, object_->y, unit_->objectIx);
        unit_->x = 4;
        HexToPixel(4, 4, &object_->x, &object_->y);
        AddObjectToHex(object_->x, object_->y, unit_->objectIx);
    }
}

}  // namespace
