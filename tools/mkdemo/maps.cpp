// The two demo maps: their terrain laid out hex by hex, the map records, and
// the picture tiles painted from them (one look per terrain type, every hex
// where the game's hex geometry puts it, roads drawn along their road bits).
#include "engine/shapes16.h"
#include "foundation/memory.h"
#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/output.h"
#include "tools/mkdemo/world_data.h"
#include "world/hex.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace mkdemo {

namespace {

constexpr int kTileWidth = 640;
constexpr int kTileHeight = 480;
// Directions 0 and 4 are left out: in the step tables below they repeat the step of an adjacent
// direction, so a hex has six distinct neighbours and road bits 0 and 4 stay clear.
const uint8_t kNeighbours[] = {1, 2, 3, 5, 6, 7};

// A map before it becomes a record. BuildRecord accepts rows, indexed [y][x], only when its size
// agrees with a picture of tileColumns by tileRows tiles, so a change to one needs a matching
// change to the other.
struct MapPlan {
    int picture;
    int tileColumns;
    int tileRows;
    std::vector<std::string> rows;  // one letter per hex
};

// Letters of the layouts: the terrain types 0..13.
int TerrainOf(char c) {
    switch (c) {
        case 'S':
            return TERRAIN_SYLHARI;
        case 'I':
            return TERRAIN_IMPERIAL;
        case '=':
            return TERRAIN_ROAD;
        case '.':
            return TERRAIN_CLEAR;
        case 'r':
            return TERRAIN_ROUGH;
        case 'h':
            return TERRAIN_HILL;
        case 'M':
            return TERRAIN_MOUNTAIN;
        case 'V':
            return TERRAIN_VOLCANO;
        case 'F':
            return TERRAIN_FOREST;
        case 'J':
            return TERRAIN_JUNGLE;
        case 'w':
            return TERRAIN_SWAMP;
        case 'B':
            return TERRAIN_BRIDGE;
        case '~':
            return TERRAIN_RIVER;
        case 'O':
            return TERRAIN_OCEAN;
        // Fail ends the program, so a mistyped letter stops the run and no return is needed after
        // the switch.
        default:
            Fail(std::string("unknown terrain letter ") + c);
    }
}

// Map 1, "Silverbrook": 18 x 15 hexes on 2 x 2 tiles. A river runs north to
// south in column 10, crossed by two roads; glades in the west, an Imperial
// town in the east, mountains and a volcano in the north-east.
MapPlan PlanSilverbrook() {
    // Two by two tiles make a picture of 1280 x 960 pixels, from which BuildRecord derives the
    // expected size. Each string must stay 18 letters long; the trailing numbers are the y of the
    // row.
    return {1,
            2,
            2,
            {
                "OOOOOFFF..~.hhMMMM",  // 0
                "OOOOFFFF..~.hhMVMM",  // 1
                "OOOFFSSF..~..hhMMM",  // 2
                "OOFFSSSF..~w.rhhMM",  // 3
                "OJJFSSS...~w..rhhM",  // 4
                "OJJF.S....~ww..rhh",  // 5
                "OJJ.......~w....rh",  // 6
                "O.SS======B===III.",  // 7
                "...F......~...III.",  // 8
                "..FFF...h.~....II.",  // 9
                ".FFFF..hh.~ww..I..",  // 10
                "..FF.=====B====...",  // 11
                ".rrFF...hh~w...rOO",  // 12
                "..rr....h.~...rOOO",  // 13
                "OOOOO...hh~...OOOO",  // 14
            }};
}

// Map 2, "Four Crowns": 26 x 23 hexes on 3 x 3 tiles, for four armies: a
// river across the middle row with two bridges, two roads north to south and
// two east to west, a realm in each corner.
MapPlan PlanFourCrowns() {
    const int columns = 26;
    const int rows = 23;
    // The grid starts as clear ground and is painted in layers, each overwriting what lies below
    // it. The order matters: woods and hills first, then realms, sea and river, then roads across
    // the river, and the bridges last.
    std::vector<std::string> grid(rows, std::string(columns, '.'));
    auto put = [&](int x, int y, char c) {
        if (x >= 0 && x < columns && y >= 0 && y < rows) grid[y][x] = c;
    };
    // Sets c on roughly percent of the hexes of a rectangle, both corners included. The hash is
    // scaled to a percentage: 128 gives 128 * 100 / 256 = 50, which passes for 55 but not for 50.
    // Position and seed alone decide, so a layout repeats from run to run.
    auto scatter = [&](int x0, int y0, int x1, int y1, char c, int percent, uint32_t seed) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (static_cast<int>(Hash(x, y, seed) * 100 / 256) < percent) put(x, y, c);
    };
    scatter(0, 0, 6, 9, 'F', 55, 11);      // the glades' woods
    scatter(19, 0, 25, 9, 'r', 40, 12);    // broken ground in the north-east
    scatter(1, 12, 6, 19, 'J', 60, 13);    // jungle in the south-west
    scatter(7, 12, 11, 14, 'w', 55, 14);   // marsh on the south bank
    scatter(19, 13, 25, 21, 'h', 50, 15);  // hills in the south-east
    scatter(11, 6, 14, 9, 'h', 45, 16);    // the central heights
    scatter(13, 14, 16, 17, 'F', 60, 17);  // a wood south of the river
    scatter(9, 1, 12, 3, 'r', 35, 18);
    for (int y = 17; y < rows; ++y)
        for (int x = 23; x < columns; ++x) put(x, y, 'M');
    put(23, 19, 'V');
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 4; ++x) put(x, y, 'S');
    for (int y = 1; y <= 3; ++y)
        for (int x = 21; x <= 24; ++x) put(x, y, 'I');
    for (int y = 19; y <= 20; ++y)
        for (int x = 19; x <= 21; ++x) put(x, y, 'I');
    for (int y = 19; y <= 20; ++y)
        for (int x = 2; x <= 4; ++x) put(x, y, 'S');
    for (int y = 14; y < rows; ++y) put(0, y, 'O'), put(1, y, 'O');
    for (int x = 0; x <= 5; ++x) put(x, 21, 'O'), put(x, 22, 'O');
    for (int x = 0; x < columns; ++x) put(x, 11, '~');
    // These columns cross row 11 and replace the river there; the bridge letters below then take
    // over just those crossings, (6, 11) and (18, 11).
    for (int y = 1; y <= 20; ++y) put(6, y, '='), put(18, y, '=');
    for (int x = 6; x <= 18; ++x) put(x, 4, '='), put(x, 17, '=');
    put(6, 11, 'B');
    put(18, 11, 'B');
    return {2, 3, 3, grid};
}

