// The network session service over loopback: finding and joining sessions,
// ids, messages between up to four players, the host role moving on, a
// silent or misbehaving peer, and the calls' result codes.
#include "platform/session.h"
#include "platform/session_wire.h"
#include "tests/platform/session_helpers.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <thread>

namespace {

using namespace session_test;
using asio::ip::tcp;
using asio::ip::udp;

// Port 0 in a result means that none was typed, which is why "host:0" is refused rather than read
// as a port. 65535 and 65536 sit on either side of the upper limit. Spaces around the host are
// trimmed, a space inside it is an error.
TEST(SessionAddress, TypedAddressesSplitIntoHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint16_t port;
    } cases[] = {
        {"", true, "", 0},
        {"127.0.0.1", true, "127.0.0.1", 0},
        {"  game.example  ", true, "game.example", 0},
        {"10.0.0.7:31000", true, "10.0.0.7", 31000},
        {"host:65535", true, "host", 65535},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:", false, "", 0},
        {":4000", false, "", 0},
        {"host:12a", false, "", 0},
        {"two words", false, "", 0},
    };
    for (const Case& c : cases) {
        char host[64];
        // Starts at 1 so that an expected 0 shows the call wrote it.
        uint16_t port = 1;
        EXPECT_EQ(plat::SplitHostPort(c.text, host, sizeof host, &port), c.ok) << c.text;
        // For refused text only the result is checked; host and port are left out, as host may
        // never have been written.
        if (!c.ok) continue;
        EXPECT_STREQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
    // "longer" needs 7 bytes with its terminator and gets 4. The call must refuse it, not cut it
    // to another host's name.
    char tiny[4];
    uint16_t port = 0;
    EXPECT_FALSE(plat::SplitHostPort("longer", tiny, sizeof tiny, &port)) << "a host that does not fit";
}

// Follows an address from the lobby into InitializeConnection, with the sizes and refusals on the
// way.
TEST(SessionAddress, LobbyBuildsWhatTheConnectionTakes) {
    plat::Lobby* lobby = nullptr;
    ASSERT_EQ(plat::CreateLobby(&lobby), DP_OK);
    const char host[] = "127.0.0.1:4000";
    const AddressElement elements[2] = {{kAddressTypeServiceProvider, &kServiceProviderTcp, sizeof(GUID)},
                                        {kAddressTypeINet, host, sizeof host}};
    // A null buffer with size 0 asks for the length, which the second call then fills exactly.
    DWORD size = 0;
    ASSERT_EQ(lobby->CreateCompoundAddress(elements, 2, nullptr, &size), DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 2 * (16 + 4) + 16 + sizeof host) << "both elements with their heads";
    std::vector<uint8_t> address(size);
    ASSERT_EQ(lobby->CreateCompoundAddress(elements, 2, address.data(), &size), DP_OK);

    plat::Session* s = nullptr;
    ASSERT_EQ(plat::CreateSession(&s), DP_OK);
    // The refused calls come before the good one on purpose: they must leave the object
    // uninitialised, or the DP_OK below would turn into DPERR_ALREADYINITIALIZED.
    EXPECT_EQ(s->InitializeConnection(address.data(), size, 1), DPERR_INVALIDFLAGS);
    EXPECT_EQ(s->InitializeConnection(address.data(), size - 1, 0), DPERR_INVALIDPARAMS) << "a cut address";
    EXPECT_EQ(s->InitializeConnection(address.data(), size, 0), DP_OK);
    EXPECT_EQ(s->InitializeConnection(address.data(), size, 0), DPERR_ALREADYINITIALIZED);
    s->Release();

    // A provider this service has no transport for is unavailable.
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    DWORD otherSize = 64;
    std::vector<uint8_t> otherAddress(otherSize);
    ASSERT_EQ(lobby->CreateAddress(&other, &kAddressTypeINet, "", 1, otherAddress.data(), &otherSize), DP_OK);
    ASSERT_EQ(plat::CreateSession(&s), DP_OK);
    EXPECT_EQ(s->InitializeConnection(otherAddress.data(), otherSize, 0), DPERR_UNAVAILABLE);
    s->Release();

    plat::Session* none = nullptr;
    EXPECT_EQ(lobby->Connect(0, &none), DPERR_NOTLOBBIED) << "nothing started this program from a lobby";
    lobby->Release();
}

// The session is created but never given a connection. Finding and opening report the missing
// connection, player calls report the missing session, and an empty queue is simply no messages.
// Close still succeeds with nothing to close.
TEST(NetworkSession, CallsThatNeedASessionFailWithoutOne) {
    plat::Session* s = nullptr;
    ASSERT_EQ(plat::CreateSession(&s), DP_OK);
    const SessionDesc desc = Desc("x", 2);
    EXPECT_EQ(s->EnumSessions(&desc, 10, CollectSessions, nullptr, 0), DPERR_NOCONNECTION);
    EXPECT_EQ(s->Open(&desc, DPOPEN_CREATE), DPERR_NOCONNECTION);
    DPID id = 0;
    EXPECT_EQ(s->CreatePlayer(&id, "p", nullptr, nullptr, 0, 0), DPERR_INVALIDOBJECT);
    EXPECT_EQ(s->Send(1, 0, DPSEND_GUARANTEED, "x", 1), DPERR_INVALIDOBJECT);
    DPID from = 0, to = 0;
    uint8_t buffer[8];
    DWORD size = sizeof buffer;
    EXPECT_EQ(s->Receive(&from, &to, DPRECEIVE_ALL, buffer, &size), DPERR_NOMESSAGES);
    EXPECT_EQ(s->GetSessionDesc(nullptr, &size), DPERR_NOSESSIONS);
    EXPECT_EQ(s->Close(), DP_OK);
    s->Release();
}

// The basic path that the later tests build on: list, join, compare both machines' view of the
// players, then send both ways.
TEST(NetworkSession, AGuestFindsJoinsAndExchangesMessagesWithTheHost) {
    UseFreshPorts();
    Peer host = HostSession("Battle at the ford", 4);
    Peer guest = Connect("127.0.0.1");

    const std::vector<SessionDesc> found = Enumerate(guest.session);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].name, "Battle at the ford");
    EXPECT_EQ(found[0].maxPlayers, 4u);
    // Only the host's own player is in it so far.
    EXPECT_EQ(found[0].currentPlayers, 1u);

    ASSERT_EQ(Join(&guest, found[0], "Guest"), DP_OK);
    EXPECT_NE(guest.id, 0u);
    EXPECT_NE(guest.id, host.id);

    // This message is first in the host's queue and must be taken before the loop below, which
    // expects only the guest's texts.
    const Received created = Next(host.session);
    ASSERT_EQ(created.from, DPID_SYSMSG);
    EXPECT_EQ(SystemType(created), DPSYS_CREATEPLAYER);
    EXPECT_EQ(SystemPlayer(created), guest.id) << "the host learns the id it gave";
    EXPECT_STREQ(SystemName(created), "Guest");
    EXPECT_TRUE(Quiet(guest.session)) << "the joining machine is told of nobody";

    // The same ids on both machines.
    EXPECT_EQ(Players(host.session), (std::set<DPID>{host.id, guest.id}));
    EXPECT_EQ(Players(guest.session), (std::set<DPID>{host.id, guest.id}));
    SessionDesc desc{};
    DWORD size = 0;
    // The same two steps as for an address: the first call only reports the size.
    ASSERT_EQ(guest.session->GetSessionDesc(nullptr, &size), DPERR_BUFFERTOOSMALL);
    ASSERT_EQ(size, sizeof desc);
    ASSERT_EQ(guest.session->GetSessionDesc(&desc, &size), DP_OK);
    EXPECT_EQ(desc.maxPlayers, 4u);
    EXPECT_EQ(desc.currentPlayers, 2u);

    // The texts are numbered so that a lost, doubled or swapped one shows up at its index.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(SendText(guest, DPID_ALLPLAYERS, "g" + std::to_string(i)), DP_OK);
    ASSERT_EQ(SendText(host, guest.id, "to you"), DP_OK);
    for (int i = 0; i < 50; ++i) {
        const Received r = Next(host.session);
        EXPECT_EQ(r.from, guest.id);
        // Sent to DPID_ALLPLAYERS, yet each copy arrives addressed to the player that receives it.
        EXPECT_EQ(r.to, host.id);
        ASSERT_EQ(Text(r), "g" + std::to_string(i)) << "in the order sent";
    }
    const Received r = Next(guest.session);
    EXPECT_EQ(r.from, host.id);
    EXPECT_EQ(Text(r), "to you");
    EXPECT_EQ(SendText(host, 12345, "nobody"), DPERR_INVALIDPLAYER);
    // A Peer put together by hand: the guest's session with the host's id. Its owner is null, so
    // nothing is released twice. A session may send only for its own player.
    EXPECT_EQ(SendText(Peer{guest.session, host.id, nullptr}, 0, "as another"), DPERR_INVALIDPLAYER);
}

