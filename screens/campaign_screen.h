// The campaign screen (mode 18) and its strategy panel.
#pragma once

struct ButtonRecord;

// Its buttons 6 to 11 keep their own label colours.
extern ButtonRecord gCampaignButtons[];

void InitCampaignScreen();
void DrawCampaignScreen();
// The Esc command of mode 18.
void LeaveCampaignSelect();
