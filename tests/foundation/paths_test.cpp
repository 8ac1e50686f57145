// Data folders, path builders, file helpers, file-name helpers, directory
// listings and the unit icon-name dictionary.
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "platform/headless.h"
#include "tests/foundation/data_fixtures.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Checks how the game finds, names, reads and lists its files, and how unit icon names become
// picture indexes. ProgramFolder supplies a temporary program folder with the global folder names
// already set from it; the game side uses backslash paths, the host side forward slashes. Tests
// put files there and call the helpers, several of them comparing gMemInUse before and after to
// catch lost buffers. The icon tests share the global equipment and shape-name tables, where
// LoadUnitIconNames has to run before AssignEquipShapes can match names.
TEST(GamePaths, FoldersLieInTheProgramFolder) {
    ProgramFolder folder;
    const std::string root = folder.GamePath();
    EXPECT_EQ(gProgramDir, root);
    EXPECT_EQ(gSaveDir, root + "save\\");
    EXPECT_EQ(gUserScenarioDir, root + "userscen\\");
    EXPECT_EQ(gScenarioDir, root + "scenario\\");
    EXPECT_EQ(gMp3Dir, root + "mp3s\\");
    EXPECT_EQ(gWavDir, root + "wavs\\");
    EXPECT_EQ(gMovieDir, root);
    EXPECT_EQ(gArmyDir, root + "save\\armies\\");
    EXPECT_EQ(gSaveKindDirs[4], gSaveDir);
    EXPECT_EQ(gSaveKindDirs[5], gUserScenarioDir);
    EXPECT_EQ(gSaveKindDirs[6], gArmyDir);
    // The test never makes these folders itself, so they are in place once the paths are set up.
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/save/armies"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "/userscen"));
    EXPECT_EQ(gCdDriveLetter, 'C') << "there is no CD-ROM drive";
    EXPECT_STREQ(gMapDir, "C:\\map\\") << "no map folder: the CD-ROM drive's";

    folder.Write("map/readme.txt", std::string("x"));
    // The map folder is chosen while the paths are initialised, so each change on disk needs
    // another call to be noticed. The folder must hold a map picture to be chosen; its mere
    // existence is not enough.
    ASSERT_EQ(InitGamePaths(), 1);
    EXPECT_STREQ(gMapDir, "C:\\map\\") << "a map folder without pictures";
    folder.Write("map/MAP111.S16", std::string("x"));
    ASSERT_EQ(InitGamePaths(), 1);
    EXPECT_EQ(gMapDir, root + "map\\");

    char path[kPathMax];
    MakeArmyPath("a.arm", path);
    EXPECT_EQ(std::string(path), root + "save\\armies\\a.arm");
    MakePathInDir("x.scn", "D:\\s\\", path);
    EXPECT_STREQ(path, "D:\\s\\x.scn");
    // The name alone fills kPathMax characters, leaving no room for the folder or the NUL. The
    // result has to be empty, because a cut path could name some other file.
    const std::string tooLong(kPathMax, 'n');
    MakeProgramPath(tooLong.c_str(), path);
    EXPECT_STREQ(path, "") << "a path that does not fit is left empty";
}

// The helpers edit the name in place. RemoveNameSuffix drops an underscore and the one character
// before the extension, so "abc_d.txt" becomes "abc.txt"; "_b.txt" stays, as nothing would be left
// of the name, and "abc_d" stays for want of an extension. A dot in a folder name, as in
// "app-1.2", must not be taken for the start of an extension.
TEST(FileNames, HelpersWorkOnTheNamePart) {
    struct Case {
        const char* before;
        void (*change)(char*);
        const char* after;
    };
    const Case cases[] = {
        {"ab.txt", RemoveNameSuffix, "ab.txt"},
        {"_b.txt", RemoveNameSuffix, "_b.txt"},
        {"a_b.txt", RemoveNameSuffix, "a.txt"},
        {"abc_d.txt", RemoveNameSuffix, "abc.txt"},
        {"abc_d", RemoveNameSuffix, "abc_d"},
        {"x\\q_u.scn", RemoveNameSuffix, "x\\q.scn"},
        {"abc.txt", [](char* n) { InsertNameSuffix(n, "_m"); }, "abc_m.txt"},
        {"abc", [](char* n) { InsertNameSuffix(n, "_m"); }, "abc"},
        {"foo.bar.scn", StripExtension, "foo.bar"},
        {"\\home\\app-1.2\\kst", StripExtension, "\\home\\app-1.2\\kst"},
        {"\\home\\app-1.2\\kst", [](char* n) { InsertNameSuffix(n, "_u"); }, "\\home\\app-1.2\\kst"},
        {"scen1.scn", SetLanguageExtension, "scen1.txt"},
        {"scen1", AppendMapExtension, "scen1.map"},
        {"scen1.scn", AppendMapExtension, "scen1.map"},
    };
    for (const Case& c : cases) {
        char name[kPathMax];
        // The helpers need a writable buffer with room to grow, since InsertNameSuffix lengthens
        // the text; a string literal offers neither.
        std::snprintf(name, sizeof(name), "%s", c.before);
        c.change(name);
        EXPECT_STREQ(name, c.after) << c.before;
    }

    char part[kPathMax];
    EXPECT_EQ(GetFileNamePart("C:\\x\\y.scn", part), 1);
    EXPECT_STREQ(part, "y.scn");
    GetFileNamePart("y.scn", part);
    EXPECT_STREQ(part, "y.scn");
}

