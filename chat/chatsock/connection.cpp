/*
 * Carries the lines of one chat connection, over a TCP socket or into a sink function that stands
 * in for it. Senders on any thread put lines into a queue under mutex_, and one writer thread
 * takes them out, paces them and writes them. A sink gets its lines directly in the sender's call,
 * with no queue or pacing. Ending goes in a fixed order: the writer is told to stop and joined,
 * and only then is the descriptor closed. Blocks lost on the way are counted until StopWriter
 * hands the count over.
 */
#include "chat/chatsock/connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include "chat/chatsock/data_framing.h"
#include "chat/chatsock/token_bucket.h"

namespace chatsock {

namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr const char* kDefaultPort = "6667";
// How long closing waits for the writer to finish its line and the QUIT.
constexpr auto kCloseGrace = std::chrono::seconds(2);
// The longest a blocked write sleeps before it looks at the close grace.
constexpr int kWriteSliceMs = 50;

// The range starts at 1, so 0 is never drawn. The generator is shared by all connections, hence
// the lock.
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
        // "[::1]:7000" has its bracket at 4, so the host is "::1" and the port "7000". A colon
        // with nothing after it is refused.
        const size_t close = server.find(']');
        if (close == std::string_view::npos) return false;
        host = std::string(server.substr(1, close - 1));
        const std::string_view rest = server.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':' || rest.size() < 2) return false;
            port = std::string(rest.substr(1));
        }
    } else {
        // Only a single colon separates a port. With "host:" the port comes out empty and the last
        // check refuses it.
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

// A connected socket, left non-blocking: every wait on it is a poll with a
// time limit.
int ConnectWithTimeout(const addrinfo* ai) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) return -1;
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        rc = -1;
        // The limit holds for one address, so a name with several addresses can take several times
        // as long.
        if (poll(&p, 1, kConnectTimeoutMs) == 1) {
            int error = 0;
            socklen_t len = sizeof error;
            // The socket also turns writable when the connection attempt fails, so only SO_ERROR
            // tells success from failure.
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0) rc = 0;
        }
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    // Lines are short and already paced by the writer, so the kernel should not hold them back to
    // gather more.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

}  // namespace

Connection::Connection() : userId_(DrawUserId()) {}

// The descriptor is closed last. Closed before the join, its number could be reused while the
// writer still sends to it.
Connection::~Connection() {
    Shutdown();
    StopWriter();
    Release();
}

ChatResult Connection::Open(const char* server, const Settings& settings) {
    std::string host, port;
    if (server == nullptr || !SplitServer(server, host, port)) return CS_E_NO_HOST;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &list) != 0 || list == nullptr) return CS_E_NO_HOST;
    int fd = -1;
    // Tries the addresses in the resolver's order and stops at the first that connects.
    for (const addrinfo* ai = list; ai != nullptr && fd < 0; ai = ai->ai_next) fd = ConnectWithTimeout(ai);
    freeaddrinfo(list);
    if (fd < 0) return CS_E_CANT_CONNECT;
    // The settings and the descriptor must be in place before the thread starts, because the
    // writer reads both without further notice.
    settings_ = settings;
    fd_ = fd;
    open_ = true;
    try {
        writer_ = std::thread(&Connection::WriterLoop, this);
    } catch (const std::system_error&) {
        // Without a writer nothing would ever be sent, so the connection is undone and reported as
        // a failure.
        open_ = false;
        fd_ = -1;
        ::close(fd);
        return CS_E_SOCKET;
    }
    return 0;
}

// Needs neither Open nor a writer thread. The sink receives each line without the line ending the
// writer would add.
void Connection::OpenSink(Sink sink) {
    std::lock_guard lock(sinkMutex_);
    sink_ = std::move(sink);
    open_ = true;
}

ChatResult Connection::SendControl(const std::vector<std::string>& lines) {
    // All lengths are checked before anything is queued, so one line that is too long means none
    // of them goes out.
    for (const std::string& line : lines) {
        if (line.size() > kMaxLineLength) return CS_E_STRING_TOO_LONG;
    }
    {
        std::lock_guard sinkLock(sinkMutex_);
        if (sink_) {
            if (!open_) return CS_E_OFFLINE;
            for (const std::string& line : lines) sink_(line);
            return 0;
        }
    }
    std::lock_guard lock(mutex_);
    if (!open_ || stopping_ || closing_) return CS_E_OFFLINE;
    for (const std::string& line : lines) queue_.PushControl(line);
    changed_.notify_all();
    return 0;
}

