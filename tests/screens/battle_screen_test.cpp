// The battle screen's views and side screens as a player meets them: the
// zoom steps and the strategic map's clicks, the unit information screen's
// tabs and renaming, the inspect screen, and the battle chat's history and
// entry line.
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "platform/internal.h"
#include "platform/surface.h"
#include "platform/win32.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"
#include "screens/battle_panel.h"
#include "screens/battle_screen.h"
#include "screens/campaign.h"
#include "screens/deployment.h"
#include "screens/info_panel.h"
#include "screens/inspect_screen.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/unit_info_screen.h"
#include "screens/war_room.h"
#include "tests/screens/front_end_fixture.h"
#include "tests/support/log_check.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/turns.h"
#include "world/unit_names.h"
#include "world/units.h"

#include <cctype>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class BattleScreenTest : public FrontEndTest {
    const AllowLogErrors edgeBlits_{"failed to draw unit", "Back Buffer failed"};

protected:
    void ClickButton(const ButtonRecord* table, int button, bool right = false) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y, right);
    }
    // From the title to the first scenario's deployment.
    void EnterDeployment() {
        ClickButton(gTitleButtons, 4);
        ClickButton(gWarRoomButtons, 0);
        ClickButton(gWarRoomButtons, 7);
        ClickButton(gScenarioSelectButtons, 0);
        ClickButton(gScenarioSelectButtons, 27);
        ASSERT_EQ(gGameMode, GAME_DEPLOY_INFO);
        Key(VK_ESCAPE);
        ASSERT_EQ(gGameMode, GAME_DEPLOY_UNITS);
    }
    void EnterBattle() {
        EnterDeployment();
        Key(VK_ESCAPE);
        ASSERT_EQ(gGameMode, GAME_TURN_INFO);
        Key(VK_ESCAPE);
        ASSERT_EQ(gGameMode, GAME_MAIN);
    }
    static Spot HexSpot(int16_t column, int16_t row) {
        const int32_t scale = gZoomOut ? 2 : 1;
        return Spot{(HexColToX(column, row) - gViewX) / scale, (HexRowToY(row) - gViewY) / scale};
    }
    void ClickUnit(const UnitRecord* unit, bool right = false) {
        CenterViewOnHex(unit->x, unit->y);
        gScreenDirty = 1;
        Run();
        const Spot s = HexSpot(unit->x, unit->y);
        Click(s.x, s.y, right);
    }
    // The first unit on the map of a player whose equipment is of that class
    // (any class when 0).
    static UnitRecord* FindUnit(int player, uint8_t classType = 0) {
        for (UnitRecord& unit : gUnits[player]) {
            if (unit.status != UNIT_ON_MAP) continue;
            if (classType == 0 || unit.Equipment()->classType == classType) return &unit;
        }
        return nullptr;
    }
    // A click on a button of the current table, then keys typed into the
    // text entry that click opens (queued behind it, so the entry takes them).
    void ClickThenType(const ButtonRecord& b, const std::string& text, WORD end) {
        const Spot s = Centre(b);
        gMouseX = static_cast<int16_t>(s.x);
        gMouseY = static_cast<int16_t>(s.y);
        plat::detail::MouseInput(WM_MOUSEMOVE, s.x, s.y);
        plat::detail::MouseInput(WM_LBUTTONDOWN, s.x, s.y);
        plat::detail::MouseInput(WM_LBUTTONUP, s.x, s.y);
        QueueTyping(text, end);
        Run();
    }
    static void QueueTyping(const std::string& text, WORD end) {
        for (char c : text) {
            const auto vk = static_cast<WORD>(std::toupper(static_cast<unsigned char>(c)));
            plat::detail::KeyInput(vk, true, static_cast<uint8_t>(c), false);
            plat::detail::KeyInput(vk, false, 0, false);
        }
        if (end == 0) return;
        plat::detail::KeyInput(end, true, 0, false);
        plat::detail::KeyInput(end, false, 0, false);
    }
    static bool Enabled(const ButtonRecord* table, int button) { return (table[button].flags & BTN_ENABLED) != 0; }
};

