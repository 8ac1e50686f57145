// The reachable-hex search against the plain search it replaced (kept here
// as the reference: a scan of every hex against every enemy for the range
// marks, the blocking specials asked once per enemy, and the open list kept
// sorted by inserting into it): on many random battlefields both fill the
// move grid byte for byte alike.
#include "rules/specials.h"
#include "screens/level_screen.h"
#include "tests/world/grid_fixture.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/turns.h"

#include "foundation/settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// --- The reference search ---------------------------------------------------

constexpr uint8_t kDirs[6] = {1, 2, 3, 5, 6, 7};
// Kept in ascending order of movesLeft, so the entry with the most points left is at the back.
std::vector<OpenHex> sOpen;

// Limits the size to the grid: a reset map has 0xFFFF columns, which would otherwise run past the
// arrays.
int16_t Columns() { return static_cast<int16_t>(gGameMap.max.x < kMapColumns ? gGameMap.max.x : kMapColumns); }
int16_t Rows() { return static_cast<int16_t>(gGameMap.max.y < kMapRows ? gGameMap.max.y : kMapRows); }

// -1 means that the hex cannot be entered. It covers terrain and move modes outside the cost
// table, so the table is not read out of range.
int16_t Cost(int16_t column, int16_t row, uint8_t moveMode) {
    int16_t terrain = gGameMap.cells[row][column].terrain;
    if (terrain < 0 || terrain >= kTerrainTypes || moveMode >= kMoveModes) return -1;
    return gTerrainCost[terrain][moveMode];
}

// The mask keeps the index within 0 to 3.
uint8_t Side(int32_t player) { return gPlayers[player & 3].side; }

// Tells whether an enemy marks the hexes around it. Flying units and artillery do so against every
// mover; other units do so against ground movers, and then only if their own hex is fully blocked.
bool Projects(const UnitRecord* enemy, uint8_t moverMode, bool blockedFully) {
    const EquipRecord* equipment = enemy->Equipment();
    return (blockedFully && equipment->moveMode < MOVE_FLYING && moverMode < MOVE_FLYING) ||
           equipment->moveMode == MOVE_FLYING || equipment->classType == CLASS_ARTILLERY;
}

void Mark(int16_t column, int16_t row, uint16_t bits) {
    for (uint8_t direction : kDirs) {
        int16_t c = column, r = row;
        if (StepHex(direction, &c, &r)) gMoveGrid[r][c].reach |= bits;
    }
}

// Goes in front of entries with the same points, so among equals the older one is taken first.
// With 3, 5 in the list, a new 5 lands between them and the old 5 leaves first. This order can
// decide which of two equal paths sets backDir, and the grids are compared byte for byte.
void Push(uint8_t column, uint8_t row, uint8_t movesLeft) {
    auto at = sOpen.begin();
    while (at != sOpen.end() && at->movesLeft < movesLeft) ++at;
    sOpen.insert(at, OpenHex{column, row, movesLeft});
}

// Works in two passes: the first gives each map hex its base state, the second adds the marks of
// the units. The order matters, since the first pass assigns reach and would wipe marks set
// earlier.
void ReferenceInit(UnitRecord* unit, uint8_t skipPlayer, uint8_t skipUnitIx, bool* mayMove) {
    // Leaves 0xFF in the occupant and step fields, meaning none, and in the hexes beyond the map.
    std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid);
    const uint8_t moverMode = unit->Equipment()->moveMode;
    for (int16_t row = 0; row < Rows(); ++row) {
        for (int16_t column = 0; column < Columns(); ++column) {
            bool ring = column == 0 || row == 0 || column == Columns() - 1 || row == Rows() - 1;
            bool closed = ring || Cost(column, row, moverMode) == -1;
            gMoveGrid[row][column].reach = closed ? REACH_BLOCKED : REACH_NOT_ENTERED;
            if (!closed && moverMode != MOVE_FLYING && IsHexInEnemyRange(unit, column, row)) {
                gMoveGrid[row][column].reach |= REACH_ENEMY_RANGE;
            }
        }
    }
    *mayMove = (unit->flags & UF_MAY_MOVE) != 0;
    const uint8_t moverSide = Side(unit->player);
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active) continue;
        for (int i = 0; i < kUnitsPerPlayer; ++i) {
            UnitRecord& other = gUnits[player][i];
            if (other.status < UNIT_ON_MAP || (player == skipPlayer && i == skipUnitIx)) continue;
            if (!IsGridHex(other.x, other.y)) continue;
            MoveCell& cell = gMoveGrid[other.y][other.x];
            // If two units share a hex, the later one in the loop is named as occupant, while the
            // reach marks of both add up.
            cell.occupantPlayer = static_cast<uint8_t>(player);
            cell.occupantUnitIx = static_cast<uint8_t>(i);
            if (Side(player) == moverSide) {
                cell.reach |= REACH_FRIEND;
            } else if ((other.spotState & 0x0F) == 1 || gFogOfWar == 0) {
                // Full blocking is the default; a special that answers puts its own bits in
                // specialValue. The mover's field is changed in the process, which is why the
                // tests compare it as well.
                unit->specialValue = 0xFFFF;
                uint16_t block = 0xFFFF;
                if (RunSpecials(CALC_MOVE_BLOCKING, 0, unit, 255, 0)) block = static_cast<uint16_t>(unit->specialValue);
                // With 0xFFFF the low byte becomes 255. No mover has more points than that, so the
                // search cannot enter the hex.
                cell.reach |= block;
                if (Projects(&other, moverMode, block == 0xFFFF)) Mark(other.x, other.y, REACH_ZONE);
            } else {
                cell.reach |= REACH_HIDDEN_ENEMY;
                // A hidden enemy does not block its hex, but its surroundings are marked as if it
                // did, with a mark of their own instead of REACH_ZONE.
                if (Projects(&other, moverMode, /*blockedFully=*/true)) {
                    cell.reach |= REACH_NEAR_HIDDEN;
                    Mark(other.x, other.y, REACH_NEAR_HIDDEN);
                }
            }
        }
    }
}

