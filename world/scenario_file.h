// A battle's description: the scenario header gScenario (turn limit, start
// date, first side, four player records, the 45 x 40 scenario cells that
// overlay the map with each hex's holder, objective, event, booby trap,
// deployment zone and label, the map and description names) and the 50 hex
// events of gHexEvents. A ".scn" file is the header, the unit records of
// every player in two groups (auxiliary units, then the others) and the
// event table, all raw and little-endian; its wording lies in the text files
// of foundation/scenario_text.h.
#pragma once

#include "foundation/refusal.h"
#include "world/map_file.h"

#include <cstddef>
#include <cstdint>

constexpr int kScenarioPlayers = 4;
constexpr int kMaxHexEvents = 50;
constexpr int kScenarioTextSlots = 100;  // slots of text sections 4 and 6

// ScenarioCell.hexFlags
enum HexFlagBits : uint32_t {
    HEX_FLAG_RACE_MASK = 0x1F,  // bits 0-4: race of the flag's emblem
    HEX_OWNER_SHIFT = 5,        // bits 5-7: holder player + 1, 0 nobody
    HEX_OWNER_MASK = 0xE0,
    HEX_HAS_EVENT = 0x100,  // bit 8
    HEX_EVENT_SHIFT = 11,   // bits 11-16: index in gHexEvents
    HEX_EVENT_MASK = 0x1F800,
    HEX_OBJECTIVE = 0x20000,       // bit 17: a victory hex that units can take
    HEX_TRIGGERS_MASK = 0x600000,  // bits 21-22: written by the hex-data dialog only
    HEX_RESET_BIT23 = 0x800000,    // cleared by the new-game reset only
    HEX_TAKEN = 0x1000000,         // bit 24: taken once, or its objective event reached
    HEX_BOOBY_TRAP = 0x2000000,    // bit 25
    HEX_DEPLOY_SHIFT = 26,         // bits 26-28: deployment zone of player + 1, 0 none
    HEX_DEPLOY_MASK = 0x1C000000,
};

#pragma pack(push, 1)
struct ScenarioCell {
    uint32_t hexFlags;
    uint16_t labelIx;  // slot of the hex's name in text section 4; 0 none

    uint8_t flagRace() const { return hexFlags & HEX_FLAG_RACE_MASK; }
    uint8_t owner() const { return (hexFlags & HEX_OWNER_MASK) >> HEX_OWNER_SHIFT; }
    bool hasEvent() const { return hexFlags & HEX_HAS_EVENT; }
    uint8_t eventIx() const { return (hexFlags & HEX_EVENT_MASK) >> HEX_EVENT_SHIFT; }
    bool objective() const { return hexFlags & HEX_OBJECTIVE; }
    bool taken() const { return hexFlags & HEX_TAKEN; }
    bool boobyTrap() const { return hexFlags & HEX_BOOBY_TRAP; }
    uint8_t deployZone() const { return (hexFlags & HEX_DEPLOY_MASK) >> HEX_DEPLOY_SHIFT; }

    void setFlagRace(uint8_t race) { hexFlags = (hexFlags & ~HEX_FLAG_RACE_MASK) | (race & HEX_FLAG_RACE_MASK); }
    void setOwner(uint8_t playerPlus1) {
        hexFlags = (hexFlags & ~HEX_OWNER_MASK) | ((uint32_t(playerPlus1) << HEX_OWNER_SHIFT) & HEX_OWNER_MASK);
    }
    void setEvent(uint8_t ix) {
        hexFlags = (hexFlags & ~HEX_EVENT_MASK) | HEX_HAS_EVENT | ((uint32_t(ix) << HEX_EVENT_SHIFT) & HEX_EVENT_MASK);
    }
    void clearEvent() { hexFlags &= ~(HEX_HAS_EVENT | HEX_EVENT_MASK); }
    void setObjective(bool on) { hexFlags = on ? (hexFlags | HEX_OBJECTIVE) : (hexFlags & ~HEX_OBJECTIVE); }
    void setTaken(bool on) { hexFlags = on ? (hexFlags | HEX_TAKEN) : (hexFlags & ~HEX_TAKEN); }
    void setBoobyTrap(bool on) { hexFlags = on ? (hexFlags | HEX_BOOBY_TRAP) : (hexFlags & ~HEX_BOOBY_TRAP); }
    void setDeployZone(uint8_t playerPlus1) {
        hexFlags = (hexFlags & ~HEX_DEPLOY_MASK) | ((uint32_t(playerPlus1) << HEX_DEPLOY_SHIFT) & HEX_DEPLOY_MASK);
    }
};

