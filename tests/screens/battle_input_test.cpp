// Clicks and keys that reach the battle screen at awkward moments: while a
// unit's move is shown, on a hex the unit cannot reach, while a maneuver
// waits for its target. Each either acts whole or is ignored: no move is
// left half made, and no mode is left that the player cannot get out of.
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "foundation/program.h"
#include "platform/win32.h"
#include "platform/window.h"
#include "rules/maneuvers.h"
#include "screens/battle_panel.h"
#include "screens/battle_screen.h"
#include "screens/map_clicks.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/war_room.h"
#include "tests/screens/front_end_fixture.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class BattleInputTest : public FrontEndTest {
protected:
    void ClickButton(const ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y);
    }
    // From the title to the first turn of the first scenario's battle.
    void EnterBattle(bool withManeuver = false) {
        ClickButton(gTitleButtons, 4);
        ClickButton(gWarRoomButtons, 0);
        ClickButton(gWarRoomButtons, 7);
        ClickButton(gScenarioSelectButtons, 0);
        ClickButton(gScenarioSelectButtons, 27);
        ASSERT_EQ(gGameMode, GAME_DEPLOY_INFO);
        if (withManeuver) {
            // As the campaign's strategy panel would choose it.
            gPlayerRecords[0].glory = 500;
            ASSERT_TRUE(SelectManeuverFor(0, MANEUVER_CRACK_SHOT));
        }
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        ASSERT_EQ(gGameMode, GAME_TURN_INFO);
        Key(VK_ESCAPE);
        ASSERT_EQ(gGameMode, GAME_MAIN);
        ASSERT_EQ(gActivePlayer, gWhichPlayerAmI);
    }
    static Spot HexSpot(int16_t column, int16_t row) {
        return Spot{HexColToX(column, row) - gViewX, HexRowToY(row) - gViewY};
    }
    // Centres the view on the hex and gives its point on the screen.
    Spot Show(int16_t column, int16_t row) {
        CenterViewOnHex(column, row);
        gScreenDirty = 1;
        Run();
        return HexSpot(column, row);
    }
    // The player's first unit that may move, made the active unit.
    UnitRecord* SelectMover() {
        for (UnitRecord& unit : gUnits[gWhichPlayerAmI]) {
            if (unit.status != UNIT_ON_MAP || !(unit.flags & UF_MAY_MOVE)) continue;
            const Spot s = Show(unit.x, unit.y);
            Click(s.x, s.y);
            if (gActiveUnit == unit.unitIx) return &unit;
        }
        return nullptr;
    }
    // A free hex in the active unit's reach, at least `distance` hexes off,
    // that the view around the unit shows; false when there is none.
    static bool FindReachable(const UnitRecord* unit, uint16_t distance, int16_t* column, int16_t* row) {
        for (int16_t r = 1; r < kMapRows - 1; ++r) {
            for (int16_t c = 1; c < kMapColumns - 1; ++c) {
                if (GetHexMoveLeft(c, r) == 255 || HexDistance(unit->x, unit->y, c, r) < distance) continue;
                uint8_t p = 255;
                uint8_t u = 255;
                if (GetUnitAtHex(c, r, 1, &p, &u)) continue;
                *column = c;
                *row = r;
                return true;
            }
        }
        return false;
    }
    static bool Free(int16_t column, int16_t row) {
        uint8_t p = 255;
        uint8_t u = 255;
        return !GetUnitAtHex(column, row, 1, &p, &u);
    }
    // The unit stands whole on its hex: its record, the move grid and its
    // picture agree.
    static void ExpectWhole(const UnitRecord* unit, int16_t column, int16_t row) {
        EXPECT_EQ(unit->x, column);
        EXPECT_EQ(unit->y, row);
        EXPECT_EQ(gMoveGrid[row][column].occupantPlayer, unit->player);
        EXPECT_EQ(gMoveGrid[row][column].occupantUnitIx, unit->unitIx);
        ASSERT_TRUE(IsObjectIndex(unit->objectIx));
        const ObjectRecord& object = gObject[unit->objectIx];
        EXPECT_EQ(object.x, HexColToX(column, row));
        EXPECT_EQ(object.y, HexRowToY(row));
        EXPECT_EQ(gTankIsMoving, 0);
    }
};

