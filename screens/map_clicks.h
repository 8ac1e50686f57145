// The map area of the battle screen (button 24 of its table): the left and
// right clicks and the hover pass, reused by deployment and the editors.
#pragma once

#include <cstdint>

extern int16_t gTooltipPlayer;  // the unit whose pop-up was shown last, -1 none
extern int16_t gTooltipUnit;
extern uint8_t gHoverOnUnit;       // the last hover pass found a unit under the pointer
extern uint8_t gHoverAttackShown;  // the attack pointer with the predicted losses is shown

void MapLeftClick();
void MapRightClick();
// One hover pass; 0 when it did nothing.
uint8_t TrackMapCursor();
// TrackMapCursor as a button's hover callback.
void TrackMapHover();
// Forgets the hovered hex and runs a hover pass.
void ResetMapCursor();
// The next hover pass highlights the hex under the pointer afresh; the
// buttons are scanned again as for a mouse move.
void RefreshHover();
// Centres the view on the map point of a pixel of the strategic map; 0
// outside it.
uint8_t CentreViewFromOverview(int16_t x, int16_t y);
// A click on the strategic map: the normal view, centred on the map point
// of the pixel, takes its place; 0, and nothing changed, outside it.
uint8_t LeaveOverviewAt(int16_t x, int16_t y);
// The hex under a pixel of the strategic map; 0 outside it.
uint8_t OverviewPixelToHex(int16_t x, int16_t y, int16_t* column, int16_t* row);
