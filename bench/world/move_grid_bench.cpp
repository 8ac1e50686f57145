// Reachable hexes of one unit on a full 45 x 40 map (mixed terrain, friends
// and spotted and hidden enemies), and a best path traced across it.
#include "foundation/settings.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/turns.h"
#include "world/units.h"

#include <benchmark/benchmark.h>

namespace {

// Rebuilds the global map, equipment, player and unit tables with fixed values, so both benchmarks
// start from the same battlefield. Returns the unit under test, player 0's unit 0.
UnitRecord* SetUpBattlefield() {
    static const int16_t kTerrains[] = {TERRAIN_CLEAR, TERRAIN_ROAD, TERRAIN_ROUGH,   TERRAIN_FOREST,
                                        TERRAIN_CLEAR, TERRAIN_HILL, TERRAIN_SYLHARI, TERRAIN_ROAD};
    gGameMap.max.x = kMapColumns;
    gGameMap.max.y = kMapRows;
    for (int y = 0; y < kMapRows; ++y) {
        // A full row meets all eight table entries, since 7 and 8 share no factor. Column 1 of row
        // 0 gives 7, a road; column 0 of row 1 gives 13 % 8 = 5, a hill.
        for (int x = 0; x < kMapColumns; ++x) gGameMap.cells[y][x].terrain = kTerrains[(x * 7 + y * 13) % 8];
    }
    gEquipment[1] = EquipRecord{};
    gEquipment[1].equipIx = 1;
    gEquipment[1].classType = CLASS_TACTICAL;
    gEquipment[1].moveMode = MOVE_OPEN;
    gEquipment[1].maxMove = 200;
    // One more than the highest entry filled above.
    gNumEquipment = 2;
    gFogOfWar = 1;
    for (int p = 0; p < 2; ++p) {
        gPlayers[p].active = 1;
        gPlayers[p].side = static_cast<uint8_t>(p);
    }
    auto place = [](int player, int ix, int x, int y, uint8_t spotted) {
        UnitRecord& unit = gUnits[player][ix];
        unit = UnitRecord{};
        unit.player = static_cast<uint8_t>(player);
        unit.unitIx = static_cast<int16_t>(ix);
        unit.equipIx = 1;
        unit.status = UNIT_ON_MAP;
        unit.x = static_cast<int16_t>(x);
        unit.y = static_cast<int16_t>(y);
        unit.spotState = spotted;
        unit.movesLeft = 200;
        unit.flags = UF_MAY_MOVE;
        return &unit;
    };
    // Index 0 stays free for the unit under test. Columns run from 3 to 40 and rows from 2 to 36,
    // inside the map; i = 8 lands on column 5, row 20.
    for (int i = 0; i < 20; ++i) place(0, i + 1, 3 + (i * 5) % 38, 2 + (i * 11) % 35, 1);
    // Odd indexes are spotted and even ones hidden. No two of these twenty share a hex: columns
    // repeat every 5 units, rows every 11.
    for (int i = 0; i < 20; ++i) place(1, i, 6 + (i * 7) % 35, 4 + (i * 3) % 33, i % 2);
    return place(0, 0, 2, 20, 1);
}

void BM_CalcMoveRange(benchmark::State& state) {
    UnitRecord* unit = SetUpBattlefield();
    for (auto _ : state) {
        CalcMoveRange(unit, 255, 255);
        benchmark::DoNotOptimize(gMoveGrid[20][40].reach);
    }
}
BENCHMARK(BM_CalcMoveRange);

void BM_TracePathAcross(benchmark::State& state) {
    UnitRecord* unit = SetUpBattlefield();
    // The range is worked out once, outside the timed loop, so that only the tracing is measured.
    CalcMoveRange(unit, 255, 255);
    // The most distant hex east of the unit whose path fits a slot (the
    // trace is not changed by tracing it again).
    int16_t destX = unit->x, destY = unit->y;
    uint16_t longest = 0;
    for (int16_t x = 20; x < kMapColumns - 1; ++x) {
        for (int16_t y = 1; y < kMapRows - 1; ++y) {
            // The length is read only after a successful trace has set it. On a tie the first hex
            // found stays, and if no trace succeeds the target remains the unit's own hex.
            if (TracePath(x, y, unit->x, unit->y, unit) != PATH_NONE && gPathLength[unit->trackIx] > longest) {
                longest = gPathLength[unit->trackIx];
                destX = x;
                destY = y;
            }
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TracePath(destX, destY, unit->x, unit->y, unit));
    }
    state.counters["steps"] = gPathLength[unit->trackIx];
}
BENCHMARK(BM_TracePathAcross);

}  // namespace
