// The scenario lists: the demo scenarios found by player count, the filters,
// the stable sort by title, both folders, the description fallbacks and the
// list's 200 slots.
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "tests/world/scenario_fixture.h"
#include "world/scenario_list.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// An entry without a title gives a word, because a std::string can't be made from a null pointer.
std::string Title(int i) { return gFileList[i].title ? gFileList[i].title : "<null>"; }

// A slot with race 0 is not in play, so the sum of the comparisons is the number of players.
int SidesOf(const FileListRecord& entry) {
    int count = 0;
    for (const ScenarioPlayer& side : entry.sides) count += side.race != 0;
    return count;
}

TEST(ScenarioListDemo, FindsTheDemoScenariosByPlayerCount) {
    ScenarioFolder folder(true);
    // The return value is not the number of entries: it is 2 here while gScenarioCount is 6. The
    // tests take the length from gScenarioCount.
    EXPECT_EQ(BuildScenarioList(0), 2);
    // The three skirmishes and the campaign's three battles, which only the
    // lists of every scenario show.
    ASSERT_EQ(gScenarioCount, 6);
    EXPECT_EQ(Title(0), "Ambush at Orren Pass");
    EXPECT_EQ(Title(1), "Crownfall Ford");
    EXPECT_EQ(Title(2), "Silverbrook Pass");
    EXPECT_EQ(Title(3), "The Crownfall Crossing");
    EXPECT_EQ(Title(4), "The Iron Foundry");
    EXPECT_EQ(Title(5), "War of Four Crowns");
    EXPECT_EQ(SidesOf(gFileList[1]), 2);
    EXPECT_EQ(SidesOf(gFileList[5]), 4);
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(+gFileList[i].description, nullptr) << Title(i);
        EXPECT_GT(std::strlen(gFileList[i].description), 50u);
        EXPECT_EQ(+gFileList[i].source, LIST_SCENARIO_DIR);
        EXPECT_EQ(+gFileList[i].isSavedGame, 0);
    }
    // Each list is freed before the next is built, since the entries hold allocated texts.
    FreeScenarioList();

    // Asking for two players leaves two of the six. The campaign battles drop out along with the
    // four-player scenario.
    BuildScenarioList(2);
    EXPECT_EQ(gScenarioCount, 2);
    FreeScenarioList();
    BuildScenarioList(4);
    ASSERT_EQ(gScenarioCount, 1);
    EXPECT_STREQ(gFileList[0].fileName, "fourcrowns.scn");
    FreeScenarioList();
    // Freeing must also null the titles over the whole table, so no entry keeps a pointer to freed
    // text.
    for (const FileListRecord& entry : gFileList) EXPECT_EQ(+entry.title, nullptr);
}

class ScenarioList : public ::testing::Test {
protected:
    ScenarioFolder folder_;
    // The title is the first line of the "_m" file, not a field of the header; the hidden mark is
    // in the header.
    void Add(const std::string& base, int players, const std::string& title, uint8_t hidden = 0) {
        ScenarioFileParts parts = BasicScenario(players);
        parts.header.hiddenFromLists = hidden;
        WriteScenario(folder_, base, parts, {title});
    }
};

TEST_F(ScenarioList, PlayerFilterAndHiddenScenarios) {
    Add("scenario/a", 2, "Two");
    // Hidden scenarios drop out when a player count is asked for, yet a count of 0 lists them: one
    // entry in the first list, three in the second.
    Add("scenario/b", 2, "Hidden two", 1);
    Add("scenario/c", 3, "Three");
    BuildScenarioList(2);
    ASSERT_EQ(gScenarioCount, 1);
    EXPECT_EQ(Title(0), "Two");
    FreeScenarioList();
    BuildScenarioList(0);
    EXPECT_EQ(gScenarioCount, 3);
    FreeScenarioList();
}

TEST_F(ScenarioList, TitlesDifferingInCaseKeepTheirOrder) {
    // The two spellings compare as equal, so they keep the order of their files, a1 before a2. A
    // comparison by character code would put RIVER in front of river.
    Add("scenario/a1", 2, "river");
    Add("scenario/a2", 2, "RIVER");
    Add("scenario/a3", 2, "Alpine");
    BuildScenarioList(0);
    ASSERT_EQ(gScenarioCount, 3);
    EXPECT_EQ(Title(0), "Alpine");
    EXPECT_EQ(Title(1), "river");
    EXPECT_EQ(Title(2), "RIVER");
    FreeScenarioList();
}

TEST_F(ScenarioList, SameTitleInBothFoldersIsListedTwice) {
    Add("scenario/twin", 2, "Twin");
    Add("userscen/twin", 2, "Twin");
    EXPECT_EQ(BuildScenarioList(0), 2);
    ASSERT_EQ(gScenarioCount, 2);
    // The sum accepts the twins in either order, since equal titles say nothing about which folder
    // comes first.
    EXPECT_EQ(gFileList[0].source + gFileList[1].source, LIST_SCENARIO_DIR + LIST_USER_SCENARIO_DIR);
    FreeScenarioList();
}

