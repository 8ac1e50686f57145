// Hex geometry: laws over every hex of a full 45 x 40 map, the worked
// examples of the layout, and the point -> hex conversions.
#include "engine/map_view.h"
#include "tests/world/grid_fixture.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"

#include <climits>
#include <cstdlib>
#include <deque>
#include <vector>

namespace {

// Directions 0 and 4, north and south, are missing: their steps also end at distance 1, so they
// lead to no further neighbour.
constexpr uint8_t kNeighbours[6] = {1, 2, 3, 5, 6, 7};

class HexTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        // The map fills the whole grid, so here the edge of the map is the edge of the arrays too.
        MakeMap(45, 40, 3);
    }
};

TEST_F(HexTest, NeighbourThenOppositeReturnsHomeOnEveryHex) {
    for (int16_t row = 0; row < 40; ++row) {
        for (int16_t column = 0; column < 45; ++column) {
            for (uint8_t direction = 0; direction < 8; ++direction) {
                int16_t c = column, r = row;
                if (!StepHex(direction, &c, &r)) continue;
                // Directions 0 and 4 get the distance check but not the way back: HexDirection
                // names an adjacent hex by its diagonal, so (4, 4) to (4, 5) is 3 and not 4.
                bool neighbour = direction % 4 != 0;
                EXPECT_EQ(HexDistance(column, row, c, r), 1) << column << "," << row << " dir " << int(direction);
                if (neighbour) {
                    EXPECT_EQ(HexDirection(column, row, c, r), direction) << "direction of a neighbour";
                    // Opposite directions lie four apart: 1 and 5, 2 and 6, 3 and 7.
                    uint8_t back = static_cast<uint8_t>((direction + 4) % 8);
                    ASSERT_TRUE(StepHex(back, &c, &r));
                    EXPECT_EQ(c, column);
                    EXPECT_EQ(r, row) << "opposite step from " << column << "," << row << " dir " << int(direction);
                }
            }
        }
    }
}

TEST_F(HexTest, OffMapStepsGiveNone) {
    for (int16_t row = 0; row < 40; ++row) {
        for (int16_t column = 0; column < 45; ++column) {
            for (uint8_t direction = 0; direction < 8; ++direction) {
                int16_t c = column, r = row;
                bool on = StepHex(direction, &c, &r);
                // This also holds StepHex to its outputs: on a step off the map it must leave
                // values outside the map in c and r. If it kept the start hex, the right side
                // would be true while the result is false.
                EXPECT_EQ(on, c >= 0 && c < 45 && r >= 0 && r < 40);
            }
        }
    }
}

TEST_F(HexTest, DistanceIsSymmetricAndEqualsStepsOnEveryHex) {
    // Breadth-first step counts from a few sources give the distance.
    const int16_t sources[][2] = {{0, 0}, {22, 19}, {44, 39}, {7, 30}, {31, 4}};
    for (const auto& source : sources) {
        // INT_MAX marks a hex not visited yet. One that stayed unreached would fail the comparison
        // below.
        std::vector<int> steps(45 * 40, INT_MAX);
        std::deque<std::pair<int16_t, int16_t>> queue{{source[0], source[1]}};
        steps[source[1] * 45 + source[0]] = 0;
        while (!queue.empty()) {
            auto [c0, r0] = queue.front();
            queue.pop_front();
            for (uint8_t direction : kNeighbours) {
                int16_t c = c0, r = r0;
                // The queue hands out hexes in order of their step count, so the first visit to a
                // hex is by a shortest path and later ones are ignored.
                if (!StepHex(direction, &c, &r) || steps[r * 45 + c] != INT_MAX) continue;
                steps[r * 45 + c] = steps[r0 * 45 + c0] + 1;
                queue.push_back({c, r});
            }
        }
        for (int16_t row = 0; row < 40; ++row) {
            for (int16_t column = 0; column < 45; ++column) {
                // Both orders of the arguments are held against the same count, which makes the
                // distance symmetric.
                EXPECT_EQ(HexDistance(source[0], source[1], column, row), steps[row * 45 + column]);
                EXPECT_EQ(HexDistance(column, row, source[0], source[1]), steps[row * 45 + column]);
            }
        }
    }
}