ChatResult Connection::SendControl(std::string line) { return SendControl(std::vector<std::string>{std::move(line)}); }

// As SendControl, but the writer does not hold such a line back for pacing.
ChatResult Connection::SendUrgent(std::string line) {
    if (line.size() > kMaxLineLength) return CS_E_STRING_TOO_LONG;
    {
        std::lock_guard sinkLock(sinkMutex_);
        if (sink_) {
            if (!open_) return CS_E_OFFLINE;
            sink_(line);
            return 0;
        }
    }
    std::lock_guard lock(mutex_);
    if (!open_ || stopping_ || closing_) return CS_E_OFFLINE;
    queue_.PushUrgent(std::move(line));
    changed_.notify_all();
    return 0;
}

// The block enters the queue whole or not at all: when there is no room the result is
// CS_E_FLOODING and the caller may try again later.
ChatResult Connection::SendBlock(std::vector<std::string> lines) {
    for (const std::string& line : lines) {
        if (line.size() > kMaxLineLength) return CS_E_STRING_TOO_LONG;
    }
    {
        std::lock_guard sinkLock(sinkMutex_);
        if (sink_) {
            if (!open_) return CS_E_OFFLINE;
            for (const std::string& line : lines) sink_(line);
            return 0;
        }
    }
    std::lock_guard lock(mutex_);
    if (!open_ || stopping_ || closing_) return CS_E_OFFLINE;
    if (!queue_.PushBlock(std::move(lines))) return CS_E_FLOODING;
    changed_.notify_all();
    return 0;
}

size_t Connection::DropBlocks() {
    std::lock_guard lock(mutex_);
    return queue_.ClearData();
}

// Holds mutex_ except while writing or waiting. After every wait the loop starts over, so a stop,
// a close or a newly queued line is seen before anything is sent.
void Connection::WriterLoop() {
    const Pacing& pacing = settings_.pacing;
    const auto sendTime =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.timeouts.sendSeconds));
    TokenBucket lines(pacing.linesPerSecond, pacing.lineBurst, Clock::now());
    TokenBucket bytes(pacing.bytesPerSecond, pacing.byteBurst, Clock::now());
    std::string line;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) return;
        if (closing_) {
            // The protocol lines already queued (the channel's PART, say)
            // still go, unpaced, then the final line: the grace bounds them.
            std::string out;
            bool last = false;
            while (queue_.Take(line, last) != SendQueue::Kind::kNone) out.append(line).append("\r\n");
            if (!finalLine_.empty()) out.append(finalLine_).append("\r\n");
            lock.unlock();
            if (!out.empty()) WriteAll(out, Clock::now() + sendTime);
            return;
        }
        size_t length = 0;
        const SendQueue::Kind kind = queue_.Peek(length);
        if (kind == SendQueue::Kind::kNone) {
            changed_.wait(lock);
            continue;
        }
        const auto now = Clock::now();
        // The two extra bytes are the line ending added before the write.
        const double size = double(length + 2);
        if (kind != SendQueue::Kind::kUrgent) {
            // Both allowances must suffice, so the longer wait counts: 0.5 s for the line and 0.2
            // s for its bytes means 0.5 s. A notice ends the wait early.
            const auto wait = std::max(lines.Wait(1, now), bytes.Wait(size, now));
            if (wait > Clock::duration::zero()) {
                changed_.wait_for(lock, wait);
                continue;
            }
        }
        // If the last line of a block fails, the queue no longer holds that block, so it is
        // counted by hand below. A block with lines still queued is left to the count from Clear.
        bool last = false;
        queue_.Take(line, last);
        // Urgent lines skip the wait but are charged too, so ordinary lines after them wait
        // longer.
        lines.Take(1, now);
        bytes.Take(size, now);
        // Unlocked for the write, so that senders can go on queueing while the network is slow.
        lock.unlock();
        line.append("\r\n");
        const bool written = WriteAll(line, Clock::now() + sendTime);
        lock.lock();
        if (written) continue;
        // The line may be half out: nothing may follow it, not even a QUIT.
        if (!closing_) lostBlocks_ += queue_.Clear() + (kind == SendQueue::Kind::kData && last ? 1 : 0);
        // Later sends now get CS_E_OFFLINE, and shutting the socket down wakes a reader waiting in
        // Receive.
        stopping_ = true;
        open_ = false;
        ShutdownSocket();
        return;
    }
}

