// The TCP connection to the server (or, for tests, a sink that takes the
// lines), shared by the socket and every channel and member made on it, and
// the local user's identity as the server knows it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "chat/chatsock/chatsock.h"

namespace chatsock {

class Connection {
public:
    using Sink = std::function<void(std::string_view line)>;

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Resolves and connects; CS_E_NO_HOST or CS_E_CANT_CONNECT on failure.
    ChatResult Open(const char* server);
    // Online without a server: every line sent goes to sink.
    void OpenSink(Sink sink);
    bool IsOpen() const { return open_.load(); }

    // Sends the lines (CR LF added) as one piece, so that the lines of two
    // senders never interleave.
    ChatResult Send(const std::vector<std::string>& lines);
    ChatResult Send(std::string line);
    // Blocks for input; 0 or less once the connection has ended.
    long Receive(char* buffer, size_t size);
    // Ends the connection: a blocked Receive returns and sends fail.
    void Shutdown();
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
    mutable std::mutex identityMutex_;
    std::string nick_;
    std::string user_;
    std::mutex sendMutex_;
    std::atomic<int> fd_{-1};
    std::atomic<bool> open_{false};
    Sink sink_;
    const uint32_t userId_;
};

}  // namespace chatsock
