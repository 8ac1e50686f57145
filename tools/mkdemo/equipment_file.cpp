// The equipment file and its name table go through the game's own writer
// (SaveEquipmentFile writes the records and, beside them, text section 0);
// the unit icon-name file lists record k's picture name on line k.
#include "foundation/text_tables.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/unit_types.h"
#include "world/equipment.h"

#include <cstring>

namespace mkdemo {

namespace {

void SetName(int slot, const char* name) {
    int16_t got = AllocGlobalTextEntry(0, static_cast<int16_t>(std::strlen(name) + 1));
    if (got != slot) Fail("equipment names out of step");
    std::memcpy(gGlobalText[0][slot], name, std::strlen(name) + 1);
}

}  // namespace

void WriteEquipment(Output& out) {
    std::memset(gEquipment, 0, sizeof(gEquipment));
    const int count = EquipmentCount();
    if (count > kMaxEquipment) Fail("too many unit types");
    SetName(0, "No unit");
    std::vector<std::string> icons;
    int expected = 1;
    for (const UnitType& t : UnitTypes()) {
        if (t.ix != expected++) Fail("unit types out of order");
        if (std::strlen(t.icon) > 5) Fail(std::string("icon name too long: ") + t.icon);
        if (t.cost <= 0) Fail(std::string("unit type without a glory cost: ") + t.name);
        EquipRecord& e = gEquipment[t.ix];
        e.equipIx = static_cast<uint16_t>(t.ix);
        e.classType = static_cast<uint8_t>(t.cls);
        e.race = static_cast<uint8_t>(t.race);
        e.moveMode = static_cast<uint8_t>(t.moveMode);
        e.maxMove = static_cast<uint8_t>(t.maxMove);
        e.initiative = static_cast<uint8_t>(t.initiative);
        e.attackCount = static_cast<uint8_t>(t.attacks);
        e.attackMelee = static_cast<uint8_t>(t.melee);
        e.attackLong = static_cast<uint8_t>(t.longRange);
        e.defense = static_cast<uint8_t>(t.defense);
        e.life = static_cast<uint8_t>(t.life);
        e.spotRange = static_cast<uint8_t>(t.spot);
        e.leadership = static_cast<uint8_t>(t.leadership);
        e.thaumerPower = static_cast<uint8_t>(t.thaumer);
        e.unitFlags = EQUIP_IN_USE | t.flags;
        for (int i = 0; i < 4; ++i) e.specials[i] = static_cast<uint16_t>(t.specials[i]);
        e.gloryCost = static_cast<uint16_t>(t.cost);
        std::strncpy(e.iconName, t.icon, sizeof(e.iconName) - 1);
        // Sound numbers: a shot per class, a step per way of moving, a death
        // for flesh and one for machines.
        e.fireSound = static_cast<uint16_t>(100 + t.cls);
        e.moveSound = static_cast<uint16_t>(200 + t.moveMode);
        e.deathSound = static_cast<uint16_t>((t.flags & EQUIP_VEHICLE) ? 301 : 300);
        e.upgradeLevel = static_cast<uint8_t>(t.upgradeLevel);
        for (int i = 0; i < 7; ++i) e.upgradeOptions[i] = static_cast<uint8_t>(t.upgrades[i]);
        e.hitEffect = static_cast<uint8_t>(t.hitEffect);
        SetName(t.ix, t.name);
        icons.push_back(t.icon);
    }
    gEquipNameCount = static_cast<int16_t>(count);
    gNumEquipment = static_cast<uint16_t>(count);
    if (!SaveEquipmentFile(static_cast<uint16_t>(count), GamePath(out, "DemoEqp.eqp").c_str()))
        Fail("cannot write DemoEqp.eqp");
    WriteTextTable(out, "demounit.txt", icons);
    FreeAllText();
}

}  // namespace mkdemo
