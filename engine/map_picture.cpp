// The map picture: composing it from its tile files, the clean and working
// copies, and the objective flags drawn on it.
#include "engine/map_view.h"

#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/paths.h"
#include "foundation/shape_tables.h"
#include "net/multiplayer_setup.h"
#include "screens/campaign.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/units.h"

#include <algorithm>
#include <cstdio>

int16_t gCurrentMap = -1;
int16_t gMapPictureWidth = 0;
int16_t gMapPictureHeight = 0;

namespace {

// Loads one tile file into `table`; a file that cannot be read, holds no
// frame or whose first frame is larger than a tile is refused.
bool LoadTile(int16_t picture, int32_t tileColumn, int32_t tileRow, ShapeTable* table) {
    char name[32];
    MapTileName(picture, tileColumn, tileRow, name, sizeof name);
    char path[kPathMax];
    MakeMapPath(name, path);
    *table = ShapeTable{};
    if (path[0] == '\0' || !LoadShapeTable(path, table, 0)) return false;
    int32_t width = 0;
    int32_t height = 0;
    if (!GetShapeSize(table, 0, &width, &height) || width > kMapTileWidth || height > kMapTileHeight) {
        DebugLog(0, "damaged map tile %s\n", name);
        FreeShapeTable(table);
        return false;
    }
    return true;
}

void FillWithBlack(plat::Surface* surface) {
    if (surface == nullptr) return;
    DDBLTFX fx = {};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0;
    surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// Composes the tiles; false when tile (0, 0) cannot be used.
bool ComposeTiles(int16_t picture) {
    // A missing tile leaves its part of the picture black, not the last map.
    FillWithBlack(gMapBackSurface);
    for (int32_t row = 0; row < kMapTileRows; ++row) {
        for (int32_t column = 0; column < kMapTileColumns; ++column) {
            ShapeTable tile{};
            if (!LoadTile(picture, column, row, &tile)) {
                if (row == 0 && column == 0) return false;
                break;
            }
            DrawShape(&gMapTarget, &tile, 0, kMapTileWidth * column, kMapTileHeight * row);
            if (row == 0) gMapPictureWidth = static_cast<int16_t>(gMapPictureWidth + tile.entries[0].width);
            if (column == 0) gMapPictureHeight = static_cast<int16_t>(gMapPictureHeight + tile.entries[0].height);
            FreeShapeTable(&tile);
        }
    }
    return true;
}

// The map's size in hexes follows from the picture's.
void SetMapSizeFromPicture() {
    int16_t column = 0;
    int16_t row = 0;
    MapPixelToHex(gMapPictureWidth, gMapPictureHeight, &column, &row);
    gGameMap.max.x = static_cast<uint16_t>(std::clamp(column + 1, 0, static_cast<int>(kMapColumns)));
    gGameMap.max.y = static_cast<uint16_t>(std::clamp(row + 1, 0, static_cast<int>(kMapRows)));
}

// Draws the pole and the owner's emblem of a flag whose hex centre is (x, y)
// on the target.
void DrawFlagAt(const ScenarioCell& cell, int32_t x, int32_t y, SurfaceRect* target) {
    int32_t poleWidth = 0;
    int32_t poleHeight = 0;
    if (!GetShapeSize(&gVictoryShapes, 0, &poleWidth, &poleHeight)) return;
    DrawShape(target, &gVictoryShapes, 0, x - poleWidth / 2, y - poleHeight + 44);
    // A hex nobody holds shows the pole alone.
    const int32_t owner = cell.owner();
    if (owner == 0) return;
    const int32_t emblem = PlayerEmblemFrame(owner - 1);
    int32_t width = 0;
    int32_t height = 0;
    if (emblem < 0 || !GetShapeSize(&gBadgesShapes, emblem, &width, &height)) return;
    DrawShape(target, &gBadgesShapes, emblem, x - width / 2, y - height + 40);
}

}  // namespace

void MapTileName(int16_t picture, int32_t tileColumn, int32_t tileRow, char* out, int32_t size) {
    if (picture >= 10) {
        std::snprintf(out, static_cast<size_t>(size), "map%i%i%i.s16", picture, tileColumn, tileRow);
    } else {
        std::snprintf(out, static_cast<size_t>(size), "map0%i%i%i.s16", picture, tileColumn, tileRow);
    }
}

uint8_t LoadMapPicture(int16_t picture, uint8_t saveClean) {
    if (gMapBackSurface == nullptr || gMapSurface == nullptr) return 0;
    if (picture == gCurrentMap) {
        if (!CopyMapToBack()) return 0;
    } else {
        ClearHexFlags();
        gMapPictureWidth = 0;
        gMapPictureHeight = 0;
        if (!ComposeTiles(picture)) return 0;
    }
    if (saveClean) CopyBackToMap();
    gCurrentMap = picture;
    SetMapSizeFromPicture();
    gViewX = std::clamp(gViewX, int16_t{0}, MaxViewX());
    gViewY = std::clamp(gViewY, int16_t{0}, MaxViewY());
    DrawAllHexFlags();
    return 1;
}

uint8_t CopyMapToBack() {
    if (gMapBackSurface == nullptr || gMapSurface == nullptr) return 0;
    RECT whole = {0, 0, kMapSurfaceWidth, kMapSurfaceHeight};
    const HRESULT result = gMapBackSurface->BltFast(0, 0, gMapSurface, &whole, DDBLTFAST_WAIT);
    if (result != DD_OK) {
        DebugLog(0, "copymaptoback failed %08X\n", static_cast<unsigned>(result));
        return 0;
    }
    return 1;
}

void CopyBackToMap() {
    if (gMapBackSurface == nullptr || gMapSurface == nullptr) return;
    RECT whole = {0, 0, kMapSurfaceWidth, kMapSurfaceHeight};
    const HRESULT result = gMapSurface->BltFast(0, 0, gMapBackSurface, &whole, DDBLTFAST_WAIT);
    if (result != DD_OK) DebugLog(0, "copybacktomap failed %08X\n", static_cast<unsigned>(result));
}

namespace {

// The race most of a player's units are of, those still waiting to be
// deployed included; 0 when he has none. The side's race byte is derived
// from the units on the map alone, so a side whose whole army waits for its
// deployment reads there as the first race.
uint8_t RaceOfUnits(int32_t player) {
    int counts[RACE_VRAKKAN + 1] = {};
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status >= UNIT_ARMY && unit.race >= RACE_SYLHARI && unit.race <= RACE_VRAKKAN) ++counts[unit.race];
    }
    uint8_t race = 0;
    for (uint8_t r = RACE_SYLHARI; r <= RACE_VRAKKAN; ++r) {
        if (counts[r] > (race == 0 ? 0 : counts[race])) race = r;
    }
    return race;
}

}  // namespace