struct ScenarioPlayer {
    uint8_t race;  // 0: the slot takes no part; 1 Sylhari, 2 Imperial, 3 Vrakkan (re-derived at load)
    uint8_t reserved1[4];
    uint8_t aiStance;       // computer stance: 0 defensive, 1 offensive, 2 all-out attack
    uint8_t airTransport;   // default 3
    uint8_t seaTransport;   // default 3
    int16_t coreUnitCount;  // units written with `auxiliary` clear (second group)
    int16_t unitCount;      // units written with `auxiliary` set (first group)
    int16_t glorySpent;     // glory cost of the units loaded for the player
    int16_t gloryBudget;    // glory the player may spend in the set-up; never below glorySpent
    uint8_t side;           // team of the slot, 0..3
    int16_t prestigeByTurn[30];
    uint8_t editorValues[3];  // cycled by the unit editor; the battle does not read them
    int32_t startPrestige;    // a computer player's starting prestige (low 16 bits used)
    int16_t locationX;
    int16_t locationY;
    uint8_t reserved88[9];
};

struct ScenarioHeader {
    uint8_t hiddenFromLists;  // 1: left out of the lists filtered by a player count
    uint8_t totalTurns;       // game turns of the battle; 0 no limit
    uint8_t hexEventCount;    // records of gHexEvents in use; recounted at load
    uint8_t reserved3;
    int16_t descriptionIx;  // slot of the scenario's name in text section 4; -1 none
    uint8_t reserved6;
    uint8_t reserved7;       // default 2
    int16_t startDay;        // default 7
    int16_t startMonth;      // 1..12, default 12
    int16_t startYear;       // two digits, default 41
    uint8_t editorValue[3];  // 1..30, default 10; nothing in the battle reads it
    uint8_t reserved17;      // default 10
    uint8_t reserved18[2];
    uint8_t reserved20;
    uint8_t firstSide;  // side that moves first, 0 or 1
    ScenarioPlayer sides[kScenarioPlayers];
    ScenarioCell cells[kMapRows][kMapColumns];  // row-major: cells[y][x]
    char mapName[20];                           // the map file's name, zero-filled
    uint8_t reserved11230[15];
    uint8_t deployHexCount[kScenarioPlayers];  // hexes of each player's deployment zone (its army size limit)
    uint8_t reserved11249[80];
    char descriptionName[20];      // name from which the description fallback is made
    uint8_t descriptionInUserDir;  // 1: the fallback is "<descriptionName>.ply" in the user-scenario folder
};

