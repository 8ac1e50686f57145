// The wrappers over the session service and the ways into a session that
// the set-up screen does not take: every wrapper refuses while no session
// object is open, the address of a typed host is built or refused, a start
// from an address given from outside joins the named session, and the
// text-menu way reports a provider it could not get.
#include "net/comm.h"
#include "net/messages.h"
#include "net/session.h"
#include "tests/net/net_fixture.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using CommTest = NetTest;

struct Wrapper {
    const char* name;
    std::function<HRESULT()> call;
};

std::vector<Wrapper> WrappersNeedingTheObject() {
    static uint8_t buffer[64];
    return {
        {"CommClose", [] { return CommClose(); }},
        {"CommCreatePlayer",
         [] {
             uint32_t id = 0;
             return CommCreatePlayer(&id, "x", nullptr, nullptr, 0);
         }},
        {"CommDestroyPlayer", [] { return CommDestroyPlayer(7); }},
        {"CommOpenSessionCreate", [] { return CommOpenSessionCreate("x"); }},
        {"CommOpenSessionJoin", [] { return CommOpenSessionJoin(nullptr); }},
        {"CommEnumSessions", [] { return CommEnumSessions(0, nullptr, nullptr, 0); }},
        {"CommEnumPlayers", [] { return CommEnumPlayers(nullptr, nullptr, nullptr, 0); }},
        {"CommGetSessionDesc", [] { return CommGetSessionDesc(); }},
        {"CommReceive",
         [] {
             uint32_t from = 0, to = 0;
             DWORD size = sizeof buffer;
             return CommReceive(&from, &to, DPRECEIVE_ALL, buffer, &size);
         }},
        {"CommSend", [] { return CommSend(1, 0, DPSEND_GUARANTEED, buffer, 4); }},
        {"CommGetPlayerData",
         [] {
             DWORD size = sizeof buffer;
             return CommGetPlayerData(1, buffer, &size, 0);
         }},
        {"CommSetPlayerData", [] { return CommSetPlayerData(1, buffer, 4, 0); }},
    };
}

TEST_F(CommTest, EveryWrapperFailsWithoutAnOpenObjectAndASecondReleaseDoesNothing) {
    for (const Wrapper& w : WrappersNeedingTheObject()) EXPECT_EQ(w.call(), E_FAIL) << w.name << " before";
    EXPECT_EQ(CommIsOpen(), 0);
    EXPECT_EQ(CommRelease(), E_FAIL);

    ASSERT_EQ(CommCreate(nullptr, 0), DP_OK);
    EXPECT_EQ(CommIsOpen(), 1);
    EXPECT_EQ(CommRelease(), DP_OK);
    EXPECT_EQ(CommRelease(), E_FAIL) << "released twice";
    EXPECT_EQ(CommIsOpen(), 0);
    for (const Wrapper& w : WrappersNeedingTheObject()) EXPECT_EQ(w.call(), E_FAIL) << w.name << " after";
    EXPECT_EQ(CommInitializeConnection(nullptr, 0), E_FAIL) << "nothing to initialise";
}

TEST_F(CommTest, TheHostAddressIsBuiltFromATypedHostAndRefusedWithoutOne) {
    {
        ExpectLogErrors refused({"ERROR:CreateAddress Bad Address 1", "ERROR:CreateAddress Bad Address 2"});
        EXPECT_FALSE(CreateHostAddress(nullptr));
        EXPECT_FALSE(CreateHostAddress(""));
    }
    EXPECT_EQ(gHostConnection, nullptr);
    ASSERT_TRUE(CreateHostAddress("127.0.0.1:28800"));
    ASSERT_NE(gHostConnection, nullptr);
    EXPECT_GT(gHostConnectionSize, 0u);
    EXPECT_EQ(gLobby, nullptr) << "the lobby lives only while the address is built";
    // The session object takes it as its connection.
    ASSERT_EQ(CommCreate(nullptr, 0), DP_OK);
    EXPECT_EQ(CommInitializeConnection(gHostConnection, gHostConnectionSize), DP_OK);
    {
        ExpectLogErrors twice({"ERROR allready init"});
        EXPECT_EQ(CommInitializeConnection(gHostConnection, gHostConnectionSize), DPERR_ALREADYINITIALIZED);
    }
}

TEST_F(CommTest, AStartFromOutsideJoinsTheNamedSessionAtTheAddress) {
    JoinPeerHost(2);
    LeaveSession();
    gPlayerID = 0;
    ASSERT_EQ(CommIsOpen(), 0);
    ASSERT_EQ(StartFromAddress("Wanderer", "Peer game", ""), 1);
    EXPECT_STREQ(gPlayerName, "Wanderer");
    EXPECT_STREQ(gSessionName, "Peer game");
    EXPECT_EQ(CommIsOpen(), 1);
    EXPECT_NE(gPlayerID, 0) << "the local player exists in the session";
    EXPECT_EQ(gIsHost, 0);
    EXPECT_EQ(StartFromAddress(nullptr, "Peer game", ""), 0);
}

TEST_F(CommTest, TheTextMenuReportsAProviderItCouldNotGet) {
    // Without a window no pop-up list can be chosen from: no provider.
    ExpectLogErrors reported({"GetProvider failed"});
    RunConnectionMenu();
    EXPECT_EQ(CommIsOpen(), 0);
    EXPECT_EQ(gSessionListCount, 0);
}

}  // namespace
