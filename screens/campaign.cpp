// The campaign file, its checks and the campaign's flow from block to block.
#include "screens/campaign.h"

#include "engine/audio.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "foundation/debug.h"
#include "foundation/paths.h"
#include "foundation/refusal.h"
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "net/session.h"
#include "net/validate.h"
#include "world/equipment.h"
#include "world/hex_events.h"
#include "world/scenario_file.h"
#include "world/scenario_load.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

// Reads a campaign file, checks it and leads the player from one battle to the next.
// LoadCampaignFile passes the bytes through CheckCampaignImage before they replace gCampaignImage,
// so the code after it can use names and branch numbers without checking them again. It then calls
// CampaignBranch, which pays the reward of the block left, moves gCampaignIx on and loads the next
// scenario, or goes to the title when the campaign is over. gCampaignImage holds the file's
// content, while gCampaign and gPlayerRecords gather what happens during play.
CampaignImage gCampaignImage = {};
int16_t gCampaignIx = 0;
uint8_t gCampaignGame = 0;

namespace {

// The equipment records a campaign may name: those of the file loaded.
int32_t EquipmentLimit() { return std::min<int32_t>(gNumEquipment, kMaxEquipment); }

// Looks for the zero byte inside the field only, so it can be used on raw file data that string
// functions would read past.
bool Terminated(const char* field, size_t size) { return std::memchr(field, '\0', size) != nullptr; }

// A file name field the game opens: terminated, and empty (when allowed) or
// a plain name inside its folder.
const char* CheckNameField(const char* field, size_t size, bool mayBeEmpty) {
    if (!Terminated(field, size)) return "is not terminated";
    if (field[0] == '\0') return mayBeEmpty ? nullptr : "is empty";
    // The longest name allowed is one less than the field, which leaves room for the terminator.
    if (!IsPlainFileName(field, static_cast<int32_t>(size) - 1, nullptr)) return "is not a plain file name";
    return nullptr;
}

// The last refusal; its reason is what CheckCampaignImage returns.
Refusal gCampaignRefusal;

const char* Refuse(const Refusal& refusal) {
    // The refusal is kept in a global so that the reason outlives this call. The returned text
    // holds only until the next refusal, so log or copy it at once.
    gCampaignRefusal = refusal;
    return gCampaignRefusal.Reason();
}

}  // namespace

void ResetCampaignGlobals() {
    std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
    ResetCampaignRecordGlobals();
    gCampaignIx = 0;
    gCampaignGame = 0;
}

CampaignBlock* CurrentCampaignBlock() {
    // An ended campaign has an index outside the blocks, so null is a normal answer here and
    // callers must expect it.
    if (gCampaignIx < 0 || gCampaignIx >= kCampaignBlocks) return nullptr;
    return &gCampaignImage.blocks[gCampaignIx];
}

int16_t CampaignUnitGained(int16_t block, int32_t i) {
    if (block < 0 || block >= kCampaignBlocks || i < 0 || i >= kUnitsGained) return 0;
    return gCampaignImage.blocks[block].unitsGained[i];
}

bool IsManeuverForbidden(int32_t row) {
    const CampaignBlock* block = CurrentCampaignBlock();
    // With no current block nothing is forbidden.
    if (block == nullptr || row < 0 || row >= kManeuverFlagRows) return false;
    return block->maneuverNotAllowed[row] != 0;
}

uint8_t CampaignUnitHistory(int16_t unitIx, int32_t entry) {
    if (unitIx < 0 || unitIx >= kUnitsPerPlayer || entry < 0 || entry >= kUnitHistoryEntries) return 0;
    return gCampaign.unitHistory[unitIx][entry];
}

const char* CampaignBlockDescription(int16_t block) {
    if (block < 0 || block >= kCampaignBlocks) return nullptr;
    const char* text = gCampaign.descriptions[block];
    // The text counts as missing when it is empty or has no terminator within its slot, so a
    // caller can print what it gets as a string.
    if (text[0] == '\0' || !Terminated(text, kCampaignDescriptionSize)) return nullptr;
    return text;
}