TEST_F(ScenarioList, FileWithoutATitleIsLeftOut) {
    Add("scenario/untitled", 2, "x");
    // Overwrites the text file that Add wrote with one whose first line is empty, which is what
    // makes the scenario untitled.
    folder_.Write("scenario/untitled_m.txt", "\r\n");
    // At 100 bytes this file is below the 410 that the list reads from a scenario, so it is
    // reported in the log and skipped.
    folder_.Write("scenario/short.scn", std::string(100, 'a'));
    const ExpectLogErrors expected{"short.scn scenario info file: shorter than its 410 bytes"};
    BuildScenarioList(0);
    EXPECT_EQ(gScenarioCount, 0);
}

TEST_F(ScenarioList, DescriptionFallsBackToItsNamedFile) {
    ScenarioFileParts parts = BasicScenario(2);
    std::strcpy(parts.header.descriptionName, "brief.txt");
    WriteScenario(folder_, "scenario/d1", parts, {"With own"});
    // Both descriptions exist, so this shows the precedence: the scenario's own "_d" file wins
    // over the file named in the header.
    folder_.Write("scenario/d1_d.txt", "Own description");
    folder_.Write("scenario/brief.txt", "Named description");
    // Starts at a value that is neither 0 nor 1, so the check below proves that the call wrote the
    // flag.
    uint8_t flag = 9;
    char* text = LoadScenarioInfoText(folder_.File("scenario\\d1.scn").c_str(), &flag);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Own description");
    EXPECT_EQ(flag, 0);
    // The returned text is allocated for the caller, who has to free it.
    MemFree(text);

    WriteScenario(folder_, "scenario/d2", parts, {"Named only"});
    text = LoadScenarioInfoText(folder_.File("scenario\\d2.scn").c_str(), &flag);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Named description");
    MemFree(text);

    // With this mark the named description is looked for in the user folder, and the flag comes
    // back as 1 instead of 0.
    parts.header.descriptionInUserDir = 1;
    WriteScenario(folder_, "scenario/d3", parts, {"In user folder"});
    folder_.Write("userscen/brief.ply", "Raw description");
    text = LoadScenarioInfoText(folder_.File("scenario\\d3.scn").c_str(), &flag);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Raw description");
    EXPECT_EQ(flag, 1);
    MemFree(text);

    // Neither an own file nor the named one exists, so the result is null; the listing below must
    // cope with that.
    std::strcpy(parts.header.descriptionName, "nowhere");
    parts.header.descriptionInUserDir = 0;
    WriteScenario(folder_, "scenario/d4", parts, {"Without"});
    EXPECT_EQ(LoadScenarioInfoText(folder_.File("scenario\\d4.scn").c_str(), &flag), nullptr);
    BuildScenarioList(0);
    EXPECT_EQ(gScenarioCount, 4) << "a scenario without a description is still listed";
    FreeScenarioList();
}

TEST_F(ScenarioList, StopsAtTheListsTwoHundredSlots) {
    ScenarioFileParts parts = BasicScenario(2);
    const std::vector<uint8_t> bytes = ScenarioBytes(parts);
    for (int i = 0; i < 205; ++i) {
        // Counting from 1000 keeps all names and titles at four digits, so sorting them as text
        // gives the same order as sorting by number.
        const std::string base = "scenario/s" + std::to_string(1000 + i);
        folder_.Write(base + ".scn", bytes);
        folder_.Write(base + "_m.txt", "Scenario " + std::to_string(1000 + i) + "\r\n");
    }
    BuildScenarioList(0);
    EXPECT_EQ(gScenarioCount, kFileListSize);
    EXPECT_EQ(Title(0), "Scenario 1000");
    // The list ends at 1199; the five files from 1200 to 1204 get no slot, and the extra ones must
    // not be written past the table.
    EXPECT_EQ(Title(199), "Scenario 1199");
    FreeScenarioList();
}

TEST_F(ScenarioList, HeadOfAScenarioFile) {
    ScenarioFileParts parts = BasicScenario(3);
    parts.header.totalTurns = 17;
    WriteScenario(folder_, "scenario/head", parts);
    ScenarioHeader head{};
    ASSERT_TRUE(ReadScenarioInfo(folder_.File("scenario\\head.scn").c_str(), &head));
    EXPECT_EQ(+head.totalTurns, 17);
    EXPECT_EQ(+head.sides[2].race, 3);
    // The file is good here; the missing destination alone makes the call fail.
    EXPECT_FALSE(ReadScenarioInfo(folder_.File("scenario\\head.scn").c_str(), nullptr));
    // One byte under the 410 that are read, the closest size that must be refused.
    folder_.Write("scenario/tiny.scn", std::string(409, 'x'));
    const ExpectLogErrors expected{"tiny.scn scenario info file: shorter than its 410 bytes"};
    EXPECT_FALSE(ReadScenarioInfo(folder_.File("scenario\\tiny.scn").c_str(), &head));
}

}  // namespace
