// The battle screen's panel orders (zoom, hex information, bulletin,
// options, file options, powers, maneuver, next, skip, rest, undo, end of
// turn), the side panels, the battle chat history and the way on after a
// campaign battle.
#include "screens/battle_panel.h"

#include "engine/audio.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/text_draw.h"
#include "net/multiplayer_setup.h"
#include "net/senders.h"
#include "net/session.h"
#include "rules/maneuvers.h"
#include "rules/thaumer_powers.h"
#include "screens/battle_screen.h"
#include "screens/campaign.h"
#include "screens/map_clicks.h"
#include "screens/winner_screen.h"
#include "world/animation.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"
#include "world/victory.h"
#include "engine/page_output.h"

#include <cstdio>
#include <cstring>

int32_t gFileOptReturnMode = GAME_MAIN;
uint8_t gHexShadingShown = 0;
char gBattleScenarioName[kBattleScenarioNameSize] = "";

namespace {

constexpr int16_t kEndTurnButton = 15;
constexpr int16_t kUndoButton = 14;
constexpr size_t kBulletinLimit = 1023;  // what the notice box holds

UnitRecord* ActiveUnit() {
    if (gActivePlayer == -1 || gActiveUnit == -1) return nullptr;
    return GetUnit(gActivePlayer, gActiveUnit);
}

void RedrawView() {
    DrawHexShading(1);
    RedrawMap(0, 1);
    gScreenDirty = 1;
    ForceRedraw(1);
}

void SelectNextUnit() {
    gActiveUnit = NextUnitToAct();
    UnitRecord* unit = ActiveUnit();
    if (unit == nullptr) return;
    SetUnitActive(gActivePlayer, gActiveUnit, 1, 1, 0);
    if (IsObjectIndex(unit->objectIx)) ScrollObjectIntoView(&gObject[unit->objectIx]);
}

void EndTurn() {
    EnableTableButton(gMainButtons, kEndTurnButton, 0);
    CloseSidePanels();
    if (gStrategicMap) ToggleStrategicMap();
    if (gGameMode == GAME_CAMPAIGN_CONTINUE) {
        ContinueCampaign();
    } else if (gEmailGame) {
        if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers) gPlayers[gActivePlayer].hadTurn = 1;
        SetGameMode(GAME_SAVE, 1);
    } else if (EndPlayerTurn(0) == -1) {
        StartGameTurn(1, 0);
    }
    SetMainScreenButtons();
}

}  // namespace

void ZoomOutView() {
    if (gStrategicMap) {
        RedrawView();
    } else if (gZoomOut == 1) {
        ToggleStrategicMap();
    } else {
        gZoomOut = 1;
        RedrawView();
    }
}

void ZoomInView() {
    if (gStrategicMap) {
        gZoomOut = 1;
        ToggleStrategicMap();
        return;
    }
    gZoomOut = 0;
    DrawHexShading(1);
    if (const UnitRecord* unit = ActiveUnit()) CenterViewOnHex(unit->x, unit->y);
    RedrawMap(0, 1);
    gScreenDirty = 1;
    ForceRedraw(1);
}

void ShowScenarioBulletin() {
    // The name of the battle being fought, cut of its extension on a copy:
    // the campaign's own record of it stays as it is.
    char name[kBattleScenarioNameSize] = {};
    std::snprintf(name, sizeof name, "%s", gBattleScenarioName);
    StripExtension(name);
    if (name[0] == '\0' || std::strpbrk(name, "/\\:") != nullptr || std::strstr(name, "..") != nullptr) return;
    char file[96];
    std::snprintf(file, sizeof file, "mvbull%s.txt", name);
    uint32_t size = 0;
    char* text = static_cast<char*>(ReadWholeFile(file, READ_SCENARIO_DIR, &size, nullptr));
    if (text == nullptr) return;
    if (std::strlen(text) > kBulletinLimit) text[kBulletinLimit] = '\0';
    ShowNoticeBox(0, 0, "%s", text);
    MemFree(text);
}

