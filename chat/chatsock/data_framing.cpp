/*
 * Turns a block of bytes into IRC lines and joins such lines back into the block. BuildDataLines
 * announces the total in its first line and cuts the rest into base64 pieces. On the way in,
 * SplitCtcp separates tag from argument, and a DataAssembler takes one Begin, then Continue until
 * the announced count is reached, after which TakeData hands the bytes over. Once a block is
 * refused, its later pieces are swallowed until the next Begin.
 */
#include "chat/chatsock/data_framing.h"

#include <algorithm>

#include "chat/chatsock/base64.h"

namespace chatsock {

// The views point into text. "\1CSDATA 5 aGVsbG8=\1" gives the tag "CSDATA" and the argument "5
// aGVsbG8="; a lone 0x01 still counts as CTCP, with an empty tag.
bool SplitCtcp(std::string_view text, std::string_view& tag, std::string_view& argument) {
    if (text.empty() || text.front() != '\x01') return false;
    text.remove_prefix(1);
    if (!text.empty() && text.back() == '\x01') text.remove_suffix(1);
    const size_t space = text.find(' ');
    tag = text.substr(0, space);
    argument = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    return true;
}

ChatResult BuildDataLines(std::string_view command, std::string_view target, size_t prefixReserve, const uint8_t* data,
                          uint32_t length, std::vector<std::string>& lines) {
    if (length > CHATSOCK_MAX_DATA) return CS_E_DATA_TOO_LONG;
    if (length > 0 && data == nullptr) return CS_E_NO_DATA;
    const std::string total = std::to_string(length);
    const size_t head = command.size() + 1 + target.size() + 2;             // "PRIVMSG target :"
    const size_t framing = 1 + kDataTag.size() + 1 + total.size() + 1 + 1;  // "\1CSDATA n " ... "\1"
    const size_t used = prefixReserve + head + framing;
    if (used + 4 > kMaxLineLength) return CS_E_STRING_TOO_LONG;
    // For "PRIVMSG", "#room", a reserve of 100 and 400 bytes, used is 100 + 15 + 13 = 128, so 382
    // characters remain: 95 quads, or 285 bytes. The block goes out as 285 and 115 bytes. Later
    // lines carry no total, so the same chunk fits them too.
    const size_t chunk = (kMaxLineLength - used) / 4 * 3;  // whole base64 quads only

    lines.clear();
    size_t offset = 0;
    // The body runs once even for length 0, so an empty block is still announced by a line with
    // total 0.
    do {
        const size_t n = std::min<size_t>(chunk, length - offset);
        std::string line;
        line.reserve(kMaxLineLength);
        line.append(command).append(" ").append(target).append(" :\x01");
        if (offset == 0) {
            line.append(kDataTag).append(" ").append(total);
            if (n > 0) line.append(" ");
        } else {
            line.append(kMoreTag).append(" ");
        }
        Base64Append(line, data + offset, n);
        line.append("\x01");
        lines.push_back(std::move(line));
        offset += n;
    } while (offset < length);
    return 0;
}

DataAssembler::Result DataAssembler::Refuse(Result why) {
    data_.clear();
    data_.shrink_to_fit();
    active_ = false;
    ignoring_ = true;
    return why;
}

bool DataAssembler::AnnouncedTotal(std::string_view argument, uint64_t& total) {
    const std::string_view count = argument.substr(0, argument.find(' '));
    // Ten digits cannot overflow the 64-bit total, and the limit is tested on that before Begin
    // narrows it to 32 bits.
    if (count.empty() || count.size() > 10) return false;
    total = 0;
    for (char c : count) {
        if (c < '0' || c > '9') return false;
        total = total * 10 + uint64_t(c - '0');
    }
    return true;
}

DataAssembler::Result DataAssembler::Begin(std::string_view argument, bool& abandoned, uint64_t started) {
    abandoned = active_;
    data_.clear();
    active_ = false;
    ignoring_ = false;

    uint64_t total = 0;
    if (!AnnouncedTotal(argument, total)) return Refuse(Result::kMalformed);
    if (total > CHATSOCK_MAX_DATA) return Refuse(Result::kOversized);
    const size_t space = argument.find(' ');
    const std::string_view base64 = space == std::string_view::npos ? std::string_view() : argument.substr(space + 1);
    total_ = uint32_t(total);
    started_ = started;
    active_ = true;
    data_.reserve(total_);
    return Append(base64);
}

DataAssembler::Result DataAssembler::Continue(std::string_view base64) {
    // A stray piece with no block before it is reported once; Refuse then sets ignoring_, so those
    // after it return kPending.
    if (!active_) return ignoring_ ? Result::kPending : Refuse(Result::kMalformed);
    return Append(base64);
}

DataAssembler::Result DataAssembler::Append(std::string_view base64) {
    // Bounds the piece before decoding. Padding can make the estimate two bytes too high, hence
    // the + 2: with one byte missing, "AA==" counts as 3 and passes, while two quads count as 6
    // and fail. While a block is active data_ never exceeds total_, so the subtraction cannot
    // wrap.
    if (base64.size() / 4 * 3 > size_t(total_) - data_.size() + 2) return Refuse(Result::kMalformed);
    if (!Base64DecodeAppend(data_, base64) || data_.size() > total_) return Refuse(Result::kMalformed);
    if (data_.size() < total_) {
        // Padding ends a block: a padded piece that leaves it short is broken.
        if (!base64.empty() && base64.back() == '=') return Refuse(Result::kMalformed);
        return Result::kPending;
    }
    active_ = false;
    return Result::kComplete;
}

std::vector<uint8_t> DataAssembler::TakeData() {
    std::vector<uint8_t> out;
    out.swap(data_);
    return out;
}

}  // namespace chatsock
