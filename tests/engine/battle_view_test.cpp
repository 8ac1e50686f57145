// The battle map of every two-sided demo scenario as a player sees it: the
// view centred on the first side's army at full and at half size, and the
// strategic map, each written as a picture ("battle_view_<scenario>_full",
// "_half", "_strategic", and the view scrolled to the picture's far corner,
// "_corner_full" and "_corner_half") to be looked at. The units stand in the view (their
// dark edges are there at both sizes) and have their markers on the
// strategic map.
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "foundation/draw_targets.h"
#include "foundation/settings.h"
#include "platform/surface.h"
#include "tests/support/pictures.h"
#include "tools/battlesim/battle_runner.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/turns.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
    // Scrolled as far as it goes, at both sizes, the view shows the picture's
    // far corner at its own scale: each view pixel is the map pixel at its
    // place times the zoom ("_corner_full", "_corner_half").
    for (int zoom = 0; zoom < 2; ++zoom) {
        gZoomOut = static_cast<int16_t>(zoom);
        gViewX = MaxViewX();
        gViewY = MaxViewY();
        CopyMapViewToBack(gViewX, gViewY, 0);
        Write("battle_view_" + scenario + (zoom ? "_corner_half" : "_corner_full"));
        const int scale = 1 + zoom;
        for (auto [vx, vy] : {std::pair{0, 0}, {gViewRight - gViewLeft, gViewBottom - gViewTop}, {333, 222}}) {
            const int mapX = gViewX + scale * vx;
            const int mapY = gViewY + scale * vy;
            EXPECT_EQ(gBackSurface->Pixels()[(gViewTop + vy) * 800 + gViewLeft + vx],
                      gMapBackSurface->Pixels()[mapY * kMapSurfaceWidth + mapX])
                << "zoom " << zoom << " at " << vx << "," << vy;
        }
    }
    gZoomOut = 0;
    // The strategic map: first with every unit hidden from the side shown,
    // then with fog of war off, when each unit has its marker (its race's
    // emblem: no player chose one in this game) at its hex.
    const int16_t activePlayer = gActivePlayer;
    gFogOfWar = 1;
    gActivePlayer = -1;
    uint8_t spotted[kMaxPlayers][kUnitsPerPlayer];
    for (int p = 0; p < kMaxPlayers; ++p) {
        for (int u = 0; u < kUnitsPerPlayer; ++u) {
            spotted[p][u] = gUnits[p][u].spotState;
            gUnits[p][u].spotState &= 0xF0;
        }
    }
    DrawStrategicMap(0);
    int32_t sx = 0;
    int32_t sy = 0;
    const int32_t width = gStrategicRect.right - gStrategicRect.left + 1;
    const int32_t height = gStrategicRect.bottom - gStrategicRect.top + 1;
    sx = HexColToX(first->x, first->y) * width / gMapPictureWidth + gStrategicRect.left;
    sy = HexRowToY(first->y) * height / gMapPictureHeight + gStrategicRect.top;
    std::vector<uint16_t> hidden;
    for (int y = sy - 6; y < sy + 4; ++y)
        for (int x = sx - 6; x < sx + 4; ++x) hidden.push_back(gBackSurface->Pixels()[y * 800 + x]);
    for (int p = 0; p < kMaxPlayers; ++p)
        for (int u = 0; u < kUnitsPerPlayer; ++u) gUnits[p][u].spotState = spotted[p][u];
    gActivePlayer = activePlayer;
    gFogOfWar = 0;
    DrawStrategicMap(0);
    Write("battle_view_" + scenario + "_strategic");
    std::vector<uint16_t> shown;
    for (int y = sy - 6; y < sy + 4; ++y)
        for (int x = sx - 6; x < sx + 4; ++x) shown.push_back(gBackSurface->Pixels()[y * 800 + x]);
    EXPECT_NE(shown, hidden) << "the first unit's marker on the strategic map";
    RedrawMap(1, 0);
}