// Spreads from the mover's hex, taking the open hex with the most points left first. The low byte
// of reach holds the points left on arrival, and backDir and steps record the path.
void ReferenceCalcMoveRange(UnitRecord* unit, uint8_t skipPlayer, uint8_t skipUnitIx) {
    if (unit == nullptr || unit->status < UNIT_ON_MAP) return;
    sOpen.clear();
    bool mayMove = false;
    ReferenceInit(unit, skipPlayer, skipUnitIx, &mayMove);
    // Comes after the grid is filled, so a unit that may not move still gets fresh occupants and
    // marks, just no reachable hexes.
    if (!mayMove || !IsGridHex(unit->x, unit->y)) return;
    // Overwrites the marks of the start hex, so a unit that begins in an enemy zone or on the
    // map's border can still leave it.
    gMoveGrid[unit->y][unit->x].reach = unit->movesLeft;
    gMoveGrid[unit->y][unit->x].steps = 0;
    Push(static_cast<uint8_t>(unit->x), static_cast<uint8_t>(unit->y), unit->movesLeft);
    const uint8_t fullMoves = unit->movesLeft;
    const uint8_t moveMode = unit->Equipment()->moveMode;
    const bool ignoresZones = (unit->flags & UF_IGNORES_ZONES) != 0;
    while (!sOpen.empty()) {
        const OpenHex taken = sOpen.back();
        sOpen.pop_back();
        const uint8_t column = taken.column, row = taken.row, m = taken.movesLeft;
        const uint16_t reach = gMoveGrid[row][column].reach;
        const uint8_t cur = reach & 0xFF;
        const uint8_t steps = gMoveGrid[row][column].steps;
        // Skips outdated entries: a hex pushed with 3 points and later improved to 5 is still in
        // the list with 3. A hex in a zone is entered but not left again, unless the unit ignores
        // zones.
        if (m < cur || cur == 0 || ((reach & REACH_ZONE) && !ignoresZones)) continue;
        for (uint8_t direction : kDirs) {
            int16_t c = column, r = row;
            if (!StepHex(direction, &c, &r)) continue;
            MoveCell& next = gMoveGrid[r][c];
            if (next.reach == REACH_BLOCKED) continue;
            const uint8_t n = next.reach & 0xFF;
            if (cur <= n) continue;
            const int16_t cost = Cost(c, r, moveMode);
            int32_t value;
            if (cost == -1) continue;
            // The first-step rule: with all its points left, a unit may enter a neighbour that
            // costs more than it has, and ends there with 0. With 1 point and a cost of 2 it moves
            // one hex.
            if (cost > fullMoves && cur == fullMoves)
                value = 0;
            else if (cost > cur)
                continue;
            else
                value = cur - cost;
            const bool unentered = (next.reach & REACH_NOT_ENTERED) != 0;
            // A hex already entered is taken over only by a path that leaves more points; on a tie
            // the earlier path stays. A hex not yet entered accepts a value of 0 too.
            if (!unentered && value <= n) continue;
            if (unentered && value < n) continue;
            // Replaces bit 8 and the low byte and keeps the bits above them.
            next.reach = static_cast<uint16_t>((next.reach & 0xFE00) | value);
            // Points back to the hex the step came from: after a step in direction 1 it is 5.
            next.backDir = static_cast<uint8_t>((direction + 4) % 8);
            // Stops at 0xFE, because 0xFF is the value of a hex that was not reached.
            next.steps = steps < 0xFE ? static_cast<uint8_t>(steps + 1) : 0xFE;
            // With 0 points left there is nothing to expand, so such a hex stays out of the list.
            if (value != 0) Push(static_cast<uint8_t>(c), static_cast<uint8_t>(r), static_cast<uint8_t>(value));
        }
    }
}

