// Scenario loading: the one way into a battle. LoadScenario reads a scenario
// file into gScenario, decides per player whether the file's units or the
// player's own army are used, clears what the previous battle left, places
// the units, sets up the player slots, draws starting experience, reads the
// hex events, loads the scenario's text files and (when asked) its map, and
// sets every player's starting prestige.
#pragma once

#include <cstdint>

// Raised by every successful load; the scenario properties dialog clears it.
extern uint8_t gScenarioLoaded;
// Puts the loaded flag back as the program starts it (tests run one after
// another in one process).
void ResetScenarioLoadGlobals();

// `path` is a full path. `core`: the battle continues a campaign (human
// players keep their army, their scenario units become core units);
// `loadMap`: also load the map, the objective list and the deployment
// counts; `ownSides`: every player slot becomes a side of its own;
// `preloadIcons`: load the icon shapes of the players whose army was kept.
// A file that is too short, names more units than a player holds or carries
// an index out of range is refused before anything changes; a failure at the
// text files or the map leaves what was loaded so far.
bool LoadScenario(const char* path, uint8_t core, uint8_t loadMap, uint8_t ownSides, uint8_t preloadIcons);

// Average level (rounded down) of the local player's army units (status 2); 0 when none.
uint8_t GetArmyAverageLevel();
// Starting levels and experience for the player's units on the map, by dice.
void GrantScenarioExperience(int32_t player, uint8_t armyLevel);
// Re-derives each player's race in gScenario from its units on the map.
void DeriveSideRaces();
// Each player's starting prestige (and, in a campaign, glory).
void SetStartingPrestige(uint8_t core);
// hexEventCount = the records of gHexEvents whose x is 0 or more.
void CountHexEvents();
// deployHexCount of each player from the deployment zones of the loaded map.
void CountDeployHexes();
