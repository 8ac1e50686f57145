// The unit information screen (mode 26), opened by a right click on a unit
// of the battle map or of deployment: the unit's name (its owner may change
// it), level, picture and men, and three tabs: its figures coloured against
// its type's, its thaumer powers and its special abilities.
#pragma once

#include <cstdint>

struct ButtonRecord;
struct UnitRecord;

extern UnitRecord* gUnitInfoPtr;  // the unit shown, null while closed
extern uint8_t gUnitInfoPlayer;   // 255 while closed
extern int16_t gUnitInfoUnitIx;   // -1 while closed
extern ButtonRecord gUnitInfoButtons[];

// Opens the screen on a unit; its name can be changed only by the local player.
void OpenUnitInfo(UnitRecord* unit, uint8_t player, int16_t unitIx);
// The enter, draw and Esc routines of mode 26. Closing goes back to the
// battle, to deployment before the battle, or to the scenario editor.
void InitUnitInfoScreen();
void DrawUnitInfoScreen();
void CloseUnitInfo();
// The page arrows and description pane of the powers and specials tabs.
void SetupUnitPowerTab();
void SetupUnitSpecialTab();
// Rests the shown unit and ends its action; false when it may not rest.
bool RestShownUnit();
void ToggleStrategicOwnOnly();
