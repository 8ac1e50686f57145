// Text tables: the entry scanner, the caps and limits of each table, the
// reusable slots of the global sections and the equipment names file.
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/text_tables.h"
#include "tests/foundation/data_fixtures.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Numbers run from 0 and the last entry also gets its line end: Lines(2, "a ") gives "a 0\r\na
// 1\r\n". A file of n lines therefore holds exactly n entries, the highest numbered n - 1.
std::string Lines(int count, const std::string& prefix, const std::string& end = "\r\n") {
    std::string text;
    for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + end;
    return text;
}

// A null slot becomes "<null>" because a std::string must not be built from a null pointer; a
// missing entry then shows up as a readable mismatch.
std::vector<std::string> Entries(char* const* slots, int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) entries.push_back(slots[i] ? slots[i] : "<null>");
    return entries;
}

// The loaders called without a path pick up what a test has written into folder_, so each Write
// has to come before the load it feeds. The tables are globals and outlive the fixture.
class TextTableTest : public ::testing::Test {
protected:
    // Without this, entries of one test would still fill the slots that the next test expects to
    // be null. The victory text is not covered; its own test ends by emptying it.
    void TearDown() override { FreeAllText(); }
    ProgramFolder folder_;
};

TEST_F(TextTableTest, EntriesAreRunsOfPrintableBytes) {
    using V = std::vector<std::string>;
    // The run of 300 characters is cut at 255, and the remaining 45 become the next entry instead
    // of being dropped.
    const std::string longLine = std::string(255, 'a') + std::string(45, 'b');
    struct Case {
        const char* name;
        std::string file;
        V entries;  // slots 0 .. size - 1; the slot after is empty
    };
    const Case cases[] = {
        {"line ends and blank lines",
         "first line\r\n\r\n\r\nsecond  line\r\nthird",
         {"first line", "second  line", "third"}},
        {"line feeds alone", "\n\none\ntwo\n", {"one", "two"}},
        {"a tab splits a line", "left\tright\r\n", {"left", "right"}},
        {"bytes from 0x80 split", "caf\xe9 au lait\x7fnoir", {"caf", " au lait", "noir"}},
        {"a run longer than the cap", longLine + "\r\nnext", {std::string(255, 'a'), std::string(45, 'b'), "next"}},
    };
    for (const Case& c : cases) {
        folder_.Write("DemoGui.txt", c.file);
        EXPECT_EQ(InitGuiText(), 1) << c.name;
        EXPECT_EQ(Entries(gGuiText, static_cast<int>(c.entries.size())), c.entries) << c.name;
        EXPECT_EQ(gGuiText[c.entries.size()], nullptr) << c.name;
        // The case before may have had more entries: slot 2 holds "third" after the first case,
        // and the second case expects it to be null.
        FreeAllText();
    }
}

TEST_F(TextTableTest, TablesTakeTheirSizeAndNotOneEntryMore) {
    struct Case {
        const char* file;
        uint8_t (*load)();
        char** slots;
        int size;
    };
    const Case cases[] = {
        {"DemoGui.txt", InitGuiText, gGuiText, 408},
        {"thaumer.txt", InitThaumerText, gThaumerText, 14},
        {"loadsave.txt", InitLoadSaveText, gLoadSaveText, 31},
    };
    for (const Case& c : cases) {
        folder_.Write(c.file, Lines(c.size, "entry "));
        EXPECT_EQ(c.load(), 1) << c.file;
        EXPECT_STREQ(c.slots[c.size - 1], ("entry " + std::to_string(c.size - 1)).c_str()) << c.file;
        // One line more than the table has slots. The load must report failure, but the slots that
        // were filled keep their text.
        folder_.Write(c.file, Lines(c.size + 1, "entry "));
        {
            const ExpectLogErrors expected{"too many entries"};
            EXPECT_EQ(c.load(), 0) << c.file << ": one entry too many";
        }
        EXPECT_STREQ(c.slots[c.size - 1], ("entry " + std::to_string(c.size - 1)).c_str()) << "the entries stay";
        folder_.Write(c.file, std::string());
        EXPECT_EQ(c.load(), 0) << c.file << ": an empty file";
    }
}

