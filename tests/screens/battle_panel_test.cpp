// The battle screen's order buttons as the turn and the mode have them, the
// panels' text scrolling, and the war room's reset of the game tables for a
// new scenario.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "platform/win32.h"
#include "screens/battle_screen.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/war_room.h"
#include "screens/winner_screen.h"
#include "tests/screens/front_end_fixture.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"

#include <string>

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class BattlePanelTest : public FrontEndTest {
protected:
    void ClickButton(const ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y);
    }
    void ChooseFirstScenario() {
        ClickButton(gTitleButtons, 4);
        ClickButton(gWarRoomButtons, 0);
        ClickButton(gWarRoomButtons, 7);
        ClickButton(gScenarioSelectButtons, 0);
        ASSERT_EQ(gSelectedScenarioLoaded, 1);
    }
    void EnterBattle() {
        ChooseFirstScenario();
        ClickButton(gScenarioSelectButtons, 27);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        ASSERT_EQ(gGameMode, GAME_MAIN);
    }
    static bool Enabled(int button) { return (gMainButtons[button].flags & BTN_ENABLED) != 0; }
};

// Which orders the panel offers: the rest and the undo only for an active
// unit, nothing of the turn's orders while another player has the turn,
// only the continue button in the campaign's continue mode.
TEST_F(BattlePanelTest, TheOrdersFollowWhoMayActAndWhatIsSelected) {
    EnterBattle();
    ASSERT_NE(gActiveUnit, -1);
    EXPECT_TRUE(Enabled(15));
    EXPECT_TRUE(Enabled(4));
    EXPECT_TRUE(Enabled(5));

    // No active unit: the undo flag is dropped and there is nothing to undo.
    ClearActiveUnit();
    gUnitCanUndo = 1;
    SetMainScreenButtons();
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_EQ(CanUndoMove(), 0);
    EXPECT_EQ(gUnitCanUndo, 0);
    EXPECT_FALSE(Enabled(14)) << "undo";

    // Another player's turn: the options, file options and the turn's orders are closed.
    const int8_t me = gWhichPlayerAmI;
    gWhichPlayerAmI = static_cast<int8_t>(me == 0 ? 1 : 0);
    SetMainScreenButtons();
    for (int button : {4, 5, 11, 12, 13, 14, 15}) EXPECT_FALSE(Enabled(button)) << button;
    EXPECT_TRUE(Enabled(0)) << "the view is still the player's";
    gWhichPlayerAmI = me;
    SetMainScreenButtons();
    EXPECT_TRUE(Enabled(15));

    // The campaign's continue mode: one button, the end of turn turned continue.
    gGameMode = GAME_CAMPAIGN_CONTINUE;
    SetMainScreenButtons();
    for (int button = 0; button < 15; ++button) EXPECT_FALSE(Enabled(button)) << button;
    EXPECT_TRUE(Enabled(15));
    EXPECT_EQ(gMainButtons[15].shape, 399);
    EXPECT_EQ(gMainButtons[15].helpText, 150);
    gGameMode = GAME_MAIN;
}

// A panel text longer than the seven lines the panel shows scrolls down
// until its last seven lines show, and back up to its first; the arrows
// are offered only while they can move it.
TEST_F(BattlePanelTest, APanelTextScrollsUntilItsLastSevenLinesShow) {
    EnterBattle();
    SetGameMode(GAME_TURN_INFO, 1);
    Run();
    std::string text;
    for (int i = 1; i <= 12; ++i) text += "Line " + std::to_string(i) + "\n";
    MemFree(gWinnerText);
    gWinnerText = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(text.size() + 1), 1));
    ASSERT_NE(gWinnerText, nullptr);
    text.copy(gWinnerText, text.size());
    gWinnerTextTop = 0;
    gPanelDirty = 1;
    DrawWinnerScreen();
    ASSERT_GE(gWinnerTextLines, 12);
    EXPECT_FALSE(gWinnerButtons[0].flags & BTN_NO_HOVER) << "scroll down is offered";
    EXPECT_TRUE(gWinnerButtons[1].flags & BTN_NO_HOVER) << "nothing above the first line";

    for (int i = 0; i < 20; ++i) WinnerTextScrollDown();
    EXPECT_EQ(gWinnerTextTop, gWinnerTextLines - 7);
    EXPECT_TRUE(gWinnerButtons[0].flags & BTN_NO_HOVER) << "the last line shows";
    EXPECT_FALSE(gWinnerButtons[1].flags & BTN_NO_HOVER);
    Snapshot("scrolled");

    for (int i = 0; i < 20; ++i) WinnerTextScrollUp();
    EXPECT_EQ(gWinnerTextTop, 0);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_MAIN);
}

// The war room's new scenario clears the tables a scenario filled: no unit
// and no object in use, every terrain -1, the map's size -1 x -1, the cells'
// kept flag bits as they were. The editor it opens is not built yet, so the
// player stays in the war room.
TEST_F(BattlePanelTest, ANewScenarioStartsFromClearedTables) {
    ChooseFirstScenario();
    ClickButton(gScenarioSelectButtons, 26);  // back to the war room
    ASSERT_EQ(gGameMode, GAME_WAR_ROOM);
    bool unitsLoaded = false;
    for (const auto& units : gUnits) {
        for (const UnitRecord& unit : units) unitsLoaded = unitsLoaded || unit.status != 0;
    }
    ASSERT_TRUE(unitsLoaded);
    constexpr uint32_t kKept = (1u << 9) | (1u << 10) | (7u << 18) | (7u << 29);
    gScenario.cells[5][5].hexFlags = 0xFFFFFFFFu;

    ClickButton(gWarRoomButtons, 5);
    ClickButton(gWarRoomButtons, 7);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM);
    for (const auto& units : gUnits) {
        for (const UnitRecord& unit : units) EXPECT_EQ(unit.status, 0);
    }
    for (const ObjectRecord& object : gObject) EXPECT_EQ(object.flags, 0u);
    const int columns = gGameMap.max.x;
    const int rows = gGameMap.max.y;
    EXPECT_EQ(columns, 0xFFFF);
    EXPECT_EQ(rows, 0xFFFF);
    for (int row = 0; row < kMapRows; ++row) {
        for (int column = 0; column < kMapColumns; ++column) {
            const int terrain = gGameMap.cells[row][column].terrain;
            const int roads = gGameMap.cells[row][column].roads;
            ASSERT_EQ(terrain, TERRAIN_NONE);
            ASSERT_EQ(roads, 255);
        }
    }
    const uint32_t flags = gScenario.cells[5][5].hexFlags;
    const int label = gScenario.cells[5][5].labelIx;
    EXPECT_EQ(flags, kKept);
    EXPECT_EQ(label, 0);
}

}  // namespace
