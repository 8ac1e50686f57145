// Hex capture: a unit that ends a move or a retreat on an objective hex takes
// it for its player (the flag, the first-capture count, the undo record) and
// the hex's scenario event runs for it; on any other event hex the event runs.
#pragma once

#include <cstdint>

struct UnitRecord;

// Acts on the unit's current hex, whatever its status. True when the hex was
// taken, or its event ran with a true result; false when nothing changed
// that could decide the battle (also when a key-unit objective refuses a
// unit that is not a key unit, with a notice).
bool ClaimHex(UnitRecord* unit);
