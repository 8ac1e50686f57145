// The turn clock of network games: counting whole seconds on the local
// player's turn, the time-out, what stops the count, and the thread itself.
#include "foundation/turn_clock.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "net/session.h"
#include "platform/headless.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "world/turns.h"
#include "world/units.h"

#include "tests/support/test_display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

class TurnClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        gNetworkGame = 1;
        gActivePlayer = 0;
        gWhichPlayerAmI = 0;
        gGameActive = 1;
        gCursorFrame = kCursorPointerFrame;
        gGameMode = GAME_MAIN;
        Publish();
    }
    void TearDown() override { StopClockThread(); }

    // The main loop's pass hands the clock the game state.
    static void Publish() {
        ShowTurnClock();
        gClockChanged = 0;
    }
    // One pass of the clock thread `ms` after the previous one.
    DWORD PassAfter(uint32_t ms, DWORD pause = 1000) {
        now_ += ms;
        return TurnClockPass(now_, pause);
    }
    static std::string Shown() {
        return std::to_string(gClockMinutes.load()) + ":" + std::to_string(gClockSeconds.load());
    }

    uint32_t now_ = 50000;
};

TEST_F(TurnClockTest, CountsWholeSecondsFromTheArmedLimit) {
    InitTime(90);
    EXPECT_EQ(Shown(), "1:30");
    PassAfter(0);  // the first look starts the count
    PassAfter(1000);
    EXPECT_EQ(Shown(), "1:30") << "a second is counted only once more than 1000 ms passed";
    EXPECT_EQ(gClockChanged.load(), 0);
    PassAfter(1);
    EXPECT_EQ(Shown(), "1:29");
    EXPECT_EQ(gClockChanged.load(), 1);

    for (int i = 0; i < 30; ++i) PassAfter(1001);
    EXPECT_EQ(Shown(), "0:59");
    EXPECT_EQ(gClockTimeOut.load(), 0);
}

TEST_F(TurnClockTest, RunningPastZeroRaisesTheTimeOutAndDisarmsUntilTheNextInitTime) {
    InitTime(1);
    PassAfter(0);
    PassAfter(1001);
    EXPECT_EQ(Shown(), "0:0");
    EXPECT_EQ(gClockTimeOut.load(), 0);

    PassAfter(1001);
    EXPECT_EQ(gClockTimeOut.load(), 1);
    EXPECT_EQ(gClockArmed.load(), 0);
    EXPECT_LT(gClockMinutes.load(), 0);

    gClockTimeOut = 0;  // the main loop ends the turn
    const std::string after = Shown();
    PassAfter(5000);
    EXPECT_EQ(Shown(), after);
    EXPECT_EQ(gClockTimeOut.load(), 0);

    InitTime(30);
    PassAfter(0);
    PassAfter(2001);
    EXPECT_EQ(Shown(), "0:28");
}

TEST_F(TurnClockTest, ANewTurnIsKnownAtOnceAndDropsAPendingTimeOut) {
    // The local player's time ran out just as the turn passed to player 1:
    // neither the stale time-out nor the new turn's limit counts for player 0
    // before the main loop's next pass.
    InitTime(90);
    PassAfter(0);
    gClockTimeOut = 1;
    gActivePlayer = 1;
    InitTime(90);
    EXPECT_EQ(gClockTimeOut.load(), 0);
    PassAfter(0);
    PassAfter(5000);
    EXPECT_EQ(Shown(), "1:30") << "another player's turn is not counted";
}

struct TurnCase {
    const char* name;
    uint8_t network;
    int16_t activePlayer;
    int8_t localPlayer;
    bool counts;
};

class TurnClockWhoseTurn : public TurnClockTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnClockWhoseTurn, CountsOnlyTheLocalPlayersTurnInANetworkGame) {
    const TurnCase& c = GetParam();
    gNetworkGame = c.network;
    gActivePlayer = c.activePlayer;
    gWhichPlayerAmI = c.localPlayer;
    Publish();
    InitTime(90);
    PassAfter(0);
    PassAfter(5001);
    EXPECT_EQ(Shown(), c.counts ? "1:25" : "1:30");
    EXPECT_EQ(gClockChanged.load(), c.counts ? 1 : 0);
}

