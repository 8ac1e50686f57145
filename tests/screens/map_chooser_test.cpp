// The map chooser of the scenario editor as a player uses it: the list of
// the scenario folder's maps, its scroll bar, choosing and loading a map.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "platform/win32.h"
#include "screens/map_chooser.h"
#include "tests/screens/front_end_fixture.h"
#include "tests/support/log_check.h"
#include "world/scenario_file.h"
#include "world/scenario_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kBack = 21;
constexpr int kLoad = 22;
constexpr int kThumb = 19;

class MapChooserTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The scenario folder starts with no maps but one kept aside, so
        // that each test lists exactly the files it makes.
        const fs::path folder = Scenarios();
        for (const auto& file : fs::directory_iterator(folder)) {
            std::string ext = file.path().extension().string();
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".map") continue;
            if (good_.empty()) {
                good_ = (fs::path(folder_.Path()) / "good-map.bin").string();
                fs::copy_file(file.path(), good_);
            }
            fs::remove(file.path());
        }
        ASSERT_FALSE(good_.empty()) << "the demo scenario folder holds a map";
        std::memset(gScenario.mapName, 0, sizeof gScenario.mapName);
        std::strcpy(gScenario.mapName, "before.map");
    }

    // The scenario folder of the program's copy (the program names it with
    // its own separators).
    fs::path Scenarios() const { return fs::path(folder_.Path()) / "scenario"; }
    void AddMap(const std::string& name) { fs::copy_file(good_, Scenarios() / name); }

    void Open() {
        SetGameMode(GAME_LOAD_MAP, 1);
        Run();
        ASSERT_EQ(gGameMode, GAME_LOAD_MAP);
    }
    void ClickButton(int button) {
        const ButtonRecord& b = gMapListButtons[button];
        Click((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    static std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (int i = 0; i < gMapCount; ++i) names.emplace_back(gFileList[i].fileName);
        return names;
    }
    static bool ListFreed() {
        for (const FileListRecord& entry : gFileList) {
            if (entry.fileName != nullptr || entry.title != nullptr || entry.description != nullptr) return false;
        }
        return true;
    }

    std::string good_;
};

TEST_F(MapChooserTest, ListsTheMapsByNameWithoutRegardToCaseAndLoadsTheChosenOne) {
    for (const char* name : {"beta.map", "Alpha.map", "gamma.MAP"}) AddMap(name);
    Open();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Alpha.map", "beta.map", "gamma.MAP"}));
    EXPECT_EQ(gSelectedMap, -1);

    // Nothing chosen: OK stays on the screen.
    ClickButton(kLoad);
    EXPECT_EQ(gGameMode, GAME_LOAD_MAP);
    // An empty line chooses nothing.
    ClickButton(5);
    EXPECT_EQ(gSelectedMap, -1);

    // Three maps fill no page: the arrows and keys leave the list alone.
    Key(VK_DOWN);
    ClickButton(18);
    EXPECT_EQ(gMapListTop, 0);

    ClickButton(2);
    EXPECT_EQ(gSelectedMap, 2);
    EXPECT_TRUE(gMapListButtons[2].flags & BTN_CHECKED);
    ClickButton(1);
    EXPECT_EQ(gSelectedMap, 1);
    EXPECT_FALSE(gMapListButtons[2].flags & BTN_CHECKED);
    Snapshot("chosen");

    ClickButton(kLoad);
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SETTINGS);
    EXPECT_STREQ(gScenario.mapName, "beta.map");
    EXPECT_TRUE(ListFreed());
}

TEST_F(MapChooserTest, ALongListScrollsByLinesAndByTheTrack) {
    for (int i = 0; i < 30; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "field%02d.map", i);
        AddMap(name);
    }
    Open();
    ASSERT_EQ(gMapCount, 30);
    EXPECT_EQ(gMapListButtons[kThumb].top, 62);

    ClickButton(17);  // up at the top: nothing
    EXPECT_EQ(gMapListTop, 0);
    for (int i = 0; i < 20; ++i) Key(VK_DOWN);
    EXPECT_EQ(gMapListTop, 13) << "the last page ends on the last map";
    EXPECT_EQ(gMapListButtons[kThumb].top, 405 - 24);
    Key(VK_UP);
    EXPECT_EQ(gMapListTop, 12);
    ClickButton(17);
    EXPECT_EQ(gMapListTop, 11);

    // The line chosen stays chosen while it scrolls by.
    ClickButton(0);
    EXPECT_EQ(gSelectedMap, 11);
    Snapshot("scrolled");

    Click(337, 66);  // the track's top
    EXPECT_EQ(gMapListTop, 0);
    EXPECT_EQ(gMapListButtons[kThumb].top, 62);
    Click(337, 400, /*right=*/true);  // a right click jumps too
    EXPECT_EQ(gMapListTop, 13);
    EXPECT_FALSE(gMapListButtons[0].flags & BTN_CHECKED);

    // Back keeps nothing of the list, and the next visit starts where this one ended.
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SETTINGS);
    EXPECT_TRUE(ListFreed());
    EXPECT_STREQ(gScenario.mapName, "before.map");
    Open();
    EXPECT_EQ(gMapListTop, 13);
    EXPECT_EQ(gSelectedMap, -1);
    ClickButton(kBack);
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SETTINGS);
    EXPECT_TRUE(ListFreed());
}

// The maps that cannot become the scenario's: a damaged file, and a name
// longer than the scenario keeps (a notice says so). The screen, the list
// and the choice stay; the scenario keeps its map.
TEST_F(MapChooserTest, AMapThatCannotBeTakenKeepsTheScreen) {
    AddMap("a-name-beyond-twenty.map");
    AddMap("plain.map");
    {
        std::FILE* file = std::fopen((Scenarios() / "broken.map").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("not a map", file);
        std::fclose(file);
    }
    Open();
    ASSERT_EQ(Listed(), (std::vector<std::string>{"a-name-beyond-twenty.map", "broken.map", "plain.map"}));

    {
        const ExpectLogErrors damaged{"LoadMapFile"};
        ClickButton(1);
        ClickButton(kLoad);
    }
    EXPECT_EQ(gGameMode, GAME_LOAD_MAP);
    EXPECT_EQ(gSelectedMap, 1);
    EXPECT_STREQ(gScenario.mapName, "before.map");

    ClickButton(0);
    ClickButton(kLoad);
    EXPECT_EQ(gGameMode, GAME_LOAD_MAP);
    EXPECT_EQ(gHotSpotList, gMapListButtons);
    EXPECT_EQ(gSelectedMap, 0);
    EXPECT_EQ(gMapCount, 3);
    EXPECT_STREQ(gScenario.mapName, "before.map");
    Snapshot("refused");

    ClickButton(2);
    ClickButton(kLoad);
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SETTINGS);
    EXPECT_STREQ(gScenario.mapName, "plain.map");
}

TEST_F(MapChooserTest, AFolderWithoutMapsListsNothing) {
    Open();
    EXPECT_EQ(gMapCount, 0);
    EXPECT_TRUE(WasLogged("No *.map files"));
    ClickButton(0);
    ClickButton(kLoad);
    EXPECT_EQ(gSelectedMap, -1);
    EXPECT_EQ(gGameMode, GAME_LOAD_MAP);
}

}  // namespace
