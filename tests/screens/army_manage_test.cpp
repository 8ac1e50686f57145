// Army management as a player uses it: buying, selling and moving units by
// dragging them between the rows within the glory budget of the screen it
// was opened from, then keeping or dropping the changes.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "foundation/shape_tables.h"
#include "screens/army_manage.h"
#include "screens/scenario_select.h"
#include "world/scenario_file.h"
#include "screens/war_room.h"
#include "tests/screens/front_end_fixture.h"
#include "world/equipment.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"

#include <vector>

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

class ArmyManageTest : public FrontEndTest {
protected:
    ButtonRecord* Table() { return gManageButtons[gManageTableIx == 0 ? 0 : 1]; }
    Spot At(int button) { return Centre(Table()[button]); }
    void Press(int button) {
        const Spot s = At(button);
        Click(s.x, s.y);
    }
    void DragButton(int from, int to) {
        const Spot a = At(from);
        const Spot b = At(to);
        Drag(a.x, a.y, b.x, b.y);
    }
    int CountList(int16_t list) {
        int n = 0;
        for (ManageNode* node = gManageLists[list].nameHead; node != nullptr; node = node->nameNext) ++n;
        return n;
    }
    std::vector<const UnitRecord*> UnitsWithStatus(uint8_t status) {
        std::vector<const UnitRecord*> found;
        for (const UnitRecord& unit : gUnits[0]) {
            if (unit.status == status) found.push_back(&unit);
        }
        return found;
    }
    int UsableEquipment() {
        int n = 0;
        for (int e = 1; e < gNumEquipment; ++e) n += (gEquipment[e].unitFlags & EQUIP_IN_USE) ? 1 : 0;
        return n;
    }
    void OpenFromWarRoom() {
        SetGameMode(GAME_WAR_ROOM, 1);
        Run();
        const Spot item = Centre(gWarRoomButtons[3]);
        Click(item.x, item.y);
        const Spot ok = Centre(gWarRoomButtons[7]);
        Click(ok.x, ok.y);
        ASSERT_EQ(gGameMode, GAME_MANAGE);
    }
};

TEST_F(ArmyManageTest, WarRoomBuysSellsAndKeepsTheArmy) {
    OpenFromWarRoom();
    EXPECT_EQ(gHotSpotList, gManageButtons[1]);
    EXPECT_EQ(gGloryAvailable, 999);
    EXPECT_EQ(gGloryUsed, 0);
    const int forSale = UsableEquipment();
    EXPECT_EQ(CountList(kShopList), forSale);
    EXPECT_EQ(static_cast<int>(UnitsWithStatus(UNIT_SHOP).size()), forSale) << "every shop entry is a unit record";
    EXPECT_EQ(CountList(kArmyList), 0);
    ASSERT_NE(gManageUnit, nullptr) << "the first shop entry is selected";
    EXPECT_EQ(gManageUnit, gManageRows[kShopList][0]->unit);
    EXPECT_EQ(gStatsShapes.count, 41u) << "the statistics sheet follows the icons";
    Snapshot("shop");

    // Buy the first two entries of the row: one onto a slot, one onto the row.
    const UnitRecord* first = gManageRows[kShopList][0]->unit;
    const UnitRecord* second = gManageRows[kShopList][1]->unit;
    const int32_t cost1 = first->Equipment()->gloryCost;
    const int32_t cost2 = second->Equipment()->gloryCost;
    DragButton(30, 41);
    EXPECT_EQ(gArmyUnitCount, 1);
    EXPECT_EQ(gGloryUsed, cost1);
    EXPECT_EQ(gGloryAvailable, 999) << "the war room pays for everything";
    DragButton(31, 69);
    EXPECT_EQ(gArmyUnitCount, 2);
    EXPECT_EQ(gGloryUsed, cost1 + cost2);
    EXPECT_EQ(CountList(kShopList), forSale) << "the shop keeps its entries";
    EXPECT_EQ(static_cast<int>(UnitsWithStatus(UNIT_SHOP).size()), forSale + 2) << "bought, not committed";
    Snapshot("bought");

    // Sell the army's first unit back to the shop (the box is answered Yes).
    const UnitRecord* sold = gManageRows[kArmyList][0]->unit;
    const int32_t soldCost = sold->Equipment()->gloryCost;
    DragButton(41, 33);
    EXPECT_EQ(gArmyUnitCount, 1);
    EXPECT_EQ(gGloryUsed, cost1 + cost2 - soldCost);
    EXPECT_EQ(gGloryAvailable, 999);
    EXPECT_EQ(static_cast<int>(UnitsWithStatus(UNIT_SHOP).size()), forSale + 1);

    // Accept: the army is committed, the shop entries go.
    const UnitRecord* kept = gManageRows[kArmyList][0]->unit;
    Press(26);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM);
    EXPECT_TRUE(UnitsWithStatus(UNIT_SHOP).empty());
    const auto army = UnitsWithStatus(UNIT_ARMY);
    ASSERT_EQ(army.size(), 1u);
    EXPECT_EQ(army[0], kept);
    EXPECT_EQ(gPlayerRecords[0].glory, 999);
    EXPECT_EQ(gManageLists[kShopList].nameHead, nullptr) << "no node outlives the screen";
}

