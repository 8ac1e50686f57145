// The campaign script compiler.
#include "screens/campaign_script.h"

#include "engine/audio.h"
#include "engine/map_objects.h"
#include "foundation/debug.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/token_reader.h"
#include "net/save_load_screen.h"
#include "net/validate.h"
#include "platform/files.h"
#include "screens/campaign.h"
#include "world/equipment.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// The row number is the keyword's value: LookupCampaignToken returns the index and the parser
// compares it with the Keyword constants, so this table and that enum must keep the same order. A
// new keyword needs a row here, a constant at the same place and a larger kCampaignKeywords, and
// its text must fit in 19 characters plus the terminator.
const char gCampaignKeywords[kCampaignKeywords][kCampaignKeywordSize] = {
    "start_prestige",
    "generic_win_cine",
    "generic_loss_cine",
    "description",
    "begin_campaign",
    "end_campaign",
    "scenario",
    "brilliant_victory",
    "victory",
    "minor_victory",
    "lost",
    "end",
    "branch",
    "reward",
    "if",
    "else",
    "game_over_won",
    "game_over_lost",
    "open_cine",
    "open_text",
    "open_voice",
    "victory_cine",
    "victory_text",
    "victory_voice",
    "prestige_mod",
    "prestige_cap",
    "unit_gained",
    "strategy_na",
};

namespace {

// The order matters beyond the match with gCampaignKeywords: ParseCampaignBlock passes over
// anything up to K_DESCRIPTION, so the four keywords that set values for the whole campaign must
// stay in front of those used in a block.
enum Keyword : int16_t {
    K_START_PRESTIGE,
    K_GENERIC_WIN_CINE,
    K_GENERIC_LOSS_CINE,
    K_DESCRIPTION,
    K_BEGIN_CAMPAIGN,
    K_END_CAMPAIGN,
    K_SCENARIO,
    K_BRILLIANT_VICTORY,
    K_VICTORY,
    K_MINOR_VICTORY,
    K_LOST,
    K_END,
    K_BRANCH,
    K_REWARD,
    K_IF,
    K_ELSE,
    K_GAME_OVER_WON,
    K_GAME_OVER_LOST,
    K_OPEN_CINE,
    K_OPEN_TEXT,
    K_OPEN_VOICE,
    K_VICTORY_CINE,
    K_VICTORY_TEXT,
    K_VICTORY_VOICE,
    K_PRESTIGE_MOD,
    K_PRESTIGE_CAP,
    K_UNIT_GAINED,
    K_STRATEGY_NA,
};

// strategy_na numbers from 12 up are logged and not stored.
constexpr int kStrategyItems = 12;

// The labels of pass 1, lower-cased, by block number.
std::vector<std::string> gLabels;

// The line of the script the cursor is on, for the log.
int32_t CurrentLine() {
    // Counts newlines from the start of the buffer on each call, so no line counter has to be kept
    // while reading; the scan is paid for in error messages alone. With two newlines before the
    // cursor the result is 3.
    int32_t line = 1;
    for (const char* p = gTokenBuffer; p != nullptr && p < gTokenCursor; ++p) line += *p == '\n' ? 1 : 0;
    return line;
}

char* NextToken() { return GetToken(1, ' '); }

// A missing number is logged but does not stop the parse. The caller goes on with 0, unless
// GetTokenNumber wrote something else, and cannot tell it from a number that was read.
int32_t NextNumber() {
    int32_t value = 0;
    if (!GetTokenNumber(&value, ' ')) DebugLog(kLogErrors, "a number is missing at line %d \n", CurrentLine());
    return value;
}

// Reads a file name into a field; a name that does not fit or is no plain
// file name leaves the field as it was.
void ReadName(char* field, size_t size) {
    const char* token = NextToken();
    if (token == nullptr) {
        DebugLog(kLogErrors, "a file name is missing at line %d \n", CurrentLine());
        return;
    }
    // Both tests come before the field is touched, which is what keeps its old content on a
    // refusal. The length must be below size to leave room for the terminator: a field of 16 bytes
    // takes at most 15 characters.
    if (std::strlen(token) >= size || !IsPlainFileName(token, static_cast<int32_t>(size) - 1, nullptr)) {
        DebugLog(kLogErrors, "the name %s at line %d does not fit its field of %zu \n", token, CurrentLine(), size - 1);
        return;
    }
    // Clears the whole field first, because WriteCampaignImage writes the struct as raw bytes and
    // the tail of a longer earlier name would otherwise end up in the campaign file.
    std::memset(field, 0, size);
    std::snprintf(field, size, "%s", token);
}

// Takes one token from the script whether or not it is a known label; -1 stands for a missing
// token as well as for an unknown label.
int16_t ReadLabel() {
    const char* token = NextToken();
    return token != nullptr ? FindCampaignLabel(token) : -1;
}

}  // namespace

