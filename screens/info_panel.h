// The unit information tabs that several screens show (stats, thaumer
// powers, wargear), their page and the scrolling description pane of the
// shown power or special. The state is shared: one screen shows it at a time.
#pragma once

#include "foundation/draw_targets.h"

#include <cstdint>

struct ButtonRecord;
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
