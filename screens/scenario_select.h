// Scenario selection (mode 17): the playable scenarios for two sides, the
// selected one's description, its four player slots (the local player's name
// and army, slots handed to the computer by dragging) and the start of the
// battle. The scenario list of the editors (mode 16) is the same machinery
// in a smaller layout that opens the chosen scenario for editing.
#pragma once

#include <cstdint>

struct ButtonRecord;

extern ButtonRecord gScenarioSelectButtons[];
extern ButtonRecord gScenarioListButtons[];
extern int16_t gSelectedScenario;  // entry of gFileList, -1 none
extern int16_t gScenarioListTop;   // entry in the first row
extern int16_t gPaneScroll;        // first line of the description shown
extern int16_t gPaneLineCount;
extern int16_t gMySlot;           // the slot the local player holds on this screen
extern uint8_t gSlotComputer[4];  // per slot: 1 computer, 0 human
extern int16_t gSwapSlot;         // the slot a press on its panel picked up, -1 none
extern uint8_t gEditingSlotName;
// The selected scenario was read into the game tables (mode 17).
extern uint8_t gSelectedScenarioLoaded;

// Enter routine of modes 16 and 17.
void InitScenarioSelectScreen();
void DrawScenarioListScreen();
void DrawScenarioSelectScreen();
// Back and the Esc command: to the war room.
void LeaveScenarioSelectScreen();
// The Up and Down keys: the list by ten entries.
void ScrollScenarioListUp();
void ScrollScenarioListDown();
// Redraws the list rows alone, the selected one marked.
void RefreshScenarioRows();
// Exchanges two active slots (and the local player's place with them).
void SwapPlayerSlots(int16_t a, int16_t b);
// Play: the battle of the selected scenario (mode 17) or its editing (mode
// 16); 1 when started, 0 when nothing changed but the list.
uint8_t BeginScenarioPlay();
