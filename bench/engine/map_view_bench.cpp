// The battle map on screen: the view redrawn with a full map of units at
// rest (beside a memcpy of the screen's bytes in the same run), a scroll
// step, the zoomed-out and strategic redraws, the rebuild of the working
// picture with every unit, and one animation frame of ten active units.
// The program runs on the demo data in the build's program folder.
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "tools/battlesim/battle_runner.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/units.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kScreenBytes = size_t{800} * 600 * 2;

// The hexes of the four-player map get units until 320 stand on it (the
// objects run out at 400).
void FillTheMap() {
    BuildUnitLocationMap();
    int next[kMaxPlayers] = {};
    int placed = 0;
    for (const auto& player : gUnits)
        for (const UnitRecord& unit : player) placed += unit.status == UNIT_ON_MAP ? 1 : 0;
    for (int16_t row = 1; row < gGameMap.max.y - 1; ++row) {
        for (int16_t column = 1; column < gGameMap.max.x - 1; ++column) {
            uint8_t player = 255;
            uint8_t unitIx = 255;
            if (placed >= 320 || GetUnitAtHex(column, row, 1, &player, &unitIx)) continue;
            const int owner = (column + row) % kMaxPlayers;
            while (next[owner] < kUnitsPerPlayer && gUnits[owner][next[owner]].status != UNIT_FREE) ++next[owner];
            if (next[owner] >= kUnitsPerPlayer || !gPlayers[owner].active) continue;
            const UnitRecord* model = nullptr;
            for (const UnitRecord& unit : gUnits[owner]) {
                if (unit.status == UNIT_ON_MAP) model = &unit;
            }
            if (model == nullptr) continue;
            UnitRecord& unit = gUnits[owner][next[owner]];
            unit = *model;
            unit.unitIx = static_cast<int16_t>(next[owner]);
            unit.objectIx = -1;
            unit.x = column;
            unit.y = row;
            unit.rot = static_cast<int16_t>((column * 3 + row) % 8);
            unit.spotState = 0x11;
            PlaceUnitObject(&unit, owner, 1);
            ++placed;
            if (IsObjectIndex(unit.objectIx)) {
                HexToPixel(column, row, &gObject[unit.objectIx].x, &gObject[unit.objectIx].y);
                gObject[unit.objectIx].rot = unit.rot;
                AddObjectToHex(gObject[unit.objectIx].x, gObject[unit.objectIx].y, unit.objectIx);
            }
        }
    }
    BuildUnitLocationMap();
}

bool StartBattle(benchmark::State& state) {
    static bool started = false;
    static std::string error;
    if (!started && error.empty()) {
        if (!battlesim::StartBattleProgram(VELMAR_GAME_DIR, &error)) {
            error += " (run mkdemo " VELMAR_GAME_DIR " first)";
        } else if (battlesim::BeginBattle("fourcrowns.scn", 2024, &error)) {
            gFogOfWar = 0;
            FillTheMap();
            RedrawMap(0, 0);
            CenterViewOnPoint(gMapPictureWidth / 2, gMapPictureHeight / 2);
            started = true;
        }
    }
    if (!started) state.SkipWithError(error.c_str());
    return started;
}

int CountUnitsOnMap() {
    int count = 0;
    for (const auto& player : gUnits)
        for (const UnitRecord& unit : player) count += unit.status == UNIT_ON_MAP ? 1 : 0;
    return count;
}

void BM_MemcpyScreen(benchmark::State& state) {
    std::vector<uint8_t> from(kScreenBytes, 0x5A);
    std::vector<uint8_t> to(kScreenBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kScreenBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}
BENCHMARK(BM_MemcpyScreen)->Unit(benchmark::kMicrosecond);

// What a full redraw of a map screen does for the map: the view copied from
// the working picture (every unit at rest is in it) and the active objects.
void BM_ViewRedrawFullMapOfUnits(benchmark::State& state) {
    if (!StartBattle(state)) return;
    gZoomOut = 0;
    for (auto _ : state) {
        CopyMapViewToBack(gViewX, gViewY, 0);
        DrawActiveObjects();
    }
    state.counters["units"] = CountUnitsOnMap();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}
BENCHMARK(BM_ViewRedrawFullMapOfUnits)->Unit(benchmark::kMicrosecond);

// One step of edge scrolling: the origin moves and the view is copied again.
void BM_ScrollStep(benchmark::State& state) {
    if (!StartBattle(state)) return;
    gZoomOut = 0;
    int16_t step = 8;
    for (auto _ : state) {
        if (gViewX + step > MaxViewX() || gViewX + step < 0) step = static_cast<int16_t>(-step);
        gViewX = static_cast<int16_t>(gViewX + step);
        CopyMapViewToBack(gViewX, gViewY, 0);
        DrawActiveObjects();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_ZoomedOutRedraw(benchmark::State& state) {
    if (!StartBattle(state)) return;
    gZoomOut = 1;
    for (auto _ : state) {
        CopyMapViewToBack(gViewX, gViewY, 0);
        DrawActiveObjects();
    }
    gZoomOut = 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kScreenBytes));
}
BENCHMARK(BM_ZoomedOutRedraw)->Unit(benchmark::kMicrosecond);

void BM_StrategicMapRedraw(benchmark::State& state) {
    if (!StartBattle(state)) return;
    for (auto _ : state) DrawStrategicMap(0);
    // The strategic map took every object off the picture.
    RedrawMap(1, 0);
}
BENCHMARK(BM_StrategicMapRedraw)->Unit(benchmark::kMicrosecond);

// After a move or an attack: every object taken off the working picture and
// the visible ones drawn again, row by row.
void BM_RedrawMapFullOfUnits(benchmark::State& state) {
    if (!StartBattle(state)) return;
    for (auto _ : state) RedrawMap(0, 0);
    state.counters["units"] = CountUnitsOnMap();
}
BENCHMARK(BM_RedrawMapFullOfUnits)->Unit(benchmark::kMicrosecond);

// One frame of ten firing units in motion: their old places repaired and
// their pictures drawn with their animation step.
void BM_ActiveObjectsFrame(benchmark::State& state) {
    if (!StartBattle(state)) return;
    std::vector<int16_t> active;
    for (const HexObjectNode* node = gHexRowObjects[gGameMap.max.y / 2]; node != nullptr && active.size() < 9;
         node = node->next) {
        active.push_back(node->objectIx);
    }
    for (int16_t objectIx : active) {
        BeginObjectMotion(objectIx, 0, 0);
        gObject[objectIx].flags |= OBJ_FIRING | OBJ_VISIBLE;
    }
    CenterViewOnPoint(gObject[active.front()].x, gObject[active.front()].y);
    for (auto _ : state) {
        gNow += 30;
        DrawActiveObjects();
    }
    for (int16_t objectIx : active) {
        gObject[objectIx].flags &= ~static_cast<uint32_t>(OBJ_FIRING);
        EndObjectMotion(objectIx, 0);
    }
    state.counters["active"] = static_cast<double>(active.size());
}
BENCHMARK(BM_ActiveObjectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
