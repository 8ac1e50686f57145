// Army management.
#pragma once

#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"

#include <cstdint>

struct UnitRecord;
struct PlaceEntry;

// The glory the player may still spend, and what the army costs.
extern int32_t gGloryAvailable;
extern int32_t gGloryUsed;

// Per equipment class 0..8, the first position of a unit of that class in
// the list SortUnitsByClass sorted last; -1 none.
extern int16_t gClassFirstPos[9];

// Keys the entries (units of the active player) by the class order of their
// equipment class, class 0 first, and sorts them by key keeping the order of
// equal keys.
void SortUnitsByClass(PlaceEntry* entries, int16_t count);
// The unit's maxStrength times its equipment's glory cost.
int16_t GetUnitCostValue(const UnitRecord* unit);

// Enter and draw routines of mode 20; its Esc command does nothing.
void EnterManageScreen();
void DrawManageScreen();
void ManageEscape();
// Draws a frame into the box (x, y, w x h) of the target: scaled down keeping
// its aspect ratio when larger, else at its own size, centred.
void DrawShapeFitted(SurfaceRect* target, ShapeTable* table, int32_t frame, int32_t x, int32_t y, int32_t w, int32_t h,
                     DWORD flags, DDBLTFX* effects);
