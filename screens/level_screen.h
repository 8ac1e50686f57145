// The level screen (mode 31): per-player counters of eight unit categories
// (the last sixteen bytes of each PlayerSlot) and their weighted total.
// Nothing enters the screen; what the game uses of it is the enemy-range
// test of the movement grid.
#pragma once

#include <cstdint>

struct ObjectRecord;
struct UnitRecord;

constexpr int kLevelCategories = 8;
constexpr int kLevelItems = 5;
constexpr uint8_t kNoLevelItem = 255;
// Weight of each category, and the category of each of the screen's items.
extern const uint8_t gLevelWeights[kLevelCategories];
extern const uint8_t gLevelItemCategories[kLevelItems];

extern uint16_t gLevelTotal;        // the active player's weighted total
extern uint8_t gLevelItem;          // the selected item, kNoLevelItem none
extern ObjectRecord* gLevelObject;  // the object the screen's unit routines move, null none

void EnterLevelScreen();
void DrawLevelScreen();
// The Esc command: back to the battle screen.
void LeaveLevelScreen();
// The value shown for the selection: the total, or the selected item's
// counter (its weight while the counter is 0).
uint16_t LevelShownValue();

// True when an active enemy player's unit on the map reaches the hex: its
// reach is half its strength, less one unless that is 0.
uint8_t IsHexInEnemyRange(UnitRecord* unit, int16_t x, int16_t y);

// The screen's own routines, which nothing reaches.
// Its buttons 5..17: select an item, take one from or add one to an item's
// counter, clear the counters, leave.
void LevelScreenButton();
// The percentage panel (text boxes 211..215 and its bar); the percentage is
// always 0.
int16_t LevelPercent();
void DrawLevelPercentPanel();
// The last equipment record of the race whose unit flags hold `flag`; -1 none.
int16_t FindLastRaceEquipment(uint8_t race, uint32_t flag);
// True when a spotted (or, without fog of war, any) enemy unit's weapon
// range covers the hex.
uint8_t IsHexInEnemyWeaponRange(UnitRecord* unit, int16_t x, int16_t y);
// A unit brought onto the map from, or taken off it through, the map corner
// nearest to it, moved by the unit animation.
void BringLevelUnitOn(UnitRecord* unit);
void TakeLevelUnitOff(UnitRecord* unit);
