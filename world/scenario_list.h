// The lists of scenarios offered by the selection screens: every ".scn" of
// the scenario and user-scenario folders (and, in a network game, the saved
// network games) with its title, description and player records, sorted by
// title; and the reading of a scenario's head and description.
#pragma once

#include "world/scenario_file.h"

#include <cstdint>

constexpr int kFileListSize = 200;

// FileListRecord.source
enum FileListSource : uint8_t {
    LIST_SCENARIO_DIR = 0,
    LIST_USER_SCENARIO_DIR = 1,
    LIST_SAVE_DIR = 2,
};

// One entry of the list. Held in memory only (it owns MemAlloc'd strings), so
// natural layout.
struct FileListRecord {
    char* title;                             // owned
    char* fileName;                          // owned, without folder
    char* description;                       // owned, or null
    ScenarioPlayer sides[kScenarioPlayers];  // scenario entries only
    uint8_t source;                          // FileListSource
    uint8_t isSavedGame;                     // 1 for a saved network game
};

extern FileListRecord gFileList[kFileListSize];  // shared with the map list of the editors
extern int16_t gScenarioCount;                   // entries in use
// Puts the list (its strings freed) back as the program starts it (tests run one after
// another in one process).
void ResetScenarioListGlobals();

// Rebuilds the list: `players` 0 lists every scenario, 1..4 only those for
// exactly that many players that are not hidden. Stops at 200 entries.
// Returns the number of folders searched (2, or 3 in a network game).
uint8_t BuildScenarioList(uint8_t players);
// Frees the strings of all 200 entries.
void FreeScenarioList();
// Reads the first 410 bytes of a scenario file into `buffer`.
bool ReadScenarioInfo(const char* path, void* buffer);
// The scenario's description (MemAlloc'd, NUL-terminated; the caller owns
// it) or null; its descriptionInUserDir byte goes to `outFlag`.
char* LoadScenarioInfoText(const char* path, uint8_t* outFlag);
// Bubble sort of the entries by title, case-insensitive and stable.
void SortFileList();
// Writes "report.txt" in the program folder: every player's units.
void WriteUnitReport();
// Loads every scenario of the scenario folder in turn.
void LoadEveryScenario();
