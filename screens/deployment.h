// Deployment: putting units on the map and the turn-information overlays.
#pragma once

#include <cstdint>

struct UnitRecord;

// Puts a unit on a hex (status 3, position, location map, object linked);
// false off the grid or, unless fromMessage, where it may not be placed.
bool PlaceUnit(int16_t x, int16_t y, UnitRecord* unit, uint8_t fromMessage, uint8_t send, uint8_t updateView);
// The turn information, or during the deployment the deployment information.
void DoNewTurnInfo(uint8_t fromMessage);
// Set when the deploy-info panel opens mode 21 and when mode 36 or 39 is
// entered; cleared when a deployment ends.
extern uint8_t gDeployRestart;
// Enter routine of modes 21, 36 and 39, called with the active player.
void InitDeployment(int16_t player);
// The done button and the Esc command of mode 21.
void EndDeployment();
