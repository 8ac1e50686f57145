// The path upgrade screen (mode 46), opened from army management for the
// selected squad: its type may be replaced by one of up to seven related
// types (the paths of enlightenment its equipment record offers), shown as a
// line of seven stones. Only the paths the campaign has reached and the
// player can afford are offered. A stone chooses a path (a right click drops
// the choice), the information panel shows the chosen type or the squad, OK
// replaces the squad's type and cancel leaves it; both return to army
// management as it was.
#pragma once

#include <cstdint>

struct ButtonRecord;
struct EquipRecord;

constexpr int kPathStones = 7;

extern ButtonRecord gPathButtons[39];
extern EquipRecord* gPathChoice;  // the chosen type, null none
// The animation: four corner layers (0..3), the portal behind the chosen
// type (0..9) and the type's own steps (0..7).
extern int16_t gPathCornerFrame;
extern int16_t gPathPortalFrame;
extern int16_t gPathUnitFrame;

// Puts the screen's state back as the program starts it.
void ResetPathScreenGlobals();

// Enter routine of mode 46; 0 (back where the switch came from) without a squad.
uint8_t OpenPathScreen();
// Lists the paths offered and lays them out on the stones.
void BuildPathOptions();
void DrawPathScreen();
// The stone frame that shows an option's equipment, -1 for one without.
int16_t PathStoneFrame(uint8_t equipIx);
// The type a stone of that frame leads to: one of two variants chosen by
// whether the squad's type is 37; -1 for a frame of no stone.
int16_t PathStoneTarget(int16_t frame, uint16_t currentEquipIx);

// Click callback of the stones, the tabs, cancel and OK.
void PathButton();
// Right click on a stone.
void ClearPathChoice();
// Hover of the stones: the prompt that names the stone's type.
void PathStoneHover();
// Hover of the whole screen: the prompt strip emptied.
void ClearPathPrompt();
void PathButtonBackground(int16_t button);
// Post-draw of the stones, which never carry its flag: the stone's type name
// in the prompt strip.
void PathStoneCaption(int16_t button);
void PathPowerPageClick();
void PathWargearPageClick();
// The page arrows and description panes of the powers and specials tabs;
// nothing once the path table is no longer current.
void SetPathPowerControls();
void SetPathWargearControls();
