// Animated movement: a unit's path turned into a movement track (per step a
// pixel offset, the facing the picture must have and whether the mover is
// seen), played at a fixed step time; ten tracks, so several pictures can
// move at once. Also the objects in motion, the facing operations, the three
// entry points of a move (animated, without animation, the straight retreat
// step) and the destination marker. Main thread only; the move loops handle
// window messages (and so network messages) while they wait.
#pragma once

#include <cstddef>
#include <cstdint>

struct ObjectRecord;
struct UnitRecord;

constexpr int kMovingObjectSlots = 10;
constexpr int kMovementTracks = 10;
constexpr int kTrackSteps = 1000;

#pragma pack(push, 1)
struct MovementTrack {
    uint16_t objectIx;  // the moving object
    int16_t length;     // steps in use
    int8_t dx[kTrackSteps];
    int8_t dy[kTrackSteps];
    uint8_t facing[kTrackSteps];   // the facing the object must have to take the step
    uint8_t visible[kTrackSteps];  // the mover's visibility at that step (0 hidden)
};
#pragma pack(pop)
static_assert(sizeof(MovementTrack) == 4004, "MovementTrack is 4004 bytes");
static_assert(offsetof(MovementTrack, dy) == 1004);
static_assert(offsetof(MovementTrack, facing) == 2004);
static_assert(offsetof(MovementTrack, visible) == 3004);

extern MovementTrack gMovementTracks[kMovementTracks];
extern int16_t gTrackStep[kMovementTracks];         // next step of each track; negative aborts it
extern int16_t gMovingObjects[kMovingObjectSlots];  // objects in motion, -1 free; slot 0 the exclusive mover
extern uint8_t gTankIsMoving;                       // a unit animation runs (2: units turn to face each other)
extern uint8_t gMoveClickPending;                   // a click or key skips the rest of a move's waits
extern int16_t gMoveSoundId;                        // the looping move sound playing, 0 none
extern int32_t gStepDelay;                          // milliseconds between two animation steps (25)
extern uint8_t gMoveStep;                           // pixels per step of a shown human move (8)
constexpr uint8_t gFacingCount = 8;
// The picture frame base of facings 0..7: row 0 at rest, 1 firing, 2
// fidgeting. Facings 5, 6 and 7 use the frames of 3, 2 and 1, mirrored.
extern const int16_t gFacingFrames[3][8];
// The frame base of a facing in a row of gFacingFrames (facings 5..7 take
// 3..1); a facing outside 0..7 counts as 0.
int16_t FacingFrameBase(int32_t row, int32_t facing);

void ClearTrack(uint8_t track);
// The first track that is empty or finished; 10 when all ten are in use.
uint8_t FindFreeTrack();
// Appends the steps of a straight segment between two map-picture points.
void BuildTrackSegment(uint8_t track, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void AppendTrackSegment(uint8_t track, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void AppendTrackHexes(uint8_t track, int16_t column0, int16_t row0, int16_t column1, int16_t row1);
// Turns the unit's path slot `track` into its movement track.
void BuildUnitTrack(UnitRecord* unit, uint8_t track);

// Puts an object in motion: out of the picture (redraw), into
// gMovingObjects (slot 0 when exclusive) and out of its row list.
void BeginObjectMotion(int16_t objectIx, uint8_t redraw, uint8_t exclusive);
// Takes it out of motion and back into its row list (and the picture).
void EndObjectMotion(int16_t objectIx, uint8_t redraw);
// Plays every track whose step is due: 0 none has steps left, 1 none was
// due, 2 an object stepped or turned. The result becomes gTankIsMoving.
uint8_t StepMovingObjects();
// The moves of the active player are shown (animated).
bool MovesShown();

// Facings.
uint8_t FacingToward(UnitRecord* unit, UnitRecord* other);
// One facing step of the object toward `facing` (the shorter way round);
// *frame gets the frame of the new facing.
void TurnOneStep(ObjectRecord* object, uint8_t facing, int16_t* frame);
void SetFacing(ObjectRecord* object, uint8_t facing);
// The unit turns step by step toward the target's hex, shown.
void TurnToFace(UnitRecord* unit, UnitRecord* target);
// Both units turn step by step until each faces the other.
void FaceEachOther(UnitRecord* unit, UnitRecord* other);
// Shows a notice when more than one unit stands on the hex.
void CheckHexStacking(int16_t column, int16_t row);

// The blinking destination marker; -1 when no object is free.
int16_t CreateMoveMarker(int16_t column, int16_t row);
void AnimateMoveMarker(int16_t objectIx);
void FreeMoveMarker(int16_t objectIx);

// The animated move of the battle screen, the computer player and a shown
// move of another player: sent (unless fromMessage), walked, animated; the
// action ends and POST_MOVEMENT runs. True when the move was made (also when
// the unit already stands there); false when no walk was made or the unit
// did not survive it.
bool AnimateUnitMove(UnitRecord* unit, int16_t destColumn, int16_t destRow, uint8_t fromMessage);
// The same move without animation (a peer's move that is not shown); the
// picture is put on the destination at once.
bool MoveUnit(UnitRecord* unit, int16_t destColumn, int16_t destRow, uint8_t fromMessage);
// The straight one-hex move of a retreat: the unit (a record or a combat
// copy, found in gUnits by player and unitIx) moves to the hex, in the unit
// table and in the record given, shown. Nothing is sent; the action is not
// ended.
void AnimateUnitTo(UnitRecord* unit, int16_t column, int16_t row);
// The hex one step inside a map corner nearest to the unit.
void NearestMapCorner(UnitRecord* unit, int16_t* column, int16_t* row);
