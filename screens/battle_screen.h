// The battle screen.
#pragma once

#include <cstdint>

struct ButtonRecord;

extern uint16_t gPanelFlags;  // bit 1: the chat panel is open

void DoMainScreenButton();
void ClearMainPanel();
void DrawMainPanel();
// Draws the bottom panel when it is flagged, else only the current buttons.
uint8_t RedrawPanelIfFlagged();
// Enables the battle screen's buttons from the game state.
void SetMainScreenButtons();
// Forgets the hovered hex and recomputes the map cursor.
void ResetMapCursor();
// The battle screen's button table (29 buttons and the end record); 6 to 9
// are the thaumer power buttons, 13 rest.
extern ButtonRecord gMainButtons[];
// Enter routine of modes 3, 4, 12 and of every mode without one of its own.
void EnterMainScreen();
// Draw routine of the battle screen and of every mode without one of its own;
// 0 in mode 0.
uint8_t DrawMainScreen();
// Enter routine of the targeting modes 29 and 30; 0 when it did not set up.
uint8_t EnterTargetingMode();
// The Esc command of mode 12: on to the campaign's next step.
void ContinueCampaign();
