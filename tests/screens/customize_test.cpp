// Unit customisation as a player uses it from army management: specials
// offered and held, the allowances per kind, artefacts from the owner's
// stock, cancel putting the unit back and accept keeping the changes.
#include "screens/customize.h"

#include "editors/unit_creation.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "rules/specials.h"
#include "screens/army_manage.h"
#include "screens/war_room.h"
#include "tests/screens/front_end_fixture.h"
#include "world/service_record.h"
#include "world/units.h"

#include <vector>

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

// Demo types: an Imperial thaumer with wargear 50 (and skill 30), an
// Imperial gyrocopter without wargear, a Sylhari lancer that learns skills
// (skill 24, artefact 68) and Vrakkan broodlings (mutation 35).
constexpr uint16_t kAstropath = 28;
constexpr uint16_t kGyrocopter = 6;
constexpr uint16_t kLancer = 3;
constexpr uint16_t kBroodlings = 33;

class CustomizeTest : public FrontEndTest {
protected:
    ButtonRecord* Manage() { return gManageButtons[gManageTableIx == 0 ? 0 : 1]; }
    void Press(ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y);
    }
    void PressManage(int button) { Press(Manage(), button); }
    void PressCustom(int button) { Press(gCustomizeButtons, button); }
    void OpenManageFromWarRoom() {
        SetGameMode(GAME_WAR_ROOM, 1);
        Run();
        Press(gWarRoomButtons, 3);
        Press(gWarRoomButtons, 7);
        ASSERT_EQ(gGameMode, GAME_MANAGE);
    }
    // A unit of the type in the player's army, selected on army management.
    UnitRecord* OwnedUnit(uint16_t equipIx) {
        UnitRecord* unit = GetUnit(0, CreateUnit(0, equipIx, -1, 1));
        if (unit == nullptr) return nullptr;
        unit->status = UNIT_ARMY;
        SelectManageUnit(unit, kArmyList);
        return unit;
    }
    std::vector<int16_t> Specials(const UnitRecord* unit) {
        return std::vector<int16_t>(unit->special_IX, unit->special_IX + kUnitSpecialSlots);
    }
    std::vector<int> Choosable() {
        return {gChoosableSpecials[0], gChoosableSpecials[1], gChoosableSpecials[2], gChoosableSpecials[3]};
    }
    std::vector<int> Owned() { return {gOwnedSpecials[0], gOwnedSpecials[1], gOwnedSpecials[2]}; }
};

// Bought in the shop, chosen in the army row and opened with the wargear
// button: a unit that holds wargear takes no more until it gives it up.
TEST_F(CustomizeTest, WargearIsChangedFromArmyManagementAndKept) {
    OpenManageFromWarRoom();
    PressManage(14);  // Imperial types only
    int slot = -1;
    for (int k = 0; k < kManageRowSlots; ++k) {
        if (gManageRows[kShopList][k] != nullptr && gManageRows[kShopList][k]->unit->equipIx == kAstropath) slot = k;
    }
    ASSERT_GE(slot, 0) << "the astropath is among the first Imperial types";
    const Spot from = Centre(Manage()[30 + slot]);
    const Spot to = Centre(Manage()[41]);
    Drag(from.x, from.y, to.x, to.y);
    ASSERT_EQ(gArmyUnitCount, 1);
    PressManage(41);
    UnitRecord* unit = gManageUnit;
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(static_cast<int>(unit->equipIx), kAstropath);
    ASSERT_TRUE(Manage()[20].flags & BTN_ENABLED) << "the wargear button acts on an owned unit";
    PressManage(20);
    ASSERT_EQ(gGameMode, GAME_CUSTOMIZE_EQUIPMENT);
    EXPECT_EQ(gHotSpotList, gCustomizeButtons);
    EXPECT_EQ(gCustomizeMode, 1);
    EXPECT_EQ(gWargearLeft, 0) << "it holds wargear 50";
    EXPECT_EQ(Owned(), (std::vector<int>{50, 0, 0}));
    EXPECT_EQ(Choosable(), (std::vector<int>{46, 47, 48, 49}));
    EXPECT_EQ(gCustomizeButtons[2].shape, 46 + 229);
    EXPECT_FALSE(gCustomizeButtons[6].flags & BTN_ENABLED) << "nothing chosen to add";
    Snapshot("opened");

    PressCustom(2);
    EXPECT_EQ(gChoosableSel, 0);
    EXPECT_TRUE(gCustomizeButtons[6].flags & BTN_ENABLED);
    PressCustom(6);
    EXPECT_FALSE(HasSpecial(unit, 46)) << "no wargear allowance left";
    EXPECT_EQ(gWargearLeft, 0);

    PressCustom(8);
    EXPECT_EQ(gOwnedSel, 0);
    Snapshot("held-chosen");
    PressCustom(7);
    EXPECT_FALSE(HasSpecial(unit, 50));
    EXPECT_EQ(gWargearLeft, 1);
    EXPECT_EQ(gOwnedSel, -1);
    EXPECT_EQ(Choosable(), (std::vector<int>{46, 47, 48, 49}));
    PressCustom(3);
    Snapshot("offered-chosen");
    PressCustom(6);
    EXPECT_TRUE(HasSpecial(unit, 47));
    EXPECT_EQ(gWargearLeft, 0);
    EXPECT_EQ(gChoosableSel, -1);
    EXPECT_EQ(Owned(), (std::vector<int>{47, 0, 0}));
    EXPECT_EQ(Choosable(), (std::vector<int>{46, 48, 49, 50}));

    PressCustom(15);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gPrevGameMode, GAME_WAR_ROOM) << "the management screen returns where it came from";
    EXPECT_EQ(gHotSpotList, Manage());
    EXPECT_EQ(gManageUnit, unit);
    EXPECT_TRUE(HasSpecial(unit, 47));
    Snapshot("back");
    PressManage(26);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM);
    EXPECT_EQ(unit->status, UNIT_ARMY);
    EXPECT_TRUE(HasSpecial(unit, 47));
    EXPECT_FALSE(HasSpecial(unit, 50));
}

