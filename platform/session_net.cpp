// The session service over the network, on Asio. Each session object runs one
// I/O thread that owns every socket and the session's state: the links to the
// other players (TCP, one per player, keep-alive on each), the listener that
// takes new links, and, on the host, the UDP port that answers the queries of
// players looking for sessions. The game's thread reaches that state only by
// posting work to the I/O thread; what it reads back (the received messages
// and a copy of the players and the description) sits under one mutex.
#include "platform/clock.h"
#include "platform/session.h"
#include "platform/session_internal.h"
#include "platform/session_wire.h"

#include <asio.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace {

using asio::ip::tcp;
using asio::ip::udp;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Keep-alive: a link idle this long sends an empty frame; one silent this
// long is taken for lost.
constexpr milliseconds kKeepAliveEvery{400};
// With a keep-alive due after 400 ms and checked on each 100 ms tick, an idle but healthy link
// sends about every half second, so reaching this limit means roughly six frames in a row did not
// arrive.
constexpr milliseconds kSilentLimit{3000};
// Tick's deadlines are checked at this grain, so a limit can be overrun by about one tick: a
// keep-alive due at 400 ms may leave near 500 ms.
constexpr milliseconds kTickEvery{100};
// A link that has not said who it is, or a player known without its link, is
// given up after this long.
constexpr milliseconds kIntroductionLimit{10000};
// Joining and creating a player wait this long for the host's answer.
constexpr milliseconds kAnswerLimit{5000};
// Dial tries again after this pause until Tick finds the player past kIntroductionLimit. If
// connections are refused at once, that is about 10000 / 300 = 33 tries.
constexpr milliseconds kConnectRetry{300};
// Close waits this long for what was sent to leave.
constexpr milliseconds kFlushLimit{1000};
// Used by EnumSessions when the caller passes a timeout of 0, in milliseconds of the game's clock.
constexpr DWORD kDefaultEnumTimeoutMs = 250;
// Frames held for a player not linked yet, and messages the game has not taken.
constexpr size_t kMaxWaiting = 4096;
// Deliver enforces this for messages from players. System messages and messages a player sends to
// itself are queued past it.
constexpr size_t kMaxQueued = 16384;

// The generator is shared by the whole process and is called from the game's thread (the search
// nonce) as well as from I/O threads (session ids), hence the lock.
uint32_t RandomWord() {
    static std::mutex mutex;
    static std::mt19937 engine{std::random_device{}()};
    std::lock_guard lock(mutex);
    return static_cast<uint32_t>(engine());
}

// Fills all 16 bytes from four random words and sets no version or variant bits: the value serves
// to tell one session from another and is compared as a whole.
GUID RandomGuid() {
    GUID g{};
    g.Data1 = RandomWord();
    const uint32_t w = RandomWord();
    g.Data2 = static_cast<uint16_t>(w);
    g.Data3 = static_cast<uint16_t>(w >> 16);
    const uint32_t a = RandomWord();
    const uint32_t b = RandomWord();
    std::memcpy(g.Data4, &a, 4);
    std::memcpy(g.Data4 + 4, &b, 4);
    return g;
}

// One object serves as host or as guest, and holds at most one open session with one local player.
// Public methods belong to the game's thread. They check a copy of the mirror, then hand the work
// to the I/O thread, either waiting for it through Call or a promise, or posting it and returning
// at once as Send does. Callbacks to the game run on the game's thread with mu_ released.
class NetSession final : public Session {
public:
    // The work guard keeps io_.run() from returning while nothing is pending. The thread starts in
    // the constructor's body because by then the members declared after thread_, which its
    // handlers use, are built too.
    NetSession() : guard_(asio::make_work_guard(io_)), acceptor_(io_), responder_(io_), ticker_(io_) {
        thread_ = std::thread([this] { io_.run(); });
    }

    // Close comes first because it needs the I/O thread to run its posted work. The thread is
    // joined before the delete, since its handlers capture this. For the same reason Release must
    // not be called on the I/O thread, which would be joining itself.
    void Release() override {
        Close();
        guard_.reset();
        io_.stop();
        if (thread_.joinable()) thread_.join();
        delete this;
    }

    // Succeeds once per object. connection_ is set after the address has parsed, so a rejected
    // address leaves the object unchanged and the caller may try another.
    HRESULT InitializeConnection(const void* address, DWORD size, DWORD flags) override {
        if (connection_) return DPERR_ALREADYINITIALIZED;
        if (flags != 0) return DPERR_INVALIDFLAGS;
        ParsedAddress parsed;
        const HRESULT hr = ParseConnectionAddress(address, size, &parsed);
        if (hr != DP_OK) return hr;
        host_ = parsed.host;
        port_ = parsed.port;
        connection_ = true;
        return DP_OK;
    }

    HRESULT EnumConnections(const GUID*, EnumConnectionsCallback callback, void* context, DWORD) override {
        return ListConnections(callback, context);
    }

    // Sends one query to each target, gathers answers for the full timeout, then reports them from
    // the game's thread. The wait does not end early when an answer comes, since more hosts may
    // still reply.
    HRESULT EnumSessions(const SessionDesc* desc, DWORD timeout, EnumSessionsCallback callback, void* context,
                         DWORD) override {
        if (desc == nullptr || callback == nullptr) return DPERR_INVALIDPARAMS;
        if (!connection_) return DPERR_NOCONNECTION;
        std::vector<udp::endpoint> targets;
        if (!QueryTargets(&targets)) return DPERR_NOSESSIONS;

        wire::Query query;
        query.nonce = RandomWord();
        query.application = desc->application;
        wire::CopyField(query.password, sizeof query.password, desc->password);
        auto search = std::make_shared<Search>(io_, query.nonce);
        // The lambda may capture locals by reference because Call does not return before it has
        // run.
        Call([&] { StartSearch(search, query, targets); });
        WaitGameTime(timeout != 0 ? timeout : kDefaultEnumTimeoutMs, [] { return false; });
        // Closing the socket makes the pending receive complete with an error, which ends the
        // ReceiveAnswers chain and releases its hold on the Search.
        Call([&] {
            asio::error_code ignored;
            search->socket.close(ignored);
        });

        std::vector<Found> found;
        {
            // A receive that completed just before the socket closed may still have its handler
            // waiting to run, so the list is copied under the lock even now.
            std::lock_guard lock(mu_);
            found = search->found;
        }
        DWORD left = timeout;
        for (const Found& f : found) {
            // Remembered before the callback runs, because OpenJoin finds a host solely through
            // this map. Sessions after the one where the callback returns false are neither
            // reported nor remembered by this search.
            known_[GuidKey(f.desc.instance)] = f.endpoint;
            SessionDesc reported = f.desc;
            // The answer does not carry the application. A host replies to a query when the
            // application matches its own, so the searched one is filled in.
            reported.application = desc->application;
            if (!callback(&reported, &left, 0, context)) return DP_OK;
        }
        // The closing call has no session and carries DPESC_TIMEDOUT. It is made even when nothing
        // was found, but not when the callback stopped the listing.
        callback(nullptr, &left, DPESC_TIMEDOUT, context);
        return DP_OK;
    }

    HRESULT Open(const SessionDesc* desc, DWORD flags) override {
        if (desc == nullptr) return DPERR_INVALIDPARAMS;
        // A lost session still counts as open, so the game has to Close it before it can open
        // another.
        if (Mirror().open) return DPERR_ALREADYINITIALIZED;
        if (!connection_) return DPERR_NOCONNECTION;
        if (flags == DPOPEN_CREATE) return OpenCreate(*desc);
        if (flags == DPOPEN_JOIN) return OpenJoin(*desc);
        return DPERR_INVALIDFLAGS;
    }

