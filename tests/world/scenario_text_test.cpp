// The scenario string and description files: names, the slot-keeping round
// trip of sections 4 and 6, the limits of an entry and of a section, titles
// and titled texts.
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "tests/world/scenario_fixture.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Puts text into a slot the way the table owns it: as a separate heap block that MemFree can
// release later. The block is zeroed and one byte longer than the text, so the copy needs no
// terminator of its own.
void SetSlot(int section, int slot, const std::string& text) {
    char*& entry = gGlobalText[section][slot];
    MemFree(entry);
    entry = static_cast<char*>(MEM_CALLOC(text.size() + 1, 1));
    std::memcpy(entry, text.data(), text.size());
}

// A null slot reads as "<null>", which keeps std::string from being built from a null pointer and
// lets a check tell an unset slot from an empty text.
std::string Slot(int section, int slot) {
    const char* text = gGlobalText[section][slot];
    return text ? text : "<null>";
}

// A name without a suffix gets one before the new extension, while beta_x loses its _x first, so
// asking for _m gives beta_m.txt and not beta_x_m.txt.
TEST(ScenarioTextNames, SuffixReplacesAnyTwoCharacterSuffix) {
    struct Case {
        const char* scenario;
        const char* suffix;
        const char* expected;
    } cases[] = {
        {"C:\\game\\scenario\\alpha.scn", "_m", "C:\\game\\scenario\\alpha_m.txt"},
        {"C:\\game\\scenario\\alpha.scn", "_u", "C:\\game\\scenario\\alpha_u.txt"},
        {"C:\\game\\scenario\\alpha.scn", "_d", "C:\\game\\scenario\\alpha_d.txt"},
        {"C:\\game\\scenario\\beta_x.scn", "_m", "C:\\game\\scenario\\beta_m.txt"},
        {"C:\\game\\scenario\\beta.scn", "_d", "C:\\game\\scenario\\beta_d.txt"},
    };
    for (const Case& c : cases) {
        char out[kPathMax];
        ASSERT_TRUE(MakeScenarioTextName(c.scenario, c.suffix, out)) << c.scenario;
        EXPECT_STREQ(out, c.expected) << c.scenario;
    }
}

TEST(ScenarioTextNames, PathWithoutRoomForTheSuffixIsRefused) {
    // 3 + (kPathMax - 8) + 4 characters make kPathMax - 1, which with the terminator exactly fills
    // a path buffer. The two characters of the suffix are what no longer fits.
    const std::string longPath = "C:\\" + std::string(kPathMax - 8, 'a') + ".scn";
    char out[kPathMax];
    EXPECT_FALSE(MakeScenarioTextName(longPath.c_str(), "_m", out));
    // A refusal leaves an empty string, never a half-built name that a caller might open.
    EXPECT_STREQ(out, "");
}

class ScenarioTextFiles : public ::testing::Test {
protected:
    // The text tables are global and outlive a test, so each test starts by emptying them.
    // Otherwise a slot filled by an earlier test could pass for a loaded one.
    ScenarioTextFiles() { FreeScenarioText(); }
    ScenarioFolder folder_;
    std::string Scenario(const std::string& name) const { return folder_.File("scenario\\" + name); }
};

