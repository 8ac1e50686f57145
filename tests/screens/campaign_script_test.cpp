// The campaign script compiler: a script's keywords land in the fields of
// the campaign image, labels become block numbers, and the errors of a
// script are refused or logged as a campaign author would expect.
#include "foundation/token_reader.h"
#include "screens/campaign.h"
#include "screens/campaign_script.h"
#include "tests/support/log_check.h"
#include "tests/support/temp_folder.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lines end in CR LF, as the compiler's pass over the labels reads them.
std::string Lines(const std::vector<std::string>& lines) {
    // The last line gets its line end too, so every script closes with a complete line.
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The compiler works on globals, the token file and gCampaignImage, so the fixture clears them
// around each test. Scripts and compiled files go into a temporary folder.
class CampaignScript : public ::testing::Test {
protected:
    void SetUp() override {
        // The compiler writes only the fields a script names, and the tests expect zero or an
        // empty string in the others.
        std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
        // The highest type named in these scripts is kUnitsGained + 1 = 21, which is below this
        // limit.
        gNumEquipment = 40;  // the unit types a compiled campaign may name
    }
    void TearDown() override {
        // Compile returns early when the first pass fails, without freeing the token file, so it
        // is freed here as well.
        FreeTokenFile();
        std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
    }
    // Compiles the script as the compiler does between its file dialogs.
    uint8_t Compile(const std::string& script) {
        folder_.Write("script.txt", script);
        // The first pass collects the labels and the second fills the image. The order matters
        // because a branch may name a block that comes later in the script. A result of 0 can come
        // from either pass, and after a failed first pass the second does not run.
        if (!ReadCampaignScript((folder_.GamePath() + "script.txt").c_str())) return 0;
        const uint8_t ok = ParseCampaignScript();
        FreeTokenFile();
        return ok;
    }
    TempFolder folder_;
};

TEST_F(CampaignScript, KeywordsFillTheHeaderAndTheBlocksInLabelOrder) {
    // The first block branches forward to the second and also back to itself. Its label is written
    // First but used as first, so labels have to match in any case.
    ASSERT_EQ(Compile(Lines({
                  "Start_Prestige 450",
                  "DESCRIPTION Story.TXT",
                  "generic_win_cine win.smk",
                  "generic_loss_cine loss.smk",
                  "begin_campaign First",
                  "  scenario One.scn",
                  "  open_text brief1.txt",
                  "  open_voice voice1.mp3",
                  "  open_cine open1.smk",
                  "  prestige_mod 120",
                  "  prestige_cap 3000",
                  "  unit_gained 7",
                  "  unit_gained 9",
                  "  strategy_na 3",
                  "  victory",
                  "    reward 150",
                  "    branch second",
                  "    victory_text won1.txt",
                  "  end",
                  "  lost",
                  "    reward 50",
                  "    branch first",
                  "  end",
                  "end_campaign",
                  "begin_campaign second",
                  "  scenario two.scn",
                  "  brilliant_victory",
                  "    game_over_won done.txt",
                  "  end",
                  "end_campaign",
              })),
              1);
    const CampaignImage& image = gCampaignImage;
    EXPECT_EQ(image.blockCount, 2);
    EXPECT_EQ(image.startPrestige, 450);
    EXPECT_STREQ(image.campaignDescFName, "story.txt") << "names are stored lower-cased";
    EXPECT_STREQ(image.genericWinCine, "win.smk");
    EXPECT_STREQ(image.genericLossCine, "loss.smk");

    const CampaignBlock& first = image.blocks[0];
    EXPECT_STREQ(first.scenarioName, "one.scn");
    EXPECT_STREQ(first.openTextFName, "brief1.txt");
    EXPECT_STREQ(first.openVoiceFName, "voice1.mp3");
    EXPECT_STREQ(first.openCineFName, "open1.smk");
    EXPECT_EQ(first.prestigeMod, 120);
    EXPECT_EQ(first.prestigeCap, 3000);
    // Each unit_gained takes the next free slot in script order, and slots not used stay 0.
    EXPECT_EQ(first.unitsGained[0], 7);
    EXPECT_EQ(first.unitsGained[1], 9);
    EXPECT_EQ(first.unitsGained[2], 0);
    // The number after strategy_na is an index: 3 sets flag 3 and leaves its neighbours alone.
    EXPECT_EQ(first.maneuverNotAllowed[3], 1);
    EXPECT_EQ(first.maneuverNotAllowed[2], 0);
    // The lost section names no text, so the one from the victory section remains.
    EXPECT_STREQ(first.victoryTextFName, "won1.txt");
    // One set of outcome fields a block: the later section wins.
    EXPECT_EQ(first.reward, 50);
    // The victory section had set this to 1 for the second block, and the lost section then set it
    // to 0 for the first.
    EXPECT_EQ(first.branch, 0);

    const CampaignBlock& second = image.blocks[1];
    EXPECT_STREQ(second.scenarioName, "two.scn");
    // game_over_won does two things: it puts kCampaignWon where a block number would stand, and it
    // stores the name of the closing text.
    EXPECT_EQ(second.branch, kCampaignWon);
    EXPECT_STREQ(second.gameOverFName, "done.txt");

    const auto* bytes = reinterpret_cast<const uint8_t*>(&image);
    EXPECT_EQ(CheckCampaignImage(bytes, sizeof image), nullptr) << "the compiled image reads back";
}

TEST_F(CampaignScript, AScriptWithoutStartPrestigeOrBranchLeavesZeros) {
    ASSERT_EQ(Compile(Lines({"begin_campaign only", "scenario a.scn", "victory", "reward 10", "end", "end_campaign"})),
              1);
    EXPECT_EQ(gCampaignImage.startPrestige, 0);
    // Zero is also the number of the first block, so the image cannot tell a missing branch from a
    // branch to that block.
    EXPECT_EQ(gCampaignImage.blocks[0].branch, 0) << "a block without a branch leads back to block 0";
    EXPECT_EQ(gCampaignImage.blocks[0].reward, 10);
}

// A label that stands twice refuses the whole script: one box a pair.
TEST_F(CampaignScript, DuplicateLabelsCompileToNothing) {
    // The labels a, A and a count as equal, since case is ignored. Three labels make three pairs,
    // 0-1, 0-2 and 1-2, and each pair is reported.
    const ExpectLogErrors boxes{"Fatal Error in Script token a[0] = token a[1]",
                                "Fatal Error in Script token a[0] = token a[2]",
                                "Fatal Error in Script token a[1] = token a[2]"};
    EXPECT_EQ(Compile(Lines({"start_prestige 100", "begin_campaign a", "scenario x.scn", "end_campaign",
                             "begin_campaign A", "end_campaign", "begin_campaign a", "end_campaign"})),
              0);
    EXPECT_EQ(gCampaignImage.startPrestige, 0) << "the second pass does not run";
    EXPECT_STREQ(gCampaignImage.blocks[0].scenarioName, "");
}

TEST_F(CampaignScript, ALabelMissingOrOneTooManyFailsTheFirstPass) {
    {
        // The inner scope ends this expectation before the next script is compiled.
        const ExpectLogErrors missing{"begin_campaign without a label"};
        EXPECT_EQ(Compile(Lines({"begin_campaign", "end_campaign"})), 0);
    }
    std::vector<std::string> lines;
    // The loop runs up to and including kCampaignBlocks, so it writes 25 blocks, b0 to b24, one
    // more than fit.
    for (int b = 0; b <= kCampaignBlocks; ++b) {
        lines.push_back("begin_campaign b" + std::to_string(b));
        lines.push_back("end_campaign");
    }
    const ExpectLogErrors tooMany{"more than 24 campaign blocks"};
    EXPECT_EQ(Compile(Lines(lines)), 0);
}

// Errors inside a block end that block with a log line; the compile goes
// on and succeeds, as its first pass did.
TEST_F(CampaignScript, ErrorsOfTheSecondPassAreLoggedAndTheRestCompiles) {
    struct Case {
        const char* error;
        std::vector<std::string> block;
        const char* firstScenario;  // what block 0 holds afterwards
    };
    // An empty firstScenario means that the error ended the block: a scenario line after it is
    // read at the top level and skipped. With "ok.scn" the error cost only its own line and the
    // block went on. A name too long for its field is not cut but leaves the field empty.
    const Case cases[] = {
        {"WE GOT AN UNEXPECTED END", {"end", "scenario late.scn"}, ""},
        {"GOT A VICTORY CONDITION BEFORE ENDING", {"victory", "lost", "scenario late.scn"}, ""},
        {"cannot find label in branch", {"victory", "branch nowhere", "end", "scenario ok.scn"}, "ok.scn"},
        {"cannot find label in else", {"victory", "else second", "end", "scenario ok.scn"}, "ok.scn"},
        {"does not fit its field", {"scenario a_name_much_too_long_for_it.scn"}, ""},
        {"no strategy item 12", {"strategy_na 12", "scenario ok.scn"}, "ok.scn"},
    };
    // What is left of a block that ended early is read at the top level,
    // where its keywords are logged and skipped.
    const AllowLogErrors rest{"error we parsed token"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::vector<std::string> lines = {"begin_campaign first"};
        lines.insert(lines.end(), c.block.begin(), c.block.end());
        // A sound second block follows each faulty one, to show that the compiler finds its place
        // again.
        lines.insert(lines.end(), {"end_campaign", "begin_campaign second", "scenario two.scn", "end_campaign"});
        // SetUp runs once for the whole test, not for each case. Without this, an "ok.scn" from
        // one case would still be there in the next.
        std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
        const ExpectLogErrors logged{c.error};
        EXPECT_EQ(Compile(Lines(lines)), 1);
        EXPECT_STREQ(gCampaignImage.blocks[0].scenarioName, c.firstScenario);
        EXPECT_STREQ(gCampaignImage.blocks[1].scenarioName, "two.scn") << "the next block is read";
    }
}

TEST_F(CampaignScript, ConditionalBranchesAndTheUnitListLimit) {
    std::vector<std::string> lines = {"begin_campaign first", "victory", "branch second", "if third",
                                      "else second",          "end"};
    // This writes one unit more than the list holds. Unit n goes into slot n - 1, so slot 19 holds
    // 20, and number 21 is logged and dropped while the compile still succeeds.
    for (int i = 1; i <= kUnitsGained + 1; ++i) lines.push_back("unit_gained " + std::to_string(i));
    lines.insert(lines.end(),
                 {"end_campaign", "begin_campaign second", "end_campaign", "begin_campaign third", "end_campaign"});
    const ExpectLogErrors full{"too many new units to add to campaign block 0"};
    ASSERT_EQ(Compile(Lines(lines)), 1);
    const CampaignBlock& block = gCampaignImage.blocks[0];
    // Labels are numbered in script order: first is 0, second 1 and third 2. The plain branch and
    // the two conditional targets have fields of their own.
    EXPECT_EQ(block.branch, 1);
    EXPECT_EQ(block.ifLabel, 2);
    EXPECT_EQ(block.elseLabel, 1);
    EXPECT_EQ(block.unitsGained[kUnitsGained - 1], kUnitsGained) << "twenty units fit";
}

TEST_F(CampaignScript, KeywordsAreFoundWhateverTheirCase) {
    // The result is the keyword's place in the table, or -1 when there is none. The whole word has
    // to match, so "strategy" does not find Strategy_NA, and a null word is answered with -1 too.
    EXPECT_EQ(LookupCampaignToken("start_prestige"), 0);
    EXPECT_EQ(LookupCampaignToken("BEGIN_CAMPAIGN"), 4);
    EXPECT_EQ(LookupCampaignToken("Strategy_NA"), 27);
    EXPECT_EQ(LookupCampaignToken("strategy"), -1);
    EXPECT_EQ(LookupCampaignToken(nullptr), -1);
}

TEST_F(CampaignScript, TheWrittenImageIsTheCampaignFile) {
    ASSERT_EQ(Compile(Lines({"start_prestige 77", "begin_campaign a", "scenario a.scn", "victory",
                             "game_over_lost sad.txt", "end", "end_campaign"})),
              1);
    const std::string path = folder_.GamePath() + "out.cam";
    ASSERT_EQ(WriteCampaignImage(path.c_str()), 1);
    // The file is the bare image with nothing around it, so its size is exactly that of the
    // struct.
    EXPECT_EQ(folder_.Read("out.cam").size(), sizeof(CampaignImage));
    EXPECT_FALSE(folder_.Exists("out.cam.tmp"));
    // The image is cleared so that the values checked below can only have come from the file.
    std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
    ASSERT_EQ(ReadCampaignFile(path.c_str()), 1);
    EXPECT_EQ(gCampaignImage.startPrestige, 77);
    EXPECT_EQ(gCampaignImage.blocks[0].branch, kCampaignLost);
}

TEST_F(CampaignScript, AnUnreadableScriptCompilesNothing) {
    const ExpectLogErrors missing{"could not open handle"};
    EXPECT_EQ(ReadCampaignScript((folder_.GamePath() + "absent.txt").c_str()), 0);
}

}  // namespace
