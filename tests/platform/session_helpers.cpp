/*
 * Drives plat::Session over loopback for the tests and reads back what it delivers. HostSession
 * yields an open session with its player, while Connect, Enumerate and Join take a guest from a
 * bare connection to a player in it; both sides use the same application GUID and the password
 * "1.0", so they match. Next, Quiet and WaitForQueued poll one session's queue in real time, and
 * the System functions decode what Next returns. RawClient bypasses plat::Session: it queries by
 * UDP, then exchanges frames on a TCP socket of its own.
 */
#include "tests/platform/session_helpers.h"

#include "platform/session_wire.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <unistd.h>

namespace session_test {
namespace {

using Clock = std::chrono::steady_clock;
using asio::ip::tcp;
using asio::ip::udp;

// The deleter calls Release instead of delete, and copies of a Peer share this one reference. Wrap
// a pointer once only: a second wrapper would release it again.
std::shared_ptr<plat::Session> Owned(plat::Session* s) {
    return std::shared_ptr<plat::Session>(s, [](plat::Session* p) { p->Release(); });
}

}  // namespace

// The static is filled on the first call, so host and guests in one process get the same GUID.
// Data3 holds the low 16 bits of the process id, the rest is random.
GUID TestApplication() {
    static const GUID app = [] {
        std::mt19937 engine{std::random_device{}()};
        GUID g{};
        g.Data1 = static_cast<uint32_t>(engine());
        g.Data2 = static_cast<uint16_t>(engine());
        g.Data3 = static_cast<uint16_t>(getpid());
        for (uint8_t& b : g.Data4) b = static_cast<uint8_t>(engine());
        return g;
    }();
    return app;
}

// Process 12345 gives 12345 % 4000 = 345, so its base is 20000 + 345 * 8 = 22760. Bases lie 8
// ports apart and reach 51992 at most. Tests call this before they host.
void UseFreshPorts() {
    const int base = 20000 + (getpid() % 4000) * 8;
    setenv("VELMAR_SESSION_PORT", std::to_string(base).c_str(), 1);
}

// Value-initialised first, so fields not set here hold no leftover bytes. snprintf cuts a long
// name or password to its field and terminates it.
SessionDesc Desc(const char* name, DWORD maxPlayers, const char* password, DWORD flags) {
    SessionDesc d{};
    d.flags = flags;
    d.application = TestApplication();
    d.maxPlayers = maxPlayers;
    std::snprintf(d.name, sizeof d.name, "%s", name);
    std::snprintf(d.password, sizeof d.password, "%s", password);
    return d;
}

Peer Connect(const char* host) {
    plat::Lobby* lobby = nullptr;
    EXPECT_EQ(plat::CreateLobby(&lobby), DP_OK);
    const AddressElement elements[2] = {{kAddressTypeServiceProvider, &kServiceProviderTcp, sizeof(GUID)},
                                        {kAddressTypeINet, host, static_cast<DWORD>(std::strlen(host) + 1)}};
    uint8_t address[256];
    DWORD size = sizeof address;
    EXPECT_EQ(lobby->CreateCompoundAddress(elements, 2, address, &size), DP_OK);
    lobby->Release();
    plat::Session* s = nullptr;
    EXPECT_EQ(plat::CreateSession(&s), DP_OK);
    EXPECT_EQ(s->InitializeConnection(address, size, 0), DP_OK);
    Peer p;
    p.session = s;
    p.owner = Owned(s);
    return p;
}

// Open comes first because CreatePlayer needs an open session. The password is the one Join fills
// in.
Peer HostSession(const char* name, DWORD maxPlayers, DWORD flags) {
    Peer p = Connect("");
    const SessionDesc desc = Desc(name, maxPlayers, "1.0", flags);
    EXPECT_EQ(p.session->Open(&desc, DPOPEN_CREATE), DP_OK);
    EXPECT_EQ(p.session->CreatePlayer(&p.id, "Host", nullptr, nullptr, 0, 0), DP_OK);
    return p;
}

// On the timeout call it returns false without reading desc. A null context is allowed and
// collects nothing.
bool CollectSessions(const SessionDesc* desc, DWORD*, DWORD flags, void* context) {
    if (flags & DPESC_TIMEDOUT) return false;
    if (context != nullptr) static_cast<std::vector<SessionDesc>*>(context)->push_back(*desc);
    return true;
}

std::vector<SessionDesc> Enumerate(plat::Session* session, const SessionDesc& asked) {
    std::vector<SessionDesc> found;
    EXPECT_EQ(session->EnumSessions(&asked, 300, CollectSessions, &found, 0), DP_OK);
    return found;
}

// Works on a copy, so the caller's description stays as listed. The password is always replaced by
// "1.0", so a test of a wrong one calls Open itself. If Open is refused, no player is created and
// peer->id is unchanged.
HRESULT Join(Peer* peer, const SessionDesc& found, const char* name) {
    SessionDesc asked = found;
    std::snprintf(asked.password, sizeof asked.password, "%s", "1.0");
    const HRESULT hr = peer->session->Open(&asked, DPOPEN_JOIN);
    if (hr != DP_OK) return hr;
    return peer->session->CreatePlayer(&peer->id, name, nullptr, nullptr, 0, 0);
}

// Takes one message off the queue. It must fit the 8192 byte buffer. On timeout the failure is
// recorded but the test runs on with an empty Received.
Received Next(plat::Session* session, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    Received r;
    std::vector<uint8_t> buffer(8192);
    while (Clock::now() < deadline) {
        // Set again on each pass, because Receive overwrites it.
        DWORD size = static_cast<DWORD>(buffer.size());
        const HRESULT hr = session->Receive(&r.from, &r.to, DPRECEIVE_ALL, buffer.data(), &size);
        if (hr == DP_OK) {
            r.bytes.assign(buffer.begin(), buffer.begin() + size);
            return r;
        }
        session->WaitForMessage(20);
    }
    ADD_FAILURE() << "no message within " << ms << " ms";
    return Received{};
}

// Sleeps the full time, then looks once. The null buffer leaves a waiting message in the queue,
// and one that came earlier counts too, so drain expected messages first.
bool Quiet(plat::Session* session, int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    DPID from = 0, to = 0;
    DWORD size = 0;
    return session->Receive(&from, &to, DPRECEIVE_ALL, nullptr, &size) == DPERR_NOMESSAGES;
}

// With no buffer and size 0, DPERR_BUFFERTOOSMALL means a message is waiting, and it stays queued
// for the test's own Receive.
bool WaitForQueued(plat::Session* session, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) {
        DPID from = 0, to = 0;
        DWORD size = 0;
        if (session->Receive(&from, &to, DPRECEIVE_ALL, nullptr, &size) == DPERR_BUFFERTOOSMALL) return true;
        session->WaitForMessage(20);
    }
    return false;
}