    // Runs in two steps: BeginClose lets the queued frames leave, then FinishClose drops what
    // remains and resets the state. The wait between them is in real time and ends early once the
    // last link is gone. With no session open it does nothing.
    HRESULT Close() override {
        if (!Mirror().open) return DP_OK;
        auto flushed = std::make_shared<std::promise<void>>();
        std::future<void> done = flushed->get_future();
        // Posted after the work of earlier Send calls, so their frames are already in the links'
        // write queues when BeginClose looks at them.
        asio::post(io_, [this, flushed] { BeginClose(flushed); });
        done.wait_for(kFlushLimit);
        Call([this] { FinishClose(); });
        std::lock_guard lock(mu_);
        // Cleared after FinishClose, when the links are gone, so that messages of this session are
        // not received in the next one.
        queue_.clear();
        return DP_OK;
    }

    HRESULT CreatePlayer(DPID* id, const char* shortName, void*, const void*, DWORD, DWORD) override {
        if (id == nullptr) return DPERR_INVALIDPARAMS;
        // Works on a copy, so mu_ is free while the I/O thread handles the request and publishes
        // the result.
        const MirrorState m = Mirror();
        if (!m.open) return DPERR_INVALIDOBJECT;
        if (m.lost) return DPERR_CONNECTIONLOST;
        // One local player per session object: a second call is refused while the first player
        // exists.
        if (m.local != 0) return DPERR_ALREADYINITIALIZED;
        char name[kPlayerNameSize];
        wire::CopyField(name, sizeof name, shortName);
        // Shared with the I/O thread, so a late answer has a live promise to set even if this call
        // has given up and returned.
        auto answer = std::make_shared<std::promise<std::pair<HRESULT, DPID>>>();
        std::future<std::pair<HRESULT, DPID>> result = answer->get_future();
        asio::post(io_, [this, answer, n = std::string(name)] { BeginCreatePlayer(n, answer); });
        // BeginCreatePlayer's own timer answers after 5000 ms. Waiting 5500 ms here lets that
        // answer arrive first, and this timeout is left for an I/O thread that is itself held up.
        if (result.wait_for(kAnswerLimit + milliseconds(500)) != std::future_status::ready) return DPERR_TIMEOUT;
        const auto [hr, given] = result.get();
        if (hr == DP_OK) *id = given;
        return hr;
    }

    HRESULT DestroyPlayer(DPID id) override {
        const MirrorState m = Mirror();
        if (!m.open) return DPERR_INVALIDOBJECT;
        // The test for 0 matters when there is no local player: m.local is then 0 as well, and the
        // comparison alone would accept it.
        if (id == 0 || id != m.local) return DPERR_INVALIDPLAYER;
        Call([this] { DestroyLocalPlayer(); });
        return DP_OK;
    }

    HRESULT EnumPlayers(const GUID* session, EnumPlayersCallback callback, void* context, DWORD) override {
        if (callback == nullptr) return DPERR_INVALIDPARAMS;
        // The callback runs on this copy without the lock, so it may call back into the session.
        // Holding mu_, which is not recursive, would make such a call deadlock.
        const MirrorState m = Mirror();
        if (!m.open) return DPERR_NOSESSIONS;
        if (session != nullptr && !SameGuid(*session, m.desc.instance)) return DPERR_NOSESSIONS;
        for (const auto& [id, name] : m.players) {
            if (!callback(id, name.c_str(), 0, context)) break;
        }
        return DP_OK;
    }

    HRESULT GetSessionDesc(void* buffer, DWORD* size) override {
        if (size == nullptr) return DPERR_INVALIDPARAMS;
        const MirrorState m = Mirror();
        if (!m.open) return DPERR_NOSESSIONS;
        // Serves the usual two calls: one with no buffer learns the size, the next gets the data.
        if (buffer == nullptr || *size < sizeof(SessionDesc)) {
            *size = sizeof(SessionDesc);
            return DPERR_BUFFERTOOSMALL;
        }
        std::memcpy(buffer, &m.desc, sizeof(SessionDesc));
        *size = sizeof(SessionDesc);
        return DP_OK;
    }

    // DP_OK means the frame was accepted, not that it arrived. The addressee is checked against
    // the mirror now and looked up again in Route, so a frame for a player who leaves in between
    // goes nowhere.
    HRESULT Send(DPID from, DPID to, DWORD, const void* data, DWORD size) override {
        if (size > kMaxSessionMessage || (size > 0 && data == nullptr)) return DPERR_INVALIDPARAMS;
        std::vector<uint8_t> frame;
        {
            std::lock_guard lock(mu_);
            if (!mirror_.open) return DPERR_INVALIDOBJECT;
            if (mirror_.lost) return DPERR_CONNECTIONLOST;
            if (from == 0 || from != mirror_.local) return DPERR_INVALIDPLAYER;
            if (to != DPID_ALLPLAYERS && mirror_.players.count(to) == 0) return DPERR_INVALIDPLAYER;
            // A message to oneself skips the network and goes straight into the receive queue. A
            // message to DPID_ALLPLAYERS is not looped back, because Route passes over the local
            // player.
            if (to == mirror_.local) {
                const auto* p = static_cast<const uint8_t*>(data);
                queue_.push_back({from, to, std::vector<uint8_t>(p, p + size)});
                cv_.notify_all();
                return DP_OK;
            }
        }
        // Encoded outside the lock, so copying a large message does not hold up the I/O thread's
        // deliveries.
        wire::EncodeData(from, to, data, size, &frame);
        asio::post(io_, [this, to, f = std::move(frame)]() mutable { Route(to, std::move(f)); });
        return DP_OK;
    }

    // Takes messages strictly in order of arrival, system messages among them. A buffer that is
    // too small leaves the message at the front and reports the size it needs, so the caller can
    // retry without losing it.
    HRESULT Receive(DPID* from, DPID* to, DWORD, void* buffer, DWORD* size) override {
        if (from == nullptr || to == nullptr || size == nullptr) return DPERR_INVALIDPARAMS;
        std::lock_guard lock(mu_);
        // Without a session there is simply nothing to receive.
        if (queue_.empty()) return DPERR_NOMESSAGES;
        const Queued& q = queue_.front();
        if (buffer == nullptr || *size < q.bytes.size()) {
            *size = static_cast<DWORD>(q.bytes.size());
            return DPERR_BUFFERTOOSMALL;
        }
        if (!q.bytes.empty()) std::memcpy(buffer, q.bytes.data(), q.bytes.size());
        *size = static_cast<DWORD>(q.bytes.size());
        *from = q.from;
        *to = q.to;
        queue_.pop_front();
        return DP_OK;
    }

    HRESULT GetPlayerData(DPID id, void* data, DWORD* size, DWORD) override { return playerData_.Get(id, data, size); }
    HRESULT SetPlayerData(DPID id, const void* data, DWORD size, DWORD) override {
        return playerData_.Set(id, data, size);
    }

    // Waits in real time, unlike WaitGameTime, and returns at once if a message is already queued.
    // The caller still has to call Receive, and may find nothing there after a timeout.
    void WaitForMessage(DWORD ms) override {
        std::unique_lock lock(mu_);
        cv_.wait_for(lock, milliseconds(ms), [this] { return !queue_.empty(); });
    }

private:
    // Private, so the object cannot be deleted from outside and goes through Release, which stops
    // the thread first.
    ~NetSession() override = default;

    // --- What the game's thread sees --------------------------------------------
    struct Queued {
        // For a message from another player, to is this machine's player even when the sender
        // addressed everyone.
        DPID from;
        DPID to;
        std::vector<uint8_t> bytes;
    };
    // A snapshot of the I/O thread's state, written by Publish. Whatever changes the open or lost
    // state, the local id or the players has to call Publish, or the game goes on seeing the old
    // values.
    struct MirrorState {
        bool open = false;
        bool lost = false;
        DPID local = 0;
        SessionDesc desc{};
        std::map<DPID, std::string> players;
    };
    MirrorState Mirror() {
        std::lock_guard lock(mu_);
        return mirror_;
    }

