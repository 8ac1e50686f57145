/*
 * Plays the raw IRC side of a chat test: FaultServer listens on a loopback port, and Accept wraps
 * an incoming connection in an IrcPeer, which owns the socket. Received bytes gather in buffer_,
 * ReadLine cuts lines from it, and Expect returns the first match, moving the lines it passes over
 * to pending_, which it searches before it reads on. Welcome, AcceptJoin and ReflectOwnProperties,
 * called in that order, take a client through its login. Nothing here locks, so only one thread at
 * a time may use a peer.
 */
#include "irc_peer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because a negative time-out would make poll wait for ever; with 0, poll still reports
// data that has already come.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    return address;
}

}  // namespace

IrcPeer::IrcPeer(int fd) : fd_(fd) {}

IrcPeer::~IrcPeer() { Close(); }

// May be called more than once: the -1 keeps the destructor from closing a descriptor number that
// something else has got since.
void IrcPeer::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

std::unique_ptr<IrcPeer> IrcPeer::Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<IrcPeer>(fd);
}

// Loops because send may take just a part of the line. MSG_NOSIGNAL turns a write to a closed
// connection into an error instead of a SIGPIPE that would end the test process; the line is then
// given up without a word.
void IrcPeer::Send(const std::string& line) {
    const std::string all = line + "\r\n";
    size_t sent = 0;
    while (sent < all.size()) {
        const ssize_t n = send(fd_, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += size_t(n);
    }
}

IrcPeer::Read IrcPeer::ReadLine(std::string& line, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // One recv may bring several lines or a part of one, so the buffer is searched before the
        // socket is read, and an unfinished line stays for the next call.
        const size_t end = buffer_.find('\n');
        if (end != std::string::npos) {
            line = buffer_.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            buffer_.erase(0, end + 1);
            return Read::kLine;
        }
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, RemainingMs(deadline)) <= 0) return Read::kTimeout;
        char chunk[4096];
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return Read::kClosed;
        buffer_.append(chunk, size_t(n));
    }
}

std::string IrcPeer::Expect(const std::function<bool(const std::string&)>& match, int timeoutMs) {
    // Kept lines are tried in the order they came, and a match is taken out, so the same line
    // never meets two expectations.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (match(*it)) {
            std::string line = *it;
            pending_.erase(it);
            return line;
        }
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    // A time-out and a closed connection both end the loop and fail the test; the lines read on
    // the way remain in pending_ for later calls.
    while (ReadLine(line, RemainingMs(deadline)) == Read::kLine) {
        if (match(line)) return line;
        pending_.push_back(line);
    }
    ADD_FAILURE() << "expected line did not come; pending: " << pending_.size();
    return "";
}

std::string IrcPeer::ExpectPrefix(const std::string& prefix, int timeoutMs) {
    return Expect([&](const std::string& l) { return l.rfind(prefix, 0) == 0; }, timeoutMs);
}

std::string IrcPeer::ExpectContaining(const std::string& part, int timeoutMs) {
    return Expect([&](const std::string& l) { return l.find(part) != std::string::npos; }, timeoutMs);
}

bool IrcPeer::WaitReadable(int timeoutMs) {
    // Looks at unread bytes, not at pending_. A hang-up also wakes poll, so true does not promise
    // a whole line.
    pollfd p{fd_, POLLIN, 0};
    return !buffer_.empty() || poll(&p, 1, timeoutMs) == 1;
}

bool IrcPeer::WaitClosed(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        switch (ReadLine(line, RemainingMs(deadline))) {
            case Read::kLine:
                // Lines sent before the close are kept, so they can still be expected afterwards.
                pending_.push_back(line);
                break;
            case Read::kClosed:
                return true;
            case Read::kTimeout:
                return false;
        }
    }
}

FaultServer::FaultServer() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // Port 0 lets the kernel choose, and getsockname tells which port it took. Once listen has
    // succeeded, clients can connect before Accept is called, so a test may start its client first
    // on the same thread. port_ stays 0 if a step fails.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 8) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port_ = ntohs(address.sin_port);
    }
}

FaultServer::~FaultServer() { close(fd_); }

std::unique_ptr<IrcPeer> FaultServer::Accept(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) != 1) {
        ADD_FAILURE() << "no client connected";
        return nullptr;
    }
    return std::make_unique<IrcPeer>(accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
}

void Welcome(IrcPeer& peer, const std::string& nick) {
    peer.ExpectPrefix("NICK " + nick);
    peer.ExpectPrefix("USER ");
    peer.Send(":fault.test 001 " + nick + " :Welcome " + nick + "!~" + nick + "@127.0.0.1");
}

void AcceptJoin(IrcPeer& peer, const std::string& nick, const std::string& channel, const std::string& others) {
    peer.ExpectPrefix("JOIN " + channel);
    peer.Send(":" + nick + "!~" + nick + "@127.0.0.1 JOIN :" + channel);
    // The @ marks the nickname as channel operator. With others "bob carol" the list reads
    // ":@alice bob carol".
    peer.Send(":fault.test 353 " + nick + " = " + channel + " :@" + nick + (others.empty() ? "" : " " + others));
    peer.Send(":fault.test 366 " + nick + " " + channel + " :End of NAMES list");
}

uint32_t ReflectOwnProperties(IrcPeer& peer, const std::string& nick) {
    const std::string source = ":" + nick + "!~" + nick + "@127.0.0.1 ";
    // The literal is split after \x01 because the C of CSPROP is a hex digit and would otherwise
    // become part of the escape.
    const std::string question = peer.ExpectPrefix("PRIVMSG " + nick +
                                                   " :\x01"
                                                   "CSPROP\x01");
    peer.Send(source + question);
    const std::string answer = peer.ExpectPrefix("NOTICE " + nick +
                                                 " :\x01"
                                                 "CSPROP ");
    peer.Send(source + answer);
    // The number lies between "CSPROP " (7 characters) and the closing \x01, which the -1 drops:
    // in an answer ending in "CSPROP 42\x01", two characters remain, "42".
    const size_t digits = answer.find("CSPROP ") + 7;
    return uint32_t(std::stoul(answer.substr(digits, answer.size() - digits - 1)));
}

std::string Base64(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char c : bytes) {
        bits = (bits << 8) | c;
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += kAlphabet[(bits >> count) & 63];
        }
    }
    // Left-over bits are moved to the top of a last digit. "a" gives Y from its first six bits,
    // then its last two, 01, become 010000 = 16, which is Q; padded, that is "YQ==".
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    while (out.size() % 4 != 0) out += '=';
    return out;
}

// The count is that of the raw bytes, not of the Base64 text: "abc" goes out as "CSDATA 3 YWJj".
// The data is not split into pieces, so it must be short enough for one line.
std::string DataLine(const std::string& from, const std::string& target, const std::string& data) {
    return ":" + from + "!~" + from + "@127.0.0.1 PRIVMSG " + target +
           " :\x01"
           "CSDATA " +
           std::to_string(data.size()) + " " + Base64(data) + "\x01";
}
