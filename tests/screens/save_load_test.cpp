// The save and load screens as a player uses them: a battle saved under a
// typed name with a description and loaded back from the title with the
// same units; the list scrolls and holds at most its hundred lines; the
// second click on a picked line acts only after a moment; a damaged or
// missing save is refused with its reason and the battle stays as it was.
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "net/save_load_screen.h"
#include "net/saved_game.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "screens/army_file.h"
#include "screens/army_manage.h"
#include "screens/battle_screen.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/war_room.h"
#include "tests/screens/front_end_fixture.h"
#include "tests/support/log_check.h"
#include "world/turns.h"
#include "world/units.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <thread>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

constexpr int kDownArrow = 8;
constexpr int kUpArrow = 9;
constexpr int kCancel = 10;
constexpr int kOk = 11;

// What a player sees of the units: who stands where, with what.
struct UnitView {
    uint8_t status, player, side, curStrength;
    int16_t x, y, experience;
    uint16_t equipIx;
    bool operator==(const UnitView&) const = default;
};
std::vector<UnitView> UnitTable() {
    std::vector<UnitView> table;
    for (const auto& units : gUnits) {
        for (const UnitRecord& u : units) {
            if (u.status == UNIT_FREE) continue;
            table.push_back(UnitView{u.status, u.player, u.side, u.curStrength, u.x, u.y, u.experience, u.equipIx});
        }
    }
    return table;
}

