// The battlefield's terrain: one global record, gGameMap, holding the number
// of the map picture drawn under the hexes, the map's size in hexes and a
// 45 x 40 grid of cells with each hex's terrain and roads. A ".map" file is the
// raw 14,561-byte image of the record. The scenario's own per-hex attributes
// overlay this grid in the scenario cells (world/scenario_file.h).
#pragma once

#include <cstddef>
#include <cstdint>

// Every per-hex array of the game world has this size, whatever the map's.
constexpr int kMapColumns = 45;
constexpr int kMapRows = 40;

// MapCell.terrain: one row of the terrain cost table per type, in this order.
enum TerrainType : int16_t {
    TERRAIN_NONE = -1,
    TERRAIN_SYLHARI = 0,
    TERRAIN_IMPERIAL = 1,
    TERRAIN_ROAD = 2,
    TERRAIN_CLEAR = 3,
    TERRAIN_ROUGH = 4,
    TERRAIN_HILL = 5,
    TERRAIN_MOUNTAIN = 6,
    TERRAIN_VOLCANO = 7,
    TERRAIN_FOREST = 8,
    TERRAIN_JUNGLE = 9,
    TERRAIN_SWAMP = 10,
    TERRAIN_BRIDGE = 11,
    TERRAIN_RIVER = 12,
    TERRAIN_OCEAN = 13,
};
constexpr int kTerrainTypes = 14;

#pragma pack(push, 1)
struct MapCell {
    int16_t terrain;    // TerrainType 0..13; -1 after a reset
    uint8_t roads;      // bit d: a road towards the neighbour in direction d; 255 after a reset
    uint8_t reserved3;  // 0 after a reset
    uint8_t reserved4;  // 0 after a reset
    uint8_t reserved5[2];
};

struct MapSize {
    uint16_t x;  // columns, at most 45
    uint16_t y;  // rows, at most 40
};

struct MapRecord {
    int16_t picture;  // map picture under the hexes; 1..24 carry decorations; negative = invalid
    MapSize max;      // the map's size in hexes (set again from the picture when it is drawn)
    uint32_t reserved6;
    MapCell cells[kMapRows][kMapColumns];  // row-major: cells[y][x]
    uint8_t reserved12610;
    uint8_t reservedRecords[50][38];  // the new-game reset zeroes the first four 16-bit words of each
    uint8_t reserved14511[50];
};
#pragma pack(pop)
static_assert(sizeof(MapCell) == 7, "MapCell is 7 bytes");
static_assert(sizeof(MapRecord) == 14561, "MapRecord is 14,561 bytes");
static_assert(offsetof(MapRecord, max) == 2);
static_assert(offsetof(MapRecord, reserved6) == 6);
static_assert(offsetof(MapRecord, cells) == 10);
static_assert(offsetof(MapRecord, reserved12610) == 12610);
static_assert(offsetof(MapRecord, reservedRecords) == 12611);
static_assert(offsetof(MapRecord, reserved14511) == 14511);

extern MapRecord gGameMap;
// Puts the map record back as the program starts it (tests run one after
// another in one process).
void ResetMapGlobals();

// Decorations: per map picture 1..24, three positions on the map surface
// (x -1: no decoration in that slot); slot i shows frames 8i..8i+7 of the
// picture's animation shape set.
constexpr int kDecoratedPictures = 24;
constexpr int kDecorationSlots = 3;
struct DecorationPos {
    int16_t x;
    int16_t y;
};
extern const DecorationPos kMapDecorations[kDecoratedPictures][kDecorationSlots];

// Loads a map file into gGameMap, draws its picture and creates its
// decoration objects. `name`'s extension is replaced by ".map" (in a copy);
// with `fromScenarioDir` the name is taken in the scenario folder, else as a
// path. False when the file is missing, not exactly 14,561 bytes or its size
// in hexes is beyond 45 x 40 (gGameMap then unchanged), when the picture
// number is negative, or when no object is left for a decoration.
bool LoadMapFile(const char* name, uint8_t fromScenarioDir);
// Writes gGameMap to `path` (through a temporary file); `picture` replaces
// the record's picture number first unless it is negative. False when the
// file cannot be created (the "ERROR" box shown) or written.
bool SaveMapFile(const char* path, int16_t picture);
// The new-game reset of the record.
void ResetGameMap();
