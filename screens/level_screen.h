// The level screen (mode 31).
#pragma once

void EnterLevelScreen();
void DrawLevelScreen();
// The Esc command: back to the battle screen.
void LeaveLevelScreen();
