// The battle screen (mode 4, and the targeting modes 29 and 30): its button
// table, which buttons are enabled, its drawing, the bottom panel and the
// enter routines; also the drawing helpers the other screens of the battle
// map share.
#include <iterator>
#include "screens/battle_screen.h"

#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "world/animation.h"
#include "engine/shape_drawing.h"
#include "engine/small_ui.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "net/session.h"
#include "rules/ai_turn.h"
#include "rules/maneuvers.h"
#include "rules/thaumer_powers.h"
#include "screens/map_clicks.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_placement.h"
#include "world/units.h"

uint16_t gPanelFlags = 0;
uint8_t gBusy = 0;
SurfaceRect gMultiChatText = {0, 0, 0, 0, nullptr};

namespace {

constexpr uint16_t kPanel = BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED;
constexpr uint16_t kPanelGreyed = BTN_PRE_DRAW | BTN_GREYED | BTN_PICTURE;
constexpr uint16_t kChatArrow = BTN_ON_PRESS | BTN_PRE_DRAW | BTN_GREYED;
constexpr uint16_t kChatToggle = BTN_PRE_DRAW | BTN_POST_DRAW | BTN_GREYED | BTN_CHECKED;
constexpr uint16_t kChatLine = BTN_PRE_DRAW | BTN_POST_DRAW | BTN_GREYED;
constexpr int16_t kLastOrderButton = 15;
constexpr int16_t kEndTurnButton = 15;
constexpr int16_t kRestButton = 13;
constexpr int16_t kUndoButton = 14;
constexpr int16_t kManeuverButton = 10;
constexpr uint32_t kScreenMessageLife = 500;
constexpr int32_t kScreenRight = 799;  // the last column and row of the screen
constexpr int32_t kScreenBottom = 599;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

// Buttons 0 and 3 to 15 take the hover highlight; 1 and 2 never.
bool Highlights(int16_t button) { return button == 0 || (button >= 3 && button <= kLastOrderButton); }

bool IsDeploymentMode(int32_t mode) {
    return mode == GAME_DEPLOY_UNITS || mode == GAME_EDIT_DEPLOY || mode == GAME_PLACE_UNITS;
}

// The arrived reinforcements of the active player: the first of them becomes
// the active unit and the player is told. True when one was taken.
bool ShowArrivedUnits() {
    if (!IsPlayerIndex(gActivePlayer) || gPlayers[gActivePlayer].computer) return false;
    if (gActivePlayer != gWhichPlayerAmI && gNetworkGame) return false;
    AutoPlacedUnits& arrived = gAutoPlaced[gActivePlayer];
    if (!arrived.placed) return false;
    arrived.placed = 0;
    for (int16_t unitIx : arrived.unitIx) {
        UnitRecord* unit = GetUnit(gActivePlayer, unitIx);
        if (unit == nullptr || unit->status != UNIT_ON_MAP) continue;
        CenterViewOnHex(unit->x, unit->y);
        SetUnitActive(unit->player, unit->unitIx, 0, 1, 0);
        ShowMessageBox(0, 12, "%s", gGuiText[144] != nullptr ? gGuiText[144] : "");
        return true;
    }
    return false;
}

// Drops screen messages that have been up 500 ms and prints the others.
void DrawScreenMessages() {
    if (gScreenMessageCount > 0 && gNow - gScreenMessages[0].time >= kScreenMessageLife) PostScreenMessage(0, nullptr);
    for (int i = 0; i < gScreenMessageCount; ++i) {
        const ScreenMessage& message = gScreenMessages[i];
        if (message.text == nullptr) continue;
        SelectTextColor(message.colour);
        PrintAt(8, 8 + 24 * i, &gScreenTarget, "%s", message.text);
    }
    SelectTextColor(0);
}

}  // namespace

