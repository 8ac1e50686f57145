// The TCP connection to the server (or, for tests, a sink that takes the
// lines), shared by the socket and every channel and member made on it, and
// the local user's identity as the server knows it.
//
// Nothing the callers send touches the network on their thread: lines wait
// in a send queue that a writer thread of the connection drains at the pace
// of its settings, control lines ahead of data. A line that cannot leave
// within the send time-out ends the connection, so that no line ever follows
// a half-written one.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chat/chatsock/chatsock.h"
#include "chat/chatsock/send_queue.h"
#include "chat/chatsock/settings.h"

namespace chatsock {

class Connection {
public:
    using Sink = std::function<void(std::string_view line)>;
    // Receive's result when its time-out passed without input.
    static constexpr long kTimedOut = -2;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Resolves and connects, then starts the writer; CS_E_NO_HOST or
    // CS_E_CANT_CONNECT on failure.
    ChatResult Open(const char* server, const Settings& settings);
    // Online without a server: every line sent goes to sink at once,
    // unpaced, on the sender's thread.
    void OpenSink(Sink sink);
    bool IsOpen() const { return open_.load(); }
    const Settings& GetSettings() const { return settings_; }

    // Lines of the protocol, ahead of data. CS_E_STRING_TOO_LONG for a line
    // past IRC's limit, CS_E_OFFLINE once the connection has ended.
    ChatResult SendControl(const std::vector<std::string>& lines);
    ChatResult SendControl(std::string line);
    // Ahead of everything, and not held back by the pacing.
    ChatResult SendUrgent(std::string line);
    // The lines of one block, queued whole or not at all (CS_E_FLOODING when
    // the queue has no room for them).
    ChatResult SendBlock(std::vector<std::string> lines);
    // Gives up the blocks waiting; the count of those not written whole.
    size_t DropBlocks();

    // Waits up to timeoutMs (-1: no limit) for input: the bytes read,
    // kTimedOut, or 0 or less once the connection has ended.
    long Receive(char* buffer, size_t size, int timeoutMs);

    // Ends the connection from our side: the data waiting is dropped; the
    // protocol lines queued before (a channel's PART) and then finalLine are
    // written once the writer is between lines (within a short grace), then
    // the socket shuts down.
    void Close(const std::string& finalLine);
    // Ends the connection after a failure: what waits is lost.
    void Shutdown();
    // Stops the writer; the count of blocks lost since the last call (not
    // written whole when the connection failed or ended).
    size_t StopWriter();
    // Releases the descriptor; only after the reader has stopped.
    void Release();

    void SetNick(std::string nick);
    void SetUser(std::string user);
    std::string Nick() const;
    // Room the server's relayed prefix ":nick!~user@host " may take.
    size_t PrefixReserve() const;
    // The local member's user id: drawn once, never 0.
    uint32_t UserId() const { return userId_; }

private:
    using Clock = std::chrono::steady_clock;

    void WriterLoop();
    // Writes all of data before deadline (or the close grace, if sooner).
    bool WriteAll(const std::string& data, Clock::time_point deadline);
    void ShutdownSocket();

    mutable std::mutex identityMutex_;
    std::string nick_;
    std::string user_;
    const uint32_t userId_;
    Settings settings_;

    std::atomic<int> fd_{-1};
    std::atomic<bool> open_{false};
    std::mutex sinkMutex_;
    Sink sink_;

    // Guarded by mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    SendQueue queue_;
    bool stopping_ = false;  // the writer ends now
    bool closing_ = false;   // the writer writes finalLine_, then ends
    std::string finalLine_;
    size_t lostBlocks_ = 0;

    std::atomic<Clock::rep> closeDeadline_{Clock::time_point::max().time_since_epoch().count()};
    std::mutex writerJoinMutex_;
    std::thread writer_;
};

}  // namespace chatsock
