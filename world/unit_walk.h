// The logical part of one unit's move: take a movement track (and its path
// slot), trace the path in the move grid CalcMoveRange has just filled, apply
// the stops the trace finds (an ambush by an unspotted enemy, a booby trap),
// build the track the animation follows and put the unit on its final hex at
// once. The rest of the move belongs to EndUnitAction.
#pragma once

#include <cstdint>

// Set when the walk stopped for an ambush, naming the enemy that fires it;
// EndUnitAction runs the ambush attack and clears the flag.
extern uint8_t gAmbushPending;
extern uint8_t gAmbushPlayer;
extern uint8_t gAmbushUnitIx;

// An optional per-hex view grid (45 x 40 bytes, null: switched off).
extern uint8_t* gHexViewGrid;
// Puts the ambush and the view grid back as the program starts it (tests run one after
// another in one process).
void ResetUnitWalkGlobals();

// True when a movement track was built (the caller then animates it). direct:
// one straight step to the destination, no trace and no stops (the combat
// move). buildTrack: build the movement track from the path. False with
// nothing changed for a bad player or index, a missing unit, a unit not on
// the map or when every movement track is busy; false with the unit left on
// its hex when nothing could be traced.
bool MoveUnitAlongPath(uint8_t player, uint8_t unitIx, int16_t destColumn, int16_t destRow, uint8_t direct,
                       uint8_t buildTrack);
// True unless the view grid is switched on and its byte for the hex is 0.
bool IsHexInViewGrid(int16_t column, int16_t row);