TEST_F(HexTest, WorkedExamples) {
    int16_t x = 0, y = 0;
    // The values fit x = 76 * column, plus 38 on odd rows, and y = 68 * row - 24. Hex (1, 2) gives
    // 76 and 136 - 24 = 112.
    HexToPixel(0, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -24);
    HexToPixel(0, 1, &x, &y);
    EXPECT_EQ(x, 38);
    EXPECT_EQ(y, 44);
    HexToPixel(1, 2, &x, &y);
    EXPECT_EQ(x, 76);
    EXPECT_EQ(y, 112);

    struct Step {
        int16_t column, row;
        uint8_t direction;
        bool on;
        int16_t toColumn, toRow;
    };
    const Step steps[] = {
        {5, 3, 1, true, 6, 2},   {5, 3, 7, true, 5, 2},    // odd row: north-east, north-west
        {5, 4, 1, true, 5, 3},   {5, 4, 7, true, 4, 3},    // even row
        {44, 5, 2, false, 0, 0}, {5, 39, 4, false, 0, 0},  // east of the last column, south of the last row
        {5, 0, 0, false, 0, 0},  {0, 5, 6, false, 0, 0},   // north of row 0, west of column 0
        {44, 5, 1, false, 0, 0}, {0, 5, 1, true, 1, 4},    // north-east from an odd row
        {43, 5, 3, true, 44, 6}, {44, 5, 3, false, 0, 0},  // south-east from an odd row
        {3, 3, 9, true, 3, 3},                             // no direction
    };
    for (const Step& s : steps) {
        int16_t c = s.column, r = s.row;
        EXPECT_EQ(StepHex(s.direction, &c, &r), s.on) << s.column << "," << s.row << " dir " << int(s.direction);
        // For a step off the map the target columns of the table are just filled with 0, so they
        // are not compared.
        if (s.on) {
            EXPECT_EQ(c, s.toColumn);
            EXPECT_EQ(r, s.toRow);
        }
    }

    EXPECT_EQ(HexDistance(0, 0, 3, 0), 3);
    EXPECT_EQ(HexDistance(0, 0, 0, 3), 3);
    // One diagonal step from the even row 0 leads to (0, 1), and two steps east from there make 3.
    EXPECT_EQ(HexDistance(0, 0, 2, 1), 3);
    // From an odd row the upper neighbours are in the same column and the next one. Column 4
    // therefore takes a second step.
    EXPECT_EQ(HexDistance(5, 5, 6, 4), 1);
    EXPECT_EQ(HexDistance(5, 5, 5, 4), 1);
    EXPECT_EQ(HexDistance(5, 5, 4, 4), 2);

    EXPECT_EQ(HexDirection(4, 4, 4, 5), 3);
    EXPECT_EQ(HexDirection(4, 5, 4, 6), 5);
    EXPECT_EQ(HexDirection(4, 4, 4, 8), 4);
    EXPECT_EQ(HexDirection(4, 4, 4, 4), 0);
    // 0 stands for due north as well as for the same hex above, so a caller has to tell the two
    // apart by the coordinates.
    EXPECT_EQ(HexDirection(4, 8, 4, 4), 0);
    EXPECT_EQ(HexDirection(2, 4, 7, 4), 2);
    EXPECT_EQ(HexDirection(7, 4, 2, 9), 5);

    // Both values are the larger difference plus half the smaller, 6 + 1. For (2, 6) the exact
    // distance is 6, since six diagonal steps can also cover the two columns.
    EXPECT_EQ(ApproxHexDistance(0, 0, 6, 2), 7);
    EXPECT_EQ(ApproxHexDistance(0, 0, 2, 6), 7);
}

TEST_F(HexTest, CentreOfEveryHexMapsBackToIt) {
    for (int16_t row = 0; row < 40; ++row) {
        for (int16_t column = 0; column < 45; ++column) {
            // -9 is no hex, so outputs that were not written would fail the checks.
            int16_t x = 0, y = 0, c = -9, r = -9;
            HexToPixel(column, row, &x, &y);
            if (y < 0) continue;  // row 0 is centred above the picture
            EXPECT_TRUE(MapPixelToHex(x, y, &c, &r));
            EXPECT_EQ(c, column);
            EXPECT_EQ(r, row);
        }
    }
}

TEST_F(HexTest, PointGoesToAHexWithTheNearestCentre) {
    for (int16_t y = 0; y < 700; y += 3) {
        for (int16_t x = 0; x < 800; x += 5) {
            int16_t c = 0, r = 0;
            MapPixelToHex(x, y, &c, &r);
            int16_t cx = 0, cy = 0;
            HexToPixel(c, r, &cx, &cy);
            int32_t got = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            int32_t best = INT_MAX;
            // 14 x 14 hexes suffice: the last centres lie at x = 988 or more and y = 860, beyond
            // the sampled 800 x 700 area.
            for (int16_t row = 0; row < 14; ++row) {
                for (int16_t column = 0; column < 14; ++column) {
                    HexToPixel(column, row, &cx, &cy);
                    best = std::min(best, (x - cx) * (x - cx) + (y - cy) * (y - cy));
                }
            }
            // Distances are compared and not hexes, so on a border between two equally near
            // centres either hex is accepted.
            EXPECT_EQ(got, best) << "point " << x << "," << y << " gave " << c << "," << r;
        }
    }
}

