// New units and new equipment for units outside a battle's rules: the army
// dialog, army management, the PURCHASE message, a hex event's unit grant
// and the path upgrade all make and re-equip units here, so that every new
// unit starts the same way and every change of type moves the glory figures.
#pragma once

#include "world/units.h"

#include <cstdint>

// One line of the army dialog's Units list and the unit it stands for.
struct ArmyListEntry {
    int16_t listPos;  // line of the Units list, -1 none
    int16_t unitIx;   // slot in gUnits[player], -1 for a free entry
};
extern ArmyListEntry gArmyDialogLists[kMaxPlayers][kUnitsPerPlayer];

// A new unit of the equipment in the player's first free slot, named after
// its equipment, at full strength with the equipment's specials, facing 4,
// with a map object and off the map; its status stays 0 (free) for the
// caller to set. A listPos other than -1 also records it in the player's
// first free entry of gArmyDialogLists; auxiliaryYN sets its auxiliary flag.
// -1 (nothing written) for an equipment index that names no type in use, a
// player outside 0..3, no free slot or no free map object.
int16_t CreateUnit(int32_t player, uint16_t equipIx, int16_t listPos, uint8_t auxiliaryYN);
// The unit changes its type: the glory figures of army management follow the
// difference of the two glory costs, the name follows the type unless the
// scenario named the unit, and maxStrength and race come from the new type;
// strength, experience, level and specials stay. The fourth argument has no
// effect. Returns unitIx; nothing changes for a unit or equipment index
// outside its table.
int16_t ReplaceUnitEquipment(int32_t player, int32_t unitIx, uint16_t equipIx, int32_t ignored);

// Offered for editors; nothing calls them yet.
// A level-2 unit of the equipment in the army (status 2) with 15 men, named
// after the template's type; the template unit is raised to level 2 too.
int16_t CreateArmyUnitFromTemplate(int32_t player, UnitRecord* templateUnit, uint16_t equipIx, int16_t listPos);
// Sets the unit's equipment (and its name, unless the scenario named it);
// nothing else changes. Returns unitIx.
int16_t SetUnitEquipment(int32_t player, int32_t unitIx, uint16_t equipIx);
// Puts every army unit that has a map object on the map in rows of ten hexes
// from hex (20, 10).
void LineUpArmyUnits();
