// Which unit an acting side sees on a hex: a unit of its own side always,
// one of another side when it is spotted or fog of war is off. The rules
// that act for a player (maneuvers, thaumer powers and their scoring) judge
// by the acting side rather than by who sits at this machine, so that a
// computer player sees its own units and every peer replaying a cast finds
// the same units.
#pragma once

#include <cstdint>

struct UnitRecord;

// The unit on the hex as the side sees it, or null.
UnitRecord* UnitSeenBySide(int16_t x, int16_t y, uint8_t side);
// The unit on the hex, seen or not, or null.
UnitRecord* UnitOnHex(int16_t x, int16_t y);
