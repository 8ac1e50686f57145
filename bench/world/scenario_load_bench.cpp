// Loading a scenario, as every way into a battle does: a two-player scenario
// of 60 units with hex events, its string files and its map, read from a
// program folder of its own and entered into the tables.
#include "foundation/paths.h"
#include "platform/headless.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/scenario_load.h"
#include "world/units.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Aborts on a short write, so that the benchmark never times the loading of a cut-off file.
void WriteFile(const std::string& path, const void* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// A program folder holding "scenario/bench.scn", its text files and its map.
std::string MakeScenario() {
    // mkdtemp writes the folder's real name over the X characters, so this must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/velmar-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    const std::string folder = made;
    for (const char* sub : {"/scenario", "/userscen", "/save"}) std::filesystem::create_directories(folder + sub);
    // The reset comes first so that it cannot undo the folder, and the folder is named before the
    // game paths are set up.
    plat::headless::Reset();
    plat::headless::SetProgramFolder(folder);
    InitGamePaths();

    // One entry for each side: entry 1 has race 1 for player 0, entry 2 has race 2 for player 1,
    // matching the units made below.
    for (int ix = 1; ix <= 2; ++ix) {
        gEquipment[ix].equipIx = static_cast<uint16_t>(ix);
        gEquipment[ix].unitFlags = EQUIP_IN_USE;
        gEquipment[ix].race = static_cast<uint8_t>(ix);
        gEquipment[ix].life = 10;
        gEquipment[ix].maxMove = 9;
        gEquipment[ix].gloryCost = 100;
    }
    gNumEquipment = 3;

    ScenarioHeader header{};
    header.totalTurns = 12;
    // Room for the header is reserved now, but it is copied in only after the loops below have
    // finished setting its cells.
    std::vector<uint8_t> bytes(sizeof header);
    std::vector<UnitRecord> units;
    for (int p = 0; p < 2; ++p) {
        header.sides[p].race = static_cast<uint8_t>(p + 1);
        header.sides[p].side = static_cast<uint8_t>(p);
        header.sides[p].unitCount = 30;
        for (int i = 0; i < 30; ++i) {
            UnitRecord unit{};
            unit.flags = UF_AUXILIARY;
            unit.equipIx = static_cast<uint16_t>(p + 1);
            unit.race = static_cast<uint8_t>(p + 1);
            unit.player = static_cast<uint8_t>(p);
            unit.unitIx = static_cast<int16_t>(i);
            // Each side stands in three rows of ten, the second side 20 columns further east. The
            // last unit, p = 1 and i = 29, gets column 2 + 9 + 20 = 31 and row 2 + 2 = 4.
            unit.x = static_cast<int16_t>(2 + i % 10 + p * 20);
            unit.y = static_cast<int16_t>(2 + i / 10);
            unit.status = UNIT_ON_MAP;
            units.push_back(unit);
            // The hex under each unit becomes part of its own side's deploy zone, numbered from 1.
            header.cells[unit.y][unit.x].setDeployZone(static_cast<uint8_t>(p + 1));
        }
    }
    HexEventRecord events[kMaxHexEvents];
    // The table is written at its full size whatever the number of events, so slots without one
    // get the position -1, -1.
    for (HexEventRecord& event : events) event = HexEventRecord{-1, -1, 0, 0, 0, 255, 0, 0, 0, {}, 0};
    for (int i = 0; i < 10; ++i) {
        // The ten events lie on row 20, columns 10 to 19. Each position must agree with the cell
        // that refers back to the event by its index.
        events[i] = HexEventRecord{static_cast<int16_t>(10 + i), 20, 50, 20, 0, 255, 0, 0, 1, {}, 1};
        header.cells[20][10 + i].setEvent(static_cast<uint8_t>(i));
        header.cells[20][10 + i].labelIx = 1;
    }
    std::memcpy(bytes.data(), &header, sizeof header);
    const auto* unitBytes = reinterpret_cast<const uint8_t*>(units.data());
    // The file holds the header, then the 60 units with player 0's 30 first, then the whole event
    // table. The unit counts in the header have to match this order.
    bytes.insert(bytes.end(), unitBytes, unitBytes + units.size() * sizeof(UnitRecord));
    const auto* eventBytes = reinterpret_cast<const uint8_t*>(events);
    bytes.insert(bytes.end(), eventBytes, eventBytes + sizeof events);
    WriteFile(folder + "/scenario/bench.scn", bytes.data(), bytes.size());

    const std::string strings = "Bench\r\nA label\r\n";
    WriteFile(folder + "/scenario/bench_m.txt", strings.data(), strings.size());
    WriteFile(folder + "/scenario/bench_u.txt", strings.data(), strings.size());
    MapRecord map{};
    map.max = {40, 30};
    for (auto& row : map.cells)
        for (MapCell& cell : row) cell.terrain = TERRAIN_CLEAR;
    WriteFile(folder + "/scenario/bench.map", &map, sizeof map);

    std::string path = folder + "/scenario/bench.scn";
    // The slashes are turned only now, because the files above had to be written under the path
    // with forward slashes. The loader is given the backslash form.
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

void BM_LoadScenario(benchmark::State& state) {
    // The library may call this function several times while it settles the number of iterations.
    // The static keeps the files to one set, built before the timed loop starts.
    static const std::string path = MakeScenario();
    for (auto _ : state) {
        // A failed load must end the loop as well as report the error, or the time of failures
        // would be measured.
        if (!LoadScenario(path.c_str(), 0, 1, 0, 0)) {
            state.SkipWithError("the scenario did not load");
            break;
        }
        benchmark::DoNotOptimize(gUnits[1][29].status);
    }
    // One item is one loaded scenario, so the reported rate is loads per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadScenario)->Unit(benchmark::kMicrosecond);

}  // namespace
