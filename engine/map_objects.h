// Drawing the map objects. Objects at rest are drawn into the working map
// picture (each over its saved background, so it can be taken off again);
// the at most ten active objects (moving or animating) are drawn straight
// onto the view at every full redraw, their old place repaired from the
// picture first. Also the unit picture layout (facings, poses, animation
// steps, information plate and strength number), the idle animations
// ("fidgets"), the fire, hit and loss animations and the unit pop-up.
// Main thread only.
#pragma once

#include "platform/win32.h"

#include <cstdint>

struct EquipRecord;
struct HexObjectNode;
struct ObjectRecord;
struct SurfaceRect;
struct UnitRecord;

// A unit picture set holds 16 frames per animation step and 8 steps.
constexpr int kUnitFramesPerStep = 16;
constexpr int kUnitAnimationSteps = 8;
// The loss picture's frame base (every facing).
constexpr int kLossFrameBase = 15;
// Frames of the strength digits 0..9 (then 10..15) in the cursor set.
constexpr int kStrengthDigitFrame = 17;
constexpr int kMaxFidgets = 10;

extern uint8_t gObjectsErased;                   // every object is off the picture; the next RedrawMap draws them again
extern uint32_t gObjectAnimTime;                 // gNow of the last step of the map animations
extern uint8_t gShowHexInfo;                     // information plates and strength numbers are drawn
extern uint8_t gDetailedTooltip;                 // the unit pop-up in its detailed form
extern HexObjectNode* gFidgetList[kMaxFidgets];  // fidgeting units, by row then column
extern int16_t gFidgetCount;
extern uint8_t gFidgetBusy;        // the list is being changed
extern uint32_t gFidgetCheckTime;  // gNow of the last attempt to start one

// The visibility rule: a placed unit object on the map, not moving, not
// hidden under fog of war, of the viewing side or spotted (or no fog).
uint8_t IsUnitObjectShown(int16_t objectIx);
// Takes every object off the picture and draws the flags and the visible
// objects again, row by row (objects not of a unit last, over everything).
// reshade first recomputes the hex shading through the current callback.
void RedrawMap(uint8_t objectsAlreadyErased, uint8_t reshade);
// An object at rest drawn into a picture: its map position minus the
// target's left and top. 0 for a bad index or picture.
uint8_t DrawUnitObjectOnMap(int16_t objectIx, SurfaceRect* target);
uint8_t DrawEffectObject(int16_t objectIx, SurfaceRect* target);
// The active objects onto the view; called by every screen that shows the
// map, after the map.
uint8_t DrawActiveObjects();
// One active object on the view at view position (vx, vy), stepping its
// animation on gNow.
uint8_t DrawUnitObjectOnMain(int32_t vx, int32_t vy, int16_t objectIx);
uint8_t DrawEffectObjectOnMain(int32_t vx, int32_t vy, int16_t objectIx);
// Copies the map back over the view area an active object covered; (x, y)
// is its box's corner relative to the view origin in map pixels.
void RestoreActiveObjectArea(ObjectRecord* object, int32_t x, int32_t y);
// A map animation may play over the object's area: no shaded hex, no unit
// the viewing side sees, no unit of the local player, not in deployment.
uint8_t IsAnimationAreaClear(ObjectRecord* object);

// Takes an object off the picture by putting its saved background back.
void EraseObject(int16_t objectIx);
// The same only when its background is saved.
void EraseSavedObject(int16_t objectIx);
void EraseAllObjects();
// Copies the clean picture over the rectangle (x, y) .. (x + width, y +
// height), both ends included.
HRESULT CleanObjectOnMap(int32_t x, int32_t y, int32_t width, int32_t height);
void RedrawObjectHexes();
// A unit picture and its plate drawn into the map picture, clipped to a
// rectangle of the view (screen pixels, right and bottom excluded).
void DrawUnitObjectClipped(int16_t objectIx, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The same for the units of the two hexes above, or below, a hex.
void DrawUnitsAboveHex(int16_t column, int16_t row, int32_t left, int32_t top, int32_t right, int32_t bottom);
void DrawUnitsBelowHex(int16_t column, int16_t row, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Outlines every placed object's box (and its diagonals) on the picture.
void DrawObjectBoxes();
void DrawObjectBox(ObjectRecord* object);
// A number picked by the dice for an equipment record (null: base + 10).
int32_t PickEffectNumber(const EquipRecord* record, int32_t base, int32_t kind);

// Idle animations: one unit at a time, eight steps, one per full redraw.
void StartRandomFidget();
uint8_t StartFidget(int16_t objectIx);
void StepFidgets();
void StopFidget(int16_t objectIx);
void RemoveFidgetAt(int16_t index);
// Stops every running idle animation.
void StopAllFidgets();

// The combat animations, eight steps of gStepDelay each with a redraw;
// 0 for a bad index.
uint8_t AnimateUnitFire(int16_t objectIx);
uint8_t AnimateUnitHit(int16_t attackerObjectIx, int16_t targetObjectIx);
uint8_t AnimateUnitLoss(int16_t objectIx);

// The pop-up of a unit under the mouse: a line in text box 1, or the
// detailed form (name, type and, withAttack, the two numbers).
void ShowUnitTooltip(UnitRecord* unit, uint8_t shortForm, uint8_t withAttack, int32_t first, int32_t second);
// The defender's pop-up with the predicted losses of both units.
void ShowAttackTooltip(UnitRecord* attacker, UnitRecord* defender, int32_t attackerLoss, int32_t defenderLoss);