MapPlan Plan(int n) { return n == 0 ? PlanSilverbrook() : PlanFourCrowns(); }

// A bridge counts as road, so the roads on both banks link to it and through it.
bool IsRoadLetter(char c) { return c == '=' || c == 'B'; }

// The map record of a plan: its size is that of the picture (the hex under
// the picture's far corner, plus one), as the game works it out.
MapRecord BuildRecord(const MapPlan& plan) {
    MapRecord record;
    // Clears every road mask, since the bits are later only added with |=, and leaves no stray
    // bytes in a record that is copied as raw memory.
    std::memset(&record, 0, sizeof record);
    int16_t lastColumn = 0;
    int16_t lastRow = 0;
    // The far corner of 1280 x 960 must fall in column 17, row 14 for Silverbrook's 18 x 15 layout
    // to pass the checks below.
    MapPixelToHex(static_cast<int16_t>(plan.tileColumns * kTileWidth),
                  static_cast<int16_t>(plan.tileRows * kTileHeight), &lastColumn, &lastRow);
    const int columns = lastColumn + 1;
    const int rows = lastRow + 1;
    if (static_cast<int>(plan.rows.size()) != rows) Fail("demo map layout has the wrong number of rows");
    record.picture = static_cast<int16_t>(plan.picture);
    record.max.x = static_cast<uint16_t>(columns);
    record.max.y = static_cast<uint16_t>(rows);
    for (auto& row : record.cells)
        for (MapCell& cell : row) cell.terrain = TERRAIN_NONE;
    for (int y = 0; y < rows; ++y) {
        if (static_cast<int>(plan.rows[y].size()) != columns) Fail("demo map layout has a row of the wrong width");
        for (int x = 0; x < columns; ++x) {
            const char c = plan.rows[y][x];
            MapCell& cell = record.cells[y][x];
            cell.terrain = static_cast<int16_t>(TerrainOf(c));
            if (!IsRoadLetter(c)) continue;
            for (uint8_t d : kNeighbours) {
                int16_t nx = static_cast<int16_t>(x);
                int16_t ny = static_cast<int16_t>(y);
                // The neighbour on the layout, whatever the current map.
                static const int kEven[8][2] = {{0, -1}, {0, -1}, {1, 0}, {0, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
                // Steps {dx, dy} by direction: 1 to 3 go up-right, right and down-right, 5 to 7
                // down-left, left and up-left. Odd rows lie half a hex further right, so their
                // right-hand diagonals step to x + 1 and their left-hand ones keep x; in even rows
                // the right-hand ones keep x and the left-hand ones step to x - 1.
                static const int kOdd[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {-1, 0}, {0, -1}};
                const int(*step)[2] = (y & 1) ? kOdd : kEven;
                nx = static_cast<int16_t>(nx + step[d][0]);
                ny = static_cast<int16_t>(ny + step[d][1]);
                if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
                // Both hexes of a pair pass this test, so links are mutual: bit d here matches bit
                // d ^ 4 there. The Silverbrook bridge at (10, 7) has road at (11, 7) and (9, 7),
                // bits 2 and 6, which makes 4 + 64 = 68.
                if (IsRoadLetter(plan.rows[ny][nx])) cell.roads |= static_cast<uint8_t>(1u << d);
            }
        }
    }
    return record;
}

// ---- painting -------------------------------------------------------------

struct HexGrid {
    int width;
    int height;
    std::vector<int16_t> column;  // per pixel: the hex it belongs to
    std::vector<int16_t> row;
};

// Looks up the hex of each pixel once and stores it row by row, pixel (x, y) at y * width + x.
// PaintMap uses the same index to compare a pixel with those to its right and below.
HexGrid MapPixels(int width, int height) {
    HexGrid grid{width, height, std::vector<int16_t>(size_t(width) * height),
                 std::vector<int16_t>(size_t(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int16_t c = 0;
            int16_t r = 0;
            MapPixelToHex(static_cast<int16_t>(x), static_cast<int16_t>(y), &c, &r);
            grid.column[size_t(y) * width + x] = c;
            grid.row[size_t(y) * width + x] = r;
        }
    }
    return grid;
}

// Hexes outside the record count as ocean, so a rim pixel that falls in one still gets a colour
// and cells is not indexed out of range.
int TerrainAt(const MapRecord& record, int column, int row) {
    if (column < 0 || row < 0 || column >= record.max.x || row >= record.max.y) return TERRAIN_OCEAN;
    return record.cells[row][column].terrain;
}

// The ground of a terrain type at a pixel: a colour with grain in short
// horizontal runs (so the tiles stay compact when run-length coded).
uint16_t Ground(int terrain, int x, int y) {
    // Shifting makes nearby pixels share a hash: n changes every 4 pixels across and 2 down, fine
    // every 8 and 4. Subtracting 128 lets the grain darken as well as lighten; a larger divisor
    // below makes it fainter.
    const int n = static_cast<int>(Hash(x >> 2, y >> 1, 7 + terrain)) - 128;
    const int fine = static_cast<int>(Hash(x >> 3, y >> 2, 91 + terrain)) - 128;
    switch (terrain) {
        case TERRAIN_SYLHARI:
            return Shade(Rgb(58, 140, 92), n / 14 + fine / 18);
        case TERRAIN_IMPERIAL: {
            const bool seam = (x % 24) == 0 || (y % 24) == 0;
            return Shade(seam ? Rgb(96, 98, 104) : Rgb(140, 142, 146), n / 20);
        }
        case TERRAIN_ROAD:
        case TERRAIN_CLEAR:
            return Shade(Rgb(120, 164, 76), n / 12 + fine / 20);
        case TERRAIN_ROUGH:
            return Shade(Rgb(146, 132, 90), n / 9);
        case TERRAIN_HILL:
            return Shade(Rgb(132, 150, 74), n / 12);
        case TERRAIN_MOUNTAIN:
            return Shade(Rgb(128, 122, 116), n / 8);
        case TERRAIN_VOLCANO:
            return Shade(Rgb(70, 58, 54), n / 8);
        case TERRAIN_FOREST:
            return Shade(Rgb(54, 104, 44), n / 10);
        case TERRAIN_JUNGLE:
            return Shade(Rgb(60, 128, 36), n / 9);
        case TERRAIN_SWAMP: {
            const bool pool = Hash(x >> 4, y >> 3, 33) < 70;
            return pool ? Shade(Rgb(64, 96, 88), n / 16) : Shade(Rgb(96, 110, 60), n / 10);
        }
        case TERRAIN_BRIDGE:
        case TERRAIN_RIVER: {
            const bool ripple = ((x + (y >> 1) * 3) % 29) < 2 && Hash(x >> 3, y, 5) < 90;
            return ripple ? Rgb(150, 190, 226) : Shade(Rgb(58, 112, 176), n / 20);
        }
        case TERRAIN_OCEAN: {
            // The wave's offset can take x below 0 at the left edge: the
            // remainder is taken into 0..40 there too.
            const int wave = x + static_cast<int>(6 * std::sin(y * 0.09)) + 41;
            const bool crest = (wave % 41) < 2 && (y % 13) < 2;
            return crest ? Rgb(170, 200, 230) : Shade(Rgb(28, 64, 130), n / 20);
        }
        default:
            return Rgb(0, 0, 0);
    }
}

// The same hex and seed give the same number, so features do not move between runs. PaintFeatures
// gives each use its own block of seeds, such as 100 + i for x and 200 + i for y, to keep the
// values apart.
float Rand01(int column, int row, uint32_t seed) { return Hash(column, row, seed) / 255.0f; }

// What stands on a hex: trees, peaks, buildings, pools.
void PaintFeatures(Canvas& cv, int terrain, int column, int row, float cx, float cy) {
    switch (terrain) {
        case TERRAIN_FOREST:
        case TERRAIN_JUNGLE: {
            const bool jungle = terrain == TERRAIN_JUNGLE;
            const int trees = jungle ? 11 : 8;
            for (int i = 0; i < trees; ++i) {
                // Rand01 minus a half spans -0.5 to 0.5, so trunks stand up to 26 pixels left or
                // right of the centre and 28 above or below; the crown adds a radius of 7 to 12.
                const float tx = cx + (Rand01(column, row, 100 + i) - 0.5f) * 52;
                const float ty = cy + (Rand01(column, row, 200 + i) - 0.5f) * 56;
                const float r = 7 + Rand01(column, row, 300 + i) * 5;
                const uint16_t leaf = jungle ? Rgb(52, 150, 30) : Rgb(34, 86, 34);
                DitherEllipse(cv, tx + 3, ty + 4, r, r * 0.7f, Rgb(20, 40, 20));
                FillEllipse(cv, tx, ty, r, r, leaf);
                FillEllipse(cv, tx - r / 3, ty - r / 3, r / 2, r / 2, Shade(leaf, 40));
            }
            if (jungle) {
                for (int i = 0; i < 3; ++i) {
                    const float vx = cx + (Rand01(column, row, 400 + i) - 0.5f) * 40;
                    Line(cv, vx, cy - 22, vx + 6, cy + 20, 1.5f, Rgb(110, 170, 40));
                }
            }
            break;
        }
        case TERRAIN_SYLHARI: {
            RingEllipse(cv, cx, cy + 6, 18, 11, 3, Rgb(214, 220, 226));
            for (int i = 0; i < 4; ++i) {
                const float tx = cx + (Rand01(column, row, 500 + i) - 0.5f) * 48;
                const float ty = cy + (Rand01(column, row, 600 + i) - 0.5f) * 46;
                FillEllipse(cv, tx, ty, 6, 6, Rgb(190, 230, 200));
                FillEllipse(cv, tx - 2, ty - 2, 2.5f, 2.5f, Rgb(250, 250, 240));
            }
            break;
        }
        case TERRAIN_IMPERIAL: {
            for (int i = 0; i < 3; ++i) {
                const float bx = cx - 24 + i * 16 + (Rand01(column, row, 700 + i) - 0.5f) * 6;
                const float by = cy - 16 + (Rand01(column, row, 800 + i) - 0.5f) * 20;
                FillRect(cv, static_cast<int>(bx), static_cast<int>(by), 13, 18, Rgb(88, 84, 96));
                FillRect(cv, static_cast<int>(bx), static_cast<int>(by), 13, 5, Rgb(150, 60, 50));
                FillRect(cv, static_cast<int>(bx) + 4, static_cast<int>(by) + 9, 4, 5, Rgb(230, 210, 120));
            }
            break;
        }
        case TERRAIN_ROUGH: {
            for (int i = 0; i < 7; ++i) {
                const float sx = cx + (Rand01(column, row, 900 + i) - 0.5f) * 54;
                const float sy = cy + (Rand01(column, row, 1000 + i) - 0.5f) * 54;
                FillEllipse(cv, sx + 1, sy + 1, 4, 3, Rgb(70, 62, 50));
                FillEllipse(cv, sx, sy, 4, 3, Rgb(168, 160, 150));
            }
            break;
        }
        case TERRAIN_HILL: {
            FillEllipse(cv, cx + 4, cy + 6, 28, 17, Rgb(96, 110, 52));
            FillEllipse(cv, cx, cy, 26, 16, Rgb(150, 168, 86));
            FillEllipse(cv, cx - 8, cy - 5, 12, 7, Rgb(176, 190, 110));
            break;
        }
        case TERRAIN_MOUNTAIN:
        case TERRAIN_VOLCANO: {
            const bool volcano = terrain == TERRAIN_VOLCANO;
            const uint16_t rock = volcano ? Rgb(58, 46, 44) : Rgb(110, 104, 98);
            FillPolygon(cv, {{cx - 30, cy + 22}, {cx, cy - 30}, {cx + 30, cy + 22}}, rock);
            FillPolygon(cv, {{cx, cy - 30}, {cx + 30, cy + 22}, {cx + 6, cy + 22}}, Shade(rock, -30));
            if (volcano) {
                FillEllipse(cv, cx, cy - 24, 9, 5, Rgb(240, 90, 20));
                FillEllipse(cv, cx, cy - 24, 5, 3, Rgb(255, 210, 60));
                Line(cv, cx - 2, cy - 20, cx - 10, cy + 12, 3, Rgb(220, 70, 20));
            } else {
                // The slope falls 52 pixels over a half width of 30, so 13 below the peak the
                // mountain reaches 13 * 30 / 52 = 7.5 to each side; a cap of 9 covers the rock
                // there and overhangs a little.
                FillPolygon(cv, {{cx - 9, cy - 17}, {cx, cy - 30}, {cx + 9, cy - 17}}, Rgb(240, 244, 248));
            }
            break;
        }
        case TERRAIN_SWAMP: {
            for (int i = 0; i < 6; ++i) {
                const float rx = cx + (Rand01(column, row, 1100 + i) - 0.5f) * 50;
                const float ry = cy + (Rand01(column, row, 1200 + i) - 0.5f) * 50;
                Line(cv, rx, ry, rx - 2, ry - 9, 1.5f, Rgb(150, 140, 70));
                Line(cv, rx + 3, ry, rx + 4, ry - 8, 1.5f, Rgb(130, 126, 60));
            }
            break;
        }
        // Clear land, road, bridge, river and ocean end up here. That keeps roads and bridge decks
        // visible, because PaintMap calls this after PaintRoads.
        default:
            break;
    }
}

void HexCentre(int column, int row, float* x, float* y) {
    int16_t px = 0;
    int16_t py = 0;
    HexToPixel(static_cast<int16_t>(column), static_cast<int16_t>(row), &px, &py);
    *x = px;
    *y = py;
}

// Roads run from each road hex's centre to the edge shared with every
// neighbour its road bits name; a bridge gets a deck of planks.
void PaintRoads(Canvas& cv, const MapRecord& record) {
    // The first pass lays the broad dark edging of the whole road net, the second the narrower
    // light surface. In a single pass, a hex's edging would cover the finished surface of its
    // neighbour. Widths 16 and 11 leave 2.5 of edging on each side, as do 24 and 19 for bridges.
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < record.max.y; ++y) {
            for (int x = 0; x < record.max.x; ++x) {
                const MapCell& cell = record.cells[y][x];
                // A road or bridge hex without links is not drawn at all. BuildRecord cannot
                // produce 255, as it never sets bits 0 and 4.
                if (cell.roads == 0 || cell.roads == 255) continue;
                float cx, cy;
                HexCentre(x, y, &cx, &cy);
                const bool bridge = cell.terrain == TERRAIN_BRIDGE;
                for (uint8_t d : kNeighbours) {
                    if (!(cell.roads & (1u << d))) continue;
                    static const int kEven[8][2] = {{0, -1}, {0, -1}, {1, 0},  {0, 1},
                                                    {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
                    static const int kOdd[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {0, 1}, {-1, 0}, {0, -1}};
                    const int(*step)[2] = (y & 1) ? kOdd : kEven;
                    float nx, ny;
                    HexCentre(x + step[d][0], y + step[d][1], &nx, &ny);
                    // The point halfway between the two centres lies on the shared edge. Each hex
                    // draws only its own half, and the mutual bits make the halves meet.
                    const float ex = (cx + nx) / 2;
                    const float ey = (cy + ny) / 2;
                    if (pass == 0) {
                        Line(cv, cx, cy, ex, ey, bridge ? 24.0f : 16.0f, bridge ? Rgb(70, 48, 30) : Rgb(96, 80, 56));
                    } else {
                        Line(cv, cx, cy, ex, ey, bridge ? 19.0f : 11.0f,
                             bridge ? Rgb(150, 108, 64) : Rgb(186, 164, 120));
                    }
                }
                if (pass == 0) FillEllipse(cv, cx, cy, bridge ? 12.0f : 8.0f, bridge ? 12.0f : 8.0f, Rgb(96, 80, 56));
                if (pass == 1)
                    FillEllipse(cv, cx, cy, bridge ? 9.5f : 5.5f, bridge ? 9.5f : 5.5f,
                                bridge ? Rgb(150, 108, 64) : Rgb(186, 164, 120));
            }
        }
    }
}

Canvas PaintMap(const MapRecord& record, int width, int height) {
    const HexGrid grid = MapPixels(width, height);
    Canvas cv(width, height, Rgb(0, 0, 0));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            const int terrain = TerrainAt(record, grid.column[i], grid.row[i]);
            uint16_t colour = Ground(terrain, x, y);
            // A faint line where one hex meets the next.
            const bool edge =
                (x + 1 < width && (grid.column[i + 1] != grid.column[i] || grid.row[i + 1] != grid.row[i])) ||
                (y + 1 < height && (grid.column[i + width] != grid.column[i] || grid.row[i + width] != grid.row[i]));
            // Only the pixels to the right and below are compared, so the line is one pixel thick
            // and lies on one side of the border.
            if (edge) colour = Shade(colour, -26);
            cv.Put(x, y, colour);
        }
    }
    // Roads must follow the ground, which sets every pixel. Features come last, row by row from
    // the top, so trees may overhang a nearby road and lower hexes overlap upper ones.
    PaintRoads(cv, record);
    for (int y = 0; y < record.max.y; ++y) {
        for (int x = 0; x < record.max.x; ++x) {
            float cx, cy;
            HexCentre(x, y, &cx, &cy);
            PaintFeatures(cv, record.cells[y][x].terrain, x, y, cx, cy);
        }
    }
    return cv;
}

bool WriteTiles(const std::string& folder, int picture, const Canvas& cv, int tileColumns, int tileRows) {
    for (int tc = 0; tc < tileColumns; ++tc) {
        for (int tr = 0; tr < tileRows; ++tr) {
            char name[64];
            // The name holds the picture number in two digits, then the tile's column and row:
            // picture 2, column 1, row 2 gives map0212.s16. Column and row need to stay below 10
            // to keep this form.
            if (picture >= 10) {
                std::snprintf(name, sizeof name, "map%i%i%i.s16", picture, tc, tr);
            } else {
                std::snprintf(name, sizeof name, "map0%i%i%i.s16", picture, tc, tr);
            }
            ShapeImage16 shape{};
            const int left = tc * kTileWidth;
            const int top = tr * kTileHeight;
            if (!CutShape(cv.Pixels(), cv.Width(), cv.Height(), left, top, left + kTileWidth - 1, top + kTileHeight - 1,
                          &shape)) {
                return false;
            }
            const std::string path = GameFolderPath(folder) + "map\\" + name;
            const bool written = WriteShapeFile16(1, &shape, path.c_str());
            // Freed before the result is looked at, so a failed write releases the block as well.
            MemFree(shape.block);
            if (!written) return false;
        }
    }
    return true;
}

// Indexed by the same n as Plan, so both must keep the same order.
const char* const kMapFileNames[kDemoMapCount] = {"silverbrook.map", "fourcrowns.map"};

}  // namespace

