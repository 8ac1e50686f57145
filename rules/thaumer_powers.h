// Thaumer powers and the map targeting they share with the maneuvers.
#pragma once

#include <cstdint>

struct UnitRecord;

// The routine the map click calls while a maneuver or power is targeted.
using TargetCallback = uint8_t (*)(int16_t x, int16_t y, uint8_t flag);
extern TargetCallback gTargetCallback;
extern int16_t gCastPower;  // row of the power being cast, 0 none

void CancelPowerTargeting();
// Sets the battle screen's power buttons for a thaumer.
void ActivateThaumerPowerButtons(UnitRecord* unit);
