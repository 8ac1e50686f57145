// The 45 x 40 move grid: for the unit whose reach was computed last, the move
// points left at every hex it can reach this turn and the way back along the
// best path; and, for every hex, the unit standing on it (the unit-location
// map that GetUnitAtHex reads). Building either use erases the other's
// data: the location map clears every reach, a reach rebuilds the occupants.
// Paths traced from the grid go into ten path slots, one per movement track.
// Everything here is deterministic: network peers re-run every move.
#pragma once

#include "world/hex.h"

#include <cstdint>

struct UnitRecord;

#pragma pack(push, 1)
struct MoveCell {
    uint16_t reach;          // low byte: move points left on arrival; high byte: REACH_* flags; 0xFFFF impassable
    uint8_t steps;           // steps of the path the search found from the unit's hex (0 there); 0xFF not reached
    uint8_t backDir;         // direction back to the hex this one was reached from; 0xFF not set
    uint8_t occupantPlayer;  // player of the unit standing here; 0xFF (any value of 4 or more) none
    uint8_t occupantUnitIx;
};
#pragma pack(pop)
static_assert(sizeof(MoveCell) == 6, "MoveCell is 6 bytes");

// Flag bits of MoveCell.reach (values of the whole word).
enum ReachFlag : uint16_t {
    REACH_NOT_ENTERED = 0x0100,   // passable, not yet entered by the search
    REACH_ENEMY_RANGE = 0x0200,   // within an enemy's reach (a ground mover only; the hover reads it)
    REACH_NEAR_HIDDEN = 0x0400,   // within one hex of an unspotted enemy (its own hex included)
    REACH_HIDDEN_ENEMY = 0x1000,  // an unspotted enemy stands here
    REACH_FRIEND = 0x2000,        // a friendly unit stands here: crossed, never a destination
    REACH_ZONE = 0x4000,          // next to a spotted enemy: entered, not left
    REACH_BLOCKED = 0xFFFF,       // impassable or not computed
};

extern MoveCell gMoveGrid[kMapRows][kMapColumns];

// Move-point cost of entering each terrain type 0..13 by move mode 0..5; -1
// impassable, 255 only by the first-step rule.
constexpr int kMoveModes = 6;
extern const int16_t gTerrainCost[kTerrainTypes][kMoveModes];

// The open list of the search, kept in ascending order of move points; the
// entry taken next is the last one (most points left, the earliest among
// equals). Each hex is expanded at most once and pushes at most six entries,
// so the list can never overflow.
#pragma pack(push, 1)
struct OpenHex {
    uint8_t column;
    uint8_t row;
    uint8_t movesLeft;
};
#pragma pack(pop)
static_assert(sizeof(OpenHex) == 3, "OpenHex is 3 bytes");
constexpr int kOpenListCapacity = 6 * kMapColumns * kMapRows + 1;
extern OpenHex gOpenList[kOpenListCapacity];
extern int16_t gOpenCount;

// Path slots: step 0 is the end of the path, step gPathLength[s] the unit's
// own hex; the direction byte of step k (k >= 1) points from step k - 1 to
// step k, toward the start. A unit's slot is its UnitRecord.trackIx.
#pragma pack(push, 1)
struct PathStep {
    int16_t column;
    int16_t row;
    uint8_t direction;
};
#pragma pack(pop)
static_assert(sizeof(PathStep) == 5, "PathStep is 5 bytes");
constexpr int kPathSlots = 10;
constexpr int kPathSlotSteps = 50;
extern PathStep gPathSteps[kPathSlots][kPathSlotSteps];
extern uint16_t gPathLength[kPathSlots];

// The hex just beyond the stop hex of a walk that TracePath cut short.
struct HexPos {
    int16_t x;
    int16_t y;
};
extern HexPos gAmbushHex;

// TracePath stop codes.
enum PathStop : uint8_t {
    PATH_CLEAR = 0,        // the whole path is clear
    PATH_NEAR_HIDDEN = 1,  // the walk stops beside an unspotted enemy
    PATH_AMBUSH = 2,       // the next hex holds an unspotted enemy and the unit is no scout
    PATH_BOOBY_TRAP = 3,   // the walk ends on a booby trap (used up)
    PATH_NONE = 4,         // nothing traced
};

// Every byte of the grid to 0xFF.
void ClearUnitLocationMap();
// Clears the grid and records the hex of every unit on the map of every
// player in the game (player by player, index order: the last one wins).
void BuildUnitLocationMap();
// Fills the grid for `unit`'s move (terrain, map border, friends, enemies and
// their zones); the unit (skipPlayer, skipUnitIx) is left out (255, 255:
// none). False for a null unit and, after filling, when the unit may not move.
bool InitMoveGrid(UnitRecord* unit, uint8_t skipPlayer, uint8_t skipUnitIx);
// Computes the unit's reach this turn into the grid; nothing for a null unit
// or one not on the map.
void CalcMoveRange(UnitRecord* unit, uint8_t skipPlayer, uint8_t skipUnitIx);
void PushOpenHex(uint8_t column, uint8_t row, uint8_t movesLeft);
// Takes the last entry; an empty list leaves the outputs alone.
void PopOpenHex(uint8_t* column, uint8_t* row, uint8_t* movesLeft);
// The best-first expansion from whatever gOpenList holds.
void ExpandMoveGrid(UnitRecord* unit, uint8_t fullMoves);
// Move points left on arrival (0 included); 255 off the map, impassable,
// never entered, holding a friendly unit, or so far that its path would not
// fit a path slot. Every hex it offers, TracePath can trace.
uint8_t GetHexMoveLeft(int16_t column, int16_t row);
// Traces the path from the unit's hex to the destination into the unit's
// path slot and finds where the walk must stop (PathStop). The path takes a
// nearer neighbour of equal points instead of the stored way back only while
// it still fits the slot, so every hex GetHexMoveLeft offers is traced.
uint8_t TracePath(int16_t destColumn, int16_t destRow, int16_t startColumn, int16_t startRow, UnitRecord* unit);
// The sign (-1 or 1) of a - b, with |a - b| in *magnitude.
int16_t SignedDifference(int32_t a, int32_t b, int32_t* magnitude);
