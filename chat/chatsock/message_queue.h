// A bounded queue of messages between the socket's reader thread and one
// waiter. A full queue holds the reader back (and with it the connection)
// rather than lose a message.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "chat/chatsock/message.h"

namespace chatsock {

class MessageQueue {
public:
    // More than one server line can ever produce, so that a reader and a
    // drain on one thread cannot lock each other out.
    static constexpr size_t kCapacity = 4096;

    explicit MessageQueue(ChatResult closedCode) : closedCode_(closedCode) {}
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Waits while the queue is full; a message for a closed or finished queue
    // is freed.
    void Push(MessagePtr msg);
    // The next message; the closed code once the queue is closed, or finished
    // and empty; CS_E_TIMEOUT after timeoutMs (-1: no limit).
    ChatResult Wait(ChatMsg** out, int32_t timeoutMs);
    // No more messages will come; what is queued is still handed out.
    void Finish();
    // Frees what is queued and wakes everyone.
    void Close();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<MessagePtr> items_;
    const ChatResult closedCode_;
    bool finished_ = false;
    bool closed_ = false;
};

}  // namespace chatsock
