// The player-name screen (mode 50).
#pragma once

#include <cstdint>

// The emblem the player chose, 0..2: his banner on the management screen.
extern uint8_t gBannerChoice;

void InitPlayerNameScreen();
void DrawPlayerNameScreen();
