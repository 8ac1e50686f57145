#include "engine/game_modes.h"

#include "editors/hex_editor.h"
#include "editors/map_editor.h"
#include "editors/scenario_editor.h"
#include "editors/scenario_settings.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "foundation/program.h"
#include "foundation/popup_messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/save_load_screen.h"
#include "rules/maneuvers.h"
#include "rules/thaumer_powers.h"
#include "screens/army_manage.h"
#include "screens/battle_screen.h"
#include "screens/briefing.h"
#include "screens/campaign.h"
#include "screens/campaign_screen.h"
#include "screens/career_screen.h"
#include "screens/customize.h"
#include "screens/deployment.h"
#include "screens/encyclopedia.h"
#include "screens/file_options.h"
#include "screens/inspect_screen.h"
#include "screens/level_screen.h"
#include "screens/map_chooser.h"
#include "screens/options_screen.h"
#include "screens/path_screen.h"
#include "screens/player_name.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/unit_info_screen.h"
#include "screens/war_room.h"
#include "screens/winner_screen.h"
#include "world/scenario_setup_screen.h"
#include "world/units.h"

#include <cstring>

int32_t gGameMode = GAME_NONE;
int32_t gPrevGameMode = GAME_NONE;

namespace {

// The title's quit button, and the battle screen's file-options button,
// which Esc presses.
constexpr int16_t kTitleQuitButton = 8;
constexpr int16_t kMainFileOptionsButton = 5;

// Enter routines that set a flag first or take an argument.
void EnterScenarioList() {
    gScenarioEditing = 1;
    InitScenarioSelectScreen();
}

void EnterScenarioSelect() {
    gScenarioEditing = 0;
    InitScenarioSelectScreen();
}

void EnterDeployUnits() { InitDeployment(gActivePlayer); }

void EnterPlacement() {
    gDeployRestart = 1;
    InitDeployment(gActivePlayer);
}

void EnterTargeting() { EnterTargetingMode(); }

void EnterScenarioSides() {
    gScenarioEditing = 1;
    InitScenarioSidesScreen();
}

void EnterEncyclopedia() { OpenEncyclopedia(nullptr); }

void EnterPathScreen() { OpenPathScreen(); }

// Mode 54, a demo start that nothing enters: the title on both pages, then
// the tutorial campaign's briefing.
void StartDemo() {
    std::strncpy(gPlayerName, "Player", sizeof gPlayerName - 1);
    gPlayerName[sizeof gPlayerName - 1] = '\0';
    for (int page = 0; page < 2; ++page) {
        gPanelDirty = 1;
        DrawTitleScreen();
        FlipPage();
    }
    SetButtonTable(gTitleButtons);
    LoadCampaignFile(0);
    SetGameMode(GAME_BRIEFING, 1);
}

// Draw routines with a result nobody reads here.
void DrawMain() { DrawMainScreen(); }

// An overlay's own row is drawn only when another overlay opens over it (a
// message box asked from the file-options panel): the screen under the first
// overlay is not remembered, so the battle screen, where these panels open,
// stands in for it, with the overlay on top.
void DrawMainUnderFileOptions() {
    DrawMainScreen();
    DrawFileOptScreen();
}
void DrawMainUnderMessageBox() {
    DrawMainScreen();
    DrawMessageBox();
}
void DrawMainUnderPopupText() {
    DrawMainScreen();
    DrawPopupText();
}
void DrawMainUnderNotice() {
    DrawMainScreen();
    DrawNoticeBox();
}
void DrawHexEdit() { DrawHexEditScreen(); }
void DrawScenEdit() { DrawScenEditScreen(); }
void DrawMapEdit() { DrawMapEditScreen(); }

// Esc actions that press a button or switch modes.
void EscapeTitle() {
    gHotSpotIx = kTitleQuitButton;
    TitleButtonAction();
}

void EscapeDeployView() { SetGameMode(GAME_MAIN, 1); }

void EscapeMain() {
    gHotSpotIx = kMainFileOptionsButton;
    DoMainScreenButton();
}

// The overlays (8, 22, 23, 24, 28, 53) draw the previous mode's screen
// through its own row; the modes without a screen of their own fall to the
// battle screen.
const GameModeRoutines kDefaultRoutines = {EnterMainScreen, DrawMain, nullptr};

const GameModeRoutines kModes[kGameModeCount] = {
    /* 0 GAME_NONE */ {EnterMainScreen, DrawMain, nullptr},
    /* 1 GAME_TITLE */ {InitTitleScreen, DrawTitleScreen, EscapeTitle},
    /* 2 GAME_INFO */ {InitInfoScreen, DrawInfoScreen, LeaveInfoScreen},
    /* 3 GAME_DEPLOY_VIEW */ {EnterMainScreen, DrawMain, EscapeDeployView},
    /* 4 GAME_MAIN */ {EnterMainScreen, DrawMain, EscapeMain},
    /* 5 GAME_SAVE */ {EnterSaveLoadScreen, DrawSaveLoadScreen, CloseSaveLoadScreen},
    /* 6 GAME_LOAD */ {EnterSaveLoadScreen, DrawSaveLoadScreen, CloseSaveLoadScreen},
    /* 7 GAME_EDITOR_SAVE */ {EnterSaveLoadScreen, DrawSaveLoadScreen, CloseSaveLoadScreen},
    /* 8 GAME_FILE_OPTIONS */ {InitFileOptScreen, DrawMainUnderFileOptions, CloseFileOptPanel},
    /* 9 GAME_POPUP_MENU */ {EnterPopupMenuMode, DrawMain, nullptr},
    /* 10 GAME_TURN_INFO */ {InitTurnInfoScreen, DrawWinnerScreen, FullScreenButton},
    /* 11 GAME_WINNER */ {InitWinnerScreen, DrawWinnerScreen, FullScreenButton},
    /* 12 GAME_CAMPAIGN_CONTINUE */ {EnterMainScreen, DrawMain, ContinueCampaign},
    /* 13 GAME_CAREER */ {InitCareerScreen, DrawCareerScreen, LeaveCareerScreen},
    /* 14 GAME_MULTIPLAYER */ {EnterMultiplayerScreen, DrawMultiplayerScreen, LaunchMultiplayerGame},
    /* 15 GAME_INSPECT */ {EnterInspectScreen, DrawInspectScreen, LeaveInspectScreen},
    /* 16 GAME_SCENARIO_LIST */ {EnterScenarioList, DrawScenarioListScreen, LeaveScenarioSelectScreen},
    /* 17 GAME_SCENARIO_SELECT */ {EnterScenarioSelect, DrawScenarioSelectScreen, LeaveScenarioSelectScreen},
    /* 18 GAME_CAMPAIGN */ {InitCampaignScreen, DrawCampaignScreen, LeaveCampaignSelect},
    /* 19 GAME_LOAD_MAP */ {EnterLoadMapScreen, DrawLoadMapScreen, LeaveLoadMapScreen},
    /* 20 GAME_MANAGE */ {EnterManageScreen, DrawManageScreen, ManageEscape},
    /* 21 GAME_DEPLOY_UNITS */ {EnterDeployUnits, DrawMain, EndDeployment},
    /* 22 GAME_WAIT */ {EnterWaitMode, DrawMain, nullptr},
    /* 23 GAME_MESSAGE_BOX */ {EnterMessageBoxMode, DrawMainUnderMessageBox, nullptr},
    /* 24 GAME_TEXT_INPUT */ {nullptr, DrawMain, nullptr},
    /* 25 GAME_SMACKER_MOVIE */ {nullptr, DrawMain, nullptr},
    /* 26 GAME_UNIT_INFO */ {InitUnitInfoScreen, DrawUnitInfoScreen, CloseUnitInfo},
    /* 27 (not used) */ {EnterMainScreen, DrawMain, nullptr},
    /* 28 GAME_POPUP_TEXT */ {EnterMainScreen, DrawMainUnderPopupText, nullptr},
    /* 29 GAME_MANEUVER_TARGET */ {EnterTargeting, DrawMain, EndManeuverTargeting},
    /* 30 GAME_POWER_TARGET */ {EnterTargeting, DrawMain, CancelPowerTargeting},
    /* 31 GAME_LEVEL */ {EnterLevelScreen, DrawLevelScreen, LeaveLevelScreen},
    /* 32 GAME_SCENARIO_SETTINGS */ {InitScenSettingsScreen, DrawScenSettingsScreen, nullptr},
    /* 33 GAME_PRESTIGE_EDIT */ {InitPrestigeEditScreen, DrawPrestigeEditScreen, nullptr},
    /* 34 GAME_UNIT_EDIT */ {InitUnitEditScreen, DrawUnitEditScreen, nullptr},
    /* 35 GAME_HEX_EDIT */ {InitHexEditScreen, DrawHexEdit, nullptr},
    /* 36 GAME_EDIT_DEPLOY */ {EnterPlacement, DrawMain, nullptr},
    /* 37 GAME_SCENARIO_EDIT */ {InitScenEditScreen, DrawScenEdit, nullptr},
    /* 38 GAME_MAP_EDIT */ {InitMapEditScreen, DrawMapEdit, nullptr},
    /* 39 GAME_PLACE_UNITS */ {EnterPlacement, DrawMain, nullptr},
    /* 40 GAME_SCENARIO_SIDES */ {EnterScenarioSides, DrawScenarioSidesScreen, nullptr},
    /* 41 GAME_INTRO_MOVIE */ {PlayIntroMovie, DrawMain, nullptr},
    /* 42 GAME_ENCYCLOPEDIA */ {EnterEncyclopedia, DrawEncyclopediaScreen, nullptr},
    /* 43 GAME_WAR_ROOM */ {InitWarRoomScreen, DrawWarRoomScreen, nullptr},
    /* 44 GAME_BRIEFING */ {InitBriefingScreen, DrawBriefingScreen, nullptr},
    /* 45 GAME_OPTIONS */ {EnterOptionsScreen, DrawOptionsScreen, nullptr},
    /* 46 GAME_PATH */ {EnterPathScreen, DrawPathScreen, nullptr},
    /* 47 GAME_CUSTOMIZE_EQUIPMENT */ {InitCustomizeScreen, DrawCustomizeScreen, nullptr},
    /* 48 GAME_DEPLOY_INFO */ {InitTurnInfoScreen, DrawWinnerScreen, FullScreenButton},
    /* 49 GAME_BINK_MOVIE */ {nullptr, DrawMain, nullptr},
    /* 50 GAME_PLAYER_NAME */ {InitPlayerNameScreen, DrawPlayerNameScreen, nullptr},
    /* 51 GAME_CUSTOMIZE_SKILLS */ {InitCustomizeScreen, DrawCustomizeScreen, nullptr},
    /* 52 GAME_CUSTOMIZE_MUTATIONS */ {InitCustomizeScreen, DrawCustomizeScreen, nullptr},
    /* 53 GAME_NOTICE */ {EnterNoticeScreen, DrawMainUnderNotice, nullptr},
    /* 54 GAME_START_DEMO */ {StartDemo, DrawMain, nullptr},
};

}  // namespace

GameModeRoutines GetGameModeRoutines(int32_t mode) {
    if (mode < 0 || mode >= kGameModeCount) return kDefaultRoutines;
    return kModes[mode];
}

void SetGameMode(int32_t mode, uint8_t redraw) {
    if (mode == gGameMode) return;
    gFullUpdate = 1;
    SetCursorShape(0);
    ClosePopupMessage();
    gPrevGameMode = gGameMode;
    gGameMode = mode;
    const GameModeRoutine enter = GetGameModeRoutines(mode).enter;
    if (enter != nullptr) enter();
    if (redraw) ForceRedraw(1);
}

void ReturnToPreviousGameMode() {
    const int32_t left = gGameMode;
    SetGameMode(gPrevGameMode, 0);
    gPrevGameMode = left;
}

void DrawGameModeScreen(int32_t mode) { GetGameModeRoutines(mode).draw(); }
