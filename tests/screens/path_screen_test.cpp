// The path upgrade screen as a player uses it in the demo campaign: from the
// campaign screen to army management, a squad of the army chosen and sent
// down a path of enlightenment with the stones, the information panel
// following the choice, OK replacing the squad's type for its glory and
// cancel leaving it as it was.
#include "screens/path_screen.h"

#include "editors/unit_creation.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "foundation/text_tables.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/win32.h"
#include "screens/army_manage.h"
#include "screens/campaign.h"
#include "screens/campaign_screen.h"
#include "screens/info_panel.h"
#include "tests/screens/front_end_fixture.h"
#include "world/equipment.h"
#include "world/service_record.h"
#include "world/units.h"
#include "world/unit_names.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

namespace hl = plat::headless;

// Demo types: the Sylhari Initiate (37) offers all seven paths, one per
// stone frame 299..305 in order; the Sylhari Levy (50) three.
constexpr uint16_t kInitiate = 37;
constexpr uint16_t kLevy = 50;
constexpr int kPathButton = 21;
constexpr int kFirstArmySlot = 41;

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class PathScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        ASSERT_EQ(LoadCampaignFile(1), 1);
        SetGameMode(GAME_CAMPAIGN, 1);
        Run();
    }
    ButtonRecord* Manage() { return gManageButtons[gManageTableIx == 0 ? 0 : 1]; }
    void Press(const ButtonRecord* table, int button, bool right = false) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y, right);
    }
    void Hover(const ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        MoveTo(s.x, s.y);
        Run(2);
    }
    // Army management from the campaign screen, with the army's squad of the
    // type selected; null when the army has none.
    UnitRecord* ManageSquadOfType(uint16_t equipIx) {
        Press(gCampaignButtons, 7);
        if (gGameMode != GAME_MANAGE) return nullptr;
        for (int k = 0; k < kManageRowSlots; ++k) {
            ManageNode* node = gManageRows[kArmyList][k];
            if (node == nullptr || node->unit->equipIx != equipIx) continue;
            Press(Manage(), kFirstArmySlot + k);
            return gManageUnit;
        }
        return nullptr;
    }
    // The squad sent to the path screen by army management's path button.
    UnitRecord* OpenPathFor(uint16_t equipIx) {
        UnitRecord* squad = ManageSquadOfType(equipIx);
        if (squad == nullptr) return nullptr;
        EXPECT_TRUE(Manage()[kPathButton].flags & BTN_ENABLED) << "the path button acts on an owned squad";
        Press(Manage(), kPathButton);
        EXPECT_EQ(gGameMode, GAME_PATH);
        return squad;
    }
    // The frames of the seven stones, -1 for an empty one.
    static std::vector<int> Stones() {
        std::vector<int> frames;
        for (int i = 0; i < kPathStones; ++i) {
            const ButtonRecord& b = gPathButtons[i];
            frames.push_back(b.flags & BTN_ENABLED ? b.shape : -1);
        }
        return frames;
    }
    static int16_t Cost(uint16_t equipIx) { return static_cast<int16_t>(gEquipment[equipIx].gloryCost); }
};

