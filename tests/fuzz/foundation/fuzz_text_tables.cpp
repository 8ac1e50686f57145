// The text-table reader on arbitrary files: the first byte chooses the
// table, the rest is the file.
#include "foundation/paths.h"
#include "foundation/text_tables.h"
#include "tests/fuzz/foundation/fuzz_support.h"

namespace {

// The input is written under the file name and the loader takes no path, so each row must name the
// file its loader opens.
struct Table {
    const char* file;
    uint8_t (*load)();
};

// Adapts a loader that takes a path to the table's signature; the name must match the "names.txt"
// row below.
uint8_t LoadEquipmentNames() { return LoadEquipmentNameText((fuzz::Folder() + "names.txt").c_str()); }

const Table kTables[] = {
    {"DemoGui.txt", InitGuiText},
    {"thaumer.txt", InitThaumerText},
    {"loadsave.txt", InitLoadSaveText},
    {"KstSpec.txt", InitDescriptionText},
    {"KstStrat.txt", InitStrategyText},
    {"victory.txt", InitVictoryInfoText},
    {"demopedia.txt", InitEncyclopediaText},
    {"DemoEqp.txt", InitGlobalText},
    {"names.txt", LoadEquipmentNames},
    {"demounit.txt", LoadUnitIconNames},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The remainder keeps every first byte in range: 23 picks row 3 of the ten, "KstSpec.txt".
    const Table& table = kTables[data[0] % (sizeof(kTables) / sizeof(kTables[0]))];
    fuzz::WriteFile(table.file, data + 1, size - 1);
    // The result is ignored because a refused file is a valid outcome.
    table.load();
    if (gEquipNameCount > 100 || gShapeNameCount > kMaxShapeNames) __builtin_trap();
    FreeAllText();
    return 0;
}
