// The running campaign's own state, gCampaign: the campaign file it follows,
// the blocks already played, the units' campaign history and each block's
// scenario description. It is written raw as the last block of a campaign's
// saved game, so its layout is binding.
#pragma once

#include "world/units.h"

#include <cstddef>
#include <cstdint>

constexpr int kCampaignRecordBlocks = 24;
constexpr int kCampaignFileNameSize = 25;
constexpr int kCampaignDescriptionSize = 300;

#pragma pack(push, 1)
struct CampaignRecord {
    char fileName[kCampaignFileNameSize];    // the campaign file in the scenario folder ("Demo.cam")
    uint8_t visited[kCampaignRecordBlocks];  // 1 once the block was played and left
    uint8_t reserved49[46];
    uint8_t unitHistory[kUnitsPerPlayer][10];  // per unit slot of player 0: block + 1 of up to ten blocks, 0 empty
    char descriptions[kCampaignRecordBlocks][kCampaignDescriptionSize];  // each block's scenario description
    uint8_t reserved8995[500];
};
#pragma pack(pop)
static_assert(sizeof(CampaignRecord) == 9495, "CampaignRecord is 9,495 bytes");
static_assert(offsetof(CampaignRecord, visited) == 25);
static_assert(offsetof(CampaignRecord, unitHistory) == 95);
static_assert(offsetof(CampaignRecord, descriptions) == 1795);
static_assert(offsetof(CampaignRecord, reserved8995) == 8995);

extern CampaignRecord gCampaign;
// Puts the campaign record back as the program starts it (tests run one after
// another in one process).
void ResetCampaignRecordGlobals();
