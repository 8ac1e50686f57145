// Time as the game measures it: a wrapping millisecond counter and sleeps.
// The headless backend runs a virtual clock that moves on every read and by n
// on Sleep(n) of the main thread, so busy waits end and whole battles run in
// moments, deterministically.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start; wraps after 2^32. Any thread.
DWORD timeGetTime();
// Gives up the processor for about `ms` milliseconds (0 only yields).
void Sleep(DWORD ms);
// Whole seconds since 1 January 1970 (UTC).
int64_t CurrentUnixTime();

}  // namespace plat