// Zoom out goes normal, zoomed out, strategic map; zoom in comes back the
// same way and ends centred on the active unit.
TEST_F(BattleScreenTest, ZoomStepsOutToTheStrategicMapAndBack) {
    EnterBattle();
    const UnitRecord* active = GetUnit(gActivePlayer, gActiveUnit);
    ASSERT_NE(active, nullptr);
    EXPECT_FALSE(Enabled(gMainButtons, 3)) << "nothing to zoom in from";

    ClickButton(gMainButtons, 0);
    EXPECT_EQ(gZoomOut, 1);
    EXPECT_EQ(gStrategicMap, 0);
    EXPECT_TRUE(Enabled(gMainButtons, 3));
    ClickButton(gMainButtons, 0);
    EXPECT_EQ(gStrategicMap, 1);
    EXPECT_FALSE(Enabled(gMainButtons, 0)) << "no step beyond the strategic map";
    Snapshot("strategic-map");
    ClickButton(gMainButtons, 0);
    EXPECT_EQ(gStrategicMap, 1);

    // Far from the active unit, so that the last step must bring it back.
    CenterViewOnPoint(0, 0);
    ClickButton(gMainButtons, 3);
    EXPECT_EQ(gStrategicMap, 0);
    EXPECT_EQ(gZoomOut, 1);
    ClickButton(gMainButtons, 3);
    EXPECT_EQ(gZoomOut, 0);
    EXPECT_FALSE(Enabled(gMainButtons, 3));
    const Spot s = HexSpot(active->x, active->y);
    EXPECT_TRUE(s.x >= gViewLeft && s.x <= gViewRight && s.y >= gViewTop && s.y <= gViewBottom)
        << "the active unit is in view: " << s.x << "," << s.y;
}

// A click on the strategic map centres the view on the map point under it
// and leaves the strategic map; a click beside the overview changes nothing.
// The battle screen's left and right clicks and the deployment's click alike.
TEST_F(BattleScreenTest, AClickOnTheStrategicMapCentresTheViewThere) {
    struct Case {
        const char* name;
        bool deployment;
        bool right;
    };
    const Case cases[] = {{"deployment, left click", true, false},
                          {"battle, left click", false, false},
                          {"battle, right click", false, true}};
    EnterDeployment();
    for (const Case& c : cases) {
        if (!c.deployment && gGameMode == GAME_DEPLOY_UNITS) {
            Key(VK_ESCAPE);
            Key(VK_ESCAPE);
            ASSERT_EQ(gGameMode, GAME_MAIN);
        }
        const ButtonRecord* table = c.deployment ? gDeployButtons : gMainButtons;
        const int zoomOut = c.deployment ? 1 : 0;
        const int zoomIn = c.deployment ? 2 : 3;
        ClickButton(table, zoomOut);
        ClickButton(table, zoomOut);
        ASSERT_EQ(gStrategicMap, 1) << c.name;
        const RECT r = gStrategicRect;
        ASSERT_GT(r.right, r.left);

        if (r.right < 790) {
            Click(r.right + 5, (r.top + r.bottom) / 2, c.right);
            EXPECT_EQ(gStrategicMap, 1) << c.name << ": beside the overview";
        }

        // A point a quarter into the overview: the map point scales by the
        // picture's size over the overview's.
        const int x = r.left + (r.right - r.left + 1) / 4;
        const int y = r.top + (r.bottom - r.top + 1) * 3 / 4;
        const int32_t mapX = (x - r.left) * gMapPictureWidth / (r.right - r.left + 1);
        const int32_t mapY = (y - r.top) * gMapPictureHeight / (r.bottom - r.top + 1);
        // Centred in the normal view the click leads to, not in the
        // zoomed-out view the overview was reached from.
        ASSERT_EQ(gZoomOut, 1) << c.name;
        const int16_t viewX = gViewX;
        const int16_t viewY = gViewY;
        gZoomOut = 0;
        CenterViewOnPoint(mapX, mapY);
        const int16_t expectedX = gViewX;
        const int16_t expectedY = gViewY;
        gZoomOut = 1;
        gViewX = viewX;
        gViewY = viewY;
        Click(x, y, c.right);
        EXPECT_EQ(gStrategicMap, 0) << c.name;
        EXPECT_EQ(gZoomOut, 0) << c.name;
        EXPECT_EQ(gViewX, expectedX) << c.name;
        EXPECT_EQ(gViewY, expectedY) << c.name;
        EXPECT_TRUE(mapX >= gViewX && mapX < gViewX + 800 && mapY >= gViewY && mapY < gViewY + 530)
            << c.name << ": the point clicked is in view";
        EXPECT_TRUE(Enabled(table, zoomOut)) << c.name << ": zoom out is offered again";
        EXPECT_FALSE(Enabled(table, zoomIn)) << c.name << ": nothing to zoom in from";
    }
}

