#include "foundation/refusal.h"

#include <cstdarg>
#include <cstdio>

Refusal Refusal::Because(const char* format, ...) {
    Refusal refusal;
    va_list args;
    va_start(args, format);
    std::vsnprintf(refusal.reason_, sizeof refusal.reason_, format, args);
    va_end(args);
    // A refusal always says something, even from an empty format.
    if (refusal.reason_[0] == '\0') std::snprintf(refusal.reason_, sizeof refusal.reason_, "refused");
    return refusal;
}
