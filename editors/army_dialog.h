// The army dialog and unit creation.
#pragma once

#include <cstdint>

// Creates a unit of the equipment in a free slot of `player`, with its map
// object; `flag` sets its auxiliary flag. The unit index, or -1 when the
// player has no free slot or no object is free.
int16_t CreateUnit(int32_t player, uint16_t equipIx, int16_t listPos, uint8_t flag);
