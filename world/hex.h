// Hex geometry of the battle map: numbering, neighbours and directions,
// distances, hex <-> pixel conversions and the accessors of a hex's cells.
// Hexes are (column, row) from 0 on a grid whose odd rows are shifted half a
// hex to the right; a hex's centre is (76 col (+38 on odd rows), 68 row - 24)
// in map-picture pixels. Directions run 0..7 clockwise from north: 1, 2, 3, 5,
// 6 and 7 are the six neighbours, 0 and 4 step straight up or down a row in
// the same column, and d + 4 (mod 8) reverses d. 8 means no direction.
#pragma once

#include "world/map_file.h"

#include <cstdint>

struct ShapeEntry;
struct ScenarioCell;

constexpr uint8_t kNoDirection = 8;

// The hexagon's six edges per zoom level: (x1, y1, x2, y2) from the top-left
// corner of the hex's 76 x 89 box. The conversions take their pitches from it.
extern const uint8_t gHexOutline[2][24];

// True when (column, row) lies within the 45 x 40 arrays.
inline bool IsGridHex(int32_t column, int32_t row) {
    return column >= 0 && column < kMapColumns && row >= 0 && row < kMapRows;
}
// True when (column, row) lies on the current map (gGameMap.max).
bool IsMapHex(int32_t column, int32_t row);

// Moves (column, row) to its neighbour in `direction`; true when that lies on
// the current map (the coordinates are meaningless otherwise). A direction
// above 7 changes nothing and gives true.
bool StepHex(uint8_t direction, int16_t* column, int16_t* row);
// Direction from the first hex to the second (0 for the same hex).
uint8_t HexDirection(int16_t column1, int16_t row1, int16_t column2, int16_t row2);
// Exact number of hex steps between two hexes.
uint16_t HexDistance(int16_t column1, int16_t row1, int16_t column2, int16_t row2);
// Quick estimate kept to eight bits (computer player, level screen).
uint8_t ApproxHexDistance(int16_t column1, int16_t row1, int16_t column2, int16_t row2);

// Centre of a hex in map-picture pixels, and its two halves.
void HexToPixel(int16_t column, int16_t row, int16_t* x, int16_t* y);
int16_t HexRowToY(int16_t row);
int16_t HexColToX(int16_t column, int16_t row);
// The hex whose centre is nearest to a map-picture point; false (outputs
// still written) when the column or row comes out negative.
bool MapPixelToHex(int16_t x, int16_t y, int16_t* column, int16_t* row);
// The hex under a screen point of the map view. Outside the view: false and
// the outputs untouched; a negative result: false and both outputs -1.
bool ScreenToHex(int16_t x, int16_t y, int16_t* column, int16_t* row);
// Placement of a shape drawn at `scale` about the screen centre.
void ScreenToScaledMap(const ShapeEntry* entry, int32_t x, int32_t y, int32_t unused, int32_t* outX, int32_t* outY,
                       float scale);

// Terrain type 0..13 of a hex; -1 off the current map or the arrays, for the
// half hex at the start of every even row (centre x below 20) and for a
// stored value out of range.
int16_t GetHexTerrain(int16_t column, int16_t row);
// The hex is on the current map and carries a road bit.
bool HexHasRoad(int16_t column, int16_t row);

// The hex's scenario cell, map cell and move-grid occupant bytes (player,
// unitIx). Coordinates outside the 45 x 40 arrays (negative ones included)
// give the first cell of the array.
ScenarioCell* GetHexCellA(int16_t column, int16_t row);
MapCell* GetHexCellB(int16_t column, int16_t row);
uint8_t* GetHexOccupant(int16_t column, int16_t row);

// The unit on a hex, from the unit-location map. The outputs are written
// whenever a unit stands there; the result is false for an enemy that is not
// spotted under fog of war unless evenHidden is set.
bool GetUnitAtHex(int16_t column, int16_t row, uint8_t evenHidden, uint8_t* player, uint8_t* unitIx);
// A moving, shown unit object whose unit stands on the hex.
bool FindUnitObjectAtHex(int16_t column, int16_t row, uint8_t* player, uint8_t* unitIx);
// Sets (Mark) or clears (Unmark, which also asks for a redraw) the marked
// flag of the object of the unit on the hex.
void MarkHexUnitObject(int16_t column, int16_t row);
void UnmarkHexUnitObject(int16_t column, int16_t row);
