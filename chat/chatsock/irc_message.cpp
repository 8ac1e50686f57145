/*
 * Parses a line by taking words off the front of a shrinking view, and answers questions about the
 * result. The fields of an IrcMessage point into the caller's buffer, which must stay alive and
 * unchanged while they are used.
 */
#include "chat/chatsock/irc_message.h"

namespace chatsock {

std::string_view IrcMessage::Nick() const {
    const size_t end = prefix.find_first_of("!@");
    return end == std::string_view::npos ? prefix : prefix.substr(0, end);
}

// "001" gives 1, while "42" and "PRIVMSG" give -1.
int IrcMessage::Numeric() const {
    if (command.size() != 3) return -1;
    int value = 0;
    for (char c : command) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

namespace {

void SkipSpaces(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && s[n] == ' ') ++n;
    s.remove_prefix(n);
}

// Leaves the space after the word in s, so callers run SkipSpaces before the next word.
std::string_view TakeWord(std::string_view& s) {
    const size_t end = s.find(' ');
    const std::string_view word = s.substr(0, end);
    s.remove_prefix(end == std::string_view::npos ? s.size() : end);
    return word;
}

}  // namespace

bool ParseIrcLine(std::string_view line, IrcMessage& out) {
    out = IrcMessage();
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    SkipSpaces(line);
    if (!line.empty() && line.front() == ':') {
        line.remove_prefix(1);
        out.prefix = TakeWord(line);
        SkipSpaces(line);
    }
    out.command = TakeWord(line);
    if (out.command.empty()) return false;
    for (;;) {
        SkipSpaces(line);
        if (line.empty()) break;
        // With fourteen parameters stored, the rest of the line goes whole into params[14], which
        // keeps the index in bounds. A lone ":" adds an empty parameter that still counts.
        if (line.front() == ':' || out.paramCount == IrcMessage::kMaxParams - 1) {
            if (line.front() == ':') line.remove_prefix(1);
            out.params[out.paramCount++] = line;
            break;
        }
        out.params[out.paramCount++] = TakeWord(line);
    }
    return true;
}

// Only A to Z are folded, so "[" and "{" stay different.
bool IrcEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace chatsock
