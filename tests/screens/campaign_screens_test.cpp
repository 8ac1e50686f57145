// The campaign's own screens on the demo campaign: the campaign screen with
// its gems and strategy panel, the campaign file list, and the briefing's
// bulletin, decorations and texts.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "net/multiplayer_setup.h"
#include "platform/headless.h"
#include "rules/maneuvers.h"
#include "screens/briefing.h"
#include "screens/campaign.h"
#include "screens/campaign_list.h"
#include "screens/campaign_screen.h"
#include "screens/screen_state.h"
#include "tests/screens/front_end_fixture.h"
#include "tests/support/log_check.h"
#include "world/service_record.h"
#include "world/units.h"

#include <cstring>
#include <string>

namespace {

namespace hl = plat::headless;

// Each test starts with campaign 1 loaded on top of the front-end fixture. Press calls a screen's
// button handler directly, while Wait moves the clock on and lets the main loop react to it.
class CampaignScreens : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // A failed load is fatal here, and googletest then skips the test body, so no test runs on
        // a campaign that is not there.
        ASSERT_EQ(LoadCampaignFile(1), 1);
    }
    // Runs the main loop after `ms` of time.
    void Wait(uint32_t ms) {
        // The clock moves before the loop runs, so the passes that follow already see the later
        // time.
        hl::SetClock(hl::Clock() + ms);
        Run(2);
    }
    static void Press(void (*callback)(), int16_t button) {
        // The handlers take no argument and read the button from gHotSpotIx, so it has to be set
        // first. Nothing here looks at BTN_ENABLED, so the handler of a disabled button runs as
        // well.
        gHotSpotIx = button;
        callback();
    }
};

// Without a unit in the army the battle cannot start, and the gems beside
// the missing buttons stay dark.
TEST_F(CampaignScreens, AnEmptyArmyDimsTheBattleAndItsGems) {
    // The army is emptied before the screen opens, because gCampaignHasArmy and the button flags
    // are checked straight after the entry.
    for (UnitRecord& unit : gUnits[0]) {
        if (unit.status == UNIT_ARMY) unit.status = UNIT_RESERVE;
    }
    SetGameMode(GAME_CAMPAIGN, 1);
    ASSERT_EQ(gGameMode, GAME_CAMPAIGN);
    EXPECT_EQ(gCampaignHasArmy, 0);
    EXPECT_FALSE(gCampaignButtons[10].flags & BTN_ENABLED);
    EXPECT_FALSE(gCampaignButtons[4].flags & BTN_ENABLED);
    EXPECT_TRUE(gCampaignButtons[7].flags & BTN_ENABLED) << "the army can still be bought";
    EXPECT_FALSE(gCampaignButtons[8].flags & BTN_ENABLED) << "no button opens the strategy panel";
    // Drawing is what moves the gems on, so the old frames are copied first to have something to
    // compare with.
    int16_t before[6];
    std::memcpy(before, gGemFrame, sizeof before);
    gPanelDirty = 1;
    DrawCampaignScreen();
    for (int gem = 0; gem < 6; ++gem) {
        // Gems 2 to 4 must keep their frame through the draw, while 0, 1 and 5 must show a
        // different one.
        if (gem >= 2 && gem <= 4) {
            EXPECT_EQ(gGemFrame[gem], before[gem]) << "gem " << gem << " is not drawn";
        } else {
            EXPECT_NE(gGemFrame[gem], before[gem]) << "gem " << gem << " glows on";
        }
    }
    Snapshot("no-army");
}

TEST_F(CampaignScreens, AGemGlowsUpAndDownOverItsFiveFrames) {
    SetGameMode(GAME_CAMPAIGN, 1);
    ASSERT_EQ(gCampaignHasArmy, 1);
    // The pair of frames gives the direction: 2 before 3 means rising, so the next draw shows 4.
    // The glow turns at 4 and again at 0, which gives the ten frames below. The current frame
    // alone would not tell which way to go.
    gGemPrevFrame[0] = 2;
    gGemFrame[0] = 3;
    const int16_t expected[] = {4, 3, 2, 1, 0, 1, 2, 3, 4, 3};
    for (int16_t frame : expected) {
        // The flag is set again for every draw, so the test does not depend on it outlasting one.
        gPanelDirty = 1;
        DrawCampaignScreen();
        EXPECT_EQ(gGemFrame[0], frame);
    }
}

