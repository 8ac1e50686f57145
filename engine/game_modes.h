// Game modes: the single integer that selects the screen, and the switches on
// it (enter routine, draw routine, window procedure, Esc action).
#pragma once

#include "platform/win32.h"

#include <cstdint>

enum GameMode : int32_t {
    GAME_NONE = 0,
    GAME_TITLE = 1,
    GAME_INFO = 2,
    GAME_DEPLOY_VIEW = 3,
    GAME_MAIN = 4,
    GAME_SAVE = 5,
    GAME_LOAD = 6,
    GAME_EDITOR_SAVE = 7,
    GAME_FILE_OPTIONS = 8,
    GAME_POPUP_MENU = 9,
    GAME_TURN_INFO = 10,
    GAME_WINNER = 11,
    GAME_CAMPAIGN_CONTINUE = 12,
    GAME_CAREER = 13,
    GAME_MULTIPLAYER = 14,
    GAME_INSPECT = 15,
    GAME_SCENARIO_LIST = 16,
    GAME_SCENARIO_SELECT = 17,
    GAME_CAMPAIGN = 18,
    GAME_LOAD_MAP = 19,
    GAME_MANAGE = 20,
    GAME_DEPLOY_UNITS = 21,
    GAME_WAIT = 22,
    GAME_MESSAGE_BOX = 23,
    GAME_TEXT_INPUT = 24,
    GAME_SMACKER_MOVIE = 25,
    GAME_UNIT_INFO = 26,
    GAME_POPUP_TEXT = 28,
    GAME_MANEUVER_TARGET = 29,
    GAME_POWER_TARGET = 30,
    GAME_LEVEL = 31,
    GAME_SCENARIO_SETTINGS = 32,
    GAME_PRESTIGE_EDIT = 33,
    GAME_UNIT_EDIT = 34,
    GAME_HEX_EDIT = 35,
    GAME_EDIT_DEPLOY = 36,
    GAME_SCENARIO_EDIT = 37,
    GAME_MAP_EDIT = 38,
    GAME_PLACE_UNITS = 39,
    GAME_SCENARIO_SIDES = 40,
    GAME_INTRO_MOVIE = 41,
    GAME_ENCYCLOPEDIA = 42,
    GAME_WAR_ROOM = 43,
    GAME_BRIEFING = 44,
    GAME_OPTIONS = 45,
    GAME_PATH = 46,
    GAME_CUSTOMIZE_EQUIPMENT = 47,
    GAME_DEPLOY_INFO = 48,
    GAME_BINK_MOVIE = 49,
    GAME_PLAYER_NAME = 50,
    GAME_CUSTOMIZE_SKILLS = 51,
    GAME_CUSTOMIZE_MUTATIONS = 52,
    GAME_NOTICE = 53,
    GAME_START_DEMO = 54,
};

constexpr int32_t kGameModeCount = 55;

extern int32_t gGameMode;      // the current mode, 0 to 54
extern int32_t gPrevGameMode;  // the mode before the last switch

// Switches to a mode: nothing when it is current; otherwise runs its enter
// routine and, with `redraw`, redraws the screen at once.
void SetGameMode(int32_t mode, uint8_t redraw);
// Back to the previous mode without a redraw; a second call switches back.
void ReturnToPreviousGameMode();
// The draw routine of a full redraw of `mode`'s screen (for an overlay the
// page output draws the previous mode's screen through it first).
void DrawGameModeScreen(int32_t mode);

// Three of the four switches on the mode (the window procedures are chosen
// by MainWndProc). A null Esc action: Esc does nothing in that mode. Modes
// outside 0..54 get the defaults.
using GameModeRoutine = void (*)();
struct GameModeRoutines {
    GameModeRoutine enter;
    GameModeRoutine draw;
    GameModeRoutine escape;
};
GameModeRoutines GetGameModeRoutines(int32_t mode);

// Keyboard commands of the accelerator table (resource 102 of the program).
constexpr WORD CMD_UP = 40042;
constexpr WORD CMD_DOWN = 40043;
constexpr WORD CMD_LEFT = 40044;
constexpr WORD CMD_RIGHT = 40045;
constexpr WORD CMD_ESCAPE = 40046;
constexpr WORD CMD_QUIT = 40038;          // Ctrl+Q
constexpr WORD CMD_REBUILD_LIST = 40050;  // Alt+A
// Registers accelerator table 102 so that start-up can load it; start-up
// calls it before loading.
void RegisterGameAccelerators();
// The keyboard command of a WM_COMMAND message (its low word).
void HandleMenuCommand(int32_t command);

// Enter routines of the engine's own overlay modes.
void EnterWaitMode();
void EnterMessageBoxMode();
void EnterNoticeScreen();
void EnterPopupMenuMode();

// Window procedures of the modes that have their own.
LRESULT PopupMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WaitWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TextInputWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MovieWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT BinkMovieWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
