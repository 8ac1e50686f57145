// The campaign: a string of up to 24 scenarios described by a campaign file
// (".cam" in the scenario folder, read whole into gCampaignImage), and the
// steps from one scenario to the next, which keep the running campaign's
// record (gCampaign) up to date.
#pragma once

#include "screens/campaign_record.h"

#include <cstddef>
#include <cstdint>

constexpr int kCampaignBlocks = 24;
constexpr int kUnitsGained = 20;        // equipment indexes a block adds to the shop
constexpr int kUnitsGainedListed = 10;  // the units a battle's winner screen lists
constexpr int kManeuverFlagRows = 90;   // rows of maneuverNotAllowed (the strategy panel reads 12)
constexpr int kUnitHistoryEntries = 10;
constexpr int16_t kCampaignWon = 254;   // branch: the campaign is over, won
constexpr int16_t kCampaignLost = 255;  // branch: the campaign is over, lost

#pragma pack(push, 1)
// One scenario of the campaign and where it leads. Text fields are
// NUL-terminated file names.
struct CampaignBlock {
    int32_t prestigeCap;  // glory pool bound at the scenario's start; 0 none
    int32_t prestigeMod;  // glory added at the scenario's start (low 16 bits used)
    char scenarioName[20];
    char openCineFName[20];  // not read
    char openVoiceFName[20];
    char openTextFName[102];
    int16_t reward;  // glory paid when the battle has been decided
    char victoryCineFName[20];
    char victoryVoiceFName[20];
    char victoryTextFName[20];
    char gameOverFName[214];
    int16_t branch;     // next block; kCampaignWon or kCampaignLost end the campaign
    int16_t ifLabel;    // not read
    int16_t elseLabel;  // not read
    uint8_t reserved452[84];
    uint8_t unitsGained[kUnitsGained];  // equipment purchasable from this block on; ends at the first 0
    uint8_t maneuverNotAllowed[kManeuverFlagRows];
};

// The campaign file's whole image.
struct CampaignImage {
    int16_t blockCount;
    int16_t startPrestige;
    char genericWinCine[20];   // not read
    char genericLossCine[20];  // not read
    CampaignBlock blocks[kCampaignBlocks];
    char campaignDescFName[100];
};

#pragma pack(pop)

static_assert(sizeof(CampaignBlock) == 646, "a campaign block is 646 bytes");
static_assert(offsetof(CampaignBlock, scenarioName) == 8);
static_assert(offsetof(CampaignBlock, openVoiceFName) == 48);
static_assert(offsetof(CampaignBlock, openTextFName) == 68);
static_assert(offsetof(CampaignBlock, reward) == 170);
static_assert(offsetof(CampaignBlock, gameOverFName) == 232);
static_assert(offsetof(CampaignBlock, branch) == 446);
static_assert(offsetof(CampaignBlock, reserved452) == 452);
static_assert(offsetof(CampaignBlock, unitsGained) == 536);
static_assert(offsetof(CampaignBlock, maneuverNotAllowed) == 556);
static_assert(sizeof(CampaignImage) == 15648, "the campaign file is 15,648 bytes");
static_assert(offsetof(CampaignImage, blocks) == 44);
static_assert(offsetof(CampaignImage, campaignDescFName) == 15548);

extern CampaignImage gCampaignImage;  // the campaign file read last
// The current block: 0 for the first and before any campaign; 254 or 255
// once a campaign has ended.
extern int16_t gCampaignIx;
extern uint8_t gCampaignGame;  // the game is a campaign game

// Puts the campaign's globals back as the program starts them (tests run one
// after another in one process).
void ResetCampaignGlobals();

// The block gCampaignIx names; null once the campaign has ended.
CampaignBlock* CurrentCampaignBlock();
// The equipment of unit i (0..19) a block gives the campaign's shop; 0 none
// (also for a block or entry out of range).
int16_t CampaignUnitGained(int16_t block, int32_t i);
// Whether the current block forbids strategy item `row`.
bool IsManeuverForbidden(int32_t row);

// The campaign history of player 0's unit slots: ten bytes per slot, each a
// block + 1 (0 empty).
uint8_t CampaignUnitHistory(int16_t unitIx, int32_t entry);
// The description of a block; null when it has none.
const char* CampaignBlockDescription(int16_t block);

// Why a campaign file's image cannot be used: null when it can. Every count,
// block index, equipment index and file name the game reads is checked.
const char* CheckCampaignImage(const uint8_t* data, size_t size);
// Reads the campaign file at `path` into gCampaignImage and marks the
// equipment the campaign makes purchasable; 0 (nothing changed, the reason
// logged) when it cannot be opened, read or used.
uint8_t ReadCampaignFile(const char* path);
// EquipRecord::campaignStep of records 1.. from the image: the block + 1 that
// first lists the equipment (a later block wins), 0 when none does.
void MarkCampaignSteps();
// Starts a new campaign: "Demo.cam" (demoYN 1) or "Tutorial.cam" (0); 1 when
// the campaign file was read (also when its first scenario then failed).
uint8_t LoadCampaignFile(uint8_t demoYN);
// victoryLevel -1 starts the campaign at block 0; 0..3 leave block `blockIx`
// through its branch. Loads the next scenario; 1 when it was loaded, 0 when
// the campaign ended (the title screen is entered) or the load failed.
uint8_t CampaignBranch(int16_t blockIx, int8_t victoryLevel);

// Picks the medal movie of a victory level (0..2) by the first side's race
// and logs it; nothing calls it and it starts no movie.
void PlayMedalMovie(int16_t level);
// A one-button table over the whole screen that starts the scenario's music;
// no screen installs it.
struct ButtonRecord;
extern ButtonRecord gScenarioMusicButtons[];
void ScenarioMusicButton();