// The whole road: the seven paths of an Initiate, one looked at, dropped,
// another chosen and taken with OK, for the difference in glory.
TEST_F(PathScreenTest, AnInitiateOfTheArmyTakesAPathForItsGlory) {
    UnitRecord* squad = OpenPathFor(kInitiate);
    ASSERT_NE(squad, nullptr) << "the demo campaign's army holds an Initiate";
    EXPECT_EQ(gHotSpotList, gPathButtons);
    EXPECT_EQ(gPrevGameMode, GAME_MANAGE);
    EXPECT_EQ(Stones(), (std::vector<int>{299, 300, 301, 302, 303, 304, 305}));
    EXPECT_EQ(gPathButtons[0].helpText, static_cast<int>(gEquipment[40].equipIx))
        << "a stone's help is its type's name";
    EXPECT_EQ(gPathChoice, nullptr);
    const int32_t glory = gGloryAvailable;
    Snapshot("opened");

    // The prompt names the stone under the pointer.
    Hover(gPathButtons, 3);
    EXPECT_EQ(gShownHotSpotIx, 3);
    Snapshot("prompt");
    Hover(gPathButtons, 37);
    EXPECT_EQ(gShownHotSpotIx, 37) << "the screen around the stones empties the prompt";

    Press(gPathButtons, 5);  // frame 304: the Phoenix Adept for an Initiate
    ASSERT_NE(gPathChoice, nullptr);
    EXPECT_EQ(gPathChoice, &gEquipment[39]);
    Press(gPathButtons, 8);  // the powers tab shows the chosen thaumer's
    EXPECT_EQ(gInfoTab, 1);
    EXPECT_GT(InfoPowerCount(), 0);
    EXPECT_NE(gPathButtons[12].flags & BTN_PICTURE, 0) << "the power page arrows are shown";
    hl::SetClock(hl::Clock() + 250);
    Run(3);
    Snapshot("chosen");
    Press(gPathButtons, 5, /*right=*/true);
    EXPECT_EQ(gPathChoice, nullptr) << "a right click drops the choice";
    Press(gPathButtons, 7);
    EXPECT_EQ(gInfoTab, 0);

    Press(gPathButtons, 3);  // frame 302: the Thornbow Warden
    ASSERT_EQ(gPathChoice, &gEquipment[8]);
    Press(gPathButtons, 11);
    EXPECT_EQ(gGameMode, GAME_MANAGE) << "back on army management without its enter routine";
    EXPECT_EQ(gPrevGameMode, GAME_CAMPAIGN) << "which returns to the campaign screen";
    EXPECT_EQ(gHotSpotList, Manage());
    EXPECT_EQ(static_cast<int>(squad->equipIx), 8);
    EXPECT_EQ(gManageUnit, squad) << "the squad stays selected";
    EXPECT_STREQ(GetUnitName(squad), "Blades of the Vale") << "the squad keeps its name";
    EXPECT_EQ(gGloryAvailable, glory - (Cost(8) - Cost(kInitiate)));
    Snapshot("taken");
    Press(Manage(), 26);  // accept: the campaign keeps the glory left
    EXPECT_EQ(gGameMode, GAME_CAMPAIGN);
    EXPECT_EQ(static_cast<int>(gPlayerRecords[0].glory), glory - (Cost(8) - Cost(kInitiate)));
    EXPECT_EQ(static_cast<int>(squad->status), UNIT_ARMY);
}

// OK without a choice leaves like cancel; cancel after a choice changes nothing.
TEST_F(PathScreenTest, CancelAndAnEmptyOkLeaveTheSquadAsItWas) {
    UnitRecord* squad = OpenPathFor(kInitiate);
    ASSERT_NE(squad, nullptr);
    const int32_t glory = gGloryAvailable;
    Press(gPathButtons, 11);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(static_cast<int>(squad->equipIx), kInitiate);
    EXPECT_EQ(gGloryAvailable, glory);

    Press(Manage(), kPathButton);
    ASSERT_EQ(gGameMode, GAME_PATH);
    EXPECT_EQ(gPathChoice, nullptr) << "every visit starts without a choice";
    Press(gPathButtons, 0);
    ASSERT_NE(gPathChoice, nullptr);
    Press(gPathButtons, 10);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gPrevGameMode, GAME_CAMPAIGN);
    EXPECT_EQ(static_cast<int>(squad->equipIx), kInitiate);
    EXPECT_EQ(gGloryAvailable, glory);
    EXPECT_EQ(gPathChoice, nullptr);
}

