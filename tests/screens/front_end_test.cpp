// The front end as a player meets it: the title, the war room and their
// buttons and keys, and the screens of later work that must leave the
// player where he was.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "screens/title_screen.h"
#include "screens/war_room.h"
#include "platform/headless.h"
#include "platform/win32.h"
#include "tests/screens/front_end_fixture.h"

namespace {

// The middle of a button of the current table.
struct Spot {
    int x, y;
};
// Halving the sum of opposite edges gives a point inside the button, so a click there is
// hit-tested against this button's own rectangle.
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

using TitleTest = FrontEndTest;

TEST_F(TitleTest, StartsOnTheTitleWhoseDeadButtonsNeverAct) {
    EXPECT_EQ(gGameMode, GAME_TITLE);
    EXPECT_EQ(gHotSpotList, gTitleButtons);
    Snapshot("title");
    // The click lands in the middle of each button, so an unchanged mode shows that a cleared
    // BTN_ENABLED is enough to stop it.
    for (int button : {1, 7}) {
        EXPECT_FALSE(gTitleButtons[button].flags & BTN_ENABLED) << button;
        const Spot s = Centre(gTitleButtons[button]);
        Click(s.x, s.y);
        EXPECT_EQ(gGameMode, GAME_TITLE) << button;
    }
}

TEST_F(TitleTest, TheSingleBattleButtonLeadsToTheWarRoomAndBack) {
    const Spot battle = Centre(gTitleButtons[4]);
    Click(battle.x, battle.y);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM);
    const Spot back = Centre(gWarRoomButtons[6]);
    Click(back.x, back.y);
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

TEST_F(TitleTest, WarRoomMarksAnItemAndOpensItWithOk) {
    // Switches straight to the war room without the title button; the passes of Run come before
    // the table is checked.
    SetGameMode(GAME_WAR_ROOM, 1);
    Run();
    ASSERT_EQ(gHotSpotList, gWarRoomButtons);
    Snapshot("war-room");

    const Spot ok = Centre(gWarRoomButtons[7]);
    // Marks outlive a visit, as the end of this test shows, so all eight flags are cleared to give
    // OK nothing to act on.
    for (int i = 0; i < 8; ++i) gWarRoomButtons[i].flags &= static_cast<uint16_t>(~BTN_CHECKED);
    Click(ok.x, ok.y);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM) << "OK with nothing marked";

    const Spot career = Centre(gWarRoomButtons[2]);
    // The first click only marks the item; the mode changes when OK is pressed.
    Click(career.x, career.y);
    EXPECT_TRUE(gWarRoomButtons[2].flags & BTN_CHECKED);
    Snapshot("war-room-marked");
    Click(ok.x, ok.y);
    EXPECT_EQ(gGameMode, GAME_CAREER);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM) << "Esc leaves the career screen";

    const Spot back = Centre(gWarRoomButtons[6]);
    Click(back.x, back.y);
    EXPECT_EQ(gGameMode, GAME_TITLE);
    SetGameMode(GAME_WAR_ROOM, 1);
    Run();
    EXPECT_TRUE(gWarRoomButtons[2].flags & BTN_CHECKED) << "the mark survives leaving the war room";
}

TEST_F(TitleTest, EscOnTheTitleEndsTheProgramInOrder) {
    // Stays -1 if no exit is thrown, so a program that keeps running fails the check below instead
    // of passing as code 0.
    int exitCode = -1;
    try {
        Key(VK_ESCAPE);
    } catch (const plat::headless::ExitCalled& e) {
        // The headless exit arrives as an exception thrown out of Key, which lets the test read
        // the code and carry on.
        exitCode = e.code;
    }
    EXPECT_EQ(exitCode, 0);
}

}  // namespace
