// Squad maneuvers.
#pragma once

#include <cstdint>

constexpr int kManeuverCount = 12;

// One row of the constant maneuver table.
struct ManeuverDef {
    uint32_t id;         // the row's position
    int16_t cost;        // price in glory
    uint8_t activation;  // 0 cannot be played; 2 or 3 played at a target hex
    uint8_t targetKind;
    uint8_t adjacentOnly;
    bool (*handler)(int16_t x, int16_t y, uint8_t checkOnly);
};
extern const ManeuverDef gManeuvers[kManeuverCount];

void EndManeuverTargeting();