// The stones used by one to seven options, and the empty line of a squad
// with none: its stones take no click.
TEST_F(PathScreenTest, TheOptionsAreLaidOutSymmetricallyOnTheStones) {
    UnitRecord* squad = ManageSquadOfType(kInitiate);
    ASSERT_NE(squad, nullptr);
    const uint8_t all[kPathStones] = {40, 16, 38, 8, 9, 39, 2};
    const std::vector<std::vector<int>> layouts = {
        {-1, -1, -1, -1, -1, -1, -1},       {-1, -1, -1, 299, -1, -1, -1},       {-1, -1, 299, -1, 300, -1, -1},
        {-1, 299, -1, 300, -1, 301, -1},    {299, -1, 300, -1, 301, -1, 302},    {-1, 299, 300, 301, 302, 303, -1},
        {299, 300, 301, -1, 302, 303, 304}, {299, 300, 301, 302, 303, 304, 305},
    };
    for (int n = 0; n <= kPathStones; ++n) {
        SCOPED_TRACE("options: " + std::to_string(n));
        EquipRecord& type = gEquipment[kInitiate];
        for (int i = 0; i < kPathStones; ++i) type.upgradeOptions[i] = i < n ? all[i] : 0;
        BuildPathOptions();
        EXPECT_EQ(Stones(), layouts[static_cast<size_t>(n)]);
        for (int i = 0; i < kPathStones; ++i) {
            if (gPathButtons[i].flags & BTN_ENABLED) continue;
            EXPECT_EQ(gPathButtons[i].flags & (BTN_GREYED | BTN_NO_HOVER), BTN_GREYED | BTN_NO_HOVER);
            EXPECT_EQ(gPathButtons[i].helpText, -1);
        }
    }
    // No option: seven empty stones, and OK leaves without change.
    for (uint8_t& option : gEquipment[kInitiate].upgradeOptions) option = 0;
    Press(Manage(), kPathButton);
    ASSERT_EQ(gGameMode, GAME_PATH);
    EXPECT_EQ(Stones(), layouts[0]);
    gHotSpotIx = 3;
    PathButton();
    EXPECT_EQ(gPathChoice, nullptr) << "an empty stone chooses nothing";
    Press(gPathButtons, 11);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(static_cast<int>(squad->equipIx), kInitiate);
}

// What the campaign has not reached and what the player cannot afford is not
// offered; a cheaper type always is.
TEST_F(PathScreenTest, OnlyReachedAndAffordablePathsAreOffered) {
    ASSERT_NE(ManageSquadOfType(kInitiate), nullptr);
    // A Levy bought into the army.
    UnitRecord* levyUnit = GetUnit(0, CreateUnit(0, kLevy, -1, 1));
    ASSERT_NE(levyUnit, nullptr);
    levyUnit->status = UNIT_ARMY;
    SelectManageUnit(levyUnit, kArmyList);
    EquipRecord& levy = gEquipment[kLevy];
    const uint8_t glaive = levy.upgradeOptions[0];
    const uint8_t strider = levy.upgradeOptions[1];
    const uint8_t glider = levy.upgradeOptions[2];
    // The strider comes with the campaign's next block.
    ASSERT_EQ(gEquipment[strider].campaignStep, gCampaignIx + 2);
    BuildPathOptions();
    EXPECT_EQ(Stones(), (std::vector<int>{-1, -1, PathStoneFrame(glaive), -1, PathStoneFrame(glider), -1, -1}));
    gEquipment[strider].campaignStep = static_cast<uint8_t>(gCampaignIx + 1);
    BuildPathOptions();
    EXPECT_EQ(Stones(), (std::vector<int>{-1, PathStoneFrame(glaive), -1, PathStoneFrame(strider), -1,
                                          PathStoneFrame(glider), -1}));

    // Without glory only what costs no more than the Levy is offered.
    gEquipment[glaive].gloryCost = static_cast<uint16_t>(levy.gloryCost + 1);
    gEquipment[strider].gloryCost = levy.gloryCost;
    gEquipment[glider].gloryCost = static_cast<uint16_t>(levy.gloryCost > 0 ? levy.gloryCost - 1 : 0);
    gGloryAvailable = 0;
    BuildPathOptions();
    EXPECT_EQ(Stones(), (std::vector<int>{-1, -1, PathStoneFrame(strider), -1, PathStoneFrame(glider), -1, -1}));
    gGloryAvailable = 1;
    BuildPathOptions();
    EXPECT_EQ(Stones(), (std::vector<int>{-1, PathStoneFrame(glaive), -1, PathStoneFrame(strider), -1,
                                          PathStoneFrame(glider), -1}));
}

