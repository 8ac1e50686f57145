// The game-message layer on the real session service over loopback: the
// round trip of one guaranteed message with its receipt (the program sends,
// a peer's thread acknowledges), messages to three peers each acknowledging,
// and the whole check the program makes of one received message (header,
// size, checksum, sender, counter and payload) without playing it.
#include "foundation/memory.h"
#include "foundation/program.h"
#include "net/comm.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/session.h"
#include "net/validate.h"
#include "platform/headless.h"
#include "platform/clock.h"
#include "platform/session.h"
#include "world/map_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const GUID kBenchApp = {0xBE7C4u, 1, 1, {2, 3, 5, 7, 11, 13, 17, 19}};

// Lays the header and payload out as one run of bytes, ready for Session::Send. The size must not
// be negative, since the cast to size_t would make it huge.
std::vector<uint8_t> Message(int16_t type, const void* payload, int16_t size, int32_t counter, int8_t sender) {
    GameMessageHeader header{type, size, ComputeMessageChecksum(size, payload), counter, sender};
    std::vector<uint8_t> bytes(sizeof header + static_cast<size_t>(size));
    std::memcpy(bytes.data(), &header, sizeof header);
    if (size > 0) std::memcpy(bytes.data() + sizeof header, payload, static_cast<size_t>(size));
    return bytes;
}

// A peer that joins the program's session and acknowledges on a thread of its own.
class AckingPeer {
public:
    explicit AckingPeer(int8_t slot) : slot_(slot) {
        plat::CreateSession(&session_);
        void* address = nullptr;
        DWORD size = 0;
        CreateINetAddress("127.0.0.1", &address, &size);
        session_->InitializeConnection(address, size, 0);
        MemFree(address);
        SessionDesc asked{};
        asked.application = kBenchApp;
        std::strcpy(asked.password, "Velmar 1.00");
        SessionDesc found{};
        session_->EnumSessions(
            &asked, 300,
            [](const SessionDesc* d, DWORD*, DWORD flags, void* c) {
                // A timed-out call carries no description, so d is read only without that flag.
                // Returning false ends the search at the first session found.
                if (!(flags & DPESC_TIMEDOUT)) *static_cast<SessionDesc*>(c) = *d;
                return false;
            },
            &found, 0);
        // The callback overwrote the whole of found, so the password has to be put in afterwards,
        // before Open.
        std::strcpy(found.password, asked.password);
        ok_ = session_->Open(&found, DPOPEN_JOIN) == DP_OK &&
              session_->CreatePlayer(&id_, "peer", nullptr, nullptr, 0, 0) == DP_OK;
        // Started last, so that Run sees session_ and id_ already set. It starts even when joining
        // failed, which lets the destructor join it in either case.
        thread_ = std::thread([this] { Run(); });
    }
    ~AckingPeer() {
        // The order matters: Run uses session_ until it sees stop_, so the thread must have ended
        // before the session is released.
        stop_ = true;
        thread_.join();
        session_->Release();
    }
    bool ok() const { return ok_; }
    DPID id() const { return id_; }

private:
    void Run() {
        while (!stop_) {
            uint8_t buffer[512];
            // Set again on each pass, because Receive gets its address and the test below reads it
            // as the length of the message.
            DWORD size = sizeof buffer;
            DPID from = 0, to = 0;
            if (session_->Receive(&from, &to, DPRECEIVE_ALL, buffer, &size) != DP_OK) {
                session_->WaitForMessage(2);
                continue;
            }
            // Anything shorter than a header must be dropped before the copy, which would
            // otherwise read bytes of the buffer that were not received.
            if (from == DPID_SYSMSG || size < sizeof(GameMessageHeader)) continue;
            GameMessageHeader header;
            std::memcpy(&header, buffer, sizeof header);
            // A receipt gets no receipt; otherwise two sides could answer each other without end.
            if (header.type == MSG_RECEIPT) continue;
            // The receipt carries the counter of the message it answers, so a message with counter
            // 9 is acknowledged as 9, while the receipt's own header has counter 0.
            const ReceiptPayload r{static_cast<uint8_t>(slot_), header.counter};
            const std::vector<uint8_t> bytes = Message(MSG_RECEIPT, &r, sizeof r, 0, slot_);
            session_->Send(id_, from, DPSEND_GUARANTEED, bytes.data(), static_cast<DWORD>(bytes.size()));
        }
    }

