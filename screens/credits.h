// The credits that scroll over the title screen.
#pragma once

// Loads both credits files; false when the first cannot be read.
bool LoadCreditFile();
// Empties both columns and puts the first line into their bottom rows.
void InitCredits();
// Draws both columns and advances the scroll.
void DrawCredits();
// Ends the credits and gives the title its buttons back.
void StopCredits();
