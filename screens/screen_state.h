// The screens' state as the program starts it: every screen's globals and
// the flags, pictures and help texts of its button tables, which the screens
// change as they run. The tests put it back between tests.
#pragma once

#include <cstddef>

struct ButtonRecord;

// Keeps the table's records as they are at start, for ResetScreenGlobals.
// Called once per table when the program starts; true.
bool RememberTableStart(ButtonRecord* table, size_t count);
// Every screen's globals and button tables back to their state at start.
void ResetScreenGlobals();
