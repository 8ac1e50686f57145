// The three picture sets of every unit type ("<name>.s16", "<name>p.s16" for
// the panel, "<name>b.s16" for the large picture), indexed by the position of
// the type's icon name in the icon-name dictionary, loaded on first use.
#pragma once

#include "foundation/paths.h"
#include "foundation/shape_tables.h"

#include <cstdint>

extern ShapeTable gUnitShapes[kMaxShapeNames];
extern ShapeTable gUnitPShapes[kMaxShapeNames];
extern ShapeTable gUnitBShapes[kMaxShapeNames];

// Frees the unit sets and reloads the icon names; returns 1.
uint8_t ResetShapeTables();
// Loads the three sets of an equipment type's picture; 0 when its icon name
// is not in the dictionary.
uint8_t LoadUnitShapes(int16_t equipIx);
// Frees every shape table; returns 1.
uint8_t FreeShapes();
