// Network sessions.
#pragma once

#include "platform/win32.h"

#include <cstdint>

extern uint8_t gNetworkGame;  // the game is a network game
extern const GUID* gAppGuid;  // application identifier of every session of the program

void LeaveSession();
