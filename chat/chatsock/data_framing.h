// How binary data and property questions travel between components inside
// IRC messages (CTCP framing: the text begins and ends with byte 0x01).
//
//   PRIVMSG <channel or nick> :\1CSDATA <total> <base64>\1   first piece
//   PRIVMSG <channel or nick> :\1CSMORE <base64>\1           further pieces
//   PRIVMSG <nick> :\1CSPROP\1                               "what is your user id?"
//   NOTICE <nick> :\1CSPROP <user id>\1                      the answer
//
// <total> is the decimal byte count of the whole block (at most
// CHATSOCK_MAX_DATA); each piece's base64 text decodes on its own and the
// pieces of one block follow each other from one sender to one target. The
// pieces are sized so that the line the server relays, with the sender's
// "nick!user@host" prefix in front, stays within IRC's 512 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chatsock/chatsock.h"

namespace chatsock {

inline constexpr std::string_view kDataTag = "CSDATA";
inline constexpr std::string_view kMoreTag = "CSMORE";
inline constexpr std::string_view kPropertyTag = "CSPROP";

// Longest host part a server puts into a relayed prefix.
inline constexpr size_t kMaxHostLength = 63;
// IRC's line limit without the closing CR LF.
inline constexpr size_t kMaxLineLength = 510;

// For a CTCP text: its tag and the rest after one space (the closing 0x01 is
// optional). False for plain text.
bool SplitCtcp(std::string_view text, std::string_view& tag, std::string_view& argument);

// The lines (without CR LF) that carry data to target. prefixReserve is the
// room the relayed prefix ":nick!user@host " may take. Fails with
// CS_E_DATA_TOO_LONG past CHATSOCK_MAX_DATA and with CS_E_STRING_TOO_LONG when
// the target and prefix leave no room for data.
ChatResult BuildDataLines(std::string_view command, std::string_view target, size_t prefixReserve, const uint8_t* data,
                          uint32_t length, std::vector<std::string>& lines);

// Joins the pieces of one sender's blocks to one target, checking every count.
// A block under way holds the memory its first piece announced.
class DataAssembler {
public:
    enum class Result {
        kPending,    // more pieces to come, or a piece of a refused block ignored
        kComplete,   // TakeData() holds a whole block
        kOversized,  // the block announced more than CHATSOCK_MAX_DATA bytes; its pieces are ignored
        kMalformed   // a piece that does not fit; the block is dropped and its pieces ignored
    };

    // The byte count a first piece ("<total> <base64>") announces; false
    // when it has none.
    static bool AnnouncedTotal(std::string_view argument, uint64_t& total);

    // A first piece. Sets abandoned when an unfinished block was dropped for
    // it; started orders the blocks under way (the oldest has the least).
    Result Begin(std::string_view argument, bool& abandoned, uint64_t started = 0);
    // A further piece.
    Result Continue(std::string_view base64);
    std::vector<uint8_t> TakeData();
    // Drops the block under way; its further pieces are ignored.
    void Drop() { Refuse(Result::kPending); }

    // The memory the block under way holds (its announced size), else 0.
    size_t Held() const { return active_ ? total_ : 0; }
    uint64_t Started() const { return started_; }

private:
    Result Append(std::string_view base64);
    Result Refuse(Result why);

    std::vector<uint8_t> data_;
    uint32_t total_ = 0;
    uint64_t started_ = 0;
    bool active_ = false;
    bool ignoring_ = false;
};

}  // namespace chatsock
