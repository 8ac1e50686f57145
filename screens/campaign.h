// The campaign: its flow from block to block and what a battle reads of it.
#pragma once

#include <cstdint>

// The head of a block of the campaign image: what a battle reads at its start.
#pragma pack(push, 1)
struct CampaignBlock {
    int32_t prestigeCap;  // 0: no cap
    int16_t prestigeMod;  // prestige (and glory) given at the battle's start
};
#pragma pack(pop)

extern int16_t gCampaignIx;    // current block: 0 for the first and outside campaigns
extern uint8_t gCampaignGame;  // the game is a campaign game
// The current block of the campaign; null while no campaign is loaded.
extern CampaignBlock* gCampaignBlock;

constexpr int kCampaignBlocks = 24;
constexpr int kUnitsGainedListed = 10;  // the units a battle's winner screen lists

// The equipment of unit i (0..9) a block gives the campaign's army; 0 none.
int16_t CampaignUnitGained(int16_t block, int32_t i);
// Goes on from block `block` by the battle's result (0..2 victory levels, 3
// lost): loads the next block's scenario; 1 when the campaign goes on.
uint8_t CampaignBranch(int16_t block, int8_t result);

// The campaign history of player 0's unit slots: ten bytes per slot, each a
// block + 1 (0 empty).
constexpr int kUnitHistoryEntries = 10;
uint8_t CampaignUnitHistory(int16_t unitIx, int32_t entry);
// The description of a block; null when it has none.
const char* CampaignBlockDescription(int16_t block);

// Starts a new campaign: "Demo.cam" (1) or "Tutorial.cam" (0); 1 when the
// campaign file was read.
uint8_t LoadCampaignFile(uint8_t demoYN);
