// Animated movement: movement tracks built from pixel segments and paths,
// facings turned the shorter way, steps played on the virtual clock, and
// whole moves, animated or not, ending with the unit table alike.
#include "engine/message_boxes.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "rules/specials.h"
#include "foundation/paths.h"
#include "tests/support/map_fixture.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace hl = plat::headless;

constexpr uint16_t kEquip = 1;

// Two players on different sides and one equipment type without specials, so a special that shows
// in a result was added by the test itself. Tests place their moving unit with Mover and then look
// at the tracks, the unit table and the map objects.
class AnimationTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        UseDemoData();  // the cursor and the other interface sets the waits draw
        UsePlainPicture(1280, 960, [](int, int) { return uint16_t{0x0841}; });  // 18 x 15 hexes
        // The demo's first unit type, with its picture, made a plain walker.
        EquipRecord& equipment = gEquipment[kEquip];
        equipment.moveMode = MOVE_OPEN;
        equipment.maxMove = 12;
        equipment.classType = CLASS_TACTICAL;
        // The demo record may carry specials of its own; clearing them keeps movement down to the
        // mode and points set here.
        std::memset(equipment.specials, 0, sizeof equipment.specials);
        AddPlayer(0, 0);
        AddPlayer(1, 1);
    }
    // A unit of player 0 at the hex, selected, with 12 move points.
    UnitRecord* Mover(int16_t column, int16_t row, int16_t facing = 2) {
        UnitRecord* unit = AddUnit(0, 0, kEquip, column, row, facing);
        unit->movesLeft = 12;
        // The moving unit is made the active one of the active player, as it would be after the
        // player selected it. Tests that move it a second time set gActiveUnit again.
        gActivePlayer = 0;
        gActiveUnit = 0;
        return unit;
    }
    // Net horizontal travel of a track in pixels. Comparing sums rather than single steps leaves
    // the track free to spread a remainder over its steps.
    static int SumDx(int track) {
        int sum = 0;
        for (int i = 0; i < gMovementTracks[track].length; ++i) sum += gMovementTracks[track].dx[i];
        return sum;
    }
    static int SumDy(int track) {
        int sum = 0;
        for (int i = 0; i < gMovementTracks[track].length; ++i) sum += gMovementTracks[track].dy[i];
        return sum;
    }
};

// Walks from one hex to its neighbours and compares the track with the pixel distance between the
// centres, for a human and for a computer player. Odd and even rows are both tried because
// neighbouring columns shift between them.
TEST_F(AnimationTest, ASegmentAddsUpToTheVectorBetweenTheHexCentres) {
    UnitRecord* unit = Mover(5, 5);
    for (int computer = 0; computer < 2; ++computer) {
        gPlayers[0].computer = static_cast<uint8_t>(computer);
        for (int16_t from : {5, 6}) {  // an odd and an even row
            // The six neighbours lie in these directions. Facing 0 is straight north, which takes
            // two rows to reach, so no single step has it.
            for (uint8_t direction : {1, 2, 3, 5, 6, 7}) {
                int16_t column = from;
                int16_t row = from;
                ASSERT_TRUE(StepHex(direction, &column, &row));
                ClearTrack(0);
                gMovementTracks[0].objectIx = static_cast<uint16_t>(unit->objectIx);
                AppendTrackHexes(0, from, from, column, row);
                int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                HexToPixel(from, from, &x0, &y0);
                HexToPixel(column, row, &x1, &y1);
                const std::string name = "row " + std::to_string(from) + " direction " + std::to_string(direction) +
                                         (computer ? " computer" : " human");
                EXPECT_EQ(SumDx(0), x1 - x0) << name;
                EXPECT_EQ(SumDy(0), y1 - y0) << name;
                // Shown human moves step 8 pixels along the longer axis; others 16.
                const int step = computer ? 16 : 8;
                const int longer = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
                // The division drops the remainder, yet the sums above must still be exact. A hex
                // to the east is 76 pixels away: 76 / 8 = 9 steps for a human and 76 / 16 = 4 for
                // the computer, with the 4 or 12 pixels left over shared among the steps.
                EXPECT_EQ(gMovementTracks[0].length, longer / step) << name;
                for (int i = 0; i < gMovementTracks[0].length; ++i)
                    ASSERT_EQ(gMovementTracks[0].facing[i], direction) << name;
            }
        }
    }
}

