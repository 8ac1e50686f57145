// The unit information tabs that several screens show (stats, thaumer
// powers, wargear), their page and the scrolling description pane of the
// shown power or special. The state is shared: one screen shows it at a time.
#pragma once

#include "foundation/draw_targets.h"

#include <cstdint>

struct ButtonRecord;
struct EquipRecord;
struct UnitRecord;

extern int16_t gInfoTab;       // 0 stats, 1 thaumer powers, 2 specials
extern int16_t gPowerPage;     // power shown, 0-based
extern int16_t gWargearPage;   // special slot shown, 0..9
extern int16_t gInfoTextLine;  // first line of the description pane
extern int16_t gInfoPaneLines;
extern int16_t gInfoPanePage;  // lines the pane shows
extern SurfaceRect gInfoPaneRect;

// The controls of one table that carries the information tabs: its stats
// hot spots and the page arrows and pane buttons of the two other tabs.
struct InfoTabLayout {
    ButtonRecord* table;
    int16_t firstTab;  // the three tab buttons from here
    int16_t statsFirst, statsLast;
    int16_t powerFirst, powerLast;
    int16_t wargearFirst, wargearLast;
    // The page arrows and pane buttons of the right-hand panel (-1 none):
    // power back, forward, text down, up; special back, forward, down, up.
    int16_t powerBack = -1, powerNext = -1, powerDown = -1, powerUp = -1;
    int16_t wargearBack = -1, wargearNext = -1, specialDown = -1, specialUp = -1;
};
// Makes the layout the one the helpers below work on.
void SetInfoTabLayout(const InfoTabLayout& layout);

// The three tab buttons enabled and the current tab's marked; all greyed
// when there is no unit to show. Only while the layout's table is current.
void SetInfoTabButtons(ButtonRecord* table, int16_t firstButton, bool hasSubject);
// The controls of the tabs not shown take no hover; those of the tab shown do.
void ShowInfoTabControls();
// The description pane of a text, from its first line; its two buttons
// (up, down) follow what can be scrolled.
void SetupTextPane(const char* text, int16_t upButton, int16_t downButton, const SurfaceRect& pane, int16_t page);
void UpdateTextPaneButtons();
void TextPaneScrollDown();
void TextPaneScrollUp();

// The right-hand information panel of army management, customisation and
// the path screen: portrait, name and emblems of the unit (or, for a unit
// shown as its type or with none, of the equipment), and the current tab:
// its figures coloured against its type's, its thaumer powers, or the
// special of the shown page.
void DrawUnitInfoPanel(const EquipRecord* equipment, const UnitRecord* unit, uint8_t showEquipOnly);
// The subject of the panel's pages: the unit (may be null) and its type.
void SetInfoSubject(const EquipRecord* equipment, const UnitRecord* unit);
// Page 0 of the powers and specials tabs: the arrows and pane buttons of the
// layout shown (and enabled as far as there is more) only on their own tab
// with a subject; the description pane set up for the page.
void UpdatePowerPageButtons();
void UpdateWargearPageButtons();
// One page on (+1) or back (-1), within what there is.
void StepPowerPage(int32_t step);
void StepWargearPage(int32_t step);
// The thaumer powers the type commands, and the special of a page (0 none).
int32_t InfoPowerCount();
int16_t InfoSpecialAt(int32_t page);
