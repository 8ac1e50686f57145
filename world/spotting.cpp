/*
 * Works out what each side sees and which units are thereby spotted. Sight flows from held
 * objective hexes and from units into gSpotGrid; CalcUnitSpotted weighs a hex's value there
 * against the unit's concealment, and RaiseSpotted stores the outcome in the unit. A rebuild
 * clears one side's values, fills them again, drops the other sides' spotted state and only then
 * tests those units. The side that looks follows from gActivePlayer and gViewSide, so both must be
 * set before units are tested.
 */
#include "world/spotting.h"

#include "foundation/settings.h"
#include "rules/specials.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/unit_stats.h"
#include "world/unit_actions.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>

// Indexed row first, [y][x][side]. The visitors below get column i and row j, and so write to
// [j][i].
uint8_t gSpotGrid[kMapRows][kMapColumns][4];

void ResetSpottingGlobals() { std::memset(gSpotGrid, 0, sizeof gSpotGrid); }

namespace {

// Held to the array size, so a larger map never leads the loops past gSpotGrid.
int32_t MapColumns() { return std::min<int32_t>(gGameMap.max.x, kMapColumns); }
int32_t MapRows() { return std::min<int32_t>(gGameMap.max.y, kMapRows); }

bool PlayerInGame(int32_t player) { return player >= 0 && player < kMaxPlayers && gPlayers[player].active; }

// Calls visit(i, j, distance) for every hex of the map within `radius` of
// (x, y), over the square of the radius clamped to the map.
template <typename Visit>
void ForHexesWithin(int32_t radius, int16_t x, int16_t y, Visit visit) {
    const int32_t left = std::max(x - radius, 0), right = std::min(x + radius, MapColumns() - 1);
    const int32_t top = std::max(y - radius, 0), bottom = std::min(y + radius, MapRows() - 1);
    for (int32_t i = left; i <= right; ++i) {
        for (int32_t j = top; j <= bottom; ++j) {
            uint16_t distance = HexDistance(x, y, static_cast<int16_t>(i), static_cast<int16_t>(j));
            // The corners of the square lie farther away than the radius in hex steps, so each hex
            // is measured as well.
            if (distance <= radius) visit(i, j, distance);
        }
    }
}

// Raises the unit's spotted nibble to what CalcUnitSpotted finds now.
bool RaiseSpotted(UnitRecord* unit) {
    uint8_t spotted = CalcUnitSpotted(unit, unit->x, unit->y) ? 1 : 0;
    // A spotted unit is not lowered here even when it is out of sight now; only the reset in
    // UpdateSpottingForPlayer takes the state back.
    if (spotted <= (unit->spotState & 0x0F)) return false;
    unit->spotState = static_cast<uint8_t>((unit->spotState & 0xF0) | spotted);
    ++gNewlySpotted;
    return true;
}

}  // namespace

uint8_t* GetSpotCell(int16_t x, int16_t y) {
    if (!IsGridHex(x, y)) return gSpotGrid[0][0];
    return gSpotGrid[y][x];
}

void SpotArea(int16_t radius, int16_t x, int16_t y, uint8_t side) {
    if (side >= 4) return;
    ForHexesWithin(radius, x, y,
                   [&](int32_t i, int32_t j, uint16_t distance) { gSpotGrid[j][i][side] = distance <= 1 ? 2 : 1; });
}

bool SpotFromUnit(UnitRecord* unit) {
    if (unit == nullptr || unit->status <= UNIT_ARMY || !PlayerInGame(unit->player)) return false;
    const uint8_t side = gPlayers[unit->player].side;
    if (side >= 4) return false;
    // The specials work on this field, so it starts at the plain strength of 1.
    unit->specialValue = 1;
    int32_t strength = 1;
    if (RunSpecials(CALC_SPOT_STRENGTH, 0, unit, STAT_SPOT_RANGE, 0)) strength = unit->specialValue & 0xFFFF;
    // Capped before the cast, since 256 would wrap to 0 in a byte.
    const uint8_t level = static_cast<uint8_t>(std::min(strength, 255));
    ForHexesWithin(unit->spotRange, unit->x, unit->y, [&](int32_t i, int32_t j, uint16_t distance) {
        uint8_t& value = gSpotGrid[j][i][side];
        // Beyond distance 1 a unit can only raise a value: a hex already at 2 stays 2 when a unit
        // of level 1 sees it from afar.
        if (distance <= 1)
            value = 2;
        else if (level > value)
            value = level;
    });
    return true;
}