// The text has 300 bytes and the buffer 256, so Receive has to fail, report 300 and keep the
// message.
TEST(NetworkSession, ATooSmallBufferIsToldTheSizeAndTheMessageWaits) {
    UseFreshPorts();
    Peer host = HostSession("s", 2);
    Peer guest = Connect("127.0.0.1");
    ASSERT_EQ(Join(&guest, Enumerate(guest.session).at(0), "g"), DP_OK);
    Next(host.session);  // the player created
    const std::string text(300, 'x');
    ASSERT_EQ(SendText(guest, 0, text), DP_OK);
    // Delivery takes time. Without this wait Receive could find the queue empty and return
    // DPERR_NOMESSAGES instead.
    ASSERT_TRUE(WaitForQueued(host.session));
    DPID from = 0, to = 0;
    uint8_t small[256];
    DWORD size = sizeof small;
    ASSERT_EQ(host.session->Receive(&from, &to, DPRECEIVE_ALL, small, &size), DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(size, 300u);
    // Next brings its own larger buffer and gets the whole text, so the failed call took nothing
    // off the queue.
    EXPECT_EQ(Text(Next(host.session)), text) << "the message stayed first";
}

// Checks the filter twice, once when listing and once when opening, since a guest could change a
// description after it was listed.
TEST(NetworkSession, AnotherVersionOrProgramNeitherFindsNorOpensTheSession) {
    UseFreshPorts();
    Peer host = HostSession("s", 4);
    Peer guest = Connect("127.0.0.1");
    SessionDesc other = Desc("", 0, "0.9");
    EXPECT_TRUE(Enumerate(guest.session, other).empty()) << "another password finds nothing";
    other = Desc("", 0);
    // Flipping one bit is enough to give a GUID that surely differs from the host's.
    other.application.Data1 ^= 1;
    EXPECT_TRUE(Enumerate(guest.session, other).empty()) << "another program finds nothing";

    // A proper listing first, so the session is known to the guest and only the password can be
    // the reason for the refusal.
    SessionDesc found = Enumerate(guest.session).at(0);
    std::strcpy(found.password, "0.9");
    EXPECT_EQ(guest.session->Open(&found, DPOPEN_JOIN), DPERR_ACCESSDENIED);
    // The password is still wrong here, yet the result changes to DPERR_NOSESSIONS: the instance
    // is looked up before the password counts.
    found.instance.Data1 ^= 1;
    EXPECT_EQ(guest.session->Open(&found, DPOPEN_JOIN), DPERR_NOSESSIONS) << "a session never listed";
}

// The second guest lists the session while it holds 1 of 2 players and keeps that description.
// After the first guest joins, the old description must not let it in.
TEST(NetworkSession, AFullSessionIsNotListedAndRefusesAJoin) {
    UseFreshPorts();
    Peer host = HostSession("pair", 2);
    Peer first = Connect("127.0.0.1");
    Peer second = Connect("127.0.0.1");
    SessionDesc found = Enumerate(second.session).at(0);
    // The right password, so that only the lack of room can refuse the join. Open is called
    // directly and does not fill it in as Join does.
    std::strcpy(found.password, "1.0");
    ASSERT_EQ(Join(&first, Enumerate(first.session).at(0), "first"), DP_OK);
    EXPECT_TRUE(Enumerate(second.session).empty());
    EXPECT_EQ(second.session->Open(&found, DPOPEN_JOIN), DPERR_SESSIONFULL);
}

// Every player sends to all others, so guests must also reach each other and not just the host.
TEST(NetworkSession, FourPlayersEachReachEveryOtherInOrder) {
    UseFreshPorts();
    Peer peers[4];
    peers[0] = HostSession("four", 4);
    for (int i = 1; i < 4; ++i) {
        peers[i] = Connect("127.0.0.1");
        // Joining one at a time makes the order of the creation messages below predictable.
        ASSERT_EQ(Join(&peers[i], Enumerate(peers[i].session).at(0), ("p" + std::to_string(i)).c_str()), DP_OK);
    }
    // Every earlier player is told of every later one.
    for (int i = 0; i < 4; ++i) {
        // Player 0 is told of three others, player 1 of two, player 2 of one and player 3 of
        // nobody, 6 messages in all. They are taken here so that only data is left in the queues.
        for (int later = i + 1; later < 4; ++later) {
            const Received r = Next(peers[i].session);
            ASSERT_EQ(SystemType(r), DPSYS_CREATEPLAYER) << i;
            EXPECT_EQ(SystemPlayer(r), peers[later].id) << i;
        }
    }
    std::set<DPID> all;
    for (const Peer& p : peers) all.insert(p.id);
    for (const Peer& p : peers) EXPECT_EQ(Players(p.session), all);

    // Each player gets 20 texts from each of 3 others, the 60 that the loop below reads.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(SendText(peers[i], 0, std::to_string(i) + ":" + std::to_string(round)), DP_OK);
    }
    for (int i = 0; i < 4; ++i) {
        // Texts of different senders may mix freely, so the next expected round is kept per
        // sender. After "2:0" from player 2 its next must be "2:1", whatever came between.
        int nextRound[4] = {};
        for (int n = 0; n < 60; ++n) {
            const Received r = Next(peers[i].session);
            ASSERT_NE(r.from, DPID_SYSMSG);
            int sender = -1;
            for (int k = 0; k < 4; ++k) {
                if (peers[k].id == r.from) sender = k;
            }
            ASSERT_GE(sender, 0);
            ASSERT_NE(sender, i) << "a message to all does not come back";
            EXPECT_EQ(Text(r), std::to_string(sender) + ":" + std::to_string(nextRound[sender]++))
                << "per sender in order";
        }
        // Nothing is left after the 60, so no message was delivered twice.
        EXPECT_TRUE(Quiet(peers[i].session));
    }
    // A message to one player reaches it alone, also between two guests.
    ASSERT_EQ(SendText(peers[3], peers[1].id, "only you"), DP_OK);
    EXPECT_EQ(Text(Next(peers[1].session)), "only you");
    EXPECT_TRUE(Quiet(peers[2].session));
}

