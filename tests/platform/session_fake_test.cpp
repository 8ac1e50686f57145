// The in-process session service: the same sessions and system messages as
// the network one, and each fault it injects.
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/session_fake.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const GUID kApp = {0x11111111, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};

// The outcome of one Receive. A player's message fills text and a system message fills the two
// system fields; the rest keep their defaults, so hr tells an empty queue from an empty text.
struct Got {
    HRESULT hr = 0;
    DPID from = 0;
    std::string text;
    DWORD systemType = 0;
    DPID systemPlayer = 0;
};

Got Take(plat::Session* s) {
    Got g;
    char buffer[256];
    // Goes in as the room in the buffer and comes back as the message length, which text needs
    // because Send transmits no terminating zero.
    DWORD size = sizeof buffer;
    DPID to = 0;
    g.hr = s->Receive(&g.from, &to, DPRECEIVE_ALL, buffer, &size);
    if (g.hr != DP_OK) return g;
    if (g.from == DPID_SYSMSG) {
        // Copied out because a char buffer need not be aligned for the structure.
        SessionSystemMessage m;
        std::memcpy(&m, buffer, sizeof m);
        g.systemType = m.type;
        g.systemPlayer = m.playerId;
    } else {
        g.text.assign(buffer, size);
    }
    return g;
}

class FakeSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CreateSession takes no network argument, so net has to be in place before the first
        // Endpoint().
        net.Install();
        host = Endpoint();
        SessionDesc d = Desc();
        ASSERT_EQ(host->Open(&d, DPOPEN_CREATE), DP_OK);
        ASSERT_EQ(host->CreatePlayer(&hostId, "host", nullptr, nullptr, 0, 0), DP_OK);
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the sessions are released
        // while net still exists.
        for (plat::Session* s : made) s->Release();
    }
    static SessionDesc Desc(DWORD flags = DPSESSION_MIGRATEHOST | DPSESSION_KEEPALIVE) {
        SessionDesc d{};
        d.flags = flags;
        d.application = kApp;
        d.maxPlayers = 4;
        std::strcpy(d.name, "fake");
        std::strcpy(d.password, "1.0");
        return d;
    }
    // Makes a session that is connected but not yet in any game. The lobby serves to build the
    // address, which is copied into the local buffer, so it can be released before the address is
    // used. The session goes into made, and TearDown releases it, not the caller.
    plat::Session* Endpoint() {
        plat::Session* s = nullptr;
        EXPECT_EQ(plat::CreateSession(&s), DP_OK);
        plat::Lobby* lobby = nullptr;
        plat::CreateLobby(&lobby);
        uint8_t address[64];
        DWORD size = sizeof address;
        EXPECT_EQ(lobby->CreateAddress(&kServiceProviderTcp, &kAddressTypeINet, "", 1, address, &size), DP_OK);
        lobby->Release();
        EXPECT_EQ(s->InitializeConnection(address, size, 0), DP_OK);
        made.push_back(s);
        return s;
    }
    DPID Join(plat::Session* s, const char* name) {
        std::vector<SessionDesc> found;
        SessionDesc asked = Desc();
        s->EnumSessions(
            &asked, 0,
            [](const SessionDesc* d, DWORD*, DWORD flags, void* c) {
                // A call with DPESC_TIMEDOUT reports the end of the search and not a session, so d
                // is not read then.
                if (!(flags & DPESC_TIMEDOUT)) static_cast<std::vector<SessionDesc>*>(c)->push_back(*d);
                return true;
            },
            &found, 0);
        EXPECT_EQ(found.size(), 1u);
        // at() throws if nothing was found, where [] would read past the end after the failed
        // check above.
        SessionDesc join = found.at(0);
        std::strcpy(join.password, "1.0");
        EXPECT_EQ(s->Open(&join, DPOPEN_JOIN), DP_OK);
        DPID id = 0;
        EXPECT_EQ(s->CreatePlayer(&id, name, nullptr, nullptr, 0, 0), DP_OK);
        return id;
    }
    void Send(plat::Session* s, DPID from, const char* text, DPID to = 0) {
        ASSERT_EQ(s->Send(from, to, DPSEND_GUARANTEED, text, static_cast<DWORD>(std::strlen(text))), DP_OK);
    }

    plat::fake::Network net;
    std::vector<plat::Session*> made;
    plat::Session* host = nullptr;
    DPID hostId = 0;
};

