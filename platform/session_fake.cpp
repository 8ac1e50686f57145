// The in-process session service: sessions, players and queues in memory,
// delivery in order per addressee after an optional delay, faults drawn from a
// seeded generator, host migration and a lost session as the network service
// has them.
#include "platform/session_fake.h"

#include "platform/clock.h"
#include "platform/session_internal.h"
#include "platform/session_wire.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace plat::fake {
namespace {

// Runs sessions between endpoints within one process, without sockets. The endpoints share one
// State: Open makes them members of a hosted session, CreatePlayer gives them an id, and Send
// passes a copy to each addressee's Arrive, which applies the faults and fills that endpoint's
// queue for Receive. Receive and WaitForMessage also run Idle, which removes players silent for
// too long and calls the test's hook, so progress depends on polling. Once installed, the network
// supplies the endpoints CreateSession returns. Nothing here locks State, so its endpoints must
// share one thread.
class Endpoint;

// A message waiting at its addressee; Receive holds it back until the clock reaches due.
struct Queued {
    DWORD due;
    DPID from;
    DPID to;
    std::vector<uint8_t> bytes;
};

// An endpoint is in members from Open on, but in players and names only once it has created a
// player. Pointers here are not owning: Close takes an endpoint out before Release deletes it.
struct HostedSession {
    SessionDesc desc{};
    std::vector<Endpoint*> members;
    std::map<DPID, Endpoint*> players;
    std::map<DPID, std::string> names;
    // The hosting player's id, 0 until the hosting endpoint creates its player and again when the
    // session is lost.
    DPID host = 0;
};

}  // namespace

// Held through shared pointers by the Network, the installed factory and each endpoint, so an
// endpoint that outlives the Network still has a valid State.
struct Network::State {
    std::set<Endpoint*> endpoints;
    std::set<Endpoint*> owned;  // the test's peers, released with the network
    std::vector<std::shared_ptr<HostedSession>> sessions;
    // Incremented before use, so the first player gets 0x2A01. Ids rise across all sessions and
    // are not reused.
    DPID nextId = 0x2A00;
    uint32_t nextSession = 0;
    // The one source of randomness: the same seed and the same order of calls draw the same
    // faults.
    std::mt19937 rng{1};
    Faults faults;
    int loseNext = 0;
    int corruptNext = 0;
    std::function<void()> idleHook;
    bool inHook = false;
    Counts counts;
    struct Silent {
        DWORD since;
        DWORD ms;
    };
    std::map<DPID, Silent> silenced;
    bool installed = false;

    // The draw is below 1, so a fault set to 1 hits each time.
    double Chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
    void Idle();
    void CheckSilent();
    void PlayerGone(const std::shared_ptr<HostedSession>& s, DPID id);
};

namespace {

class Endpoint final : public Session {
public:
    explicit Endpoint(std::shared_ptr<Network::State> net) : net_(std::move(net)) { net_->endpoints.insert(this); }

    // Close comes first, while the other members can still be told and the session's pointers to
    // this object can be removed. Leaving owned keeps the Network's destructor from releasing the
    // object again.
    void Release() override {
        Close();
        net_->endpoints.erase(this);
        net_->owned.erase(this);
        delete this;
    }

    // The address is checked as the network service would check it, then dropped, since all
    // endpoints meet in State. After a failure the call may be repeated.
    HRESULT InitializeConnection(const void* address, DWORD size, DWORD flags) override {
        if (connection_) return DPERR_ALREADYINITIALIZED;
        if (flags != 0) return DPERR_INVALIDFLAGS;
        ParsedAddress parsed;
        const HRESULT hr = ParseConnectionAddress(address, size, &parsed);
        if (hr == DP_OK) connection_ = true;
        return hr;
    }

    HRESULT EnumConnections(const GUID*, EnumConnectionsCallback callback, void* context, DWORD) override {
        return ListConnections(callback, context);
    }