// --- Random battlefields ----------------------------------------------------

class Random {
public:
    // The seed alone fixes the sequence, so a battlefield named in a failure message can be built
    // again.
    explicit Random(uint32_t seed) : state_(seed) {}
    // Returns 0 to n - 1; n must be greater than 0. The low 8 bits are dropped because in a
    // generator of this kind they repeat after a few steps.
    int32_t Below(int32_t n) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int32_t>((state_ >> 8) % static_cast<uint32_t>(n));
    }

private:
    uint32_t state_;
};

class MoveGridSearchTest : public GridTest {};

TEST_F(MoveGridSearchTest, TheSearchFillsTheGridAsThePlainSearchDid) {
    // Unit types of every move mode, with and without a zone.
    const uint8_t classes[] = {CLASS_TACTICAL, CLASS_ARTILLERY, CLASS_AERIAL, CLASS_SCOUT, CLASS_WAR_MACHINE};
    for (uint16_t ix = 1; ix <= 12; ++ix) {
        MakeEquip(ix, classes[ix % 5], static_cast<uint8_t>(ix % kMoveModes), 9);
    }
    int compared = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        Random rnd(seed);
        // Removes the units of the previous battlefield, which would otherwise remain as
        // occupants.
        std::memset(gUnits, 0, sizeof gUnits);
        // Sizes run from 10 x 8 up to the full 45 x 40.
        MakeMap(10 + rnd.Below(36), 8 + rnd.Below(33), TERRAIN_CLEAR);
        for (int y = 0; y < gGameMap.max.y; ++y) {
            for (int x = 0; x < gGameMap.max.x; ++x) {
                SetTerrain(x, y, static_cast<int16_t>(rnd.Below(16) - 1));  // -1 and 14 have no cost
            }
        }
        for (int p = 0; p < kMaxPlayers; ++p) {
            SetPlayer(p, static_cast<uint8_t>(rnd.Below(3)));
            gPlayers[p].active = rnd.Below(5) != 0;
        }
        gFogOfWar = static_cast<uint8_t>(rnd.Below(2));
        std::vector<UnitRecord*> units;
        for (int p = 0; p < kMaxPlayers; ++p) {
            const int count = rnd.Below(40);
            for (int i = 0; i < count; ++i) {
                UnitRecord* unit = AddUnit(p, i, static_cast<uint16_t>(1 + rnd.Below(12)), rnd.Below(gGameMap.max.x),
                                           rnd.Below(gGameMap.max.y));
                unit->status = static_cast<uint8_t>(1 + rnd.Below(4));
                unit->spotState = static_cast<uint8_t>(rnd.Below(3));
                unit->curStrength = static_cast<uint8_t>(rnd.Below(25));
                // One unit in four may carry a side other than its player's. The reference goes by
                // the player's side for friend and enemy.
                unit->side = static_cast<uint8_t>(rnd.Below(4) == 0 ? rnd.Below(3) : gPlayers[p].side);
                // Mostly fewer than 30 points, but one unit in four draws from the full byte range
                // up to 255.
                unit->movesLeft = static_cast<uint8_t>(rnd.Below(4) == 0 ? rnd.Below(256) : rnd.Below(30));
                if (rnd.Below(4) == 0) unit->flags |= UF_IGNORES_ZONES;
                if (rnd.Below(6) == 0) unit->flags &= ~static_cast<uint32_t>(UF_MAY_MOVE);
                if (rnd.Below(5) == 0) AddSpecial(unit, 22);  // moves through enemies
                // The search returns at once for units that are not on the map, so they are no use
                // as movers.
                if (unit->status >= UNIT_ON_MAP) units.push_back(unit);
            }
        }
        for (int trial = 0; trial < 3 && !units.empty(); ++trial) {
            UnitRecord* mover = units[static_cast<size_t>(rnd.Below(static_cast<int32_t>(units.size())))];
            uint8_t skipPlayer = 255, skipUnitIx = 255;
            // In a third of the trials one unit, which may be the mover itself, is left out of the
            // grid.
            if (rnd.Below(3) == 0) {
                const UnitRecord* skipped = units[static_cast<size_t>(rnd.Below(static_cast<int32_t>(units.size())))];
                skipPlayer = skipped->player;
                skipUnitIx = static_cast<uint8_t>(skipped->unitIx);
            }
            // The same start value before both searches: specialValue is changed only if a visible
            // enemy was met, and both must leave the same result.
            mover->specialValue = 12345;
            ReferenceCalcMoveRange(mover, skipPlayer, skipUnitIx);
            // Both searches write to gMoveGrid, so the first result has to be copied before the
            // second runs.
            std::vector<uint8_t> expected(sizeof gMoveGrid);
            std::memcpy(expected.data(), gMoveGrid, sizeof gMoveGrid);
            const int32_t expectedValue = mover->specialValue;

            mover->specialValue = 12345;
            CalcMoveRange(mover, skipPlayer, skipUnitIx);
            ASSERT_EQ(std::memcmp(expected.data(), gMoveGrid, sizeof gMoveGrid), 0)
                << "seed " << seed << " trial " << trial << ": the grids differ";
            EXPECT_EQ(mover->specialValue, expectedValue) << "seed " << seed;
            EXPECT_EQ(gOpenCount, 0);
            ++compared;
        }
    }
    // 300 seeds with three trials give 900 at most. The limit allows for a few fields without a
    // unit on the map but fails if many were skipped.
    EXPECT_GT(compared, 800);
}

