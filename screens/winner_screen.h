// The end-of-scenario panel.
#pragma once

#include <cstdint>

// Switches to the winner panel; false.
bool ShowWinnerScreen(int32_t unused);
// Enter routine of the turn-information and deploy-information panels (modes 10 and 48).
void InitTurnInfoScreen();
// Enter routine of the winner panel (mode 11).
void InitWinnerScreen();
// Draw routine of modes 10, 11 and 48.
void DrawWinnerScreen();
// Dismisses the panel; also the Esc command of modes 10, 11 and 48.
void FullScreenButton();
