// The sample army files of save\armies, in the army file's own format: two
// players' armies, each with units in the army and in the reserve, some of
// them seasoned, as the career screen lists them.
#include "screens/army_file.h"
#include "tools/mkdemo/modules.h"
#include "world/equipment.h"
#include "world/units.h"

#include <cstring>
#include <string>
#include <vector>

namespace mkdemo {

namespace {

struct SampleUnit {
    uint16_t equipIx;
    uint8_t status;
    int16_t experience;
};

struct SampleArmy {
    const char* file;
    const char* player;
    std::vector<SampleUnit> units;
};

std::vector<uint8_t> ArmyImage(const SampleArmy& army) {
    ArmyFileHeader header{};
    header.count = static_cast<uint16_t>(army.units.size());
    std::snprintf(header.playerName, sizeof header.playerName, "%s", army.player);
    std::vector<uint8_t> bytes(sizeof header + army.units.size() * sizeof(UnitRecord));
    int16_t slot = 0;
    for (const SampleUnit& s : army.units) {
        const EquipRecord& type = gEquipment[s.equipIx];
        if (s.equipIx == 0 || s.equipIx >= gNumEquipment || !(type.unitFlags & EQUIP_IN_USE)) {
            Fail("a sample army names equipment " + std::to_string(s.equipIx) + ", which is not in use");
        }
        UnitRecord u{};
        u.equipIx = s.equipIx;
        InitNewUnit(&u);
        u.nameIx = type.equipIx;
        u.unitIx = slot;
        u.objectIx = -1;
        u.status = s.status;
        u.race = type.race;
        u.rot = 4;
        u.movesLeft = type.maxMove;
        u.experience = s.experience;
        u.level = static_cast<uint8_t>(s.experience / 100 > 10 ? 10 : s.experience / 100);
        header.gloryUsed += type.gloryCost;
        std::memcpy(bytes.data() + sizeof header + slot * sizeof(UnitRecord), &u, sizeof u);
        ++slot;
    }
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

// The first types of a race, in index order.
std::vector<uint16_t> TypesOfRace(uint8_t race, size_t count) {
    std::vector<uint16_t> found;
    for (uint16_t e = 1; e < gNumEquipment && found.size() < count; ++e) {
        if ((gEquipment[e].unitFlags & EQUIP_IN_USE) && gEquipment[e].race == race) found.push_back(e);
    }
    if (found.size() < count) Fail("too few unit types of a race for the sample armies");
    return found;
}

}  // namespace

void WriteArmyFiles(Output& out) {
    const std::vector<uint16_t> imperial = TypesOfRace(RACE_IMPERIAL, 6);
    const std::vector<uint16_t> sylhari = TypesOfRace(RACE_SYLHARI, 5);
    const SampleArmy armies[] = {
        {"Iron Wardens.arm",
         "Marshal Odrane",
         {{imperial[0], UNIT_ARMY, 250},
          {imperial[1], UNIT_ARMY, 120},
          {imperial[2], UNIT_ARMY, 0},
          {imperial[3], UNIT_ARMY, 40},
          {imperial[4], UNIT_RESERVE, 0},
          {imperial[5], UNIT_RESERVE, 310}}},
        // Type 37, the Sylhari novices, can take the path of enlightenment at level 2.
        {"Emerald Host.arm",
         "Seer Ylvaine",
         {{37, UNIT_ARMY, 220},
          {sylhari[0], UNIT_ARMY, 0},
          {sylhari[1], UNIT_ARMY, 150},
          {sylhari[2], UNIT_RESERVE, 0},
          {37, UNIT_RESERVE, 0}}},
    };
    for (const SampleArmy& army : armies) WriteBytes(out.folder / "save" / "armies" / army.file, ArmyImage(army));
}

}  // namespace mkdemo
