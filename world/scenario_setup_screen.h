// The scenario set-up screen (mode 40), from which the scenario editor is entered.
#pragma once

void InitScenarioSidesScreen();
void DrawScenarioSidesScreen();
