// Unit names and the unit information screen.
#pragma once

struct UnitRecord;

// The display name: custom name, scenario unit name or equipment name, by
// the unit's flags; null when there is none.
const char* GetUnitName(const UnitRecord* unit);
// The name of the unit's equipment.
const char* GetUnitClassName(const UnitRecord* unit);
// The unit information screen (mode 26): enter, draw and Esc routines.
void InitUnitInfoScreen();
void DrawUnitInfoScreen();
void CloseUnitInfo();
