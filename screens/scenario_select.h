// Scenario selection (mode 17) and the scenario list of the editors (mode 16).
#pragma once

// Enter routine of modes 16 and 17.
void InitScenarioSelectScreen();
void DrawScenarioListScreen();
void DrawScenarioSelectScreen();
// The Esc command of modes 16 and 17.
void LeaveScenarioSelectScreen();
// The Up and Down keys: the list by ten entries.
void ScrollScenarioListUp();
void ScrollScenarioListDown();