TEST_F(FakeSessionTest, PlayersJoinAndTalkAsOverTheNetwork) {
    plat::Session* guest = Endpoint();
    const DPID guestId = Join(guest, "guest");
    EXPECT_NE(guestId, hostId);
    // The notice about the guest was queued first and must be taken before the texts. The guest
    // gets no notice about itself.
    const Got created = Take(host);
    EXPECT_EQ(created.systemType, DPSYS_CREATEPLAYER);
    EXPECT_EQ(created.systemPlayer, guestId);
    EXPECT_EQ(Take(guest).hr, DPERR_NOMESSAGES);
    Send(guest, guestId, "one");
    Send(guest, guestId, "two");
    EXPECT_EQ(Take(host).text, "one");
    EXPECT_EQ(Take(host).text, "two");
    SessionDesc wrong = Desc();
    std::strcpy(wrong.password, "0.9");
    plat::Session* other = Endpoint();
    int listed = 0;
    other->EnumSessions(
        &wrong, 0,
        [](const SessionDesc*, DWORD*, DWORD flags, void* c) {
            if (!(flags & DPESC_TIMEDOUT)) ++*static_cast<int*>(c);
            return true;
        },
        &listed, 0);
    EXPECT_EQ(listed, 0) << "another version finds nothing";
}

TEST_F(FakeSessionTest, EachFaultDoesWhatItSays) {
    plat::Session* guest = Endpoint();
    const DPID guestId = Join(guest, "guest");
    // Removes the notice of the guest's arrival, so that the next Take sees the first text.
    Take(host);

    // The sender is not told of the loss: the helper Send still checks for DP_OK.
    net.LoseNext(1);
    Send(guest, guestId, "lost");
    Send(guest, guestId, "kept");
    EXPECT_EQ(Take(host).text, "kept");

    net.CorruptNext(1);
    Send(guest, guestId, "clean");
    const Got bent = Take(host);
    EXPECT_EQ(bent.text.size(), 5u);
    EXPECT_NE(bent.text, "clean");

    plat::fake::Faults slow;
    // Equal bounds make the delay exactly 100 ms, so one Sleep(100) is enough.
    slow.minDelay = slow.maxDelay = 100;
    net.SetFaults(slow, 1);
    Send(guest, guestId, "late");
    EXPECT_EQ(Take(host).hr, DPERR_NOMESSAGES);
    plat::Sleep(100);
    EXPECT_EQ(Take(host).text, "late");

    plat::fake::Faults twice;
    twice.duplicate = 1.0;
    // This replaces the earlier faults: "echo" arrives without a sleep, so the delay is gone.
    net.SetFaults(twice, 1);
    Send(guest, guestId, "echo");
    EXPECT_EQ(Take(host).text, "echo");
    EXPECT_EQ(Take(host).text, "echo");

    plat::fake::Faults swap;
    swap.reorder = 1.0;
    net.SetFaults(swap, 1);
    Send(guest, guestId, "first");
    Send(guest, guestId, "second");
    EXPECT_EQ(Take(host).text, "second");
    EXPECT_EQ(Take(host).text, "first");
    const auto counts = net.counts();
    // The counts add up over the whole test and are not reset by SetFaults.
    EXPECT_EQ(counts.lost, 1);
    EXPECT_EQ(counts.corrupted, 1);
    EXPECT_EQ(counts.duplicated, 1);
    EXPECT_GE(counts.reordered, 1);
}