// While a unit's move is shown, the move's own message pump hands on what
// the player queued behind the click that hurried it: the panel's orders, a
// right click and Esc find the move under way and are ignored (a left click
// on the map only hurries the move). Once the move is over they act.
TEST_F(BattleInputTest, OrdersArrivingWhileAMoveIsShownAreIgnored) {
    EnterBattle();
    UnitRecord* unit = SelectMover();
    ASSERT_NE(unit, nullptr);
    const int16_t turn = gGameTurn;
    const int8_t player = static_cast<int8_t>(gActivePlayer);
    const Spot own = HexSpot(unit->x, unit->y);

    // What the move's pump would dispatch, under way (the main loop's own
    // pass would step the move to its end first).
    gTankIsMoving = 1;
    for (int16_t button : {15, 0, 14, 13, 11}) {
        gHotSpotIx = button;
        DoMainScreenButton();
    }
    gMouseX = static_cast<int16_t>(own.x);
    gMouseY = static_cast<int16_t>(own.y);
    MapRightClick();
    HandleMenuCommand(CMD_ESCAPE);
    MapLeftClick();
    EXPECT_EQ(gMoveClickPending, 1) << "a map click hurries the move";
    gMoveClickPending = 0;
    gTankIsMoving = 0;
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gActivePlayer, player);
    EXPECT_EQ(gActiveUnit, unit->unitIx);
    EXPECT_EQ(gGameTurn, turn);
    EXPECT_EQ(gZoomOut, 0);
    EXPECT_EQ(gHotSpotList, gMainButtons);
    Run();

    Click(own.x, own.y, /*right=*/true);
    EXPECT_EQ(gGameMode, GAME_UNIT_INFO) << "after the move the right click acts";
    Key(VK_ESCAPE);
    ASSERT_EQ(gGameMode, GAME_MAIN);
    ClickButton(gMainButtons, 15);
    EXPECT_EQ(gGameMode, GAME_TURN_INFO) << "and so does the end of turn";
}

// A click on a hex the active unit cannot reach is no move: the unit stays,
// and the undo still takes back the move it made before.
TEST_F(BattleInputTest, AHexOutOfReachIsNoMoveAndTheUndoKeepsTheLastOne) {
    EnterBattle();
    UnitRecord* unit = SelectMover();
    ASSERT_NE(unit, nullptr);
    const int16_t startColumn = unit->x;
    const int16_t startRow = unit->y;
    int16_t column = -1;
    int16_t row = -1;
    ASSERT_TRUE(FindReachable(unit, 1, &column, &row));
    Spot s = Show(column, row);
    Click(s.x, s.y);
    ASSERT_TRUE(RunUntil([] { return gTankIsMoving == 0; }));
    ASSERT_EQ(unit->x, column);
    ASSERT_EQ(gUnitCanUndo, 1);

    // A free hex out of reach, near enough to be on the screen with the unit.
    CalcMoveRange(unit, 255, 255);
    int16_t farColumn = -1;
    int16_t farRow = -1;
    for (int16_t r = 1; r < kMapRows - 1 && farColumn < 0; ++r) {
        for (int16_t c = 1; c < kMapColumns - 1; ++c) {
            const uint16_t d = HexDistance(unit->x, unit->y, c, r);
            if (d >= 2 && d <= 4 && GetHexMoveLeft(c, r) == 255 && Free(c, r)) {
                farColumn = c;
                farRow = r;
                break;
            }
        }
    }
    ASSERT_GE(farColumn, 0);
    CenterViewOnHex(unit->x, unit->y);
    gScreenDirty = 1;
    Run();
    s = HexSpot(farColumn, farRow);
    Click(s.x, s.y);
    ExpectWhole(unit, column, row);
    EXPECT_EQ(gActiveUnit, unit->unitIx);

    ClickButton(gMainButtons, 14);  // undo
    ExpectWhole(unit, startColumn, startRow);
}

// Ending the turn while the maneuver waits for its target leaves no
// targeting behind: after the computer's turn the player is back on the
// battle screen with the maneuver still his to play.
TEST_F(BattleInputTest, EndingTheTurnWhileTargetingLeavesNoTargetingBehind) {
    EnterBattle(/*withManeuver=*/true);
    ASSERT_TRUE(gMainButtons[10].flags & BTN_ENABLED);
    ClickButton(gMainButtons, 10);
    ASSERT_EQ(gGameMode, GAME_MANEUVER_TARGET);
    const int16_t turn = gGameTurn;
    ClickButton(gMainButtons, 15);
    for (int step = 0; step < 20 && !(gGameMode == GAME_MAIN && gGameTurn > turn); ++step) {
        if (gGameMode == GAME_TURN_INFO) Click(400, 300);
        Run(3);
    }
    ASSERT_EQ(gGameMode, GAME_MAIN);
    EXPECT_GT(gGameTurn, turn);
    EXPECT_EQ(gActivePlayer, gWhichPlayerAmI);
    EXPECT_EQ(gHotSpotList, gMainButtons);
    EXPECT_EQ(gPlayerRecords[0].selectedManeuver, MANEUVER_CRACK_SHOT);
    EXPECT_TRUE(gMainButtons[10].flags & BTN_ENABLED) << "the maneuver can still be played";
    ClickButton(gMainButtons, 10);
    EXPECT_EQ(gGameMode, GAME_MANEUVER_TARGET);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_MAIN);
}

}  // namespace
