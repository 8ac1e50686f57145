// The entry scanner of text table files: an entry is a run of printable bytes
// (0x20..0x7E); every other byte separates entries and runs of separators
// give no empty entries. A run longer than the cap is cut into pieces of the
// cap's length. Positions are sizes, so a file of any length is read.
#pragma once

#include <cstddef>
#include <cstdint>

struct TextEntry {
    size_t start;
    size_t length;
};

inline bool IsPrintableTextByte(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// The next entry from *position (cap 0: no cap); false when the data ends
// first. *position is left on the byte after the entry.
inline bool NextTextEntry(const uint8_t* data, size_t size, size_t* position, size_t cap, TextEntry* entry) {
    size_t pos = *position;
    while (pos < size && !IsPrintableTextByte(data[pos])) ++pos;
    if (pos >= size) {
        *position = size;
        return false;
    }
    const size_t start = pos;
    while (pos < size && IsPrintableTextByte(data[pos]) && (cap == 0 || pos - start < cap)) ++pos;
    *position = pos;
    *entry = TextEntry{start, pos - start};
    return true;
}
