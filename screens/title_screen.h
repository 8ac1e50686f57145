// The title screen.
#pragma once

#include <cstdint>

extern uint16_t gTitleFlags;  // bit 0: the title screen is redrawn every 50 ms

struct ButtonRecord;

// The title screen's button table; button 8 quits.
extern ButtonRecord gTitleButtons[];

void InitTitleScreen();
void DrawTitleScreen();
// Click handler of the title buttons 0..8.
void TitleButtonAction();
// The information screen (mode 2).
void InitInfoScreen();
void DrawInfoScreen();
void LeaveInfoScreen();
// Enter routine of mode 41: the opening movie.
void PlayIntroMovie();
