// Files: case-insensitive resolution of backslash paths, new names as given,
// wildcard listings, drive letters, folders, mappings and the program path.
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Files, ExistingComponentsAreFoundWhateverTheirCase) {
    TempFolder t;
    t.Write("Save/Armies/Army1.ARM", "army");
    const std::string game = t.GamePath();
    // The result carries the spelling found on disk for each component, with slashes in place of
    // backslashes.
    EXPECT_EQ(plat::ResolvePath((game + "save\\armies\\army1.arm").c_str()), t.Path() + "/Save/Armies/Army1.ARM");
    // A trailing backslash survives as a slash, so a resolved folder can still serve as a prefix.
    EXPECT_EQ(plat::ResolvePath((game + "SAVE\\").c_str()), t.Path() + "/Save/");
    EXPECT_TRUE(plat::FileExists((game + "save\\ARMIES\\ARMY1.arm").c_str()));
    EXPECT_FALSE(plat::FileExists((game + "save\\armies").c_str())) << "a folder is not a file";
    EXPECT_TRUE(plat::IsDirectory((game + "save\\armies").c_str()));

    FILE* f = plat::OpenFile((game + "SAVE\\Armies\\army1.arm").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(plat::FileSize(f), 4);
    std::fclose(f);
}

TEST(Files, ANewFileKeepsTheNameAsGivenInsideExistingFolders) {
    TempFolder t;
    t.Write("Save/old.sav", "x");
    const std::string game = t.GamePath();
    // The folder part matches the existing Save, while the last component matches nothing and so
    // keeps the capitals the caller gave.
    FILE* f = plat::OpenFile((game + "save\\NewGame.Sav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_TRUE(t.Exists("Save/NewGame.Sav"));
    // This check is case-sensitive: a second folder named save beside Save would mean that the
    // folder part had been taken literally.
    EXPECT_FALSE(t.Exists("save"));

    EXPECT_TRUE(plat::CreateDirectory((game + "UserScen").c_str()));
    // Differing only in case counts as existing; otherwise two folders would stand for one name.
    EXPECT_FALSE(plat::CreateDirectory((game + "userscen").c_str())) << "it exists already";
    EXPECT_TRUE(t.Exists("UserScen"));
}

TEST(Files, AnExistingFileIsReplacedThroughItsOwnName) {
    TempFolder t;
    t.Write("KST.INT", "old");
    t.Write("kst.tmp", "new!");
    const std::string game = t.GamePath();
    // The target resolves to KST.INT, so the move must land on that name. Renaming to kst.int as
    // given would leave the old file beside the new one, and later lookups could find either.
    ASSERT_TRUE(plat::MoveFileReplace((game + "kst.tmp").c_str(), (game + "kst.int").c_str()));
    EXPECT_EQ(t.Read("KST.INT"), (std::vector<uint8_t>{'n', 'e', 'w', '!'}));
    EXPECT_FALSE(t.Exists("kst.int"));
    EXPECT_TRUE(plat::DeleteFile((game + "Kst.Int").c_str()));
    EXPECT_FALSE(t.Exists("KST.INT"));
    EXPECT_FALSE(plat::DeleteFile((game + "Kst.Int").c_str()));
}

TEST(Files, WildcardListingIsSortedAndIncludesTheDotEntries) {
    TempFolder t;
    t.Write("b.SCN", "12345");
    t.Write("a.scn", "1");
    t.Write("c.txt", "");
    t.Write("Sub/inner.scn", "");
    std::vector<plat::FindData> found;
    // The pattern ignores case and so finds b.SCN, and it does not go down into Sub, whose
    // inner.scn would match as well.
    ASSERT_TRUE(plat::FindFiles(t.GamePath().c_str(), "*.scn", &found));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "a.scn");
    EXPECT_EQ(found[1].name, "b.SCN");
    EXPECT_EQ(found[1].size, 5u);
    EXPECT_EQ(found[1].attributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_GT(found[1].writeTime, 1000000000);

    ASSERT_TRUE(plat::FindFiles(t.GamePath().c_str(), "*", &found));
    std::vector<std::string> names;
    for (const auto& f : found) names.push_back(f.name);
    // The order ignores case: by byte values Sub would come before a.scn, because capitals sort
    // first. The list also shows that a second search replaces the earlier results instead of
    // adding to them.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.scn", "b.SCN", "c.txt", "Sub"}));
    EXPECT_EQ(found[0].attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(found[5].attributes, FILE_ATTRIBUTE_DIRECTORY);

    ASSERT_TRUE(plat::FindFiles(t.GamePath().c_str(), "?.TXT", &found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "c.txt");
    // A folder that does not exist makes the search fail, rather than succeed with an empty list.
    EXPECT_FALSE(plat::FindFiles((t.GamePath() + "missing\\").c_str(), "*", &found));
}

TEST(Files, DriveLettersNameNothing) {
    EXPECT_EQ(plat::ResolvePath("C:\\map\\"), "");
    EXPECT_FALSE(plat::FileExists("C:\\map\\map101.s16"));
    // The letter is not stripped to search the rest of the path; a path with a drive simply finds
    // nothing, which the caller sees as an ordinary missing file.
    EXPECT_EQ(plat::OpenFile("D:\\sound\\x.mus", "rb"), nullptr);
    std::vector<plat::FindData> found;
    EXPECT_FALSE(plat::FindFiles("D:\\sound\\", "*.mus", &found));
    EXPECT_TRUE(found.empty());
    for (char letter = 'C'; letter <= 'Y'; ++letter) EXPECT_EQ(plat::GetDriveType(letter), DRIVE_NO_ROOT_DIR);
}

TEST(Files, MappingGivesTheWholeFileReadOnly) {
    TempFolder t;
    t.Write("KstDemo.dat", "archive bytes");
    t.Write("empty.dat", "");
    plat::MappedFile m;
    ASSERT_TRUE(plat::MapFileReadOnly((t.GamePath() + "kstdemo.dat").c_str(), &m));
    // 13 is the length of the text alone: the mapping adds no terminator, so readers must go by
    // the size.
    ASSERT_EQ(m.size, 13u);
    EXPECT_EQ(std::memcmp(m.data, "archive bytes", 13), 0);
    plat::UnmapFile(&m);
    // Unmapping clears the pointer, so the same MappedFile can be used for the next mapping.
    EXPECT_EQ(m.data, nullptr);
    // An empty file is a success with size 0, which keeps it apart from the missing file below.
    ASSERT_TRUE(plat::MapFileReadOnly((t.GamePath() + "empty.dat").c_str(), &m));
    EXPECT_EQ(m.size, 0u);
    plat::UnmapFile(&m);
    EXPECT_FALSE(plat::MapFileReadOnly((t.GamePath() + "none.dat").c_str(), &m));
}

TEST(Process, TheProgramPathUsesBackslashesAndMustFit) {
    plat::headless::SetProgramFolder("/tmp/game/");
    char path[256];
    // The folder is set with slashes and comes back with backslashes and the program's name added.
    // The returned length leaves out the terminator, as strlen does.
    EXPECT_EQ(plat::GetModuleFileName(nullptr, path, sizeof path), std::strlen("\\tmp\\game\\velmar"));
    EXPECT_STREQ(path, "\\tmp\\game\\velmar");
    char tiny[8];
    // The path has 16 characters and needs 17 bytes. A buffer of 8 gets an empty string and length
    // 0, not a shortened path that could name something else.
    EXPECT_EQ(plat::GetModuleFileName(nullptr, tiny, sizeof tiny), 0u);
    EXPECT_STREQ(tiny, "");
}

}  // namespace
