// The save and load screens (modes 5, 6 and 7): one panel over the screen it
// was opened from that lists the files of one kind with the description kept
// in each saved game, lets the player pick a line or a new name, and runs the
// writer or reader of that kind: games, armies (modal) and scenarios
// (modal). Main thread only.
#pragma once

#include "engine/buttons.h"
#include "foundation/paths.h"

#include <cstdint>

// What the chosen file is for.
constexpr int16_t kSaveTargetGames = -1;
constexpr int16_t kSaveTargetScenario = 5;
constexpr int16_t kSaveTargetArmy = 6;
// Save kinds 0..6: ".sav", ".csv", ".msv", ".eml", ".rpy", ".scn", ".arm".
constexpr int16_t kSaveKindCount = 7;
constexpr int16_t kSaveListLines = 7;

extern int16_t gSaveKind;          // the kind of the list shown
extern int16_t gSaveLoadTarget;    // kSaveTarget*
extern uint8_t gSaveLoadSaving;    // the screen saves (every mode but 6)
extern int16_t gSaveListTop;       // first list entry shown
extern int16_t gSaveListSelected;  // list index of the picked line, -1 none
extern uint32_t gSaveClickTime;    // a further click on the picked line acts after this time
extern int32_t gSaveLoadReturnMode;
extern int16_t gSaveLoadTitle;  // load/save text of the panel's title
extern uint8_t gFileActionDone;
extern uint8_t gFileCancelled;
// Per slot, the player has saved the network game being saved (or needs not).
extern uint8_t gPlayerSaved[4];
// Lines 0..6, the description box, the down and up arrows, Cancel and OK.
extern ButtonRecord gSaveLoadButtons[13];

// The extension of a save kind (kinds outside 0..6 count as 0).
const char* SaveKindExtension(int16_t kind);

// The load and save screens of games, from the file-options panel and the title.
void EnterLoadGameScreen();
void EnterSaveGameScreen();
// The army files through the screen: modal, and back to the caller's screen.
void SaveArmyModal();
void LoadArmyModal();
// The scenario being edited through the screen, modal; true unless cancelled.
bool SaveScenarioModal();
bool LoadScenarioModal();

void EnterSaveLoadScreen();
void DrawSaveLoadScreen();
// "Cancel", also the Esc command of modes 5, 6 and 7.
void CloseSaveLoadScreen();
// The arrows, also the Up and Down keys.
void ScrollSaveListUp();
void ScrollSaveListDown();

// Loads the saved game of that name (a plain file name) and enters the
// battle; false, with the game as it was, when the file is refused.
bool LoadGameNamed(const char* name);
// Saves the current game, army or scenario under that name.
void SaveGameNamed(const char* name);
// Marks the players who must still save a network game.
void ClearPlayerSaves();
// Asks the description of the game being saved; false when cancelled.
bool AskSaveDescription();

// The editors' file dialogs used by the campaign compiler: the chosen path is
// left in gScratchText; 0 when the player cancelled.
int32_t AskOpenTextFile2();
int32_t AskSaveCampaignFile();

// The files of a save kind (0..6) sorted by name without regard to case;
// `reset` empties the list first (saving always does, and puts the new-file
// line first). At most kSaveFileListSize entries.
constexpr int kSaveFileListSize = 100;
extern DirFileEntry gSaveFileList[kSaveFileListSize];
extern int16_t gSaveListCount;
void BuildSaveFileList(int16_t kind, uint8_t reset);
void FreeSaveFileList();
// Puts the screen's state back as the program starts it (tests run one after
// another in one process).
void ResetSaveLoadGlobals();
