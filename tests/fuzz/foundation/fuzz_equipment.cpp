// The equipment loader on arbitrary files: the first byte splits the input
// into the equipment file and its names file; the loaded table then gets its
// picture positions.
#include "foundation/paths.h"
#include "foundation/text_tables.h"
#include "tests/fuzz/foundation/fuzz_support.h"
#include "world/equipment.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t split = data[0] * size / 256;
    if (split < 1) split = 1;
    const std::string path = fuzz::WriteFile("DemoEqp.eqp", data + 1, split - 1);
    fuzz::WriteFile("DemoEqp.txt", data + split, size - split);
    if (LoadEquipmentFile(path.c_str()) && gNumEquipment > kMaxEquipment) std::abort();
    AssignEquipShapes();
    for (const EquipRecord& record : gEquipment) {
        if (record.iconShapeIx >= kMaxShapeNames) std::abort();
    }
    FreeAllText();
    return 0;
}
