// Deployment: putting units on the map and the turn-information overlays.
#pragma once

#include "screens/placement.h"

#include <cstdint>

// The turn information, or during the deployment the deployment information.
void DoNewTurnInfo(uint8_t fromMessage);
// Enter routine of modes 21, 36 and 39, called with the active player.
void InitDeployment(int16_t player);
// The done button and the Esc command of mode 21.
void EndDeployment();
