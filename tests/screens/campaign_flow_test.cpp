// The campaign's steps from block to block on the demo campaign: where a
// battle's result leads, what it pays, what a new campaign clears, and how
// the end of a campaign and a scenario that fails to load are met.
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "net/multiplayer_setup.h"
#include "screens/campaign.h"
#include "tests/screens/front_end_fixture.h"
#include "tests/support/log_check.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstdio>
#include <cstring>

namespace {

class CampaignFlow : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        ASSERT_EQ(LoadCampaignFile(1), 1);
        ASSERT_EQ(gCampaignGame, 1);
        ASSERT_EQ(gCampaignIx, 0);
    }
    // The first unit of player 0 in the army.
    static UnitRecord* ArmyUnit(int nth = 0) {
        for (UnitRecord& unit : gUnits[0]) {
            if (unit.status == UNIT_ARMY && nth-- == 0) return &unit;
        }
        return nullptr;
    }
};

TEST_F(CampaignFlow, ANewCampaignStartsFromItsFileAlone) {
    EXPECT_STREQ(gCampaign.fileName, "Demo.cam");
    EXPECT_EQ(gPlayers[0].computer, 0);
    EXPECT_EQ(gPlayers[1].computer, 1);
    EXPECT_EQ(gWhichPlayerAmI, 0);
    EXPECT_EQ(gGameMode, GAME_MAIN) << "the caller enters the next screen";
    // Someone else's glory and statistics from before are gone.
    gPlayerPrestige[2] = 900;
    gPlayerRecords[3].glory = 77;
    gPlayerRecords[1].kills[2] = 5;
    gCampaign.visited[2] = 1;
    ASSERT_EQ(LoadCampaignFile(1), 1);
    // The computer's pool is its side's, from the scenario; the players the
    // battle has not are left at nothing.
    EXPECT_EQ(gPlayerPrestige[1], gScenario.sides[1].startPrestige & 0xFFFF);
    for (int p = 1; p < kMaxPlayers; ++p) {
        if (p > 1) {
            EXPECT_EQ(gPlayerPrestige[p], 0) << p;
        }
        EXPECT_EQ(gPlayerRecords[p].glory, 0) << p;
    }
    EXPECT_EQ(gPlayerRecords[1].kills[2], 0);
    EXPECT_EQ(gCampaign.visited[2], 0) << "a new campaign keeps no record of the last one";
    // The start glory and the first block's 100 on top.
    EXPECT_EQ(gPlayerRecords[0].glory, 500 + 100);
    ASSERT_NE(ArmyUnit(), nullptr);
    EXPECT_TRUE(ArmyUnit()->flags & UF_CORE);
}

TEST_F(CampaignFlow, EveryVictoryLevelFollowsTheSameBranchAndEarnsTheSameReward) {
    for (int8_t level = 0; level <= 3; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(LoadCampaignFile(1), 1);
        const int16_t glory = gPlayerRecords[0].glory;
        const uint16_t pool = gPlayerPrestige[0];
        gVictoryResult = level;
        EXPECT_EQ(CampaignBranch(0, level), 1);
        EXPECT_EQ(gCampaignIx, 1);
        EXPECT_EQ(gCampaign.visited[0], 1);
        const int32_t next = gCampaignImage.blocks[1].prestigeMod;
        EXPECT_EQ(gPlayerRecords[0].glory, glory + 200 + next);
        EXPECT_EQ(gPlayerPrestige[0], pool + 200 + next);
    }
}

TEST_F(CampaignFlow, AnUndecidedBattlePaysNoReward) {
    const int16_t glory = gPlayerRecords[0].glory;
    gVictoryResult = -1;
    EXPECT_EQ(CampaignBranch(0, 1), 1);
    EXPECT_EQ(gCampaignIx, 1);
    EXPECT_EQ(gPlayerRecords[0].glory, glory + gCampaignImage.blocks[1].prestigeMod);
}