TEST_F(AnimationTest, TwoStepsStraightNorthAreOneStraightLine) {
    UnitRecord* unit = Mover(5, 5);
    // The path is stored backwards: entry 0 is the destination and entry 2 the hex the unit stands
    // on. The length counts steps, not entries, so three entries make a length of 2.
    gPathSteps[0][0] = PathStep{5, 3, 0};
    gPathSteps[0][1] = PathStep{5, 4, 1};
    gPathSteps[0][2] = PathStep{5, 5, 1};
    gPathLength[0] = 2;
    BuildUnitTrack(unit, 0);
    ASSERT_GT(gMovementTracks[0].length, 0);
    for (int i = 0; i < gMovementTracks[0].length; ++i) {
        EXPECT_EQ(gMovementTracks[0].dx[i], 0) << "step " << i;
        EXPECT_EQ(gMovementTracks[0].facing[i], 0) << "step " << i;
    }
    // Two rows of 68 pixels, negative because y grows downwards. Built one hex at a time, the
    // steps would lean to one side and then back; joined, they have no sideways part.
    EXPECT_EQ(SumDy(0), -136);
}

// Checks one turning step through StepMovingObjects and again through TurnOneStep, which must
// agree. From 7 to 1 the way across 0 is two steps against six, so the next facing is 0. At four
// apart both ways are equally long, and the two first cases fix which one is taken.
TEST_F(AnimationTest, APictureTurnsTheShorterWayBeforeItMoves) {
    struct Case {
        int16_t from, to, next;
    } cases[] = {{2, 6, 3},  // four apart: up from the smaller
                 {6, 2, 5},  // down from the larger
                 {7, 1, 0},  // across 0
                 {0, 6, 7},
                 {3, 5, 4}};
    UnitRecord* unit = Mover(5, 5);
    ObjectRecord& object = gObject[unit->objectIx];
    for (const Case& c : cases) {
        // A track of a single step that would move the picture 8 pixels. Because its facing
        // differs from the object's, the step is spent on turning and x must stay as it is.
        ClearTrack(0);
        gMovementTracks[0].objectIx = static_cast<uint16_t>(unit->objectIx);
        gMovementTracks[0].length = 1;
        gMovementTracks[0].facing[0] = static_cast<uint8_t>(c.to);
        gMovementTracks[0].dx[0] = 8;
        object.rot = c.from;
        const int16_t x = object.x;
        // Puts the last step 100 ms back, well past the step delay, so that the call acts at once.
        object.lastTick = gNow - 100;
        EXPECT_EQ(StepMovingObjects(), 2);
        EXPECT_EQ(object.rot, c.next) << c.from << " to " << c.to;
        EXPECT_EQ(unit->rot, c.next) << "the unit record follows";
        EXPECT_EQ(object.x, x) << "turning, not moving";
        object.rot = c.from;
        TurnOneStep(&object, static_cast<uint8_t>(c.to), nullptr);
        EXPECT_EQ(object.rot, c.next) << "TurnOneStep " << c.from << " to " << c.to;
    }
    // Facings 5 to 7 use the same frames as 3 to 1, and a row holds five frames: row 2 with facing
    // 5 gives 2 * 5 + (8 - 5) = 13. Facing 9 is out of range and gives 0.
    struct Frame {
        int row, facing, base;
    } frames[] = {{0, 5, 3}, {0, 6, 2}, {0, 7, 1}, {0, 4, 4}, {1, 6, 7}, {2, 5, 13}, {0, 9, 0}};
    for (const Frame& f : frames) EXPECT_EQ(FacingFrameBase(f.row, f.facing), f.base) << f.row << "/" << f.facing;
}