const TurnCase kTurnCases[] = {
    {"LocalTurnInNetworkGame", 1, 2, 2, true},
    {"OtherPlayersTurn", 1, 1, 2, false},
    {"NoNetworkGame", 0, 2, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TurnClockWhoseTurn, ::testing::ValuesIn(kTurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

TEST_F(TurnClockTest, WaitCursorFreezesTheCountAndTheNextStepTakesOffEveryWholeSecond) {
    InitTime(90);
    PassAfter(0);
    for (int frame = kCursorWaitFirst; frame <= kCursorWaitLast; ++frame) {
        gCursorFrame = static_cast<int16_t>(frame);
        PassAfter(1001);
        EXPECT_EQ(Shown(), "1:30") << "wait frame " << frame;
    }
    gCursorFrame = kCursorPointerFrame;
    PassAfter(1001);
    EXPECT_EQ(Shown(), "1:21");  // 9 x 1001 ms: nine whole seconds
}

TEST_F(TurnClockTest, AStepOfMoreThanAMinuteKeepsTheSecondsBetween0And59) {
    InitTime(310);
    PassAfter(0);
    PassAfter(200500);
    EXPECT_EQ(Shown(), "1:50");
    EXPECT_EQ(gClockTimeOut.load(), 0);

    InitTime(70);
    PassAfter(0);
    PassAfter(100000);
    EXPECT_EQ(gClockTimeOut.load(), 1) << "70 s minus 100 s has run out";
}

TEST_F(TurnClockTest, InitTimeZeroLeavesTheClockAsItIs) {
    InitTime(90);
    PassAfter(0);
    PassAfter(1001);
    InitTime(0);
    EXPECT_EQ(Shown(), "1:29");
    EXPECT_EQ(gClockArmed.load(), 90);
    PassAfter(1001);
    EXPECT_EQ(Shown(), "1:28");
}

TEST_F(TurnClockTest, AnInactiveWindowDoesNotStopTheCountOrTheTimeOut) {
    // A player who switches away from the window on his own turn keeps
    // losing time, and the turn still ends when it runs out.
    InitTime(90);
    PassAfter(0);
    gGameActive = 0;
    PassAfter(60001);
    EXPECT_EQ(Shown(), "0:30");
    gGameActive = 1;
    PassAfter(1001);
    EXPECT_EQ(Shown(), "0:29") << "no second is lost or given back on return";
    gGameActive = 0;
    PassAfter(30001);
    EXPECT_EQ(gClockTimeOut.load(), 1);
    EXPECT_EQ(gClockArmed.load(), 0);
}

TEST_F(TurnClockTest, HoldingTheButtonOverAButtonShortensThePause) {
    gNetworkGame = 0;
    gLeftButtonDown = 1;
    gHotSpotIx = 2;
    gHotSpotCount = 5;
    Publish();
    EXPECT_EQ(PassAfter(10, 1000), 400u);
    EXPECT_EQ(PassAfter(10, 400), 100u);
    EXPECT_EQ(gClockHeldButton.load(), 2);

    gHotSpotIx = 5;  // not a button of the table
    EXPECT_EQ(PassAfter(10, 100), 100u);
    EXPECT_EQ(gClockHeldButton.load(), -1);
    gHotSpotIx = 3;
    gLeftButtonDown = 0;
    EXPECT_EQ(PassAfter(10, 100), 100u);
    EXPECT_EQ(gClockHeldButton.load(), -1);

    // Counting sets the pause back to a second.
    gNetworkGame = 1;
    Publish();
    InitTime(90);
    EXPECT_EQ(PassAfter(10, 100), 1000u);
}

// The time is drawn by the main thread into text box 3, (485, 543) to
// (779, 560) on the battle bar, after a counted step and only on the battle
// map and its targeting modes.
struct ShowCase {
    const char* name;
    int32_t mode;
    uint32_t limit;
    uint32_t step;  // ms of the counted step
    bool shown;
};

class TurnClockShown : public TurnClockTest, public ::testing::WithParamInterface<ShowCase> {
protected:
    void SetUp() override {
        TurnClockTest::SetUp();
        HWND window = OpenTestWindow("ClockTestWindow", plat::DefWindowProc);
        ASSERT_NE(window, nullptr);
        dd_ = OpenTestDisplay(window);
        ASSERT_NE(dd_, nullptr);
        gPanelDirty = 0;
        for (int i = 0; i < 800 * 600; ++i) gBackSurface->Pixels()[i] = kGround;
    }
    void TearDown() override {
        CloseTestDisplay(dd_);
        TurnClockTest::TearDown();
    }
    static int ChangedInBox3() {
        int changed = 0;
        for (int y = 543; y <= 560; ++y) {
            for (int x = 485; x <= 779; ++x) changed += gBackSurface->Pixels()[y * 800 + x] != kGround;
        }
        return changed;
    }

    static constexpr uint16_t kGround = 0x4208;
    plat::DirectDraw* dd_ = nullptr;
};

TEST_P(TurnClockShown, DrawsTheTimeInTextBox3OnTheBattleMapOnly) {
    const ShowCase& c = GetParam();
    gGameMode = c.mode;
    InitTime(c.limit);
    PassAfter(0);
    ShowTurnClock();
    EXPECT_EQ(ChangedInBox3(), 0) << "nothing counted yet";
    PassAfter(c.step);
    ShowTurnClock();
    EXPECT_EQ(ChangedInBox3() > 0, c.shown);
    EXPECT_EQ(gClockChanged.load(), 0);
}

const ShowCase kShowCases[] = {
    {"DeployView", GAME_DEPLOY_VIEW, 90, 1001, true},
    {"BattleMap", GAME_MAIN, 90, 1001, true},
    {"ManeuverTarget", GAME_MANEUVER_TARGET, 90, 1001, true},
    {"PowerTarget", GAME_POWER_TARGET, 90, 1001, true},
    {"Title", GAME_TITLE, 90, 1001, false},
    {"Inspect", GAME_INSPECT, 90, 1001, false},
    {"LastSecondShowsZero", GAME_MAIN, 1, 1001, true},
    {"RunOutShowsNothing", GAME_MAIN, 1, 2001, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, TurnClockShown, ::testing::ValuesIn(kShowCases),
                         [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST_F(TurnClockTest, TheThreadCountsOnTheSharedClockAndStopsWhenAsked) {
    plat::headless::SetClock(100000);
    InitTime(90);
    StartClockThread(nullptr);
    EXPECT_EQ(gClockStarted.load(), 1);
    // The thread's first look starts the count; a second and a half later
    // its next pass takes one second off.
    for (int i = 0; i < 300 && gClockLastTick == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(gClockLastTick.load(), 0u);
    plat::headless::SetClock(gClockLastTick + 1500);
    bool counted = false;
    for (int i = 0; i < 300 && !counted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        counted = gClockSeconds == 29;
    }
    EXPECT_TRUE(counted);
    EXPECT_EQ(gClockMinutes.load(), 1);

    const auto before = std::chrono::steady_clock::now();
    StopClockThread();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(900)) << "not a whole pause";
    EXPECT_EQ(gClockStarted.load(), 0);
}

}  // namespace