int16_t LookupCampaignToken(const char* token) {
    if (token == nullptr) return -1;
    for (int16_t i = 0; i < kCampaignKeywords; ++i) {
        if (strcasecmp(token, gCampaignKeywords[i]) == 0) return i;
    }
    return -1;
}

// The position in gLabels is the block number because pass 1 appends the labels in script order.
// ParseCampaignScript empties the list when it ends, so after that a lookup gives -1.
int16_t FindCampaignLabel(const char* label) {
    if (label == nullptr) return -1;
    for (size_t i = 0; i < gLabels.size(); ++i) {
        if (strcasecmp(label, gLabels[i].c_str()) == 0) return static_cast<int16_t>(i);
    }
    return -1;
}

// The text stays in the token buffer for both passes; the caller releases it with FreeTokenFile
// after a successful read.
uint8_t ReadCampaignScript(const char* path) { return ReadTokenFile(path); }

// Runs ahead of the block parser so that a branch can name a block that stands later in the
// script. It looks at the first token of a line and skips the rest, so begin_campaign counts where
// it opens a line. The cursor stays where the scan stopped, and ParseCampaignScript rewinds it.
uint8_t ParseAllCampaignBlocks() {
    gLabels.clear();
    gCampaignImage.blockCount = 0;
    bool ok = true;
    while (gTokenCursor != nullptr && gTokenCursor < gTokenEnd) {
        const char* token = NextToken();
        if (token == nullptr) break;
        if (LookupCampaignToken(token) == K_BEGIN_CAMPAIGN) {
            // When begin_campaign was the last token of its line, the next token would come from
            // the following line and be mistaken for the label.
            const char* label = gTokenEndOfLine ? nullptr : NextToken();
            if (label == nullptr) {
                DebugLog(kLogErrors, "begin_campaign without a label at line %d \n", CurrentLine());
                return 0;
            }
            if (gLabels.size() >= kCampaignBlocks) {
                DebugLog(kLogErrors, "more than %d campaign blocks at label %s \n", kCampaignBlocks, label);
                return 0;
            }
            gLabels.emplace_back(label);
            ++gCampaignImage.blockCount;
        }
        // The rest of the line; a token that ended the line leaves nothing of it.
        if (!gTokenEndOfLine && !SkipToNextLine()) break;
    }
    // Goes on after a match so that one run reports every clashing pair. Twins cannot be allowed
    // because FindCampaignLabel returns the first match, and the second block could then not be
    // reached by its label.
    for (size_t i = 0; i < gLabels.size(); ++i) {
        for (size_t j = i + 1; j < gLabels.size(); ++j) {
            if (strcasecmp(gLabels[i].c_str(), gLabels[j].c_str()) != 0) continue;
            DebugMessageBox("Fatal Error in Script token %s[%zu] = token %s[%zu] \n", gLabels[i].c_str(), i,
                            gLabels[j].c_str(), j);
            ok = false;
        }
    }
    return ok ? 1 : 0;
}

// This handler and the three below expect their keyword to have been read already and take the
// operand after it. A keyword that is repeated in the script replaces the earlier value.
void ParseCampaignStartPrestige() { gCampaignImage.startPrestige = static_cast<int16_t>(NextNumber()); }
void ParseGenericWinCine() { ReadName(gCampaignImage.genericWinCine, sizeof gCampaignImage.genericWinCine); }
void ParseGenericLossCine() { ReadName(gCampaignImage.genericLossCine, sizeof gCampaignImage.genericLossCine); }
void ParseCampaignDescription() { ReadName(gCampaignImage.campaignDescFName, sizeof gCampaignImage.campaignDescFName); }

