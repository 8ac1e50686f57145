/*
 * Turns bytes into padded base64 text and back, appending to a buffer the caller owns. Both
 * directions work in groups of three bytes and four characters, joined through one 24-bit number.
 * The encoder takes any bytes, while the decoder checks each character and takes back its own
 * output when it refuses a text.
 */
#include "chat/chatsock/base64.h"

namespace chatsock {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for anything outside the alphabet, '=' included, so a misplaced padding sign fails like
// any other bad character.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void Base64Append(std::string& out, const uint8_t* data, size_t length) {
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // A single byte left over fills two characters: 0x4D becomes 0x4D0000, whose top two groups
    // are 19 and 16, giving "TQ==".
    if (length - i == 1) {
        const uint32_t v = uint32_t(data[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (length - i == 2) {
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
}

bool Base64DecodeAppend(std::vector<uint8_t>& out, std::string_view text) {
    // An empty text passes this test and succeeds without adding anything.
    if (text.size() % 4 != 0) return false;
    const size_t start = out.size();
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++padding;
                continue;
            }
            v[k] = padding ? -1 : DecodeChar(c);  // no data after padding
            if (v[k] < 0) {
                // Earlier groups may already have been appended, so they are cut off again.
                out.resize(start);
                return false;
            }
        }
        const uint32_t bits = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out.push_back(uint8_t(bits >> 16));
        // Each padding sign stands for one missing byte: "TQ==" has two and yields 0x4D alone.
        if (padding < 2) out.push_back(uint8_t(bits >> 8));
        if (padding < 1) out.push_back(uint8_t(bits));
    }
    return true;
}

}  // namespace chatsock
