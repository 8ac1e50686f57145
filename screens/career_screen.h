// The career screen (mode 13).
#pragma once

void InitCareerScreen();
void DrawCareerScreen();
// Button 7 and the Esc command.
void LeaveCareerScreen();
// The accept of army management opened from here: the player's committed
// units become the copy the career screen puts back on return.
void KeepCareerArmy();
