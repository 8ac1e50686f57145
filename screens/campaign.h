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

// Starts a new campaign: "Demo.cam" (1) or "Tutorial.cam" (0); 1 when the
// campaign file was read.
uint8_t LoadCampaignFile(uint8_t demoYN);