    // --- The I/O thread's state --------------------------------------------------
    struct Link {
        // The role decides which frames a link may send: HandleFrame's handlers treat a frame that
        // does not fit the role as a broken protocol. On the host a guest's link goes New, Joiner,
        // Player. On the guest the same connection goes Host, Player. Between guests the accepting
        // side goes New, Player, or New, Peer, Player when the hello comes before the host's
        // announcement.
        enum class Role {
            New,     // accepted, not yet introduced
            Joiner,  // a guest that was let in and has no player yet
            Host,    // this guest's link to the host, before its player exists
            Peer,    // introduced as a player the host has not announced yet
            Player,  // the link of a player of the session
        };
        explicit Link(asio::io_context& io) : socket(io) {}
        // Handlers capture the LinkPtr, so the socket and the buffers live until the last pending
        // operation has completed, even after DropLink.
        tcp::socket socket;
        wire::FrameReader reader;
        std::array<uint8_t, 2048> readBuffer{};
        // The front element is the one being written and stays here until its write completes, so
        // an empty queue means nothing is left to send.
        std::deque<std::vector<uint8_t>> writes;
        bool writing = false;
        // Set once by DropLink. Handlers test it first, since an operation may complete after the
        // link was given up.
        bool closed = false;
        // Makes WriteNext drop the link once the queue is empty. Used for a refused join and for
        // closing.
        bool closeWhenFlushed = false;
        Role role = Role::New;
        DPID id = 0;
        // The address seen on the connection, in host byte order. The host passes it on to other
        // guests so that they know where to dial.
        uint32_t remoteIpv4 = 0;
        SteadyClock::time_point lastReceived = SteadyClock::now();
        SteadyClock::time_point lastSent = SteadyClock::now();
        // Start of the current introduction stage, measured against kIntroductionLimit. It
        // restarts on a join and on a peer's hello.
        SteadyClock::time_point since = SteadyClock::now();
        std::vector<std::vector<uint8_t>> held;  // data of a Peer link, played once it is announced
    };
    using LinkPtr = std::shared_ptr<Link>;

    struct Player {
        std::string name;
        // Address and port of the player's own listener. Both are 0 for the local player, whose
        // address others take from their connection to it.
        uint32_t ipv4 = 0;
        uint16_t port = 0;
        bool local = false;
        LinkPtr link;                             // null: this machine's player, or not linked yet
        std::deque<std::vector<uint8_t>> outbox;  // frames waiting for the link
        SteadyClock::time_point since = SteadyClock::now();
        bool dialing = false;  // this machine connects to it
    };

    struct Found {
        SessionDesc desc;
        udp::endpoint endpoint;  // address of the host, port of its listener
    };
    struct Search {
        // Each search has its own socket, bound to a port the system picks, so it needs neither
        // the session ports nor an open session.
        Search(asio::io_context& io, uint32_t n) : socket(io), nonce(n) {}
        udp::socket socket;
        uint32_t nonce;
        std::array<uint8_t, 512> buffer{};
        udp::endpoint sender;
        std::vector<Found> found;  // under mu_
    };

    // Runs f on the I/O thread and waits for it.
    template <class F>
    void Call(F&& f) {
        // Must not be used on the I/O thread: the posted work could not start until the wait
        // ended, and the wait would not end without it. It also needs that thread to be running,
        // so Release uses it before stopping io_.
        std::promise<void> done;
        asio::post(io_, [&] {
            f();
            done.set_value();
        });
        done.get_future().wait();
    }

    // Waits until `done` or `ms` of the game's clock have passed, sleeping for
    // real at most a millisecond between reads of the clock, so a wait on a
    // virtual clock lasts about as long in real time.
    template <class F>
    void WaitGameTime(DWORD ms, F done) {
        // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x00000010 it
        // gives 0x20, that is 32 ms.
        const DWORD start = timeGetTime();
        while (!done() && timeGetTime() - start < ms) {
            std::unique_lock lock(mu_);
            cv_.wait_for(lock, milliseconds(1));
        }
    }

    static std::string GuidKey(const GUID& g) {
        // Joins the four fields into a 16-byte string, 4 + 2 + 2 + 8, for use as a map key. It
        // stays inside this process, so byte order does not matter.
        return std::string(reinterpret_cast<const char*>(&g.Data1), 4) +
               std::string(reinterpret_cast<const char*>(&g.Data2), 2) +
               std::string(reinterpret_cast<const char*>(&g.Data3), 2) +
               std::string(reinterpret_cast<const char*>(g.Data4), 8);
    }

    bool QueryTargets(std::vector<udp::endpoint>* targets) {
        std::vector<asio::ip::address_v4> addresses;
        if (host_.empty()) {
            // A host on this machine can hear both the loopback and the broadcast query and answer
            // twice. ReceiveAnswers keeps the first answer of each instance.
            addresses.push_back(asio::ip::address_v4::loopback());
            addresses.push_back(asio::ip::address_v4::broadcast());
        } else {
            asio::error_code ec;
            // The lookup blocks, so it runs on the game's thread with a context of its own and
            // leaves the I/O thread free to serve links.
            asio::io_context lookup;
            udp::resolver resolver(lookup);
            auto results = resolver.resolve(udp::v4(), host_, "", ec);
            if (ec) return false;
            for (const auto& r : results) addresses.push_back(r.endpoint().address().to_v4());
        }
        // Without a given port each address is tried on the whole session range, as a host takes
        // the first free port there. Two addresses thus give 2 * kSessionPortCount targets, while
        // a given port gives one per address.
        const uint16_t base = port_ != 0 ? port_ : SessionBasePort();
        const uint16_t count = port_ != 0 ? 1 : kSessionPortCount;
        for (const auto& a : addresses) {
            for (uint16_t i = 0; i < count; ++i) targets->emplace_back(a, static_cast<uint16_t>(base + i));
        }
        return !targets->empty();
    }

    void StartSearch(const std::shared_ptr<Search>& search, const wire::Query& query,
                     const std::vector<udp::endpoint>& targets) {
        asio::error_code ec;
        search->socket.open(udp::v4(), ec);
        if (ec) return;
        // The system refuses to send to the broadcast address unless this option is set.
        search->socket.set_option(asio::socket_base::broadcast(true), ec);
        auto datagram = std::make_shared<std::array<uint8_t, wire::kQuerySize>>();
        wire::EncodeQuery(query, datagram.get());
        for (const auto& t : targets) {
            // The empty handler holds the datagram, which must outlive the send. Errors of single
            // targets are ignored because the others may still answer.
            search->socket.async_send_to(asio::buffer(*datagram), t, [datagram](asio::error_code, size_t) {});
        }
        ReceiveAnswers(search);
    }

    void ReceiveAnswers(const std::shared_ptr<Search>& search) {
        // One receive is pending at a time, since buffer and sender are reused, and the handler
        // starts the next one. The captured search keeps the object alive until the socket closes.
        search->socket.async_receive_from(
            asio::buffer(search->buffer), search->sender, [this, search](asio::error_code ec, size_t n) {
                if (ec) return;
                wire::Answer answer;
                // The nonce ties the answer to this search. Datagrams that do not decode or carry
                // another nonce are skipped and the receive goes on.
                if (wire::DecodeAnswer(search->buffer.data(), n, &answer) && answer.nonce == search->nonce &&
                    search->sender.address().is_v4()) {
                    Found f{};
                    f.desc.flags = answer.flags;
                    f.desc.instance = answer.instance;
                    f.desc.maxPlayers = answer.maxPlayers;
                    f.desc.currentPlayers = answer.currentPlayers;
                    wire::CopyField(f.desc.name, sizeof f.desc.name, answer.name);
                    // The answer comes from the UDP port, but joining needs the TCP listener,
                    // whose number is in the answer. The two differ when a former guest has become
                    // host.
                    f.endpoint = udp::endpoint(search->sender.address(), answer.port);
                    std::lock_guard lock(mu_);
                    const bool seen = std::any_of(search->found.begin(), search->found.end(), [&](const Found& o) {
                        return SameGuid(o.desc.instance, f.desc.instance);
                    });
                    if (!seen) search->found.push_back(f);
                }
                ReceiveAnswers(search);
            });
    }

