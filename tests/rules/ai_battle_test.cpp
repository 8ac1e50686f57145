// Whole battles between computer players on every demo scenario, through
// the headless battle runner: each ends decided or at its turn limit, the
// same seed replays the same battle byte for byte (the first difference is
// named), another seed plays another battle, and a scenario that is missing
// or refused gives a reason.
#include "tests/support/temp_folder.h"
#include "tools/battlesim/battle_runner.h"
#include "world/scenario_file.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Returns bare file names, the form RunBattle accepts. They are sorted because a directory
// iterator gives no fixed order, and battles should run and report in the same order on each
// machine.
std::vector<std::string> DemoScenarios() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELMAR_TEST_GAME_DIR) + "/scenario")) {
        if (entry.path().extension() == ".scn") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Starts the battle program before each test and stops it afterwards. The log allowance is a
// member, so it is in place before SetUp and lasts until after TearDown.
class BattleTest : public ::testing::Test {
    // Whole battles of computer players: no human is left to hand the turn to.
    const AllowLogErrors battleNoise_{"unable to find player to deploy"};

protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here makes GoogleTest skip the test body, so no battle is played on a
        // program that did not start.
        ASSERT_TRUE(battlesim::StartBattleProgram(VELMAR_TEST_GAME_DIR, &error)) << error;
    }
    void TearDown() override { battlesim::StopBattleProgram(); }
};

TEST_F(BattleTest, EveryDemoScenarioEndsDecidedOrAtItsTurnLimit) {
    const std::vector<std::string> scenarios = DemoScenarios();
    // Without a minimum, an empty or wrong folder would give no names and the loop below would
    // pass without playing a battle.
    ASSERT_GE(scenarios.size(), 3u);
    for (const std::string& name : scenarios) {
        const battlesim::BattleOutcome outcome = battlesim::RunBattle(name, 2024);
        ASSERT_TRUE(outcome.ok) << name << ": " << outcome.error;
        ASSERT_FALSE(outcome.turns.empty()) << name;
        for (size_t i = 0; i < outcome.turns.size(); ++i) {
            // Record 0 must carry turn 1, record 1 turn 2 and so on, so a skipped or doubled turn
            // fails here.
            EXPECT_EQ(outcome.turns[i].turn, static_cast<int16_t>(i + 1)) << name << ": one record a game turn";
        }
        EXPECT_EQ(outcome.turns.back().turn, outcome.lastTurn) << name;
        // The limit is read from the global scenario, which must still be the one just played. The
        // check has to come before the next RunBattle call.
        EXPECT_LE(outcome.lastTurn, gScenario.totalTurns) << name;
        if (outcome.turnLimit) {
            EXPECT_EQ(outcome.lastTurn, gScenario.totalTurns) << name;
        } else {
            EXPECT_LT(outcome.winningSide, 4) << name << " was decided for a side";
        }
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the prefix.
        EXPECT_EQ(outcome.ResultLine().rfind("result: ", 0), 0u) << name;
    }
}

// One scenario a test, so that CTest plays them side by side.
class BattleReplayTest : public BattleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BattleReplayTest, TheSameSeedReplaysTheBattleAndAnotherSeedDoesNot) {
    const std::string name = GetParam();
    const battlesim::BattleOutcome first = battlesim::RunBattle(name, 77);
    // The three battles share one program start. The replay therefore also shows that the first
    // battle leaves nothing behind that changes the second.
    const battlesim::BattleOutcome again = battlesim::RunBattle(name, 77);
    ASSERT_TRUE(first.ok && again.ok) << first.error << again.error;
    EXPECT_EQ(battlesim::FirstDifference(first, again), "");
    EXPECT_EQ(first.ResultLine(), again.ResultLine());
    // Equal lengths must be certain before the loop, which uses one index for both lists.
    ASSERT_EQ(first.turns.size(), again.turns.size());
    for (size_t i = 0; i < first.turns.size(); ++i) {
        EXPECT_EQ(first.turns[i].checksum, again.turns[i].checksum) << "turn " << i + 1;
    }
    const battlesim::BattleOutcome other = battlesim::RunBattle(name, 78);
    ASSERT_TRUE(other.ok) << other.error;
    EXPECT_NE(battlesim::FirstDifference(first, other), "") << "another seed, another battle";
}

// The list is fixed, unlike the folder scan above, so a new scenario has to be added here by hand
// to get a replay test. The extension is cut off because GoogleTest allows no dot in a test name:
// silverbrook.scn becomes silverbrook.
INSTANTIATE_TEST_SUITE_P(Demo, BattleReplayTest,
                         ::testing::Values("silverbrook.scn", "crownfall.scn", "fourcrowns.scn"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST_F(BattleTest, ADifferenceIsNamedByTurnUnitAndField) {
    battlesim::BattleOutcome a;
    // A snapshot holds 4 players of 170 units with 128 bytes each, 87040 bytes in all.
    a.turns.push_back({1, 0, std::vector<uint8_t>(size_t{4} * 170 * 128, 0)});
    a.turns.push_back({2, 0, std::vector<uint8_t>(size_t{4} * 170 * 128, 0)});
    battlesim::BattleOutcome b = a;
    // Player 1 starts after the 170 units of player 0, so unit 3 is record 173. The changed byte
    // is at 173 * 128 + 53 = 22197, which the message must turn back into player, unit and field.
    b.turns[1].units[size_t{170 + 3} * 128 + 53] = 2;  // player 1, unit 3, wounds
    EXPECT_EQ(battlesim::FirstDifference(a, b), "turn 2, player 1 unit 3, field wounds (byte 53: 0 against 2)");
    // Dropping the changed record leaves one equal turn in common, so the length is the difference
    // left to report.
    b.turns.pop_back();
    EXPECT_EQ(battlesim::FirstDifference(a, b), "one battle lasted 2 turns, the other 1");
}

TEST_F(BattleTest, AMissingOrRefusedScenarioGivesAReason) {
    const battlesim::BattleOutcome missing = battlesim::RunBattle("nowhere.scn", 1);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("no scenario nowhere.scn"), std::string::npos) << missing.error;
    // The first name leads back to a demo scenario that exists, so it is refused for its form and
    // not because the file is absent.
    for (const char* name : {"../scenario/silverbrook.scn", "/etc/passwd", "", ".."}) {
        const battlesim::BattleOutcome outside = battlesim::RunBattle(name, 1);
        EXPECT_FALSE(outside.ok) << name;
        EXPECT_NE(outside.error.find("by its file name alone"), std::string::npos) << name << ": " << outside.error;
    }

    // The program is running on the demo folder since SetUp and must stop before it can start on
    // another. TearDown then stops this second run.
    battlesim::StopBattleProgram();
    TempFolder folder;
    CopyDemoData(folder);
    // The demo data is copied first so that the program can start in this folder. The 14 bytes
    // written here are too short for a scenario header, which gives the log line expected below.
    folder.Write("scenario/broken.scn", std::string("not a scenario"));
    const ExpectLogErrors expected{"broken.scn scenario file: the header is cut short"};
    std::string error;
    ASSERT_TRUE(battlesim::StartBattleProgram(folder.Path(), &error)) << error;
    const battlesim::BattleOutcome refused = battlesim::RunBattle("broken.scn", 1);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("was refused"), std::string::npos) << refused.error;
}

}  // namespace