TEST_F(TextTableTest, FilesOfAnySizeAreRead) {
    // 400 entries of 100 characters: far more than 32,767 bytes.
    std::string file;
    // Adding 1000 keeps the number at four digits, so each line is 96 + 4 + 2 = 102 bytes and the
    // file 40,800. The 400 entries still fit the table's 408 slots.
    for (int i = 0; i < 400; ++i) file += std::string(96, 'x') + std::to_string(1000 + i) + "\r\n";
    ASSERT_GT(file.size(), 40000u);
    folder_.Write("DemoGui.txt", file);
    EXPECT_EQ(InitGuiText(), 1);
    ASSERT_NE(gGuiText[399], nullptr);
    EXPECT_EQ(std::string(gGuiText[399]), std::string(96, 'x') + "1399");
}

TEST_F(TextTableTest, SpecialsHoldNamesThenDescriptions) {
    // Names and descriptions share one file and are told apart only by position: entries 0 to 78
    // are names, entry 79 is description 0.
    folder_.Write("KstSpec.txt", Lines(79, "name ") + Lines(79, "description "));
    EXPECT_EQ(InitDescriptionText(), 1);
    EXPECT_STREQ(gSpecialNames[78], "name 78");
    EXPECT_STREQ(gSpecialDescriptions[0], "description 0");
    EXPECT_STREQ(gSpecialDescriptions[78], "description 78");
    FreeAllText();

    const std::string longDescription(510, 'd');
    // The run of 511 characters is one over the cap, so its last character moves into the next
    // description slot.
    folder_.Write("KstStrat.txt", Lines(12, "maneuver ") + longDescription + "e\r\n");
    EXPECT_EQ(InitStrategyText(), 1);
    EXPECT_EQ(std::string(gStrategyDescriptions[0]), longDescription) << "the cap is 510";
    EXPECT_STREQ(gStrategyDescriptions[1], "e");
    FreeAllText();

    // One name too many shifts everything after it: "name 79" lands in description slot 0,
    // description 77 in slot 78, and description 78 is the entry that no longer fits.
    folder_.Write("KstSpec.txt", Lines(80, "name ") + Lines(79, "description "));
    {
        const ExpectLogErrors expected{"too many entries"};
        EXPECT_EQ(InitDescriptionText(), 0) << "the 79th description is the 80th";
    }
    EXPECT_STREQ(gSpecialDescriptions[0], "name 79");
    EXPECT_STREQ(gSpecialDescriptions[78], "description 77");

    // Fewer entries than slots is not a failure; the load succeeds and the unfilled slots stay
    // null.
    folder_.Write("KstStrat.txt", Lines(5, "maneuver "));
    FreeAllText();
    EXPECT_EQ(InitStrategyText(), 1);
    EXPECT_EQ(gStrategyNames[5], nullptr);
    EXPECT_EQ(gStrategyDescriptions[0], nullptr);
}

TEST_F(TextTableTest, TheVictoryTextIsOneChunkOf2000Bytes) {
    // 1000 + 3 + 997 = 2000 bytes. The line end and the tab would split entries in the other
    // tables, but here they are kept as text.
    const std::string exact = std::string(1000, 'v') + "\r\n\t" + std::string(997, 'w');
    ASSERT_EQ(exact.size(), 2000u);
    folder_.Write("victory.txt", exact);
    EXPECT_EQ(InitVictoryInfoText(), 1);
    EXPECT_EQ(std::string(gVictoryInfoText), exact) << "bytes as they are";

    folder_.Write("victory.txt", exact + "x");
    {
        const ExpectLogErrors expected{"InitVictoryInfoText: too many entries"};
        EXPECT_EQ(InitVictoryInfoText(), 0);
    }
    EXPECT_EQ(std::string(gVictoryInfoText), exact);

    // The length 12 is passed because the constructor would otherwise stop at the zero byte. The
    // load succeeds, and the text read as a C string ends after "before".
    folder_.Write("victory.txt", std::string("before\0after", 12));
    EXPECT_EQ(InitVictoryInfoText(), 1);
    EXPECT_STREQ(gVictoryInfoText, "before");

    FreeAllText();
    EXPECT_NE(gVictoryInfoText, nullptr) << "released only by its own loader";
    // Loading an empty file fails but still releases the old text, which also leaves the pointer
    // null for later tests.
    folder_.Write("victory.txt", std::string());
    EXPECT_EQ(InitVictoryInfoText(), 0);
    EXPECT_EQ(gVictoryInfoText, nullptr);
}

