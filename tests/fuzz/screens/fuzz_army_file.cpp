// The army file reader on arbitrary files: odd inputs are taken as they
// are; even ones get a header whose count matches the records that follow,
// with their status and equipment mostly sound, so that the checks of each
// record are reached. A refused file leaves the player's units, name and
// glory exactly as they were; an accepted one gives only reserve and army
// units of types in use, and a name that ends within its field.
#include "net/multiplayer_setup.h"
#include "rules/specials.h"
#include "screens/army_file.h"
#include "screens/army_manage.h"
#include "tests/fuzz/foundation/fuzz_support.h"
#include "world/equipment.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kTypes = 8;

void SetUp() {
    fuzz::OpenDisplay();
    std::memset(gEquipment, 0, sizeof gEquipment);
    gNumEquipment = kTypes;
    for (uint16_t e = 1; e < kTypes; ++e) {
        gEquipment[e].equipIx = e;
        gEquipment[e].unitFlags = EQUIP_IN_USE;
        gEquipment[e].race = static_cast<uint8_t>(e % 4);
        gEquipment[e].life = 10;
        gEquipment[e].iconShapeIx = kMaxShapeNames;  // no pictures to load
    }
    gWhichPlayerAmI = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (SetUp(), true);
    (void)ready;
    std::vector<uint8_t> image(data, data + size);
    if (size > 0 && (data[0] & 1) == 0) {
        const size_t records = std::min<size_t>((size - 1) / sizeof(UnitRecord), kUnitsPerPlayer);
        image.assign(sizeof(ArmyFileHeader) + records * sizeof(UnitRecord), 0);
        const uint16_t count = static_cast<uint16_t>(records);
        std::memcpy(image.data(), &count, sizeof count);
        std::memcpy(image.data() + 2, data + 1, std::min<size_t>(size - 1, 260));
        for (size_t i = 0; i < records; ++i) {
            UnitRecord unit;
            std::memcpy(&unit, data + 1 + i * sizeof(UnitRecord), sizeof unit);
            if (data[0] & 2) {
                unit.status = static_cast<uint8_t>(1 + (unit.status & 1));
                unit.equipIx = static_cast<uint16_t>(1 + unit.equipIx % (kTypes - 1));
            }
            std::memcpy(image.data() + sizeof(ArmyFileHeader) + i * sizeof unit, &unit, sizeof unit);
        }
    }
    const std::string path = fuzz::WriteFile("fuzz.arm", image.data(), image.size());

    std::vector<UnitRecord> before(gUnits[0], gUnits[0] + kUnitsPerPlayer);
    std::vector<char> name(gPlayerName, gPlayerName + sizeof gPlayerName);
    const int32_t glory = gGloryUsed;
    if (!LoadArmyFile(path.c_str())) {
        if (std::memcmp(before.data(), gUnits[0], sizeof(UnitRecord) * kUnitsPerPlayer) != 0) std::abort();
        if (std::memcmp(name.data(), gPlayerName, sizeof gPlayerName) != 0 || glory != gGloryUsed) std::abort();
        return 0;
    }
    if (std::memchr(gPlayerName, '\0', sizeof gPlayerName) == nullptr) std::abort();
    for (const UnitRecord& unit : gUnits[0]) {
        if (unit.status == UNIT_FREE) continue;
        if (unit.status != UNIT_RESERVE && unit.status != UNIT_ARMY) std::abort();
        if (unit.equipIx == 0 || unit.equipIx >= kTypes) std::abort();
        for (int16_t special : unit.special_IX) {
            if (special < 0 || special >= kSpecialCount) std::abort();
        }
    }
    // The next input starts from an empty row, as a fresh run would.
    for (UnitRecord& unit : gUnits[0]) {
        if (unit.status != UNIT_FREE) FreeObject(unit.objectIx);
        unit = UnitRecord{};
    }
    return 0;
}
