// The map chooser (mode 19).
#pragma once

void EnterLoadMapScreen();
void DrawLoadMapScreen();
// Button 21 and the Esc command.
void LeaveLoadMapScreen();
// The Up and Down keys: the list by one line.
void ScrollMapListUp();
void ScrollMapListDown();
