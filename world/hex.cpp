/*
 * Does the geometry of the hex map and answers what lies on a hex. Odd rows are shifted half a hex
 * to the right, and the steps, directions, distances and pixel conversions all follow from that.
 * Screen points become map pixels and then the hex with the nearest centre. The lookups read the
 * scenario, the map and the move grid, whose occupant entries lead to a unit and from there to its
 * picture object.
 */
#include "world/hex.h"

#include "engine/map_view.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "world/animation.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstdlib>

const uint8_t gHexOutline[2][24] = {
    {75, 21, 75, 67, 75, 67, 38, 88, 37, 88, 0, 67, 0, 67, 0, 21, 0, 21, 37, 0, 38, 0, 75, 21},
    {75, 21, 75, 67, 75, 67, 38, 88, 37, 88, 0, 67, 0, 67, 0, 21, 0, 21, 37, 0, 38, 0, 75, 21},
};

namespace {

// The pitches of the current zoom level's outline row.
struct HexMetrics {
    int32_t columnPitch;  // W, 76
    int32_t rowPitch;     // P, 68
    int32_t halfWidth;    // V, 38
    int32_t halfHeight;   // H, 44
};

// The pitches are the largest outline coordinates plus one: 75 gives 76, 67 gives 68, and half of
// 89 gives 44. Both outline rows hold the same numbers, so map pixels do not change with the zoom;
// ScreenToHex does the scaling.
HexMetrics Metrics() {
    const uint8_t* outline = gHexOutline[gZoomOut != 0 ? 1 : 0];
    return {outline[2] + 1, outline[3] + 1, (outline[2] + 1) >> 1, (outline[7] + 1) >> 1};
}

// Column and row steps of each direction, from an even and from an odd row.
constexpr int8_t kStepEven[8][2] = {{0, -1}, {0, -1}, {1, 0}, {0, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
// Eight directions share six neighbours, so two pairs coincide: 0 with 1 and 3 with 4 from an even
// row, 0 with 7 and 4 with 5 from an odd one.
constexpr int8_t kStepOdd[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {-1, 0}, {0, -1}};

}  // namespace

// The grid is the fixed array and max the size of the loaded map, so a hex can be on the grid and
// still off the map.
bool IsMapHex(int32_t column, int32_t row) {
    return IsGridHex(column, row) && column < gGameMap.max.x && row < gGameMap.max.y;
}

// The coordinates are changed even when the step leaves the map and the result is false. A
// direction above 7 changes nothing and returns true.
bool StepHex(uint8_t direction, int16_t* column, int16_t* row) {
    if (direction > 7) return true;
    // The table must be chosen before the row changes, since its parity decides the column step.
    const int8_t* step = (*row & 1) ? kStepOdd[direction] : kStepEven[direction];
    *column = static_cast<int16_t>(*column + step[0]);
    *row = static_cast<int16_t>(*row + step[1]);
    return IsMapHex(*column, *row);
}

uint8_t HexDirection(int16_t column1, int16_t row1, int16_t column2, int16_t row2) {
    if (column1 == column2 && row1 == row2) return 0;
    if (column1 == column2) {
        if (std::abs(row1 - row2) > 1) return row2 > row1 ? 4 : 0;
        // In neighbouring rows an equal column number still means a sideways step. From odd row 3
        // to row 4 the centre moves half a hex left, hence 5; from even row 2 to row 3 it moves
        // right, hence 3.
        if (row1 & 1) return row2 > row1 ? 5 : 7;
        return row2 > row1 ? 3 : 1;
    }
    if (row1 == row2) return column2 > column1 ? 2 : 6;
    if (column2 > column1) return row2 > row1 ? 3 : 1;
    return row2 > row1 ? 5 : 7;
}

// Columns are doubled so that the half-hex shift becomes a whole 1. Each row step also covers one
// such unit sideways, and what remains costs one step per two units. From (0, 0) to (3, 1) dx is 7
// and dr 1, giving 1 + 6 / 2 = 4.
uint16_t HexDistance(int16_t column1, int16_t row1, int16_t column2, int16_t row2) {
    int32_t x1 = 2 * column1 + (row1 & 1);
    int32_t x2 = 2 * column2 + (row2 & 1);
    int32_t dx = std::abs(x1 - x2);
    int32_t dr = std::abs(row1 - row2);
    return static_cast<uint16_t>(dx <= dr ? dr : dr + (dx - dr) / 2);
}

// The longer difference plus half the shorter, without the shift of odd rows. From (0, 0) to (3,
// 1) it gives 3 where HexDistance gives 4.
uint8_t ApproxHexDistance(int16_t column1, int16_t row1, int16_t column2, int16_t row2) {
    uint8_t dc = static_cast<uint8_t>(std::abs(column1 - column2));
    uint8_t dr = static_cast<uint8_t>(std::abs(row1 - row2));
    return dc > dr ? static_cast<uint8_t>(dc + dr / 2) : static_cast<uint8_t>(dr + dc / 2);
}

// The y of the hex centre. Row 1 lies at 44 and row 0 at -24, above the top edge of the map
// picture.
int16_t HexRowToY(int16_t row) {
    HexMetrics m = Metrics();
    return static_cast<int16_t>(m.rowPitch * (row - 1) + m.halfHeight);
}

// The x of the hex centre; column 0 lies at 0 in even rows and at 38 in odd ones.
int16_t HexColToX(int16_t column, int16_t row) {
    HexMetrics m = Metrics();
    return static_cast<int16_t>(m.columnPitch * column + ((row & 1) ? m.halfWidth : 0));
}

void HexToPixel(int16_t column, int16_t row, int16_t* x, int16_t* y) {
    *x = HexColToX(column, row);
    *y = HexRowToY(row);
}

// Compares the distances to two candidate centres, one in each of the rows the point can belong
// to. For (100, 100) r is 1; the centre (76, 112) is nearer than (114, 44), so the result is
// column 1, row 2.
bool MapPixelToHex(int16_t x, int16_t y, int16_t* column, int16_t* row) {
    HexMetrics m = Metrics();
    const int32_t W = m.columnPitch, P = m.rowPitch, H = m.halfHeight, V = m.halfWidth;
    int32_t r = y / P;
    bool odd = (r % 2) != 0;
    int32_t k, h;
    if (odd) {
        k = (x + V) / W;
        h = (x + V) / V;
    } else {
        k = x / W;
        h = x / V;
    }
    // Tells which half of the column the point is in, and so on which side the second candidate
    // lies.
    h = h % 2;
    // First candidate: hex (k, r + 1); second: the neighbour in row r.
    int32_t yA = r * P + H;
    int32_t xA = odd ? k * W : k * W + V;
    int32_t yB = (r - 1) * P + H;
    int32_t xB = h != 0 ? xA + V : xA - V;
    int32_t distA = (y - yA) * (y - yA) + (x - xA) * (x - xA);
    int32_t distB = (y - yB) * (y - yB) + (x - xB) * (x - xB);
    int32_t c, rr;
    if (distA < distB) {
        c = k;
        rr = r + 1;
    } else {
        rr = r;
        c = odd ? x / W : (h != 0 ? k + 1 : k);
    }
    *column = static_cast<int16_t>(c);
    *row = static_cast<int16_t>(rr);
    // Only negative results fail; the far edges of the map are not tested here.
    return c >= 0 && rr >= 0;
}

bool ScreenToHex(int16_t x, int16_t y, int16_t* column, int16_t* row) {
    // Outside the view the outputs keep their old values, while a failed conversion below sets
    // both to -1.
    if (x < gViewLeft || x > gViewRight || y < gViewTop || y > gViewBottom) return false;
    int32_t scale = gZoomOut ? 2 : 1;
    int16_t mapX = static_cast<int16_t>(gViewX + (x - gViewLeft) * scale);
    int16_t mapY = static_cast<int16_t>(gViewY + (y - gViewTop) * scale);
    if (!MapPixelToHex(mapX, mapY, column, row)) {
        *column = -1;
        *row = -1;
        return false;
    }
    return true;
}

void ScreenToScaledMap(const ShapeEntry* entry, int32_t x, int32_t y, int32_t /*unused*/, int32_t* outX, int32_t* outY,
                       float scale) {
    // Without an entry the offsets are 0: at scale 2, x 600 gives 300 - 199 = 101. The scale must
    // not be 0.
    int32_t xOffset = entry != nullptr ? entry->xOffset : 0;
    int32_t yOffset = entry != nullptr ? entry->yOffset : 0;
    *outX = static_cast<int32_t>(x / scale - static_cast<int32_t>(399 / scale) + static_cast<int32_t>(xOffset / scale));
    *outY = static_cast<int32_t>(y / scale - static_cast<int32_t>(299 / scale) + static_cast<int32_t>(yOffset / scale));
}

int16_t GetHexTerrain(int16_t column, int16_t row) {
    if (!IsMapHex(column, row)) return -1;
    // This rejects only column 0 of the even rows, whose centre is at x 0.
    if (HexColToX(column, row) < 20) return -1;
    int16_t terrain = gGameMap.cells[row][column].terrain;
    return (terrain >= 0 && terrain < kTerrainTypes) ? terrain : -1;
}

bool HexHasRoad(int16_t column, int16_t row) { return IsMapHex(column, row) && gGameMap.cells[row][column].roads != 0; }

// Never null: a hex off the grid yields the cell of hex (0, 0), so a caller that writes through
// the pointer must test the hex first. GetHexCellB and GetHexOccupant do the same.
ScenarioCell* GetHexCellA(int16_t column, int16_t row) {
    if (!IsGridHex(column, row)) return &gScenario.cells[0][0];
    return &gScenario.cells[row][column];
}

MapCell* GetHexCellB(int16_t column, int16_t row) {
    if (!IsGridHex(column, row)) return &gGameMap.cells[0][0];
    return &gGameMap.cells[row][column];
}

uint8_t* GetHexOccupant(int16_t column, int16_t row) {
    if (!IsGridHex(column, row)) return &gMoveGrid[0][0].occupantPlayer;
    return &gMoveGrid[row][column].occupantPlayer;
}

bool GetUnitAtHex(int16_t column, int16_t row, uint8_t evenHidden, uint8_t* player, uint8_t* unitIx) {
    if (!IsGridHex(column, row)) return false;
    const MoveCell& cell = gMoveGrid[row][column];
    if (cell.occupantPlayer >= kMaxPlayers) return false;
    *player = cell.occupantPlayer;
    *unitIx = cell.occupantUnitIx;
    // The outputs are already filled here, so they name the occupant even when the result is false
    // because the unit is hidden.
    if (cell.occupantPlayer == gWhichPlayerAmI || gFogOfWar == 0 || evenHidden) return true;
    const UnitRecord* unit = GetUnit(cell.occupantPlayer, cell.occupantUnitIx);
    return unit != nullptr && (unit->spotState & 0x0F) == 1;
}

// Looks only at objects in motion and compares the position in the unit's record, not the move
// grid. The first match in slot order wins.
bool FindUnitObjectAtHex(int16_t column, int16_t row, uint8_t* player, uint8_t* unitIx) {
    if (column < 0 || column >= 50 || row < 0 || row >= 50) return false;
    for (int i = 0; i < kMovingObjectSlots; ++i) {
        int16_t objectIx = gMovingObjects[i];
        if (!IsObjectIndex(objectIx)) continue;
        const ObjectRecord& object = gObject[objectIx];
        if (object.kind != kUnitObject || !(object.flags & OBJ_MOVING)) continue;
        if (!(object.flags & (OBJ_VISIBLE | OBJ_SHOWN))) continue;
        const UnitRecord* unit = GetUnit(object.player, object.unitIx);
        if (unit == nullptr || unit->x != column || unit->y != row) continue;
        *player = static_cast<uint8_t>(object.player);
        *unitIx = static_cast<uint8_t>(object.unitIx & 0xFF);
        return true;
    }
    return false;
}

namespace {

// The object of the unit the location map puts on the hex, or null.
ObjectRecord* OccupantObject(int16_t column, int16_t row) {
    // Unlike GetUnitAtHex this makes no visibility test, so a hidden unit's object is found too.
    if (!IsGridHex(column, row)) return nullptr;
    const MoveCell& cell = gMoveGrid[row][column];
    if (cell.occupantPlayer >= kMaxPlayers) return nullptr;
    const UnitRecord* unit = GetUnit(cell.occupantPlayer, cell.occupantUnitIx);
    if (unit == nullptr || !IsObjectIndex(unit->objectIx)) return nullptr;
    return &gObject[unit->objectIx];
}

}  // namespace

void MarkHexUnitObject(int16_t column, int16_t row) {
    if (ObjectRecord* object = OccupantObject(column, row)) object->flags |= OBJ_MARKED;
}

void UnmarkHexUnitObject(int16_t column, int16_t row) {
    if (ObjectRecord* object = OccupantObject(column, row)) {
        object->flags &= ~static_cast<uint32_t>(OBJ_MARKED);
        // The redraw flag makes the cleared mark show in the picture.
        object->flags |= OBJ_REDRAW;
    }
}
