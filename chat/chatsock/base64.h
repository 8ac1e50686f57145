// Base64 (RFC 4648, standard alphabet, with padding) for data inside IRC lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chatsock {

void Base64Append(std::string& out, const uint8_t* data, size_t length);

// Appends the decoded bytes of one whole base64 text to out. Refuses a length
// that is not a multiple of 4, a character outside the alphabet and padding
// anywhere but in the last two places; out is unchanged then.
bool Base64DecodeAppend(std::vector<uint8_t>& out, std::string_view text);

}  // namespace chatsock
