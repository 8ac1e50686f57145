// One IRC line as the server sends it: [":" prefix " "] command params
// [" :" trailing], parsed without copying (views into the line).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace chatsock {

struct IrcMessage {
    static constexpr size_t kMaxParams = 15;
    std::string_view prefix;   // without the colon; empty when absent
    std::string_view command;  // a word or a three-digit numeric
    std::array<std::string_view, kMaxParams> params{};
    size_t paramCount = 0;

    std::string_view Param(size_t i) const { return i < paramCount ? params[i] : std::string_view(); }
    // The nickname part of the prefix (before "!" or "@").
    std::string_view Nick() const;
    // The numeric value of a three-digit command, else -1.
    int Numeric() const;
};

// False for a line without a command. Parameters past the fifteenth are
// folded into the last one, as the grammar allows no more.
bool ParseIrcLine(std::string_view line, IrcMessage& out);

// ASCII case-insensitive comparison: the server's casemapping for nicknames
// and channel names.
bool IrcEqual(std::string_view a, std::string_view b);

}  // namespace chatsock
