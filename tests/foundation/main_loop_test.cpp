// The main loop's redraw timing and edge scrolling, the window procedure's
// activation handling and the dispatch of mouse messages.
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "app/main_loop.h"
#include "screens/battle_screen.h"
#include "screens/title_screen.h"
#include "world/animation.h"
#include "world/turns.h"
#include "world/units.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A quiet battle screen: no stamp due, nothing dirty, mouse in the middle,
// both pages at the same scroll position, the local human player to move on
// a map picture larger than the view.
void QuietBattleScreen() {
    // The state under test is global and outlives a test, so everything that could trigger a
    // redraw is set here; a test then changes only what it is about.
    gGameMode = GAME_MAIN;
    gPrevGameMode = GAME_TITLE;
    gNow = 100000;
    // An age of 10 ms is well below the 100 ms at which the battle screen redraws.
    gMainScreenTime = gNow - 10;
    gScreenDirty = 0;
    gPanelDirty = 0;
    gTankIsMoving = 0;
    gPanelFlags = 0;
    gTitleFlags = 0;
    gStrategicMap = 0;
    gMouseX = 400;
    gMouseY = 300;
    gPageViewX[0] = gPageViewX[1] = 0;
    gPageViewY[0] = gPageViewY[1] = 0;
    gViewX = gViewY = 0;
    gViewLeft = 0;
    gViewTop = 0;
    // Right and bottom are inclusive, so the view measures 800 x 530.
    gViewRight = 799;
    gViewBottom = 529;
    gZoomOut = 0;
    gMapPictureWidth = 2000;
    gMapPictureHeight = 1500;
    gScrollStep = 16;
    // Edge scrolling needs the player to move to be the local one and not a computer, so both
    // indexes name player 0.
    gActivePlayer = 0;
    gWhichPlayerAmI = 0;
    gPlayers[0].active = 1;
    gPlayers[0].computer = 0;
}

// Each row sets one screen's stamp to a given age. The limit itself counts as due: credits redraw
// at 50 ms but not at 49, the path screen at 200 but not at 199. The briefing always redraws, and
// its stamp decides only whether the panel is flagged. The wait screen over a briefing follows the
// briefing's rule, which is why the previous mode is part of the row.
TEST(IsRedrawDue, TimedScreens) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t prevMode;
        // Points at the global stamp that the row's screen reads, so one loop can age a different
        // clock for each row.
        uint32_t* stamp;
        uint32_t age;
        uint16_t titleFlags;
        uint8_t dirty;
        uint8_t expected;
        int16_t panelDirty;  // -1: not looked at
    };
    const Case cases[] = {
        {"title credits due", GAME_TITLE, GAME_NONE, &gCreditsTime, 50, 1, 0, 1, 1},
        {"title credits not due", GAME_TITLE, GAME_NONE, &gCreditsTime, 49, 1, 0, 0, 0},
        {"title without credits, clean", GAME_TITLE, GAME_NONE, &gCreditsTime, 500, 0, 0, 0, 0},
        {"title without credits, dirty", GAME_TITLE, GAME_NONE, &gCreditsTime, 0, 0, 1, 1, -1},
        {"briefing due", GAME_BRIEFING, GAME_NONE, &gBriefingTime, 100, 0, 0, 1, 2},
        {"briefing always redraws", GAME_BRIEFING, GAME_NONE, &gBriefingTime, 99, 0, 0, 1, 0},
        {"wait over briefing", GAME_WAIT, GAME_BRIEFING, &gBriefingTime, 100, 0, 0, 1, 2},
        {"path due", GAME_PATH, GAME_NONE, &gPathScreenTime, 200, 0, 0, 1, -1},
        {"path not due", GAME_PATH, GAME_NONE, &gPathScreenTime, 199, 0, 0, 0, -1},
        {"path dirty", GAME_PATH, GAME_NONE, &gPathScreenTime, 0, 0, 1, 1, -1},
        {"encyclopedia not due", GAME_ENCYCLOPEDIA, GAME_NONE, &gEncyclopediaTime, 199, 0, 0, 0, -1},
        {"manage due", GAME_MANAGE, GAME_NONE, &gManageScreenTime, 200, 0, 0, 1, 2},
        {"manage not due", GAME_MANAGE, GAME_NONE, &gManageScreenTime, 199, 0, 0, 0, 0},
        {"campaign due", GAME_CAMPAIGN, GAME_NONE, &gCampaignScreenTime, 200, 0, 0, 1, 1},
        {"file options dirty", GAME_FILE_OPTIONS, GAME_MAIN, &gMainScreenTime, 0, 0, 1, 1, 1},
        {"player name due", GAME_PLAYER_NAME, GAME_NONE, &gPlayerNameTime, 300, 0, 0, 1, 1},
        {"war room clean", GAME_WAR_ROOM, GAME_NONE, &gMainScreenTime, 0, 0, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting for each row keeps the flags raised by one call from making the next row look
        // due. The row's own values must be set after it, or they would be overwritten.
        QuietBattleScreen();
        gGameMode = c.mode;
        gPrevGameMode = c.prevMode;
        gTitleFlags = c.titleFlags;
        gScreenDirty = c.dirty;
        *c.stamp = gNow - c.age;
        EXPECT_EQ(IsRedrawDue(), c.expected);
        if (c.panelDirty >= 0) {
            EXPECT_EQ(gPanelDirty, c.panelDirty);
        }
    }
}

