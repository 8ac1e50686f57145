// A player's road through the demo campaign, headless: the title's campaign
// button, the player-name screen, the briefing, the campaign screen, the
// first battle won, the next briefing, a battle lost that follows the
// campaign file's branch, and the end of the campaign at the title. The game
// mode and the campaign record are checked after each step, and a picture of
// each screen is left under the build folder.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "foundation/program.h"
#include "net/multiplayer_setup.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/win32.h"
#include "platform/window.h"
#include "screens/battle_screen.h"
#include "screens/briefing.h"
#include "screens/campaign.h"
#include "screens/campaign_screen.h"
#include "screens/army_manage.h"
#include "screens/deployment.h"
#include "screens/path_screen.h"
#include "screens/player_name.h"
#include "screens/title_screen.h"
#include "tests/screens/front_end_fixture.h"
#include "tests/support/log_check.h"
#include "world/service_record.h"
#include "world/animation.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/units.h"
#include "world/victory.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

namespace hl = plat::headless;

class CampaignRoadTest : public FrontEndTest {
    // Units at the view's edge and save-unders at the map's edge are refused
    // by the blits; a whole battle draws many of them.
    const AllowLogErrors edgeBlits_{"failed to draw unit", "Back Buffer failed"};

protected:
    void ClickButton(const ButtonRecord* table, int button) {
        const ButtonRecord& b = table[button];
        Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    // Clicks the name field and types the text, then Enter (or `end`).
    void TypeName(const std::string& text, WORD end = VK_RETURN) {
        const ButtonRecord& field = gPlayerNameButtons[0];
        const int x = (field.left + field.right) / 2;
        const int y = (field.top + field.bottom) / 2;
        MoveTo(x, y);
        // The keys wait behind the click that opens the entry.
        plat::detail::MouseInput(WM_LBUTTONDOWN, x, y);
        plat::detail::MouseInput(WM_LBUTTONUP, x, y);
        for (char c : text) hl::Press(static_cast<WORD>(std::toupper(static_cast<unsigned char>(c))), c);
        hl::Press(end);
        Run();
    }
    static int Count(int player, uint8_t status) {
        int n = 0;
        for (const UnitRecord& unit : gUnits[player]) n += unit.status == status ? 1 : 0;
        return n;
    }
    // From the title to the first briefing, under the name given.
    void StartCampaign(const std::string& name) {
        ASSERT_EQ(gGameMode, GAME_TITLE);
        ClickButton(gTitleButtons, 0);
        ASSERT_EQ(gGameMode, GAME_PLAYER_NAME);
        if (!name.empty()) TypeName(name);
        ClickButton(gPlayerNameButtons, 4);
        ASSERT_EQ(gGameMode, GAME_BRIEFING);
    }
    // From the briefing through the campaign screen and the deployment to
    // the battle screen.
    void GoToBattle(const std::string& picture) {
        ASSERT_EQ(gGameMode, GAME_BRIEFING);
        ClickButton(gBriefingButtons, 2);
        ASSERT_EQ(gGameMode, GAME_CAMPAIGN);
        ASSERT_TRUE(gCampaignButtons[10].flags & BTN_ENABLED) << "the army can go to battle";
        if (!picture.empty()) Snapshot(picture);
        ClickButton(gCampaignButtons, 10);
        ASSERT_EQ(gGameMode, GAME_DEPLOY_INFO);
        Click(400, 300);
        ASSERT_EQ(gGameMode, GAME_DEPLOY_UNITS);
        EXPECT_EQ(Count(0, UNIT_ARMY), 0) << "every unit of the army is placed";
        ClickButton(gDeployButtons, 7);
        ASSERT_EQ(gGameMode, GAME_TURN_INFO);
        Click(400, 300);
        ASSERT_EQ(gGameMode, GAME_MAIN);
    }
    // Decides the battle as a player leaving the game does: `side` wins with
    // the result given; the forced result is taken back once the panel is up.
    void DecideBattle(uint8_t side, uint8_t result) {
        gForcedWinner = side;
        gForcedWinner2 = result;
        EndGameNow();
        WaitForWinner();
        gForcedWinner = 255;
    }
    // Ends the player's turns until the battle is decided, through the
    // computer's turns and the turn panels.
    void WaitForWinner() {
        const ButtonRecord& endTurn = gMainButtons[15];
        for (int step = 0; step < 60 && gGameMode != GAME_WINNER; ++step) {
            if (gGameMode == GAME_TURN_INFO) Click(400, 300);
            if (gGameMode == GAME_MAIN && gActivePlayer == 0 && gTankIsMoving == 0) {
                Click((endTurn.left + endTurn.right) / 2, (endTurn.top + endTurn.bottom) / 2);
            }
            Run(3);
        }
        ASSERT_EQ(gGameMode, GAME_WINNER);
    }
};

TEST_F(CampaignRoadTest, FromTheTitleThroughTheWholeDemoCampaign) {
    ASSERT_EQ(gGameMode, GAME_TITLE);
    ClickButton(gTitleButtons, 0);
    ASSERT_EQ(gGameMode, GAME_PLAYER_NAME);
    Snapshot("player-name");
    TypeName("Aldric");
    EXPECT_STREQ(gPlayerName, "Aldric");
    ClickButton(gPlayerNameButtons, 2);
    EXPECT_EQ(gBannerChoice, 1);

    ClickButton(gPlayerNameButtons, 4);
    ASSERT_EQ(gGameMode, GAME_BRIEFING);
    EXPECT_EQ(gCampaignGame, 1);
    EXPECT_EQ(gCampaignIx, 0);
    EXPECT_STREQ(gCampaign.fileName, "Demo.cam");
    EXPECT_EQ(gPlayerRecords[0].glory, 600) << "the campaign's starting glory and the block's 100";
    EXPECT_EQ(gPlayerPrestige[0], 600);
    EXPECT_EQ(gPlayerRecords[0].blockState[23], 3);
    EXPECT_STRNE(gCampaign.descriptions[0], "") << "the first scenario's description is kept";
    const int army = Count(0, UNIT_ARMY);
    ASSERT_GT(army, 0);
    for (const UnitRecord& unit : gUnits[0]) {
        if (unit.status == UNIT_ARMY) {
            EXPECT_TRUE(unit.flags & UF_CORE) << "the first battle's army is the core";
        }
    }
    EXPECT_EQ(gBriefingView, 0);
    EXPECT_TRUE(gBriefingButtons[2].flags & BTN_ENABLED) << "the map has opened";
    EXPECT_NE(gBulletinText, nullptr);
    EXPECT_NE(gBriefingText, nullptr);
    Run(200);
    EXPECT_TRUE(gTeletypePixel > 0 || gTeletypeTop < 504) << "the briefing text rises into its pane";
    Snapshot("briefing");

    // The bulletin: 16 lines, so it scrolls down but not up.
    ClickButton(gBriefingButtons, 0);
    ASSERT_EQ(gBriefingView, 1);
    Run();
    EXPECT_FALSE(gBriefingButtons[3].flags & BTN_ENABLED);
    EXPECT_TRUE(gBriefingButtons[4].flags & BTN_ENABLED);
    ClickButton(gBriefingButtons, 4);
    EXPECT_EQ(gBulletinTop, 1);
    Snapshot("bulletin");
    ClickButton(gBriefingButtons, 1);
    EXPECT_EQ(gBriefingView, 2);
    Snapshot("thumbnail");

    GoToBattle("campaign-screen");
    Snapshot("battle");
    // The battle is decided the quick way, as when the enemy leaves the
    // game: the Sylhari win a brilliant victory.
    DecideBattle(gPlayers[0].side, 0);
    EXPECT_EQ(gWinningSide, gPlayers[0].side);
    Snapshot("victory");
    const uint16_t pool = gPlayerPrestige[0];
    const int16_t glory = gPlayerRecords[0].glory;
    Click(400, 300);
    ASSERT_EQ(gGameMode, GAME_BRIEFING) << "the next block's briefing";
    EXPECT_EQ(gCampaignIx, 1) << "the pass leads to the crossing";
    EXPECT_EQ(gCampaign.visited[0], 1);
    EXPECT_EQ(gCampaign.visited[1], 0);
    // The block's reward, then the next block's glory at its scenario's start.
    const int32_t crossingMod = gCampaignImage.blocks[1].prestigeMod;
    EXPECT_EQ(gPlayerPrestige[0], pool + 200 + crossingMod) << "the block's reward";
    EXPECT_EQ(gPlayerRecords[0].glory, glory + 200 + crossingMod);
    EXPECT_EQ(Count(0, UNIT_ARMY), army) << "the army goes on to the next battle";
    EXPECT_NE(gBriefingText, nullptr) << "the block names its own briefing text";
    Snapshot("second-briefing");

    // The second battle is lost; the campaign file leads on to the foundry
    // whatever the result, and the reward is paid.
    GoToBattle("");
    DecideBattle(gPlayers[1].side, 3);
    Snapshot("defeat");
    const uint16_t before = gPlayerPrestige[0];
    Click(400, 300);
    ASSERT_EQ(gGameMode, GAME_BRIEFING);
    EXPECT_EQ(gCampaignIx, 2) << "the crossing leads to the foundry";
    EXPECT_EQ(gCampaign.visited[1], 1);
    EXPECT_EQ(gPlayerPrestige[0], before + 250 + gCampaignImage.blocks[2].prestigeMod) << "a lost battle pays too";

    // The last battle ends the campaign, won, at the title.
    GoToBattle("");
    DecideBattle(gPlayers[0].side, 0);
    Click(400, 300);
    EXPECT_EQ(gGameMode, GAME_TITLE);
    EXPECT_EQ(gCampaignIx, kCampaignWon);
    EXPECT_EQ(gCampaign.visited[2], 1);
    EXPECT_EQ(gCampaignGame, 0) << "the title ends the campaign game";
    Snapshot("title");
}

// The whole campaign as a player fights it: each battle played out, the
// player only ending turns while the computer fights, until it is decided;
// before the first a squad of the army takes a path of enlightenment.
TEST_F(CampaignRoadTest, EveryBattleOfTheCampaignIsFoughtToItsEnd) {
    StartCampaign("Aldric");
    for (int battle = 0; battle < 3; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        ASSERT_EQ(gCampaignIx, battle);
        if (battle == 0) {
            // Army management from the campaign screen: the Initiate goes
            // down its first path.
            ClickButton(gBriefingButtons, 2);
            ASSERT_EQ(gGameMode, GAME_CAMPAIGN);
            ClickButton(gCampaignButtons, 7);
            ASSERT_EQ(gGameMode, GAME_MANAGE);
            UnitRecord* squad = nullptr;
            for (int k = 0; k < kManageRowSlots && squad == nullptr; ++k) {
                ManageNode* node = gManageRows[kArmyList][k];
                if (node == nullptr || node->unit->equipIx != 37) continue;
                ClickButton(gManageButtons[gManageTableIx == 0 ? 0 : 1], 41 + k);
                squad = gManageUnit;
            }
            ASSERT_NE(squad, nullptr) << "the army holds an Initiate";
            ClickButton(gManageButtons[gManageTableIx == 0 ? 0 : 1], 21);
            ASSERT_EQ(gGameMode, GAME_PATH);
            ClickButton(gPathButtons, 0);
            ASSERT_NE(gPathChoice, nullptr);
            ClickButton(gPathButtons, 11);
            ASSERT_EQ(gGameMode, GAME_MANAGE);
            EXPECT_EQ(static_cast<int>(squad->equipIx), 40) << "the first stone leads an Initiate to the Sentinels";
            ClickButton(gManageButtons[gManageTableIx == 0 ? 0 : 1], 26);
            ASSERT_EQ(gGameMode, GAME_CAMPAIGN);
            ClickButton(gCampaignButtons, 6);
            ASSERT_EQ(gGameMode, GAME_BRIEFING);
        }
        GoToBattle("");
        const ButtonRecord& endTurn = gMainButtons[15];
        for (int step = 0; step < 2000 && gGameMode != GAME_WINNER; ++step) {
            if (gGameMode == GAME_TURN_INFO) Click(400, 300);
            if (gGameMode == GAME_MAIN && gActivePlayer == 0 && gTankIsMoving == 0) {
                Click((endTurn.left + endTurn.right) / 2, (endTurn.top + endTurn.bottom) / 2);
            }
            Run(3);
        }
        ASSERT_EQ(gGameMode, GAME_WINNER) << "the battle is decided by its turn limit at the latest";
        EXPECT_GT(gGameTurn, 1) << "fought over turns of both sides";
        Click(400, 300);
    }
    EXPECT_EQ(gGameMode, GAME_TITLE);
    EXPECT_EQ(gCampaignIx, kCampaignWon);
    EXPECT_EQ(gCampaignGame, 0);
    for (int block = 0; block < 3; ++block) EXPECT_EQ(gCampaign.visited[block], 1);
}

// Esc: nothing on the player-name screen and the briefing, the title from the
// campaign screen; Esc in the name entry keeps the name.
TEST_F(CampaignRoadTest, EscapeActsAsEachScreenSays) {
    ClickButton(gTitleButtons, 0);
    ASSERT_EQ(gGameMode, GAME_PLAYER_NAME);
    const std::string name = gPlayerName;
    TypeName("Nobody", VK_ESCAPE);
    EXPECT_EQ(gPlayerName, name) << "an aborted entry keeps the name";
    EXPECT_EQ(gGameMode, GAME_PLAYER_NAME);
    TypeName("");
    EXPECT_EQ(gPlayerName, name) << "an empty entry keeps the name";
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_PLAYER_NAME);

