// The scenario settings, prestige and unit editors (modes 32, 33 and 34).
#pragma once

void InitScenSettingsScreen();
void DrawScenSettingsScreen();
void InitPrestigeEditScreen();
void DrawPrestigeEditScreen();
void InitUnitEditScreen();
void DrawUnitEditScreen();
