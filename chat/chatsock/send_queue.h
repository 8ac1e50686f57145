// The lines waiting to be written to the server. Control lines (answers to
// the server, registration, joins and the members' id questions and answers)
// go ahead of data; a block of data is taken whole or refused, and its lines
// keep their order. Not locked: the connection guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace chatsock {

class SendQueue {
public:
    // Bounds on the data waiting, so that a sender faster than the pacing
    // gets a refusal instead of an ever longer delay.
    static constexpr size_t kMaxDataBytes = size_t{64} * 1024;
    static constexpr size_t kMaxBlocks = 256;

    enum class Kind { kNone, kUrgent, kControl, kData };

    // Ahead of every other line (the answer to a server's PING).
    void PushUrgent(std::string line);
    void PushControl(std::string line);
    // False, queueing nothing, when the block does not fit.
    bool PushBlock(std::vector<std::string> lines);

    // The kind of the next line and its length, without taking it.
    Kind Peek(size_t& length) const;
    // Takes the next line. For a data line, lastOfBlock says whether it is
    // its block's last, after which the block is no longer counted here.
    Kind Take(std::string& line, bool& lastOfBlock);

    // Empties the queue; the blocks not yet taken whole (one partly taken
    // among them) are counted in the result.
    size_t Clear();
    // Drops the data alone, with the same count.
    size_t ClearData();

    size_t DataBytes() const { return dataBytes_; }
    size_t Blocks() const { return blocks_.size(); }

private:
    struct Control {
        std::string line;
        bool urgent;
    };
    std::deque<Control> control_;
    std::deque<std::vector<std::string>> blocks_;
    size_t nextLine_ = 0;  // lines of blocks_.front() already taken
    size_t dataBytes_ = 0;
};

}  // namespace chatsock