    HRESULT EnumSessions(const SessionDesc* desc, DWORD timeout, EnumSessionsCallback callback, void* context,
                         DWORD) override {
        if (desc == nullptr || callback == nullptr) return DPERR_INVALIDPARAMS;
        if (!connection_) return DPERR_NOCONNECTION;
        DWORD left = timeout;
        // Works on a copy of the list, because the callback may open or close sessions. Everything
        // is known at once, so the time-out is never waited for, and a change the callback makes
        // to it has no effect.
        for (const auto& s : std::vector<std::shared_ptr<HostedSession>>(net_->sessions)) {
            if (!Admits(*s, *desc)) continue;
            SessionDesc reported = s->desc;
            reported.currentPlayers = static_cast<DWORD>(s->members.size());
            // The password is blanked, so a caller must fill it in again before joining with this
            // description.
            std::memset(reported.password, 0, sizeof reported.password);
            if (reported.currentPlayers >= reported.maxPlayers) continue;
            // A callback that stops the listing does not get the closing time-out call.
            if (!callback(&reported, &left, 0, context)) return DP_OK;
        }
        callback(nullptr, &left, DPESC_TIMEDOUT, context);
        return DP_OK;
    }

    HRESULT Open(const SessionDesc* desc, DWORD flags) override {
        if (desc == nullptr) return DPERR_INVALIDPARAMS;
        if (session_ != nullptr) return DPERR_ALREADYINITIALIZED;
        if (!connection_) return DPERR_NOCONNECTION;
        if (flags == DPOPEN_CREATE) {
            auto s = std::make_shared<HostedSession>();
            s->desc = *desc;
            s->desc.name[sizeof s->desc.name - 1] = '\0';
            s->desc.password[sizeof s->desc.password - 1] = '\0';
            // 0 asks for the default of 4; other values are brought into 1 to 4, so 9 becomes 4
            // and 3 stays.
            s->desc.maxPlayers =
                std::clamp<DWORD>(desc->maxPlayers == 0 ? kMaxSessionPlayers : desc->maxPlayers, 1, kMaxSessionPlayers);
            // The counter makes each instance distinct within this network, which is what a join
            // looks for.
            s->desc.instance = GUID{++net_->nextSession, 0xFA4E, 0x5E55, {1, 2, 3, 4, 5, 6, 7, 8}};
            s->members.push_back(this);
            net_->sessions.push_back(s);
            session_ = s;
            host_ = true;
            return DP_OK;
        }
        if (flags != DPOPEN_JOIN) return DPERR_INVALIDFLAGS;
        for (const auto& s : net_->sessions) {
            if (!SameGuid(s->desc.instance, desc->instance)) continue;
            if (!Admits(*s, *desc)) return DPERR_ACCESSDENIED;
            if (s->members.size() >= s->desc.maxPlayers) return DPERR_SESSIONFULL;
            s->members.push_back(this);
            session_ = s;
            host_ = false;
            return DP_OK;
        }
        return DPERR_NOSESSIONS;
    }

    HRESULT Close() override {
        if (session_ == nullptr) return DP_OK;
        // A second reference keeps the session alive through the steps below, after session_ is
        // reset.
        auto s = session_;
        // Must run while local_ is still set: PlayerGone skips the endpoint with that id, so the
        // leaver is not told of its own departure.
        if (local_ != 0) net_->PlayerGone(s, local_);
        s->members.erase(std::remove(s->members.begin(), s->members.end(), this), s->members.end());
        // The last member to leave removes the session, so it is no longer listed or joinable.
        if (s->members.empty()) {
            auto& all = net_->sessions;
            all.erase(std::remove(all.begin(), all.end(), s), all.end());
        }
        session_.reset();
        local_ = 0;
        host_ = false;
        // Messages not yet received are dropped and cannot turn up in a later session.
        queue_.clear();
        return DP_OK;
    }

    // One player per endpoint. The other members get a system message, the creator does not, and
    // it learns of players already present through EnumPlayers.
    HRESULT CreatePlayer(DPID* id, const char* shortName, void*, const void*, DWORD, DWORD) override {
        if (id == nullptr) return DPERR_INVALIDPARAMS;
        if (session_ == nullptr) return DPERR_INVALIDOBJECT;
        if (local_ != 0) return DPERR_ALREADYINITIALIZED;
        const DPID given = ++net_->nextId;
        char name[kPlayerNameSize];
        wire::CopyField(name, sizeof name, shortName);
        session_->players[given] = this;
        session_->names[given] = name;
        // The hosting endpoint's player gives the session its host id, which PlayerGone compares
        // when somebody leaves.
        if (host_) session_->host = given;
        local_ = given;
        for (Endpoint* e : session_->members) {
            if (e != this) e->System(DPSYS_CREATEPLAYER, given, name);
        }
        *id = given;
        return DP_OK;
    }

