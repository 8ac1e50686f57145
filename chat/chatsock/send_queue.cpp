/*
 * Orders outgoing lines in two deques: control lines first, then blocks of data. A control line
 * may slip in between two lines of a block, and nextLine_ remembers where the front block goes on.
 * Peek and Take choose by the same rule, so with no push between them they speak of the same line.
 */
#include "chat/chatsock/send_queue.h"

#include <utility>

namespace chatsock {

void SendQueue::PushUrgent(std::string line) { control_.push_front(Control{std::move(line), true}); }

void SendQueue::PushControl(std::string line) { control_.push_back(Control{std::move(line), false}); }

bool SendQueue::PushBlock(std::vector<std::string> lines) {
    size_t bytes = 0;
    // A line counts as its text plus two bytes, so lines of 10 and 20 bytes add 34 to dataBytes_.
    for (const std::string& line : lines) bytes += line.size() + 2;
    if (lines.empty() || blocks_.size() >= kMaxBlocks || dataBytes_ + bytes > kMaxDataBytes) return false;
    dataBytes_ += bytes;
    blocks_.push_back(std::move(lines));
    return true;
}

SendQueue::Kind SendQueue::Peek(size_t& length) const {
    if (!control_.empty()) {
        length = control_.front().line.size();
        return control_.front().urgent ? Kind::kUrgent : Kind::kControl;
    }
    if (blocks_.empty()) return Kind::kNone;
    length = blocks_.front()[nextLine_].size();
    return Kind::kData;
}

SendQueue::Kind SendQueue::Take(std::string& line, bool& lastOfBlock) {
    lastOfBlock = false;
    if (!control_.empty()) {
        const Kind kind = control_.front().urgent ? Kind::kUrgent : Kind::kControl;
        line = std::move(control_.front().line);
        control_.pop_front();
        return kind;
    }
    if (blocks_.empty()) return Kind::kNone;
    std::vector<std::string>& block = blocks_.front();
    line = std::move(block[nextLine_++]);
    // The text has moved into line, so its size is read there; this undoes exactly what PushBlock
    // added for it.
    dataBytes_ -= line.size() + 2;
    if (nextLine_ == block.size()) {
        lastOfBlock = true;
        blocks_.pop_front();
        nextLine_ = 0;
    }
    return Kind::kData;
}

size_t SendQueue::ClearData() {
    const size_t lost = blocks_.size();
    blocks_.clear();
    // Without this reset the next block pushed would start in its middle.
    nextLine_ = 0;
    dataBytes_ = 0;
    return lost;
}

size_t SendQueue::Clear() {
    control_.clear();
    return ClearData();
}

}  // namespace chatsock