// In a battle against the computer nobody chose an emblem on the
// multiplayer screen; the strategic map still marks the player's units,
// with their side's race.
TEST_F(BattleScreenTest, TheStrategicMapMarksTheUnitsOfABattleAgainstTheComputer) {
    EnterBattle();
    ASSERT_EQ(gPlayerEmblems[gWhichPlayerAmI], 0xFF);
    UnitRecord* unit = FindUnit(gWhichPlayerAmI);
    ASSERT_NE(unit, nullptr);
    ClickButton(gMainButtons, 0);
    ClickButton(gMainButtons, 0);
    ASSERT_EQ(gStrategicMap, 1);
    // The marker, half the size of a 32-pixel emblem, 6 pixels up and left
    // of the hex centre mapped into the overview.
    const auto marker = [unit] {
        const RECT r = gStrategicRect;
        int16_t x = 0;
        int16_t y = 0;
        HexToPixel(unit->x, unit->y, &x, &y);
        const int sx = x * (r.right - r.left + 1) / gMapPictureWidth + r.left;
        const int sy = y * (r.bottom - r.top + 1) / gMapPictureHeight + r.top;
        gScreenDirty = 1;
        DrawStrategicMap(0);
        std::vector<uint16_t> pixels;
        const plat::Surface* back = gBackSurface;
        for (int py = sy - 6; py < sy + 10; ++py) {
            for (int px = sx - 6; px < sx + 10; ++px) pixels.push_back(back->Pixels()[py * back->Width() + px]);
        }
        return pixels;
    };
    const std::vector<uint16_t> marked = marker();
    Snapshot("strategic-markers");
    const uint8_t status = unit->status;
    unit->status = UNIT_ARMY;
    EXPECT_NE(marked, marker()) << "a marker where the unit stands";
    unit->status = status;
}

// The flags of a battle against the computer show the emblem of the race
// their holder's units are of: the first scenario's player, whose whole
// army waited for its deployment when the scenario was read, is of the
// third race, his enemy of the first.
TEST_F(BattleScreenTest, AFlagShowsTheRaceOfItsHoldersUnits) {
    EnterBattle();
    const UnitRecord* mine = FindUnit(gWhichPlayerAmI);
    ASSERT_NE(mine, nullptr);
    const int enemy = gWhichPlayerAmI == 0 ? 1 : 0;
    const UnitRecord* theirs = nullptr;
    for (const UnitRecord& unit : gUnits[enemy]) {
        if (unit.status >= UNIT_ARMY) theirs = &unit;
    }
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(mine->race, theirs->race);
    EXPECT_EQ(PlayerEmblemFrame(gWhichPlayerAmI), mine->race - 1);
    EXPECT_EQ(PlayerEmblemFrame(enemy), theirs->race - 1);
}