// Two skills are the most a unit learns; cancel puts back the specials it
// had, in their order.
TEST_F(CustomizeTest, SkillsStopAtTwoAndCancelRestores) {
    OpenManageFromWarRoom();
    UnitRecord* unit = OwnedUnit(kLancer);
    ASSERT_NE(unit, nullptr);
    const std::vector<int16_t> before = Specials(unit);
    PressManage(72);
    ASSERT_EQ(gGameMode, GAME_CUSTOMIZE_SKILLS) << "a Sylhari unit learns skills";
    EXPECT_EQ(gSkillsLeft, 1) << "it knows skill 24";
    EXPECT_EQ(Owned(), (std::vector<int>{24, 68, 0})) << "its artefact is held too";
    EXPECT_EQ(Choosable(), (std::vector<int>{23, 25, 26, 27}));

    PressCustom(2);
    PressCustom(6);
    EXPECT_TRUE(HasSpecial(unit, 23));
    EXPECT_EQ(gSkillsLeft, 0);
    PressCustom(2);  // 25 now
    PressCustom(6);
    EXPECT_FALSE(HasSpecial(unit, 25)) << "two skills already";
    PressCustom(8);  // give up skill 23
    PressCustom(7);
    EXPECT_FALSE(HasSpecial(unit, 23));
    EXPECT_EQ(gSkillsLeft, 1);
    PressCustom(4);
    const int chosen = gChoosableSpecials[2];
    PressCustom(6);
    EXPECT_TRUE(HasSpecial(unit, static_cast<uint16_t>(chosen)));
    PressCustom(8);  // and the one it came with
    PressCustom(7);
    EXPECT_FALSE(HasSpecial(unit, 24));

    PressCustom(14);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(Specials(unit), before);
    EXPECT_FALSE(HasSpecial(unit, static_cast<uint16_t>(chosen)));
}

// Artefacts come from the owner's stock: one with none left is not offered,
// taking one uses the stock only once accepted, and one given up goes back.
TEST_F(CustomizeTest, ArtefactsComeFromTheOwnersStock) {
    OpenManageFromWarRoom();
    UnitRecord* unit = OwnedUnit(kLancer);
    ASSERT_NE(unit, nullptr);
    uint8_t* stock = gPlayerRecords[0].artefactStock;
    std::fill(stock, stock + 34, 0);
    stock[55 - 53] = 2;
    stock[60 - 53] = 1;

    // Skills mode: artefacts are offered after the skills but none may be added.
    PressManage(72);
    ASSERT_EQ(gGameMode, GAME_CUSTOMIZE_SKILLS);
    EXPECT_EQ(gWargearLeft, 0);
    for (int i = 0; i < 8; ++i) PressCustom(1);
    EXPECT_EQ(Choosable(), (std::vector<int>{32, 33, 55, 60})) << "scrolled to the end of the offers";
    PressCustom(4);
    PressCustom(6);
    EXPECT_FALSE(HasSpecial(unit, 55));
    PressCustom(14);

    // Wargear mode: a Sylhari unit is offered only artefacts with stock.
    PressManage(20);
    ASSERT_EQ(gGameMode, GAME_CUSTOMIZE_EQUIPMENT);
    EXPECT_EQ(gWargearLeft, 1);
    EXPECT_EQ(Choosable(), (std::vector<int>{55, 60, 0, 0}));
    EXPECT_EQ(gCustomizeButtons[4].flags & (BTN_ENABLED | BTN_GREYED), BTN_GREYED) << "an empty slot";
    PressCustom(2);
    PressCustom(6);
    EXPECT_TRUE(HasSpecial(unit, 55));
    EXPECT_EQ(gStockCopy[55 - 53], 1);
    EXPECT_EQ(stock[55 - 53], 2) << "the stock changes only on accept";
    PressCustom(2);  // 60
    PressCustom(6);
    EXPECT_FALSE(HasSpecial(unit, 60)) << "one piece of wargear or artefact at a time";
    PressCustom(15);
    EXPECT_EQ(stock[55 - 53], 1);

    // Given up and cancelled: the unit keeps it, the stock stays.
    PressManage(20);
    EXPECT_EQ(gWargearLeft, 1) << "artefacts do not count as wargear on entry";
    ASSERT_EQ(Owned(), (std::vector<int>{55, 68, 0}));
    PressCustom(8);
    PressCustom(7);
    EXPECT_EQ(gStockCopy[55 - 53], 2);
    PressCustom(14);
    EXPECT_TRUE(HasSpecial(unit, 55));
    EXPECT_EQ(stock[55 - 53], 1);

    // Given up and accepted: back in the stock. The artefact the type came
    // with goes to the stock as well.
    PressManage(20);
    PressCustom(8);
    PressCustom(7);
    PressCustom(8);
    PressCustom(7);
    EXPECT_FALSE(HasSpecial(unit, 68));
    PressCustom(15);
    EXPECT_EQ(stock[55 - 53], 2);
    EXPECT_EQ(stock[68 - 53], 1);

    // Renaming the unit on the way keeps what the screen has taken.
    PressManage(20);
    PressCustom(2);
    PressCustom(6);
    ASSERT_TRUE(HasSpecial(unit, 55));
    gPrevGameMode = GAME_TEXT_INPUT;
    InitCustomizeScreen();
    EXPECT_EQ(gStockCopy[55 - 53], 1);
    EXPECT_EQ(gWargearLeft, 0);
    PressCustom(15);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(stock[55 - 53], 1);
}

