// The campaign script compiler: a developer's tool that turns the text form
// of a campaign (keywords, one block per begin_campaign label) into the
// campaign file image, gCampaignImage. No screen calls it.
#pragma once

#include <cstdint>

constexpr int kCampaignKeywords = 28;
constexpr int kCampaignKeywordSize = 20;
// The keywords, numbered 0..27, matched without regard to case.
extern const char gCampaignKeywords[kCampaignKeywords][kCampaignKeywordSize];

// Asks for a script, compiles it and asks where to write the campaign file;
// 1 when the script compiled (its first pass succeeded).
uint8_t CompileCampaignScript();
// Reads the script whole and puts the token cursor at its start; 0 when it
// cannot be read (logged).
uint8_t ReadCampaignScript(const char* path);
// Both passes over the script read last: the labels, then the blocks into
// gCampaignImage (cleared first by the caller); 1 when the first pass
// succeeded. Errors of the second pass are only logged.
uint8_t ParseCampaignScript();
// Pass 1: the begin_campaign labels, which become the block numbers; 0 for a
// begin_campaign without a label, more than 24 labels or a label that
// stands twice (a "Debug Message" box for each such pair).
uint8_t ParseAllCampaignBlocks();
// Pass 2 at the top level: one token and what it does.
void ParseCampaignToken();
// The keyword's number 0..27, -1 for no keyword.
int16_t LookupCampaignToken(const char* token);
// Reads the block whose label follows up to its end_campaign; 0 when it
// ended on an error.
uint8_t ParseCampaignBlock();
// The block number of a label (any case), -1 for none.
int16_t FindCampaignLabel(const char* label);
void ParseCampaignStartPrestige();
void ParseGenericWinCine();
void ParseGenericLossCine();
void ParseCampaignDescription();
// Asks for the campaign file's name and writes the image there.
uint8_t WriteCampaignFile();
// Writes the 15,648 bytes of gCampaignImage to `path`; 0 when the file cannot
// be created or written.
uint8_t WriteCampaignImage(const char* path);
