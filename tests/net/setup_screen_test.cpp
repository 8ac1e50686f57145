// The multiplayer set-up screen as players use it, the whole program on the
// headless backend with the other players on the in-process session service:
// a host names itself, sets up a game and meets a guest in the staging room;
// a guest finds a game and joins it; both chat. Pictures of each table go to
// the build folder.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "net/comm.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/session.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "screens/war_room.h"
#include "tests/net/net_fixture.h"
#include "tests/screens/front_end_fixture.h"
#include "world/scenario_list.h"

#include <cctype>
#include <cstring>
#include <string>

namespace {

class SetUpScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        net_.Start();
    }
    void TearDown() override {
        net_.Stop();
        FrontEndTest::TearDown();
    }

    void ClickButton(const ButtonRecord& b) { Click((b.left + b.right) / 2, (b.top + b.bottom) / 2); }

    // A click on a field starts its text entry, which the typed keys fill.
    void Type(const ButtonRecord& field, const std::string& text) {
        const int x = (field.left + field.right) / 2;
        const int y = (field.top + field.bottom) / 2;
        MoveTo(x, y);
        for (char c : text) {
            const WORD vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(c)));
            plat::headless::Press(vk, static_cast<uint32_t>(c));
        }
        plat::headless::Press(VK_RETURN, '\r');
        plat::detail::MouseInput(WM_LBUTTONDOWN, x, y);
        plat::detail::MouseInput(WM_LBUTTONUP, x, y);
        Run();
    }

    void OpenSetUp() {
        SetGameMode(GAME_WAR_ROOM, 1);
        Run();
        ClickButton(gWarRoomButtons[1]);
        ClickButton(gWarRoomButtons[7]);
        ASSERT_EQ(gGameMode, GAME_MULTIPLAYER);
    }

    const ButtonRecord& Button(int16_t i) const { return gHotSpotList[i]; }

    NetHarness net_;
};

TEST_F(SetUpScreenTest, AHostSetsUpAGameAndMeetsAGuestInTheStagingRoom) {
    OpenSetUp();
    Snapshot("connection");
    EXPECT_FALSE(Button(7).flags & BTN_ENABLED) << "Next waits for a name";
    Type(Button(4), "Hilda");
    EXPECT_STREQ(gPlayerName, "Hilda");
    ClickButton(Button(1));  // TCP/IP
    EXPECT_EQ(gUseTcp, 1);
    ClickButton(Button(3));  // host
    EXPECT_EQ(gIsHost, 1);
    ClickButton(Button(7));  // next
    ASSERT_GT(gScenarioCount, 0) << "the demo has two-player scenarios";
    Snapshot("new-game");

    ClickButton(Button(0));  // the first scenario
    EXPECT_EQ(gSelectedScenario, 0);
    EXPECT_TRUE(Button(42).flags & BTN_ENABLED) << "a scenario and the game's name, at first the default";
    Type(Button(10), "");
    EXPECT_FALSE(Button(42).flags & BTN_ENABLED) << "an empty name leaves OK off";
    Type(Button(10), "Ford");
    EXPECT_STREQ(gSessionName, "Ford");
    ClickButton(Button(14));  // thirty seconds more
    EXPECT_EQ(gMultiOptions.timeLimit, 30);
    ClickButton(Button(25 + 1));  // player 1 with player 2: one click flips both ways
    EXPECT_EQ(gMultiOptions.hostile[0][1], 0);
    EXPECT_EQ(gMultiOptions.hostile[1][0], 0);
    ClickButton(Button(25 + 1));
    EXPECT_EQ(gMultiOptions.hostile[1][0], 1);
    ClickButton(Button(42));  // OK
    ASSERT_EQ(gHotSpotCount, 51) << "the staging room";
    EXPECT_EQ(gMultiPlayerTable[0].used, 1);
    EXPECT_FALSE(Button(49).flags & BTN_ENABLED) << "Start waits for the second player";

    FakePeer* guest = net_.Join("Gunnar", /*receive=*/false);
    ASSERT_TRUE(RunUntil([] { return gMultiPlayerTable[1].used != 0; }));
    EXPECT_STREQ(gMultiPlayerTable[1].name, "Gunnar");
    EXPECT_TRUE(Button(49).flags & BTN_ENABLED) << "Start with both players in";
    ChatPayload chat{};
    std::strcpy(chat.text, "ready when you are");
    chat.mode = GAME_MULTIPLAYER;
    chat.sender = 1;
    guest->Send(MSG_CHAT, chat);
    ASSERT_TRUE(RunUntil([] { return gChatIx == 1; }));
    EXPECT_STREQ(gChatLines[0].text, "ready when you are");
    Type(Button(9), "go");
    EXPECT_EQ(gChatIx, 2);
    guest->Pump();
    bool heard = false;
    for (const GotMessage& m : guest->Of(MSG_CHAT))
        heard |= std::strcmp(reinterpret_cast<const char*>(m.payload.data()), "go") == 0;
    EXPECT_TRUE(heard) << "the guest got the host's line";
    ClickButton(Button(42));  // boot: shown on the guest's column for the host
    EXPECT_EQ(gMultiPlayerTable[1].used, 0);
    Snapshot("staging");

    ClickButton(Button(13));  // the host's banner
    Snapshot("banners");
    ClickButton(Button(4));  // banner 7
    EXPECT_EQ(gPlayerEmblems[0], 7);
    ClickButton(Button(12));  // done
    ClickButton(Button(37));  // the army choice
    Snapshot("army");
    ClickButton(Button(0));
    ClickButton(Button(3));  // done with the default army
    EXPECT_EQ(gHotSpotCount, 51) << "back in the staging room";
}

