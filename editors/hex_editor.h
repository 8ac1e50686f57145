// The hex-attribute editor (mode 35).
#pragma once

#include <cstdint>

void InitHexEditScreen();
uint8_t DrawHexEditScreen();
