// The settings file "kst.int" on arbitrary bytes: the player's name stays a
// terminated text of its buffer and the volumes stay in range.
#include "foundation/settings.h"
#include "net/multiplayer_setup.h"
#include "tests/fuzz/foundation/fuzz_support.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteFile("kst.int", data, size);
    LoadSettingsFile();
    if (strnlen(gPlayerName, sizeof(gPlayerName)) >= sizeof(gPlayerName)) std::abort();
    if (gSettings.musicVolume > 100 || gSettings.soundVolume > 100) std::abort();
    return 0;
}