// Three things must survive the host's leaving: the link between the remaining guests, one agreed
// new host, and the session's name and ids for newcomers.
TEST(NetworkSession, WhenTheHostLeavesTheLowestIdHostsAndTakesNewPlayers) {
    UseFreshPorts();
    Peer host = HostSession("migrating", 4);
    Peer a = Connect("127.0.0.1");
    Peer b = Connect("127.0.0.1");
    ASSERT_EQ(Join(&a, Enumerate(a.session).at(0), "a"), DP_OK);
    ASSERT_EQ(Join(&b, Enumerate(b.session).at(0), "b"), DP_OK);
    // Only a is told, since b joined after it. Left in the queue, this message would be taken for
    // the host's departure.
    Next(a.session);  // b created

    ASSERT_EQ(host.session->DestroyPlayer(host.id), DP_OK);
    ASSERT_EQ(host.session->Close(), DP_OK);
    // Decided from the ids themselves, not from the order of joining.
    const Peer& lowest = a.id < b.id ? a : b;
    const Peer& other = a.id < b.id ? b : a;
    for (const Peer* p : {&a, &b}) {
        // The departure comes first on both machines, and only then does one of them learn that it
        // is the host.
        const Received gone = Next(p->session);
        ASSERT_EQ(SystemType(gone), DPSYS_DESTROYPLAYER);
        EXPECT_EQ(SystemPlayer(gone), host.id);
    }
    const Received moved = Next(lowest.session);
    EXPECT_EQ(SystemType(moved), DPSYS_HOST) << "the lowest id hosts now";
    // The other guest is not told who hosts now.
    EXPECT_TRUE(Quiet(other.session));
    ASSERT_EQ(SendText(other, 0, "still here"), DP_OK);
    EXPECT_EQ(Text(Next(lowest.session)), "still here");

    // The new host answers queries and lets a new player in, who reaches both.
    Peer c = Connect("127.0.0.1");
    const std::vector<SessionDesc> found = Enumerate(c.session);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].name, "migrating");
    ASSERT_EQ(Join(&c, found[0], "c"), DP_OK);
    // The old host's id is gone from the list a newcomer receives.
    EXPECT_EQ(Players(c.session), (std::set<DPID>{a.id, b.id, c.id}));
    for (const Peer* p : {&a, &b}) {
        const Received created = Next(p->session);
        EXPECT_EQ(SystemType(created), DPSYS_CREATEPLAYER);
        EXPECT_EQ(SystemPlayer(created), c.id);
    }
    // c knows a and b only through the new host, so both texts show that it got links to each of
    // them.
    ASSERT_EQ(SendText(c, 0, "hello"), DP_OK);
    EXPECT_EQ(Text(Next(a.session)), "hello");
    EXPECT_EQ(Text(Next(b.session)), "hello");
}

