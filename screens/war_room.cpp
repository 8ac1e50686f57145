// The war room (mode 43) and the reset of the game tables for a new
// scenario.
#include "screens/war_room.h"

#include "editors/scenario_editor.h"
#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "foundation/scenario_text.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/session.h"
#include "screens/campaign.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstring>
#include <iterator>

namespace {

// Runs a menu where one of six items is ticked and then confirmed, and clears the game tables for
// a new scenario. Clicking an item only moves the tick, which lives in the button flags; OK
// searches those flags and opens the mode of the ticked item, while Back returns to the title.
// Entering the screen also clears the marks of the editor, the campaign and the network game.
// ResetGameState runs from OK for the last item, before its mode is entered.
constexpr uint16_t kItemFlags = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;
// Without the post-draw flag, since these two have a picture of their own and no label routine.
constexpr uint16_t kBackOkFlags = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
constexpr int16_t kItemCount = 6;
constexpr int16_t kBackButton = 6;
constexpr int16_t kOkButton = 7;

void WarRoomButtonBackground(int16_t button);
void WarRoomButtonLabel(int16_t button);
void WarRoomIdleHover() {}

// The modes the six items open.
constexpr int32_t kItemModes[kItemCount] = {GAME_SCENARIO_SELECT, GAME_MULTIPLAYER,   GAME_CAREER,
                                            GAME_MANAGE,          GAME_SCENARIO_LIST, GAME_SCENARIO_SIDES};

}  // namespace

