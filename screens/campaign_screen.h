// The campaign screen (mode 18), between the briefing and the battle of each
// campaign scenario: the briefing again, army management, the strategy panel,
// the battle, or back to the title; six gems glow beside its buttons. The
// strategy panel, a second button table, sells the 12 strategy items (the
// rows of the maneuver table) for glory.
#pragma once

#include <cstdint>

struct ButtonRecord;

// Its buttons 6 to 11 keep their own label colours.
extern ButtonRecord gCampaignButtons[];
extern ButtonRecord gStrategyButtons[];

extern uint8_t gCampaignHasArmy;  // player 0 has a unit in the army
extern int16_t gGemFrame[6];      // current frame 0..4 of each gem
extern int16_t gGemPrevFrame[6];  // its frame before
extern int16_t gStrategyChoice;   // the highlighted strategy item
extern int16_t gStrategyFirstRow;

// Puts the screen's state back as the program starts it.
void ResetCampaignScreenGlobals();

void InitCampaignScreen();
void DrawCampaignScreen();
// Click callback of the campaign table.
void CampaignScreenButton();
void CampaignHover();
void CampaignButtonPreDraw(int16_t button);
void CampaignButtonPostDraw(int16_t button);
// The Esc command of mode 18: to the title.
void LeaveCampaignSelect();

void StrategyButton();
void DrawStrategyPanel();
void StrategyButtonPreDraw(int16_t button);
void StrategyButtonPostDraw(int16_t button);
void StrategyHover();
// The strategy item shown in row `row` of the panel (the items the current
// block forbids are not shown), -1 for an empty row.
int16_t StrategyItemAtRow(int16_t row);

// The player's unit slots in the army (status 2) or, without armyOnly, in the
// army or on the map (status above 1).
int16_t CountPlayerUnits(int32_t player, uint8_t armyOnly);
