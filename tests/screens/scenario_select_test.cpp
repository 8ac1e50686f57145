// Scenario selection as a player uses it: from the war room to the list,
// the rows, the slots and Play.
#include "editors/scenario_editor.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/draw_targets.h"
#include "platform/surface.h"
#include "screens/scenario_select.h"
#include "screens/war_room.h"
#include "platform/win32.h"
#include "tests/screens/front_end_fixture.h"
#include "world/scenario_list.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstring>
#include <vector>

namespace {

// Drives the scenario selection screen with simulated clicks, drags and keys, and checks the
// globals that the screen leaves behind. The fixture reaches the screen through the war room, as a
// player would, so each test starts with the list open. Choosing a row loads the scenario,
// dragging changes who plays which slot, and BeginScenarioPlay carries the slots over into the
// players. The last test compares pixels of the back surface instead.
struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class ScenarioSelectTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // Run lets the war room come up before its buttons are clicked: item 0 is picked first,
        // then button 7 confirms it.
        SetGameMode(GAME_WAR_ROOM, 1);
        Run();
        const Spot item = Centre(gWarRoomButtons[0]);
        Click(item.x, item.y);
        const Spot ok = Centre(gWarRoomButtons[7]);
        Click(ok.x, ok.y);
    }
    // Takes an index into gScenarioSelectButtons: the list rows start at 0, 26 leads back and 27
    // is Play.
    void ClickButton(int button) {
        const Spot s = Centre(gScenarioSelectButtons[button]);
        Click(s.x, s.y);
    }
};

TEST_F(ScenarioSelectTest, ListsTheTwoSidedScenariosAndLoadsTheChosenOne) {
    ASSERT_EQ(gGameMode, GAME_SCENARIO_SELECT);
    ASSERT_EQ(gHotSpotList, gScenarioSelectButtons);
    EXPECT_EQ(gScenarioCount, 2) << "the four-player scenario is left out";
    EXPECT_EQ(gSelectedScenario, -1);
    EXPECT_EQ(BeginScenarioPlay(), 0) << "nothing selected";
    Snapshot("empty");

    ClickButton(5);  // an empty row selects nothing
    EXPECT_EQ(gSelectedScenario, -1);

    // The list is at its top, so row 1 is scenario 1. The click already loads it, before Play is
    // pressed.
    ClickButton(1);
    EXPECT_EQ(gSelectedScenario, 1);
    EXPECT_EQ(gSelectedScenarioLoaded, 1);
    EXPECT_EQ(gWhichPlayerAmI, 0);
    EXPECT_EQ(gScenarioEditing, 0);
    int onMap = 0;
    for (const UnitRecord& unit : gUnits[1]) onMap += unit.status == UNIT_ON_MAP ? 1 : 0;
    EXPECT_GT(onMap, 0) << "the scenario's units are in the tables";
    Snapshot("selected");
}

TEST_F(ScenarioSelectTest, DraggingTheHumanSlotOntoAComputerSlotMovesTheLocalPlayer) {
    ClickButton(0);
    ASSERT_TRUE(gPlayers[0].active && gPlayers[1].active);
    const Spot from = Centre(gScenarioSelectButtons[16]);
    const Spot to = Centre(gScenarioSelectButtons[19]);
    // Buttons 16 and 19 belong to slots 0 and 1, with their name fields at 15 and 18. Both ends of
    // the drag lie 60 pixels below the button centres.
    Drag(from.x, from.y + 60, to.x, to.y + 60);
    EXPECT_EQ(gMySlot, 1);
    EXPECT_EQ(gSlotComputer[0], 1);
    EXPECT_EQ(gSlotComputer[1], 0);
    // -1 means that no slot is being dragged any more.
    EXPECT_EQ(gSwapSlot, -1);
    EXPECT_TRUE(gScenarioSelectButtons[18].flags & BTN_ENABLED) << "the name field follows the local player";
    EXPECT_FALSE(gScenarioSelectButtons[15].flags & BTN_ENABLED);

    // Onto a slot the scenario does not use, or onto itself: nothing.
    Drag(to.x, to.y + 60, to.x + 226, to.y + 60);
    EXPECT_EQ(gMySlot, 1);
    Drag(to.x, to.y + 60, to.x + 5, to.y + 70);
    EXPECT_EQ(gMySlot, 1);

    ASSERT_EQ(BeginScenarioPlay(), 1);
    EXPECT_EQ(gWhichPlayerAmI, 1);
    EXPECT_EQ(gPlayers[0].computer, 1);
    EXPECT_EQ(gPlayers[1].computer, 0);
    EXPECT_EQ(gPlayers[2].active, 0);
}

TEST_F(ScenarioSelectTest, TwoHumanSlotsShareTheMachine) {
    ClickButton(0);
    // Makes slot 1 human directly, without a drag, which would only swap the two roles.
    gSlotComputer[1] = 0;
    ASSERT_EQ(BeginScenarioPlay(), 1);
    // With two humans on one machine there is no single local player, which -1 stands for.
    EXPECT_EQ(gWhichPlayerAmI, -1);
}

TEST_F(ScenarioSelectTest, ScrollingAShortListKeepsItsTopAndBackLeadsToTheWarRoom) {
    // Two scenarios fit into the rows, so neither the key nor button 10 has anything to scroll.
    Key(VK_DOWN);
    EXPECT_EQ(gScenarioListTop, 0);
    ClickButton(10);
    EXPECT_EQ(gScenarioListTop, 0);
    ClickButton(26);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM);
}

// The help line under the list: a new help text leaves nothing of the one
// before, also of its tall letters, which reach above the line's text row
// (the band above the row that a row's help, "Scenarios", leaves alone).
TEST_F(ScenarioSelectTest, TheHelpLineShowsOnlyTheLatestHelp) {
    // Copies rows 552 to 557, columns 30 to 541, out of the back surface: 6 by 512 pixels. Being a
    // copy, an earlier result stays valid for comparison after the screen is redrawn.
    const auto band = [] {
        std::vector<uint16_t> pixels;
        const plat::Surface* back = gBackSurface;
        for (int y = 552; y < 558; ++y) {
            for (int x = 30; x < 542; ++x) pixels.push_back(back->Pixels()[y * back->Width() + x]);
        }
        return pixels;
    };
    const Spot row = Centre(gScenarioSelectButtons[0]);
    const Spot play = Centre(gScenarioSelectButtons[27]);
    MoveTo(row.x, row.y);
    const std::vector<uint16_t> untouched = band();
    MoveTo(play.x, play.y);
    // Without this check the final comparison would prove nothing: had Play's help stayed out of
    // the band, there would be no remains to find.
    ASSERT_NE(band(), untouched) << "the help of Play reaches into the band";
    MoveTo(row.x, row.y);
    EXPECT_EQ(band(), untouched);
}

}  // namespace
