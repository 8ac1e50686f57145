// The title screen (mode 1), the information screen (mode 2), the intro
// movie (mode 41) and the help-text pop-up.
#pragma once

#include <cstdint>

extern uint16_t gTitleFlags;  // bit 0: the credits run (the title is redrawn every 50 ms)

struct ButtonRecord;

// The title screen's button table: 0..8 the buttons (1, 3 and 7 never act,
// 4 opens the war room, 8 quits), 9 the whole screen that stops the credits while they run,
// 10 the catch-all of the hover.
extern ButtonRecord gTitleButtons[];
extern ButtonRecord gInfoButtons[];
extern char* gHelpText;  // the help text last loaded, null none

void InitTitleScreen();
void DrawTitleScreen();
// Click handler of the title buttons 0..8 (Esc runs it as button 8).
void TitleButtonAction();
// The title's side of the end of the credits: its buttons act again.
void EndTitleCredits();
void ShowTitleScreen();
void OpenLoadGameFromTitle();
// The information screen (mode 2).
void InitInfoScreen();
void DrawInfoScreen();
void PrintInfoScreenTexts();
void LeaveInfoScreen();
// Enter routine of mode 41: the intro movie, then the title.
void PlayIntroMovie();
// Reads the help text of that name in the language's extension; false when
// there is none.
bool LoadHelpText(const char* name);
// The "demohelp" text in a pop-up box.
void ShowDemoHelp();
