// The save and load screens (modes 5, 6 and 7).
#pragma once

void EnterSaveLoadScreen();
void DrawSaveLoadScreen();
// The Esc command of modes 5, 6 and 7.
void CloseSaveLoadScreen();
// The Up and Down keys: the list of saved games.
void ScrollSaveListUp();
void ScrollSaveListDown();
// Opens the load screen on the saved games of the current kind.
void EnterLoadGameScreen();