TEST(IsRedrawDue, StampsCompareAcrossTheClockWrap) {
    QuietBattleScreen();
    gGameMode = GAME_PATH;
    gNow = 50;
    // The stamp is 2^32 - 150, and 50 minus that is 200 in unsigned 32-bit arithmetic. Comparing
    // the two times directly would take the stamp for a moment far in the future.
    gPathScreenTime = 0xFFFFFFFFu - 149;  // 200 ms before gNow, across the wrap
    EXPECT_EQ(IsRedrawDue(), 1);
    gPathScreenTime = 0xFFFFFFFFu - 100;  // 151 ms before
    EXPECT_EQ(IsRedrawDue(), 0);
}

TEST(IsRedrawDue, PlayerNameScreenRedrawsItsAnimationOnActivation) {
    QuietBattleScreen();
    gGameMode = GAME_PLAYER_NAME;
    // A stamp of age 0 rules out the timer, leaving the activation pulse as the only cause of the
    // redraw. The pulse is cleared by the call, so one activation gives one such redraw.
    gPlayerNameTime = gNow;
    gActivatePulse = 1;
    EXPECT_EQ(IsRedrawDue(), 1);
    EXPECT_EQ(gPanelDirty, 2);
    EXPECT_EQ(gActivatePulse, 0);
}

TEST(IsRedrawDue, BattleScreenEveryHundredMilliseconds) {
    QuietBattleScreen();
    EXPECT_EQ(IsRedrawDue(), 0);
    // Exactly 100 ms is already due. Here the call also raises gScreenDirty itself, besides
    // returning 1.
    gMainScreenTime = gNow - 100;
    EXPECT_EQ(IsRedrawDue(), 1);
    EXPECT_EQ(gScreenDirty, 1);
}

TEST(IsRedrawDue, TurningUnitsRedrawOtherScreens) {
    QuietBattleScreen();
    // Every mode from 29 up counts as a map mode: units turning redraw it.
    gGameMode = GAME_OPTIONS;
    gTankIsMoving = 2;
    EXPECT_EQ(IsRedrawDue(), 1);
    // Any other screen redraws only while units turn to face each other.
    gGameMode = GAME_CAREER;
    // The value 1 is not enough on this screen; only 2 brings a redraw.
    gTankIsMoving = 1;
    EXPECT_EQ(IsRedrawDue(), 0);
    gTankIsMoving = 2;
    EXPECT_EQ(IsRedrawDue(), 1);
}

TEST(IsRedrawDue, PagesShowingDifferentPositionsAreRedrawn) {
    QuietBattleScreen();
    // Page 0 now shows x = 16 while page 1 shows 0. That alone calls for a redraw, but it must not
    // move the view, so gViewX stays 0.
    gPageViewX[0] = 16;
    EXPECT_EQ(IsRedrawDue(), 1);
    EXPECT_EQ(gViewX, 0);
}

// The mouse on a screen edge moves the view by gScrollStep, 16: from 40 to 24 or 56. The result is
// then held within the limits, so 10 - 16 gives 0 and 1190 + 16 gives 1199. The bottom edge is row
// 599 of the screen, not row 529 where the view ends.
TEST(IsRedrawDue, EdgeScrolling) {
    struct Case {
        const char* name;
        int16_t mouseX, mouseY;
        int16_t viewX, viewY;
        int16_t zoom;
        int16_t wantX, wantY;
    };
    // View 800 x 530 on a 2000 x 1500 picture: limits 2000-800-1 = 1199 and
    // 1500-530-1 = 969; zoomed out 2000-1600-1 = 399 and 1500-1060-1 = 439.
    const Case cases[] = {
        {"left", 0, 300, 40, 40, 0, 24, 40},
        {"left stops at 0", 0, 300, 10, 40, 0, 0, 40},
        {"right", 799, 300, 40, 40, 0, 56, 40},
        {"right stops at the limit", 799, 300, 1190, 40, 0, 1199, 40},
        {"top", 400, 0, 40, 40, 0, 40, 24},
        {"bottom stops at the limit", 400, 599, 40, 960, 0, 40, 969},
        {"corner scrolls both ways", 0, 599, 40, 40, 0, 24, 56},
        {"zoomed out right", 799, 300, 390, 40, 1, 399, 40},
        {"zoomed out bottom", 400, 599, 40, 430, 1, 40, 439},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietBattleScreen();
        gMouseX = c.mouseX;
        gMouseY = c.mouseY;
        gViewX = c.viewX;
        gViewY = c.viewY;
        gZoomOut = c.zoom;
        EXPECT_EQ(IsRedrawDue(), 1);
        EXPECT_EQ(gViewX, c.wantX);
        EXPECT_EQ(gViewY, c.wantY);
        // A scroll marks the pages' remembered positions as -1, so that neither page passes for
        // showing the new view. One coordinate of each page is sampled here.
        EXPECT_EQ(gPageViewX[0], -1);
        EXPECT_EQ(gPageViewY[1], -1);
    }
}