TEST_F(TextTableTest, ArticlesHaveNoCapAndFillSlotsOneTo99) {
    const std::string article(5000, 'p');
    // The long article and 98 short ones make 99 entries. Slot 0 is skipped, so file entry n goes
    // to slot n + 1 and "article 97", entry 98, ends up in slot 99.
    folder_.Write("demopedia.txt", article + "\r\n" + Lines(98, "article "));
    EXPECT_EQ(InitEncyclopediaText(), 1);
    EXPECT_EQ(gEncyclopediaText[0], nullptr);
    EXPECT_EQ(std::string(gEncyclopediaText[1]), article);
    EXPECT_STREQ(gEncyclopediaText[99], "article 97");
    FreeAllText();
    folder_.Write("demopedia.txt", Lines(100, "article "));
    const ExpectLogErrors expected{"InitEncyclopediaText: too many entries"};
    EXPECT_EQ(InitEncyclopediaText(), 0);
}

TEST_F(TextTableTest, GlobalTextLoadsItsFourSectionsInOrder) {
    folder_.Write("DemoEqp.txt", Lines(5, "type "));
    folder_.Write("names.txt", Lines(3, "name "));
    folder_.Write("misc.txt", Lines(39, "misc "));
    folder_.Write("tips97.txt", Lines(7, "tip "));
    EXPECT_EQ(InitGlobalText(), 1);
    EXPECT_EQ(gEquipNameCount, 5);
    EXPECT_EQ(gTipCount, 7);
    EXPECT_STREQ(gGlobalText[2][2], "name 2");
    EXPECT_STREQ(gGlobalText[3][38], "misc 38");
    EXPECT_STREQ(gGlobalText[7][6], "tip 6");
    EXPECT_EQ(gGlobalText[1][0], nullptr);

    folder_.Write("names.txt", Lines(101, "name "));
    // The first load left 7 here; clearing it shows whether the failed load gets as far as the
    // tips.
    gTipCount = 0;
    {
        const ExpectLogErrors expected{"too many entries"};
        EXPECT_EQ(InitGlobalText(), 0) << "101 names";
    }
    EXPECT_STREQ(gGlobalText[2][99], "name 99");
    // Section 3 was full after the first load, so a null here also shows that old entries are
    // released before the names file stops the load.
    EXPECT_EQ(gGlobalText[3][0], nullptr) << "later sections are not loaded";
    EXPECT_EQ(gTipCount, 0);

    folder_.Write("names.txt", Lines(3, "name "));
    // A missing file stops the load just as an overfull one does, so the tips, which come after
    // it, stay empty.
    std::filesystem::remove(folder_.Path() + "/misc.txt");
    EXPECT_EQ(InitGlobalText(), 0);
    EXPECT_EQ(gGlobalText[7][0], nullptr);
}