void DoMainScreenButton() {
    // While a move is shown its message pump hands on whatever the player
    // queued: an order taken then would act on a move half made (an end of
    // turn under it, an undo of it). It is ignored, as the map click is.
    if (gTankIsMoving) return;
    const int16_t button = gHotSpotIx;
    UnitRecord* unit = ActiveUnit();
    switch (button) {
        case 0:
            ZoomOutView();
            break;
        case 1:
            gShowHexInfo = gShowHexInfo ? 0 : 1;
            RedrawMap(0, 1);
            ForceRedraw(1);
            return;
        case 2:
            ShowScenarioBulletin();
            return;
        case 3:
            ZoomInView();
            break;
        case 4:
            SetGameMode(GAME_OPTIONS, 1);
            return;
        case 5:
            gFileOptReturnMode = gGameMode;
            SetGameMode(GAME_FILE_OPTIONS, 1);
            return;
        case 6:
        case 7:
        case 8:
        case 9:
            UseThaumerPowerButton(static_cast<uint16_t>(button));
            return;
        case 10:
            ActivateManeuver();
            return;
        case 11:
            SelectNextUnit();
            break;
        case 12:
            if (unit != nullptr) unit->flags |= UF_SKIPPED;
            SelectNextUnit();
            break;
        case 13:
            if (unit != nullptr) {
                RestUnit(unit, gActivePlayer, gActiveUnit, 0);
                SetMainScreenButtons();
                CalcMoveRange(ActiveUnit(), 255, 255);
                RedrawMap(0, 1);
                gScreenDirty = 1;
                ForceRedraw(1);
            }
            break;
        case 14:
            if (unit == nullptr) return;
            AbortUnitMove(unit, 0);
            if (!gBusy) EnableTableButton(gMainButtons, kUndoButton, 0);
            break;
        case 15:
            EndTurn();
            return;
        case 16:
            CloseChatPanel();
            return;
        case 17:
            ToggleInfoPanel();
            return;
        case 29:
            ToggleDetailedTooltip();
            return;
        case 30:
            gFogOfWar = gFogOfWar ? 0 : 1;
            UpdateSpottingForPlayer(gActivePlayer);
            RedrawMap(0, 1);
            ForceRedraw(1);
            return;
        default:
            return;
    }
    SetMainScreenButtons();
}

void ContinueCampaign() {
    if (!gCampaignGame) {
        SetGameMode(GAME_TITLE, 1);
        return;
    }
    CampaignBranch(gCampaignIx, gVictoryResult);
}

void QuitToTitle() {
    if (gGameMode == GAME_TITLE) {
        END_GAME();
        return;
    }
    DebugLog(kLogNotes, "quit 2 \n");
    MessagePlayerQuit(gWhichPlayerAmI, gGameMode);
    SetGameMode(GAME_TITLE, 1);
}

// --- Side panels -----------------------------------------------------------------

void TogglePanels(int32_t kind) {
    switch (kind) {
        case 0:
            gPanelFlags ^= kPanelShort;
            break;
        case 1:
            if (gPanelFlags & kPanelAudio) {
                gPanelFlags = static_cast<uint16_t>((gPanelFlags | kPanelShort) & ~kPanelAudio);
            } else {
                gPanelFlags = static_cast<uint16_t>((gPanelFlags & ~kPanelShort) | kPanelAudio);
            }
            break;
        case 3:
            gPanelFlags ^= kPanelOverlay;
            EnterMainScreen();
            return;
        default:
            return;
    }
    EnterMainScreen();
    ForceRedraw(1);
    RefreshHover();
}

void ToggleInfoPanel() {
    gFullUpdate = 1;
    TogglePanels(3);
    RefreshHover();
    ForceRedraw(1);
}

void CloseSidePanels() {
    if (gPanelFlags & (kPanelShort | kPanelAudio | kPanelSide)) TogglePanels(0);
}

void EnableAudioPanelButtons() {
    for (int16_t button = 0; button <= 7; ++button) EnableTableButton(gMainButtons, button, 1);
    DrawCurrentButtons();
}

void ToggleHexShading() {
    gHexShadingShown = gHexShadingShown ? 0 : 1;
    if (gHexShadingShown) {
        BuildUnitLocationMap();
        EraseAllObjects();
        if (gHexShadeCallback != nullptr) gHexShadeCallback();
        SaveAllObjectBackgrounds();
        gPanelDirty = 1;
    } else {
        RedrawMap(0, 1);
        gScreenDirty = 1;
    }
}

void ToggleMusic() {
    gMusicOn = gMusicOn ? 0 : 1;
    if (gMusicOn) {
        PlayNextMusicTrack();
    } else {
        StopMusic();
    }
}