TEST(IsRedrawDue, PictureSmallerThanTheViewNeverScrollsBelowZero) {
    QuietBattleScreen();
    // The limits become 0 - 800 - 1 = -801 and 300 - 530 - 1 = -231. The lower bound of 0 has to
    // win over them, or the view would move to a negative position.
    gMapPictureWidth = 0;
    gMapPictureHeight = 300;
    gMouseX = 799;
    gMouseY = 599;
    EXPECT_EQ(IsRedrawDue(), 1);
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
}

// In these cases the edge still counts as a reason to redraw, but the view must stay where it is.
TEST(IsRedrawDue, NoScrollingWhereThePlayerMayNotAct) {
    struct Case {
        const char* name;
        int32_t mode;
        bool computerToMove;
        uint16_t panelFlags;
    };
    const Case cases[] = {
        {"turn info", GAME_TURN_INFO, false, 0},
        {"deploy info", GAME_DEPLOY_INFO, false, 0},
        {"computer to move", GAME_MAIN, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietBattleScreen();
        gGameMode = c.mode;
        gPlayers[0].computer = c.computerToMove ? 1 : 0;
        gPanelFlags = c.panelFlags;
        gMouseX = 0;
        gViewX = 100;
        EXPECT_EQ(IsRedrawDue(), 1) << "an edge still redraws";
        EXPECT_EQ(gViewX, 100);
    }
}

TEST(IsRedrawDue, OpenChatPanelStopsEdgeScrolling) {
    QuietBattleScreen();
    // Unlike the cases where the player may not act, the edge does not even cause a redraw while
    // this flag is set.
    gPanelFlags = 0x2;
    gMouseX = 0;
    gViewX = 100;
    EXPECT_EQ(IsRedrawDue(), 0);
    EXPECT_EQ(gViewX, 100);
}

TEST(ForceRedraw, FlagsEverything) {
    // The flags are cleared first so that the values checked below can only come from the call.
    gScreenDirty = 0;
    gPanelDirty = 0;
    gFullUpdate = 0;
    ForceRedraw(0);
    EXPECT_EQ(gScreenDirty, 1);
    EXPECT_EQ(gPanelDirty, 1);
    EXPECT_EQ(gFullUpdate, 1);
}

TEST(MainWndProc, ActivationAndDeactivation) {
    // Activation takes effect only while gAppAlive is set; the last part of the test clears it to
    // show the difference.
    gAppAlive = 1;
    gFirstActivation = 1;
    gGameActive = 0;
    MainWndProc(nullptr, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    EXPECT_TRUE(gGameActive);
    // This is the pulse that the player name screen uses up in IsRedrawDue. Losing the focus
    // clears it, so a pulse not yet used does not linger.
    EXPECT_EQ(gActivatePulse, 1);
    EXPECT_EQ(gFirstActivation, 0);

    // Cleared again because the deactivation has to raise the flag by its own doing.
    gPanelDirty = 0;
    MainWndProc(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(gGameActive);
    EXPECT_EQ(gActivatePulse, 0);
    EXPECT_EQ(gPanelDirty, 1);

    // Once the program is ending, activation changes nothing but the redraw flag.
    gAppAlive = 0;
    gPanelDirty = 0;
    MainWndProc(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(gGameActive);
    EXPECT_EQ(gPanelDirty, 1);
}

TEST(MainWndProc, ButtonReleasesClearTheHeldFlagsInEveryMode) {
    // The main procedure has to clear the flags whichever mode is current; otherwise a button
    // released in such a mode would still count as held afterwards.
    gGameMode = GAME_WAIT;  // a mode with a window procedure of its own
    gLeftButtonDown = 1;
    gRightButtonDown = 1;
    MainWndProc(nullptr, WM_LBUTTONUP, 0, 0);
    MainWndProc(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(gLeftButtonDown, 0);
    EXPECT_EQ(gRightButtonDown, 0);
}

TEST(DefaultScreenProc, MouseButtonsTrackTheHeldState) {
    // No screen has set its buttons: the scan of a click refuses the missing list.
    const AllowLogErrors noButtons{"bad hotspotlist in scanbuttons"};
    gGameMode = GAME_TITLE;
    DefaultScreenProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(gLeftButtonDown, 1);
    DefaultScreenProc(nullptr, WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(gRightButtonDown, 1);
    DefaultScreenProc(nullptr, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(gLeftButtonDown, 0);
    // Set by hand, since only the release of the key is tested here.
    gShiftDown = 1;
    DefaultScreenProc(nullptr, WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(gShiftDown, 0);
}

}  // namespace
