// The class order of the deployment list.
#include "foundation/debug.h"
#include "screens/army_manage.h"
#include "screens/placement.h"
#include "world/equipment.h"
#include "world/units.h"

// Orders a deployment list by equipment class and records where each class begins.
// SortUnitsByClass keys the entries, sorts them, then rebuilds gClassFirstPos, where -1 marks a
// class with no unit. A null or empty list returns early and leaves the old positions.
int16_t gClassFirstPos[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};

namespace {

// Position of each equipment class 0..8 in the list; class 0 comes first
// because its 255 x 10 is stored as a signed byte.
constexpr uint8_t kClassOrder[9] = {255, 0, 1, 2, 3, 4, 5, 6, 7};

uint8_t ClassOf(int16_t unitIx) {
    const UnitRecord* unit = GetUnit(gActivePlayer, unitIx);
    const uint8_t cls = unit != nullptr ? unit->Equipment()->classType : 0;
    return cls < 9 ? cls : 0;
}

}  // namespace

void SortUnitsByClass(PlaceEntry* entries, int16_t count) {
    if (entries == nullptr || count <= 0) return;
    DebugLog(kLogNotes, "SORT %d \n", count);
    for (int16_t i = 0; i < count; ++i) {
        // An entry without a unit is still sorted, by the key it came with.
        if (entries[i].unitIx < 0) continue;
        // Class 0 gives 255 * 10 = 2550, cut to the byte 246 and read as -10; classes 1 to 8 give
        // 0 to 70.
        entries[i].key = static_cast<int8_t>(static_cast<uint8_t>(kClassOrder[ClassOf(entries[i].unitIx)] * 10));
    }
    for (int16_t pass = 0; pass < count; ++pass) {
        bool swapped = false;
        for (int16_t i = 0; i + 1 < count; ++i) {
            // Equal keys are not swapped, so units of one class keep their order.
            if (entries[i].key <= entries[i + 1].key) continue;
            const PlaceEntry held = entries[i];
            entries[i] = entries[i + 1];
            entries[i + 1] = held;
            swapped = true;
        }
        if (!swapped) break;
    }
    for (int16_t& first : gClassFirstPos) first = -1;
    for (int16_t i = 0; i < count; ++i) {
        if (entries[i].unitIx < 0) continue;
        const uint8_t cls = ClassOf(entries[i].unitIx);
        if (gClassFirstPos[cls] == -1) gClassFirstPos[cls] = i;
    }
}
