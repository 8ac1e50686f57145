// The encyclopedia: its three sorted lists on hand-made unit types, and the
// screen as a player browses it from the title (the list, the filters, the
// entries, next and previous, the tabs and their description panes).
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "screens/description_panes.h"
#include "screens/encyclopedia.h"
#include "screens/info_panel.h"
#include "screens/title_screen.h"
#include "tests/screens/front_end_fixture.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

namespace {

// --- The lists on a few hand-made types ---------------------------------------

class PediaLists : public ::testing::Test {
protected:
    // Only the name pointers are copied, not the strings. The tests overwrite the first text
    // table, the equipment records and their count, all global, so TearDown has to put the three
    // back for later tests.
    void SetUp() override {
        std::memcpy(savedNames_, gGlobalText[0], sizeof savedNames_);
        std::memcpy(savedEquipment_, gEquipment, sizeof savedEquipment_);
        savedCount_ = gNumEquipment;
    }
    void TearDown() override {
        // The list nodes point at records in gEquipment, so the lists go first, while the
        // hand-made types are still in place.
        ResetEncyclopedia();
        std::memcpy(gGlobalText[0], savedNames_, sizeof savedNames_);
        std::memcpy(gEquipment, savedEquipment_, sizeof savedEquipment_);
        gNumEquipment = savedCount_;
    }
    // Types 1..n with these names, races and classes.
    void Types(const std::vector<std::tuple<const char*, uint8_t, uint8_t>>& types) {
        // Slot 0 is no type, so the count is one more than the types given: five types make it 6,
        // and loops over the types run from 1 to 5.
        gNumEquipment = static_cast<uint16_t>(types.size() + 1);
        for (size_t i = 0; i < types.size(); ++i) {
            EquipRecord& e = gEquipment[i + 1];
            e = EquipRecord{};
            e.equipIx = static_cast<uint16_t>(i + 1);
            // The table borrows the literal itself, with its const cast away. Nothing may write to
            // or free these names, and TearDown brings the former pointers back.
            gGlobalText[0][i + 1] = const_cast<char*>(std::get<0>(types[i]));
            e.race = std::get<1>(types[i]);
            e.classType = std::get<2>(types[i]);
        }
        ASSERT_TRUE(BuildPediaLists());
    }
    // The equipIx of the list from its head, following `next`.
    static std::vector<int> Walk(PediaNode* head, PediaNode* PediaNode::*next) {
        // The member pointer picks which ring is followed and in which direction. The head is
        // collected before the comparison, so a ring of one gives one entry; an empty list gives
        // none. The limit of 100 ends the walk should a broken ring never lead back to its head.
        std::vector<int> out;
        if (head == nullptr) return out;
        PediaNode* at = head;
        do {
            out.push_back(at->equipment->equipIx);
            at = at->*next;
        } while (at != head && out.size() < 100);
        return out;
    }

private:
    char* savedNames_[kGlobalTextSlots];
    EquipRecord savedEquipment_[kMaxEquipment];
    uint16_t savedCount_ = 0;
};

TEST_F(PediaLists, HoldEveryTypeInNameOrderWithTheLaterOfTwoEqualNamesFirst) {
    // Byte order: capitals before small letters.
    Types({{"Beta", 1, 5}, {"Alpha", 3, 5}, {"Beta", 1, 8}, {"alpha", 3, 5}, {"Gamma", 1, 5}});
    // Types 1 and 3 are both Beta, and 3 comes first as the later one. Type 4 goes last, because a
    // small 'a' sorts after a capital 'G'.
    EXPECT_EQ(Walk(gPediaByName, &PediaNode::nameNext), (std::vector<int>{2, 3, 1, 5, 4}));
    EXPECT_EQ(Walk(gPediaByRace[1], &PediaNode::raceNext), (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(Walk(gPediaByRace[3], &PediaNode::raceNext), (std::vector<int>{2, 4}));
    EXPECT_EQ(gPediaByRace[0], nullptr);
    EXPECT_EQ(gPediaByRace[2], nullptr);
    EXPECT_EQ(Walk(gPediaByClass[5], &PediaNode::classNext), (std::vector<int>{2, 1, 5, 4}));
    EXPECT_EQ(Walk(gPediaByClass[8], &PediaNode::classNext), (std::vector<int>{3}));
    // Backwards too.
    EXPECT_EQ(Walk(gPediaByName, &PediaNode::namePrev), (std::vector<int>{2, 4, 5, 1, 3}));
    EXPECT_EQ(gPediaEntry, gPediaByName) << "the first entry by name is open after the build";
}

TEST_F(PediaLists, RemovingNodesMovesTheHeads) {
    Types({{"A", 1, 5}, {"B", 1, 5}, {"C", 3, 6}});
    // A node sits in the name, race and class rings at once. Taking A out by the name head must
    // therefore also move the head of race 1 on to B.
    RemovePediaNode(gPediaByName);
    EXPECT_EQ(Walk(gPediaByName, &PediaNode::nameNext), (std::vector<int>{2, 3}));
    EXPECT_EQ(Walk(gPediaByRace[1], &PediaNode::raceNext), (std::vector<int>{2}));
    // C is the only type of class 6 and of race 3, so both heads become null. B stays behind to
    // give FreePediaLists something to clear.
    RemovePediaNode(gPediaByClass[6]);
    EXPECT_EQ(gPediaByClass[6], nullptr);
    EXPECT_EQ(gPediaByRace[3], nullptr);
    FreePediaLists();
    EXPECT_EQ(gPediaByName, nullptr);
    EXPECT_EQ(gPediaByClass[5], nullptr);
}

TEST_F(PediaLists, StepsKeepToTheOpenEntrysRaceOrClassAndComeBackWhenThereIsNoOther) {
    Types({{"A", 1, 5}, {"B", 3, 5}, {"C", 1, 5}, {"D", 3, 6}, {"E", 1, 6}});
    gPediaEntry = FindPediaEntry(&gEquipment[1]);  // A: race 1, class 5
    ASSERT_NE(gPediaEntry, nullptr);
    // Class 5 holds A, B, C and race 1 holds A, C, E. With 0 a step takes the next entry of its
    // ring; with 1 it also passes over entries that differ in the other trait. From A, the class
    // step then skips B for C, and the backward race step skips E for C.
    EXPECT_EQ(NextInClass(0)->equipment->equipIx, 2);
    EXPECT_EQ(NextInClass(1)->equipment->equipIx, 3) << "B is of another race";
    EXPECT_EQ(PrevInClass(1)->equipment->equipIx, 3) << "round the circle";
    EXPECT_EQ(NextInRace(0)->equipment->equipIx, 3);
    EXPECT_EQ(NextInRace(1)->equipment->equipIx, 3);
    EXPECT_EQ(PrevInRace(0)->equipment->equipIx, 5);
    EXPECT_EQ(PrevInRace(1)->equipment->equipIx, 3) << "E is of another class";
    EXPECT_EQ(NextByName()->equipment->equipIx, 2);
    EXPECT_EQ(PrevByName()->equipment->equipIx, 5);
    gPediaEntry = FindPediaEntry(&gEquipment[4]);  // D: the only one of race 3 and class 6
    // Class 6 also holds E and race 3 also holds B, but neither matches D in both traits, so the
    // search goes round and ends at D itself.
    EXPECT_EQ(NextInClass(1), gPediaEntry);
    EXPECT_EQ(PrevInRace(1), gPediaEntry);
    EXPECT_EQ(FindPediaEntry(&gEquipment[50]), nullptr) << "a type without an entry";
}

TEST_F(PediaLists, APictureOf240PixelsOrWiderIsShrunkToFit) {
    Types({{"Wide", 1, 4}, {"Narrow", 1, 4}});
    ShapeEntry wide[2] = {};
    wide[0].width = 120;
    // The first shape alone would fit; the wider second one sets the scale. Divided by 2.0, its
    // 478 pixels become 239, just under the limit of 240.
    wide[1].width = 478;
    ShapeEntry narrow[1] = {};
    narrow[0].width = 200;
    constexpr uint16_t kWideIcon = kMaxShapeNames - 1, kNarrowIcon = kMaxShapeNames - 2;
    gEquipment[1].iconShapeIx = kWideIcon;
    gEquipment[2].iconShapeIx = kNarrowIcon;
    const ShapeTable savedWide = gUnitShapes[kWideIcon], savedNarrow = gUnitShapes[kNarrowIcon];
    gUnitShapes[kWideIcon] = ShapeTable{2, "wide", wide};
    gUnitShapes[kNarrowIcon] = ShapeTable{1, "narrow", narrow};
    ShowPediaEntry(FindPediaEntry(&gEquipment[1]));
    EXPECT_FLOAT_EQ(gPediaScale, 2.0f);
    // The scale is worked out afresh for each entry: the 2.0 of the wide picture must not carry
    // over to one of 200 pixels.
    ShowPediaEntry(FindPediaEntry(&gEquipment[2]));
    EXPECT_FLOAT_EQ(gPediaScale, 1.0f);
    // TearDown does not restore the shape tables, and these two point at arrays local to this
    // test, so they must be put back before it returns.
    gUnitShapes[kWideIcon] = savedWide;
    gUnitShapes[kNarrowIcon] = savedNarrow;
}

// --- The screen ------------------------------------------------------------------

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class EncyclopediaTest : public FrontEndTest {
protected:
    void Press(const ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y);
    }
    void Press(int button) { Press(gPediaButtons, button); }
    void OpenFromTitle() {
        Press(gTitleButtons, 2);
        ASSERT_EQ(gGameMode, GAME_ENCYCLOPEDIA);
        ASSERT_EQ(gHotSpotList, gPediaButtons);
    }
    // The types' equipIx in name order, filtered.
    static std::vector<int> ByName(int cls, int race) {
        // The expected order is computed straight from the equipment table, independently of the
        // lists under test. A class or race of 0 means no filter. Types sharing a name keep
        // ascending order here while the lists put the later one first, so the expectations assume
        // distinct names.
        std::vector<int> out;
        for (int i = 1; i < gNumEquipment; ++i) {
            const EquipRecord& e = gEquipment[i];
            if ((cls == 0 || e.classType == cls) && (race == 0 || e.race == race)) out.push_back(i);
        }
        std::stable_sort(out.begin(), out.end(),
                         [](int a, int b) { return std::strcmp(gGlobalText[0][a], gGlobalText[0][b]) < 0; });
        return out;
    }
    static std::vector<int> Rows() {
        std::vector<int> out;
        // Unused rows are null and left out, so a short list compares equal to an equally short
        // vector.
        for (PediaNode* row : gPediaRows) {
            if (row != nullptr) out.push_back(row->equipment->equipIx);
        }
        return out;
    }
    static std::vector<int> First(const std::vector<int>& v, size_t n) {
        // A list shorter than n is returned whole, which lets filtered lists of fewer than 18
        // types use the same check.
        return std::vector<int>(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())));
    }
    static bool Enabled(int button) { return (gPediaButtons[button].flags & BTN_ENABLED) != 0; }
    static bool Shown(int button) { return (gPediaButtons[button].flags & BTN_PICTURE) != 0; }
    // No open entry means that the list is showing; -1 matches no type.
    static int Open() { return gPediaEntry != nullptr ? gPediaEntry->equipment->equipIx : -1; }
};

