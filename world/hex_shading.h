// The hex shading overlay: the set of highlighted hexes (where the selected
// unit can go, the targets of a maneuver or power, where a unit may be
// deployed) drawn translucent over the working map picture, the per-mode
// callbacks that choose them, the redraw of a single hex with its highlight
// and the objects around it, the map editor's grid lines, and the two
// inverted-hex surfaces that the single-hex redraw composes with. Main
// thread only.
#pragma once

#include "platform/win32.h"
#include "world/hex.h"

#include <cstdint>

struct ObjectRecord;
struct SurfaceRect;
namespace plat {
class Surface;
}

// One bit per hex: bit 0x80 >> (column % 8) of byte column / 8 of its row.
constexpr int kHexShadeRowBytes = (kMapColumns + 7) / 8;
extern uint8_t gHexShade[kMapRows][kHexShadeRowBytes];

using HexShadeCallback = void (*)();
extern HexShadeCallback gHexShadeCallback;  // recomputes the shading for the current mode

// The rectangle of the map picture covered by the highlights drawn last.
struct ShadeDirtyRect {
    int32_t left, top, right, bottom;
    uint8_t set;
};
extern ShadeDirtyRect gShadeDirty;

// Per hex a byte, 1 unchanged; ShadeUnchangedHexes highlights the others.
extern uint8_t gHexMarkGrid[kMapRows][kMapColumns];
// 0: the inverted hex (the colour key outside the hexagon, black inside,
// black transparent); 1: the work surface (the colour key transparent).
extern plat::Surface* gInvertedHexSurface[2];
extern uint8_t gHexGrid;  // the hex grid lines are drawn on the map

// clear 0 highlights the hex, anything else clears it.
void SetHexShade(int16_t column, int16_t row, uint8_t clear);
bool IsHexShaded(int16_t column, int16_t row);
void ClearHexShading();
// Draws the highlights onto the working picture (copyFirst removes the
// previous ones from the clean picture first), and the active unit's ring.
void DrawHexShading(uint8_t copyFirst);
void ShadeUnchangedHexes();
void ClearHexFlags();

void SetHexShadeCallback(HexShadeCallback callback);
void DefaultShadeCallback();
void ShadeReachableHexes();
void ShadeManeuverTargets();
void ShadePowerTargets();
void ShadeDeployView();
void ShadePlacementHexes();

// Redraws one hex of the working picture with its highlight (mode 0 plain,
// 1 when shaded, 2 hovered, 4 the active unit; other values none), its flags
// and the objects around it. object: the object moved or hovered, or null.
void RedrawHex(int16_t column, int16_t row, uint8_t mode, ObjectRecord* object);
// The unit's object on a hex redrawn into the clip rectangle of the working
// picture, its saved background refreshed from work surface 1 first.
void RedrawHexObject(SurfaceRect* target, const RECT* offset, const RECT* clip, int16_t column, int16_t row,
                     uint8_t skipMoving);
// The map editor's grid lines on the working picture.
void DrawHexGrid(uint8_t redraw);
void ToggleHexGrid();
uint8_t CreateInvertedHexSurfaces();
void ReleaseInvertedHexSurfaces();
// Copies a 126-pixel square of the working picture from 25 pixels left of
// and above a screen point onto the view, at the view's scale.
void RedrawViewSquare(int32_t x, int32_t y);
// Saves again, from the working picture, the part inside the rectangle of
// every saved object background.
void RefreshObjectBackgrounds(const RECT* rect);