// Gives 0 for a player's message or a wrong length. The copy avoids reading a struct from bytes
// that may not be aligned for it.
DWORD SystemType(const Received& r) {
    if (r.from != DPID_SYSMSG || r.bytes.size() != sizeof(SessionSystemMessage)) return 0;
    SessionSystemMessage m;
    std::memcpy(&m, r.bytes.data(), sizeof m);
    return m.type;
}

// Goes by the length alone; SystemType is what tells a system message from a player's.
DPID SystemPlayer(const Received& r) {
    if (r.bytes.size() != sizeof(SessionSystemMessage)) return 0;
    SessionSystemMessage m;
    std::memcpy(&m, r.bytes.data(), sizeof m);
    return m.playerId;
}

// The result points to a buffer of this thread that the next call overwrites.
const char* SystemName(const Received& r) {
    static thread_local char name[32];
    name[0] = '\0';
    if (r.bytes.size() == sizeof(SessionSystemMessage)) {
        std::memcpy(name, r.bytes.data() + offsetof(SessionSystemMessage, shortName), sizeof name);
        name[31] = '\0';
    }
    return name;
}

std::string Text(const Received& r) { return std::string(r.bytes.begin(), r.bytes.end()); }

// Sends no terminator, so Text gives back an equal string. The sender is from.id, whatever player
// the session owns.
HRESULT SendText(const Peer& from, DPID to, const std::string& text) {
    return from.session->Send(from.id, to, DPSEND_GUARANTEED, text.data(), static_cast<DWORD>(text.size()));
}

