// The demo army list: every unit type of the three races, with the figures,
// abilities, pictures, sounds and upgrade paths that become the equipment
// file, its name table, the unit icon-name file, the unit pictures and the
// encyclopedia articles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo {

struct UnitType {
    int ix;    // equipment index 1..99
    int race;  // 1 Sylhari, 2 Imperial, 3 Vrakkan
    int cls;   // 1 aerial .. 8 thaumer
    const char* name;
    int moveMode;  // 0 Open .. 5 Walker
    int maxMove, initiative, attacks, melee, longRange, defense, life, spot, leadership, thaumer;
    uint32_t flags;  // EQUIP_* beside EQUIP_IN_USE
    int specials[4];
    int cost;
    const char* icon;  // unit picture base name, at most 5 characters
    int hitEffect;
    int upgradeLevel;
    int upgrades[7];
    const char* lore;  // one sentence for the encyclopedia
};

// Types 1..N-1 in index order, with no gaps.
const std::vector<UnitType>& UnitTypes();
// Number of records in the equipment file (the highest index + 1).
int EquipmentCount();

const char* RaceName(int race);      // "Sylhari", "Imperial", "Vrakkan"
const char* ClassName(int cls);      // "Aerial" .. "Thaumer"
const char* MoveModeName(int mode);  // "on foot" and the like, for articles

}  // namespace mkdemo
