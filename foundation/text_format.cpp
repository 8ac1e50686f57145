/*
 * Walks a printf format once, reducing each conversion to a class letter and matching it against
 * the caller's list until one differs.
 */
#include "foundation/text_format.h"

#include <cstring>

namespace {

// The argument class of a conversion letter; 0 for one that is refused.
char ConversionClass(char letter) {
    switch (letter) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
            return 'd';
        case 's':
            return 's';
        case 'c':
            return 'c';
        default:
            return 0;
    }
}

}  // namespace

bool FormatTakes(const char* format, const char* conversions) {
    if (format == nullptr || conversions == nullptr) return false;
    const char* next = conversions;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        const char kind = ConversionClass(*p);
        // A used-up list gives NUL here, which matches no class, so an extra conversion is
        // refused. A format ending inside a conversion gets class 0 and returns before the loop
        // can step past its terminator. "%ld" fails at the 'l'.
        if (kind == 0 || *next != kind) return false;
        ++next;
    }
    // Letters left over are accepted: "%d" passes against "ds", as printf ignores surplus
    // arguments.
    return true;
}
