/*
 * Passes messages from a pushing thread to a waiting one through a bounded deque. One condition
 * variable serves both directions, so each change wakes everyone and the predicates sort out who
 * may go on.
 */
#include "chat/chatsock/message_queue.h"

#include <chrono>

namespace chatsock {

MessageQueue::~MessageQueue() { Close(); }

void MessageQueue::Push(MessagePtr msg) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || finished_ || items_.size() < kCapacity; });
    if (closed_ || finished_) return;
    items_.push_back(std::move(msg));
    changed_.notify_all();
}

ChatResult MessageQueue::Wait(ChatMsg** out, int32_t timeoutMs) {
    if (out == nullptr) return CS_E_WAIT;
    *out = nullptr;
    std::unique_lock lock(mutex_);
    const auto ready = [&] { return closed_ || finished_ || !items_.empty(); };
    // A negative timeout waits without limit, zero only looks, and a positive one waits that many
    // milliseconds.
    if (timeoutMs < 0) {
        changed_.wait(lock, ready);
    } else if (timeoutMs == 0 ? !ready() : !changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
        return CS_E_TIMEOUT;
    }
    if (closed_ || items_.empty()) return closedCode_;
    *out = items_.front().release();
    // The caller already owns the message, so only an empty pointer is popped; the wake-up frees a
    // Push held by a full queue.
    items_.pop_front();
    changed_.notify_all();
    return 0;
}

void MessageQueue::Finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

void MessageQueue::Close() {
    std::deque<MessagePtr> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(items_);
        changed_.notify_all();
    }
    // Freed outside the lock: a message's last reference may end an object.
}

}  // namespace chatsock