TEST_F(TextTableTest, ReleasedSlotsAreTakenBeforeEmptyOnes) {
    const uint32_t before = gMemInUse;
    for (int i = 0; i < kGlobalTextSlots; ++i) {
        ASSERT_EQ(AllocGlobalTextEntry(1, 8), i);
        // The longest text, "unit99", needs 7 of the 8 bytes with its terminator.
        snprintf(gGlobalText[1][i], 8, "unit%d", i);
    }
    EXPECT_EQ(AllocGlobalTextEntry(1, 8), -1) << "a full section";
    FreeGlobalTextEntry(1, 40);
    EXPECT_STREQ(gGlobalText[1][40], "FREE");
    // Freeing the memory directly and clearing the pointer makes a truly empty slot, unlike slot
    // 40, which keeps a marker text. Of 100 slots only this one is null, hence the count of 99.
    MemFree(gGlobalText[1][2]);
    gGlobalText[1][2] = nullptr;
    EXPECT_EQ(CountGlobalTextEntries(1), 99) << "released slots count";
    EXPECT_EQ(AllocGlobalTextEntry(1, 8), 40) << "a released slot goes before an earlier empty one";
    EXPECT_EQ(gGlobalText[1][40][0], '\0') << "a zeroed allocation";
    EXPECT_EQ(AllocGlobalTextEntry(1, 8), 2);

    FreeGlobalTextEntry(6, 5);
    EXPECT_EQ(gGlobalText[6][5], nullptr) << "an empty slot stays empty";
    EXPECT_EQ(CountGlobalTextEntries(6), 0);
    EXPECT_EQ(CountGlobalTextEntries(8), 0);
    EXPECT_EQ(CountGlobalTextEntries(-1), 0);
    FreeAllText();
    EXPECT_EQ(gMemInUse, before);
}

TEST_F(TextTableTest, EquipmentNamesReloadAndWriteSectionZero) {
    folder_.Write("eqp/Names.txt", Lines(120, "unit "));
    // The path differs from the written one in its slash and in the case of the N; the entries
    // checked below show that the file is found all the same.
    const std::string path = folder_.File("eqp\\names.txt");
    {
        const ExpectLogErrors expected{"LoadEquipmentNameText: too many entries"};
        EXPECT_EQ(LoadEquipmentNameText(path.c_str()), 0) << "more names than the table has slots";
    }
    EXPECT_EQ(gEquipNameCount, 100);
    EXPECT_STREQ(gGlobalText[0][99], "unit 99");

    // A hole in slot 1 and a count of 3 make the writer cover slots 0 to 2 only. The hole is
    // written as a single space, which is printable and so reads back as an entry; a blank line
    // would be skipped and "unit 2" would move up to slot 1.
    MemFree(gGlobalText[0][1]);
    gGlobalText[0][1] = nullptr;
    gEquipNameCount = 3;
    const std::string written = folder_.File("out.txt");
    WriteEquipmentNameText(written.c_str());
    const std::vector<uint8_t> bytes = folder_.Read("out.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "unit 0\r\n \r\nunit 2\r\n") << "a missing name keeps its line";
    EXPECT_EQ(LoadEquipmentNameText(written.c_str()), 1);
    EXPECT_EQ(gEquipNameCount, 3);
    EXPECT_STREQ(gGlobalText[0][2], "unit 2");
    // Slot 3 held "unit 3" from the first load, so the reload must have emptied the section before
    // filling it.
    EXPECT_EQ(gGlobalText[0][3], nullptr);

    EXPECT_EQ(LoadEquipmentNameText(folder_.File("none.txt").c_str()), 0);
    EXPECT_EQ(gGlobalText[0][0], nullptr) << "section 0 is emptied first";
}

TEST(LanguageFileName, TheLanguageChoosesTheExtension) {
    char name[kPathMax];
    struct Case {
        int32_t language;
        const char* name;
    };
    // Language 10 has no extension of its own and falls back to .txt, the one that 9 gets.
    const Case cases[] = {{9, "misc.txt"}, {7, "misc.deu"}, {12, "misc.fra"}, {10, "misc.txt"}};
    for (const Case& c : cases) {
        gLanguage = c.language;
        MakeLanguageFileName("misc", name);
        EXPECT_STREQ(name, c.name);
    }
    // The language is a global that outlives this test, so it goes back to 9 to keep later file
    // names on .txt.
    gLanguage = 9;
}

}  // namespace
