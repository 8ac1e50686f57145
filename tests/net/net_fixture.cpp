/*
 * Runs the program's network layer inside one process against hand-driven peers. NetHarness
 * installs the fake network and hangs a pump on its idle hook, so whenever the program idles the
 * peers empty their queues and send receipts. HostGame followed by Join makes the program the
 * host, while JoinPeerHost lets a peer open the session and the program join it. The program's
 * state lives in globals, which are wiped both at Start and at Stop so that one test cannot leak
 * into the next.
 */
#include "tests/net/net_fixture.h"

#include "engine/game_modes.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "net/comm.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/session.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstdlib>
#include <cstring>

namespace {

const GUID kTestApp = {0x7E57A99u, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// gActivePlayer and gSelectedScenario go to -1 because 0 is a valid index for a player; the tables
// and counters start at zero.
void ResetNetState() {
    ResetSessionState();
    ResetMessageLayer();
    std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
    std::memset(&gMultiOptions, 0, sizeof gMultiOptions);
    std::memset(gChatLines, 0, sizeof gChatLines);
    gChatIx = 0;
    gChatOffset = 0;
    std::memset(gDeclared, 0, sizeof gDeclared);
    gDeclaringUnits = 0;
    gNetworkGameStarted = 0;
    gStartingNetworkGame = 0;
    gWhichPlayerAmI = 0;
    gMaxPlayers = 0;
    gActivePlayer = -1;
    std::memset(gPlayers, 0, sizeof gPlayers);
    std::memset(gUnits, 0, sizeof gUnits);
    gSelectedScenario = -1;
    gGameMode = GAME_NONE;
}

}  // namespace

// The checksum is worked out from the size and the payload before the header is laid down. With
// size 0 the payload may be null, as its copy is then skipped.
std::vector<uint8_t> BuildMessage(int16_t type, const void* payload, int16_t size, int32_t counter, int8_t sender) {
    GameMessageHeader header{type, size, ComputeMessageChecksum(size, payload), counter, sender};
    std::vector<uint8_t> bytes(sizeof header + static_cast<size_t>(size));
    std::memcpy(bytes.data(), &header, sizeof header);
    if (size > 0) std::memcpy(bytes.data() + sizeof header, payload, static_cast<size_t>(size));
    return bytes;
}

void FakePeer::Pump() {
    for (;;) {
        uint8_t buffer[4096];
        // Receive takes the buffer's capacity in size and leaves the message's length there, so it
        // has to be set afresh on each pass.
        DWORD size = sizeof buffer;
        DPID from = 0, to = 0;
        if (session_->Receive(&from, &to, DPRECEIVE_ALL, buffer, &size) != DP_OK) return;
        if (from == DPID_SYSMSG || size < sizeof(GameMessageHeader)) continue;
        GotMessage m{from, {}, {}};
        std::memcpy(&m.header, buffer, sizeof m.header);
        m.payload.assign(buffer + sizeof m.header, buffer + size);
        // Like the program, a peer drops a damaged message without a receipt.
        if (m.header.size != static_cast<int16_t>(m.payload.size()) ||
            ComputeMessageChecksum(m.header.size, m.payload.data()) != m.header.checksum) {
            ++damaged;
            continue;
        }
        got_.push_back(m);
        // A receipt is not itself acknowledged, or two sides could answer each other without end.
        if (acknowledge && m.header.type != MSG_RECEIPT) {
            // The receipt names the counter of the message it answers. Its own header carries the
            // peer's current counter without advancing it, so receipts leave no gaps in the
            // numbering of game messages.
            const ReceiptPayload r{0, m.header.counter};
            const std::vector<uint8_t> bytes = BuildMessage(MSG_RECEIPT, &r, sizeof r, counter, 0);
            session_->Send(id_, from, DPSEND_GUARANTEED, bytes.data(), static_cast<DWORD>(bytes.size()));
        }
    }
}

void FakePeer::Send(int16_t type, const void* payload, int16_t size, int32_t counterOverride, int8_t sender,
                    uint32_t to) {
    // A peer that holds no slot yet is sent out as slot 0 unless the test gives a sender.
    const int32_t slot = SlotOfPlayerId(id_);
    const int8_t headerSender = sender >= 0 ? sender : static_cast<int8_t>(slot < 0 ? 0 : slot);
    // An explicit counter leaves the peer's own untouched: after an override of 5, the next plain
    // send still uses 100 on a new peer.
    const int32_t c = counterOverride >= 0 ? counterOverride : counter++;
    SendBytes(BuildMessage(type, payload, size, c, headerSender), to);
}

void FakePeer::SendBytes(const std::vector<uint8_t>& bytes, uint32_t to) {
    const DPID target = to != 0 ? to : static_cast<DPID>(gPlayerID);
    ASSERT_EQ(session_->Send(id_, target, DPSEND_GUARANTEED, bytes.data(), static_cast<DWORD>(bytes.size())), DP_OK);
}

std::vector<GotMessage> FakePeer::Of(int16_t type) const {
    std::vector<GotMessage> out;
    for (const GotMessage& m : got_) {
        if (m.header.type == type) out.push_back(m);
    }
    return out;
}

void NetHarness::Start() {
    ResetNetState();
    std::free(gVersionText);
    gVersionText = strdup("Velmar 1.00");
    gAppGuid = &kTestApp;
    net_.Install();
    net_.SetIdleHook([this] {
        // The loop walks a copy of the pointers, so peers_ growing during a pump would not
        // invalidate it.
        std::vector<FakePeer*> all;
        for (auto& p : peers_) all.push_back(p.get());
        for (FakePeer* p : all) p->Pump();
    });
}

void NetHarness::Stop() {
    // The hook captures this harness and reaches into peers_, so it is removed before the peers
    // are destroyed.
    net_.SetIdleHook(nullptr);
    LeaveSession();
    ResetNetState();
    // Peers hold raw pointers to endpoints made by net_, so they go before the network is
    // uninstalled.
    peers_.clear();
    net_.Uninstall();
    std::free(gVersionText);
    gVersionText = nullptr;
    gAppGuid = nullptr;
}

void NetHarness::HostGame(int32_t numPlayers) {
    gMultiOptions.numPlayers = numPlayers;
    gMaxPlayers = static_cast<uint8_t>(numPlayers);
    ASSERT_TRUE(GetServiceProvider(0));
    std::strcpy(gSessionName, "Test game");
    std::strcpy(gPlayerName, "Host");
    ASSERT_TRUE(CreateNewSession());
    gGameMode = GAME_MULTIPLAYER;
    gNetworkGame = 1;
}

namespace {

plat::Session* ConnectedEndpoint(plat::fake::Network& net) {
    plat::Session* s = net.NewEndpoint();
    void* address = nullptr;
    DWORD size = 0;
    EXPECT_TRUE(CreateINetAddress("", &address, &size));
    EXPECT_EQ(s->InitializeConnection(address, size, 0), DP_OK);
    // CreateINetAddress hands over a block that the caller must free, once the connection is
    // initialised.
    MemFree(address);
    return s;
}

SessionDesc Asked() {
    SessionDesc d{};
    d.application = kTestApp;
    std::strcpy(d.password, "Velmar 1.00");
    return d;
}

}  // namespace

FakePeer* NetHarness::Join(const char* name, bool receive) {
    plat::Session* s = ConnectedEndpoint(net_);
    SessionDesc found{};
    const SessionDesc asked = Asked();
    s->EnumSessions(
        &asked, 0,
        [](const SessionDesc* d, DWORD*, DWORD flags, void* c) {
            if (!(flags & DPESC_TIMEDOUT)) *static_cast<SessionDesc*>(c) = *d;
            return false;
        },
        &found, 0);
    std::strcpy(found.password, asked.password);
    EXPECT_EQ(s->Open(&found, DPOPEN_JOIN), DP_OK);
    DPID id = 0;
    EXPECT_EQ(s->CreatePlayer(&id, name, nullptr, nullptr, 0, 0), DP_OK);
    peers_.push_back(std::make_unique<FakePeer>(s, id));
    FakePeer* peer = peers_.back().get();
    // Without this receive the peer exists in the session, but the program has not yet handled its
    // arrival.
    if (receive) Receive();
    return peer;
}

FakePeer* NetHarness::JoinPeerHost(int32_t numPlayers) {
    plat::Session* s = ConnectedEndpoint(net_);
    SessionDesc desc = Asked();
    desc.flags = DPSESSION_KEEPALIVE | DPSESSION_MIGRATEHOST;
    desc.maxPlayers = static_cast<DWORD>(numPlayers);
    std::strcpy(desc.name, "Peer game");
    // The peer's session and player must exist before the program looks for "Peer game" by name
    // further down.
    EXPECT_EQ(s->Open(&desc, DPOPEN_CREATE), DP_OK);
    DPID id = 0;
    EXPECT_EQ(s->CreatePlayer(&id, "PeerHost", nullptr, nullptr, 0, 0), DP_OK);
    peers_.push_back(std::make_unique<FakePeer>(s, id));
    EXPECT_TRUE(GetServiceProvider(0));
    std::strcpy(gPlayerName, "Guest");
    EXPECT_TRUE(JoinSessionString("Peer game"));
    gGameMode = GAME_MULTIPLAYER;
    gNetworkGame = 1;
    return peers_.back().get();
}

void NetHarness::Receive() { ReceiveMessages(); }