    HRESULT OpenCreate(const SessionDesc& desc) {
        HRESULT hr = DP_OK;
        Call([&] {
            const uint16_t base = SessionBasePort();
            for (uint16_t i = 0; i < kSessionPortCount; ++i) {
                // Looks for a number free for both TCP and UDP. If base + 0 is free for TCP but
                // taken for UDP, both sockets are closed and base + 1 is tried. After the last
                // failure the acceptor is closed, which the test below the loop relies on.
                if (Listen(static_cast<uint16_t>(base + i)) && Respond(static_cast<uint16_t>(base + i))) break;
                CloseListeners();
            }
            if (!acceptor_.is_open()) {
                hr = DPERR_UNAVAILABLE;
                return;
            }
            desc_ = desc;
            desc_.instance = RandomGuid();
            // A maximum of 0 asks for the largest session. Other values are limited to 1 through
            // kMaxSessionPlayers.
            desc_.maxPlayers =
                std::clamp<DWORD>(desc.maxPlayers == 0 ? kMaxSessionPlayers : desc.maxPlayers, 1, kMaxSessionPlayers);
            // The caller's text may fill the whole field. A terminator is forced here because both
            // fields are read as strings later.
            desc_.name[sizeof desc_.name - 1] = '\0';
            desc_.password[sizeof desc_.password - 1] = '\0';
            open_ = true;
            host_role_ = true;
            // Gives a start between 0x10000 and 0x3FFFFFFF. A random word of 0xC0000005 is masked
            // to 5 and becomes 0x10005, so the first player gets 0x10006 from NextId.
            nextId_ = (RandomWord() & 0x3FFFFFFFu) | 0x10000u;
            StartTicker();
            Publish();
        });
        return hr;
    }

    HRESULT OpenJoin(const SessionDesc& desc) {
        // The session must have been reported by an EnumSessions of this object. Entries survive
        // Close, so a session can be joined again without a new search.
        const auto it = known_.find(GuidKey(desc.instance));
        if (it == known_.end()) return DPERR_NOSESSIONS;
        const udp::endpoint target = it->second;
        auto answer = std::make_shared<std::promise<HRESULT>>();
        std::future<HRESULT> result = answer->get_future();
        wire::JoinBody join;
        join.application = desc.application;
        join.instance = desc.instance;
        wire::CopyField(join.password, sizeof join.password, desc.password);
        asio::post(io_, [this, answer, target, join] {
            BeginJoin(tcp::endpoint(target.address(), target.port()), join, answer);
        });
        if (result.wait_for(kAnswerLimit + milliseconds(500)) != std::future_status::ready) {
            // The I/O thread gave no answer in time, so a join that is half done is undone before
            // the error is returned. Otherwise it could still open the session afterwards.
            Call([this] { FinishClose(); });
            return DPERR_TIMEOUT;
        }
        return result.get();
    }

