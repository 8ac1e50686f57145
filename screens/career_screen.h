// The career screen (mode 13), reached from the war room: the army files
// with the name of the player who saved each and the glory that army cost;
// a chosen army opens on the management screen for inspection and
// rearrangement, and the player's own units come back on return.
#pragma once

#include <cstdint>

struct ButtonRecord;
struct UnitRecord;

// One listed army file: its header and its unit records (null when they
// could not be read). In memory only.
struct HeroRecord {
    uint32_t gloryUsed;
    uint16_t count;
    char playerName[260];
    UnitRecord* units;
};

constexpr uint8_t kNoCareerRow = 255;
extern HeroRecord* gHeroList;
extern int16_t gHeroCount;
extern int16_t gCareerFirstRow;    // list position of the first of the five rows
extern uint8_t gCareerSelected;    // list position of the chosen file, kNoCareerRow none
extern int16_t gCareerReturnMode;  // -1 unset
extern UnitRecord* gCareerBackup;  // the player's 170 units while an army file is opened, else null
extern ButtonRecord gCareerButtons[];

void InitCareerScreen();
void DrawCareerScreen();
// Button 7 and the Esc command.
void LeaveCareerScreen();
// Button 8: the chosen file on the management screen.
void EditCareerArmy();
void SelectCareerRow();
void CareerScrollUp();
void CareerScrollDown();
void DrawCareerList();
void DrawCareerEntry(int16_t row);
void CareerButtonPreDraw(int16_t button);
// The header and units of each file of the save screens' list.
void LoadHeroList();
void FreeHeroList();
// The accept of army management opened from here: the player's committed
// units become the copy the career screen puts back on return.
void KeepCareerArmy();
// Offered and called by nothing: the army file of a row written or read, by
// the bare file name or by the army-folder path of the row's entry.
uint8_t SaveArmyToListEntry(int16_t row);
uint8_t LoadArmyFromListEntry(int16_t row);
// Puts the screen's state back as the program starts it (tests run one after
// another in one process).
void ResetCareerGlobals();