    HRESULT DestroyPlayer(DPID id) override {
        if (session_ == nullptr) return DPERR_INVALIDOBJECT;
        if (id == 0 || id != local_) return DPERR_INVALIDPLAYER;
        local_ = 0;
        net_->PlayerGone(session_, id);
        return DP_OK;
    }

    HRESULT EnumPlayers(const GUID* session, EnumPlayersCallback callback, void* context, DWORD) override {
        if (callback == nullptr) return DPERR_INVALIDPARAMS;
        if (session_ == nullptr) return DPERR_NOSESSIONS;
        if (session != nullptr && !SameGuid(*session, session_->desc.instance)) return DPERR_NOSESSIONS;
        // Iterates over a copy, so a callback that adds or removes players does not disturb the
        // loop. The local player is listed too.
        for (const auto& [id, name] : std::map<DPID, std::string>(session_->names)) {
            if (!callback(id, name.c_str(), 0, context)) break;
        }
        return DP_OK;
    }

    HRESULT GetSessionDesc(void* buffer, DWORD* size) override {
        if (size == nullptr) return DPERR_INVALIDPARAMS;
        if (session_ == nullptr) return DPERR_NOSESSIONS;
        if (buffer == nullptr || *size < sizeof(SessionDesc)) {
            *size = sizeof(SessionDesc);
            return DPERR_BUFFERTOOSMALL;
        }
        SessionDesc d = session_->desc;
        // Counted now, as the stored description is not updated when members come and go. Members
        // without a player are included.
        d.currentPlayers = static_cast<DWORD>(session_->members.size());
        std::memcpy(buffer, &d, sizeof d);
        *size = sizeof d;
        return DP_OK;
    }

    HRESULT Send(DPID from, DPID to, DWORD, const void* data, DWORD size) override {
        if (size > kMaxSessionMessage || (size > 0 && data == nullptr)) return DPERR_INVALIDPARAMS;
        if (session_ == nullptr) return DPERR_INVALIDOBJECT;
        if (lost_) return DPERR_CONNECTIONLOST;
        if (from == 0 || from != local_) return DPERR_INVALIDPLAYER;
        if (to != DPID_ALLPLAYERS && session_->players.count(to) == 0) return DPERR_INVALIDPLAYER;
        // A silenced sender still gets DP_OK: its messages vanish without its noticing, as with a
        // dead line.
        if (net_->silenced.count(from) != 0) return DP_OK;
        const auto* p = static_cast<const uint8_t*>(data);
        const std::vector<uint8_t> bytes(p, p + size);
        // Each addressee gets its own copy and its own draws, so a fault can hit one and spare the
        // others. The sender is skipped even when it names itself.
        for (const auto& [id, e] : std::map<DPID, Endpoint*>(session_->players)) {
            if (id == from || (to != DPID_ALLPLAYERS && to != id)) continue;
            if (net_->silenced.count(id) != 0) continue;
            e->Arrive(from, id, bytes);
        }
        return DP_OK;
    }

    HRESULT Receive(DPID* from, DPID* to, DWORD, void* buffer, DWORD* size) override {
        if (from == nullptr || to == nullptr || size == nullptr) return DPERR_INVALIDPARAMS;
        // Runs before the queue is looked at, so messages caused by the hook or by a removed
        // player can be received in this same call.
        net_->Idle();
        // The signed difference stays right when the millisecond clock wraps. Just the front is
        // tested, which keeps the order: at time 130, a front due at 150 also holds back a later
        // message due at 120.
        if (queue_.empty() || static_cast<int32_t>(timeGetTime() - queue_.front().due) < 0) return DPERR_NOMESSAGES;
        const Queued& q = queue_.front();
        if (buffer == nullptr || *size < q.bytes.size()) {
            *size = static_cast<DWORD>(q.bytes.size());
            return DPERR_BUFFERTOOSMALL;
        }
        if (!q.bytes.empty()) std::memcpy(buffer, q.bytes.data(), q.bytes.size());
        *size = static_cast<DWORD>(q.bytes.size());
        *from = q.from;
        *to = q.to;
        // Last, because q refers to the front element.
        queue_.pop_front();
        return DP_OK;
    }

