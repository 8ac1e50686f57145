// The panels that interrupt a battle over its map, dismissed by a click
// anywhere: turn info (mode 10) before a human player's turn, deploy info
// (mode 48) before his deployment, and the winner (mode 11) when the battle
// is decided; and which of them follows when the turn passes.
#pragma once

#include <cstdint>

struct ButtonRecord;

extern char* gWinnerText;         // the panel text, null when it could not be made
extern int16_t gWinnerTextTop;    // first text line shown
extern int16_t gWinnerTextLines;  // lines the text needs
extern int16_t gTipNumber;        // drawn with every turn or deploy text; no screen shows it
// Scroll down, scroll up, the whole screen.
extern ButtonRecord gWinnerButtons[];

// The panel that follows when the turn passes: deploy info while the
// deployment goes on (a computer player's deployment hands over to the next
// human who has not deployed), turn info after it.
void DoNewTurnInfo(uint8_t fromMessage);
// Switches to the winner panel; false.
bool ShowWinnerScreen(int32_t unused);
void ShowTurnInfo();
// Enter routine of the turn-information and deploy-information panels (modes 10 and 48).
void InitTurnInfoScreen();
// Enter routine of the winner panel (mode 11).
void InitWinnerScreen();
// Draw routine of modes 10, 11 and 48.
void DrawWinnerScreen();
void WinnerTextScrollUp();
void WinnerTextScrollDown();
// Dismisses the panel: to the battle, to deployment, or after the winner
// to the war room or the campaign's next block; also the Esc command.
void FullScreenButton();
// Spins one second without handling anything, then dismisses the panel.
void AutoCloseWinnerScreen();