TEST_F(SetUpScreenTest, AGuestFindsTheGameByItsNameAndJoinsIt) {
    FakePeer* host = net_.JoinPeerHost(2);
    LeaveSession();  // the program itself joins through the screens
    OpenSetUp();
    Type(Button(4), "Gunnar");
    ClickButton(Button(1));  // TCP/IP, joining
    EXPECT_TRUE(Button(5).flags & BTN_ENABLED) << "a joining player may type the host's address";
    ClickButton(Button(7));  // next
    ASSERT_EQ(gHotSpotCount, 10) << "the game list";
    ASSERT_EQ(gSessionListCount, 1);
    Snapshot("sessions");
    EXPECT_FALSE(Button(7).flags & BTN_ENABLED);
    ClickButton(Button(0));
    EXPECT_STREQ(gChosenSession, "Peer game");
    ClickButton(Button(7));  // join
    EXPECT_EQ(gHotSpotCount, 51) << "the staging room";
    EXPECT_EQ(gIsHost, 0);
    SetPlayerPayload self{0, 2, host->id(), "PeerHost", 0, 1};
    host->Send(MSG_SET_PLAYER, self);
    SetPlayerPayload guest{1, 2, static_cast<uint32_t>(gPlayerID), "Gunnar", 0, 0};
    host->Send(MSG_SET_PLAYER, guest);
    ASSERT_TRUE(RunUntil([] { return gWhichPlayerAmI == 1; }));
    EXPECT_FALSE(Button(0).flags & BTN_ENABLED) << "only the host picks the scenario";
    EXPECT_FALSE(Button(49).flags & BTN_ENABLED) << "only the host starts";
    Snapshot("staging-guest");
}

TEST_F(SetUpScreenTest, AGuestOfAFourPlayerGameFindsTheHostsScenario) {
    FakePeer* host = net_.JoinPeerHost(4);
    LeaveSession();
    OpenSetUp();
    Type(Button(4), "Gunnar");
    ClickButton(Button(1));  // TCP/IP, joining
    ClickButton(Button(7));
    ClickButton(Button(0));
    ClickButton(Button(7));  // join: the list made for two players
    ASSERT_EQ(gHotSpotCount, 51);
    SetPlayerPayload self{0, 4, host->id(), "PeerHost", 0, 1};
    host->Send(MSG_SET_PLAYER, self);
    SetScenarioPayload scenario{};
    std::strcpy(scenario.name, "fourcrowns.scn");
    host->Send(MSG_SET_SCENARIO, scenario);
    ASSERT_TRUE(RunUntil([] { return gSelectedScenario >= 0; })) << "the four-player scenario is listed";
    EXPECT_STREQ(gFileList[gSelectedScenario].fileName, "fourcrowns.scn");
}

}  // namespace