TEST_F(EncyclopediaTest, BrowsedFromTheTitleByNameClassAndRace) {
    OpenFromTitle();
    const std::vector<int> all = ByName(0, 0);
    EXPECT_EQ(Open(), all[0]) << "the first opening shows the first type by name";
    Press(0);  // the list of all classes
    EXPECT_EQ(gPediaEntry, nullptr);
    ASSERT_GT(all.size(), 18u) << "the demo has more types than rows";
    EXPECT_EQ(Rows(), First(all, 18));
    EXPECT_FALSE(Enabled(51));
    EXPECT_TRUE(Enabled(52));
    EXPECT_FALSE(Enabled(13)) << "the Imperial filter never acts";
    Snapshot("list");

    Press(52);
    EXPECT_EQ(gPediaListTop, 1);
    // Rows now hold entries 1 to 18. The end iterator at 19 needs at least 19 types, which the
    // check for more than 18 above ensures.
    EXPECT_EQ(Rows(), std::vector<int>(all.begin() + 1, all.begin() + 19));
    Press(51);
    EXPECT_EQ(Rows(), First(all, 18));

    Press(8);  // thaumers
    EXPECT_EQ(gPediaClassFilter, 8);
    EXPECT_TRUE(gPediaButtons[8].flags & BTN_CHECKED);
    EXPECT_FALSE(gPediaButtons[0].flags & BTN_CHECKED);
    EXPECT_EQ(Rows(), First(ByName(8, 0), 18));
    // The filters combine: class 8 stays set while race 1 is added. Button 0 later clears only the
    // class, and button 12 clears the race, so the top row is all[0] again.
    Press(15);  // and Sylhari
    EXPECT_EQ(Rows(), First(ByName(8, 1), 18));
    Snapshot("sylhari-thaumers");
    Press(0);  // all classes, Sylhari
    EXPECT_EQ(Rows(), First(ByName(0, 1), 18));
    Press(12);

    // An entry, and next and previous by name, round the circle.
    Press(33);
    EXPECT_EQ(Open(), all[0]);
    EXPECT_FALSE(Enabled(33)) << "the rows rest while an entry is open";
    EXPECT_FALSE(Shown(51));
    EXPECT_TRUE(Enabled(9));
    EXPECT_TRUE(Enabled(61));
    Snapshot("entry");
    Press(9);
    EXPECT_EQ(Open(), all[1]);
    // From all[1] the first step back reaches all[0] and the second goes round to the last type.
    Press(10);
    Press(10);
    EXPECT_EQ(Open(), all.back());

    // With a class filter the steps keep to the class.
    Press(7);
    EXPECT_EQ(gPediaEntry, nullptr) << "a filter shows the list again";
    const std::vector<int> artillery = ByName(7, 0);
    ASSERT_GE(artillery.size(), 2u);
    Press(33);
    EXPECT_EQ(Open(), artillery[0]);
    Press(9);
    EXPECT_EQ(Open(), artillery[1]);

    Press(11);
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

TEST_F(EncyclopediaTest, ThePictureTurnsAndTheArticleScrolls) {
    OpenFromTitle();
    ASSERT_NE(gPediaEntry, nullptr);
    EXPECT_EQ(gPediaTextIx, Open());
    // The facing advances by itself as the main loop runs, so the test waits for a value instead
    // of counting passes.
    ASSERT_TRUE(RunUntil([] { return gPediaFacing == 3; }));
    Snapshot("turning");
    EXPECT_GT(gPediaTextLines, 0);
    const int16_t lines = gPediaTextLines;
    for (int i = 0; i < 30; ++i) Press(62);
    EXPECT_EQ(gPediaTextTop, std::max(0, lines - 11));
    Press(61);
    EXPECT_EQ(gPediaTextTop, std::max(0, lines - 12));
}

TEST_F(EncyclopediaTest, TheTabsShowPowersAndSpecialsWithTheirPanes) {
    OpenFromTitle();
    Press(8);
    Press(33);
    ASSERT_NE(gPediaEntry, nullptr);
    const EquipRecord* thaumer = gPediaEntry->equipment;
    ASSERT_EQ(thaumer->classType, 8);
    const uint8_t powers = EquipPowerCount(thaumer);
    // With a single power there would be no second page for button 54 to turn to.
    ASSERT_GE(powers, 2) << "a demo thaumer commands several powers";

    Press(17);
    EXPECT_EQ(gInfoTab, 1);
    // Each tab owns four of the buttons 53 to 60: the powers tab shows these and hides the
    // specials' four, the specials tab shows the other four, and the first tab shows none.
    for (int b : {53, 54, 57, 58}) EXPECT_TRUE(Shown(b)) << b;
    for (int b : {55, 56, 59, 60}) EXPECT_FALSE(Shown(b)) << b;
    EXPECT_FALSE(Enabled(53));
    EXPECT_TRUE(Enabled(54));
    EXPECT_EQ(PowerPaneText(), PowerText(thaumer->race, 0));
    EXPECT_GT(gInfoPaneLines, 0);
    Snapshot("powers");
    Press(54);
    EXPECT_EQ(gPowerPage, 1);
    EXPECT_TRUE(Enabled(53));
    EXPECT_EQ(PowerPaneText(), PowerText(thaumer->race, 1));

    Press(18);
    EXPECT_EQ(gInfoTab, 2);
    EXPECT_EQ(gWargearPage, 0);
    for (int b : {55, 56, 59, 60}) EXPECT_TRUE(Shown(b)) << b;
    // A zero special is an empty slot: without a second one there is no next page, and without a
    // first one the pane has no text.
    EXPECT_EQ(Enabled(56), thaumer->specials[1] != 0);
    EXPECT_EQ(SpecialPaneText(), thaumer->specials[0] != 0 ? gSpecialDescriptions[thaumer->specials[0]] : nullptr);
    Snapshot("specials");
    Press(16);
    EXPECT_EQ(gInfoTab, 0);
    for (int b = 53; b <= 60; ++b) EXPECT_FALSE(Shown(b)) << b;
}

TEST_F(EncyclopediaTest, OpensOnTheTypeItIsGiven) {
    // The modes are set by hand because the screen is opened directly. The previous mode is where
    // button 11 returns to.
    gPrevGameMode = GAME_TITLE;
    gGameMode = GAME_ENCYCLOPEDIA;
    const std::vector<int> all = ByName(0, 0);
    // A type from the middle of the order cannot be mistaken for the first by name, which an
    // ordinary opening shows.
    EquipRecord* type = &gEquipment[all[all.size() / 2]];
    EXPECT_EQ(OpenEncyclopedia(type), 1);
    ForceRedraw(1);
    Run();
    EXPECT_EQ(gPediaEntry->equipment, type);
    Press(11);
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

TEST_F(EncyclopediaTest, AListOfExactlyEighteenDoesNotScrollAndAnEmptyFilterShowsNothing) {
    gNumEquipment = 19;  // types 1..18
    for (int i = 1; i < gNumEquipment; ++i) {
        // Moving these types to class 5 empties the pair of class 8 and race 3 without changing
        // the total of 18.
        if (gEquipment[i].classType == 8 && gEquipment[i].race == 3) gEquipment[i].classType = 5;
    }
    OpenFromTitle();
    Press(0);
    const std::vector<int> all = ByName(0, 0);
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(Rows(), all);
    // At exactly 18 the down button is still enabled, but pressing it leaves the top at 0; only
    // the empty list disables it.
    EXPECT_TRUE(Enabled(52));
    Press(52);
    EXPECT_EQ(gPediaListTop, 0);
    EXPECT_EQ(Rows(), all);

    Press(8);
    Press(14);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Enabled(9));
    EXPECT_FALSE(Enabled(10));
    EXPECT_FALSE(Enabled(52));
    // The top row holds no node now, so clicking it must open nothing.
    Press(33);
    EXPECT_EQ(gPediaEntry, nullptr);
    Snapshot("empty");
}

}  // namespace
