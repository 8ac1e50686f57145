// The player-name screen (mode 50).
#pragma once

void InitPlayerNameScreen();
void DrawPlayerNameScreen();
