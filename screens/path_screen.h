// The path upgrade screen (mode 46).
#pragma once

#include <cstdint>

// Enter routine of mode 46.
uint8_t OpenPathScreen();
void DrawPathScreen();
