// The encyclopedia (mode 42): every unit type of the equipment table in a
// list that filters by class and by race, and for a chosen type its picture
// turning and animating, its article, and the unit information panel with
// its three tabs. The lists are built on the first opening and kept.
#pragma once

#include <cstdint>

struct ButtonRecord;
struct EquipRecord;

// One unit type in the three circular lists, each in ascending order of the
// type's name (byte comparison, case-sensitive; an equal name goes before).
struct PediaNode {
    EquipRecord* equipment;
    PediaNode* racePrev;
    PediaNode* raceNext;
    PediaNode* classPrev;
    PediaNode* classNext;
    PediaNode* namePrev;
    PediaNode* nameNext;
};

constexpr int kPediaRaces = 4;
constexpr int kPediaClasses = 9;
constexpr int kPediaListRows = 18;
constexpr int kPediaButtonCount = 64;

// The heads: the entry with the smallest name of its list, null for none.
extern PediaNode* gPediaByName;
extern PediaNode* gPediaByRace[kPediaRaces];
extern PediaNode* gPediaByClass[kPediaClasses];
extern uint8_t gPediaBuilt;

extern PediaNode* gPediaEntry;     // the open entry; null while the list is shown
extern uint8_t gPediaClassFilter;  // 0 all, else the class 1..8
extern uint8_t gPediaRaceFilter;   // 0 all, else the race 1 or 3
extern int16_t gPediaListTop;      // entries of the filtered list above the first row
extern PediaNode* gPediaRows[kPediaListRows];
extern int16_t gPediaTextTop;    // first line of the article shown
extern int16_t gPediaTextLines;  // lines of the article
extern int16_t gPediaTextIx;     // equipIx of the open entry's article
extern float gPediaScale;        // the picture's reduction: 1.0 or widest / 239
extern int16_t gPediaFacing;     // 0..7
extern int16_t gPediaFramePos;   // 0..4 in the frame sequence
extern const int16_t* gPediaFrames;
// The frames of the turning picture: 5, 6, 7, 8, 9.
extern const int16_t gObjectFrameTable[5];  // the frame sequence, null until the first opening

extern ButtonRecord gPediaButtons[kPediaButtonCount + 1];

// Enter routine of mode 42: opens on the equipment's entry, or, for null, on
// the unit selected in army management, or else the list as it was left.
// 0 when it only comes back from an overlay.
uint8_t OpenEncyclopedia(EquipRecord* equipment);
void DrawEncyclopediaScreen();
// Click handler of the buttons but the power and special ones.
void PediaButton();

// Builds the three lists once; false (and no lists) when a node cannot be had.
bool BuildPediaLists();
// A node for the type in each list; 0 when it cannot be allocated.
uint8_t InsertPediaNode(EquipRecord* equipment);
void RemovePediaNode(PediaNode* node);
void FreePediaLists();

// Opens the entry: article from its first line, list controls off, the
// picture's scale from the type's widest shape.
void ShowPediaEntry(PediaNode* node);
// The entry of the type, walked to from the open entry by name; null when
// the type has none.
PediaNode* FindPediaEntry(const EquipRecord* equipment);
// Steps from the open entry (none open: null). With the restriction a step
// skips entries of another race (class) and comes back to the open one when
// there is no other.
PediaNode* NextInClass(uint8_t sameRace);
PediaNode* PrevInClass(uint8_t sameRace);
PediaNode* NextInRace(uint8_t sameClass);
PediaNode* PrevInRace(uint8_t sameClass);
PediaNode* NextByName();
PediaNode* PrevByName();

// The encyclopedia's power and special pages (only while its table is current).
void RefreshPowerPanel();
void RefreshSpecialPanel();
void PowerPageButton();
void SpecialPageButton();
void PediaTextUp();
void PediaTextDown();
// Not called by anything: the filters' flags cleared, and the stats hot
// spots' hover set by the tab.
void ClearPediaFilterButtons();
void SetPediaStatsHover();

// Frees the lists and puts the screen's state back as the program starts it.
void ResetEncyclopedia();