// The flags leave out DPSESSION_MIGRATEHOST. The guest gets two messages in a fixed order, first
// the host's player going and then the loss of the session, and from then on sending fails.
TEST(NetworkSession, WithoutHostMigrationTheGuestsLoseTheSession) {
    UseFreshPorts();
    Peer host = HostSession("fixed", 4, /*flags=*/DPSESSION_KEEPALIVE);
    Peer guest = Connect("127.0.0.1");
    ASSERT_EQ(Join(&guest, Enumerate(guest.session).at(0), "g"), DP_OK);
    host.session->Close();
    EXPECT_EQ(SystemType(Next(guest.session)), DPSYS_DESTROYPLAYER);
    EXPECT_EQ(SystemType(Next(guest.session)), DPSYS_SESSIONLOST);
    EXPECT_EQ(SendText(guest, 0, "anyone?"), DPERR_CONNECTIONLOST);
}

// An open socket gives no sign of trouble by itself, so the host has to notice the silence.
TEST(NetworkSession, ASilentPeerIsFoundWithinSeconds) {
    UseFreshPorts();
    Peer host = HostSession("s", 4);
    RawClient raw;
    ASSERT_TRUE(raw.JoinAndCreate(TestApplication(), "1.0", "mute"));
    const Received created = Next(host.session);
    ASSERT_EQ(SystemType(created), DPSYS_CREATEPLAYER);
    // The clock starts once the player is known, so the time for joining is not counted.
    const auto start = std::chrono::steady_clock::now();
    // The raw client never answers keep-alives: it only keeps its socket open.
    const Received gone = Next(host.session, 8000);
    // The wait above allows 8 seconds and the limit is 6, so a late discovery still shows up here
    // with its time.
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(SystemType(gone), DPSYS_DESTROYPLAYER);
    EXPECT_EQ(SystemPlayer(gone), SystemPlayer(created));
    EXPECT_LT(seconds, 6.0);
}

