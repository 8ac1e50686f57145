/*
 * Looks up unit and equipment names in the global text table, gives units custom names and shows a
 * box of unit figures. A unit stores only nameIx, and its flags decide which text section that
 * index refers to, so flag and index must change together.
 */
#include "world/unit_names.h"

#include "engine/page_output.h"
#include "engine/small_ui.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/text_tables.h"
#include "platform/window.h"
#include "world/equipment.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include <cstdio>

namespace {

// An index outside the table gives null instead of reading past the section.
const char* SectionText(int section, int32_t slot) {
    if (slot < 0 || slot >= kGlobalTextSlots) return nullptr;
    return gGlobalText[section][slot];
}

}  // namespace

const char* GetUnitName(const UnitRecord* unit) {
    if (unit == nullptr) return nullptr;
    // The custom name is tested first, so it wins even if the scenario flag is still set.
    if (unit->flags & UF_CUSTOM_NAME) return SectionText(1, unit->nameIx);
    if (unit->flags & UF_SCENARIO_UNIT_NAME) return SectionText(6, unit->nameIx);
    return SectionText(0, unit->nameIx);
}

const char* GetUnitClassName(const UnitRecord* unit) {
    if (unit == nullptr) return nullptr;
    return GetEquipName(unit->Equipment());
}

const char* GetEquipName(const EquipRecord* equipment) {
    if (equipment == nullptr) return nullptr;
    return SectionText(0, equipment->equipIx);
}

bool SetCustomUnitName(UnitRecord* unit, const char* name) {
    if (unit == nullptr || name == nullptr || name[0] == '\0') return false;
    constexpr uint32_t kSize = kCustomNameLength + 1;
    int16_t slot = -1;
    // Only with the custom flag is nameIx a slot of section 1. Without it the index belongs to
    // another section, and freeing that slot here could destroy another unit's name.
    if ((unit->flags & UF_CUSTOM_NAME) && unit->nameIx < kGlobalTextSlots) {
        slot = static_cast<int16_t>(unit->nameIx);
        char*& text = gGlobalText[1][slot];
        MemFree(text);
        text = static_cast<char*>(MEM_CALLOC(kSize, 1));
    } else {
        slot = AllocGlobalTextEntry(1, kSize);
    }
    if (slot < 0 || gGlobalText[1][slot] == nullptr) return false;
    // Twenty characters plus the terminator fill the 21 bytes exactly; a longer name is cut.
    std::snprintf(gGlobalText[1][slot], kSize, "%.*s", kCustomNameLength, name);
    unit->nameIx = static_cast<uint16_t>(slot);
    unit->flags |= UF_CUSTOM_NAME;
    return true;
}

void ShowUnitDebugInfo(UnitRecord* unit) {
    if (unit == nullptr) return;
    const EquipRecord* equipment = unit->Equipment();
    const char* className = GetEquipName(equipment);
    // Any of the low four bits counts as spotted, and without fog of war every unit does.
    const bool spotted = (unit->spotState & 0x0F) != 0 || !gFogOfWar;
    char text[1024];
    std::snprintf(text, sizeof text,
                  "class : %s\ncost : %-3d\nMove : %-3d\nSpotting : %-3d\nRange : %-3d\nMelee Strength : %-3d\n"
                  "Long Range Strength : %-3d\nDefense : %-3d\nUnitIx : %-3d\nPlayer : %-3d\nRot : %-3d\n"
                  "Frame : %-3d\nLevel : %-3d\nSpotted : %s\n",
                  className != nullptr ? className : "", equipment->gloryCost, equipment->maxMove,
                  GetUnitSpotRange(unit, 1), 2, unit->melee, unit->longRange, unit->defense, unit->unitIx, unit->player,
                  unit->rot, unit->frame, unit->level, spotted ? "TRUE" : "FALSE");
    FlipToGDI();
    const bool shown = ShowCursorIfHidden() != 0;
    plat::MessageBox(gMainWindow, text, className != nullptr ? className : "", MB_OK);
    // The cursor is hidden again only if it had been hidden before the box.
    if (shown) HideCursor();
}
