// The battle screen (mode 4; also the targeting modes 29 and 30 and the
// default of the mode switch): the map view over rows 0 to 529 and the
// control panel below, its button table with fixed button numbers that
// other subsystems use (6 to 9 the thaumer powers, 10 the maneuver, 13 rest,
// 15 end of turn, 24 the map area), which of them are enabled, its drawing
// and its enter routines.
#pragma once

#include "foundation/draw_targets.h"
#include "screens/battle_panel.h"
#include "screens/map_clicks.h"

#include <cstdint>

struct ButtonRecord;

extern uint16_t gPanelFlags;  // side panels, by the bits below
constexpr uint16_t kPanelShort = 0x0001;
constexpr uint16_t kPanelAudio = 0x0002;  // also: no edge scrolling
constexpr uint16_t kPanelSide = 0x0004;
constexpr uint16_t kPanelChat = 0x0008;
constexpr uint16_t kPanelOverlay = 0x0010;
// A computer or remote action is running: the panel is not drawn.
extern uint8_t gBusy;
// The battle chat's drawing target (text box 5 on the back buffer).
extern SurfaceRect gMultiChatText;

// The battle screen's button table (29 buttons and the end record).
extern ButtonRecord gMainButtons[];

// Pre-draw and post-draw callbacks that draw nothing.
void NoButtonBackground(int16_t button);
void NoButtonOverlay(int16_t button);

// Enter routine of modes 3, 4, 12 and of every mode without one of its own;
// nothing when the screen comes back from a wait or a text entry.
void EnterMainScreen();
// Enter routine of the targeting modes 29 and 30; 0 when it did not set up.
uint8_t EnterTargetingMode();
// Draw routine of the battle screen, of deployment and of every mode without
// one of its own; 0 in mode 0.
uint8_t DrawMainScreen();
// Enables the battle screen's buttons from the game state and draws them.
void SetMainScreenButtons();
// The bottom panel, when no computer or remote action runs.
uint8_t DrawMainPanel();
// Fills the panel rectangle and flags it.
void ClearMainPanel();
// The panel when flagged, else only the current buttons.
uint8_t RedrawPanelIfFlagged();
// Buttons 0 to 5 (4 only off the strategic map).
uint8_t SetPanelButtons();
// Whether the active unit's last move may be taken back.
uint8_t CanUndoMove();
// Hover callbacks of the panel buttons and of the map area.
void MainButtonHover();
void MapAreaHover();
