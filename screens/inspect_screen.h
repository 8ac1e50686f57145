// The unit inspect screen (mode 15): one squad over the battle map with its
// race badge, picture, names, campaign history and kills by category, and
// buttons to its full information or back. Nothing opens it yet; it shows
// the unit gInspectUnitPtr names.
#pragma once

struct ButtonRecord;
struct UnitRecord;

extern UnitRecord* gInspectUnitPtr;  // the squad shown, null none
extern ButtonRecord gInspectButtons[];

void EnterInspectScreen();
void DrawInspectScreen();
// Back to the previous mode; also the Esc command.
void LeaveInspectScreen();