class SaveLoadTest : public FrontEndTest {
protected:
    void ClickButton(const ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y);
    }
    void EnterBattle() {
        ClickButton(gTitleButtons, 4);
        ClickButton(gWarRoomButtons, 0);
        ClickButton(gWarRoomButtons, 7);
        ClickButton(gScenarioSelectButtons, 0);
        ClickButton(gScenarioSelectButtons, 27);
        ASSERT_EQ(gGameMode, GAME_DEPLOY_INFO);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        ASSERT_EQ(gGameMode, GAME_MAIN);
    }
    // A click queued with the keys typed into the entries it opens, so that
    // the entries, which wait inside the click, take them.
    void ClickThenType(const ButtonRecord& b, const std::vector<std::string>& entries) {
        const Spot s = Centre(b);
        gMouseX = static_cast<int16_t>(s.x);
        gMouseY = static_cast<int16_t>(s.y);
        plat::detail::MouseInput(WM_MOUSEMOVE, s.x, s.y);
        plat::detail::MouseInput(WM_LBUTTONDOWN, s.x, s.y);
        plat::detail::MouseInput(WM_LBUTTONUP, s.x, s.y);
        for (const std::string& text : entries) {
            for (char c : text) {
                const auto vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(c)));
                plat::detail::KeyInput(vk, true, static_cast<uint8_t>(c), false);
                plat::detail::KeyInput(vk, false, 0, false);
            }
            plat::detail::KeyInput(VK_RETURN, true, 0, false);
            plat::detail::KeyInput(VK_RETURN, false, 0, false);
        }
        Run();
    }
    static std::string SavePath(const std::string& name) {
        char path[kPathMax];
        MakeSavePath(name.c_str(), path);
        return plat::ResolvePath(path);
    }
    static bool Exists(const std::string& name) { return std::filesystem::exists(SavePath(name)); }
    static std::vector<char> Bytes(const std::string& name) {
        std::ifstream in(SavePath(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& name, const std::vector<char>& bytes) {
        std::ofstream out(SavePath(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string LineName(int line) {
        const int index = gSaveListTop + line;
        return index < gSaveListCount && gSaveFileList[index].name ? gSaveFileList[index].name : "";
    }
    static bool Enabled(int button) { return (gSaveLoadButtons[button].flags & BTN_ENABLED) != 0; }
    // Saves the battle under a new name with a description.
    void SaveAs(const std::string& name, const std::string& description) {
        EnterSaveGameScreen();
        Run();
        ASSERT_EQ(gGameMode, GAME_SAVE);
        ASSERT_EQ(LineName(0), gGuiText[108]) << "the new-file line comes first";
        ClickButton(gSaveLoadButtons, 0);
        ClickThenType(gSaveLoadButtons[kOk], {name, description});
    }
};

TEST_F(SaveLoadTest, SavedBattleLoadsBackFromTheTitle) {
    EnterBattle();
    const std::vector<UnitView> before = UnitTable();
    const int16_t turn = gGameTurn;
    const int16_t player = gActivePlayer;
    ASSERT_FALSE(before.empty());

    EnterSaveGameScreen();
    Run();
    Snapshot("save-panel");
    ClickButton(gSaveLoadButtons, 0);
    EXPECT_TRUE(Enabled(kOk)) << "a picked line enables OK";
    ClickThenType(gSaveLoadButtons[kOk], {"Ridge1", "Holding the ridge"});
    ASSERT_TRUE(Exists("Ridge1.sav"));
    EXPECT_EQ(gGameMode, GAME_MAIN) << "back on the battle screen";
    EXPECT_EQ(gHotSpotList, gMainButtons);

    // Saving over the file: its line starts the description entry from its
    // description, which Enter keeps; the file is replaced.
    gGameTurn = static_cast<int16_t>(turn + 1);
    EnterSaveGameScreen();
    Run();
    ASSERT_EQ(LineName(1), "Ridge1.sav");
    ClickButton(gSaveLoadButtons, 1);
    ClickThenType(gSaveLoadButtons[kOk], {""});
    EXPECT_EQ(gGameMode, GAME_MAIN);
    gGameTurn = turn;

    SetGameMode(GAME_TITLE, 1);
    Run();
    for (auto& units : gUnits) {
        for (UnitRecord& unit : units) unit.curStrength = 1;
    }
    ClickButton(gTitleButtons, 3);
    ASSERT_EQ(gGameMode, GAME_LOAD);
    ASSERT_EQ(gSaveListCount, 1);
    EXPECT_EQ(LineName(0), "Ridge1.sav");
    ClickButton(gSaveLoadButtons, 0);
    ASSERT_NE(gSaveFileList[0].description, nullptr);
    EXPECT_STREQ(gSaveFileList[0].description, "Holding the ridge");
    Snapshot("load-panel");
    ClickButton(gSaveLoadButtons, kOk);
    ASSERT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(UnitTable(), before);
    EXPECT_EQ(gGameTurn, turn + 1) << "the second save replaced the first";
    EXPECT_EQ(gActivePlayer, player);
    Run();
    Snapshot("loaded");
}

TEST_F(SaveLoadTest, EscOrCancelLeavesWithNothingSaved) {
    EnterBattle();
    EnterSaveGameScreen();
    Run();
    ClickButton(gSaveLoadButtons, 0);
    // Esc in the name entry: nothing is saved and the panel stays.
    const Spot ok = Centre(gSaveLoadButtons[kOk]);
    gMouseX = static_cast<int16_t>(ok.x);
    gMouseY = static_cast<int16_t>(ok.y);
    plat::detail::MouseInput(WM_MOUSEMOVE, ok.x, ok.y);
    plat::detail::MouseInput(WM_LBUTTONDOWN, ok.x, ok.y);
    plat::detail::MouseInput(WM_LBUTTONUP, ok.x, ok.y);
    plat::detail::KeyInput('A', true, 'A', false);
    plat::detail::KeyInput(VK_ESCAPE, true, 0, false);
    Run();
    EXPECT_EQ(gGameMode, GAME_SAVE);
    EXPECT_FALSE(Exists("A.sav"));
    ClickButton(gSaveLoadButtons, kCancel);
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gSaveListCount, 0) << "the list is freed";
}

// Files named so that the list is sorted without regard to case; the
// arrows scroll one line at a time and disable at the ends.
TEST_F(SaveLoadTest, ListSortsAndScrolls) {
    EnterBattle();
    SaveAs("first", "one");
    const std::vector<char> image = Bytes("first.sav");
    struct Case {
        int files;
        int downPresses;  // presses until the down arrow disables
    };
    for (const Case c : {Case{7, 1}, Case{9, 2}, Case{130, 93}}) {
        std::filesystem::remove_all(std::filesystem::path(SavePath("x")).parent_path());
        std::filesystem::create_directories(std::filesystem::path(SavePath("x")).parent_path());
        for (int i = 0; i < c.files; ++i) {
            const std::string name = std::string(i % 2 ? "b" : "A") + std::to_string(1000 + i);
            Write(name + (i % 3 == 0 ? ".csv" : i % 3 == 1 ? ".sav" : ".msv"), image);
        }
        SetGameMode(GAME_TITLE, 1);
        Run();
        ClickButton(gTitleButtons, 3);
        ASSERT_EQ(gGameMode, GAME_LOAD);
        ASSERT_EQ(gSaveListCount, std::min(c.files, kSaveFileListSize)) << c.files;
        for (int i = 1; i < gSaveListCount; ++i) {
            EXPECT_LE(strcasecmp(gSaveFileList[i - 1].name, gSaveFileList[i].name), 0) << i;
        }
        EXPECT_TRUE(Enabled(kDownArrow));
        EXPECT_FALSE(Enabled(kUpArrow));
        int presses = 0;
        while (Enabled(kDownArrow) && presses < 200) {
            if (presses % 2) {
                ClickButton(gSaveLoadButtons, kDownArrow);
            } else {
                Key(VK_DOWN);
            }
            ++presses;
        }
        EXPECT_EQ(presses, c.downPresses) << c.files;
        EXPECT_EQ(gSaveListTop, std::max(0, std::min(c.files, kSaveFileListSize) - kSaveListLines)) << c.files;
        if (c.files == 9) Snapshot("scrolled");
        Key(VK_UP);
        EXPECT_EQ(gSaveListTop, std::max(0, std::min(c.files, kSaveFileListSize) - kSaveListLines - 1));
        ClickButton(gSaveLoadButtons, kCancel);
        EXPECT_EQ(gGameMode, GAME_TITLE);
    }
}

TEST_F(SaveLoadTest, SecondClickOnThePickedLineActsOnlyAfterAMoment) {
    EnterBattle();
    SaveAs("quick", "q");
    EnterLoadGameScreen();
    Run();
    ASSERT_EQ(gGameMode, GAME_LOAD);
    ClickButton(gSaveLoadButtons, 0);
    ClickButton(gSaveLoadButtons, 0);
    EXPECT_EQ(gGameMode, GAME_LOAD) << "too soon";
    plat::headless::SetClock(plat::headless::Clock() + 400);
    ClickButton(gSaveLoadButtons, 0);
    EXPECT_EQ(gGameMode, GAME_MAIN);
}

// A save cut short, a save with a unit of a fifth player and a file that
// vanished after the list was built: each is refused with its reason, and
// the battle in progress and the other files stay as they were.
TEST_F(SaveLoadTest, DamagedSavesAreRefusedWithTheirReason) {
    const AllowLogErrors refused{"error in load game", "could not open file"};
    EnterBattle();
    SaveAs("good", "kept");
    const std::vector<char> image = Bytes("good.sav");
    ASSERT_GT(image.size(), sizeof(SaveGameFixed));
    Write("cut.sav", std::vector<char>(image.begin(), image.begin() + 20000));
    std::vector<char> hostile = image;
    hostile[302] = 9;  // the active player
    Write("hostile.sav", hostile);
    Write("gone.sav", image);
    const std::vector<UnitView> before = UnitTable();

    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case c :
         {Case{"cut.sav", "cut short"}, Case{"hostile.sav", "active player"}, Case{"gone.sav", "cannot be opened"}}) {
        EnterLoadGameScreen();
        Run();
        ASSERT_EQ(gGameMode, GAME_LOAD);
        int line = -1;
        for (int i = 0; i < gSaveListCount; ++i) {
            if (std::string(gSaveFileList[i].name) == c.file) line = i;
        }
        ASSERT_GE(line, 0) << c.file;
        ASSERT_LT(line, kSaveListLines);
        if (std::string(c.file) == "gone.sav") std::filesystem::remove(SavePath(c.file));
        ClickButton(gSaveLoadButtons, line);
        ClickButton(gSaveLoadButtons, kOk);
        EXPECT_EQ(gGameMode, GAME_LOAD) << c.file << ": the panel stays";
        EXPECT_NE(std::strstr(gNoticeText, c.reason), nullptr) << gNoticeText;
        EXPECT_NE(std::strstr(gNoticeText, c.file), nullptr) << gNoticeText;
        EXPECT_EQ(UnitTable(), before) << c.file;
        ClickButton(gSaveLoadButtons, kCancel);
        EXPECT_EQ(gGameMode, GAME_MAIN);
    }
    EXPECT_EQ(Bytes("good.sav"), image);
}

// An army loaded on army management through the panel: the panel is modal,
// and the management screen is back afterwards with the file's units.
TEST_F(SaveLoadTest, ArmyLoadedThroughThePanel) {
    ClickButton(gTitleButtons, 4);
    ClickButton(gWarRoomButtons, 3);
    ClickButton(gWarRoomButtons, 7);
    ASSERT_EQ(gGameMode, GAME_MANAGE);
    ASSERT_EQ(gManageTableIx, 1);
    char path[kPathMax];
    MakeArmyPath("Vanguard.arm", path);
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Captain Rell");
    ASSERT_TRUE(SaveArmyFile(path));
    std::snprintf(gPlayerName, sizeof gPlayerName, "%s", "Someone Else");
    ButtonRecord* table = gHotSpotList;
    playsPanels_ = true;
    // The modal panel waits inside the call: the player's clicks come from
    // beside it, each once the panel is ready for it.
    std::thread player([] {
        const auto waitFor = [](const std::function<bool()>& ready) {
            for (int i = 0; i < 5000 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
        const auto click = [](const ButtonRecord& b) {
            const Spot s = Centre(b);
            gMouseX = static_cast<int16_t>(s.x);
            gMouseY = static_cast<int16_t>(s.y);
            plat::detail::MouseInput(WM_LBUTTONDOWN, s.x, s.y);
            plat::detail::MouseInput(WM_LBUTTONUP, s.x, s.y);
        };
        waitFor([] { return std::atomic_ref<int32_t>(gGameMode).load() == GAME_LOAD; });
        // The panel lists the demo armies too; the player picks the one saved.
        int line = 0;
        while (line < kSaveListLines - 1 && LineName(line) != "Vanguard.arm") ++line;
        click(gSaveLoadButtons[line]);
        waitFor([line] { return std::atomic_ref<int16_t>(gSaveListSelected).load() == line; });
        click(gSaveLoadButtons[kOk]);
    });
    LoadArmyModal();
    player.join();
    Run();
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gHotSpotList, table);
    EXPECT_STREQ(gPlayerName, "Captain Rell") << "the file was read";
    EXPECT_EQ(gSaveLoadTarget, kSaveTargetGames) << "the next load is a game again";
    EXPECT_EQ(gSaveListCount, 0);
}

}  // namespace
