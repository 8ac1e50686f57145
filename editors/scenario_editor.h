// The scenario editor.
#pragma once

#include <cstdint>

extern uint8_t gScenarioEditing;  // a scenario is being edited
// Enter and draw routines of mode 37.
void InitScenEditScreen();
bool DrawScenEditScreen();
