// The saved-game reader on arbitrary images: a fixed part that names a
// readable map, with the input laid over its head (active player and unit,
// player slots) and taken as the variable part (string tables, units,
// spotting grid, tails). Whatever it accepts leaves every player in the game
// on a side 0..3 and every unit on the map on the grid; what it refuses
// leaves the game as it was.
#include "foundation/text_tables.h"
#include "net/saved_game.h"
#include "tests/fuzz/foundation/fuzz_support.h"
#include "world/map_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kHeadAt = 302;   // the active player, unit and player slots
constexpr size_t kHeadSize = 92;  // up to the scenario block

const std::vector<uint8_t>& Template() {
    static const std::vector<uint8_t> image = [] {
        MapRecord map{};
        map.max.x = 10;
        map.max.y = 8;
        std::filesystem::create_directories(fuzz::Folder() + "scenario");
        fuzz::WriteFile("scenario/fuzz.map", reinterpret_cast<const uint8_t*>(&map), sizeof map);
        auto fixed = std::make_unique<SaveGameFixed>();
        std::memset(fixed.get(), 0, sizeof *fixed);
        fixed->head.activePlayer = -1;
        fixed->head.activeUnit = -1;
        std::memcpy(fixed->scenario.mapName, "fuzz.map", 9);
        for (HexEventRecord& event : fixed->hexEvents) event.x = event.y = -1;
        const auto* bytes = reinterpret_cast<const uint8_t*>(fixed.get());
        return std::vector<uint8_t>(bytes, bytes + sizeof *fixed);
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image = Template();
    uint8_t emailYN = 0;
    if (size > 0) {
        emailYN = data[0] & 1;
        image[offsetof(SaveGameFixed, campaignGame)] = (data[0] >> 1) & 1;
        ++data;
        --size;
    }
    const size_t head = std::min(size, kHeadSize);
    std::memcpy(image.data() + kHeadAt, data, head);
    image.insert(image.end(), data + head, data + size);
    const std::string path = fuzz::WriteFile("fuzz.sav", image.data(), image.size());

    static UnitRecord before[kMaxPlayers][kUnitsPerPlayer];
    std::memcpy(before, gUnits, sizeof gUnits);
    if (LoadGameFromFile(path.c_str(), emailYN)) {
        for (const PlayerSlot& slot : gPlayers) {
            if (slot.active && slot.side >= 4) std::abort();
        }
        for (const auto& player : gUnits) {
            for (const UnitRecord& unit : player) {
                if (unit.status == UNIT_ON_MAP &&
                    (unit.x < 0 || unit.x >= kMapColumns || unit.y < 0 || unit.y >= kMapRows)) {
                    std::abort();
                }
            }
        }
    } else if (std::memcmp(before, gUnits, sizeof gUnits) != 0) {
        std::abort();
    }
    return 0;
}