TEST_F(ScenarioTextFiles, SaveAndLoadKeepEverySlotNumber) {
    SetSlot(4, 0, "Title");
    SetSlot(4, 1, "Bridge");
    SetSlot(4, 2, kFreeTextMarker);  // released: written as FREE, read back in place
    SetSlot(4, 3, "Ford");
    SetSlot(4, 6, "Tower");  // slots 4 and 5 empty before it
    SetSlot(6, 0, "dummy");
    SetSlot(6, 1, "Captain");
    // The description is held in memory with bare \n breaks. The file check below shows that
    // saving turns each into \r\n and writes no terminator.
    std::strcpy(gScenarioDescription, "Line one\nLine two");

    char path[kPathMax];
    // SaveScenario works in the caller's buffer and overwrites the name in it, so it needs a
    // writable array of kPathMax characters, not the string that Scenario returns.
    std::snprintf(path, sizeof path, "%s", Scenario("alpha.txt").c_str());
    EXPECT_EQ(SaveScenario(path), 1);
    EXPECT_STREQ(path, Scenario("alpha_d.txt").c_str()) << "the buffer ends holding the description's name";
    EXPECT_EQ(folder_.Read("scenario/alpha_d.txt"),
              std::vector<uint8_t>(
                  {'L', 'i', 'n', 'e', ' ', 'o', 'n', 'e', '\r', '\n', 'L', 'i', 'n', 'e', ' ', 't', 'w', 'o'}));

    // Emptying the tables between saving and loading makes the checks below prove what the files
    // hold, not what SetSlot left in memory.
    FreeScenarioText();
    // Saving was given a .txt name and loading gets the .scn name. Both lead to the same files,
    // because the extension is replaced when the text names are made.
    ASSERT_EQ(LoadScenarioText(Scenario("alpha.scn").c_str()), 1);
    EXPECT_EQ(Slot(4, 0), "Title");
    EXPECT_EQ(Slot(4, 1), "Bridge");
    // The marker is not turned back into a null slot: the released entry comes back as the plain
    // text FREE and so holds slot 2 for the entries after it.
    EXPECT_EQ(Slot(4, 2), "FREE");
    EXPECT_EQ(Slot(4, 3), "Ford");
    EXPECT_EQ(Slot(4, 6), "Tower") << "a text after empty slots keeps its number";
    EXPECT_EQ(Slot(4, 7), "<null>");
    EXPECT_EQ(Slot(6, 1), "Captain");
    EXPECT_EQ(Slot(6, 2), "<null>");
}

TEST_F(ScenarioTextFiles, EmptySectionIsOneLineBreakAndLoadsEmpty) {
    SetSlot(4, 0, "Only a title");
    char path[kPathMax];
    std::snprintf(path, sizeof path, "%s", Scenario("gamma.scn").c_str());
    SaveScenario(path);
    // Section 6 goes to the _u file. Having no entries it still produces a file, which matters
    // because loading fails when the _u file is absent.
    EXPECT_EQ(folder_.Read("scenario/gamma_u.txt"), std::vector<uint8_t>({'\r', '\n'}));
    // The name is built afresh here, since path no longer holds gamma.scn after the save.
    ASSERT_EQ(LoadScenarioText(Scenario("gamma.scn").c_str()), 1);
    // The lone line break must not become an empty string in slot 0, so every slot of the section
    // is checked for null.
    for (const char* text : gGlobalText[6]) EXPECT_EQ(text, nullptr);
}

TEST_F(ScenarioTextFiles, LongLineSplitsAtTheCap) {
    // An entry takes at most 255 characters. The 300 here fill slot 0 with 255 and slot 1 with the
    // other 45, and the rest is not dropped, so "next" moves from slot 1 to slot 2.
    folder_.Write("scenario/delta_m.txt", std::string(300, 'a') + "\r\nnext\r\n");
    folder_.Write("scenario/delta_u.txt", "\r\n");
    ASSERT_EQ(LoadScenarioText(Scenario("delta.scn").c_str()), 1);
    EXPECT_EQ(Slot(4, 0), std::string(255, 'a'));
    EXPECT_EQ(Slot(4, 1), std::string(45, 'a'));
    EXPECT_EQ(Slot(4, 2), "next");
}

TEST_F(ScenarioTextFiles, MoreEntriesThanTheSectionHoldsAreRefused) {
    std::string lines;
    // Entries 0 to 100 are one more than the 100 slots of a section, so entry100 is the one that
    // has no place.
    for (int i = 0; i < 101; ++i) lines += "entry" + std::to_string(i) + "\r\n";
    folder_.Write("scenario/many_m.txt", lines);
    folder_.Write("scenario/many_u.txt", "\r\n");
    // Declared ahead of both loads and kept until the test ends, so it covers the map file's
    // overflow and the unit file's alike.
    const ExpectLogErrors expected{"LoadScenarioText: too many entries"};
    EXPECT_EQ(LoadScenarioText(Scenario("many.scn").c_str()), 0);
    EXPECT_EQ(Slot(4, 99), "entry99") << "the slots filled so far stay";
    EXPECT_EQ(Slot(5, 0), "<null>") << "nothing spills into the next section";

    // Now the map file fits and the unit file is too long, which tests the same limit on section 6
    // with section 7 as the neighbour that must stay empty.
    folder_.Write("scenario/many_m.txt", "t\r\n");
    folder_.Write("scenario/many_u.txt", lines);
    EXPECT_EQ(LoadScenarioText(Scenario("many.scn").c_str()), 0);
    EXPECT_EQ(Slot(7, 0), "<null>");
}