// StepMovingObjects answers 0 when no track is running, 1 when tracks run but none is due, and 2
// when something was stepped. The test moves gNow by hand to reach both sides of the 25 ms limit.
TEST_F(AnimationTest, StepsWaitForTheStepDelayHalvedForTheComputer) {
    UnitRecord* unit = Mover(5, 5);
    ObjectRecord& object = gObject[unit->objectIx];
    ClearTrack(0);
    gMovementTracks[0].objectIx = static_cast<uint16_t>(unit->objectIx);
    AppendTrackHexes(0, 5, 5, 6, 5);
    // The picture already faces east, the way of the track, so the first due call moves it instead
    // of turning it.
    object.rot = 2;
    const int16_t x = object.x;
    object.lastTick = gNow;
    gNow += 24;
    EXPECT_EQ(StepMovingObjects(), 1) << "not yet due";
    gNow += 1;
    EXPECT_EQ(StepMovingObjects(), 2);
    EXPECT_EQ(object.x, x + gMovementTracks[0].dx[0]);
    EXPECT_EQ(gTrackStep[0], 1);
    gPlayers[0].computer = 1;
    // Half of 25 in whole numbers is 12, counted from the step just played.
    gNow += 12;
    EXPECT_EQ(StepMovingObjects(), 2) << "12 ms is enough for the computer";
    gTrackStep[0] = -1;
    EXPECT_EQ(StepMovingObjects(), 0) << "a negative step index drops the track";
    // A dropped track has its step index set to its length, the same state as one played to the
    // end, so FindFreeTrack may hand it out again.
    EXPECT_EQ(gTrackStep[0], gMovementTracks[0].length);
    EXPECT_EQ(FindFreeTrack(), 0);
}

// Plays the same move twice from the same start, first with AnimateUnitMove and then with
// MoveUnit, and compares the unit tables byte for byte. A field that only one of the two ways
// updates shows up here.
TEST_F(AnimationTest, AnAnimatedMoveEndsWithTheUnitTableOfTheUnanimatedOne) {
    UnitRecord* unit = Mover(3, 4);
    AddUnit(1, 0, kEquip, 12, 10);
    const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(gUnits),
                                      reinterpret_cast<uint8_t*>(gUnits) + sizeof gUnits);
    CalcMoveRange(unit, 255, 255);
    const uint32_t start = plat::timeGetTime();
    ASSERT_TRUE(AnimateUnitMove(unit, 7, 4, 1));
    const uint32_t elapsed = plat::timeGetTime() - start;
    std::vector<uint8_t> animated(reinterpret_cast<uint8_t*>(gUnits),
                                  reinterpret_cast<uint8_t*>(gUnits) + sizeof gUnits);
    const ObjectRecord animatedObject = gObject[unit->objectIx];
    // Four hexes east, 76 pixels each: 9 steps of 8 pixels per hex (the 4
    // left over are spread), one wait of the step delay each.
    EXPECT_GE(elapsed, 36u * 25u);
    EXPECT_EQ(unit->x, 7);
    EXPECT_EQ(gTankIsMoving, 0);
    EXPECT_EQ(gMoveSoundId, 0);
    int16_t x = 0, y = 0;
    HexToPixel(7, 4, &x, &y);
    EXPECT_EQ(animatedObject.x, x);
    EXPECT_EQ(animatedObject.y, y);
    EXPECT_EQ(animatedObject.flags & OBJ_MOVING, 0u);
    EXPECT_NE(FindHexObject(7, 4), nullptr);

    // Copying the table back restores only the units. The picture's position, the object lists of
    // the hexes, the location map and the move range are kept elsewhere and have to be put back
    // one by one before the second move.
    std::memcpy(gUnits, before.data(), before.size());
    gObject[unit->objectIx].x = static_cast<int16_t>(HexColToX(3, 4));
    gObject[unit->objectIx].y = HexRowToY(4);
    // Here x and y still hold the centre of (7, 4), where the animated move left the picture. It
    // must leave that hex's list before it joins the list of the starting hex.
    RemoveObjectFromHex(x, y, unit->objectIx);
    AddObjectToHex(gObject[unit->objectIx].x, gObject[unit->objectIx].y, unit->objectIx);
    gActiveUnit = 0;
    BuildUnitLocationMap();
    CalcMoveRange(unit, 255, 255);
    ASSERT_TRUE(MoveUnit(unit, 7, 4, 1));
    const std::vector<uint8_t> walked(reinterpret_cast<uint8_t*>(gUnits),
                                      reinterpret_cast<uint8_t*>(gUnits) + sizeof gUnits);
    for (size_t i = 0; i < walked.size(); ++i) {
        ASSERT_EQ(walked[i], animated[i]) << "unit table byte " << i << " (unit " << i / sizeof(UnitRecord) << ", byte "
                                          << i % sizeof(UnitRecord) << ")";
    }
    EXPECT_EQ(gObject[unit->objectIx].x, x) << "the picture stands on the new hex at once";
    EXPECT_EQ(gObject[unit->objectIx].y, y);
    EXPECT_NE(FindHexObject(7, 4), nullptr);
}