// Entered with begin_campaign already read. The label picks the block to fill, then a token loop
// stores operands in it until end_campaign; running out of script also returns 1. The flags carry
// the grammar: inSection marks an open victory section, branchStored and ifStored which part of a
// branch, if, else chain may follow. An error return leaves the fields stored so far in the block.
uint8_t ParseCampaignBlock() {
    const int16_t blockIx = ReadLabel();
    if (blockIx < 0) return 0;
    CampaignBlock& block = gCampaignImage.blocks[blockIx];
    bool inSection = false;
    bool branchStored = false;  // allows an if
    bool ifStored = false;      // allows an else
    int32_t unitsGained = 0;
    while (const char* token = NextToken()) {
        const int16_t keyword = LookupCampaignToken(token);
        if (keyword < 0 || keyword <= K_DESCRIPTION) continue;
        switch (keyword) {
            case K_BEGIN_CAMPAIGN:
                DebugLog(kLogErrors, "*** ERROR : GOT ANOTHER BEGIN_CAMPAIGN *** \n");
                return 0;
            case K_END_CAMPAIGN:
                return 1;
            case K_BRILLIANT_VICTORY:
            case K_VICTORY:
            case K_MINOR_VICTORY:
            case K_LOST:
                // Sections do not nest, so one must be closed by end before the next opens. The
                // flag records that a section is open, not which of the four conditions opened it.
                if (inSection) {
                    DebugLog(kLogErrors, "*** ERROR : GOT A VICTORY CONDITION BEFORE ENDING PREVIOUS CONDITION \n");
                    return 0;
                }
                inSection = true;
                break;
            case K_END:
                if (!inSection) {
                    DebugLog(kLogErrors, "*** ERROR : WE GOT AN UNEXPECTED END \n");
                    return 0;
                }
                inSection = false;
                break;
            case K_SCENARIO:
                ReadName(block.scenarioName, sizeof block.scenarioName);
                break;
            case K_OPEN_CINE:
                ReadName(block.openCineFName, sizeof block.openCineFName);
                break;
            case K_OPEN_TEXT:
                ReadName(block.openTextFName, sizeof block.openTextFName);
                break;
            case K_OPEN_VOICE:
                ReadName(block.openVoiceFName, sizeof block.openVoiceFName);
                break;
            case K_PRESTIGE_MOD:
                block.prestigeMod = NextNumber();
                break;
            case K_PRESTIGE_CAP:
                block.prestigeCap = NextNumber();
                break;
            case K_UNIT_GAINED: {
                // The operand is read before the checks so that the cursor moves past it even when
                // the unit is refused. Type 0 is refused too, so in an image cleared beforehand a
                // 0 in the list is an unused entry.
                const int32_t equipIx = NextNumber();
                if (unitsGained >= kUnitsGained) {
                    DebugLog(kLogErrors, "too many new units to add to campaign block %d", blockIx);
                } else if (equipIx < 1 || equipIx >= kMaxEquipment) {
                    DebugLog(kLogErrors, "no unit type %d to add to campaign block %d \n", equipIx, blockIx);
                } else {
                    block.unitsGained[unitsGained++] = static_cast<uint8_t>(equipIx);
                }
                break;
            }
            case K_STRATEGY_NA: {
                const int32_t row = NextNumber();
                if (row < kStrategyItems) {
                    block.maneuverNotAllowed[row] = 1;
                } else {
                    DebugLog(kLogErrors, "no strategy item %d to forbid in campaign block %d \n", row, blockIx);
                }
                break;
            }
            case K_ELSE: {
                // The label is consumed even when no if came before it. A stored else closes the
                // chain by clearing both flags: "branch a if b else c" with a, b and c as blocks
                // 3, 5 and 7 stores 3, 5 and 7, and another if then needs a new branch first.
                const int16_t label = ReadLabel();
                if (!ifStored) {
                    DebugLog(kLogErrors, "cannot find label in else \n");
                    break;
                }
                block.elseLabel = label;
                ifStored = false;
                branchStored = false;
                break;
            }
            default:
                // The victory section's keywords; outside a section their
                // operand is read as the next token.
                if (!inSection) break;
                switch (keyword) {
                    case K_BRANCH: {
                        // A new branch drops a pending if, so a later else cannot attach to the
                        // chain before it.
                        ifStored = false;
                        const int16_t label = ReadLabel();
                        if (label < 0) {
                            DebugLog(kLogErrors, "cannot find label in branch \n");
                        } else {
                            block.branch = label;
                            branchStored = true;
                        }
                        break;
                    }
                    case K_REWARD:
                        block.reward = static_cast<int16_t>(NextNumber());
                        break;
                    case K_IF: {
                        const int16_t label = ReadLabel();
                        // An if without a stored branch is passed over without a message, its
                        // label already consumed.
                        if (!branchStored) break;
                        if (label < 0) DebugLog(kLogErrors, "cannot find label in if \n");
                        block.ifLabel = label;
                        ifStored = true;
                        break;
                    }
                    case K_GAME_OVER_WON:
                    case K_GAME_OVER_LOST:
                        // A finished campaign uses the same field as a branch: a special value
                        // takes the place of the next block's number.
                        block.branch = keyword == K_GAME_OVER_WON ? kCampaignWon : kCampaignLost;
                        ReadName(block.gameOverFName, sizeof block.gameOverFName);
                        break;
                    case K_VICTORY_CINE:
                        ReadName(block.victoryCineFName, sizeof block.victoryCineFName);
                        break;
                    case K_VICTORY_TEXT:
                        ReadName(block.victoryTextFName, sizeof block.victoryTextFName);
                        break;
                    case K_VICTORY_VOICE:
                        ReadName(block.victoryVoiceFName, sizeof block.victoryVoiceFName);
                        break;
                    default:
                        break;
                }
                break;
        }
    }
    return 1;
}

