// The scenario string files on arbitrary bytes: the first byte splits the
// input into the map-string and the unit-string file; no entry is longer
// than 255 characters and a title is always terminated.
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "tests/fuzz/foundation/fuzz_support.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t split = data[0] * size / 256;
    if (split < 1) split = 1;
    fuzz::WriteFile("fuzz_m.txt", data + 1, split - 1);
    const std::string path = fuzz::WriteFile("fuzz_u.txt", data + split, size - split);
    char scenario[kPathMax];
    std::snprintf(scenario, sizeof scenario, "%s", path.c_str());
    std::memcpy(std::strrchr(scenario, '_'), ".scn", 5);
    LoadScenarioText(scenario);
    char title[256] = "";
    ReadScenarioTitle(scenario, title);
    if (std::memchr(title, 0, sizeof title) == nullptr) std::abort();
    for (int section : {kScenarioTextSection, kScenarioUnitSection}) {
        for (const char* text : gGlobalText[section]) {
            if (text && std::strlen(text) > 255) std::abort();
        }
    }
    FreeScenarioText();
    return 0;
}