// The map strings are loaded before the unit strings and are not rolled back, so a result of 0
// does not mean that the tables are unchanged. The second scenario has neither file and already
// stops at its _m file.
TEST_F(ScenarioTextFiles, MissingUnitStringsFailWithMapStringsLoaded) {
    folder_.Write("scenario/half_m.txt", "Half\r\n");
    const ExpectLogErrors expected{"Failed to read and allocate buffer for", "half_u.", "nothing_m."};
    EXPECT_EQ(LoadScenarioText(Scenario("half.scn").c_str()), 0);
    EXPECT_EQ(Slot(4, 0), "Half");
    EXPECT_EQ(LoadScenarioText(Scenario("nothing.scn").c_str()), 0);
}

TEST_F(ScenarioTextFiles, TitleIsTheFirstNonEmptyLine) {
    // Blank lines before the title are skipped, but the title's own leading spaces are kept.
    folder_.Write("scenario/eps_m.txt", "\r\n\r\n  Title here\r\nLabel\r\n");
    char title[256] = "untouched";
    EXPECT_EQ(ReadScenarioTitle(Scenario("eps.scn").c_str(), title), 1);
    EXPECT_STREQ(title, "  Title here");

    folder_.Write("scenario/blank_m.txt", "\r\n");
    std::strcpy(title, "untouched");
    // A file without any title line still counts as read and leaves the buffer alone, so a caller
    // must fill it beforehand. Only a missing file or a null buffer gives 0.
    EXPECT_EQ(ReadScenarioTitle(Scenario("blank.scn").c_str(), title), 1);
    EXPECT_STREQ(title, "untouched");
    EXPECT_EQ(ReadScenarioTitle(Scenario("none.scn").c_str(), title), 0);
    EXPECT_EQ(ReadScenarioTitle(Scenario("eps.scn").c_str(), nullptr), 0);
}

TEST_F(ScenarioTextFiles, TitledTextSplitsFirstLineFromBody) {
    folder_.Write("scenario/camp.txt", "First line\r\nSecond line");
    ASSERT_EQ(LoadTitledText(Scenario("camp.cmp").c_str()), 1);
    ASSERT_NE(gTitledTextTitle, nullptr);
    ASSERT_NE(gTitledTextBody, nullptr);
    EXPECT_STREQ(gTitledTextTitle, "First line");
    // The split falls before the line break, so the body begins with the \r\n that ended the
    // title.
    EXPECT_STREQ(gTitledTextBody, "\r\nSecond line");
    // Title and body are separate blocks that the caller has to free.
    MemFree(gTitledTextTitle);
    MemFree(gTitledTextBody);

    folder_.Write("scenario/lead.txt", "\r\nBody only");
    ASSERT_EQ(LoadTitledText(Scenario("lead.cmp").c_str()), 1);
    // When the file opens with a line break there is no title, and the pointer is null instead of
    // pointing to an empty string. Code that shows the title must check for this.
    EXPECT_EQ(gTitledTextTitle, nullptr);
    EXPECT_STREQ(gTitledTextBody, "\r\nBody only");
    MemFree(gTitledTextBody);
    EXPECT_EQ(LoadTitledText(Scenario("absent.cmp").c_str()), 0);
}

TEST_F(ScenarioTextFiles, RawDescriptionIsTheWholeBuffer) {
    std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
    std::strcpy(gScenarioDescription, "Brief");
    // Byte 400 lies far behind the terminator at byte 5. Finding it in the file proves that the
    // writer copies all 501 bytes and does not stop at the end of the text.
    gScenarioDescription[400] = 'z';
    ASSERT_EQ(WriteScenarioDescription(folder_.File("userscen\\brief.ply").c_str()), 1);
    const std::vector<uint8_t> bytes = folder_.Read("userscen/brief.ply");
    ASSERT_EQ(bytes.size(), 501u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[400], 'z');
}

}  // namespace
