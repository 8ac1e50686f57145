// A hostile peer over the real session service on loopback: it joins the
// program's session like any player, then sends every one of the 41 message
// types with the wrong size, with a forged sender, and with every field out of
// range. The program refuses each with a logged reason and its unit table
// stays as it was.
#include "engine/game_modes.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "net/comm.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/session.h"
#include "platform/session.h"
#include "tests/net/net_fixture.h"
#include "tests/support/log_check.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const GUID kHostileApp = {0x4057113u, 6, 7, {8, 9, 10, 11, 12, 13, 14, 15}};

// A peer on its own session object whose thread acknowledges whatever the
// program sends, while the test sends what it likes.
class HostilePeer {
public:
    HostilePeer() {
        EXPECT_EQ(plat::CreateSession(&session_), DP_OK);
        void* address = nullptr;
        DWORD size = 0;
        EXPECT_TRUE(CreateINetAddress("127.0.0.1", &address, &size));
        EXPECT_EQ(session_->InitializeConnection(address, size, 0), DP_OK);
        MemFree(address);
    }
    ~HostilePeer() {
        stop_ = true;
        if (pump_.joinable()) pump_.join();
        session_->Release();
    }
    bool Join() {
        SessionDesc asked{};
        asked.application = kHostileApp;
        std::strcpy(asked.password, "Velmar 1.00");
        SessionDesc found{};
        bool any = false;
        struct Context {
            SessionDesc* found;
            bool* any;
        } context{&found, &any};
        session_->EnumSessions(
            &asked, 500,
            [](const SessionDesc* d, DWORD*, DWORD flags, void* c) {
                if (flags & DPESC_TIMEDOUT) return false;
                auto* ctx = static_cast<Context*>(c);
                *ctx->found = *d;
                *ctx->any = true;
                return false;
            },
            &context, 0);
        if (!any) return false;
        std::strcpy(found.password, asked.password);
        if (session_->Open(&found, DPOPEN_JOIN) != DP_OK) return false;
        if (session_->CreatePlayer(&id_, "Hostile", nullptr, nullptr, 0, 0) != DP_OK) return false;
        pump_ = std::thread([this] { Pump(); });
        return true;
    }
    void Send(int16_t type, const std::vector<uint8_t>& payload, int8_t sender, int32_t claimedSize = -1) {
        std::vector<uint8_t> bytes =
            BuildMessage(type, payload.data(), static_cast<int16_t>(payload.size()), counter_++, sender);
        if (claimedSize >= 0) {
            const int16_t size = static_cast<int16_t>(claimedSize);
            std::memcpy(bytes.data() + offsetof(GameMessageHeader, size), &size, sizeof size);
        }
        session_->Send(id_, static_cast<DPID>(gPlayerID), DPSEND_GUARANTEED, bytes.data(),
                       static_cast<DWORD>(bytes.size()));
    }
    DPID id() const { return id_; }

private:
    void Pump() {
        while (!stop_) {
            uint8_t buffer[4096];
            DWORD size = sizeof buffer;
            DPID from = 0, to = 0;
            if (session_->Receive(&from, &to, DPRECEIVE_ALL, buffer, &size) != DP_OK) {
                session_->WaitForMessage(5);
                continue;
            }
            if (from == DPID_SYSMSG || size < sizeof(GameMessageHeader)) continue;
            GameMessageHeader header;
            std::memcpy(&header, buffer, sizeof header);
            if (header.type == MSG_RECEIPT) continue;
            const ReceiptPayload r{1, header.counter};
            const std::vector<uint8_t> bytes = BuildMessage(MSG_RECEIPT, &r, sizeof r, 0, 1);
            session_->Send(id_, from, DPSEND_GUARANTEED, bytes.data(), static_cast<DWORD>(bytes.size()));
        }
    }

    plat::Session* session_ = nullptr;
    DPID id_ = 0;
    int32_t counter_ = 10;
    std::atomic<bool> stop_{false};
    std::thread pump_;
};

class HostilePeerTest : public ::testing::Test {
    // A peer's quit takes the program to the title, which this fixture shows
    // without the interface pictures.
    const AllowLogErrors noArt_{"Illegal index into GetShape"};

protected:
    void SetUp() override {
        setenv("VELMAR_SESSION_PORT", std::to_string(20000 + (getpid() % 4000) * 8).c_str(), 1);
        std::free(gVersionText);
        gVersionText = strdup("Velmar 1.00");
        gAppGuid = &kHostileApp;
        std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
        gMultiOptions = MultiOptions{};
        gMultiOptions.numPlayers = 2;
        gMaxPlayers = 2;
        ResetMessageLayer();
    }
    void TearDown() override {
        LeaveSession();
        ResetSessionState();
        ResetMessageLayer();
        std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(gPlayers, 0, sizeof gPlayers);
        gNetworkGameStarted = 0;
        std::free(gVersionText);
        gVersionText = nullptr;
        gAppGuid = nullptr;
    }

    AllowLogErrors noCursor_{"Illegal index into GetShape"};
    // What the peer sends is refused; how much of it is counted below.
    AllowLogErrors refusals_{"refused Replay", "disagrees with the"};
};

