// Animated movement: the running unit animations.
#pragma once

#include <cstdint>

struct UnitRecord;

constexpr int kMovingObjectSlots = 10;
extern int16_t gMovingObjects[kMovingObjectSlots];  // object indexes in motion, -1 free
extern uint8_t gTankIsMoving;                       // a unit animation runs (2: units turn to face each other)
extern int16_t gMoveSoundId;                        // the looping move sound playing, 0 none

// Steps the running animations; the result becomes gTankIsMoving.
uint8_t StepMovingObjects();
// Marks the object moving and enters it in gMovingObjects.
void BeginObjectMotion(int16_t objectIx, uint8_t redraw, uint8_t single);
// The first movement track that is not running; 10 when all are in use.
uint8_t FindFreeTrack();
// Turns the unit's path slot `track` into its movement track.
void BuildUnitTrack(UnitRecord* unit, uint8_t track);
// Both units turn step by step until each faces the other.
void FaceEachOther(UnitRecord* unit, UnitRecord* other);
// The firing unit turns step by step toward its target's hex.
void TurnToFace(UnitRecord* unit, UnitRecord* target);
// The straight one-hex move of a retreat: the unit (a record or a combat
// copy, found in gUnits by player and unitIx) moves to the hex, in the unit
// table and in the record given. Nothing is sent; the action is not ended.
void AnimateUnitTo(UnitRecord* unit, int16_t column, int16_t row);
// The animated move of the battle screen, the computer player and a shown
// move of another player: the move is sent (unless fromMessage), the unit
// walks its path, its action ends and POST_MOVEMENT runs. True when the move
// was made (also when the walk stopped short, and when the unit already
// stands there); false when no path was traced or the unit did not survive
// the walk.
bool AnimateUnitMove(UnitRecord* unit, int16_t destColumn, int16_t destRow, uint8_t fromMessage);
// Shows a notice when more than one unit stands on the hex.
void CheckHexStacking(int16_t column, int16_t row);
