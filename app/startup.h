// Start-up: DoInit brings the program up in a fixed order. InitFail and
// ReleaseAll, which other subsystems call too, are declared in
// foundation/program.h.
#pragma once

#include "foundation/program.h"
#include "platform/win32.h"

#include <cstdint>

// 1 when the program is ready to run, 0 when WinMain must return at once.
uint8_t DoInit(HINSTANCE instance, int showCommand);
uint8_t CheckColorDepth();
uint8_t SetupStandardViews();
void ClearStartupTables();
void SetSessionGuid();