// clang-format off
ButtonRecord gMainButtons[] = {
    {kPanel, 365, 533, 396, 559, 380, 180, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 329, 533, 363, 559, 382, 383, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 431, 533, 465, 559, 384, 384, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanelGreyed, 398, 533, 429, 559, 381, 179, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 8, 564, 63, 593, 368, 181, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 75, 564, 130, 593, 369, 182, 125, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanelGreyed, 141, 564, 196, 593, 370, 183, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanelGreyed, 207, 564, 262, 593, 371, 184, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanelGreyed, 274, 564, 329, 593, 372, 185, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanelGreyed, 339, 564, 394, 593, 373, 186, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanelGreyed, 405, 564, 460, 593, 374, 187, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 470, 564, 525, 593, 375, 189, 110, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 536, 564, 591, 593, 376, 188, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanelGreyed, 603, 564, 658, 593, 377, 190, 0, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 668, 564, 723, 593, 378, 191, 114, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kPanel, 734, 564, 789, 593, 379, 192, 126, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, MainButtonHover, nullptr},
    {kChatArrow, 538, 354, 555, 368, -1, -1, 0, NoButtonBackground, NoButtonOverlay, ChatScrollUp, nullptr, MapAreaHover, nullptr},
    {kChatArrow, 538, 377, 555, 391, -1, -1, 126, NoButtonBackground, NoButtonOverlay, ChatScrollDown, nullptr, MapAreaHover, nullptr},
    {kChatToggle, 47, 348, 71, 372, -1, -1, 126, NoButtonBackground, NoButtonOverlay, ChatRecipientToggle, nullptr, MapAreaHover, nullptr},
    {kChatToggle, 47, 378, 71, 402, -1, -1, 126, NoButtonBackground, NoButtonOverlay, ChatRecipientToggle, nullptr, MapAreaHover, nullptr},
    {kChatToggle, 47, 408, 71, 432, -1, -1, 126, NoButtonBackground, NoButtonOverlay, ChatRecipientToggle, nullptr, MapAreaHover, nullptr},
    {kChatLine, 118, 360, 534, 383, -1, -1, 126, NoButtonBackground, NoButtonOverlay, nullptr, nullptr, MapAreaHover, nullptr},
    {kChatLine, 118, 415, 534, 422, -1, -1, 126, NoButtonBackground, NoButtonOverlay, ChatInputButton, nullptr, MapAreaHover, nullptr},
    {BTN_PRE_DRAW | BTN_GREYED, 568, 407, 592, 431, -1, 150, 126, NoButtonBackground, NoButtonOverlay, ChatDoneButton, nullptr, MapAreaHover, nullptr},
    {BTN_ENABLED, 0, 0, 799, 529, -1, -1, 0, NoButtonBackground, NoButtonOverlay, MapLeftClick, MapRightClick, MapAreaHover, nullptr},
    {BTN_ENABLED, 0, 0, 799, 599, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, MainButtonHover, nullptr},
    {BTN_ENABLED, -1, -1, -1, -1, -1, -1, 101, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, ShowButtonHelp, nullptr},
    {BTN_ENABLED, -1, -1, -1, -1, -1, -1, 112, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, ShowButtonHelp, nullptr},
    {BTN_ENABLED, -1, -1, -1, -1, -1, -1, 104, NoButtonBackground, NoButtonOverlay, DoMainScreenButton, nullptr, ShowButtonHelp, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

namespace {
const bool kMainButtonsRemembered = RememberTableStart(gMainButtons, std::size(gMainButtons));
}  // namespace

void NoButtonBackground(int16_t) {}

void NoButtonOverlay(int16_t) {}

void EnterMainScreen() {
    if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return;
    gObjectAnimTime = 0;
    const TextBoxRecord& chat = gTextBoxes[5];
    SetDrawTarget(&gMultiChatText, chat.left, chat.top, chat.right, chat.bottom);
    switch (gGameMode) {
        case GAME_DEPLOY_VIEW:
            SetHexShadeCallback(ShadeDeployView);
            break;
        case GAME_MANEUVER_TARGET:
            SetHexShadeCallback(ShadeManeuverTargets);
            break;
        case GAME_POWER_TARGET:
            SetHexShadeCallback(ShadePowerTargets);
            break;
        default:
            SetHexShadeCallback(DefaultShadeCallback);
            break;
    }
    if (gPanelFlags & kPanelShort) {
        SetPanelButtons();
    } else if (gPanelFlags & kPanelOverlay) {
    } else if (gPanelFlags & kPanelAudio) {
        EnableAudioPanelButtons();
    } else {
        SetButtonTable(gMainButtons);
        SetMainScreenButtons();
        if (gPlayerRecords[0].selectedManeuver != 0) EnableTableButton(gMainButtons, kManeuverButton, 1);
    }
    if (!ShowArrivedUnits()) {
        CenterViewOnPoint(gViewX + (gViewRight - gViewLeft + 1) / 2, gViewY + (gViewBottom - gViewTop + 1) / 2);
    }
    RedrawMap(0, 1);
    ForceRedraw(1);
}

uint8_t EnterTargetingMode() {
    const int32_t prev = gPrevGameMode;
    if (prev == GAME_WAIT || prev == GAME_MESSAGE_BOX || prev == GAME_TEXT_INPUT) return 0;
    SetButtonTable(gMainButtons);
    BuildUnitLocationMap();
    if (gGameMode == GAME_MANEUVER_TARGET) {
        SetHexShadeCallback(ShadeManeuverTargets);
    } else if (gGameMode == GAME_POWER_TARGET) {
        if (!HasPowerTargetInRange()) {
            ShowNoticeBox(0, 0, "%s", gGuiText[353] != nullptr ? gGuiText[353] : "");
            CancelPowerTargeting();
            return 0;
        }
        SetHexShadeCallback(ShadePowerTargets);
    } else {
        return 1;
    }
    RedrawMap(0, 1);
    gScreenDirty = 1;
    return 1;
}

uint8_t DrawMainScreen() {
    if (gGameMode == GAME_NONE) {
        FillRectAndMark(0, 0, kScreenRight, kScreenBottom, 0);
        return 0;
    }
    if (gPanelDirty) {
        DrawMainPanel();
        gPanelDirty = 0;
    }
    if (gStrategicMap) {
        DrawStrategicMap(1);
    } else {
        const int16_t page = gCurrentPage;
        if (gScreenDirty || gPageViewX[page] != gViewX || gPageViewY[page] != gViewY) {
            gPageViewX[page] = gViewX;
            gPageViewY[page] = gViewY;
            if (gObjectsErased) RedrawMap(0, 1);
            CopyMapViewToBack(gViewX, gViewY, 0);
        }
    }
    StepFidgets();
    gMainScreenTime = gNow;
    if (!DrawActiveObjects()) DebugLog(kLogErrors, "DrawMainScreen : failed to draw active object \n");
    DrawCurrentButtons();
    if (IsDeploymentMode(gGameMode)) {
        for (int16_t button = 6; button <= 14; ++button) {
            const ButtonRecord& b = gMainButtons[button];
            DrawShape(&gScreenTarget, &gBarBaseShapes, 1, b.left, b.top);
        }
    }
    DrawScreenMessages();
    return 1;
}

void ClearMainPanel() {
    FillRectAndMark(0, 530, kScreenRight, kScreenBottom, TextColorToPixel(10));
    gPanelDirty = 1;
}

uint8_t DrawMainPanel() {
    if (gBusy) return 1;
    ClearMainPanel();
    DrawShape(&gScreenTarget, &gBarBaseShapes, 0, 0, 530);
    DrawCurrentButtons();
    if (gActivePlayer != gWhichPlayerAmI) ShowAiThinking(666);
    if (gPanelFlags & kPanelChat) DrawChatLines(5);
    return 1;
}

uint8_t RedrawPanelIfFlagged() {
    if (gPanelDirty && !gBusy) {
        DrawMainPanel();
        gPanelDirty = 0;
    } else {
        DrawCurrentButtons();
    }
    return 1;
}

uint8_t SetPanelButtons() {
    for (int16_t button = 0; button <= 5; ++button) EnableTableButton(gMainButtons, button, 1);
    EnableTableButton(gMainButtons, 4, gStrategicMap ? 0 : 1);
    DrawCurrentButtons();
    return 1;
}

uint8_t CanUndoMove() {
    if (gActiveUnit == -1) gUnitCanUndo = 0;
    return gUnitCanUndo;
}

void SetMainScreenButtons() {
    if (gGameMode == GAME_CAMPAIGN_CONTINUE) {
        for (int16_t button = 0; button <= kEndTurnButton; ++button) EnableTableButton(gMainButtons, button, 0);
        EnableTableButtonShape(gMainButtons, kEndTurnButton, 1, 399);
        gMainButtons[kEndTurnButton].helpText = 150;
    } else {
        EnableTableButton(gMainButtons, 3, (gStrategicMap || gZoomOut) ? 1 : 0);
        EnableTableButton(gMainButtons, 0, gStrategicMap ? 0 : 1);
        EnableTableButton(gMainButtons, 26, 1);
        EnableTableButton(gMainButtons, 4, 1);
        const uint8_t can = CanLocalPlayerAct();
        if (can) {
            UnitRecord* unit =
                (gActiveUnit != -1 && gActivePlayer != -1) ? GetUnit(gActivePlayer, gActiveUnit) : nullptr;
            if (unit != nullptr) {
                const bool mayRest =
                    !(unit->flags & UF_ACTED) &&
                    (unit->wounds > 0 || (unit->casualties > 0 && GetHexTerrain(unit->x, unit->y) <= 1) ||
                     (unit->flags & UF_BROKEN));
                EnableTableButton(gMainButtons, kRestButton, mayRest ? 1 : 0);
                ActivateThaumerPowerButtons(unit);
            }
            const uint8_t other = HasOtherUnitToAct() ? 1 : 0;
            EnableTableButton(gMainButtons, 11, other);
            EnableTableButton(gMainButtons, 12, other);
            EnableTableButton(gMainButtons, kUndoButton, CanUndoMove());
            EnableTableButton(gMainButtons, kEndTurnButton, 1);
        } else {
            for (int16_t button = 11; button <= kEndTurnButton; ++button) EnableTableButton(gMainButtons, button, 0);
        }
        EnableTableButton(gMainButtons, 4, can);
        EnableTableButton(gMainButtons, 5, can);
    }
    if (gPanelFlags & kPanelAudio) {
        for (int16_t button = 0; button <= 6; ++button) EnableTableButton(gMainButtons, button, 0);
    }
    DrawCurrentButtons();
}

void MainButtonHover() {
    const int16_t button = gHotSpotIx;
    if (button == gShownHotSpotIx || button < 0 || button >= gHotSpotCount) return;
    const int16_t old = gShownHotSpotIx;
    if (old >= 0 && old < gHotSpotCount && Highlights(old) && (gHotSpotList[old].flags & BTN_ENABLED)) {
        DrawButton(old);
    }
    if (Highlights(button) && (gHotSpotList[button].flags & BTN_ENABLED)) DrawHoverButton();
    ShowButtonHelp();
    if (gHoverHexCol != -1) RedrawHex(gHoverHexCol, gHoverHexRow, 1, nullptr);
    gHoverHexCol = -1;
}

void MapAreaHover() {
    TrackMapCursor();
    const int16_t button = gHotSpotIx;
    if (button == gShownHotSpotIx || button < 0 || button >= gHotSpotCount) return;
    const int16_t old = gShownHotSpotIx;
    if (old >= 0 && old < gHotSpotCount && Highlights(old) && (gHotSpotList[old].flags & BTN_ENABLED)) {
        DrawButton(old);
    }
    gShownHotSpotIx = button;
}