// The first six rows must keep the order of kItemModes, because the button number is the index
// into it. Rows 6 and 7 are Back and OK. The help text number of an item is also the number of its
// label.
ButtonRecord gWarRoomButtons[] = {
    {kItemFlags, 277, 152, 531, 177, -1, 252, 0, WarRoomButtonBackground, WarRoomButtonLabel, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {kItemFlags, 277, 190, 531, 215, -1, 251, 0, WarRoomButtonBackground, WarRoomButtonLabel, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {kItemFlags, 277, 228, 531, 253, -1, 62, 0, WarRoomButtonBackground, WarRoomButtonLabel, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {kItemFlags, 277, 266, 531, 291, -1, 249, 0, WarRoomButtonBackground, WarRoomButtonLabel, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {kItemFlags, 277, 304, 531, 329, -1, 250, 0, WarRoomButtonBackground, WarRoomButtonLabel, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {kItemFlags, 277, 342, 531, 367, -1, 263, 0, WarRoomButtonBackground, WarRoomButtonLabel, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {kBackOkFlags, 605, 548, 676, 590, 337, 253, 0, WarRoomButtonBackground, nullptr, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {kBackOkFlags, 678, 548, 749, 590, 334, 253, 0, WarRoomButtonBackground, nullptr, WarRoomButton, nullptr,
     ShowButtonHelp, nullptr},
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, WarRoomIdleHover, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
const bool kWarRoomButtonsRemembered = RememberTableStart(gWarRoomButtons, std::size(gWarRoomButtons));
}  // namespace

namespace {

void WarRoomButtonBackground(int16_t button) {
    if (button < 0 || button > kOkButton) return;
    const ButtonRecord& b = gWarRoomButtons[button];
    // Restores 5 pixels around the button as well; the sixth on the right and bottom is there
    // because button edges are inclusive. Button 0 clears from 272, 147 up to 537, 183. The
    // negative offsets line the background picture up with the full screen one.
    SurfaceRect target = {b.left - 5, b.top - 5, b.right + 6, b.bottom + 6, gBackSurface};
    DrawShape(&target, &gScreenArtShapes, 0, -target.left, -target.top);
}

void WarRoomButtonLabel(int16_t button) {
    if (button < 0 || button > kOkButton) return;
    const ButtonRecord& b = gWarRoomButtons[button];
    if (b.helpText < 0 || gGuiText[b.helpText] == nullptr) return;
    // The item under the mouse gets colour 17, the others 13.
    SelectTextColor(button == gHotSpotIx ? 17 : 13);
    // The tick is drawn before the label so that the text stays on top of it.
    if (b.flags & (BTN_CHECKED | BTN_PRESSED)) DrawShape(&gScreenTarget, &gScreenArtShapes, 9, b.left, b.top);
    PrintCentered(b.left, b.top + 7, b.right, b.bottom, &gScreenTarget, "%s", gGuiText[b.helpText]);
    SelectTextColor(0);
}

}  // namespace

void InitWarRoomScreen() {
    SetButtonTable(gWarRoomButtons);
    gScenarioEditing = 0;
    gCampaignGame = 0;
    gNetworkGame = 0;
    // Coming back from these two modes keeps gEmailGame and draws nothing here; the three marks
    // above are cleared in every case.
    if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return;
    gEmailGame = 0;
    // A box has covered part of the screen, so the background must be painted again, not only the
    // buttons.
    if (gPrevGameMode == GAME_MESSAGE_BOX || gPrevGameMode == GAME_NOTICE) gPanelDirty = 1;
    DrawWarRoomScreen();
}

void DrawWarRoomScreen() {
    // The background and heading are painted once per request, then the flag is dropped; the
    // buttons are drawn on every call.
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, &gScreenArtShapes, 0, 0, 0);
        SelectTextColor(17);
        PrintCentered(210, 22, 589, 38, &gScreenTarget, "WAR ROOM");
        SelectTextColor(0);
        gPanelDirty = 0;
    }
    DrawButtonTable(gWarRoomButtons);
}

void WarRoomButton() {
    const int16_t button = gHotSpotIx;
    if (button >= 0 && button < kItemCount) {
        // Clears the old tick before the new one is set, so at most one item is ticked.
        for (int16_t i = 0; i <= kBackButton; ++i) {
            gWarRoomButtons[i].flags &= static_cast<uint16_t>(~(BTN_CHECKED | BTN_PRESSED));
        }
        gWarRoomButtons[button].flags |= BTN_CHECKED;
        gScreenDirty = 1;
        return;
    }
    if (button == kBackButton) {
        SetGameMode(GAME_TITLE, 1);
        return;
    }
    if (button != kOkButton) return;
    int16_t item = -1;
    // The scan includes Back, but a hit there gives 6, which the range test below rejects, as it
    // does -1 when nothing is ticked. OK then does nothing.
    for (int16_t i = 0; i <= kBackButton; ++i) {
        if (gWarRoomButtons[i].flags & (BTN_CHECKED | BTN_PRESSED)) {
            item = i;
            break;
        }
    }
    if (item < 0 || item >= kItemCount) return;
    gTurnTimeLimit = 0;
    // Item 3 needs a valid player number, so an unset one of -1 becomes player 0.
    if (item == 3 && gWhichPlayerAmI == -1) gWhichPlayerAmI = 0;
    // Must come before the mode switch, or the reset would wipe what the new mode's enter routine
    // sets up.
    if (item == 5) ResetGameState();
    SetGameMode(kItemModes[item], 1);
}

// Empties the scenario, the map, the units and the objects in place. Anything that still points to
// a unit or object record finds it zeroed afterwards.
void ResetGameState() {
    SetWaitCursor();
    gMaxPlayers = 4;
    gScenarioDescription[0] = '\0';

    gScenario.hiddenFromLists = 0;
    gScenario.totalTurns = 0;
    gScenario.hexEventCount = 0;
    gScenario.descriptionIx = 0;
    std::memset(gScenario.editorValue, 0, sizeof gScenario.editorValue);
    for (ScenarioPlayer& side : gScenario.sides) {
        side.race = 0;
        side.aiStance = 0;
        side.airTransport = 0;
        side.seaTransport = 0;
        side.coreUnitCount = 0;
        side.unitCount = 0;
        side.glorySpent = 0;
        side.gloryBudget = 0;
        side.side = 0;
        std::memset(side.prestigeByTurn, 0, sizeof side.prestigeByTurn);
        std::memset(side.editorValues, 0, sizeof side.editorValues);
        side.startPrestige = 0;
        side.locationX = 0;
        side.locationY = 0;
    }
    // Kept: bits 9, 10, 18..20 and 29..31 of every hex's flags.
    constexpr uint32_t kKeptHexBits = 0x00000600u | 0x001C0000u | 0xE0000000u;
    for (auto& row : gScenario.cells) {
        for (ScenarioCell& cell : row) {
            // Flags of 0xFFFFFFFF become 0xE01C0600.
            cell.hexFlags &= kKeptHexBits;
            cell.labelIx = 0;
        }
    }
    for (auto& row : gGameMap.cells) {
        for (MapCell& cell : row) {
            // Terrain and roads are filled with -1 and 0xFF, not 0, so a cleared cell differs from
            // one that holds terrain 0.
            cell.terrain = -1;
            cell.roads = 0xFF;
            cell.reserved3 = 0;
            cell.reserved4 = 0;
        }
    }
    std::memset(gScenario.mapName, 0, sizeof gScenario.mapName);
    std::memset(gScenario.descriptionName, 0, sizeof gScenario.descriptionName);
    gScenario.descriptionInUserDir = 0;

    gGameMap.picture = 0;
    gGameMap.max.x = 0xFFFF;
    gGameMap.max.y = 0xFFFF;
    gGameMap.reserved6 = 0;
    gGameMap.reserved12610 = 0;
    for (auto& record : gGameMap.reservedRecords) std::memset(record, 0, 8);

    for (char*& text : gGlobalText[4]) {
        MemFree(text);
        // Cleared at once, so a second reset cannot free the same block again.
        text = nullptr;
    }
    std::memset(gUnits, 0, sizeof gUnits);
    // Each object is released before the table is zeroed; the other way round, FreeObject would
    // find only empty records.
    for (int16_t objectIx = 0; objectIx < kMaxObjects; ++objectIx) FreeObject(objectIx);
    std::memset(gObject, 0, sizeof gObject);
    ClearHexEvents();
    // Replaces the wait cursor set at the start, so an early return added above must do this too.
    SetCursorShape(0);
}