TEST_F(CampaignScreens, TheStrategyPanelSellsOnlyWhatTheGloryAndTheBlockAllow) {
    SetGameMode(GAME_CAMPAIGN, 1);
    // The panel is no game mode of its own: button 8 swaps the active hot spot list, and closing
    // the panel puts gCampaignButtons back.
    Press(CampaignScreenButton, 8);
    ASSERT_EQ(gHotSpotList, gStrategyButtons);
    EXPECT_EQ(gStrategyFirstRow, 0);
    // A glory of 100 lies between the two prices tried below, 50 and 200, so one choice is taken
    // and the other refused. A refused choice leaves the earlier one standing.
    gPlayerRecords[0].glory = 100;
    gPlayerRecords[0].selectedManeuver = 0;
    gStrategyChoice = 0;

    Press(StrategyButton, 2);  // item 2 costs 200
    EXPECT_EQ(gStrategyChoice, 0) << "too dear";
    Press(StrategyButton, 1);  // item 1 costs 50
    EXPECT_EQ(gStrategyChoice, 1);

    // The first block forbids item 11: the rows never show it.
    ASSERT_TRUE(IsManeuverForbidden(11));
    // Ten presses are more than the list allows, so the first row must stop by itself. Items 0 to
    // 10 can be shown, five at a time, so the last page starts at 11 - 5 = 6 and holds items 6 to
    // 10.
    for (int i = 0; i < 10; ++i) Press(StrategyButton, 7);
    EXPECT_EQ(gStrategyFirstRow, 6) << "the rows stop at the last page";
    for (int16_t row = 0; row < 5; ++row) EXPECT_EQ(StrategyItemAtRow(row), 6 + row);
    EXPECT_EQ(StrategyItemAtRow(5), -1) << "item 11 is not shown";
    gPanelDirty = 1;
    DrawCampaignScreen();
    Snapshot("strategy");
    for (int i = 0; i < 10; ++i) Press(StrategyButton, 6);
    EXPECT_EQ(gStrategyFirstRow, 0);

    // Cancel keeps the glory; accept pays for the item.
    Press(StrategyButton, 8);
    EXPECT_EQ(gHotSpotList, gCampaignButtons);
    EXPECT_EQ(gPlayerRecords[0].glory, 100);
    EXPECT_EQ(gPlayerRecords[0].selectedManeuver, 0);
    // The choice was 1 when the panel was cancelled. Opening it again must take the choice from
    // selectedManeuver, which is still 0.
    Press(CampaignScreenButton, 8);
    EXPECT_EQ(gStrategyChoice, 0) << "the panel opens on the item chosen";
    Press(StrategyButton, 1);
    Press(StrategyButton, 9);
    EXPECT_EQ(gHotSpotList, gCampaignButtons);
    EXPECT_EQ(gPlayerRecords[0].selectedManeuver, 1);
    EXPECT_EQ(gPlayerRecords[0].glory, 100 - gManeuvers[1].cost);
}

TEST_F(CampaignScreens, TheButtonsLeadToTheirScreens) {
    SetGameMode(GAME_CAMPAIGN, 1);
    Press(CampaignScreenButton, 6);
    EXPECT_EQ(gGameMode, GAME_BRIEFING);
    // The first button has left the campaign screen, so it is entered again before the next one is
    // tried.
    SetGameMode(GAME_CAMPAIGN, 1);
    Press(CampaignScreenButton, 11);
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

// The list of the scenario folder's campaigns, sorted, each with the title
// and description of its description file; the running campaign is kept.
TEST_F(CampaignScreens, TheCampaignListReadsEveryCampaignWithItsDescription) {
    // This copy is compared byte by byte after the list is built, to show that reading the other
    // campaigns leaves the loaded one as it was.
    const CampaignImage running = gCampaignImage;
    OpenCampaignList();
    ASSERT_EQ(gCampaignListCount, 2);
    EXPECT_STREQ(gCampaignList[0].fileName, "Demo.cam");
    EXPECT_STREQ(gCampaignList[1].fileName, "Tutorial.cam");
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(gCampaignList[i].title, nullptr);
        ASSERT_NE(gCampaignList[i].description, nullptr);
        EXPECT_GT(std::strlen(gCampaignList[i].description), 20u);
    }
    EXPECT_EQ(gCampaignListSel, -1);
    EXPECT_EQ(std::memcmp(&gCampaignImage, &running, sizeof running), 0);

    // A campaign without its description file is left out.
    const AllowLogErrors noText{"tutorial.txt"};
    std::remove((folder_.Path() + "/scenario/tutorial.txt").c_str());
    // Opening the list again starts it over: the count falls from 2 to 1 instead of growing.
    OpenCampaignList();
    ASSERT_EQ(gCampaignListCount, 1);
    EXPECT_STREQ(gCampaignList[0].fileName, "Demo.cam");

    gHotSpotIx = 0;
    SelectCampaignEntry();
    EXPECT_EQ(gCampaignListSel, 0);
    EXPECT_TRUE(gCampaignButtons[0].flags & BTN_CHECKED);
    EXPECT_FALSE(gCampaignButtons[1].flags & BTN_CHECKED);
    // Fifty steps down go past the end of a short text. The checks ask only that the offset never
    // falls below zero, whatever the length of the description.
    for (int i = 0; i < 50; ++i) ScrollCampaignDescDown();
    EXPECT_GE(gPaneScroll, 0);
    ScrollCampaignDescUp();
    EXPECT_GE(gPaneScroll, 0);
    // The list rows and the campaign screen share gCampaignButtons, so the mark on row 0 is
    // cleared before the campaign screen opens.
    gCampaignButtons[0].flags &= static_cast<uint16_t>(~BTN_CHECKED);

    // Esc leaves the screen and frees the list.
    SetGameMode(GAME_CAMPAIGN, 1);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_TITLE);
    EXPECT_EQ(gCampaignListCount, 0);
    EXPECT_EQ(gCampaignList[0].fileName, nullptr);
}

