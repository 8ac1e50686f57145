/*
 * Formats diagnostics to standard error. The switch is read once, at static initialisation, so
 * later environment changes have no effect.
 */
#include "chat/parlix/debug_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
const bool kDebugOn = std::getenv("PARLIX_DEBUG") != nullptr;
}

void DebugOut(const char* format, ...) {
    if (!kDebugOn) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}