void ToggleSound() { gSoundOn = gSoundOn ? 0 : 1; }

void ToggleDetailedTooltip() { gDetailedTooltip = gDetailedTooltip ? 0 : 1; }

int32_t GetMusicVolumeSixths() { return gSettings.musicVolume / 6; }

namespace {

int32_t ClampStep(int32_t step) { return step < 0 ? 0 : (step > 15 ? 15 : step); }

}  // namespace

void SetMusicVolumeStep(int32_t step) { SetMusicVolume(ClampStep(step) * 6); }

void SetSoundVolumeStep(int32_t step) { SetSoundVolume(ClampStep(step) * 6); }

int32_t GetMusicVolumeStep() { return 15; }

int32_t GetSoundVolumeStep() { return 15; }

// --- The battle chat -----------------------------------------------------------------

void AddBattleChatLine(const char* text, uint8_t sender, uint8_t redraw) {
    if (text == nullptr) return;
    if (gChatIx >= kChatLines) {
        std::memmove(&gChatLines[0], &gChatLines[1], sizeof(ChatLine) * (kChatLines - 1));
        gChatIx = kChatLines - 1;
    }
    ChatLine& line = gChatLines[gChatIx];
    std::memset(&line, 0, sizeof line);
    line.value = sender;
    std::snprintf(line.text, sizeof line.text, "%.99s", text);
    gChatOffset = static_cast<int16_t>(gChatIx > 0 ? gChatIx - 1 : 0);
    ++gChatIx;
    if (redraw && (gGameMode == GAME_MAIN || gGameMode == GAME_TEXT_INPUT)) DrawChatLines(5);
}

void ChatScrollUp() {
    if (gChatOffset > 0) --gChatOffset;
    DebugLog(kLogNotes, "UP : gChatOffset = %d gChatIx = %d \n", gChatOffset, gChatIx);
    DrawChatLines(5);
}

void ChatScrollDown() {
    if (gChatOffset < gChatIx - 1) ++gChatOffset;
    DebugLog(kLogNotes, "DOWN : gChatOffset = %d gChatIx = %d \n", gChatOffset, gChatIx);
    DrawChatLines(5);
}

void ChatRecipientToggle() {
    const int16_t button = gHotSpotIx;
    if (button < 18 || button > 20) return;
    gMainButtons[button].flags ^= BTN_CHECKED;
    DrawButton(button);
}

void ChatEntryDisplay(const char* text) {
    const ButtonRecord& area = gMainButtons[24];
    SurfaceRect target = {area.left, area.top, area.right, area.bottom, gBackSurface};
    PrintWrappedBlinking(0, text, &target);
}

void ChatInputButton() {
    for (;;) {
        if (!InputText(40, 0, nullptr, ChatEntryDisplay)) return;
        // A click elsewhere ends the entry, a line typed or not, and acts
        // where it was made; the line is not sent.
        if (gEditEndedByClick) {
            ReplayPendingClick();
            return;
        }
        if (gEditAborted) break;
        if (gEditText[0] != '\0') {
            // The three toggles stand for the other players in slot order.
            int16_t toggle = 18;
            for (int slot = 0; slot < kMaxPlayers; ++slot) {
                if (slot == gWhichPlayerAmI || !gPlayers[slot].active) continue;
                const ButtonRecord& b = gMainButtons[toggle <= 20 ? toggle : 20];
                const uint32_t id = gMultiPlayerTable[slot].playerID;
                if ((b.flags & BTN_CHECKED) && (b.flags & BTN_ENABLED)) {
                    MessageChat(gEditText, static_cast<uint8_t>(gWhichPlayerAmI), 4, id);
                } else {
                    MessageIncCounter(static_cast<uint8_t>(gWhichPlayerAmI), id);
                }
                ++toggle;
            }
            AddBattleChatLine(gEditText, static_cast<uint8_t>(gWhichPlayerAmI), 1);
        }
    }
    ForceRedraw(1);
}

void ChatDoneButton() { CloseChatPanel(); }

void CancelChatInput() {
    gEditAborted = 1;
    if (gPanelFlags & kPanelChat) CloseChatPanel();
}

// The battle chat panel is never opened; closing it has nothing to do.
void CloseChatPanel() {}