struct HexEventRecord {
    int16_t x;                          // hex column; -1 record free
    int16_t y;                          // hex row; -1 record free
    int16_t glory;                      // glory and prestige for the triggering player
    int16_t experience;                 // experience for the triggering unit
    uint16_t equipIx;                   // equipment of a unit created beside the hex; 0 none
    uint8_t unitOwner;                  // player receiving that unit; 255 the triggering player
    uint16_t special;                   // special ability for the triggering unit; 0 none
    uint8_t damage;                     // direct damage to the triggering unit; 0 none
    uint8_t objectiveMask;              // bit p: reaching the hex is an objective of player p
    uint8_t reached[kScenarioPlayers];  // 1 once that player reached it with every effect applied
    uint16_t messageIx;                 // slot in text section 4 of a message shown when it fires; 0 none
};
#pragma pack(pop)
static_assert(sizeof(ScenarioCell) == 6, "ScenarioCell is 6 bytes");
static_assert(sizeof(ScenarioPlayer) == 97, "ScenarioPlayer is 97 bytes");
static_assert(offsetof(ScenarioPlayer, aiStance) == 5);
static_assert(offsetof(ScenarioPlayer, coreUnitCount) == 8);
static_assert(offsetof(ScenarioPlayer, unitCount) == 10);
static_assert(offsetof(ScenarioPlayer, glorySpent) == 12);
static_assert(offsetof(ScenarioPlayer, gloryBudget) == 14);
static_assert(offsetof(ScenarioPlayer, side) == 16);
static_assert(offsetof(ScenarioPlayer, prestigeByTurn) == 17);
static_assert(offsetof(ScenarioPlayer, editorValues) == 77);
static_assert(offsetof(ScenarioPlayer, startPrestige) == 80);
static_assert(offsetof(ScenarioPlayer, locationX) == 84);
static_assert(offsetof(ScenarioPlayer, reserved88) == 88);
static_assert(sizeof(ScenarioHeader) == 11350, "ScenarioHeader is 11,350 bytes");
static_assert(offsetof(ScenarioHeader, descriptionIx) == 4);
static_assert(offsetof(ScenarioHeader, startDay) == 8);
static_assert(offsetof(ScenarioHeader, editorValue) == 14);
static_assert(offsetof(ScenarioHeader, firstSide) == 21);
static_assert(offsetof(ScenarioHeader, sides) == 22);
static_assert(offsetof(ScenarioHeader, cells) == 410);
static_assert(offsetof(ScenarioHeader, mapName) == 11210);
static_assert(offsetof(ScenarioHeader, deployHexCount) == 11245);
static_assert(offsetof(ScenarioHeader, descriptionName) == 11329);
static_assert(offsetof(ScenarioHeader, descriptionInUserDir) == 11349);
static_assert(sizeof(HexEventRecord) == 21, "HexEventRecord is 21 bytes");
static_assert(offsetof(HexEventRecord, equipIx) == 8);
static_assert(offsetof(HexEventRecord, unitOwner) == 10);
static_assert(offsetof(HexEventRecord, special) == 11);
static_assert(offsetof(HexEventRecord, damage) == 13);
static_assert(offsetof(HexEventRecord, objectiveMask) == 14);
static_assert(offsetof(HexEventRecord, reached) == 15);
static_assert(offsetof(HexEventRecord, messageIx) == 19);

constexpr size_t kScenarioListHead = offsetof(ScenarioHeader, cells);          // 410 bytes read by the lists
constexpr size_t kHexEventTableSize = sizeof(HexEventRecord) * kMaxHexEvents;  // 1,050
static_assert(kHexEventTableSize == 1050);

extern ScenarioHeader gScenario;
extern HexEventRecord gHexEvents[kMaxHexEvents];
// Puts the scenario header and its events back as the program starts them (tests run one after
// another in one process).
void ResetScenarioGlobals();

// Checks of what a file or a peer hands in, before it is used: player sides
// 0..3, unit counts 0..170, every cell's event index below 50, label below
// 100 and deployment player 1..4 (or 0); every event's hex on the grid or
// free, owner 0..3 or 255, equipment below 100, special below 79 and message
// below 100. The refusal names the first fault found.
Refusal CheckScenarioHeader(const ScenarioHeader& header);
Refusal CheckHexEvents(const HexEventRecord* events);

// Zeroes gScenario and sets its defaults.
void NewScenarioHeader();
// Frees all 50 event records (x = y = -1, effects 0); `reached` is kept.
void ClearHexEvents();
// Zeroes gScenario, empties the scenario's text sections, removes every unit
// and clears the labels; the event table is left alone.
void ClearScenario();
// Frees the label text of every cell that has one and zeroes every cell.
void ClearScenarioLabels();
// Frees the unit names and hex texts nothing refers to and closes the gaps,
// renumbering every reference.
void CompactScenarioStrings();
// Writes the scenario file at `path` (through a temporary file) and its text
// files; with `withDescription` also "<descriptionName>.ply" in the
// user-scenario folder. False when the scenario file cannot be written or
// the description file fails.
bool SaveScenarioFile(const char* path, uint8_t withDescription);