// A unit's move takes its picture, plate and number off the working picture
// whole: afterwards the picture is the one drawn afresh from the clean
// terrain with every unit where it now stands, with no trace of where the
// mover stood ("battle_move_<scenario>" shows the view after the move).
TEST_P(BattleViewTest, AMoveLeavesNoTraceOnThePicture) {
    const std::string scenario = GetParam();
    std::string error;
    ASSERT_TRUE(battlesim::BeginBattle(scenario + ".scn", 7, &error)) << error;
    gFogOfWar = 0;
    gShowMoves = 0;
    RedrawMap(0, 1);
    UnitRecord* mover = nullptr;
    int16_t toColumn = -1;
    int16_t toRow = -1;
    for (UnitRecord& unit : gUnits[gActivePlayer]) {
        if (mover != nullptr || unit.status != UNIT_ON_MAP) continue;
        CalcMoveRange(&unit, 255, 255);
        for (int16_t row = 0; row < gGameMap.max.y && mover == nullptr; ++row) {
            for (int16_t column = 0; column < gGameMap.max.x && mover == nullptr; ++column) {
                if (GetHexMoveLeft(column, row) != 255 && HexDistance(unit.x, unit.y, column, row) >= 2) {
                    mover = &unit;
                    toColumn = column;
                    toRow = row;
                }
            }
        }
    }
    ASSERT_NE(mover, nullptr) << "a unit of the side to move can go two hexes";
    gActiveUnit = mover->unitIx;
    CalcMoveRange(mover, 255, 255);
    ASSERT_TRUE(AnimateUnitMove(mover, toColumn, toRow, 1));
    const plat::Surface* map = gMapBackSurface;
    const std::vector<uint16_t> moved(map->Pixels(), map->Pixels() + size_t{kMapSurfaceWidth} * kMapSurfaceHeight);
    CenterViewOnHex(toColumn, toRow);
    CopyMapViewToBack(gViewX, gViewY, 0);
    Write("battle_move_" + scenario);
    ASSERT_EQ(CopyMapToBack(), 1);
    RedrawMap(1, 1);
    int differing = 0;
    for (size_t i = 0; i < moved.size(); ++i) differing += moved[i] != map->Pixels()[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "pixels the move left behind";
}

// The local player's selected unit: the hexes it can reach are lit, its own
// hex carries the ring, and the rest of the map is as it was
// ("battle_reach_<scenario>").
TEST_P(BattleViewTest, TheSelectedUnitsReachIsLitAroundIt) {
    const std::string scenario = GetParam();
    std::string error;
    ASSERT_TRUE(battlesim::BeginBattle(scenario + ".scn", 7, &error)) << error;
    gFogOfWar = 0;
    gPlayers[gActivePlayer].computer = 0;
    gWhichPlayerAmI = static_cast<int8_t>(gActivePlayer);
    gViewSide = gPlayers[gActivePlayer].side;
    UnitRecord* unit = nullptr;
    for (UnitRecord& candidate : gUnits[gActivePlayer])
        if (unit == nullptr && candidate.status == UNIT_ON_MAP) unit = &candidate;
    ASSERT_NE(unit, nullptr);
    gActiveUnit = unit->unitIx;
    CalcMoveRange(unit, 255, 255);
    RedrawMap(0, 1);
    int lit = 0;
    for (int16_t row = 0; row < gGameMap.max.y; ++row)
        for (int16_t column = 0; column < gGameMap.max.x; ++column) lit += IsHexShaded(column, row) ? 1 : 0;
    EXPECT_GT(lit, 6) << "the unit can go somewhere";
    int16_t x = 0;
    int16_t y = 0;
    for (int16_t row = 0; row < gGameMap.max.y && x == 0; ++row) {
        for (int16_t column = 0; column < gGameMap.max.x && x == 0; ++column) {
            if (IsHexShaded(column, row) && (column != unit->x || row != unit->y)) HexToPixel(column, row, &x, &y);
        }
    }
    EXPECT_NE(gMapBackSurface->Pixels()[y * kMapSurfaceWidth + x], gMapSurface->Pixels()[y * kMapSurfaceWidth + x])
        << "a lit hex is blended over the terrain";
    CenterViewOnHex(unit->x, unit->y);
    CopyMapViewToBack(gViewX, gViewY, 0);
    Write("battle_reach_" + scenario);
}

INSTANTIATE_TEST_SUITE_P(DemoScenarios, BattleViewTest, ::testing::Values("silverbrook", "crownfall", "fourcrowns"));

}  // namespace
