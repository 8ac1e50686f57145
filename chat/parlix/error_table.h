// The texts of every result and failure code the library or the chat socket
// gives, searched in order; the last record answers every unlisted code.
#pragma once

#include <cstdint>

struct ErrorRecord {
    int32_t code;
    char text[128];
};

inline constexpr int kErrorRecordCount = 97;
extern const ErrorRecord gErrorTable[kErrorRecordCount];

const char* ErrorText(int32_t code);