// A stone leads by its picture: for an Initiate the stone of the Avatar
// (shared with the Sentinel) makes it a Sentinel, for others the Avatar.
TEST_F(PathScreenTest, TheStonePictureDecidesTheTypeTakenByAnInitiate) {
    const std::vector<std::vector<int>> pairs = {{40, 43}, {16, 17}, {38, 41}, {8, 10},  {9, 11},  {39, 42}, {2, 3},
                                                 {67, 67}, {68, 68}, {69, 69}, {52, 52}, {18, 18}, {51, 51}};
    for (int k = 0; k < static_cast<int>(pairs.size()); ++k) {
        const int frame = 299 + k;
        for (int type : pairs[static_cast<size_t>(k)]) EXPECT_EQ(PathStoneFrame(static_cast<uint8_t>(type)), frame);
        EXPECT_EQ(PathStoneTarget(static_cast<int16_t>(frame), kInitiate), pairs[static_cast<size_t>(k)][0]);
        EXPECT_EQ(PathStoneTarget(static_cast<int16_t>(frame), 40), pairs[static_cast<size_t>(k)][1]);
    }
    EXPECT_EQ(PathStoneFrame(1), -1);
    EXPECT_EQ(PathStoneTarget(298, kInitiate), -1);
    EXPECT_EQ(PathStoneTarget(312, kInitiate), -1);

    gEquipment[kInitiate].upgradeOptions[0] = 43;
    for (int i = 1; i < kPathStones; ++i) gEquipment[kInitiate].upgradeOptions[i] = 0;
    UnitRecord* squad = OpenPathFor(kInitiate);
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(Stones(), (std::vector<int>{-1, -1, -1, 299, -1, -1, -1}));
    Press(gPathButtons, 3);
    ASSERT_EQ(gPathChoice, &gEquipment[40]);
    Press(gPathButtons, 11);
    EXPECT_EQ(static_cast<int>(squad->equipIx), 40);
}

// The squad renamed on the path screen: the text entry comes back to the
// screen, which still leaves for army management.
TEST_F(PathScreenTest, TheSquadIsRenamedWithoutLeavingTheScreen) {
    UnitRecord* squad = OpenPathFor(kInitiate);
    ASSERT_NE(squad, nullptr);
    const Spot box = Centre(gPathButtons[21]);
    MoveTo(box.x, box.y);
    // The keys wait behind the click that opens the entry.
    plat::detail::MouseInput(WM_LBUTTONDOWN, box.x, box.y);
    plat::detail::MouseInput(WM_LBUTTONUP, box.x, box.y);
    for (char c : std::string("Wardens")) {
        hl::Press(static_cast<WORD>(std::toupper(static_cast<unsigned char>(c))), c);
    }
    hl::Press(VK_RETURN);
    Run();
    EXPECT_STREQ(GetUnitName(squad), "Wardens");
    EXPECT_EQ(gGameMode, GAME_PATH);
    EXPECT_EQ(gHotSpotList, gPathButtons);
    EXPECT_EQ(Stones(), (std::vector<int>{299, 300, 301, 302, 303, 304, 305}));
    Press(gPathButtons, 10);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gPrevGameMode, GAME_CAMPAIGN);
}

// Without a squad the screen is refused and army management stays.
TEST_F(PathScreenTest, WithoutASquadTheScreenIsRefused) {
    Press(gCampaignButtons, 7);
    ASSERT_EQ(gGameMode, GAME_MANAGE);
    SelectManageUnit(nullptr, kNoList);
    EXPECT_FALSE(Manage()[kPathButton].flags & BTN_ENABLED);
    // As army management's path button switches.
    gManageReturnMode = static_cast<int16_t>(gPrevGameMode);
    SetGameMode(GAME_PATH, 1);
    EXPECT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gPrevGameMode, GAME_CAMPAIGN);
    EXPECT_EQ(gHotSpotList, Manage());
}

}  // namespace