TEST_F(AnimationTest, AMoveEndsInItsPostMovementEvent) {
    UnitRecord* unit = Mover(3, 4);
    ASSERT_TRUE(AddSpecial(unit, 9));  // Nimble: after a move the unit may move again
    // Cleared beforehand, so that the flag found after the move can only have been set by the
    // move.
    unit->flags &= ~static_cast<uint32_t>(UF_MOVE_AGAIN);
    CalcMoveRange(unit, 255, 255);
    ASSERT_TRUE(AnimateUnitMove(unit, 5, 4, 1));
    EXPECT_TRUE(unit->flags & UF_MOVE_AGAIN);
}

// The trap lies on (4, 4), the first hex on the way from (3, 4) to (6, 4), and the unit has one
// man left, so it dies under way. The move then reports failure, and the Nimble special, though
// present, must not set the move-again flag.
TEST_F(AnimationTest, AUnitKilledOnABoobyTrapEndsTheMoveWithoutItsPostMovementEvent) {
    UnitRecord* unit = Mover(3, 4);
    AddUnit(0, 5, kEquip, 10, 10);  // the side goes on without it
    unit->curStrength = 1;
    ASSERT_TRUE(AddSpecial(unit, 9));
    unit->flags &= ~static_cast<uint32_t>(UF_MOVE_AGAIN);
    // Cells are indexed row first, then column; here both are 4.
    gScenario.cells[4][4].setBoobyTrap(true);
    CalcMoveRange(unit, 255, 255);
    EXPECT_FALSE(AnimateUnitMove(unit, 6, 4, 1));
    EXPECT_LT(unit->status, UNIT_ON_MAP);
    EXPECT_FALSE(unit->flags & UF_MOVE_AGAIN);
}

// Compares timer messages for the same distance out and back. The way out has no input and waits
// at each step; on the way back a click is queued before the move starts, so at most one wait may
// happen.
TEST_F(AnimationTest, AClickDuringAMoveSkipsTheRestOfItsWaits) {
    UnitRecord* unit = Mover(3, 4);
    CalcMoveRange(unit, 255, 255);
    int timers = TimerMessages();
    ASSERT_TRUE(AnimateUnitMove(unit, 7, 4, 1));
    const int waits = TimerMessages() - timers;
    EXPECT_GE(waits, 36) << "one wait of the step delay a step";

    // The first move used up points and the right to move, so both are given back and the range is
    // worked out again from the new hex.
    unit->movesLeft = 12;
    unit->flags |= UF_MAY_MOVE;
    gActiveUnit = 0;
    CalcMoveRange(unit, 255, 255);
    hl::Click(400, 300);
    timers = TimerMessages();
    ASSERT_TRUE(AnimateUnitMove(unit, 3, 4, 1));
    EXPECT_EQ(unit->x, 3) << "the unit still arrives";
    EXPECT_TRUE(hl::ScriptDone());
    // The pending click is used up with this move and must not shorten the waits of a later one.
    EXPECT_EQ(gMoveClickPending, 0);
    EXPECT_LE(TimerMessages() - timers, 1) << "after the click the move no longer waits";
}

TEST_F(AnimationTest, TwoUnitsOnOneHexAfterARetreatRaiseTheStackingNotice) {
    UnitRecord* unit = Mover(3, 4);
    AddUnit(0, 1, kEquip, 4, 4);
    // Without the game window nothing waits: the step plays at once and the
    // notice is only written.
    gMainWindow = nullptr;
    // The target hex is already held by unit 1 of the same player. The unit is put there all the
    // same, which is how two units come to share a hex.
    AnimateUnitTo(unit, 4, 4);
    gMainWindow = window_;
    EXPECT_EQ(unit->x, 4);
    EXPECT_STREQ(gNoticeText, "Too many units in (4,4): 2 units");
}

}  // namespace
