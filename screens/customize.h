// Unit customisation (modes 47 wargear, 51 skills, 52 mutations): the
// special abilities of the unit selected on army management are changed,
// within allowances per kind; a unit whose equipment race is 1 may also
// take artefacts from its owner's stock. Cancel puts the unit's specials
// back; accept keeps them and the stock taken. No glory changes hands: the
// price of a special is only shown.
#pragma once

#include <cstdint>

struct ButtonRecord;

extern int16_t gCustomizeMode;  // 1 wargear, 2 skills, 0 mutations
extern int16_t gSkillsLeft, gMutationsLeft, gWargearLeft;
extern uint8_t gOwnedSpecials[4];         // the specials of the three owned slots
extern uint8_t gChoosableSpecials[4];     // the specials offered in the four choosable slots
extern int16_t gOwnedSel, gChoosableSel;  // selected slot, -1 none
extern int16_t gCustomizeFirstRow;        // offered entries scrolled past
extern uint16_t gSpecialsBackup[10];
extern uint8_t gStockCopy[34];  // working copy of the owner's artefact stock
extern ButtonRecord gCustomizeButtons[44];

void InitCustomizeScreen();
void DrawCustomizeScreen();
void CustomizeButton();
void CustomizePowerPageButton();
void CustomizeWargearPageButton();
// The owned and offered specials of the mode's range (and the artefacts),
// and the slot buttons that show them.
void BuildCustomizeLists();
void UpdateCustomizeButtons();
void AddSpecialToUnit(uint16_t special);
void StoreUnitSpecials();
void RestoreUnitSpecials();
void UpdateCustomizePowerButtons();
void UpdateCustomizeWargearButtons();
// Whether the equipment record may learn skills.
uint8_t IsSkillEquipment(int16_t equipIx);
void DrawChoosableNames();
void CustomizeButtonPreDraw(int16_t button);
void CustomizeButtonPostDraw(int16_t button);
bool HasNextPowerPage();
bool HasPrevPowerPage();
bool HasNextWargearPage();
bool HasPrevWargearPage();
// Offered and called by nothing: the name of a slot's special at the
// button's top-left corner.
void DrawSpecialButtonLabel(int16_t button);
// The price shown for a special on a unit of this glory cost.
int32_t SpecialPrice(uint16_t gloryCost);
// Puts the screen's state back as the program starts it (tests run one after
// another in one process).
void ResetCustomizeGlobals();