TEST(ReadWholeFile, ReadsByFolderKind) {
    ProgramFolder folder;
    folder.Write("table.txt", std::string("hello"));
    folder.Write("scenario/brief.txt", std::string("brief"));
    folder.Write("empty.txt", std::string());
    // Each buffer returned below is freed by the caller, and the failed reads must not keep one,
    // so the count has to be back here at the end.
    const uint32_t before = gMemInUse;

    uint32_t size = 0;
    auto* text = static_cast<char*>(ReadWholeFile("table.txt", READ_PROGRAM_DIR, &size, nullptr));
    ASSERT_NE(text, nullptr);
    // The size is that of the file, 5, and does not include the NUL added behind the text.
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(text, "hello") << "an allocated buffer ends in a NUL";
    MemFree(text);

    text = static_cast<char*>(ReadWholeFile("brief.txt", READ_SCENARIO_DIR, &size, nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "brief");
    MemFree(text);

    // The full path is written in capitals while the file is "table.txt", so this read also shows
    // that names are matched without regard to case.
    const std::string full = folder.File("TABLE.TXT");
    text = static_cast<char*>(ReadWholeFile(full.c_str(), 7, &size, nullptr));
    ASSERT_NE(text, nullptr) << "an unknown kind reads the name unchanged";
    MemFree(text);

    // An empty file gives null just like a missing one, so callers cannot tell the two apart by
    // the pointer.
    EXPECT_EQ(ReadWholeFile("empty.txt", READ_PROGRAM_DIR, &size, nullptr), nullptr);
    EXPECT_EQ(ReadWholeFile("missing.txt", READ_PROGRAM_DIR, &size, nullptr), nullptr);
    EXPECT_EQ(gMemInUse, before);

    // Takes away write permission: a read that opened the file for writing as well would fail for
    // an ordinary user.
    chmod((folder.Path() + "/table.txt").c_str(), 0444);
    text = static_cast<char*>(ReadWholeFile("table.txt", READ_PROGRAM_DIR, &size, nullptr));
    EXPECT_NE(text, nullptr) << "a read-only data file is read";
    MemFree(text);
}

TEST(ReadWholeFile, ACallersBufferTakesNoMoreThanItsCapacity) {
    ProgramFolder folder;
    folder.Write("five.bin", std::string("12345"));
    char buffer[8] = "-------";
    uint32_t size = 0;
    // The file has 5 bytes and the capacity is 4, so it is refused whole, not cut. With 5 it fits
    // exactly and the caller's own pointer comes back.
    EXPECT_EQ(ReadWholeFile("five.bin", READ_PROGRAM_DIR, &size, buffer, 4), nullptr);
    EXPECT_STREQ(buffer, "-------") << "a refused file writes nothing";
    EXPECT_EQ(ReadWholeFile("five.bin", READ_PROGRAM_DIR, &size, buffer, 5), buffer);
    // The two dashes after the data show that no NUL is added to a caller's buffer, unlike an
    // allocated one; the caller has to rely on the size.
    EXPECT_EQ(std::string(buffer, 7), "12345--");
}

TEST(FileHelpers, OpenAppendAndCreate) {
    ProgramFolder folder;
    folder.Write("log.bin", std::string("abc"));
    FILE* file = OpenFileForAppend(folder.File("log.bin").c_str());
    ASSERT_NE(file, nullptr);
    std::fputs("de", file);
    std::fclose(file);
    const std::vector<uint8_t> bytes = folder.Read("log.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde");
    // Neither of these opens creates a missing file, and neither shows a message.
    EXPECT_EQ(OpenFileRW(folder.File("none.bin").c_str()), nullptr);
    EXPECT_EQ(OpenFileForAppend(folder.File("none.bin").c_str()), nullptr);
    EXPECT_TRUE(plat::headless::MessageBoxes().empty());

    // The parent folder does not exist, so creation fails. This failure is reported in a message
    // box, and the list was empty just before, so the single box must come from this call.
    const std::string blocked = folder.File("nofolder\\x.bin");
    EXPECT_EQ(CreateFileForWrite(blocked.c_str()), nullptr);
    ASSERT_EQ(plat::headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(plat::headless::MessageBoxes()[0].caption, "ERROR");
    EXPECT_EQ(plat::headless::MessageBoxes()[0].text, "unable to create " + blocked + " \n");
}

TEST(ListDirectoryFiles, ListsMatchesUpToTheTablesCapacity) {
    ProgramFolder folder;
    folder.Write("save/one.sav", std::string("1"));
    folder.Write("save/Two.SAV", std::string("22"));
    folder.Write("save/three.sav", std::string("333"));
    folder.Write("save/other.txt", std::string("x"));
    folder.Write("save/sub/inner.sav", std::string("x"));
    // Taken before the first listing, because the names in the entries are counted memory. It must
    // be reached again after FreeFileList, which also proves that repeated listings release the
    // names they replace.
    const uint32_t before = gMemInUse;

    DirFileEntry entries[4] = {};
    // The pattern ignores case, so "Two.SAV" matches and comes last, after "one" and "three". The
    // file in the subfolder is not listed, as the search does not descend.
    int16_t count = ListDirectoryFiles(entries, gSaveDir, "*.sav", 0, 4);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(entries[0].name, "one.sav");
    EXPECT_STREQ(entries[2].name, "Two.SAV");
    EXPECT_EQ(entries[2].sizeLow, 2u);
    EXPECT_EQ(entries[2].sizeHigh, 0u);
    EXPECT_GE(entries[2].year, 2020);
    EXPECT_EQ(entries[2].attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // A new listing replaces the names; a small table stops at its capacity.
    count = ListDirectoryFiles(entries, gSaveDir, "*.sav", 0, 2);
    EXPECT_EQ(count, 2);
    // With 1 as the fourth argument folders are listed instead of files. "armies" was not written
    // by this test but belongs to the program folder's setup.
    count = ListDirectoryFiles(entries, gSaveDir, "*", 1, 4);
    ASSERT_EQ(count, 2) << "folders only, without . and ..";
    EXPECT_STREQ(entries[0].name, "armies");
    EXPECT_STREQ(entries[1].name, "sub");
    EXPECT_NE(entries[1].attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    EXPECT_EQ(ListDirectoryFiles(entries, gSaveDir, "*.none", 0, 4), 0);
    EXPECT_EQ(ListDirectoryFiles(nullptr, gSaveDir, "*", 0, 4), 0);
    // FreeFileList releases descriptions as well as names, so the test hangs a counted block on an
    // entry to see it freed and the pointer cleared.
    entries[0].description = static_cast<char*>(MEM_CALLOC(10, 1));
    FreeFileList(entries, 4);
    EXPECT_EQ(entries[0].name, nullptr);
    EXPECT_EQ(entries[0].description, nullptr);
    EXPECT_EQ(gMemInUse, before);
}

// Clears the equipment and shape-name tables before each test, since they are global and
// LoadUnitIconNames adds to the dictionary already there.
class IconNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(gEquipment, 0, sizeof(gEquipment));
        std::memset(gShapeNames, 0, sizeof(gShapeNames));
        gShapeNameCount = 0;
    }
    // Joins the names in table order with a space after each, so one comparison covers order,
    // spelling and count.
    std::string Dictionary() const {
        std::string names;
        for (int i = 0; i < gShapeNameCount; ++i) names += std::string(gShapeNames[i]) + " ";
        return names;
    }
    ProgramFolder folder_;
};

TEST_F(IconNamesTest, TheDictionaryIsSortedWithoutDuplicates) {
    // The blank line uses up no record: "avtar" is record 3 and "ghoul" record 4. The last line
    // has no line end and still counts. "ghoul" equals "Ghoul" when case is ignored, so the
    // dictionary keeps the first spelling while record 4 keeps its own.
    folder_.Write("demounit.txt", std::string("tyrnt\r\nGhoul\r\n\r\navtar\r\nghoul\r\nlongername\r\nBeast"));
    ASSERT_EQ(LoadUnitIconNames(), 1);
    EXPECT_EQ(Dictionary(), "avtar Beast Ghoul longe tyrnt ") << "names are cut to five characters";
    EXPECT_STREQ(gEquipment[1].iconName, "tyrnt");
    EXPECT_STREQ(gEquipment[4].iconName, "ghoul");
    EXPECT_STREQ(gEquipment[5].iconName, "longe");

    struct Case {
        const char* name;
        uint8_t found;
        int16_t position;
    };
    // On a miss the position is where the name would have to be inserted to keep the order: "Cat"
    // belongs between Beast at 1 and Ghoul at 2, so it gives 2, and "zebra" gives 5, one past the
    // last name.
    const Case cases[] = {{"AVTAR", 1, 0}, {"ghoul", 1, 2}, {"tyrnt", 1, 4}, {"aaa", 0, 0},
                          {"Cat", 0, 2},   {"zebra", 0, 5}, {"", 0, 0}};
    for (const Case& c : cases) {
        int16_t position = -1;
        EXPECT_EQ(FindShapeName(c.name, &position), c.found) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
    }

    gNumEquipment = 7;
    gEquipment[2].race = RACE_SYLHARI;  // "Ghoul": found
    gEquipment[6].race = RACE_VRAKKAN;  // "Beast": found
    // "nope" and "none" are not in the dictionary, so records 3 and 5 must take a picture by their
    // race. The 5 bytes copied include the NUL.
    std::memcpy(gEquipment[3].iconName, "nope", 5);
    gEquipment[3].race = RACE_SYLHARI;
    std::memcpy(gEquipment[5].iconName, "none", 5);
    gEquipment[5].race = RACE_IMPERIAL;
    AssignEquipShapes();
    // The unary plus promotes the field to int, so the check compares and prints a plain number.
    EXPECT_EQ(+gEquipment[2].iconShapeIx, 2);
    EXPECT_EQ(+gEquipment[4].iconShapeIx, 2) << "both spellings share the picture";
    EXPECT_EQ(+gEquipment[6].iconShapeIx, 1);
    EXPECT_EQ(+gEquipment[3].iconShapeIx, 0) << "unknown Sylhari: avtar";
    EXPECT_EQ(+gEquipment[5].iconShapeIx, 4) << "unknown of another race: tyrnt";
}

TEST_F(IconNamesTest, TheFileFillsRecordsOneTo99AndTheDictionaryStopsAt400) {
    std::string file;
    // Writes 120 names for records 1 to 99, so the last 21 have nowhere to go and must not be
    // written past the table.
    for (int k = 1; k <= 120; ++k) file += "n" + std::to_string(k) + "\n";
    folder_.Write("demounit.txt", file);
    ASSERT_EQ(LoadUnitIconNames(), 1);
    EXPECT_EQ(gShapeNameCount, 99) << "entries beyond 99 are ignored";
    EXPECT_STREQ(gEquipment[99].iconName, "n99");

    // Fills the dictionary with "a000" to "a399", already in order. Both new names sort after
    // "a399", so inserting either would write one place past the end.
    for (int i = 0; i < kMaxShapeNames; ++i) std::snprintf(gShapeNames[i], 11, "a%03d", i);
    gShapeNameCount = kMaxShapeNames;
    folder_.Write("demounit.txt", std::string("b\nzzz\n"));
    ASSERT_EQ(LoadUnitIconNames(), 1);
    EXPECT_EQ(gShapeNameCount, kMaxShapeNames) << "a full dictionary takes no more names";
    EXPECT_STREQ(gShapeNames[kMaxShapeNames - 1], "a399");
    // The full dictionary limits only the list of pictures; the equipment record still receives
    // its name.
    EXPECT_STREQ(gEquipment[2].iconName, "zzz");
}

TEST_F(IconNamesTest, WithoutTheFileEveryTypeFallsBackToPositionZero) {
    // With no file the dictionary stays empty, so neither the name "ghoul" nor a fallback picture
    // can be found. The stale index 9 must become 0 in both records, as it would otherwise point
    // at a picture that was never listed.
    gNumEquipment = 3;
    std::memcpy(gEquipment[1].iconName, "ghoul", 6);
    gEquipment[1].iconShapeIx = 9;
    gEquipment[2].race = RACE_IMPERIAL;
    gEquipment[2].iconShapeIx = 9;
    EXPECT_EQ(LoadUnitIconNames(), 0);
    AssignEquipShapes();
    EXPECT_STREQ(gEquipment[1].iconName, "ghoul") << "the equipment file's names stay";
    EXPECT_EQ(+gEquipment[1].iconShapeIx, 0);
    EXPECT_EQ(+gEquipment[2].iconShapeIx, 0);
}

}  // namespace
