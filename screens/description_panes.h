// The scrolling description panes of a thaumer power and of a special
// ability, shared by the screens that show a unit's information tabs (unit
// customisation, army management, the path upgrade screen, the unit
// information screen and the encyclopedia). A pane keeps its first line
// (gInfoTextLine), its line count and page size, and the two scroll buttons
// of the current table it was set up with; the screens print the text
// themselves from gInfoTextLine.
#pragma once

#include <cstdint>

struct EquipRecord;
struct UnitRecord;

// The pane of power gPowerPage of the subject's race: the open encyclopedia
// entry's type in the encyclopedia, the chosen type on the path screen once
// one is chosen, the shown unit on the unit information screen, the selected
// unit (gManageUnit) elsewhere. From line 0.
void SetupPowerTextPane(int16_t upButton, int16_t downButton);
void UpdatePowerPaneButtons();
void PowerPaneScrollDown();
void PowerPaneScrollUp();
// The pane of the special in slot gWargearPage: of the type's four slots in
// the encyclopedia and for a chosen path, of the unit's ten elsewhere.
void SetupSpecialTextPane(int16_t upButton, int16_t downButton);
void UpdateSpecialPaneButtons();
void SpecialPaneScrollDown();
void SpecialPaneScrollUp();

// The powers a type commands (at most 4; 0 for a type of no race that has any).
uint8_t EquipPowerCount(const EquipRecord* equipment);
// The description of power `page` of the race (four per race), null none.
const char* PowerText(uint8_t race, int16_t page);
// The texts the panes describe now, null when there is none.
const char* PowerPaneText();
const char* SpecialPaneText();
