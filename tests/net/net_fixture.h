// The program in a network session of the in-process session service, with
// peers the test drives by hand: each peer receives what the program sends,
// answers every game message with a receipt unless told not to, and sends
// game messages of its own with any header the test wants.
#pragma once

#include "net/message_types.h"
#include "platform/session_fake.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

struct GotMessage {
    uint32_t from;
    GameMessageHeader header;
    std::vector<uint8_t> payload;
};

class FakePeer {
public:
    FakePeer(plat::Session* session, DPID id) : session_(session), id_(id) {}
    DPID id() const { return id_; }
    // Takes every waiting message; game messages are kept (and acknowledged
    // while `acknowledge`), system messages counted.
    void Pump();
    // A game message from this peer to the program (or to `to`), numbered by
    // the peer's own counter unless `counter` is given; `sender` -1 puts the
    // peer's slot in the program's table into the header.
    void Send(int16_t type, const void* payload, int16_t size, int32_t counter = -1, int8_t sender = -1,
              uint32_t to = 0);
    template <class T>
    void Send(int16_t type, const T& payload) {
        Send(type, &payload, sizeof payload);
    }
    void SendBytes(const std::vector<uint8_t>& bytes, uint32_t to = 0);
    // The game messages of a type received so far (resent copies included).
    std::vector<GotMessage> Of(int16_t type) const;
    const std::vector<GotMessage>& got() const { return got_; }
    void Clear() { got_.clear(); }

    bool acknowledge = true;
    int damaged = 0;  // messages dropped for a bad size or checksum
    int32_t counter = 100;

private:
    plat::Session* session_;
    DPID id_;
    std::vector<GotMessage> got_;
};

// The program's side of a network game in the in-process session service,
// for any test fixture: Start before the test, Stop after it.
class NetHarness {
public:
    void Start();
    void Stop();

    // The program hosts a session for numPlayers, in set-up (mode 14, a network game).
    void HostGame(int32_t numPlayers);
    // A peer joins the program's session; the program's join handling runs
    // (unless `receive` is false: then at the program's next receive).
    FakePeer* Join(const char* name, bool receive = true);
    // A peer hosts, the program joins it by name.
    FakePeer* JoinPeerHost(int32_t numPlayers);
    // The program's turn to receive, as the main loop gives it.
    void Receive();

    plat::fake::Network net_;
    std::vector<std::unique_ptr<FakePeer>> peers_;
};

class NetTest : public ::testing::Test, public NetHarness {
    // The program runs with no shape sets loaded; a peer still joining sends
    // receipts before it holds a slot, and they are refused.
    const AllowLogErrors noArt_{"Illegal index into GetShape", "Unable to find shape name", "too many objects on map",
                                "sender holds no slot"};

protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }
};

// Builds a whole game message as the wire carries it.
std::vector<uint8_t> BuildMessage(int16_t type, const void* payload, int16_t size, int32_t counter, int8_t sender);