int CountLines(const std::string& text, int32_t channel = 0) {
    int n = 0;
    for (const LoggedLine& line : LoggedLines()) {
        if (line.channel == channel && line.text.find(text) != std::string::npos) ++n;
    }
    return n;
}

TEST_F(HostilePeerTest, EveryMessageTypeMalformedOrForgedIsRefusedAndChangesNothing) {
    ASSERT_TRUE(GetServiceProvider(0));
    std::strcpy(gSessionName, "Hostile test");
    std::strcpy(gPlayerName, "Host");
    ASSERT_TRUE(CreateNewSession());
    gNetworkGame = 1;
    gGameMode = GAME_MULTIPLAYER;
    HostilePeer peer;
    ASSERT_TRUE(peer.Join());
    const auto joined = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (SlotOfPlayerId(peer.id()) != 1 && std::chrono::steady_clock::now() < joined) ReceiveMessagesAndWait();
    ASSERT_EQ(SlotOfPlayerId(peer.id()), 1) << "the peer joined as slot 1";

    // A battle in which it is the hostile player's turn, so every check is reached.
    std::memset(&gGameMap, 0, sizeof gGameMap);
    gGameMap.max.x = 20;
    gGameMap.max.y = 16;
    gNumEquipment = 3;
    gEquipment[1].unitFlags = EQUIP_IN_USE;
    gEquipment[1].life = 10;
    for (int p = 0; p < 2; ++p) {
        gPlayers[p].active = 1;
        gPlayers[p].side = static_cast<uint8_t>(p);
        for (int u = 0; u < 3; ++u) {
            UnitRecord& unit = gUnits[p][u];
            unit.player = static_cast<uint8_t>(p);
            unit.unitIx = static_cast<int16_t>(u);
            unit.equipIx = 1;
            unit.status = UNIT_ON_MAP;
            unit.x = static_cast<int16_t>(3 + u);
            unit.y = static_cast<int16_t>(2 + 5 * p);
            unit.objectIx = -1;
            unit.maxStrength = unit.curStrength = 10;
        }
    }
    gNetworkGameStarted = 1;
    gActivePlayer = 1;
    gGameMode = GAME_MAIN;
    UnitRecord before[kMaxPlayers][kUnitsPerPlayer];
    std::memcpy(before, gUnits, sizeof gUnits);
    ClearLoggedLines();

    // Types whose payload has no field a table bounds: all ones is a fair value there.
    const auto boundless = [](int t) { return t == MSG_RESEND || t == MSG_SAVE_GAME_DESC; };
    int expected[kGameMessageTypes] = {};
    for (int16_t t = 0; t < kGameMessageTypes; ++t) {
        const size_t size = static_cast<size_t>(kGameMessageSizes[t]) + (t == MSG_START ? 5 : 0);
        // One byte too many for the type (START: one more than the longest name).
        peer.Send(t, std::vector<uint8_t>(t == MSG_START ? 89 + kStartNameMax + 1 : size + 1, 0), 1);
        ++expected[t];
        // A header whose size disagrees with what arrived: damaged, not even acknowledged.
        peer.Send(t, std::vector<uint8_t>(size, 0), 1, static_cast<int32_t>(size) + 7);
        // Sent in the host's name (a receipt counts for the slot it really comes from).
        peer.Send(t, std::vector<uint8_t>(size, 0), 0);
        if (t != MSG_RECEIPT) ++expected[t];
        // Every field at its largest.
        if (size > 0 && !boundless(t)) {
            peer.Send(t, std::vector<uint8_t>(size, 0xFF), 1);
            ++expected[t];
        }
    }
    // A well-formed chat line last: once it shows, everything before it was taken.
    ChatPayload chat{};
    std::strcpy(chat.text, "the end");
    chat.mode = GAME_MAIN;
    chat.sender = 1;
    std::vector<uint8_t> last(sizeof chat);
    std::memcpy(last.data(), &chat, sizeof chat);
    const int16_t chatsBefore = gChatIx;
    peer.Send(MSG_CHAT, last, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gChatIx == chatsBefore && std::chrono::steady_clock::now() < deadline) ReceiveMessagesAndWait();
    ASSERT_NE(gChatIx, chatsBefore) << "the marker arrived";

    expected[MSG_RESEND] = 0;  // a resent copy is passed over unplayed, whatever it carries
    EXPECT_GE(CountLines("passed over a resent copy", 2), 2);
    for (int t = 0; t < kGameMessageTypes; ++t) {
        const std::string refused = std::string("refused ") + GameMessageName(t) + " from";
        EXPECT_GE(CountLines(refused), expected[t]) << GameMessageName(t);
    }
    EXPECT_GE(CountLines("disagrees with the"), kGameMessageTypes) << "every damaged header named";
    EXPECT_EQ(std::memcmp(before, gUnits, sizeof gUnits), 0) << "the unit table is as it was";
    EXPECT_EQ(SlotOfPlayerId(peer.id()), 1) << "and the peer is still a player";
}

}  // namespace