    HRESULT GetPlayerData(DPID id, void* data, DWORD* size, DWORD) override { return playerData_.Get(id, data, size); }
    HRESULT SetPlayerData(DPID id, const void* data, DWORD size, DWORD) override {
        return playerData_.Set(id, data, size);
    }

    // Does not block and ignores the time; a waiting loop moves on through the hook and whatever
    // advances the clock.
    void WaitForMessage(DWORD) override { net_->Idle(); }

    // A message between players, through the faults.
    void Arrive(DPID from, DPID to, std::vector<uint8_t> bytes) {
        Network::State& n = *net_;
        // Counted per addressee: one message to all in a session of four adds 3.
        ++n.counts.sent;
        const Faults& f = n.faults;
        // A forced loss is taken before any draw, and a rate of 0 draws nothing, so switching a
        // fault off also changes the random numbers later steps see.
        if (n.loseNext > 0 || (f.loss > 0 && n.Chance() < f.loss)) {
            if (n.loseNext > 0) --n.loseNext;
            ++n.counts.lost;
            return;
        }
        if (!bytes.empty() && (n.corruptNext > 0 || (f.corrupt > 0 && n.Chance() < f.corrupt))) {
            if (n.corruptNext > 0) --n.corruptNext;
            const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(n.rng);
            // The mask is 1 to 255, never 0, so the byte is certain to change: 0x41 with mask 0x01
            // becomes 0x40.
            bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1u + std::uniform_int_distribution<unsigned>(0, 254)(n.rng)));
            ++n.counts.corrupted;
        }
        DWORD delay = f.minDelay;
        if (f.maxDelay > f.minDelay) delay = std::uniform_int_distribution<DWORD>(f.minDelay, f.maxDelay)(n.rng);
        const DWORD due = timeGetTime() + delay;
        const bool twice = f.duplicate > 0 && n.Chance() < f.duplicate;
        // There must be a message to overtake, since the insertion below steps back from the end
        // of the queue.
        const bool overtake = f.reorder > 0 && !queue_.empty() && n.Chance() < f.reorder;
        Queued q{due, from, to, std::move(bytes)};
        if (twice) {
            queue_.push_back(q);
            ++n.counts.duplicated;
        }
        if (overtake) {
            // Goes in before the last message: A, B becomes A, C, B.
            queue_.insert(queue_.end() - 1, std::move(q));
            ++n.counts.reordered;
        } else {
            queue_.push_back(std::move(q));
        }
    }

    // Skips the faults and is due at once, but still queues behind earlier messages and waits for
    // them.
    void System(DWORD type, DPID id, const std::string& name) {
        SessionSystemMessage m{};
        m.type = type;
        m.playerId = id;
        wire::CopyField(m.shortName, sizeof m.shortName, name.c_str());
        const auto* p = reinterpret_cast<const uint8_t*>(&m);
        queue_.push_back({timeGetTime(), DPID_SYSMSG, local_, std::vector<uint8_t>(p, p + sizeof m)});
    }

    // Send fails from this moment, even before the message is read, while Receive goes on handing
    // out what is queued.
    void Lose() {
        lost_ = true;
        System(DPSYS_SESSIONLOST, 0, "");
    }

    // PlayerGone sets the session's host id; this sets the endpoint's own side and tells its user.
    void BecomeHost() {
        host_ = true;
        System(DPSYS_HOST, local_, "");
    }

    DPID Local() const { return local_; }

private:
    ~Endpoint() override = default;

    // Used for listing and joining alike. The comparison stops after 31 characters, so an asked
    // password without a terminator is not read past its end.
    static bool Admits(const HostedSession& s, const SessionDesc& asked) {
        return SameGuid(s.desc.application, asked.application) &&
               std::strncmp(s.desc.password, asked.password, sizeof s.desc.password - 1) == 0;
    }

    std::shared_ptr<Network::State> net_;
    bool connection_ = false;
    std::shared_ptr<HostedSession> session_;
    bool host_ = false;
    bool lost_ = false;
    DPID local_ = 0;
    std::deque<Queued> queue_;
    PlayerDataStore playerData_;
};

}  // namespace

