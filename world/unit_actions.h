// The end of a unit's action (every move, local, computer or from a peer,
// ends here: post-move specials, sight along the path, scout experience, the
// move points left, the hex claim, the victory check, a pending ambush),
// resting, and the one-step undo of a move.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnitRecord;

// The state of the selected unit before its last move and what its hex claim
// changed; also the payload of the ABORT_MOVE message, so a wire format.
#pragma pack(push, 1)
struct UndoRecord {
    int16_t objectX;  // ObjectRecord.x of the unit's object (map-picture pixels)
    int16_t objectY;
    int16_t objectRot;
    uint16_t equipIx;
    uint8_t reserved8[4];
    int16_t x;  // unit hex
    int16_t y;
    uint8_t movesLeft;
    uint8_t hexClaimed;  // the move claimed a hex (written by the hex capture)
    int16_t hexCol;
    int16_t hexRow;
    int16_t gloryGained;
    uint32_t flags;      // UnitRecord.flags
    uint8_t hexCell[6];  // the claimed hex's ScenarioCell before the claim
    uint8_t reserved34[21];
    int16_t objectFrame;
};
#pragma pack(pop)
static_assert(sizeof(UndoRecord) == 57, "UndoRecord is 57 bytes");
static_assert(offsetof(UndoRecord, x) == 12);
static_assert(offsetof(UndoRecord, movesLeft) == 16);
static_assert(offsetof(UndoRecord, hexCol) == 18);
static_assert(offsetof(UndoRecord, gloryGained) == 22);
static_assert(offsetof(UndoRecord, flags) == 24);
static_assert(offsetof(UndoRecord, hexCell) == 28);
static_assert(offsetof(UndoRecord, objectFrame) == 55);

extern UndoRecord gUndo;
extern uint8_t gUnitCanUndo;   // the selected unit's last move may be taken back
extern int16_t gNewlySpotted;  // enemy units that became spotted since EndUnitAction cleared it
// Puts the undo snapshot and the action counters back as the program starts them (tests run one after
// another in one process).
void ResetUnitActionGlobals();

// Finishes a unit's action. movedYN: the unit has just moved; redrawYN:
// redraw the map; noAmbushYN: do not fire a pending ambush (a peer fires it).
// A null unit only refreshes the buttons and the map.
void EndUnitAction(UnitRecord* unit, uint8_t movedYN, uint8_t redrawYN, uint8_t noAmbushYN);
// The unit rests to recover men; false (nothing changed) when it may not.
bool RestUnit(UnitRecord* unit, int32_t player, int32_t unitIx, uint8_t fromMessage);
// The men a rest would bring back now.
uint8_t GetRestGain(UnitRecord* unit);
// Units on the map of other sides' players standing on the six neighbours.
int16_t CountAdjacentEnemies(int16_t x, int16_t y, uint8_t side);
// End of turn: every idle unit of the player with its full move rests.
void AutoRestIdleUnits(int32_t player);
// Snapshot for the undo; only for the active unit of the active player.
void SaveUnitForUndo(UnitRecord* unit);
// Puts the snapshot back. The record may come from a peer: false, with
// nothing changed, when it does not fit the unit and the tables.
bool RestoreUnitFromUndo(UnitRecord* unit);
// The undo command and the ABORT_MOVE handler.
void AbortUnitMove(UnitRecord* unit, uint8_t fromMessage);
