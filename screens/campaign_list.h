// The list of the campaign files of the scenario folder, with the title and
// description of each; and the campaign table's handlers that would serve
// it. Nothing opens the list: only FreeCampaignList runs, when the campaign
// screen is left by Esc.
#pragma once

#include <cstdint>

struct CampaignListEntry {
    char* title;  // counted copies; null when absent
    char* fileName;
    char* description;
};

constexpr int kCampaignListCapacity = 50;
extern CampaignListEntry gCampaignList[kCampaignListCapacity];
extern int16_t gCampaignListCount;
extern int16_t gCampaignListSel;  // -1 none

void OpenCampaignList();
// Every "*.cam" of the scenario folder that reads and has a description file;
// the campaign image read before stays.
void ListCampaignFiles();
// By file name, without regard to case.
void SortCampaignList();
void FreeCampaignList();
// A click on one of the campaign table's buttons 0..3.
void SelectCampaignEntry();
void MarkCampaignSelection();
void DrawCampaignDescPane();
void ScrollCampaignDescUp();
void ScrollCampaignDescDown();
// Player 1's glory percentage, in steps of 25.
void RaisePrestigeMod();
void LowerPrestigeMod();
void CampaignListRightClick();
void CampaignListRelease();