bool UpdateSpottingForPlayer(int16_t player) {
    if (!PlayerInGame(player)) return false;
    const uint8_t side = gPlayers[player].side;
    if (side >= 4) return false;
    for (auto& row : gSpotGrid) {
        for (auto& cell : row) cell[side] = 0;
    }
    // Only the first held objective hex of each column gives sight.
    for (int32_t column = 0; column < MapColumns(); ++column) {
        for (int32_t row = 0; row < MapRows(); ++row) {
            // Cell owners count from 1, so player 0 holds the cells whose owner is 1.
            const ScenarioCell& cell = gScenario.cells[row][column];
            if (cell.owner() == player + 1 && cell.objective()) {
                // Done before the units look, because SpotArea overwrites: run after them, it
                // could bring a level of 3 down to 2.
                SpotArea(1, static_cast<int16_t>(column), static_cast<int16_t>(row), side);
                break;
            }
        }
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active || gPlayers[p].side != side) continue;
        for (UnitRecord& unit : gUnits[p]) SpotFromUnit(&unit);
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active || gPlayers[p].side == side) continue;
        // Must come before UpdateEnemySpotted, which only raises the state; otherwise a unit that
        // has dropped out of sight would stay spotted.
        for (UnitRecord& unit : gUnits[p]) unit.spotState &= 0xF0;
    }
    return UpdateEnemySpotted(side);
}

bool UpdateEnemySpotted(uint8_t side) {
    bool result = false;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active || gPlayers[p].side == side) continue;
        for (UnitRecord& unit : gUnits[p]) {
            if (unit.status > UNIT_ARMY && RaiseSpotted(&unit)) result = true;
        }
    }
    // The units' state is raised with fog of war off too; only the reported result depends on the
    // setting.
    return result && gFogOfWar != 0;
}

bool UpdateUnitSpotted(UnitRecord* unit) {
    if (unit == nullptr || unit->status <= UNIT_ARMY || !PlayerInGame(unit->player)) return false;
    return RaiseSpotted(unit);
}

bool CalcUnitSpotted(UnitRecord* unit, int16_t x, int16_t y) {
    if (unit == nullptr || unit->status <= UNIT_ARMY || !PlayerInGame(unit->player)) return false;
    // The side that looks: the one after the active player's when the unit is
    // on the active side, else the active side. Before any player is active,
    // the shown side looks.
    uint8_t viewer = gViewSide;
    if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers) {
        const uint8_t activeSide = gPlayers[gActivePlayer].side;
        viewer = gPlayers[unit->player].side == activeSide ? gPlayers[(gActivePlayer + 1) % 4].side : activeSide;
    }
    const int32_t seen = viewer < 4 ? GetSpotCell(x, y)[viewer] : 0;
    int32_t concealment = 0;
    if (unit->flags & (UF_SEEN_MOVING | UF_SEEN_FIRING)) {
        concealment = -1;
        unit->flags &= ~static_cast<uint32_t>(UF_HIDDEN);
    }
    if (unit->flags & UF_HIDDEN) concealment += 1;
    // A hidden unit on a hex of value 1 gives 1 - 1 = 0 and stays unseen; at value 2 it is found.
    // A unit seen moving or firing has concealment -1, so even a hex of value 0 gives 1 and it is
    // spotted.
    if (seen - concealment <= 0) return false;
    unit->flags &= ~static_cast<uint32_t>(UF_HIDDEN);
    return true;
}

void MarkAllUnitsSpotted() {
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active) continue;
        for (UnitRecord& unit : gUnits[p]) unit.spotState = static_cast<uint8_t>((unit.spotState & 0xF0) | 1);
    }
}