MapRecord DemoMapRecord(int n) { return BuildRecord(Plan(n)); }

std::string GameFolderPath(const std::string& folder) {
    std::string path = std::filesystem::absolute(folder).string();
    for (char& c : path)
        if (c == '/') c = '\\';
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

bool WriteDemoMaps(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder) / "map", ec);
    std::filesystem::create_directories(std::filesystem::path(folder) / "scenario", ec);
    for (int n = 0; n < kDemoMapCount; ++n) {
        const MapPlan plan = Plan(n);
        const MapRecord record = BuildRecord(plan);
        const Canvas cv = PaintMap(record, plan.tileColumns * kTileWidth, plan.tileRows * kTileHeight);
        if (!WriteTiles(folder, plan.picture, cv, plan.tileColumns, plan.tileRows)) return false;
        // SaveMapFile receives just a path and a picture number, so the map has to be in gGameMap
        // before the call. The global still holds the last demo map afterwards.
        std::memcpy(&gGameMap, &record, sizeof gGameMap);
        const std::string path = GameFolderPath(folder) + "scenario\\" + kMapFileNames[n];
        if (!SaveMapFile(path.c_str(), record.picture)) return false;
    }
    return true;
}

// The && starts the scenarios only once all maps have been written.
bool WriteDemoMapsAndScenarios(const std::string& folder) {
    return WriteDemoMaps(folder) && WriteDemoScenarios(folder);
}

}  // namespace mkdemo
