/*
 * Runs the client side of a chat connection, from opening and login through joining a channel to
 * the teardown. Login and CreateChannel check and reserve their state under mutex_, then send with
 * the lock released. Meanwhile a reader thread cuts the received bytes into lines and watches the
 * time limits. The channel is ended either by Close or by the end of the reader loop, whichever
 * moves channel_ out first under the lock.
 */
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "chat/chatsock/irc_names.h"
#include "chat/chatsock/objects.h"

namespace chatsock {

namespace {

// An empty string counts as missing, so a login with an empty user name or real name uses the
// nickname instead.
std::string_view TextOr(const char* text, std::string_view fallback) {
    return text && *text ? std::string_view(text) : fallback;
}

}  // namespace

SocketObject::SocketObject() : connection_(std::make_shared<Connection>()), queue_(CS_E_SOCKET_CLOSED) {
    vtbl = &kSocketVtbl;
}

SocketObject::~SocketObject() { Close(); }

ChatResult SocketObject::Connect(const char* server) {
    {
        std::lock_guard lock(mutex_);
        // The flag is claimed before the slow opening, which runs unlocked, so a second Connect
        // meanwhile is refused instead of opening twice.
        if (connected_ || closed_) return CS_E_BAD_SOCKET;
        connected_ = true;
    }
    ChatResult r = connection_->Open(server, SettingsFromEnvironment());
    if (r == 0) {
        try {
            reader_ = std::thread(&SocketObject::ReaderLoop, this);
        } catch (const std::system_error&) {
            r = CS_E_SOCKET;
        }
    }
    if (r != 0) {
        // A failed attempt undoes the opening and gives the flag back, so Connect can be called
        // again.
        connection_->Shutdown();
        connection_->Release();
        std::lock_guard lock(mutex_);
        connected_ = false;
    }
    return r;
}

// Starts no reader thread, which is why Close tests joinable() before it joins.
void SocketObject::OpenOnSink(Connection::Sink sink) {
    std::lock_guard lock(mutex_);
    connected_ = true;
    connection_->OpenSink(std::move(sink));
}

// Repeated calls return 0 at once. The lock is released before the join because the reader takes
// mutex_ too, and holding it here would leave both waiting forever. For the same reason this must
// not run on the reader's own thread.
ChatResult SocketObject::Close() {
    Ref<ChannelObject> channel;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return 0;
        closed_ = true;
        channel = std::move(channel_);
        pendingChannel_.clear();
    }
    connection_->Close("QUIT :leaving");
    queue_.Close();
    if (channel) channel->Shut(/*discard=*/true);
    if (reader_.joinable()) reader_.join();
    connection_->Release();
    return 0;
}

ChatResult SocketObject::Login(const ChatLoginRecord* record) {
    if (record == nullptr) return CS_E_NO_DATA;
    if (record->size != sizeof(ChatLoginRecord) || record->version != 1) return CS_E_WRONG_VERSION;
    const std::string_view nick = TextOr(record->nickname, {});
    const std::string_view user = TextOr(record->userName, nick);
    const std::string_view real = TextOr(record->realName, nick);
    ChatResult r = CheckNick(nick);
    if (r == 0) r = CheckUser(user);
    if (r == 0) r = CheckRealName(real);
    if (r != 0) return r;
    {
        std::lock_guard lock(mutex_);
        if (!connected_ || closed_ || !connection_->IsOpen()) return CS_E_OFFLINE;
        // Tested and set under one lock, so of two simultaneous logins only one sends its NICK and
        // USER lines.
        if (loginSent_) return CS_E_ALREADY_LOGGED_IN;
        loginSent_ = true;
    }
    connection_->SetNick(std::string(nick));
    connection_->SetUser(std::string(user));
    return connection_->SendControl(
        {"NICK " + std::string(nick), "USER " + std::string(user) + " 0 * :" + std::string(real)});
}

ChatResult SocketObject::CreateChannel(const ChatChannelRecord* record) {
    if (record == nullptr) return CS_E_NO_DATA;
    if (record->size != sizeof(ChatChannelRecord) || record->version != 1) return CS_E_WRONG_VERSION;
    const std::string_view name = TextOr(record->name, {});
    const std::string_view topic = TextOr(record->topic, {});
    const std::string_view key = TextOr(record->key, {});
    ChatResult r = CheckChannelName(name);
    if (r == 0) r = CheckTopic(topic);
    if (r == 0) r = CheckChannelKey(key);
    if (r != 0) return r;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !connection_->IsOpen()) return CS_E_OFFLINE;
        if (!registered_) return CS_E_NOT_LOGGED_IN;
        // A join still awaiting its outcome blocks another one just as a current channel does.
        // Setting pendingChannel_ under the same lock reserves the place before JOIN goes out.
        if (!pendingChannel_.empty() || CurrentChannelLocked()) return CS_E_ALREADY_ON_CHANNEL;
        pendingChannel_ = std::string(name);
        pendingTopic_ = std::string(topic);
    }
    std::string join = "JOIN " + std::string(name);
    if (!key.empty()) join.append(" ").append(key);
    r = connection_->SendControl(std::move(join));
    if (r != 0) {
        std::lock_guard lock(mutex_);
        // The JOIN was not accepted for sending, so the reservation is lifted and a later call can
        // try again.
        pendingChannel_.clear();
    }
    return r;
}