// The forger joins properly and has an id of its own. Its first offence costs one frame, its
// second the link, and the honest guest must notice neither.
TEST(NetworkSession, ADamagedStreamOrAForgedSenderCostsOnlyThatLink) {
    UseFreshPorts();
    Peer host = HostSession("s", 4);
    Peer guest = Connect("127.0.0.1");
    ASSERT_EQ(Join(&guest, Enumerate(guest.session).at(0), "g"), DP_OK);
    // The guest's creation, taken so that the next message is the forger's.
    Next(host.session);

    RawClient forger;
    ASSERT_TRUE(forger.JoinAndCreate(TestApplication(), "1.0", "forger"));
    const DPID forgerId = SystemPlayer(Next(host.session));
    // Data that claims to come from the honest guest is not passed on.
    std::vector<uint8_t> frame;
    // Carries the guest's id but travels on the forger's link, which is how the host can tell.
    plat::wire::EncodeData(guest.id, 0, "forged", 6, &frame);
    forger.Write(frame);
    // The encoders append, so without this the forged frame would be sent a second time.
    frame.clear();
    plat::wire::EncodeData(forgerId, 0, "own", 3, &frame);
    forger.Write(frame);
    // One link keeps its order. As "own" is the first message to arrive, the forged one before it
    // was dropped and not just slow.
    const Received own = Next(host.session);
    EXPECT_EQ(own.from, forgerId);
    EXPECT_EQ(Text(own), "own") << "the forged frame was dropped, the next one passed";

    // A frame of an unknown kind ends the forger's link only.
    forger.Write({0, 0, 0x7F});
    const Received gone = Next(host.session);
    EXPECT_EQ(SystemType(gone), DPSYS_DESTROYPLAYER);
    EXPECT_EQ(SystemPlayer(gone), forgerId);
    // The guest's link still works after the forger's was closed.
    ASSERT_EQ(SendText(guest, 0, "fine"), DP_OK);
    EXPECT_EQ(Text(Next(host.session)), "fine");
}

}  // namespace
