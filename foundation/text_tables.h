// Text tables: the wording the player reads, loaded from plain text files in
// the program folder into tables of string pointers indexed by number (an
// empty slot is null). An entry is a run of printable bytes (0x20..0x7E);
// every other byte separates entries. Main thread only.
#pragma once

#include <cstdint>

extern int32_t gLanguage;  // 9 English (".txt"), 7 German (".deu"), 12 French (".fra")

constexpr int kGlobalTextSections = 8;
constexpr int kGlobalTextSlots = 100;
extern char* gGlobalText[kGlobalTextSections][kGlobalTextSlots];
extern char* gGuiText[408];
extern char* gThaumerText[14];
extern char* gLoadSaveText[31];
extern char* gVictoryInfoText;
extern char* gSpecialNames[79];
extern char* gSpecialDescriptions[79];
extern char* gStrategyNames[12];
extern char* gStrategyDescriptions[12];
extern char* gEncyclopediaText[100];
extern int16_t gEquipNameCount;
extern int16_t gTipCount;

// The text of a slot released for reuse.
constexpr const char* kFreeTextMarker = "FREE";

void MakeLanguageFileName(const char* base, char* out);

uint8_t InitGlobalText();
uint8_t InitGuiText();
uint8_t InitThaumerText();
uint8_t InitLoadSaveText();
uint8_t InitDescriptionText();
uint8_t InitStrategyText();
uint8_t InitVictoryInfoText();
uint8_t InitEncyclopediaText();

uint8_t LoadEquipmentNameText(const char* path);
void WriteEquipmentNameText(const char* path);

int16_t AllocGlobalTextEntry(int32_t section, int16_t size);
void FreeGlobalTextEntry(int32_t section, int32_t slot);
int16_t CountGlobalTextEntries(int32_t section);
void FreeAllText();
// Puts every text table (freed) and the language back as the program starts them (tests run one after
// another in one process).
void ResetTextGlobals();
