// The options screen (mode 45): tabs down the left edge, each opening a page
// that sets some of the player's settings (the settings record and the
// scroll step, kept by the settings file at shut-down). Options take effect
// as soon as they are clicked. Main thread only.
#pragma once

#include "engine/buttons.h"

#include <cstdint>

// The tables: the landing table, then the pages in tab order.
enum OptionsTable : int16_t {
    kOptionsLanding = 0,
    kOptionsMusic = 1,
    kOptionsSound = 2,
    kOptionsDisplay = 3,
    kOptionsFog = 4,
    kOptionsScrolling = 5,
    kOptionsGlory = 6,
    kOptionsTableCount = 7,
};
extern ButtonRecord* const gOptionsTables[kOptionsTableCount];

void EnterOptionsScreen();
void DrawOptionsScreen();
// Marks tab 1..5 as chosen in the six page tables (-1 or 0: none).
void SelectOptionsTab(int16_t tab);
// The pages, one routine each.
void ShowMusicPage();
void ShowSoundPage();
void ShowDisplayPage();
void ShowFogPage();
void ShowScrollingPage();
void ShowGloryPage();
// The option clicks.
void ToggleMusicOption();
void ToggleSoundOption();
void ToggleFogOption();
void DisplayOptionClick();
void ScrollOptionClick();
void GloryScaleClick();
// The done button: back to the screen the options were opened from.
void CloseOptionsScreen();