TEST_F(CampaignFlow, ABlockThatLeadsToItselfReplaysItsScenarioWithTheArmyMended) {
    gCampaignImage.blocks[0].branch = 0;
    UnitRecord* unit = ArmyUnit();
    ASSERT_NE(unit, nullptr);
    const uint8_t unitIx = unit->unitIx;
    unit->curStrength = static_cast<uint8_t>(unit->maxStrength / 2);
    unit->wounds = 2;
    gVictoryResult = 3;
    EXPECT_EQ(CampaignBranch(0, 3), 1);
    EXPECT_EQ(gCampaignIx, 0);
    EXPECT_EQ(gCampaign.visited[0], 1);
    const UnitRecord& again = gUnits[0][unitIx];
    EXPECT_EQ(again.curStrength, again.maxStrength);
    EXPECT_EQ(again.wounds, 0);
}

// The end of a campaign still marks the block and pays, then the title.
TEST_F(CampaignFlow, WonAndLostCampaignsEndAtTheTitleAfterPaying) {
    for (int16_t end : {kCampaignWon, kCampaignLost}) {
        SCOPED_TRACE(end);
        ASSERT_EQ(LoadCampaignFile(1), 1);
        gCampaignImage.blocks[0].branch = end;
        const int16_t glory = gPlayerRecords[0].glory;
        gVictoryResult = 1;
        EXPECT_EQ(CampaignBranch(0, 1), 0);
        EXPECT_EQ(gCampaignIx, end);
        EXPECT_EQ(gCampaign.visited[0], 1);
        EXPECT_EQ(gPlayerRecords[0].glory, glory + 200);
        EXPECT_EQ(gGameMode, GAME_TITLE);
        EXPECT_EQ(gCampaignGame, 0) << "the title ends the campaign game";
        // Nothing is left to leave once the campaign has ended.
        const ExpectLogErrors none{"no campaign block"};
        EXPECT_EQ(CampaignBranch(gCampaignIx, 1), 0);
        EXPECT_EQ(gGameMode, GAME_TITLE);
    }
}

TEST_F(CampaignFlow, AScenarioThatFailsToLoadLeavesTheModeAtTheMap) {
    std::snprintf(gCampaignImage.blocks[1].scenarioName, sizeof gCampaignImage.blocks[1].scenarioName, "gone.scn");
    const AllowLogErrors load{"gone.scn"};
    const ExpectLogErrors failed{"failed to load campaign scenario gone.scn"};
    gVictoryResult = 1;
    EXPECT_EQ(CampaignBranch(0, 1), 0);
    EXPECT_EQ(gCampaignIx, 1) << "the campaign has moved on all the same";
    EXPECT_EQ(gGameMode, GAME_MAIN);
}

// Mode 54 starts the tutorial campaign and shows its first briefing; its one
// battle ends the campaign.
TEST_F(CampaignFlow, TheTutorialStartsOnItsBriefing) {
    SetGameMode(GAME_TITLE, 1);
    SetGameMode(GAME_START_DEMO, 1);
    EXPECT_EQ(gGameMode, GAME_BRIEFING);
    EXPECT_STREQ(gCampaign.fileName, "Tutorial.cam");
    EXPECT_EQ(gCampaignGame, 1);
    EXPECT_EQ(gPlayerRecords[0].glory, 300);
    gVictoryResult = 0;
    EXPECT_EQ(CampaignBranch(gCampaignIx, 0), 0);
    EXPECT_EQ(gCampaignIx, kCampaignWon);
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

TEST_F(CampaignFlow, TheMedalMovieFollowsTheFirstSidesRace) {
    struct Case {
        uint8_t race;
        const char* movie;
    };
    for (const Case& c : {Case{1, "medalusm.smk"}, Case{2, "medalukm.smk"}, Case{3, "medalrum.smk"},
                          Case{0, "medalgem.smk"}, Case{9, "medalgem.smk"}}) {
        gScenario.sides[0].race = c.race;
        ClearLoggedLines();
        PlayMedalMovie(0);
        EXPECT_TRUE(WasLogged(std::string("play this victory = ")) && WasLogged(c.movie)) << c.movie;
    }
    ClearLoggedLines();
    PlayMedalMovie(3);
    EXPECT_FALSE(WasLogged("play this victory")) << "no medal below a minor victory";
}

}  // namespace
