// The file-options panel (mode 8): slides up over the battle map and offers
// quit to the title, load a game, save the game and exit the program, with OK
// and cancel; a double click on a choice carries it out at once. The opener
// sets gFileOptReturnMode, then switches to mode 8. Main thread only.
#pragma once

#include "engine/buttons.h"

#include <cstdint>

extern int16_t gFileOptChoice;  // 0..3, -1 none
// The last choice clicked and when, for the double click.
struct FileOptClick {
    int16_t button;
    uint32_t time;
};
extern FileOptClick gFileOptLastClick;
extern ButtonRecord gFileOptButtons[8];

void DrawFileOptScreen();
// Enter routine of mode 8.
void InitFileOptScreen();
// The cancel button and the Esc command of mode 8.
void CloseFileOptPanel();
void FileOptChoiceClick();
// OK: carries out the checked choice.
void DoFileOptChoice();