    ClickButton(gPlayerNameButtons, 4);
    ASSERT_EQ(gGameMode, GAME_BRIEFING);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_BRIEFING);
    ClickButton(gBriefingButtons, 2);
    ASSERT_EQ(gGameMode, GAME_CAMPAIGN);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_TITLE);
    EXPECT_EQ(gHotSpotList, gTitleButtons);
}

// The placeholder name and an empty one start the campaign under the default
// name; the banners wrap both ways.
TEST_F(CampaignRoadTest, TheNameAndBannerOfANewCommander) {
    ClickButton(gTitleButtons, 0);
    ASSERT_EQ(gGameMode, GAME_PLAYER_NAME);
    ASSERT_EQ(gBannerChoice, 0);
    ClickButton(gPlayerNameButtons, 1);
    EXPECT_EQ(gHotSpotIx, 1);
    EXPECT_EQ(gBannerChoice, 2) << "previous from the first";
    ClickButton(gPlayerNameButtons, 2);
    EXPECT_EQ(gBannerChoice, 0) << "next from the last";
    ClickButton(gPlayerNameButtons, 3);
    ASSERT_EQ(gGameMode, GAME_TITLE);

    gPlayerName[0] = '\0';
    ClickButton(gTitleButtons, 0);
    EXPECT_STREQ(gPlayerName, "Enter Player Name Here");
    ClickButton(gPlayerNameButtons, 4);
    ASSERT_EQ(gGameMode, GAME_BRIEFING);
    EXPECT_STREQ(gPlayerName, "Kestrane Player");
}

// Without its campaign file the campaign does not begin: the player stays on
// the name screen and is told.
TEST_F(CampaignRoadTest, AMissingCampaignFileKeepsThePlayerOnTheNameScreen) {
    const AllowLogErrors missing{"could not load"};
    std::remove((folder_.Path() + "/scenario/Demo.cam").c_str());
    ClickButton(gTitleButtons, 0);
    ClickButton(gPlayerNameButtons, 4);
    EXPECT_EQ(gGameMode, GAME_PLAYER_NAME);
    EXPECT_EQ(gHotSpotList, gPlayerNameButtons);
    EXPECT_EQ(gCampaignGame, 0);
}

}  // namespace