// The powers tab pages through a thaumer's powers; a unit without powers
// offers no page; the specials tab pages through the filled slots only.
TEST_F(BattleScreenTest, UnitInformationTabsPageThroughPowersAndSpecials) {
    EnterBattle();
    const int me = gWhichPlayerAmI;
    UnitRecord* thaumer = FindUnit(me, CLASS_THAUMER);
    UnitRecord* plain = nullptr;
    for (UnitRecord& unit : gUnits[me]) {
        if (unit.status == UNIT_ON_MAP && CommandedPowerCount(&unit) == 0) plain = &unit;
    }
    ASSERT_NE(thaumer, nullptr);
    ASSERT_NE(plain, nullptr);
    const int powers = CommandedPowerCount(thaumer);
    ASSERT_GE(powers, 2) << "the demo thaumer commands several powers";

    ClickUnit(thaumer, /*right=*/true);
    ASSERT_EQ(gGameMode, GAME_UNIT_INFO);
    ASSERT_EQ(gUnitInfoPtr, thaumer);
    ClickButton(gUnitInfoButtons, 21);
    EXPECT_EQ(gInfoTab, 1);
    EXPECT_EQ(gPowerPage, 0);
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 23));
    EXPECT_TRUE(Enabled(gUnitInfoButtons, 24));
    Snapshot("powers");
    for (int page = 1; page < powers; ++page) {
        ClickButton(gUnitInfoButtons, 24);
        EXPECT_EQ(gPowerPage, page);
        EXPECT_TRUE(Enabled(gUnitInfoButtons, 23)) << page;
    }
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 24)) << "the last power";
    ClickButton(gUnitInfoButtons, 24);
    EXPECT_EQ(gPowerPage, powers - 1);
    ClickButton(gUnitInfoButtons, 23);
    EXPECT_EQ(gPowerPage, powers - 2);
    EXPECT_TRUE(Enabled(gUnitInfoButtons, 24));

    // Three specials in the first slots: slot 0 first, "next" twice.
    int16_t specials[kUnitSpecialSlots] = {};
    int found = 0;
    for (int16_t s = 1; s < kSpecialCount && found < 3; ++s) {
        if (gSpecialNames[s] != nullptr) specials[found++] = s;
    }
    ASSERT_EQ(found, 3);
    std::memcpy(thaumer->special_IX, specials, sizeof specials);
    ClickButton(gUnitInfoButtons, 22);
    EXPECT_EQ(gInfoTab, 2);
    EXPECT_EQ(gWargearPage, 0);
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 23)) << "the powers' arrows are not the specials'";
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 27));
    EXPECT_TRUE(Enabled(gUnitInfoButtons, 28));
    Snapshot("specials");
    ClickButton(gUnitInfoButtons, 28);
    ClickButton(gUnitInfoButtons, 28);
    EXPECT_EQ(gWargearPage, 2);
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 28)) << "slot 3 is empty";
    ClickButton(gUnitInfoButtons, 28);
    EXPECT_EQ(gWargearPage, 2);
    EXPECT_TRUE(Enabled(gUnitInfoButtons, 27));

    ClickButton(gUnitInfoButtons, 31);
    ASSERT_EQ(gGameMode, GAME_MAIN);
    ClickUnit(plain, /*right=*/true);
    ASSERT_EQ(gUnitInfoPtr, plain);
    ClickButton(gUnitInfoButtons, 21);
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 23)) << "no powers: no page";
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 24));
    Click(5, 5, /*right=*/true);
    EXPECT_EQ(gGameMode, GAME_MAIN) << "a right click anywhere closes it";
}

// The owner renames his unit with the name button; an empty entry or Esc
// keeps the name, a long one is cut to 20 characters, a second rename
// reuses the first one's text slot. An enemy unit cannot be renamed.
TEST_F(BattleScreenTest, TheOwnerRenamesHisUnitAtTheNameButton) {
    EnterBattle();
    UnitRecord* unit = FindUnit(gWhichPlayerAmI);
    ASSERT_NE(unit, nullptr);
    ClickUnit(unit, /*right=*/true);
    ASSERT_EQ(gGameMode, GAME_UNIT_INFO);
    ASSERT_TRUE(Enabled(gUnitInfoButtons, 0));
    const std::string original = GetUnitName(unit);

    ClickThenType(gUnitInfoButtons[0], "", VK_RETURN);
    EXPECT_EQ(GetUnitName(unit), original) << "an empty entry";
    ClickThenType(gUnitInfoButtons[0], "Ironside", VK_ESCAPE);
    EXPECT_EQ(GetUnitName(unit), original) << "Esc";
    EXPECT_EQ(gGameMode, GAME_UNIT_INFO);

    ClickThenType(gUnitInfoButtons[0], "Ironside", VK_RETURN);
    EXPECT_STREQ(GetUnitName(unit), "Ironside");
    EXPECT_TRUE(unit->flags & UF_CUSTOM_NAME);
    const uint16_t slot = unit->nameIx;
    ClickThenType(gUnitInfoButtons[0], "The Guard of the Silver Bridge", VK_RETURN);
    EXPECT_STREQ(GetUnitName(unit), "The Guard of the Sil");
    EXPECT_EQ(unit->nameIx, slot) << "the custom name's own slot";
    EXPECT_EQ(gGameMode, GAME_UNIT_INFO);
    Snapshot("renamed");
    Key(VK_ESCAPE);
    ASSERT_EQ(gGameMode, GAME_MAIN);

    const int enemyPlayer = gWhichPlayerAmI == 0 ? 1 : 0;
    UnitRecord* enemy = FindUnit(enemyPlayer);
    ASSERT_NE(enemy, nullptr);
    enemy->spotState |= 1;  // seen, so that the right click opens it
    ClickUnit(enemy, /*right=*/true);
    ASSERT_EQ(gUnitInfoPtr, enemy);
    EXPECT_FALSE(Enabled(gUnitInfoButtons, 0));
    const std::string enemyName = GetUnitName(enemy);
    ClickThenType(gUnitInfoButtons[0], "Mine", VK_RETURN);
    EXPECT_EQ(GetUnitName(enemy), enemyName);
}

