// The options screen and the file-options panel as a player uses them: the
// pages set the settings they show, which the settings file keeps; the panel
// slides over the battle, a single click on a choice only marks it, a double
// click or OK carries it out, and Cancel goes back to the battle.
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "net/save_load_screen.h"
#include "platform/headless.h"
#include "screens/battle_screen.h"
#include "screens/file_options.h"
#include "screens/options_screen.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/war_room.h"
#include "tests/screens/front_end_fixture.h"

#include <cstring>

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class OptionsTest : public FrontEndTest {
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
    static bool Has(int16_t button, uint16_t flag) { return (gHotSpotList[button].flags & flag) != 0; }
};

TEST_F(OptionsTest, PagesSetTheSettingsTheFileKeeps) {
    ClickButton(gTitleButtons, 5);
    ASSERT_EQ(gGameMode, GAME_OPTIONS);
    EXPECT_EQ(gHotSpotList, gOptionsTables[kOptionsLanding]);
    EXPECT_FALSE(gOptionsTables[kOptionsLanding][0].flags & BTN_ENABLED) << "the music tab never opens";

    // Sound and fog of war: the page picture flips the setting and its picture.
    const uint8_t sound = gSoundOn;
    ClickButton(gHotSpotList, 1);
    ASSERT_EQ(gHotSpotList, gOptionsTables[kOptionsSound]);
    EXPECT_TRUE(Has(1, BTN_CHECKED)) << "the chosen tab";
    EXPECT_EQ(gHotSpotList[13].shape, 145 - sound);
    ClickButton(gHotSpotList, 13);
    EXPECT_EQ(gSoundOn, sound ? 0 : 1);
    EXPECT_EQ(gHotSpotList[13].shape, 145 - gSoundOn);
    const uint8_t fog = gFogOfWar;
    ClickButton(gHotSpotList, 3);
    ClickButton(gHotSpotList, 13);
    EXPECT_EQ(gFogOfWar, fog ? 0 : 1);
    EXPECT_FALSE(gOptionsTables[kOptionsFog][1].flags & BTN_CHECKED) << "the tab left is no longer chosen";

    // Display: each box flips its own setting.
    gShowMoves = 0;
    gFidgetsOn = gCombatAnimations = gMapAnimations = 0;
    ClickButton(gHotSpotList, 2);
    ASSERT_EQ(gHotSpotList, gOptionsTables[kOptionsDisplay]);
    for (int16_t box = 19; box <= 23; ++box) EXPECT_FALSE(Has(box, BTN_CHECKED)) << box;
    ClickButton(gHotSpotList, 19);
    EXPECT_EQ(gFidgetsOn, 1);
    ClickButton(gHotSpotList, 23);
    EXPECT_EQ(gShowMoves, 2) << "the other players' moves";
    ClickButton(gHotSpotList, 20);
    EXPECT_EQ(gShowMoves, 3);
    ClickButton(gHotSpotList, 21);
    ClickButton(gHotSpotList, 22);
    EXPECT_EQ(gCombatAnimations, 1);
    EXPECT_EQ(gMapAnimations, 1);
    ClickButton(gHotSpotList, 20);
    EXPECT_EQ(gShowMoves, 2);
    EXPECT_FALSE(Has(20, BTN_CHECKED));
    Run();
    Snapshot("display");

    // Scrolling: the stored step shows its box and caption.
    struct Speed {
        uint8_t step;
        int16_t box;
    };
    for (const Speed s : {Speed{16, 17}, Speed{5, 16}, Speed{40, 20}, Speed{200, 20}}) {
        gScrollStep = s.step;
        ClickButton(gHotSpotList, 2);
        ClickButton(gHotSpotList, 4);
        ASSERT_EQ(gHotSpotList, gOptionsTables[kOptionsScrolling]);
        for (int16_t box = 16; box <= 20; ++box) EXPECT_EQ(Has(box, BTN_PICTURE), box == s.box) << +s.step;
        EXPECT_EQ(gHotSpotList[15].helpText, 386 + s.box - 16) << +s.step;
    }
    ClickButton(gHotSpotList, 18);
    EXPECT_EQ(gScrollStep, 24);
    EXPECT_TRUE(Has(18, BTN_PICTURE));
    EXPECT_FALSE(Has(20, BTN_PICTURE));
    EXPECT_EQ(gHotSpotList[15].helpText, 388);
    ClickButton(gHotSpotList, 22);
    EXPECT_EQ(gSmoothScroll, 0);
    EXPECT_TRUE(Has(22, BTN_CHECKED));
    EXPECT_FALSE(Has(21, BTN_CHECKED));
    Run();
    Snapshot("scrolling");

    // Glory: one radio of three.
    ClickButton(gHotSpotList, 5);
    ASSERT_EQ(gHotSpotList, gOptionsTables[kOptionsGlory]);
    ClickButton(gHotSpotList, 20);
    EXPECT_EQ(gGloryScale, 2);
    ClickButton(gHotSpotList, 19);
    EXPECT_EQ(gGloryScale, 1);
    EXPECT_TRUE(Has(19, BTN_CHECKED));
    EXPECT_FALSE(Has(20, BTN_CHECKED));
    Run();
    Snapshot("glory");

    // Done: back to the title; the settings file keeps what was set.
    ClickButton(gHotSpotList, 6);
    EXPECT_EQ(gGameMode, GAME_TITLE);
    const SettingsRecord set = gSettings;
    ASSERT_EQ(SaveSettingsFile(), 1);
    gSettings = SettingsRecord{};
    gScrollStep = 8;
    ASSERT_EQ(LoadSettingsFile(), 1);
    EXPECT_EQ(std::memcmp(&gSettings, &set, sizeof set), 0);
    EXPECT_EQ(gScrollStep, 24);
}