// Handles one keyword with its operands; for begin_campaign that is the whole block. Unknown words
// are passed over in silence, while a keyword that belongs inside a block is logged. The result of
// ParseCampaignBlock is dropped, so after a bad block the parse goes on from where that block
// stopped.
void ParseCampaignToken() {
    const char* token = NextToken();
    if (token == nullptr) return;
    switch (LookupCampaignToken(token)) {
        case -1:
            break;
        case K_START_PRESTIGE:
            ParseCampaignStartPrestige();
            break;
        case K_GENERIC_WIN_CINE:
            ParseGenericWinCine();
            break;
        case K_GENERIC_LOSS_CINE:
            ParseGenericLossCine();
            break;
        case K_DESCRIPTION:
            ParseCampaignDescription();
            break;
        case K_BEGIN_CAMPAIGN:
            ParseCampaignBlock();
            break;
        default:
            DebugLog(kLogErrors, "error we parsed token %s at line %d \n", token, CurrentLine());
            break;
    }
}

uint8_t ParseCampaignScript() {
    const char* start = gTokenBuffer;
    const uint8_t ok = ParseAllCampaignBlocks();
    if (ok) {
        // Pass 1 has moved the cursor through the script, so pass 2 must start again from the
        // beginning of the buffer.
        gTokenCursor = start;
        while (gTokenCursor != nullptr && gTokenCursor < gTokenEnd) ParseCampaignToken();
    }
    gLabels.clear();
    return ok;
}

uint8_t WriteCampaignImage(const char* path) {
    if (path == nullptr) return 0;
    // A failed write leaves the old file as it was.
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = CreateFileForWrite(temporary.c_str(), path);
    if (file == nullptr) return 0;
    // The struct goes out as it lies in memory, so a change to its fields or their order changes
    // the file format.
    bool written = std::fwrite(&gCampaignImage, sizeof gCampaignImage, 1, file) == 1;
    // Buffered bytes may reach the disk as late as the close, so a full disk can show up here
    // after fwrite succeeded.
    if (std::fclose(file) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        return 0;
    }
    return 1;
}

uint8_t WriteCampaignFile() {
    if (!AskSaveCampaignFile()) return 0;
    // gScratchText carries the path from the dialog to the writer, so nothing that reuses this
    // buffer may come between the two.
    const uint8_t written = WriteCampaignImage(gScratchText);
    RedrawMap(0, 0);
    return written;
}

uint8_t CompileCampaignScript() {
    StopMusic();
    uint8_t ok = 0;
    if (AskOpenTextFile2()) {
        // The parser stores just what the script mentions, so without this clearing the values of
        // an earlier campaign would remain in the fields it leaves out.
        std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
        if (ReadCampaignScript(gScratchText)) {
            ok = ParseCampaignScript();
            FreeTokenFile();
            // The outcome of the save is not looked at: the function still returns 1 when the user
            // cancels the save or the write fails.
            if (ok) WriteCampaignFile();
        }
    }
    ForceRedraw(1);
    return ok;
}
