// The career screen (mode 13).
#pragma once

void InitCareerScreen();
void DrawCareerScreen();
// Button 7 and the Esc command.
void LeaveCareerScreen();