std::set<DPID> Players(plat::Session* session) {
    std::set<DPID> ids;
    session->EnumPlayers(
        nullptr,
        [](DPID id, const char*, DWORD, void* context) {
            static_cast<std::set<DPID>*>(context)->insert(id);
            return true;
        },
        &ids, 0);
    return ids;
}

// io is declared before socket, which is constructed from it.
struct RawClient::Impl {
    asio::io_context io;
    tcp::socket socket{io};
    plat::wire::FrameReader reader;

    // Asks the reader before the socket, since one read may bring several frames: if two arrive
    // together, the second call returns without reading.
    bool ReadFrame(plat::wire::Frame* frame) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        // A blocking read could outlast the deadline. Write switches the socket back.
        socket.non_blocking(true);
        while (Clock::now() < deadline) {
            const char* reason = nullptr;
            const auto r = reader.Next(frame, &reason);
            if (r == plat::wire::FrameReader::Result::Frame) return true;
            if (r == plat::wire::FrameReader::Result::Damaged) return false;
            uint8_t buffer[1024];
            asio::error_code ec;
            const size_t n = socket.read_some(asio::buffer(buffer), ec);
            if (ec == asio::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (ec) return false;
            reader.Feed(buffer, n);
        }
        return false;
    }
};

RawClient::RawClient() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as unique_ptr needs to delete it.
RawClient::~RawClient() = default;

// Returns false when no answer comes within 2 seconds or a reply is not the expected frame; a
// failed connect throws.
bool RawClient::JoinAndCreate(const GUID& application, const char* password, const char* name) {
    // Find the host: a query to each port of the range on this machine.
    udp::socket udp(impl_->io);
    udp.open(udp::v4());
    plat::wire::Query query;
    query.nonce = 77;
    query.application = application;
    plat::wire::CopyField(query.password, sizeof query.password, password);
    std::array<uint8_t, plat::wire::kQuerySize> datagram;
    plat::wire::EncodeQuery(query, &datagram);
    for (uint16_t i = 0; i < kSessionPortCount; ++i) {
        udp.send_to(asio::buffer(datagram),
                    udp::endpoint(asio::ip::address_v4::loopback(), plat::SessionBasePort() + i));
    }
    udp.non_blocking(true);
    plat::wire::Answer answer;
    bool found = false;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    while (!found && Clock::now() < deadline) {
        uint8_t buffer[512];
        udp::endpoint sender;
        asio::error_code ec;
        const size_t n = udp.receive_from(asio::buffer(buffer), sender, 0, ec);
        // Any error counts as nothing received yet, and the loop tries again until the deadline.
        if (ec) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        found = plat::wire::DecodeAnswer(buffer, n, &answer);
    }
    if (!found) return false;

    impl_->socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), answer.port));
    plat::wire::JoinBody join;
    join.application = application;
    join.instance = answer.instance;
    plat::wire::CopyField(join.password, sizeof join.password, password);
    // Both frames are appended to one buffer, the join first, and leave in a single write.
    std::vector<uint8_t> out;
    plat::wire::EncodeJoin(join, &out);
    plat::wire::CreatePlayerBody create;
    plat::wire::CopyField(create.name, sizeof create.name, name);
    plat::wire::EncodeCreatePlayer(create, &out);
    Write(out);
    plat::wire::Frame frame;
    plat::wire::JoinAcceptBody accept;
    // The replies are read in order, acceptance and then the player's id. A refusal fails to
    // decode as an acceptance and ends here.
    if (!impl_->ReadFrame(&frame) || !plat::wire::DecodeJoinAccept(frame, &accept)) return false;
    return impl_->ReadFrame(&frame) && plat::wire::DecodePlayerCreated(frame, &id_);
}

// ReadFrame leaves the socket non-blocking, where a full send buffer would make asio::write throw.
void RawClient::Write(const std::vector<uint8_t>& bytes) {
    impl_->socket.non_blocking(false);
    asio::write(impl_->socket, asio::buffer(bytes));
}

}  // namespace session_test
