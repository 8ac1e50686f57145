// The save and load screens (modes 5, 6 and 7).
#pragma once

#include "foundation/paths.h"

#include <cstdint>

// Per slot, the player has saved the network game being saved (or needs not).
extern uint8_t gPlayerSaved[4];
// Loads the saved game of that name from the save folder and enters the battle.
bool LoadGameNamed(const char* name);

void EnterSaveLoadScreen();
void DrawSaveLoadScreen();
// The Esc command of modes 5, 6 and 7.
void CloseSaveLoadScreen();
// The Up and Down keys: the list of saved games.
void ScrollSaveListUp();
void ScrollSaveListDown();
// Opens the load screen on the saved games of the current kind.
void EnterLoadGameScreen();
// The editors' file dialogs used by the campaign compiler: the chosen path is
// left in gScratchText; 0 when the player cancelled.
int32_t AskOpenTextFile2();
int32_t AskSaveCampaignFile();

// The army files through the screen: modal, and back to the caller's mode.
void SaveArmyModal();
void LoadArmyModal();
// The files of a save kind (0..6), sorted by name; `reset` empties the list first.
constexpr int kSaveFileListSize = 100;
extern DirFileEntry gSaveFileList[kSaveFileListSize];
extern int16_t gSaveListCount;
void BuildSaveFileList(int16_t kind, uint8_t reset);