// Silent players are checked on each call, but the hook does not nest: when it polls another
// endpoint, that Receive comes back here and returns before calling it again.
void Network::State::Idle() {
    CheckSilent();
    if (inHook || !idleHook) return;
    inHook = true;
    idleHook();
    inHook = false;
}

void Network::State::CheckSilent() {
    if (silenced.empty()) return;
    const DWORD now = timeGetTime();
    for (auto it = silenced.begin(); it != silenced.end();) {
        // Unsigned subtraction survives a clock wrap. Silenced at 1000 for 3000 ms, a player is
        // removed by the first poll at 4000 or later.
        if (now - it->second.since < it->second.ms) {
            ++it;
            continue;
        }
        const DPID id = it->first;
        // The entry goes before the player does, and erase returns the next position, so the loop
        // remains valid.
        it = silenced.erase(it);
        for (const auto& s : std::vector<std::shared_ptr<HostedSession>>(sessions)) {
            if (s->players.count(id) != 0) PlayerGone(s, id);
        }
    }
}

// The player left (or was found silent): the others are told, and when it
// hosted, the lowest remaining id hosts, or the session is lost.
void Network::State::PlayerGone(const std::shared_ptr<HostedSession>& s, DPID id) {
    // A player already removed, for example for silence, is not announced a second time when its
    // endpoint closes.
    if (s->players.erase(id) == 0) return;
    s->names.erase(id);
    for (Endpoint* e : s->members) {
        // Sent before any change of host, so members read of the departure first and of the new
        // host or the lost session after it.
        if (e->Local() != id) e->System(DPSYS_DESTROYPLAYER, id, "");
    }
    if (id != s->host) return;
    // Without the migration flag, or with no player left to take over, the remaining members lose
    // the session.
    if (!(s->desc.flags & DPSESSION_MIGRATEHOST) || s->players.empty()) {
        s->host = 0;
        for (Endpoint* e : s->members) {
            if (e->Local() != id) e->Lose();
        }
        return;
    }
    // The map is ordered by id, so the first entry is the lowest: when 0x2A01 leaves 0x2A02 and
    // 0x2A03, 0x2A02 hosts.
    s->host = s->players.begin()->first;
    s->players.begin()->second->BecomeHost();
}

Network::Network() : state_(std::make_shared<State>()) {}

// The factory is withdrawn before the peers are released. The loop runs over a copy because
// Release erases from owned.
Network::~Network() {
    Uninstall();
    for (Endpoint* e : std::vector<Endpoint*>(state_->owned.begin(), state_->owned.end())) e->Release();
}

void Network::Install() {
    state_->installed = true;
    // Endpoints made here are not entered in owned: whoever called CreateSession must release
    // them.
    SetSessionFactory([state = state_]() -> Session* { return new Endpoint(state); });
}

void Network::Uninstall() {
    // A network that is not installed leaves the current factory alone.
    if (!state_->installed) return;
    state_->installed = false;
    SetSessionFactory(nullptr);
}

// The network releases this endpoint at its end; a test may do so earlier, which takes it out of
// owned.
Session* Network::NewEndpoint() {
    auto* e = new Endpoint(state_);
    state_->owned.insert(e);
    return e;
}

// Reseeding restarts the draws, so a test can repeat a run. Messages already queued and the forced
// counts stay as they are.
void Network::SetFaults(const Faults& faults, uint32_t seed) {
    state_->faults = faults;
    state_->rng.seed(seed);
}

// Replaces the count rather than adding to it, and each addressee uses one up: with 1, a message
// to all misses just the lowest addressed id.
void Network::LoseNext(int n) { state_->loseNext = n; }
// Lost and empty messages do not use up this count.
void Network::CorruptNext(int n) { state_->corruptNext = n; }

// Traffic to and from the player stops at once, though messages already queued still arrive. A
// repeated call restarts the time.
void Network::Silence(DPID id, DWORD silentMs) { state_->silenced[id] = {timeGetTime(), silentMs}; }

void Network::SetIdleHook(std::function<void()> hook) { state_->idleHook = std::move(hook); }

Network::Counts Network::counts() const { return state_->counts; }

}  // namespace plat::fake