    plat::Session* session_ = nullptr;
    DPID id_ = 0;
    int8_t slot_;
    bool ok_ = false;
    // Atomic because the destructor sets it on one thread while Run reads it on another.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The program hosts, `peers` players join and are given their slots.
class Game {
public:
    explicit Game(int peers) {
        plat::headless::Reset();
        // Derived from the process id so that benchmarks run side by side rarely share a port:
        // process 4321 gives 321 * 8 + 30000 = 32568, and the highest result is 45992. It is set
        // before the session is created and before a peer joins.
        setenv("VELMAR_SESSION_PORT", std::to_string(30000 + (getpid() % 2000) * 8).c_str(), 1);
        std::free(gVersionText);
        gVersionText = strdup("Velmar 1.00");
        gAppGuid = &kBenchApp;
        ResetMessageLayer();
        std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
        gMultiOptions = MultiOptions{};
        // The host counts as a player too, so three peers make a game of four.
        gMultiOptions.numPlayers = peers + 1;
        gMaxPlayers = static_cast<uint8_t>(peers + 1);
        std::strcpy(gSessionName, "bench");
        ok_ = GetServiceProvider(0) && CreateNewSession();
        gNetworkGame = 1;
        // Peers join one at a time, each created with the slot number i + 1 that it puts in its
        // receipts. The next is not started until the program has given this one a slot.
        for (int i = 0; i < peers && ok_; ++i) {
            peers_.push_back(std::make_unique<AckingPeer>(static_cast<int8_t>(i + 1)));
            ok_ = peers_.back()->ok();
            const DWORD start = plat::timeGetTime();
            // The join is completed by the program handling its own messages, so this thread must
            // keep receiving. It gives up after 20,000 milliseconds; the unsigned subtraction
            // stays right when the clock wraps.
            while (ok_ && SlotOfPlayerId(peers_.back()->id()) < 0 && plat::timeGetTime() - start < 20000) {
                ReceiveMessagesAndWait();
            }
            ok_ = ok_ && SlotOfPlayerId(peers_.back()->id()) >= 0;
        }
    }
    ~Game() {
        // The peers' threads are still running and answering while the program leaves; they are
        // stopped next, and the shared tables are cleared last.
        LeaveSession();
        peers_.clear();
        ResetSessionState();
        std::memset(gMultiPlayerTable, 0, sizeof gMultiPlayerTable);
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    std::vector<std::unique_ptr<AckingPeer>> peers_;
};

void BM_GuaranteedMessageRoundTrip(benchmark::State& state) {
    Game game(1);
    if (!game.ok()) {
        state.SkipWithError("the session could not be set up on loopback");
        return;
    }
    const SetSeedPayload payload{77};
    for (auto _ : state) SendGameMessage(DPID_ALLPLAYERS, MSG_SET_SEED, sizeof payload, &payload);
    state.SetItemsProcessed(state.iterations());
}
// Measured in real time because the receipt is produced on the peer's thread, and time spent
// waiting for it would not show in this thread's processor time.
BENCHMARK(BM_GuaranteedMessageRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MessagesToThreePeers(benchmark::State& state) {
    Game game(3);
    if (!game.ok()) {
        state.SkipWithError("the session could not be set up on loopback");
        return;
    }
    UnitStatsPayload payload{};
    for (auto _ : state) SendGameMessage(DPID_ALLPLAYERS, MSG_UNIT_STATS, sizeof payload, &payload);
    // One item is one call to SendGameMessage, not one delivery, so the three receipts do not
    // triple the rate.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessagesToThreePeers)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The check of a received attack: header, size, checksum, sender slot,
// counter, then every index of the payload against its table.
void BM_WholeCheckOfOneMessage(benchmark::State& state) {
    std::memset(gUnits, 0, sizeof gUnits);
    gGameMap.max.x = 20;
    gGameMap.max.y = 16;
    // The attack below refers to unit 4 of players 0 and 1, so both must stand on the map for the
    // payload to pass its checks.
    for (int p = 0; p < 2; ++p) gUnits[p][4] = UnitRecord{}, gUnits[p][4].status = UNIT_ON_MAP;
    gActivePlayer = 1;
    const AttackPayload attack{1, 4, 0, 4, 1, 0, 12345, 1};
    const std::vector<uint8_t> bytes = Message(MSG_ATTACK_UNIT, &attack, sizeof attack, 9, 1);
    const MessageSender sender{1, false};
    for (auto _ : state) {
        GameMessageHeader header;
        std::memcpy(&header, bytes.data(), sizeof header);
        const uint8_t* payload = bytes.data() + sizeof header;
        // The order of the tests counts: a negative size is refused before the cast to size_t, and
        // the checksum runs only once the size is known to match the bytes present.
        bool ok = header.size >= 0 && sizeof header + static_cast<size_t>(header.size) == bytes.size() &&
                  ComputeMessageChecksum(header.size, payload) == header.checksum && !IsRepeat(1, header.counter);
        // A null result means that no objection was found. The header's sender must also agree
        // with slot 1, the one the message is taken to come from.
        ok = ok && CheckGameMessage(header.type, header.size, payload, sender) == nullptr && header.sender == 1;
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeCheckOfOneMessage);

}  // namespace
