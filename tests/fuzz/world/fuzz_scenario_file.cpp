// The scenario loader on arbitrary files (with small valid text files beside
// them): whatever it accepts gives every player in the game a side 0..3,
// holds a valid event table, and every unit it enters on the map stands on the
// grid.
#include "foundation/text_tables.h"
#include "tests/fuzz/foundation/fuzz_support.h"
#include "world/scenario_file.h"
#include "world/scenario_load.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool texts = [] {
        const uint8_t title[] = "Fuzz\r\nLabel\r\n";
        fuzz::WriteFile("fuzz_m.txt", title, sizeof title - 1);
        fuzz::WriteFile("fuzz_u.txt", title, sizeof title - 1);
        return true;
    }();
    (void)texts;
    // Even inputs are laid over a zeroed header (so the unit counts and cells
    // come from the input and the checks beyond the header are reached).
    std::string path;
    if (size > 0 && (data[0] & 2) == 0) {
        std::vector<uint8_t> image(sizeof(ScenarioHeader) + size, 0);
        std::memcpy(image.data() + sizeof(ScenarioHeader) - std::min<size_t>(size, 4096), data,
                    std::min<size_t>(size, 4096));
        if (size > 4096) std::memcpy(image.data() + sizeof(ScenarioHeader), data + 4096, size - 4096);
        image.resize(sizeof(ScenarioHeader) + (size > 4096 ? size - 4096 : 0));
        // The player records and unit counts sit at the front of the header.
        std::memcpy(image.data() + 22, data, std::min<size_t>(size, 4 * sizeof(ScenarioPlayer)));
        path = fuzz::WriteFile("fuzz.scn", image.data(), image.size());
    } else {
        path = fuzz::WriteFile("fuzz.scn", data, size);
    }
    if (LoadScenario(path.c_str(), size > 0 && (data[0] & 1), 0, 0, 0)) {
        if (CheckHexEvents(gHexEvents).Refused()) std::abort();
        for (const PlayerSlot& slot : gPlayers) {
            if (slot.active && slot.side >= 4) std::abort();
        }
        for (const auto& player : gUnits) {
            for (const UnitRecord& unit : player) {
                if (unit.status >= UNIT_ON_MAP &&
                    (unit.x < 0 || unit.x >= kMapColumns || unit.y < 0 || unit.y >= kMapRows)) {
                    std::abort();
                }
            }
        }
    }
    FreeAllText();
    return 0;
}