// Scrolling moves the offers one slot up and the chosen one with them; the
// held specials stay.
TEST_F(CustomizeTest, MutationsScrollUnderTheHeldOnes) {
    OpenManageFromWarRoom();
    UnitRecord* unit = OwnedUnit(kBroodlings);
    ASSERT_NE(unit, nullptr);
    PressManage(72);
    ASSERT_EQ(gGameMode, GAME_CUSTOMIZE_MUTATIONS);
    EXPECT_EQ(gMutationsLeft, 1);
    EXPECT_EQ(Owned(), (std::vector<int>{35, 0, 0}));
    EXPECT_EQ(Choosable(), (std::vector<int>{34, 36, 37, 38}));
    PressCustom(0);
    EXPECT_EQ(gCustomizeFirstRow, 0);
    PressCustom(3);
    PressCustom(1);
    EXPECT_EQ(gCustomizeFirstRow, 1);
    EXPECT_EQ(Choosable(), (std::vector<int>{36, 37, 38, 39}));
    EXPECT_EQ(gChoosableSel, 0) << "the chosen offer moved up with its entry";
    EXPECT_EQ(Owned(), (std::vector<int>{35, 0, 0}));
    PressCustom(1);
    EXPECT_EQ(gChoosableSel, -1) << "scrolled out of sight";
    for (int i = 0; i < 20; ++i) PressCustom(1);
    EXPECT_EQ(gCustomizeFirstRow, 7) << "eleven offers: the last stays in the last slot";
    EXPECT_EQ(Choosable(), (std::vector<int>{42, 43, 44, 45}));
    Snapshot("scrolled");
    PressCustom(14);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
}

TEST_F(CustomizeTest, ImperialUnitsTakeWargearOnlyWhenTheyHoldNone) {
    OpenManageFromWarRoom();
    UnitRecord* unit = OwnedUnit(kGyrocopter);
    ASSERT_NE(unit, nullptr);
    PressManage(20);
    EXPECT_EQ(gWargearLeft, 1);
    EXPECT_EQ(Owned(), (std::vector<int>{0, 0, 0}));
    PressCustom(14);
    PressManage(72);
    ASSERT_EQ(gGameMode, GAME_CUSTOMIZE_MUTATIONS) << "not Sylhari: the mutations";
    EXPECT_EQ(Choosable(), (std::vector<int>{0, 0, 0, 0})) << "an Imperial unit has none to choose";
    PressCustom(14);
}

// Without a unit the screen is not shown: the management screen stays.
TEST_F(CustomizeTest, WithoutAUnitTheScreenIsRefused) {
    OpenManageFromWarRoom();
    SelectManageUnit(nullptr, kNoList);
    gManageReturnMode = GAME_WAR_ROOM;
    SetGameMode(GAME_CUSTOMIZE_SKILLS, 1);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gPrevGameMode, GAME_WAR_ROOM);
    EXPECT_EQ(gHotSpotList, Manage());
}

TEST(CustomizePrice, IsATenthOfTheUnitsCostRoundedDown) {
    const struct {
        uint16_t cost;
        int32_t price;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {45, 4}, {100, 10}, {299, 29}, {65535, 6553}};
    for (const auto& c : cases) EXPECT_EQ(SpecialPrice(c.cost), c.price) << c.cost;
}

TEST(CustomizeSkills, OnlyTheLearningTypesLearnSkills) {
    for (int16_t e = 0; e < 100; ++e) {
        const bool learns = e == 3 || e == 10 || e == 11 || e == 17 || e == 41 || e == 42 || e == 43;
        EXPECT_EQ(IsSkillEquipment(e), learns ? 1 : 0) << e;
    }
}

}  // namespace
