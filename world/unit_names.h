// Unit names as every screen and log shows them, and the debug summary box
// of a unit.
#pragma once

struct EquipRecord;
struct UnitRecord;

// The display name: a custom name (text section 1), a scenario unit name
// (section 6), else the equipment's name (section 0), each at the unit's
// nameIx; null for null or a missing text.
const char* GetUnitName(const UnitRecord* unit);
// The name of the unit's equipment type.
const char* GetUnitClassName(const UnitRecord* unit);
const char* GetEquipName(const EquipRecord* equipment);
// The longest name a player gives a unit.
constexpr int kCustomNameLength = 20;
// Gives the unit a custom name, cut to kCustomNameLength characters: a
// renamed unit keeps its text slot, another takes a free one. False, the
// name unchanged, for an empty name or no free slot.
bool SetCustomUnitName(UnitRecord* unit, const char* name);
// A message box with the unit's figures, one per line, captioned with its
// equipment name.
void ShowUnitDebugInfo(UnitRecord* unit);
