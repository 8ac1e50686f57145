// Diagnostics of the library: each line begins with the name of the routine
// that writes it. They go nowhere unless the environment variable
// PARLIX_DEBUG is set, then to standard error.
#pragma once

void DebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));
