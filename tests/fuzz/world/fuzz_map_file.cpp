// The map loader on arbitrary files: odd inputs are taken as they are, even
// ones are laid over a map record of the right size so that the size and
// content checks are reached. Whatever is accepted holds a size within the
// 45 x 40 grid.
#include "tests/fuzz/foundation/fuzz_support.h"
#include "world/map_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path;
    if (size > 0 && (data[0] & 1) == 0) {
        std::vector<uint8_t> record(sizeof(MapRecord), 0);
        std::memcpy(record.data(), data + 1, std::min(size - 1, record.size()));
        path = fuzz::WriteFile("fuzz.map", record.data(), record.size());
    } else {
        path = fuzz::WriteFile("fuzz.map", data, size);
    }
    if (LoadMapFile(path.c_str(), 0) && (gGameMap.max.x > kMapColumns || gGameMap.max.y > kMapRows)) std::abort();
    return 0;
}