TEST_F(CampaignScreens, TheComputersGloryShareMovesInStepsOf25WithinItsBounds) {
    // Entry 0 is the player's and entry 1 the computer's. Both start at 100, which is also the
    // lower bound, so the first lowering changes nothing.
    gPrestigeMod[0] = 100;
    gPrestigeMod[1] = 100;
    LowerPrestigeMod();
    EXPECT_EQ(gPrestigeMod[1], 100);
    RaisePrestigeMod();
    EXPECT_EQ(gPrestigeMod[1], 125);
    LowerPrestigeMod();
    EXPECT_EQ(gPrestigeMod[1], 100);
    // A step from 4990 would give 5015, so the value is held at 5000. A further step from the
    // bound itself must leave it there.
    gPrestigeMod[1] = 4990;
    RaisePrestigeMod();
    EXPECT_EQ(gPrestigeMod[1], 5000);
    RaisePrestigeMod();
    EXPECT_EQ(gPrestigeMod[1], 5000);
    EXPECT_EQ(gPrestigeMod[0], 100) << "only the computer's";
}

class BriefingScreen : public CampaignScreens {
protected:
    // Opens the briefing and checks that its button 2, the way out, is usable. A failed ASSERT
    // returns from this helper only: the calling test is marked as failed but carries on. Files
    // that a test changes must be in place before this call, which reads them.
    void Enter() {
        SetGameMode(GAME_BRIEFING, 1);
        ASSERT_EQ(gGameMode, GAME_BRIEFING);
        ASSERT_TRUE(gBriefingButtons[2].flags & BTN_ENABLED) << "the map has opened";
    }
};

TEST_F(BriefingScreen, AShortBulletinHasNothingToScroll) {
    // The line end after the second line starts no third one, so the count is 2.
    folder_.Write("scenario/mvbullcamp1.txt", std::string("Two lines\r\nof news.\r\n"));
    Enter();
    EXPECT_EQ(gBulletinLines, 2);
    Press(BriefingButton, 0);
    ASSERT_EQ(gBriefingView, 1);
    Run();
    EXPECT_FALSE(gBriefingButtons[3].flags & BTN_ENABLED);
    EXPECT_FALSE(gBriefingButtons[4].flags & BTN_ENABLED);
    // The handler is called although the button is disabled, so the scrolling itself must hold the
    // top line at 0.
    Press(BriefingButton, 4);
    EXPECT_EQ(gBulletinTop, 0);
}

// The briefing text rises a pixel a step from the bottom of its pane, a line
// every 18 steps, until its top nears the pane's; then whole lines scroll out.
TEST_F(BriefingScreen, TheTeletypeRisesThenScrollsTheTextOut) {
    Enter();
    ASSERT_NE(gBriefingText, nullptr);
    // The line count is set by hand, so that the step numbers below hold whatever the length of
    // the demo text.
    gBriefingLines = 3;
    ResetBriefingTeletype();
    EXPECT_EQ(gTeletypeTop, 504);
    auto step = [] {
        // Time moves on by the full 100 ms before each call, because an earlier call would not
        // step. Setting gNow directly keeps the main loop out of the count.
        gNow += 100;
        StepBriefingTeletype();
    };
    for (int i = 0; i < 17; ++i) step();
    EXPECT_EQ(gTeletypePixel, 17);
    step();
    EXPECT_EQ(gTeletypePixel, 0);
    EXPECT_EQ(gTeletypeTop, 486);
    // Eighteen steps are done already, so this loop adds 252 to make 270, or fifteen lines: 504 -
    // 15 * 18 = 234.
    for (int i = 18; i < 15 * 18; ++i) step();
    EXPECT_EQ(gTeletypeTop, 234) << "fifteen lines up, above the pane's top line";
    EXPECT_EQ(gTeletypeLine, 0);
    // From here on the top stays at 234, and each 18 steps raise gTeletypeLine instead.
    for (int i = 0; i < 18; ++i) step();
    EXPECT_EQ(gTeletypeTop, 234);
    EXPECT_EQ(gTeletypeLine, 1);
    // Three more lines take the index from 1 to 4, one more than the three lines of text. There
    // the teletype halts, so the 40 steps after this change neither line nor pixel.
    for (int i = 0; i < 3 * 18; ++i) step();
    EXPECT_EQ(gTeletypeLine, 4) << "the last line has left the pane";
    for (int i = 0; i < 40; ++i) step();
    EXPECT_EQ(gTeletypeLine, 4);
    EXPECT_EQ(gTeletypePixel, 0);
    // A step comes only after 100 ms.
    gTeletypeLine = 0;
    gTeletypeTime = gNow;
    gNow += 99;
    StepBriefingTeletype();
    EXPECT_EQ(gTeletypePixel, 0);
}