// The unit information closes to the screen it was opened from: the
// deployment while the armies are placed.
TEST_F(BattleScreenTest, UnitInformationClosesBackToTheDeployment) {
    EnterDeployment();
    const UnitRecord* unit = FindUnit(gActivePlayer);
    ASSERT_NE(unit, nullptr);
    std::vector<UnitRecord> before(std::begin(gUnits[gActivePlayer]), std::end(gUnits[gActivePlayer]));
    ClickUnit(unit, /*right=*/true);
    ASSERT_EQ(gGameMode, GAME_UNIT_INFO);
    ClickButton(gUnitInfoButtons, 31);
    EXPECT_EQ(gGameMode, GAME_DEPLOY_UNITS);
    EXPECT_EQ(gHotSpotList, gDeployButtons);
    for (int i = 0; i < kUnitsPerPlayer; ++i) {
        const UnitRecord& u = gUnits[gActivePlayer][i];
        EXPECT_TRUE(u.x == before[i].x && u.y == before[i].y && u.status == before[i].status)
            << "unit " << i << ": nothing is placed again";
    }
}

// The inspect screen: without a unit only its table; with one, the
// campaign history of player 0's own squads under its heading, never of an
// auxiliary one, and history bytes beyond the campaign's blocks ignored.
TEST_F(BattleScreenTest, InspectScreenShowsAnOwnSquadsCampaignHistory) {
    EnterBattle();
    UnitRecord* unit = FindUnit(0);
    ASSERT_NE(unit, nullptr);

    gInspectUnitPtr = nullptr;
    SetGameMode(GAME_INSPECT, 1);
    EXPECT_EQ(gHotSpotList, gInspectButtons);
    DrawInspectScreen();
    EXPECT_TRUE(WasLogged("gInspectUnitPtr is null"));
    LeaveInspectScreen();
    ASSERT_EQ(gGameMode, GAME_MAIN);

    gCampaignGame = 1;
    std::memset(&gCampaign, 0, sizeof gCampaign);
    std::snprintf(gCampaign.descriptions[2], sizeof gCampaign.descriptions[2], "Battle of the Ford");
    gCampaign.unitHistory[unit->unitIx][0] = 200;  // no such block
    gCampaign.unitHistory[unit->unitIx][1] = 3;    // block 2
    gInspectUnitPtr = unit;
    SetGameMode(GAME_INSPECT, 1);
    EXPECT_EQ(gInspectButtons[0].helpText, unit->level > 0 ? 69 : -1);

    // The history band of the picture, drawn for the squad as it is and as
    // an auxiliary one.
    const auto band = [] {
        gScreenDirty = 1;
        DrawInspectScreen();
        std::vector<uint16_t> pixels;
        const plat::Surface* back = gBackSurface;
        for (int y = 318; y < 360; ++y) {
            for (int x = 278; x < 560; ++x) pixels.push_back(back->Pixels()[y * back->Width() + x]);
        }
        return pixels;
    };
    const uint32_t flags = unit->flags;
    unit->flags &= ~static_cast<uint32_t>(UF_AUXILIARY);
    const std::vector<uint16_t> withHistory = band();
    Snapshot("inspect");
    unit->flags |= UF_AUXILIARY;
    const std::vector<uint16_t> auxiliary = band();
    EXPECT_NE(withHistory, auxiliary) << "an own squad shows its history";
    unit->flags &= ~static_cast<uint32_t>(UF_AUXILIARY);
    gCampaign.unitHistory[unit->unitIx][1] = 0;
    EXPECT_EQ(band(), auxiliary) << "only a byte beyond the blocks: nothing shown";
    unit->flags = flags;

    // The unit information opened from here closes back past it.
    ClickButton(gInspectButtons, 13);
    ASSERT_EQ(gGameMode, GAME_UNIT_INFO);
    EXPECT_EQ(gUnitInfoPtr, unit);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_MAIN);
    gCampaignGame = 0;
}