TEST_F(FakeSessionTest, ASilentHostIsDestroyedAndTheLowestIdHosts) {
    plat::Session* a = Endpoint();
    plat::Session* b = Endpoint();
    const DPID aId = Join(a, "a");
    const DPID bId = Join(b, "b");
    // Removes the notice of b's arrival. b joined last and has none to remove.
    Take(a);
    net.Silence(hostId, 3000);
    Send(host, hostId, "unheard");
    // 2900 ms is short of the 3000 ms of silence, and the 200 ms below bring it to 3100. The
    // host's "unheard" never shows up, though its Send succeeded.
    plat::Sleep(2900);
    EXPECT_EQ(Take(a).hr, DPERR_NOMESSAGES) << "not yet given up";
    plat::Sleep(200);
    const Got gone = Take(a);
    EXPECT_EQ(gone.systemType, DPSYS_DESTROYPLAYER);
    EXPECT_EQ(gone.systemPlayer, hostId);
    EXPECT_EQ(Take(b).systemType, DPSYS_DESTROYPLAYER);
    // The next check expects a to take over, which is right only while a has the lower id.
    ASSERT_LT(aId, bId);
    EXPECT_EQ(Take(a).systemType, DPSYS_HOST) << "the lowest id hosts";
    EXPECT_EQ(Take(b).hr, DPERR_NOMESSAGES);
}

TEST_F(FakeSessionTest, WithoutMigrationTheHostLeavingLosesTheSession) {
    plat::Session* fixed = Endpoint();
    SessionDesc d = Desc(DPSESSION_KEEPALIVE);
    std::strcpy(d.name, "fixed");
    ASSERT_EQ(fixed->Open(&d, DPOPEN_CREATE), DP_OK);
    DPID fixedId = 0;
    ASSERT_EQ(fixed->CreatePlayer(&fixedId, "h", nullptr, nullptr, 0, 0), DP_OK);
    plat::Session* guest = Endpoint();
    // With the instance cleared, the search covers the fixture's session as well as this one; the
    // differing names do not limit it.
    d.instance = {};
    std::vector<SessionDesc> found;
    guest->EnumSessions(
        &d, 0,
        [](const SessionDesc* s, DWORD*, DWORD flags, void* c) {
            if (!(flags & DPESC_TIMEDOUT)) static_cast<std::vector<SessionDesc>*>(c)->push_back(*s);
            return true;
        },
        &found, 0);
    ASSERT_EQ(found.size(), 2u);
    // Picks by name, so the order of the listing does not matter.
    SessionDesc join = std::strcmp(found[0].name, "fixed") == 0 ? found[0] : found[1];
    std::strcpy(join.password, "1.0");
    ASSERT_EQ(guest->Open(&join, DPOPEN_JOIN), DP_OK);
    DPID id = 0;
    ASSERT_EQ(guest->CreatePlayer(&id, "g", nullptr, nullptr, 0, 0), DP_OK);
    fixed->Close();
    EXPECT_EQ(Take(guest).systemType, DPSYS_DESTROYPLAYER);
    EXPECT_EQ(Take(guest).systemType, DPSYS_SESSIONLOST);
    EXPECT_EQ(guest->Send(id, 0, 0, "x", 1), DPERR_CONNECTIONLOST);
}

TEST_F(FakeSessionTest, TheIdleHookRunsOnReceiveButNeverInsideItself) {
    plat::Session* guest = Endpoint();
    const DPID guestId = Join(guest, "guest");
    // Without this, the Take below would return the arrival notice in place of the answer.
    Take(host);
    int calls = 0;
    net.SetIdleHook([&] {
        ++calls;
        DPID from = 0, to = 0;
        DWORD size = 0;
        guest->Receive(&from, &to, 0, nullptr, &size);  // would call the hook again
        // Sent from inside the host's Receive and returned by that same call. The Receive on the
        // guest just before it must not start the hook again, so calls stays at 1.
        if (calls == 1) Send(guest, guestId, "answer");
    });
    EXPECT_EQ(Take(host).text, "answer");
    EXPECT_EQ(calls, 1);
}

}  // namespace