const char* CheckCampaignImage(const uint8_t* data, size_t size) {
    // The size must match exactly. ReadCampaignFile reads up to one byte more than that, so a
    // longer file fails here as well as a shorter one.
    if (data == nullptr || size != sizeof(CampaignImage)) {
        return Refuse(Refusal::Because("it holds %zu bytes; a campaign file holds %zu", size, sizeof(CampaignImage)));
    }
    // The check works on a copy of its own, so a refused file leaves the running campaign in
    // gCampaignImage untouched. Being static, the copy takes no stack space.
    static CampaignImage image;
    std::memcpy(&image, data, sizeof image);
    if (image.blockCount < 1 || image.blockCount > kCampaignBlocks) {
        return Refuse(Refusal::Because("it counts %d blocks, not 1 to 24", image.blockCount));
    }
    if (const char* why =
            CheckNameField(image.campaignDescFName, sizeof image.campaignDescFName, /*mayBeEmpty=*/true)) {
        return Refuse(Refusal::Because("its description file name %s", why));
    }
    const int32_t equipment = EquipmentLimit();
    for (int32_t b = 0; b < kCampaignBlocks; ++b) {
        const CampaignBlock& block = image.blocks[b];
        // The shop marks read the units gained of all 24 blocks.
        for (uint8_t equipIx : block.unitsGained) {
            // A zero ends the list, and what stands behind it is not looked at. MarkCampaignSteps
            // stops at the same place, so the two agree on which entries count.
            if (equipIx == 0) break;
            if (equipIx >= equipment)
                return Refuse(Refusal::Because("block %d gains unit type %d, which the game lacks", b,
                                               static_cast<int>(equipIx)));
        }
        // Blocks past the count may hold anything in their names and branches, since no accepted
        // branch leads there.
        if (b >= image.blockCount) continue;
        if (const char* why = CheckNameField(block.scenarioName, sizeof block.scenarioName, /*mayBeEmpty=*/false)) {
            return Refuse(Refusal::Because("the scenario name of block %d %s", b, why));
        }
        if (const char* why = CheckNameField(block.openVoiceFName, sizeof block.openVoiceFName, /*mayBeEmpty=*/true)) {
            return Refuse(Refusal::Because("the voice file name of block %d %s", b, why));
        }
        if (const char* why = CheckNameField(block.openTextFName, sizeof block.openTextFName, /*mayBeEmpty=*/true)) {
            return Refuse(Refusal::Because("the briefing file name of block %d %s", b, why));
        }
        // With 5 blocks a branch may be 0 to 4, or one of the two end values. CampaignBranch uses
        // the number as an index without testing it against blockCount.
        if ((block.branch < 0 || block.branch >= image.blockCount) && block.branch != kCampaignWon &&
            block.branch != kCampaignLost) {
            return Refuse(
                Refusal::Because("block %d leads to block %d, which is not in the campaign", b, block.branch));
        }
    }
    return nullptr;
}

void MarkCampaignSteps() {
    const int32_t equipment = EquipmentLimit();
    // Old marks go first, or types gained only in the previous campaign would keep theirs. Entry 0
    // is left out because 0 ends the lists of units gained.
    for (int32_t i = 1; i < equipment; ++i) gEquipment[i].campaignStep = 0;
    for (int32_t b = 0; b < kCampaignBlocks; ++b) {
        for (uint8_t equipIx : gCampaignImage.blocks[b].unitsGained) {
            if (equipIx == 0) break;
            // Steps count from 1, so that 0 can mean no block gives the type. When several blocks
            // name it the last one wins: a type in blocks 2 and 5 gets step 6.
            if (equipIx < equipment) gEquipment[equipIx].campaignStep = static_cast<uint8_t>(b + 1);
        }
    }
}

uint8_t ReadCampaignFile(const char* path) {
    if (path == nullptr) return 0;
    FILE* file = OpenFileRW(path);
    if (file == nullptr) {
        DebugLog(kLogErrors, "could not load %s scenario file \n", path);
        return 0;
    }
    // One byte more than a campaign holds, so that a longer file shows.
    std::vector<uint8_t> data(sizeof(CampaignImage) + 1);
    const size_t size = std::fread(data.data(), 1, data.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        DebugLog(kLogErrors, "could not read campaign file %s \n", path);
        return 0;
    }
    if (const char* why = CheckCampaignImage(data.data(), size)) {
        DebugLog(kLogErrors, "refused campaign file %s: %s\n", path, why);
        return 0;
    }
    // The first change to the campaign in use; each failure above returns with the old one intact.
    // The marks are made from gCampaignImage, so they must follow the copy.
    std::memcpy(&gCampaignImage, data.data(), sizeof gCampaignImage);
    MarkCampaignSteps();
    return 1;
}

uint8_t LoadCampaignFile(uint8_t demoYN) {
    if (!gNetworkGame) {
        gPlayers[0].computer = 0;
        gPlayers[1].computer = 1;
    }
    const char* name = demoYN ? "Demo.cam" : "Tutorial.cam";
    char path[kPathMax];
    MakeScenarioPath(name, path);
    if (!ReadCampaignFile(path)) return 0;
    // A new campaign starts with a record of its own, not the last one's.
    std::memset(&gCampaign, 0, sizeof gCampaign);
    std::snprintf(gCampaign.fileName, sizeof gCampaign.fileName, "%s", name);
    gWhichPlayerAmI = 0;
    // Already set while the first scenario loads, so that code called from there sees a campaign.
    // The result of CampaignBranch then replaces it and is 0 when that scenario could not be
    // loaded.
    gCampaignGame = 1;
    gCampaignGame = CampaignBranch(0, -1);
    return 1;
}