    // Port 0 lets the system choose, as guests do: their port reaches the others through the host
    // and need not be in the session range. On failure the acceptor may be left open, and
    // OpenCreate closes it before the next try.
    bool Listen(uint16_t port) {
        asio::error_code ec;
        acceptor_.open(tcp::v4(), ec);
        if (ec) return false;
        acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        acceptor_.bind(tcp::endpoint(asio::ip::address_v4::any(), port), ec);
        if (ec) return false;
        acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) return false;
        Accept();
        return true;
    }

    bool Respond(uint16_t port) {
        asio::error_code ec;
        responder_.open(udp::v4(), ec);
        if (ec) return false;
        responder_.bind(udp::endpoint(asio::ip::address_v4::any(), port), ec);
        if (ec) return false;
        ReceiveQueries();
        return true;
    }

    void CloseListeners() {
        asio::error_code ignored;
        acceptor_.close(ignored);
        responder_.close(ignored);
    }

    void Accept() {
        auto link = std::make_shared<Link>(io_);
        acceptor_.async_accept(link->socket, [this, link](asio::error_code ec) {
            if (ec) return;
            // A connection may be accepted while no session is usable. It is closed at once, and
            // the chain goes on accepting.
            if (!open_ || lost_) {
                asio::error_code ignored;
                link->socket.close(ignored);
            } else {
                asio::error_code e2;
                const auto remote = link->socket.remote_endpoint(e2);
                if (!e2 && remote.address().is_v4()) link->remoteIpv4 = remote.address().to_v4().to_uint();
                link->socket.set_option(tcp::no_delay(true), e2);
                links_.insert(link);
                Read(link);
            }
            Accept();
        });
    }

    void ReceiveQueries() {
        responder_.async_receive_from(asio::buffer(queryBuffer_), querySender_, [this](asio::error_code ec, size_t n) {
            if (ec) return;
            wire::Query query;
            // A query that does not match, or that finds the session full, gets no reply at all,
            // so the searching player does not see the session.
            if (open_ && !lost_ && host_role_ && wire::DecodeQuery(queryBuffer_.data(), n, &query) &&
                SameGuid(query.application, desc_.application) &&
                std::strncmp(query.password, desc_.password, sizeof query.password) == 0 &&
                PlayerCount() < desc_.maxPlayers) {
                asio::error_code e2;
                const uint16_t port = acceptor_.local_endpoint(e2).port();
                wire::Answer a;
                a.nonce = query.nonce;
                a.instance = desc_.instance;
                a.flags = desc_.flags;
                a.maxPlayers = desc_.maxPlayers;
                a.currentPlayers = PlayerCount();
                a.port = port;
                wire::CopyField(a.name, sizeof a.name, desc_.name);
                auto datagram = std::make_shared<std::array<uint8_t, wire::kAnswerSize>>();
                wire::EncodeAnswer(a, datagram.get());
                // The destination is taken when the send starts, so the next receive may overwrite
                // querySender_. The datagram is kept by the handler until it has left.
                responder_.async_send_to(asio::buffer(*datagram), querySender_,
                                         [datagram](asio::error_code, size_t) {});
            }
            ReceiveQueries();
        });
    }

    DWORD PlayerCount() const {
        DWORD n = static_cast<DWORD>(players_.size());
        // A guest that was let in holds a seat before it has a player. With a maximum of 4, three
        // players and one Joiner fill the session, so two guests cannot both be promised the last
        // seat.
        for (const LinkPtr& l : links_) {
            if (l->role == Link::Role::Joiner) ++n;
        }
        return n;
    }

    void BeginJoin(const tcp::endpoint& target, const wire::JoinBody& join,
                   const std::shared_ptr<std::promise<HRESULT>>& answer) {
        auto link = std::make_shared<Link>(io_);
        link->role = Link::Role::Host;
        link->remoteIpv4 = target.address().to_v4().to_uint();
        // Entered before it is connected, so that FailJoin and FinishClose can close it and
        // thereby abort the connection attempt.
        links_.insert(link);
        joinAnswer_ = answer;
        joinBody_ = join;
        auto timer = std::make_shared<asio::steady_timer>(io_, kAnswerLimit);
        timer->async_wait([this, link, timer](asio::error_code ec) {
            // A cancelled timer reports an error. One that had already expired finds joinAnswer_
            // empty if the join has been settled, and the promise is not set twice.
            if (!ec && joinAnswer_) FailJoin(DPERR_NOSESSIONS);
        });
        joinTimer_ = timer;
        link->socket.async_connect(target, [this, link](asio::error_code ec) {
            if (ec) {
                if (joinAnswer_) FailJoin(DPERR_NOSESSIONS);
                return;
            }
            asio::error_code e2;
            link->socket.set_option(tcp::no_delay(true), e2);
            std::vector<uint8_t> frame;
            wire::EncodeJoin(joinBody_, &frame);
            Write(link, std::move(frame));
            Read(link);
        });
    }

    // Ends a join that has not opened the session. The promise is moved out first, so nothing that
    // runs during the cleanup can answer it again, and it is set last, when the links and
    // listeners are gone.
    void FailJoin(HRESULT hr) {
        auto answer = std::move(joinAnswer_);
        joinAnswer_.reset();
        if (joinTimer_) joinTimer_->cancel();
        for (const LinkPtr& l : std::vector<LinkPtr>(links_.begin(), links_.end())) DropLink(l);
        CloseListeners();
        if (answer) answer->set_value(hr);
    }

    void BeginCreatePlayer(const std::string& name,
                           const std::shared_ptr<std::promise<std::pair<HRESULT, DPID>>>& answer) {
        if (!open_ || lost_) {
            answer->set_value({DPERR_CONNECTIONLOST, 0});
            return;
        }
        if (host_role_) {
            // The host needs no one's consent: it gives itself an id at once and becomes the
            // player that guests find first in the list they receive.
            const DPID id = NextId();
            AddPlayer(id, name, 0, 0, /*local=*/true);
            hostId_ = id;
            localId_ = id;
            // Published before the promise is set, so that the game's thread, once woken, can
            // already use the new id in Send.
            Publish();
            answer->set_value({DP_OK, id});
            return;
        }
        const LinkPtr host = HostLink();
        if (host == nullptr) {
            answer->set_value({DPERR_CONNECTIONLOST, 0});
            return;
        }
        createAnswer_ = answer;
        wire::CreatePlayerBody body;
        wire::CopyField(body.name, sizeof body.name, name.c_str());
        asio::error_code ec;
        // The listener opened on joining. The host passes this port to the other guests along with
        // the address it sees for this one.
        body.port = acceptor_.local_endpoint(ec).port();
        pendingName_ = name;
        std::vector<uint8_t> frame;
        wire::EncodeCreatePlayer(body, &frame);
        Write(host, std::move(frame));
        auto timer = std::make_shared<asio::steady_timer>(io_, kAnswerLimit);
        timer->async_wait([this, timer](asio::error_code ec) {
            if (ec || !createAnswer_) return;
            auto a = std::move(createAnswer_);
            createAnswer_.reset();
            a->set_value({DPERR_TIMEOUT, 0});
        });
    }

    LinkPtr HostLink() const {
        for (const LinkPtr& l : links_) {
            // Finds the link while the guest has no player yet. OnPlayerCreated then turns it into
            // a Player link and this returns null, so a guest creates one player per join.
            if (l->role == Link::Role::Host) return l;
        }
        return nullptr;
    }

    DPID NextId() {
        do {
            // Skips 0, which stands for no player, and ids in use. Because it counts upward, the
            // id of a player who left is not given out again until the counter wraps.
            ++nextId_;
        } while (nextId_ == 0 || players_.count(nextId_) != 0);
        return nextId_;
    }

    void AddPlayer(DPID id, const std::string& name, uint32_t ipv4, uint16_t port, bool local) {
        Player& p = players_[id];
        p.name = name;
        p.ipv4 = ipv4;
        p.port = port;
        p.local = local;
        p.since = SteadyClock::now();
    }

    void DestroyLocalPlayer() {
        if (localId_ == 0) return;
        // The notice goes out on the links before the player is erased. The receiving side accepts
        // it because the id is that of the link it came on.
        std::vector<uint8_t> frame;
        wire::EncodePlayerLeft(localId_, &frame);
        for (auto& [id, p] : players_) {
            if (p.link != nullptr) Write(p.link, frame);
        }
        players_.erase(localId_);
        localId_ = 0;
        Publish();
    }

    // --- Links -------------------------------------------------------------------
    void Read(const LinkPtr& link) {
        // One read is pending per link. What arrives may hold part of a frame or several, so the
        // reader collects bytes and the loop takes out the complete frames.
        link->socket.async_read_some(asio::buffer(link->readBuffer), [this, link](asio::error_code ec, size_t n) {
            if (link->closed) return;
            if (ec) {
                LinkLost(link);
                return;
            }
            link->lastReceived = SteadyClock::now();
            link->reader.Feed(link->readBuffer.data(), n);
            wire::Frame frame;
            const char* reason = nullptr;
            // A handler may drop the link, for example when the player says it is leaving. Frames
            // still in the buffer are then not handled.
            while (!link->closed) {
                const auto r = link->reader.Next(&frame, &reason);
                if (r == wire::FrameReader::Result::None) break;
                if (r == wire::FrameReader::Result::Damaged || !HandleFrame(link, frame)) {
                    LinkLost(link);
                    return;
                }
            }
            if (!link->closed) Read(link);
        });
    }

    void Write(const LinkPtr& link, std::vector<uint8_t> bytes) {
        if (link->closed) return;
        link->writes.push_back(std::move(bytes));
        // asio::async_write must not overlap with another write on the same socket, so a new write
        // starts here just when none is running. Otherwise the completion handler takes up the
        // queue.
        if (!link->writing) WriteNext(link);
    }

    void WriteNext(const LinkPtr& link) {
        if (link->writes.empty()) {
            link->writing = false;
            if (link->closeWhenFlushed) DropLink(link);
            return;
        }
        link->writing = true;
        // The buffer refers to the front element, which stays in place because adding to the end
        // of a deque does not move the others.
        asio::async_write(link->socket, asio::buffer(link->writes.front()), [this, link](asio::error_code ec, size_t) {
            if (link->closed) return;
            if (ec) {
                LinkLost(link);
                return;
            }
            link->lastSent = SteadyClock::now();
            link->writes.pop_front();
            WriteNext(link);
        });
    }

    void DropLink(const LinkPtr& link) {
        // May be called repeatedly: after the first time it does nothing. It tells nobody and
        // removes no player, which is the work of LinkLost and RemovePlayer.
        if (link->closed) return;
        link->closed = true;
        asio::error_code ignored;
        link->socket.shutdown(tcp::socket::shutdown_both, ignored);
        link->socket.close(ignored);
        links_.erase(link);
        // The last link to go during a close wakes the game's thread waiting in Close.
        if (closing_ && links_.empty()) NoteFlushed();
    }

    // A frame from a link; false when it breaks the protocol (the link goes).
    bool HandleFrame(const LinkPtr& link, const wire::Frame& frame) {
        switch (frame.kind) {
            case wire::FrameKind::KeepAlive:
                return true;
            case wire::FrameKind::Data:
                return OnData(link, frame);
            case wire::FrameKind::Join:
                return OnJoin(link, frame);
            case wire::FrameKind::JoinAccept:
                return OnJoinAccept(link, frame);
            case wire::FrameKind::JoinRefuse:
                return OnJoinRefuse(link, frame);
            case wire::FrameKind::CreatePlayer:
                return OnCreatePlayer(link, frame);
            case wire::FrameKind::PlayerCreated:
                return OnPlayerCreated(link, frame);
            case wire::FrameKind::PlayerAdded:
                return OnPlayerAdded(link, frame);
            case wire::FrameKind::PeerHello:
                return OnPeerHello(link, frame);
            case wire::FrameKind::PlayerLeft: {
                DPID id = 0;
                // A player can announce just its own departure: the id must be the one this link
                // belongs to.
                if (!wire::DecodePlayerLeft(frame, &id) || link->role != Link::Role::Player || id != link->id) {
                    return false;
                }
                RemovePlayer(id);
                return true;
            }
        }
        return false;
    }

    bool OnData(const LinkPtr& link, const wire::Frame& frame) {
        wire::DataBody body;
        if (!wire::DecodeData(frame, &body)) return false;
        if (link->role == Link::Role::Peer) {
            // A peer that sends this much before the host announces it loses its link, as opposed
            // to having single messages dropped.
            if (link->held.size() >= kMaxWaiting) return false;
            link->held.push_back(frame.body);
            return true;
        }
        if (link->role != Link::Role::Player && link->role != Link::Role::Host) return false;
        // The link says who sent it; a frame that claims another sender, or is
        // for a player not on this machine, is not passed on.
        if (body.from != link->id || (body.to != DPID_ALLPLAYERS && body.to != localId_) || localId_ == 0) {
            return true;
        }
        Deliver(link->id, body.bytes, body.size);
        return true;
    }

    void Deliver(DPID from, const uint8_t* bytes, size_t size) {
        std::lock_guard lock(mu_);
        // A game that stopped taking its messages loses the newest rather than
        // all of its memory.
        if (queue_.size() >= kMaxQueued) return;
        queue_.push_back({from, localId_, std::vector<uint8_t>(bytes, bytes + size)});
        cv_.notify_all();
    }

    void DeliverSystem(DWORD type, DPID id, const std::string& name) {
        SessionSystemMessage m{};
        m.type = type;
        m.playerId = id;
        wire::CopyField(m.shortName, sizeof m.shortName, name.c_str());
        std::lock_guard lock(mu_);
        const auto* p = reinterpret_cast<const uint8_t*>(&m);
        // Added without regard to kMaxQueued, so a full queue does not cost the game the news of a
        // player or of a lost session.
        queue_.push_back({DPID_SYSMSG, localId_, std::vector<uint8_t>(p, p + sizeof m)});
        cv_.notify_all();
    }

    bool OnJoin(const LinkPtr& link, const wire::Frame& frame) {
        wire::JoinBody join;
        // Just a link that has sent nothing else may join, and just the host decides, which
        // includes a guest that took over as host.
        if (!wire::DecodeJoin(frame, &join) || link->role != Link::Role::New || !host_role_) return false;
        HRESULT refusal = DP_OK;
        if (!SameGuid(join.application, desc_.application) || !SameGuid(join.instance, desc_.instance) ||
            std::strncmp(join.password, desc_.password, sizeof join.password) != 0) {
            refusal = DPERR_ACCESSDENIED;
        } else if (PlayerCount() >= desc_.maxPlayers) {
            refusal = DPERR_SESSIONFULL;
        }
        std::vector<uint8_t> out;
        if (refusal != DP_OK) {
            wire::EncodeJoinRefuse(refusal, &out);
            // Set before the refusal is queued. The link then closes when the frame has been
            // written, so the guest gets the reason and not merely a broken connection.
            link->closeWhenFlushed = true;
            Write(link, std::move(out));
            return true;
        }
        // From here the guest counts in PlayerCount. It has kIntroductionLimit to create its
        // player before Tick takes the seat back.
        link->role = Link::Role::Joiner;
        link->since = SteadyClock::now();
        wire::JoinAcceptBody accept;
        accept.flags = desc_.flags;
        accept.maxPlayers = desc_.maxPlayers;
        wire::CopyField(accept.name, sizeof accept.name, desc_.name);
        // The host first, so the guest knows whom its link leads to.
        const auto add = [&](DPID id, const Player& p) {
            wire::PlayerInfo& info = accept.players[accept.count++];
            info.id = id;
            wire::CopyField(info.name, sizeof info.name, p.name.c_str());
            // The host does not know under which address it is reached, so it sends 0 for itself
            // and the guest puts in the address it connected to.
            info.ipv4 = p.local ? 0 : p.ipv4;
            info.port = p.port;
        };
        if (players_.count(localId_) != 0) add(localId_, players_.at(localId_));
        for (const auto& [id, p] : players_) {
            if (id != localId_ && accept.count < kMaxSessionPlayers) add(id, p);
        }
        wire::EncodeJoinAccept(accept, &out);
        Write(link, std::move(out));
        return true;
    }

    bool OnJoinAccept(const LinkPtr& link, const wire::Frame& frame) {
        wire::JoinAcceptBody accept;
        if (!wire::DecodeJoinAccept(frame, &accept) || link->role != Link::Role::Host || !joinAnswer_) return false;
        // The first entry must be the host's own player, marked by address 0. A host that has not
        // created its player sends none, and the join then fails with DPERR_NOSESSIONS.
        if (accept.count == 0 || accept.players[0].ipv4 != 0) return false;
        if (!Listen(0)) {
            FailJoin(DPERR_UNAVAILABLE);
            return true;
        }
        desc_ = SessionDesc{};
        desc_.flags = accept.flags;
        desc_.instance = joinBody_.instance;
        desc_.application = joinBody_.application;
        desc_.maxPlayers = std::min<DWORD>(accept.maxPlayers, kMaxSessionPlayers);
        wire::CopyField(desc_.name, sizeof desc_.name, accept.name);
        wire::CopyField(desc_.password, sizeof desc_.password, joinBody_.password);
        for (uint8_t i = 0; i < accept.count; ++i) {
            const wire::PlayerInfo& info = accept.players[i];
            AddPlayer(info.id, info.name, i == 0 ? link->remoteIpv4 : info.ipv4, info.port, /*local=*/false);
        }
        // hostId_ is set and the link entered under it, but its role stays Host until this machine
        // has a player. The role is what HostLink looks for.
        hostId_ = accept.players[0].id;
        link->id = hostId_;
        players_[hostId_].link = link;
        open_ = true;
        host_role_ = false;
        if (joinTimer_) joinTimer_->cancel();
        StartTicker();
        // Has to precede set_value: Open returns as soon as the promise is set, and the game's
        // next call must find the session open.
        Publish();
        auto answer = std::move(joinAnswer_);
        joinAnswer_.reset();
        answer->set_value(DP_OK);
        return true;
    }

    bool OnJoinRefuse(const LinkPtr& link, const wire::Frame& frame) {
        HRESULT result = DP_OK;
        if (!wire::DecodeJoinRefuse(frame, &result) || link->role != Link::Role::Host || !joinAnswer_) return false;
        // The guest learns either that the session is full or that access was denied. Any other
        // code from the host is reported as the latter.
        FailJoin(result == DPERR_SESSIONFULL ? DPERR_SESSIONFULL : DPERR_ACCESSDENIED);
        return true;
    }

    bool OnCreatePlayer(const LinkPtr& link, const wire::Frame& frame) {
        wire::CreatePlayerBody body;
        // The Joiner role makes sure that a seat was checked in OnJoin, so there is no second test
        // for a full session here.
        if (!wire::DecodeCreatePlayer(frame, &body) || link->role != Link::Role::Joiner || !host_role_) return false;
        const DPID id = NextId();
        AddPlayer(id, body.name, link->remoteIpv4, body.port, /*local=*/false);
        std::vector<uint8_t> created;
        wire::EncodePlayerCreated(id, &created);
        Write(link, std::move(created));
        wire::PlayerInfo info;
        info.id = id;
        wire::CopyField(info.name, sizeof info.name, body.name);
        info.ipv4 = link->remoteIpv4;
        info.port = body.port;
        std::vector<uint8_t> added;
        wire::EncodePlayerAdded(info, &added);
        // The new player's own entry has no link until Attach below, so it is not sent the
        // announcement of itself.
        for (auto& [other, p] : players_) {
            if (p.link != nullptr) Write(p.link, added);
        }
        Attach(link, id);
        // Comes after Attach, because until then the guest would count twice, once as a player and
        // once as a Joiner.
        Publish();
        DeliverSystem(DPSYS_CREATEPLAYER, id, body.name);
        return true;
    }

    bool OnPlayerCreated(const LinkPtr& link, const wire::Frame& frame) {
        DPID id = 0;
        // A PlayerCreated that nobody waits for, such as one arriving after the timeout, counts as
        // a broken protocol and ends the link.
        if (!wire::DecodePlayerCreated(frame, &id) || link->role != Link::Role::Host || !createAnswer_) return false;
        if (players_.count(id) != 0) return false;
        AddPlayer(id, pendingName_, 0, 0, /*local=*/true);
        // Set before Attach and Dial: held messages are delivered when there is a local player,
        // and the hello sent to the others carries this id.
        localId_ = id;
        Attach(link, hostId_);
        // Every other player is reached from here: the newest player dials.
        for (auto& [other, p] : players_) {
            if (!p.local && p.link == nullptr) {
                p.dialing = true;
                // Counts the introduction limit from the start of dialing, not from the join,
                // which may have been a while ago.
                p.since = SteadyClock::now();
                Dial(other);
            }
        }
        Publish();
        auto answer = std::move(createAnswer_);
        createAnswer_.reset();
        answer->set_value({DP_OK, id});
        return true;
    }

    bool OnPlayerAdded(const LinkPtr& link, const wire::Frame& frame) {
        wire::PlayerInfo info;
        if (!wire::DecodePlayerAdded(frame, &info)) return false;
        // News of players is taken from the host alone, whose identity each machine tracks in
        // hostId_, also after the host has moved.
        if (link->role != Link::Role::Player || link->id != hostId_) return false;
        // A repeated announcement is harmless and ignored, so the game is not told twice of one
        // player.
        if (players_.count(info.id) != 0 || info.id == localId_) return true;
        AddPlayer(info.id, info.name, info.ipv4, info.port, /*local=*/false);
        Publish();
        DeliverSystem(DPSYS_CREATEPLAYER, info.id, info.name);
        // What the player sent before the host announced it comes after the news.
        for (const LinkPtr& l : links_) {
            if (l->role == Link::Role::Peer && l->id == info.id) {
                Attach(l, info.id);
                break;
            }
        }
        return true;
    }

    bool OnPeerHello(const LinkPtr& link, const wire::Frame& frame) {
        wire::PeerHelloBody hello;
        if (!wire::DecodePeerHello(frame, &hello) || link->role != Link::Role::New) return false;
        // Turns away a peer of another session, for instance one that reached a reused port, and
        // one that claims this machine's own id.
        if (!SameGuid(hello.instance, desc_.instance) || hello.id == localId_) return false;
        link->id = hello.id;
        link->since = SteadyClock::now();
        const auto it = players_.find(hello.id);
        if (it == players_.end()) {
            link->role = Link::Role::Peer;
            return true;
        }
        // A second link for a linked player is refused. Its role is still New, so LinkLost closes
        // it without removing the player, whose first link stays.
        if (it->second.link != nullptr || it->second.local) return false;
        Attach(link, hello.id);
        return true;
    }

    // The link becomes the player's: what waited for it leaves, what it
    // brought before the player was known is delivered.
    void Attach(const LinkPtr& link, DPID id) {
        Player& p = players_[id];
        p.link = link;
        p.dialing = false;
        link->role = Link::Role::Player;
        link->id = id;
        // Frames keep the order in which the game sent them: the waiting ones are queued here,
        // before Route can see the link and write newer ones.
        while (!p.outbox.empty()) {
            Write(link, std::move(p.outbox.front()));
            p.outbox.pop_front();
        }
        std::vector<std::vector<uint8_t>> held;
        held.swap(link->held);
        for (auto& body : held) {
            wire::Frame f{wire::FrameKind::Data, std::move(body)};
            wire::DataBody data;
            // The sender claimed in each frame is compared with the id now known, as OnData does
            // for frames on an introduced link.
            if (wire::DecodeData(f, &data) && data.from == id && localId_ != 0) Deliver(id, data.bytes, data.size);
        }
    }

    void Dial(DPID id) {
        const auto it = players_.find(id);
        if (it == players_.end() || it->second.link != nullptr || lost_ || !open_) return;
        const Player& p = it->second;
        auto link = std::make_shared<Link>(io_);
        const tcp::endpoint target(asio::ip::address_v4(p.ipv4), p.port);
        link->socket.async_connect(target, [this, link, id](asio::error_code ec) {
            // The state is looked up again because connecting takes time: the player may have
            // left, the session ended, or a link been attached meanwhile.
            const auto player = players_.find(id);
            if (player == players_.end() || !open_ || lost_ || player->second.link != nullptr) {
                asio::error_code ignored;
                link->socket.close(ignored);
                return;
            }
            if (ec) {
                auto timer = std::make_shared<asio::steady_timer>(io_, kConnectRetry);
                timer->async_wait([this, timer, id](asio::error_code e) {
                    if (!e) Dial(id);
                });
                return;
            }
            asio::error_code e2;
            link->socket.set_option(tcp::no_delay(true), e2);
            // Entered after connecting, so SessionLost and Tick do not see a link that is still
            // dialing. The check above closes such a link instead.
            links_.insert(link);
            std::vector<uint8_t> hello;
            wire::PeerHelloBody body;
            body.instance = desc_.instance;
            body.id = localId_;
            wire::EncodePeerHello(body, &hello);
            // The hello must be queued before Attach sends the waiting frames. The other side does
            // not accept data on a link that has not introduced itself.
            Write(link, std::move(hello));
            Attach(link, id);
            Read(link);
        });
    }

    void Route(DPID to, std::vector<uint8_t> frame) {
        if (!open_ || lost_) return;
        // Sends the frame straight to each addressee, not by way of the host. For a player without
        // a link it waits in the outbox, and when that is full the newest frame is dropped.
        for (auto& [id, p] : players_) {
            if (p.local || (to != DPID_ALLPLAYERS && to != id)) continue;
            if (p.link != nullptr) {
                Write(p.link, frame);
            } else if (p.outbox.size() < kMaxWaiting) {
                p.outbox.push_back(frame);
            }
        }
    }

    void LinkLost(const LinkPtr& link) {
        if (link->closed) return;
        const Link::Role role = link->role;
        const DPID id = link->id;
        // The link is dropped before the consequences are worked out, so that a nested call for
        // the same link returns at once. During a close no consequences follow, as the session is
        // ending anyway.
        DropLink(link);
        if (closing_) return;
        if (role == Link::Role::Host) {
            // Losing the host's link answers whichever call is waiting on it, so Open and
            // CreatePlayer fail at once and need not run into their timeouts.
            if (joinAnswer_) {
                FailJoin(DPERR_NOSESSIONS);
            } else if (createAnswer_) {
                auto a = std::move(createAnswer_);
                createAnswer_.reset();
                a->set_value({DPERR_CONNECTIONLOST, 0});
                SessionLost();
            } else if (open_) {
                SessionLost();
            }
            return;
        }
        if (role == Link::Role::Player) RemovePlayer(id);
    }

    void RemovePlayer(DPID id) {
        const auto it = players_.find(id);
        if (it == players_.end() || it->second.local) return;
        // Kept in a local variable because erasing the entry destroys the player's reference to
        // it.
        LinkPtr link = it->second.link;
        players_.erase(it);
        if (link != nullptr) DropLink(link);
        Publish();
        DeliverSystem(DPSYS_DESTROYPLAYER, id, "");
        // Last, so that the game reads of the player's departure before it reads that it now hosts
        // or that the session is lost.
        if (id == hostId_) HostGone();
    }

    // The host left: the remaining player with the lowest id hosts, or the
    // session is lost when it was not made to move its host.
    void HostGone() {
        if (!(desc_.flags & DPSESSION_MIGRATEHOST) || localId_ == 0) {
            SessionLost();
            return;
        }
        // Each machine works this out alone, without a vote, which relies on their lists agreeing.
        // With players 0x10006 (the host), 0x10007 and 0x10008, the departure of the first makes
        // 0x10007 the host everywhere.
        hostId_ = players_.begin()->first;  // players_ holds at least the local player
        // The next id must lie above those in use: in the example nextId_ becomes at least
        // 0x10008, and a newcomer gets 0x10009 or higher.
        for (const auto& [id, p] : players_) nextId_ = std::max(nextId_, id);
        if (hostId_ != localId_) return;
        host_role_ = true;
        const uint16_t base = SessionBasePort();
        // The TCP listener from joining stays as it is, and answers to queries name its port. If
        // no UDP port of the range is free, the session goes on but cannot be found by a search.
        for (uint16_t i = 0; i < kSessionPortCount && !responder_.is_open(); ++i) {
            if (!Respond(static_cast<uint16_t>(base + i))) {
                asio::error_code ignored;
                responder_.close(ignored);
            }
        }
        DeliverSystem(DPSYS_HOST, localId_, "");
    }

    void SessionLost() {
        if (lost_) return;
        // open_ stays true: the game can still read what is queued, Send reports the loss, and
        // Close resets the object.
        lost_ = true;
        for (const LinkPtr& l : std::vector<LinkPtr>(links_.begin(), links_.end())) DropLink(l);
        CloseListeners();
        Publish();
        DeliverSystem(DPSYS_SESSIONLOST, 0, "");
    }

    // Each run arms the next one, so ticks do not overlap. The chain ends when the timer is
    // cancelled or open_ is found false.
    void StartTicker() {
        ticker_.expires_after(kTickEvery);
        ticker_.async_wait([this](asio::error_code ec) {
            if (ec || !open_) return;
            Tick();
            if (open_) StartTicker();
        });
    }

    void Tick() {
        const auto now = SteadyClock::now();
        // A copy, because LinkLost can erase this link and, when the session is lost, the others
        // too. Those still in the copy are recognised by closed.
        for (const LinkPtr& l : std::vector<LinkPtr>(links_.begin(), links_.end())) {
            if (l->closed) continue;
            if (now - l->lastReceived >= kSilentLimit) {
                LinkLost(l);
                continue;
            }
            const bool introduced = l->role == Link::Role::Player || l->role == Link::Role::Host;
            if (!introduced && now - l->since >= kIntroductionLimit) {
                LinkLost(l);
                continue;
            }
            // Any frame proves the link alive, so a link with something still to write needs no
            // empty one.
            if (now - l->lastSent >= kKeepAliveEvery && l->writes.empty()) {
                std::vector<uint8_t> frame;
                wire::EncodeKeepAlive(&frame);
                Write(l, std::move(frame));
                // Noted now, not when the write completes, so the following ticks do not count the
                // same idle time again.
                l->lastSent = now;
            }
        }
        if (lost_) return;
        // A player this machine could not reach, or that never reached it,
        // cannot play: the one that dials gives the session up, the other
        // lets the player go.
        std::vector<DPID> unreachable;
        bool cutOff = false;
        for (const auto& [id, p] : players_) {
            if (p.local || p.link != nullptr || now - p.since < kIntroductionLimit) continue;
            if (p.dialing) cutOff = true;
            // Collected first and removed after the loop, since RemovePlayer erases from the map
            // being walked.
            unreachable.push_back(id);
        }
        if (cutOff) {
            SessionLost();
            return;
        }
        for (DPID id : unreachable) RemovePlayer(id);
    }

    void BeginClose(const std::shared_ptr<std::promise<void>>& flushed) {
        // Set first, so that from here on a failing link is merely dropped and the last one to go
        // completes the promise.
        closing_ = true;
        flushed_ = flushed;
        CloseListeners();
        for (const LinkPtr& l : std::vector<LinkPtr>(links_.begin(), links_.end())) {
            if (l->writes.empty()) {
                DropLink(l);
            } else {
                l->closeWhenFlushed = true;
            }
        }
        // With nothing to flush Close goes on immediately. If DropLink has already completed the
        // promise, NoteFlushed finds it gone and does nothing.
        if (links_.empty()) NoteFlushed();
    }

    void NoteFlushed() {
        if (flushed_) {
            flushed_->set_value();
            flushed_.reset();
        }
    }

    // Returns the object to its state before Open. The connection settings and the sessions found
    // earlier belong to the game's thread and are kept, so another Open may follow.
    void FinishClose() {
        for (const LinkPtr& l : std::vector<LinkPtr>(links_.begin(), links_.end())) DropLink(l);
        CloseListeners();
        ticker_.cancel();
        if (joinTimer_) joinTimer_->cancel();
        players_.clear();
        links_.clear();
        open_ = false;
        lost_ = false;
        host_role_ = false;
        closing_ = false;
        localId_ = 0;
        hostId_ = 0;
        joinAnswer_.reset();
        createAnswer_.reset();
        flushed_.reset();
        desc_ = SessionDesc{};
        Publish();
    }

    // Copies what the game's thread may read.
    void Publish() {
        std::lock_guard lock(mu_);
        mirror_.open = open_;
        mirror_.lost = lost_;
        mirror_.local = localId_;
        mirror_.desc = desc_;
        // desc_ is not kept up to date in this field. The count is worked out here and includes
        // guests that have no player yet.
        mirror_.desc.currentPlayers = PlayerCount();
        mirror_.players.clear();
        for (const auto& [id, p] : players_) mirror_.players[id] = p.name;
    }

    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> guard_;
    std::thread thread_;

    // Game thread only.
    bool connection_ = false;
    std::string host_;
    uint16_t port_ = 0;
    std::map<std::string, udp::endpoint> known_;  // enumerated sessions by instance
    PlayerDataStore playerData_;

    // I/O thread only.
    tcp::acceptor acceptor_;
    udp::socket responder_;
    std::array<uint8_t, 512> queryBuffer_{};
    udp::endpoint querySender_;
    asio::steady_timer ticker_;
    // Links in use, and a guest's link to the host while it is connecting. A link to another
    // player is entered once its dial succeeds.
    std::set<LinkPtr> links_;
    // Ordered by id, which HostGone uses: the first entry is the next host.
    std::map<DPID, Player> players_;
    SessionDesc desc_{};
    bool open_ = false;
    bool lost_ = false;
    bool host_role_ = false;
    bool closing_ = false;
    DPID localId_ = 0;
    DPID hostId_ = 0;
    DPID nextId_ = 0;
    // The requested name, kept while the host's answer is awaited because PlayerCreated brings
    // back just the id.
    std::string pendingName_;
    // Sent once the connection stands, and read again on acceptance, as the host's answer repeats
    // neither the instance nor the application nor the password.
    wire::JoinBody joinBody_;
    // Set while a join awaits its outcome, and moved out before it is answered. A promise may be
    // set just once, so handlers test this pointer first.
    std::shared_ptr<std::promise<HRESULT>> joinAnswer_;
    std::shared_ptr<asio::steady_timer> joinTimer_;
    std::shared_ptr<std::promise<std::pair<HRESULT, DPID>>> createAnswer_;
    std::shared_ptr<std::promise<void>> flushed_;

    // Shared, under mu_.
    std::mutex mu_;
    // Signalled when a message is queued, which is what WaitForMessage waits for. WaitGameTime
    // uses it merely for short sleeps.
    std::condition_variable cv_;
    std::deque<Queued> queue_;
    MirrorState mirror_;
};

}  // namespace

// Starts the object's I/O thread at once. The caller owns the session and ends it with Release.
Session* NewNetworkSession() { return new NetSession(); }

}  // namespace plat