int32_t PlayerEmblemFrame(int32_t player) {
    if (player < 0 || player >= kScenarioPlayers) return -1;
    // A player who chose no emblem (every game but a multiplayer one) shows
    // the emblem of his units' race, as the strategic map's markers do, or
    // of his side's when he has no units.
    if (gCampaignGame || gPlayerEmblems[player] == 0xFF) {
        const uint8_t race = RaceOfUnits(player);
        if (race != 0) return race - 1;
        return gScenario.sides[player].race == 0 ? -1 : gScenario.sides[player].race - 1;
    }
    return gPlayerEmblems[player];
}

void DrawHexFlag(int16_t column, int16_t row, SurfaceRect* target) {
    if (target == nullptr || !IsGridHex(column, row)) return;
    const ScenarioCell& cell = gScenario.cells[row][column];
    if (!cell.objective()) return;
    int32_t x = 0;
    int32_t y = 0;
    if (target == &gMapTarget) {
        int16_t px = 0;
        int16_t py = 0;
        HexToPixel(column, row, &px, &py);
        x = px;
        y = py;
    } else {
        // Anywhere else the flag is an icon at the target's corner.
        int32_t poleWidth = 0;
        GetShapeSize(&gVictoryShapes, 0, &poleWidth, nullptr);
        x = poleWidth / 2;
        y = 44;
    }
    DrawFlagAt(cell, x, y, target);
}

void DrawHexFlagAt(int16_t column, int16_t row, SurfaceRect* target, const RECT* origin) {
    if (target == nullptr || origin == nullptr || !IsGridHex(column, row)) return;
    const ScenarioCell& cell = gScenario.cells[row][column];
    if (!cell.objective()) return;
    int16_t x = 0;
    int16_t y = 0;
    HexToPixel(column, row, &x, &y);
    DrawFlagAt(cell, x - origin->left, y - origin->top, target);
}

void DrawAllHexFlags() {
    for (int16_t column = 0; column < gGameMap.max.x && column < kMapColumns; ++column) {
        for (int16_t row = 0; row < gGameMap.max.y && row < kMapRows; ++row) DrawHexFlag(column, row, &gMapTarget);
    }
}

void CleanHexBadge(int16_t column, int16_t row) {
    if (!IsGridHex(column, row) || gMapBackSurface == nullptr || gMapSurface == nullptr) return;
    const int32_t race = gScenario.cells[row][column].flagRace();
    int32_t width = 0;
    int32_t height = 0;
    if (race == 0 || !GetShapeSize(&gBadgesShapes, race - 1, &width, &height)) return;
    int16_t x = 0;
    int16_t y = 0;
    HexToPixel(column, row, &x, &y);
    RECT box = {std::max(0, x - width / 2), std::max(0, y - height / 2), std::min(kMapSurfaceWidth, x + width / 2),
                std::min(kMapSurfaceHeight, y + height / 2)};
    if (box.left >= box.right || box.top >= box.bottom) return;
    gMapBackSurface->BltFast(static_cast<DWORD>(box.left), static_cast<DWORD>(box.top), gMapSurface, &box,
                             DDBLTFAST_WAIT);
}