TEST_F(OptionsTest, DoneGoesBackToTheBattle) {
    EnterBattle();
    ClickButton(gMainButtons, 4);
    ASSERT_EQ(gGameMode, GAME_OPTIONS);
    ClickButton(gHotSpotList, 6);
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gHotSpotList, gMainButtons);
}

TEST_F(OptionsTest, FileOptionsPanelChoicesAndTheDoubleClick) {
    EnterBattle();
    ClickButton(gMainButtons, 5);
    ASSERT_EQ(gGameMode, GAME_FILE_OPTIONS);
    EXPECT_EQ(gHotSpotList, gFileOptButtons);
    EXPECT_FALSE(gFileOptButtons[4].flags & BTN_ENABLED) << "OK waits for a choice";
    EXPECT_TRUE(gFileOptButtons[1].flags & BTN_ENABLED) << "load";
    EXPECT_TRUE(gFileOptButtons[2].flags & BTN_ENABLED) << "save";
    Run();
    Snapshot("panel");

    // A single click on exit only marks it.
    ClickButton(gFileOptButtons, 3);
    EXPECT_EQ(gGameMode, GAME_FILE_OPTIONS);
    EXPECT_EQ(gFileOptChoice, 3);
    EXPECT_TRUE(gFileOptButtons[3].flags & BTN_CHECKED);
    EXPECT_TRUE(gFileOptButtons[4].flags & BTN_ENABLED);
    plat::headless::SetClock(plat::headless::Clock() + 600);
    ClickButton(gFileOptButtons, 2);
    EXPECT_FALSE(gFileOptButtons[3].flags & BTN_CHECKED);
    EXPECT_EQ(gGameMode, GAME_FILE_OPTIONS);
    Run();
    Snapshot("save-marked");

    // Cancel: back to the battle.
    ClickButton(gFileOptButtons, 5);
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gHotSpotList, gMainButtons);

    // A double click on save opens the save screen over the battle; its
    // Cancel comes back to the battle.
    ClickButton(gMainButtons, 5);
    ClickButton(gFileOptButtons, 2);
    ClickButton(gFileOptButtons, 2);
    ASSERT_EQ(gGameMode, GAME_SAVE);
    EXPECT_EQ(gSaveLoadReturnMode, GAME_MAIN);
    ClickButton(gSaveLoadButtons, 10);
    EXPECT_EQ(gGameMode, GAME_MAIN);

    // Load with OK, then the quit choice to the title.
    ClickButton(gMainButtons, 5);
    ClickButton(gFileOptButtons, 1);
    ClickButton(gFileOptButtons, 4);
    ASSERT_EQ(gGameMode, GAME_LOAD);
    ClickButton(gSaveLoadButtons, 10);
    EXPECT_EQ(gGameMode, GAME_MAIN);
    ClickButton(gMainButtons, 5);
    ClickButton(gFileOptButtons, 0);
    ClickButton(gFileOptButtons, 4);
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

}  // namespace