// The chat history holds 25 lines, each cut to 99 characters, shown from the
// line before the newest; the arrows stop at its ends.
TEST_F(BattleScreenTest, TheChatHistoryKeepsTheLast25LinesCut) {
    EnterBattle();
    gChatIx = 0;
    gChatOffset = 0;
    AddBattleChatLine(nullptr, 1, 1);
    EXPECT_EQ(gChatIx, 0) << "no text, no line";
    AddBattleChatLine("first", 1, 1);
    EXPECT_EQ(gChatIx, 1);
    EXPECT_EQ(gChatOffset, 0);
    for (int i = 2; i <= 25; ++i) AddBattleChatLine(("line " + std::to_string(i)).c_str(), 2, 0);
    EXPECT_EQ(gChatIx, 25);
    EXPECT_STREQ(gChatLines[0].text, "first");
    EXPECT_EQ(gChatOffset, 23);

    const std::string long150(150, 'w');
    AddBattleChatLine(long150.c_str(), 3, 1);
    EXPECT_EQ(gChatIx, 25);
    EXPECT_STREQ(gChatLines[0].text, "line 2") << "the oldest went";
    EXPECT_EQ(std::string(gChatLines[24].text), long150.substr(0, 99));
    EXPECT_EQ(gChatLines[24].value, 3);
    EXPECT_EQ(gChatOffset, 23);

    ChatScrollDown();
    EXPECT_EQ(gChatOffset, 24);
    ChatScrollDown();
    EXPECT_EQ(gChatOffset, 24) << "the newest line is the last";
    for (int i = 0; i < 30; ++i) ChatScrollUp();
    EXPECT_EQ(gChatOffset, 0);
}

// The chat entry line: each line typed goes into the history until Esc;
// a click elsewhere ends the entry and acts where it was made.
TEST_F(BattleScreenTest, TheChatEntryAddsEachLineUntilEscOrAClick) {
    EnterBattle();
    gChatIx = 0;
    QueueTyping("hello", VK_RETURN);
    QueueTyping("again", VK_RETURN);
    QueueTyping("", VK_ESCAPE);
    ChatInputButton();
    Run();
    ASSERT_EQ(gChatIx, 2);
    EXPECT_STREQ(gChatLines[0].text, "hello");
    EXPECT_STREQ(gChatLines[1].text, "again");
    EXPECT_EQ(gChatLines[0].value, static_cast<uint8_t>(gWhichPlayerAmI));
    EXPECT_EQ(gGameMode, GAME_MAIN);

    // A click on the zoom-out button with nothing typed ends the entry and
    // zooms out; with a line typed, likewise (the line is not sent).
    for (const char* typed : {"", "unsent"}) {
        gZoomOut = 0;
        QueueTyping(typed, 0);
        const Spot s = Centre(gMainButtons[0]);
        gMouseX = static_cast<int16_t>(s.x);
        gMouseY = static_cast<int16_t>(s.y);
        plat::detail::MouseInput(WM_LBUTTONDOWN, s.x, s.y);
        plat::detail::MouseInput(WM_LBUTTONUP, s.x, s.y);
        ChatInputButton();
        Run();
        EXPECT_EQ(gChatIx, 2) << typed;
        EXPECT_EQ(gGameMode, GAME_MAIN) << typed;
        EXPECT_EQ(gZoomOut, 1) << typed << ": the click acted";
    }
}

}  // namespace