TEST_F(BriefingScreen, MissingTextsShowNothing) {
    std::remove((folder_.Path() + "/scenario/mvbullcamp1.txt").c_str());
    std::remove((folder_.Path() + "/scenario/mvbriefcamp1.txt").c_str());
    const AllowLogErrors missing{"mvbullcamp1.txt", "mvbriefcamp1.txt"};
    Enter();
    EXPECT_EQ(gBulletinText, nullptr);
    EXPECT_EQ(gBriefingText, nullptr);
    EXPECT_EQ(gBulletinLines, 0);
    EXPECT_EQ(gBriefingLines, 0);
    // The bulletin view is opened with a null text and left to run for a while. Button 2 must
    // still lead back to the campaign screen.
    Press(BriefingButton, 0);
    Wait(500);
    EXPECT_FALSE(gBriefingButtons[3].flags & BTN_ENABLED);
    EXPECT_FALSE(gBriefingButtons[4].flags & BTN_ENABLED);
    Press(BriefingButton, 2);
    EXPECT_EQ(gGameMode, GAME_CAMPAIGN);
}

// The decorations step on a 100 ms tick: the loops by two frames, and the
// bulletin's flash never over the map.
TEST_F(BriefingScreen, TheDecorationsTickAndTheBulletinFlashKeepsOffTheMap) {
    Enter();
    ASSERT_EQ(gBriefingView, 0);
    // One tick passes before the loops are sampled, so that exactly one more lies between the
    // sample and the comparison.
    Wait(100);
    const int16_t loops[3] = {gBriefingLoops[0], gBriefingLoops[1], gBriefingLoops[2]};
    Wait(100);
    // These are the lengths at which the three loops wrap: at frame 14 of 15, a step of two gives
    // 16 % 15 = 1.
    const int frames[3] = {15, 37, 28};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gBriefingLoops[i], (loops[i] + 2) % frames[i]) << i;
    // Three hundred ticks cover 30 seconds with the map in view, and flash kind 3 must not come up
    // after one of them.
    for (int tick = 0; tick < 300; ++tick) {
        Wait(100);
        ASSERT_NE(gFlashKind, 3) << "tick " << tick;
    }
}

TEST_F(BriefingScreen, TheViewsAndTheDoneButton) {
    Enter();
    Press(BriefingButton, 1);
    EXPECT_EQ(gBriefingView, 2);
    EXPECT_TRUE(gBriefingButtons[1].flags & BTN_CHECKED);
    EXPECT_FALSE(gBriefingButtons[3].flags & BTN_ENABLED) << "nothing to scroll over the thumbnail";
    Press(BriefingButton, 0);
    EXPECT_EQ(gBriefingView, 1);
    EXPECT_TRUE(gBriefingButtons[0].flags & BTN_CHECKED);
    // Buttons 0 and 1 exclude each other: checking one clears the other.
    EXPECT_FALSE(gBriefingButtons[1].flags & BTN_CHECKED);
    Press(BriefingButton, 0);
    EXPECT_EQ(gBriefingView, 1) << "the bulletin again changes nothing";
    Press(BriefingButton, 2);
    EXPECT_EQ(gGameMode, GAME_CAMPAIGN);
    // Leaving the briefing lets go of both texts and the map, so the pointers are null and the
    // loaded flag is 0.
    EXPECT_EQ(gBulletinText, nullptr);
    EXPECT_EQ(gBriefingText, nullptr);
    EXPECT_EQ(gBriefMapLoaded, 0);
}

}  // namespace
