// One end of an IRC connection driven by a test: the server side of a
// client that connected to a FaultServer, or a hand-driven client of a real
// server. Lines read but not yet expected stay pending, so expectations may
// be met in any order.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

// Every wait ends at its event; the time-out only bounds a failing test.
inline constexpr int kPeerWaitMs = 60000;

class IrcPeer {
public:
    explicit IrcPeer(int fd);
    ~IrcPeer();
    IrcPeer(const IrcPeer&) = delete;
    IrcPeer& operator=(const IrcPeer&) = delete;

    // A client of the server at 127.0.0.1:port, or null.
    static std::unique_ptr<IrcPeer> Connect(int port);

    void Send(const std::string& line);  // CR LF added
    // The first line that match accepts; "" (and a test failure) when none
    // comes in time.
    std::string Expect(const std::function<bool(const std::string&)>& match, int timeoutMs = kPeerWaitMs);
    std::string ExpectPrefix(const std::string& prefix, int timeoutMs = kPeerWaitMs);
    std::string ExpectContaining(const std::string& part, int timeoutMs = kPeerWaitMs);
    // True once a line or more waits unread (reads nothing, so that the
    // thread sanitizer sees no ordering through the socket).
    bool WaitReadable(int timeoutMs = kPeerWaitMs);
    // True once the other end has closed the connection.
    bool WaitClosed(int timeoutMs = kPeerWaitMs);
    void Close();

private:
    enum class Read { kLine, kTimeout, kClosed };
    Read ReadLine(std::string& line, int timeoutMs);

    int fd_;
    std::string buffer_;
    std::deque<std::string> pending_;
};

// Listens on a free loopback port and hands out each client that connects.
class FaultServer {
public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    // The next client, or null (and a test failure) when none comes in time.
    std::unique_ptr<IrcPeer> Accept(int timeoutMs = kPeerWaitMs);

private:
    int fd_;
    int port_ = 0;
};

// The server side of a client's login and join, as a real server does it:
// reads NICK and USER and welcomes the nickname; reads JOIN and answers with
// the join and a NAMES list of the client and others.
void Welcome(IrcPeer& peer, const std::string& nick);
void AcceptJoin(IrcPeer& peer, const std::string& nick, const std::string& channel, const std::string& others = "");
// A server delivers what a client sends to its own nickname back to it: this
// does so for the client's question for its own user id and its answer, after
// which the client counts as logged in. Returns the id it answered.
uint32_t ReflectOwnProperties(IrcPeer& peer, const std::string& nick);
// The CTCP-framed data lines a member sends for data (an encoder of the
// test's own, kept apart from the component's).
std::string DataLine(const std::string& from, const std::string& target, const std::string& data);
std::string Base64(const std::string& bytes);
