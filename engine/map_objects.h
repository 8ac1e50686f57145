// Drawing the map objects.
#pragma once

#include <cstdint>

struct SurfaceRect;
struct UnitRecord;

void RedrawMap(uint8_t keepErased, uint8_t recompute);
void StartRandomFidget();
// Erases every object whose background is saved from the map surface.
void EraseAllObjects();
// Ends an object's idle animation; nothing when none plays.
void StopFidget(int16_t objectIx);
// Draws the moving map objects that are in motion straight onto the back
// buffer at their current frames; nothing while drawing is suspended.
void DrawActiveObjects();
// Plays the loss animation of a unit object.
void AnimateUnitLoss(int16_t objectIx);
// Plays the fire animation of a unit object, with the unit's fire sound.
uint8_t AnimateUnitFire(int16_t objectIx);
// Plays the hit animation on the target object for a fire of the source.
uint8_t AnimateUnitHit(int16_t sourceObjectIx, int16_t targetObjectIx);
// The defender's pop-up with the predicted losses of both units.
void ShowAttackTooltip(UnitRecord* attacker, UnitRecord* defender, int32_t attackerLoss, int32_t defenderLoss);
// Draws the victory flag and owner emblem of one hex.
void DrawHexFlag(int16_t column, int16_t row, SurfaceRect* target);
// Redraws the hexes under flagged objects, then the map.
void RedrawObjectHexes();
