#include "chat/chatsock/connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "chat/chatsock/data_framing.h"

namespace chatsock {

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr int kSendTimeoutSeconds = 30;
constexpr const char* kDefaultPort = "6667";

uint32_t DrawUserId() {
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device()()};
    std::lock_guard lock(mutex);
    return std::uniform_int_distribution<uint32_t>(1, UINT32_MAX)(random);
}

// "host", "host:port", "[v6]" or "[v6]:port".
bool SplitServer(std::string_view server, std::string& host, std::string& port) {
    port = kDefaultPort;
    if (!server.empty() && server.front() == '[') {
        const size_t close = server.find(']');
        if (close == std::string_view::npos) return false;
        host = std::string(server.substr(1, close - 1));
        const std::string_view rest = server.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':' || rest.size() < 2) return false;
            port = std::string(rest.substr(1));
        }
    } else {
        const size_t colon = server.rfind(':');
        if (colon != std::string_view::npos && server.find(':') == colon) {
            host = std::string(server.substr(0, colon));
            port = std::string(server.substr(colon + 1));
        } else {
            host = std::string(server);  // a bare IPv6 address keeps the default port
        }
    }
    return !host.empty() && !port.empty();
}

int ConnectWithTimeout(const addrinfo* ai) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        rc = -1;
        if (poll(&p, 1, kConnectTimeoutMs) == 1) {
            int error = 0;
            socklen_t len = sizeof error;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) rc = 0;
        }
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, flags);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const timeval timeout{kSendTimeoutSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return fd;
}

}  // namespace

Connection::Connection() : userId_(DrawUserId()) {}

Connection::~Connection() {
    Shutdown();
    Release();
}

ChatResult Connection::Open(const char* server) {
    std::string host, port;
    if (server == nullptr || !SplitServer(server, host, port)) return CS_E_NO_HOST;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0 || list == nullptr) return CS_E_NO_HOST;
    int fd = -1;
    for (const addrinfo* ai = list; ai != nullptr && fd < 0; ai = ai->ai_next) fd = ConnectWithTimeout(ai);
    freeaddrinfo(list);
    if (fd < 0) return CS_E_CANT_CONNECT;
    fd_ = fd;
    open_ = true;
    return 0;
}

void Connection::OpenSink(Sink sink) {
    std::lock_guard lock(sendMutex_);
    sink_ = std::move(sink);
    open_ = true;
}

ChatResult Connection::Send(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        if (line.size() > kMaxLineLength) return CS_E_STRING_TOO_LONG;
        all.append(line).append("\r\n");
    }
    std::lock_guard lock(sendMutex_);
    if (!open_) return CS_E_OFFLINE;
    if (sink_) {
        for (const std::string& line : lines) sink_(line);
        return 0;
    }
    size_t sent = 0;
    while (sent < all.size()) {
        const ssize_t n = ::send(fd_, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return CS_E_SEND;
        sent += size_t(n);
    }
    return 0;
}

ChatResult Connection::Send(std::string line) { return Send(std::vector<std::string>{std::move(line)}); }

long Connection::Receive(char* buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n < 0 && errno == EINTR) continue;
        return long(n);
    }
}

void Connection::Shutdown() {
    open_ = false;
    const int fd = fd_;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

void Connection::Release() {
    std::lock_guard lock(sendMutex_);
    const int fd = fd_.exchange(-1);
    if (fd >= 0) ::close(fd);
    sink_ = nullptr;
}

void Connection::SetNick(std::string nick) {
    std::lock_guard lock(identityMutex_);
    nick_ = std::move(nick);
}

void Connection::SetUser(std::string user) {
    std::lock_guard lock(identityMutex_);
    user_ = std::move(user);
}

std::string Connection::Nick() const {
    std::lock_guard lock(identityMutex_);
    return nick_;
}

size_t Connection::PrefixReserve() const {
    std::lock_guard lock(identityMutex_);
    // ":" nick "!" "~" user "@" host " "
    return 1 + nick_.size() + 1 + 1 + user_.size() + 1 + kMaxHostLength + 1;
}

}  // namespace chatsock
