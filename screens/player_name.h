// The player-name screen (mode 50): over the title picture the player types
// his name, picks one of three banners and starts the campaign "Demo.cam",
// whose first briefing follows.
#pragma once

#include <cstdint>

struct ButtonRecord;

extern int16_t gBannerChoice;  // the banner chosen, 0..2 (army management draws it too)
extern int16_t gBannerFrame;   // its animation frame, 0..7
// The name field, previous and next banner, back, start, and the help line.
extern ButtonRecord gPlayerNameButtons[];

// Puts the screen's state back as the program starts it.
void ResetPlayerNameGlobals();

void InitPlayerNameScreen();
void DrawPlayerNameScreen();
// Click callback of the table, by the button under the pointer.
void PlayerNameButton();
// The start button: the name settled, the campaign read and its first
// scenario loaded, then the briefing; the screen stays, with a notice,
// when the campaign cannot be started.
void StartNewCampaign();
void PlayerNameButtonPreDraw(int16_t button);
void PlayerNameButtonPostDraw(int16_t button);
// The hovered button's help text in the help line.
void PlayerNameHelp();
// The frame of banners.s16 shown for the chosen banner.
int16_t BannerFrame();
// The text entry's draw callback: the name being typed, with its caret.
void DrawNameField(const char* text);
