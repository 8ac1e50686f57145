// The replay readers on arbitrary files: a replay whose START image names a
// readable map, followed by the input as its records (and the images after
// its ends of turn), stepped through turn by turn or played; and a copied
// replay taken from a file whose length field comes from the input.
#include "net/replay.h"
#include "net/saved_game.h"
#include "tests/fuzz/foundation/fuzz_support.h"
#include "world/map_file.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A START record and a saved-game image of an empty battle on a small map.
const std::vector<uint8_t>& Start() {
    static const std::vector<uint8_t> start = [] {
        MapRecord map{};
        map.max.x = 10;
        map.max.y = 8;
        std::filesystem::create_directories(fuzz::Folder() + "scenario");
        fuzz::WriteFile("scenario/fuzz.map", reinterpret_cast<const uint8_t*>(&map), sizeof map);
        auto fixed = std::make_unique<SaveGameFixed>();
        std::memset(fixed.get(), 0, sizeof *fixed);
        fixed->head.activePlayer = 0;
        fixed->head.activeUnit = -1;
        fixed->head.players[0].active = 1;
        std::memcpy(fixed->scenario.mapName, "fuzz.map", 9);
        for (HexEventRecord& event : fixed->hexEvents) event.x = event.y = -1;
        std::vector<uint8_t> bytes(13, 0);
        const auto* image = reinterpret_cast<const uint8_t*>(fixed.get());
        bytes.insert(bytes.end(), image, image + sizeof *fixed);
        bytes.resize(bytes.size() + 3 * 2 + 2 + sizeof(uint8_t[40][45][4]), 0);  // no texts, no units, the grid
        return bytes;
    }();
    return start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 2) {
        const std::string path = fuzz::WriteFile("copy.bin", data, size);
        FILE* file = std::fopen((fuzz::Folder() + "copy.bin").c_str(), "rb");
        if (!file) std::abort();
        LoadReplayFromFile(file);
        std::fclose(file);
        return 0;
    }
    std::vector<uint8_t> replay = Start();
    replay.insert(replay.end(), data, data + size);
    const std::string path = fuzz::WriteFile("fuzz.rpy", replay.data(), replay.size());
    if (mode == 0) {
        if (OpenReplayFile(path.c_str())) {
            SeekReplayTurn(1000);
            CloseReplayFile();
        }
    } else {
        PlayReplay(path.c_str(), 0, 0);
    }
    return 0;
}