bool Connection::WriteAll(const std::string& data, Clock::time_point deadline) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL makes a broken connection an error result; otherwise SIGPIPE could end the
        // whole process.
        const ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        const auto now = Clock::now();
        // The close deadline is read anew on each round, so a Close made during a blocked write
        // shortens it.
        const auto limit = std::min(deadline, Clock::time_point(Clock::duration(closeDeadline_.load())));
        if (now >= limit) return false;
        // Rounded up by one, since 0.4 ms left would become 0 and the poll would spin without
        // sleeping.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count() + 1;
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, int(std::min<long long>(left, kWriteSliceMs)));
    }
    return true;
}

// Returns the number of bytes read, 0 when the stream has ended or no socket is open, kTimedOut
// when nothing came yet, and -1 on failure.
long Connection::Receive(char* buffer, size_t size, int timeoutMs) {
    const int fd = fd_;
    if (fd < 0) return 0;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) return kTimedOut;
    if (ready < 0) return -1;
    const ssize_t n = ::recv(fd, buffer, size, 0);
    // Even after poll reports the socket ready there may be nothing to read; that counts as a
    // timeout, not as a lost connection.
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return kTimedOut;
    return long(n);
}

void Connection::Close(const std::string& finalLine) {
    {
        std::lock_guard sinkLock(sinkMutex_);
        if (sink_) {
            if (open_ && !finalLine.empty()) sink_(finalLine);
            open_ = false;
            return;
        }
    }
    {
        std::lock_guard lock(mutex_);
        queue_.ClearData();  // our own leave: the blocks waiting go unsent, unreported
        // closing_ lets the writer finish with the final line. If the connection is already down
        // it stays unset, and StopWriter sets stopping_ instead.
        if (open_ && !stopping_) {
            closing_ = true;
            finalLine_ = finalLine;
        }
        closeDeadline_ = (Clock::now() + kCloseGrace).time_since_epoch().count();
        changed_.notify_all();
    }
    // The join comes before the shutdown, or the final line could be cut off. The count returned
    // is ignored, as this end was asked for.
    StopWriter();
    Shutdown();
}

// Wakes the writer and the reader but neither joins nor closes, so the descriptor stays valid for
// threads still using it.
void Connection::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        lostBlocks_ += queue_.Clear();
        stopping_ = true;
        open_ = false;
        changed_.notify_all();
    }
    ShutdownSocket();
}

void Connection::ShutdownSocket() {
    const int fd = fd_;
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
}

size_t Connection::StopWriter() {
    {
        // A lock of its own, since the writer needs mutex_ to finish and holding that during the
        // join would deadlock. A second caller waits here, then finds nothing to join.
        std::lock_guard joinLock(writerJoinMutex_);
        if (writer_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                if (!closing_) stopping_ = true;
                changed_.notify_all();
            }
            writer_.join();
        }
    }
    std::lock_guard lock(mutex_);
    // Reading the count also clears it, so each lost block is handed over once.
    return std::exchange(lostBlocks_, 0);
}

// To be called once no thread uses the socket. The exchange makes a second call harmless, as it
// finds -1.
void Connection::Release() {
    std::lock_guard sinkLock(sinkMutex_);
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

// The room to leave free in a line for the sender prefix the server adds when passing it on. A
// nick of 5 and a user of 4 characters need 14 + kMaxHostLength.
size_t Connection::PrefixReserve() const {
    std::lock_guard lock(identityMutex_);
    // ":" nick "!" "~" user "@" host " "
    return 1 + nick_.size() + 1 + 1 + user_.size() + 1 + kMaxHostLength + 1;
}

}  // namespace chatsock