// The caller holds mutex_. The channel's own mutex is taken inside it, so code that needs both
// must lock in this order.
Ref<ChannelObject> SocketObject::CurrentChannelLocked() {
    if (!channel_) return channel_;
    bool left;
    {
        std::lock_guard lock(channel_->mutex);
        left = channel_->left;
    }
    // Dropped only once its lock is released: this may be the last reference.
    if (left) channel_ = Ref<ChannelObject>();  // left by its holder
    return channel_;
}

void SocketObject::ReaderLoop() {
    using Clock = std::chrono::steady_clock;
    const Timeouts& timeouts = connection_->GetSettings().timeouts;
    const auto seconds = [](double s) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
    };
    // Fixed once, so input from the server does not extend the time allowed for login.
    const auto loginDeadline = Clock::now() + seconds(timeouts.loginSeconds);
    auto lastInput = Clock::now();
    bool pinged = false;  // our PING is out, and nothing has come since
    bool loginTimedOut = false;
    char buffer[4096];
    for (;;) {
        bool registered;
        {
            std::lock_guard lock(mutex_);
            registered = registered_;
        }
        // The next moment something is due: the login's end; once logged
        // in, our PING, or the end of the wait for any answer to it.
        const Clock::time_point due = !registered ? loginDeadline
                                      : pinged    ? lastInput + seconds(timeouts.idleSeconds + timeouts.answerSeconds)
                                                  : lastInput + seconds(timeouts.idleSeconds);
        // With the default limits, a logged-in connection gets a PING after 60 seconds of silence
        // and is given up 90 seconds after the last input.
        const auto now = Clock::now();
        if (now >= due) {
            if (!registered) {
                // The server took the connection but never let us in.
                loginTimedOut = true;
                queue_.Push(MakeError(CS_E_CANT_CONNECT));
                break;
            }
            if (pinged) break;  // no answer at all: the connection is lost
            // lastInput stays as it is, so the next pass measures the longer limit from the same
            // moment. A PING that cannot be queued ends the loop.
            pinged = connection_->SendControl("PING :" + connection_->Nick()) == 0;
            if (!pinged) break;
            continue;
        }
        // The cast drops fractions, so 0.4 ms left would become a wait of 0 and the loop would
        // spin until the deadline; adding 1 makes it wait just past it. The cap below matters
        // because a limit may be as large as 1e9 seconds, which is more milliseconds than an int
        // holds.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1;
        const long n = connection_->Receive(buffer, sizeof buffer, int(std::min<long long>(wait, INT32_MAX)));
        if (n == Connection::kTimedOut) continue;
        if (n <= 0) break;
        lastInput = Clock::now();
        // Any bytes count as an answer, not just a reply to the PING.
        pinged = false;
        Input(buffer, size_t(n));
    }
    connection_->Shutdown();
    const size_t lost = connection_->StopWriter();
    Ref<ChannelObject> channel;
    bool report;
    {
        std::lock_guard lock(mutex_);
        // No loss is reported after our own Close, when dropped_ is set, or after a login
        // time-out, which has already queued its own error. Both this and the channel are settled
        // under one lock, so a concurrent Close cannot come between them.
        report = !closed_ && !dropped_ && !loginTimedOut;
        if (!closed_) channel = std::move(channel_);
    }
    // Sends are refused as off the channel before anyone hears of the end.
    if (channel) channel->MarkLeft();
    if (report) queue_.Push(MakeError(CS_E_CONNECTION_LOST));
    if (channel) {
        // One error goes out for each count StopWriter returned, ahead of the message that ends
        // the channel. The queue is shut last, without discarding, after these messages are in it.
        for (size_t i = 0; i < lost; ++i) channel->queue.Push(MakeError(CS_E_SEND));
        auto msg = MakeMessage(CHATMSG_DEL_CHANNEL);
        msg->Name(channel.get());
        channel->queue.Push(std::move(msg));
        channel->Shut(/*discard=*/false);
    }
    queue_.Finish();
}

// Carries an unfinished line over to the next call: "PI" followed by "NG\n" gives one line,
// "PING". Only the newline is removed, so a carriage return before it reaches HandleLine.
void SocketObject::Input(const char* bytes, size_t size) {
    while (size > 0) {
        const char* end = static_cast<const char*>(std::memchr(bytes, '\n', size));
        const size_t take = end ? size_t(end - bytes) : size;
        if (!skippingLine_) {
            // A line that would pass the limit is dropped whole rather than cut, and its remaining
            // bytes are ignored until its newline, even across calls.
            if (lineBuffer_.size() + take > kMaxInputLine) {
                lineBuffer_.clear();
                skippingLine_ = true;
            } else {
                lineBuffer_.append(bytes, take);
            }
        }
        if (!end) return;
        if (!skippingLine_) HandleLine(lineBuffer_);
        lineBuffer_.clear();
        skippingLine_ = false;
        bytes = end + 1;
        size -= take + 1;
    }
}

}  // namespace chatsock
