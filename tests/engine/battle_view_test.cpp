// The battle map of every two-sided demo scenario as a player sees it: the
// view centred on the first side's army at full and at half size, and the
// strategic map, each written as a picture ("battle_view_<scenario>_full",
// "_half", "_strategic") to be looked at. The units stand in the view: their
// dark edges are there at both sizes.
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "foundation/draw_targets.h"
#include "foundation/settings.h"
#include "platform/surface.h"
#include "tests/support/pictures.h"
#include "tools/battlesim/battle_runner.h"
#include "world/hex.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The colour of the dark edge the demo art draws around every unit picture.
constexpr uint16_t kUnitEdge = 0x0861;

int CountInView(uint16_t colour) {
    int count = 0;
    for (int y = gViewTop; y <= gViewBottom; ++y)
        for (int x = gViewLeft; x <= gViewRight; ++x) count += gBackSurface->Pixels()[y * 800 + x] == colour ? 1 : 0;
    return count;
}

class BattleViewTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(battlesim::StartBattleProgram(VELMAR_TEST_GAME_DIR, &error)) << error;
    }
    void TearDown() override {
        gZoomOut = 0;
        battlesim::StopBattleProgram();
    }
    static void Write(const std::string& name) {
        WritePicture(name, gBackSurface, gViewLeft, gViewTop, gViewRight - gViewLeft + 1, gViewBottom - gViewTop + 1);
    }
};

TEST_P(BattleViewTest, TheArmiesStandInTheViewAtBothSizesAndOnTheStrategicMap) {
    const std::string scenario = GetParam();
    std::string error;
    ASSERT_TRUE(battlesim::BeginBattle(scenario + ".scn", 7, &error)) << error;
    gFogOfWar = 0;
    const UnitRecord* first = nullptr;
    for (const UnitRecord& unit : gUnits[0])
        if (first == nullptr && unit.status == UNIT_ON_MAP) first = &unit;
    ASSERT_NE(first, nullptr) << "the first side has units on the map";
    RedrawMap(0, 0);
    for (int zoom = 0; zoom < 2; ++zoom) {
        gZoomOut = static_cast<int16_t>(zoom);
        CenterViewOnPoint(HexColToX(first->x, first->y), HexRowToY(first->y));
        CopyMapViewToBack(gViewX, gViewY, 0);
        DrawActiveObjects();
        Write("battle_view_" + scenario + (zoom ? "_half" : "_full"));
        EXPECT_GT(CountInView(kUnitEdge), zoom ? 40 : 150) << (zoom ? "half size" : "full size");
    }
    gZoomOut = 0;
    DrawStrategicMap(0);
    Write("battle_view_" + scenario + "_strategic");
    RedrawMap(1, 0);
}

INSTANTIATE_TEST_SUITE_P(DemoScenarios, BattleViewTest, ::testing::Values("silverbrook", "crownfall", "fourcrowns"));

}  // namespace