// From the scenario selection the budget is the side's: what its units cost
// and what the scenario lets it spend; its units are the army.
TEST_F(ArmyManageTest, ScenarioBudgetLeavingDropsPurchasesAcceptKeepsTheDivision) {
    SetGameMode(GAME_WAR_ROOM, 1);
    Run();
    Click(Centre(gWarRoomButtons[0]).x, Centre(gWarRoomButtons[0]).y);
    Click(Centre(gWarRoomButtons[7]).x, Centre(gWarRoomButtons[7]).y);
    ASSERT_EQ(gGameMode, GAME_SCENARIO_SELECT);
    Click(Centre(gScenarioSelectButtons[0]).x, Centre(gScenarioSelectButtons[0]).y);
    ASSERT_EQ(gSelectedScenarioLoaded, 1);
    std::vector<uint8_t> before;
    for (const UnitRecord& unit : gUnits[0]) before.push_back(unit.status);
    const ScenarioPlayer side = gScenario.sides[0];
    const int owned = static_cast<int>(UnitsWithStatus(UNIT_ARMY).size() + UnitsWithStatus(UNIT_ON_MAP).size());
    ASSERT_GT(owned, 1) << "the scenario gives the player units";

    Click(Centre(gScenarioSelectButtons[14]).x, Centre(gScenarioSelectButtons[14]).y);
    ASSERT_EQ(gGameMode, GAME_MANAGE);
    EXPECT_EQ(gGloryUsed, side.glorySpent);
    EXPECT_EQ(gGloryAvailable, side.gloryBudget - side.glorySpent);
    EXPECT_EQ(CountList(kArmyList) + CountList(kReserveList), owned);
    EXPECT_EQ(gArmyUnitCount, CountList(kArmyList));
    Snapshot("scenario-army");

    // Two units to the reserve make room; the cheapest type is bought.
    const int reserve = CountList(kReserveList);
    Press(71);
    DragButton(41, 30);
    DragButton(41, 30);
    EXPECT_EQ(CountList(kReserveList), reserve + 2);
    Press(70);
    int cheapest = -1;
    for (int slot = 0; slot < kManageRowSlots; ++slot) {
        const ManageNode* node = gManageRows[kShopList][slot];
        if (node == nullptr) continue;
        if (cheapest < 0 ||
            node->unit->Equipment()->gloryCost < gManageRows[kShopList][cheapest]->unit->Equipment()->gloryCost) {
            cheapest = slot;
        }
    }
    ASSERT_GE(cheapest, 0);
    const int32_t cost = gManageRows[kShopList][cheapest]->unit->Equipment()->gloryCost;
    const int32_t available = gGloryAvailable;
    const int32_t used = gGloryUsed;
    DragButton(30 + cheapest, 69);
    if (cost <= available) {
        EXPECT_EQ(gGloryAvailable, available - cost);
        EXPECT_EQ(gGloryUsed, used + cost);
    } else {
        EXPECT_EQ(gGloryAvailable, available) << "not enough glory: nothing bought";
    }
    // Leave: the purchase goes and the division stands as it was.
    Press(25);
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SELECT);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(gUnits[0][i].status, before[i]) << i;

    // Accept keeps a unit moved to the reserve there, the others in the army.
    Click(Centre(gScenarioSelectButtons[14]).x, Centre(gScenarioSelectButtons[14]).y);
    ASSERT_EQ(gGameMode, GAME_MANAGE);
    Press(71);
    const UnitRecord* moved = gManageRows[kArmyList][0]->unit;
    DragButton(41, 30);
    const int32_t left = gGloryAvailable;
    Press(26);
    EXPECT_EQ(gGameMode, GAME_SCENARIO_SELECT);
    EXPECT_EQ(moved->status, UNIT_RESERVE);
    EXPECT_EQ(static_cast<int>(UnitsWithStatus(UNIT_ARMY).size()), owned - 1);
    EXPECT_TRUE(UnitsWithStatus(UNIT_SHOP).empty());
    EXPECT_EQ(gPlayerRecords[0].glory, left);
}

// Prices against the glory left: an entry too dear is refused with the notice.
TEST_F(ArmyManageTest, NotEnoughGloryBuysNothing) {
    OpenFromWarRoom();
    gManageEntryMode = GAME_SCENARIO_SELECT;  // a budget that runs out
    gGloryAvailable = 0;
    const UnitRecord* entry = gManageRows[kShopList][0]->unit;
    ASSERT_FALSE(entry->Equipment()->unitFlags & EQUIP_FREE);
    DragButton(30, 41);
    EXPECT_EQ(gArmyUnitCount, 0);
    EXPECT_EQ(gGloryAvailable, 0);
    EXPECT_EQ(gGloryUsed, 0);
    EXPECT_EQ(CountList(kArmyList), 0);
}

}  // namespace
