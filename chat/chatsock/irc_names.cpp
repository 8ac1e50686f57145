/*
 * Checks text before it becomes part of an IRC line. The Check functions return 0 or an error code
 * that tells the reason, testing length before content, and refuse characters that would end the
 * line or split a parameter. UsableNick gives a plain yes or no under looser rules.
 */
#include "chat/chatsock/irc_names.h"

namespace chatsock {

namespace {

constexpr size_t kMaxNick = 64;
constexpr size_t kMaxUser = 64;
constexpr size_t kMaxRealName = 256;
constexpr size_t kMaxChannelName = 200;
constexpr size_t kMaxKey = 64;
constexpr size_t kMaxTopic = 300;
constexpr size_t kMaxServerNick = 64;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpecial(char c) { return (c >= '[' && c <= '`') || (c >= '{' && c <= '}'); }
// CR or LF would let one text become two protocol lines, and NUL ends a C string.
bool EndsLine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

ChatResult CheckNick(std::string_view nick) {
    if (nick.empty()) return CS_E_BAD_NICK;
    if (nick.size() > kMaxNick) return CS_E_STRING_TOO_LONG;
    if (!IsLetter(nick[0]) && !IsSpecial(nick[0])) return CS_E_BAD_NICK;
    for (char c : nick) {
        if (!IsLetter(c) && !IsDigit(c) && !IsSpecial(c) && c != '-') return CS_E_BAD_NICK;
    }
    return 0;
}

ChatResult CheckUser(std::string_view user) {
    if (user.empty()) return CS_E_BAD_USER;
    if (user.size() > kMaxUser) return CS_E_STRING_TOO_LONG;
    for (char c : user) {
        // In a "nick!user@host" prefix the "@" marks where the host begins, so a user name cannot
        // contain it.
        if (EndsLine(c) || c == ' ' || c == '@') return CS_E_BAD_USER;
    }
    return 0;
}

ChatResult CheckRealName(std::string_view text) {
    if (text.size() > kMaxRealName) return CS_E_STRING_TOO_LONG;
    for (char c : text) {
        if (EndsLine(c)) return CS_E_ILLEGAL_CHARS;
    }
    return 0;
}

ChatResult CheckChannelName(std::string_view name) {
    if (name.empty()) return CS_E_BAD_CHANNEL_NAME;
    if (name.size() > kMaxChannelName) return CS_E_STRING_TOO_LONG;
    if (std::string_view("#&+!").find(name[0]) == std::string_view::npos) return CS_E_FIRST_CHAR;
    // The first character is tested before this, so "#" alone ends here while "x" gets
    // CS_E_FIRST_CHAR.
    if (name.size() < 2) return CS_E_BAD_CHANNEL_NAME;
    for (char c : name) {
        if (EndsLine(c) || c == ' ' || c == ',' || c == ':' || c == '\x07') return CS_E_BAD_CHANNEL_NAME;
    }
    return 0;
}

ChatResult CheckChannelKey(std::string_view key) {
    if (key.size() > kMaxKey) return CS_E_STRING_TOO_LONG;
    for (char c : key) {
        // A comma separates keys in a JOIN list and a space ends the parameter. An empty key
        // passes.
        if (EndsLine(c) || c == ' ' || c == ',' || c == ':') return CS_E_ILLEGAL_CHARS;
    }
    return 0;
}

ChatResult CheckTopic(std::string_view topic) {
    if (topic.size() > kMaxTopic) return CS_E_STRING_TOO_LONG;
    for (char c : topic) {
        if (EndsLine(c)) return CS_E_ILLEGAL_CHARS;
    }
    return 0;
}

// Unlike CheckNick, this accepts a leading digit and bytes above 0x7F. The refused first
// characters would make the name read as a channel or a trailing parameter.
bool UsableNick(std::string_view nick) {
    if (nick.empty() || nick.size() > kMaxServerNick) return false;
    if (std::string_view(":#&+!").find(nick[0]) != std::string_view::npos) return false;
    for (char c : nick) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the test against
        // 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == ',' || c == '!' || c == '@') return false;
    }
    return true;
}

}  // namespace chatsock