uint8_t CampaignBranch(int16_t blockIx, int8_t victoryLevel) {
    // A level of -1 begins the campaign at block 0, and blockIx is then ignored.
    const bool start = victoryLevel == -1;
    // The caller enters the next screen.
    gGameMode = GAME_MAIN;
    if (start) {
        gCampaignIx = 0;
        std::memset(gPlayerPrestige, 0, sizeof gPlayerPrestige);
        std::memset(gPlayerRecords, 0, sizeof gPlayerRecords);
        std::memset(gPlayerRecords[0].blockState, 3, sizeof gPlayerRecords[0].blockState);
        gPlayerRecords[0].glory = gCampaignImage.startPrestige;
        // Prestige is unsigned, so a negative start value becomes 0 instead of wrapping to a huge
        // one. Glory, set above, takes the value as it is.
        gPlayerPrestige[0] = static_cast<uint16_t>(std::max<int16_t>(gCampaignImage.startPrestige, 0));
    } else if (blockIx < 0 || blockIx >= kCampaignBlocks) {
        // A campaign that has ended (or never ran) has no block to leave.
        DebugLog(kLogErrors, "CampaignBranch : no campaign block %d to leave\n", blockIx);
        gCampaignIx = kCampaignLost;
    } else {
        const CampaignBlock& block = gCampaignImage.blocks[blockIx];
        gCampaignIx = block.branch;
        if (gCampaignIx < kCampaignWon) {
            // Player 0's living units that are not auxiliaries get their strength back between
            // battles, before the next scenario is loaded. Once the campaign has ended this is
            // skipped.
            for (UnitRecord& unit : gUnits[0]) {
                if (unit.status > 0 && !(unit.flags & UF_AUXILIARY) && unit.curStrength < unit.maxStrength) {
                    RestoreUnitStrength(&unit);
                }
            }
        }
        gCampaign.visited[blockIx] = 1;
        const int32_t me = gWhichPlayerAmI;
        // A reward needs a result from 0 to 3 and a valid player; otherwise prestige and glory
        // stay as they are.
        if (gVictoryResult >= 0 && gVictoryResult <= 3 && me >= 0 && me < kMaxPlayers) {
            if (block.reward >= 0) {
                AdjustPlayerCounter(block.reward, me, 0);
            } else {
                // The amount is passed without its sign and the last argument gives the direction:
                // a reward of -50 becomes 50 with a 1. Glory below takes the signed value.
                AdjustPlayerCounter(-block.reward, me, 1);
            }
            gPlayerRecords[me].glory = AddGlory(gPlayerRecords[me].glory, block.reward);
        }
    }
    if (gCampaignIx < 0 || gCampaignIx >= kCampaignBlocks) {
        // Won and lost campaigns both end at the title.
        StopMusic();
        SetGameMode(GAME_TITLE, 1);
        return 0;
    }
    const CampaignBlock& block = gCampaignImage.blocks[gCampaignIx];
    // One byte longer than the field and filled with zeros, so the copied name is terminated even
    // if it fills the field.
    char name[sizeof block.scenarioName + 1] = {};
    std::memcpy(name, block.scenarioName, sizeof block.scenarioName);
    char path[kPathMax];
    MakeScenarioPath(name, path);
    // On failure gCampaignIx already stands on the new block and the reward has been paid, so
    // calling again for the old block would pay it twice.
    if (!LoadScenario(path, 1, 1, 1, 1)) {
        DebugLog(kLogErrors, "failed to load campaign scenario %s\n", name);
        return 0;
    }
    const int16_t text = gScenario.descriptionIx;
    if (text >= 0 && text < kGlobalTextSlots && gGlobalText[kScenarioTextSection][text] != nullptr) {
        // Kept in the record under the block's number, where CampaignBlockDescription finds it
        // after other scenarios have been loaded. A longer text is cut to the slot and still
        // terminated.
        char* description = gCampaign.descriptions[gCampaignIx];
        std::snprintf(description, kCampaignDescriptionSize, "%s", gGlobalText[kScenarioTextSection][text]);
    }
    if (start) {
        for (UnitRecord& unit : gUnits[0]) {
            // Only the first scenario makes core units this way, and it must be loaded before they
            // can be marked. Auxiliaries and empty slots are passed over.
            if (unit.status > 0 && !(unit.flags & UF_AUXILIARY)) unit.flags |= UF_CORE;
        }
    }
    SetCursorShape(0);
    return 1;
}

void PlayMedalMovie(int16_t level) {
    if (level >= 3) return;
    StopMusic();
    const char* movie = "medalgem.smk";
    switch (gScenario.sides[0].race) {
        case 1:
            movie = "medalusm.smk";
            break;
        case 2:
            movie = "medalukm.smk";
            break;
        case 3:
            movie = "medalrum.smk";
            break;
        default:
            break;
    }
    char path[kPathMax];
    MakeMoviePath(movie, path);
    DebugLog(kLogNotes, "play this victory = %s \n", path);
}

void ScenarioMusicButton() { PlayScenarioMusic(); }

// One button without a picture covers the whole 800 by 600 screen, with its last pixel at 799 and
// 599, and the same routine fills two of its callback slots.
ButtonRecord gScenarioMusicButtons[] = {
    {BTN_ENABLED, 0, 0, 799, 599, -1, -1, 0, nullptr, nullptr, ScenarioMusicButton, ScenarioMusicButton, nullptr,
     nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