// The edges of the search: maps smaller than the grid with the mover on the
// map's border, on the grid's last row and column and beyond the map's
// size, terrain with no cost in the grid's edge hexes, and moves long enough
// to reach every edge or so short that only the first-step rule moves.
TEST_F(MoveGridSearchTest, TheSearchMatchesThePlainSearchAtTheEdges) {
    MakeEquip(1, CLASS_TACTICAL, MOVE_OPEN, 9);
    MakeEquip(2, CLASS_AERIAL, MOVE_FLYING, 9);
    struct Case {
        int columns, rows, x, y;
    };
    // Cases such as (12, 5) on a 10 x 8 map put the mover on a valid grid hex outside the map. The
    // 1 x 1 and two-row or two-column maps consist of border hexes alone.
    const Case cases[] = {
        {kMapColumns, kMapRows, 0, 0},
        {kMapColumns, kMapRows, kMapColumns - 1, kMapRows - 1},
        {kMapColumns, kMapRows, 1, 1},
        {kMapColumns, kMapRows, kMapColumns - 2, 20},
        {10, 8, 9, 7},
        {10, 8, 12, 5},
        {10, 8, kMapColumns - 1, 3},
        {12, 9, 4, kMapRows - 1},
        {3, 3, 1, 1},
        {1, 1, 0, 0},
        {2, 40, 1, 20},
        {45, 2, 30, 1},
    };
    const uint8_t moves[] = {255, 20, 1};
    const int16_t edgeTerrains[] = {TERRAIN_CLEAR, -1, TERRAIN_ROAD, 13};
    int compared = 0;
    for (const Case& c : cases) {
        for (const uint8_t movesLeft : moves) {
            for (const uint16_t equipIx : {uint16_t{1}, uint16_t{2}}) {
                std::memset(gUnits, 0, sizeof gUnits);
                MakeMap(c.columns, c.rows, TERRAIN_CLEAR);
                // The hexes beyond the map hold terrain too: the search must not enter them.
                for (int y = 0; y < kMapRows; ++y) {
                    for (int x = 0; x < kMapColumns; ++x) {
                        // Takes in the map's own border as well as the hexes beyond it, and mixes
                        // passable terrain with -1, which has no cost.
                        if (x >= c.columns - 1 || y >= c.rows - 1 || x == 0 || y == 0) {
                            SetTerrain(x, y, edgeTerrains[(x + y) % 4]);
                        }
                    }
                }
                SetPlayer(0, 0);
                SetPlayer(1, 1);
                UnitRecord* mover = AddUnit(0, 0, equipIx, c.x, c.y);
                mover->movesLeft = movesLeft;
                // Two hexes east puts the enemy close enough to affect the search. From column 44
                // the limit sets it on the mover's own hex, from 43 on the hex next to it.
                AddUnit(1, 0, 1, std::min(c.x + 2, kMapColumns - 1), c.y);
                ReferenceCalcMoveRange(mover, 255, 255);
                std::vector<uint8_t> expected(sizeof gMoveGrid);
                std::memcpy(expected.data(), gMoveGrid, sizeof gMoveGrid);
                CalcMoveRange(mover, 255, 255);
                ASSERT_EQ(std::memcmp(expected.data(), gMoveGrid, sizeof gMoveGrid), 0)
                    << c.columns << " x " << c.rows << " map, mover at (" << c.x << ", " << c.y << ") with "
                    << int{movesLeft} << " points, equipment " << equipIx;
                ++compared;
            }
        }
    }
    // 12 cases with 3 move values and 2 equipment types.
    EXPECT_EQ(compared, 72);
}

}  // namespace