TEST_F(HexTest, ScreenPointsOutsideTheViewLeaveTheOutputs) {
    gViewLeft = 0;
    gViewTop = 0;
    // The right and bottom edges belong to the view, so x = 800 and y = 530 are the first points
    // outside.
    gViewRight = 799;
    gViewBottom = 529;
    gViewX = 0;
    gViewY = 0;
    gZoomOut = 0;
    int16_t c = 77, r = 88;
    EXPECT_FALSE(ScreenToHex(800, 100, &c, &r));
    EXPECT_FALSE(ScreenToHex(100, 530, &c, &r));
    EXPECT_EQ(c, 77);
    EXPECT_EQ(r, 88);

    // In the view, left of the first hex's centre on an even row: a hex whose
    // terrain does not count.
    EXPECT_TRUE(ScreenToHex(5, 112, &c, &r));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(GetHexTerrain(c, r), -1);

    // Zoomed out, a screen pixel covers two of the picture.
    gZoomOut = 1;
    gViewX = 76;
    // 38 * 2 + 76 = 152 and 56 * 2 = 112, which is the centre of hex (2, 2). The view offset is in
    // picture pixels and is not doubled.
    EXPECT_TRUE(ScreenToHex(38, 56, &c, &r));
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 2);
    // The zoom is a global and would carry over into other tests.
    gZoomOut = 0;
}

TEST_F(HexTest, TerrainAndCellAccessorsStayInTheirArrays) {
    SetTerrain(3, 3, 12);
    SetTerrain(4, 3, 14);
    EXPECT_EQ(GetHexTerrain(3, 3), 12);
    EXPECT_EQ(GetHexTerrain(4, 3), -1) << "a stored value out of range";
    EXPECT_EQ(GetHexTerrain(45, 3), -1);
    EXPECT_EQ(GetHexTerrain(-1, 3), -1);
    // Hex (12, 3) is still inside the array; the smaller map alone makes it count as no terrain.
    gGameMap.max.x = 10;
    EXPECT_EQ(GetHexTerrain(12, 3), -1) << "beyond the current map";

    // A hex off the grid yields the cell of hex (0, 0) instead of null. The pointer can be read,
    // but it does not tell the caller that the hex was bad, and a write through it would change
    // the real corner cell.
    EXPECT_EQ(GetHexCellA(45, 0), &gScenario.cells[0][0]);
    EXPECT_EQ(GetHexCellA(-3, 5), &gScenario.cells[0][0]);
    EXPECT_EQ(GetHexCellA(2, 39), &gScenario.cells[39][2]);
    EXPECT_EQ(GetHexCellB(0, -1), &gGameMap.cells[0][0]);
    EXPECT_EQ(GetHexOccupant(44, 40), &gMoveGrid[0][0].occupantPlayer);

    gGameMap.cells[5][5].roads = 0x4;
    EXPECT_TRUE(HexHasRoad(5, 5));
    EXPECT_FALSE(HexHasRoad(6, 5));
}

TEST_F(HexTest, UnspottedEnemyIsHiddenButNamed) {
    SetPlayer(0, 0);
    SetPlayer(1, 1);
    UnitRecord* enemy = AddUnit(1, 7, kFoot, 6, 6);
    BuildUnitLocationMap();
    uint8_t player = 9, unitIx = 9;
    // The result is false, yet the outputs name the unit. A caller that must not reveal a hidden
    // enemy has to go by the result.
    EXPECT_FALSE(GetUnitAtHex(6, 6, 0, &player, &unitIx));
    EXPECT_EQ(player, 1);
    EXPECT_EQ(unitIx, 7);
    // With 1 as the third argument the spotting state does not matter.
    EXPECT_TRUE(GetUnitAtHex(6, 6, 1, &player, &unitIx));
    enemy->spotState = 0x01;
    EXPECT_TRUE(GetUnitAtHex(6, 6, 0, &player, &unitIx));
    EXPECT_FALSE(GetUnitAtHex(6, 7, 1, &player, &unitIx));
    EXPECT_FALSE(GetUnitAtHex(-1, 7, 1, &player, &unitIx));
}

}  // namespace
