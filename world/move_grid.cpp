#include "world/move_grid.h"

#include "rules/specials.h"
#include "foundation/settings.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <cstring>

MoveCell gMoveGrid[kMapRows][kMapColumns];

const int16_t gTerrainCost[kTerrainTypes][kMoveModes] = {
    {2, 2, 3, 2, 3, 2},           // 0 Sylhari
    {2, 2, 3, 2, 3, 2},           // 1 Imperial
    {2, 2, 2, 2, 3, 2},           // 2 Road
    {3, 3, 3, 3, 3, 3},           // 3 Clear
    {3, 6, 6, 6, 3, 3},           // 4 Rough
    {6, 6, 9, 6, 3, 6},           // 5 Hill
    {255, 255, 255, 255, 3, 6},   // 6 Mountain
    {255, 255, 255, -1, 3, 255},  // 7 Volcano
    {3, 6, 6, 6, 3, 3},           // 8 Forest
    {6, 9, 9, 255, 3, 9},         // 9 Jungle
    {9, 255, 2, 255, 3, 255},     // 10 Swamp
    {2, 2, 3, 2, 3, 2},           // 11 Bridge
    {255, 255, 2, 6, 3, 6},       // 12 River
    {-1, -1, 3, -1, 2, 0},        // 13 Ocean
};

OpenHex gOpenList[kOpenListCapacity];
int16_t gOpenCount = 0;
PathStep gPathSteps[kPathSlots][kPathSlotSteps];
uint16_t gPathLength[kPathSlots];
HexPos gAmbushHex;

namespace {

constexpr uint8_t kNeighbourDirs[6] = {1, 2, 3, 5, 6, 7};

// Columns and rows of the current map, within the arrays.
int32_t MapColumns() { return gGameMap.max.x < kMapColumns ? gGameMap.max.x : kMapColumns; }
int32_t MapRows() { return gGameMap.max.y < kMapRows ? gGameMap.max.y : kMapRows; }

uint8_t PlayerSide(int32_t player) { return gPlayers[player & 3].side; }

bool IsScout(const UnitRecord* unit) { return unit->Equipment()->classType == CLASS_SCOUT; }

// An enemy whose presence spreads a zone (or, hidden, a stop ring) to the
// mover: both on the ground, or the enemy flies, or it is artillery.
bool EnemyProjects(const UnitRecord* enemy, uint8_t moverMode, bool blockedFully) {
    const EquipRecord* equipment = enemy->Equipment();
    return (blockedFully && equipment->moveMode < MOVE_FLYING && moverMode < MOVE_FLYING) ||
           equipment->moveMode == MOVE_FLYING || equipment->classType == CLASS_ARTILLERY;
}

void MarkNeighbours(int16_t column, int16_t row, uint16_t bits) {
    for (uint8_t direction : kNeighbourDirs) {
        int16_t c = column, r = row;
        if (StepHex(direction, &c, &r)) gMoveGrid[r][c].reach |= bits;
    }
}

// The six neighbours (directions 1, 2, 3, 5, 6, 7, as StepHex takes them)
// from an even and from an odd row, with the direction back.
struct NeighbourStep {
    int8_t dc;
    int8_t dr;
    uint8_t back;
    int16_t offset;        // in the row-major 45 x 40 arrays
    int16_t paddedOffset;  // in the same arrays with a border of one hex all round
};
constexpr int32_t kPaddedColumns = kMapColumns + 2;
constexpr int32_t kPaddedCells = kPaddedColumns * (kMapRows + 2);
constexpr int32_t PaddedIndex(int32_t column, int32_t row) { return (row + 1) * kPaddedColumns + column + 1; }
constexpr NeighbourStep Step(int dc, int dr, int back) {
    return NeighbourStep{static_cast<int8_t>(dc), static_cast<int8_t>(dr), static_cast<uint8_t>(back),
                         static_cast<int16_t>(dr * kMapColumns + dc), static_cast<int16_t>(dr * kPaddedColumns + dc)};
}
constexpr NeighbourStep kNeighbourSteps[2][6] = {
    {Step(0, -1, 5), Step(1, 0, 6), Step(0, 1, 7), Step(-1, 1, 1), Step(-1, 0, 2), Step(-1, -1, 3)},
    {Step(1, -1, 5), Step(1, 0, 6), Step(1, 1, 7), Step(0, 1, 1), Step(-1, 0, 2), Step(0, -1, 3)},
};

// The search's cost of entering each hex (ExpandMoveGrid).
int16_t sStepCost[kPaddedCells];

// The hexes within reach of an enemy of the mover (IsHexInEnemyRange: an
// enemy's reach is half its men, less one), marked enemy by enemy: on a row
// dr away from the enemy's, the hexes within r lie in one span of columns
// (in doubled column coordinates, at most 2r - dr + 1 away).
uint8_t sEnemyRange[kMapRows][kMapColumns];

int32_t FloorHalf(int32_t value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

void BuildEnemyRangeMask(const UnitRecord& mover, int32_t columns, int32_t rows) {
    for (int32_t row = 0; row < rows; ++row) std::memset(sEnemyRange[row], 0, static_cast<size_t>(columns));
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (player == mover.player || !gPlayers[player].active || gPlayers[player].side == mover.side) continue;
        for (const UnitRecord& enemy : gUnits[player]) {
            if (enemy.status <= UNIT_ARMY) continue;
            int32_t reach = enemy.curStrength / 2;
            if (reach != 0) --reach;
            const int32_t centre = 2 * enemy.x + (enemy.y & 1);
            const int32_t firstRow = std::max<int32_t>(enemy.y - reach, 0);
            const int32_t lastRow = std::min<int32_t>(enemy.y + reach, rows - 1);
            for (int32_t row = firstRow; row <= lastRow; ++row) {
                const int32_t width = 2 * reach - std::abs(row - enemy.y) + 1;
                const int32_t parity = row & 1;
                const int32_t first = std::max<int32_t>(-FloorHalf(parity + width - centre), 0);
                const int32_t last = std::min<int32_t>(FloorHalf(centre + width - parity), columns - 1);
                if (first <= last) std::fill(&sEnemyRange[row][first], &sEnemyRange[row][last] + 1, uint8_t{1});
            }
        }
    }
}

// The open list as buckets of move points, each first in, first out: the
// entry taken next has the most points left and, among equals, was added
// first, as PopOpenHex gives them from the sorted list, without the sorted
// insert's moves.
class OpenQueue {
public:
    void Clear() {
        std::fill(std::begin(head_), std::end(head_), kNone);
        count_ = 0;
        top_ = 0;
    }
    void Push(const OpenHex& hex) {
        if (count_ >= kCapacity) return;
        const uint16_t ix = count_++;
        nodes_[ix] = Node{hex, kNone};
        const uint8_t bucket = hex.movesLeft;
        if (head_[bucket] == kNone) {
            head_[bucket] = ix;
        } else {
            nodes_[tail_[bucket]].next = ix;
        }
        tail_[bucket] = ix;
        if (bucket > top_) top_ = bucket;
    }
    bool Pop(OpenHex* hex) {
        while (head_[top_] == kNone) {
            if (top_ == 0) return false;
            --top_;
        }
        const uint16_t ix = head_[top_];
        *hex = nodes_[ix].hex;
        head_[top_] = nodes_[ix].next;
        return true;
    }

private:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint16_t kCapacity = 2 * kOpenListCapacity;
    struct Node {
        OpenHex hex;
        uint16_t next;
    };
    Node nodes_[kCapacity];
    uint16_t head_[256];
    uint16_t tail_[256];
    uint16_t count_ = 0;
    uint8_t top_ = 0;
};

OpenQueue& Queue() {
    static OpenQueue queue;
    return queue;
}

// Moves the steps from `from` to the end of the slot down to index 0.
void CutPath(uint8_t slot, uint16_t from) {
    uint16_t length = gPathLength[slot];
    for (uint16_t i = from; i <= length; ++i) gPathSteps[slot][i - from] = gPathSteps[slot][i];
    gPathLength[slot] = static_cast<uint16_t>(length - from);
}

}  // namespace

void ClearUnitLocationMap() { std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid); }

void BuildUnitLocationMap() {
    ClearUnitLocationMap();
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active) continue;
        for (int i = 0; i < kUnitsPerPlayer; ++i) {
            const UnitRecord& unit = gUnits[player][i];
            if (unit.status < UNIT_ON_MAP || !IsGridHex(unit.x, unit.y)) continue;
            gMoveGrid[unit.y][unit.x].occupantPlayer = static_cast<uint8_t>(player);
            gMoveGrid[unit.y][unit.x].occupantUnitIx = static_cast<uint8_t>(i);
        }
    }
}

bool InitMoveGrid(UnitRecord* unit, uint8_t skipPlayer, uint8_t skipUnitIx) {
    if (unit == nullptr) return false;
    ClearUnitLocationMap();
    const uint8_t moverMode = unit->Equipment()->moveMode;
    const int32_t columns = MapColumns(), rows = MapRows();
    const bool rangeMarks = moverMode != MOVE_FLYING;
    if (rangeMarks) BuildEnemyRangeMask(*unit, columns, rows);
    // The map's outer ring and impassable hexes are closed (the cleared grid
    // reads closed already); the range mask marks only open hexes.
    bool open[kTerrainTypes];
    for (int t = 0; t < kTerrainTypes; ++t) open[t] = moverMode < kMoveModes && gTerrainCost[t][moverMode] != -1;
    const uint16_t rangeBit = rangeMarks ? REACH_ENEMY_RANGE : 0;
    for (int32_t row = 1; row < rows - 1; ++row) {
        const MapCell* terrainRow = gGameMap.cells[row];
        MoveCell* cellRow = gMoveGrid[row];
        for (int32_t column = 1; column < columns - 1; ++column) {
            const int16_t type = terrainRow[column].terrain;
            if (type < 0 || type >= kTerrainTypes || !open[type]) continue;
            cellRow[column].reach =
                static_cast<uint16_t>(REACH_NOT_ENTERED | (sEnemyRange[row][column] != 0 ? rangeBit : 0));
        }
    }
    const bool result = (unit->flags & UF_MAY_MOVE) != 0;
    const uint8_t moverSide = PlayerSide(unit->player);
    // The mover's blocking specials answer the same for every enemy.
    bool blockKnown = false;
    uint16_t block = 0xFFFF;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active) continue;
        for (int i = 0; i < kUnitsPerPlayer; ++i) {
            UnitRecord& other = gUnits[player][i];
            if (other.status < UNIT_ON_MAP) continue;
            if (player == skipPlayer && i == skipUnitIx) continue;
            if (!IsGridHex(other.x, other.y)) continue;
            MoveCell& cell = gMoveGrid[other.y][other.x];
            cell.occupantPlayer = static_cast<uint8_t>(player);
            cell.occupantUnitIx = static_cast<uint8_t>(i);
            if (PlayerSide(player) == moverSide) {
                cell.reach |= REACH_FRIEND;
            } else if ((other.spotState & 0x0F) == 1 || gFogOfWar == 0) {
                if (!blockKnown) {
                    unit->specialValue = 0xFFFF;
                    if (RunSpecials(CALC_MOVE_BLOCKING, 0, unit, 255, 0)) {
                        block = static_cast<uint16_t>(unit->specialValue);
                    }
                    blockKnown = true;
                }
                cell.reach |= block;
                if (EnemyProjects(&other, moverMode, block == 0xFFFF)) MarkNeighbours(other.x, other.y, REACH_ZONE);
            } else {
                cell.reach |= REACH_HIDDEN_ENEMY;
                if (EnemyProjects(&other, moverMode, /*blockedFully=*/true)) {
                    cell.reach |= REACH_NEAR_HIDDEN;
                    MarkNeighbours(other.x, other.y, REACH_NEAR_HIDDEN);
                }
            }
        }
    }
    return result;
}

void CalcMoveRange(UnitRecord* unit, uint8_t skipPlayer, uint8_t skipUnitIx) {
    if (unit == nullptr || unit->status < UNIT_ON_MAP) return;
    gOpenCount = 0;
    if (!InitMoveGrid(unit, skipPlayer, skipUnitIx)) return;
    if (!IsGridHex(unit->x, unit->y)) return;
    gMoveGrid[unit->y][unit->x].reach = unit->movesLeft;
    gMoveGrid[unit->y][unit->x].steps = 0;
    PushOpenHex(static_cast<uint8_t>(unit->x), static_cast<uint8_t>(unit->y), unit->movesLeft);
    ExpandMoveGrid(unit, unit->movesLeft);
}

void PushOpenHex(uint8_t column, uint8_t row, uint8_t movesLeft) {
    if (gOpenCount < 0) gOpenCount = 0;
    if (gOpenCount >= kOpenListCapacity) return;
    // In front of every entry with the same or a greater value.
    int32_t low = 0, high = gOpenCount;
    while (low < high) {
        int32_t mid = (low + high) / 2;
        if (gOpenList[mid].movesLeft < movesLeft)
            low = mid + 1;
        else
            high = mid;
    }
    std::memmove(&gOpenList[low + 1], &gOpenList[low], sizeof(OpenHex) * static_cast<size_t>(gOpenCount - low));
    gOpenList[low] = OpenHex{column, row, movesLeft};
    ++gOpenCount;
}

void PopOpenHex(uint8_t* column, uint8_t* row, uint8_t* movesLeft) {
    if (gOpenCount <= 0) return;
    --gOpenCount;
    *column = gOpenList[gOpenCount].column;
    *row = gOpenList[gOpenCount].row;
    *movesLeft = gOpenList[gOpenCount].movesLeft;
}

void ExpandMoveGrid(UnitRecord* unit, uint8_t fullMoves) {
    if (unit == nullptr) return;
    const uint8_t moveMode = unit->Equipment()->moveMode;
    const bool ignoresZones = (unit->flags & UF_IGNORES_ZONES) != 0;
    // The open list's entries, taken in the order PopOpenHex would give them.
    OpenQueue& open = Queue();
    open.Clear();
    while (gOpenCount > 0) {
        --gOpenCount;
        open.Push(gOpenList[gOpenCount]);
    }
    // The mover's cost of entering each hex, on a grid with a border of one
    // hex all round: -1 where it may not step (impassable, no terrain, off
    // the current map, the border), so no neighbour needs a bounds check.
    int16_t modeCost[kTerrainTypes];
    for (int t = 0; t < kTerrainTypes; ++t) modeCost[t] = moveMode < kMoveModes ? gTerrainCost[t][moveMode] : -1;
    const int32_t columns = MapColumns(), rows = MapRows();
    int16_t* const stepCost = sStepCost;
    std::fill(stepCost, stepCost + kPaddedCells, int16_t{-1});
    for (int32_t row = 0; row < rows; ++row) {
        const MapCell* terrainRow = gGameMap.cells[row];
        int16_t* costRow = stepCost + PaddedIndex(0, row);
        for (int32_t column = 0; column < columns; ++column) {
            const int16_t type = terrainRow[column].terrain;
            costRow[column] = type >= 0 && type < kTerrainTypes ? modeCost[type] : int16_t{-1};
        }
    }
    MoveCell* const cells = &gMoveGrid[0][0];
    OpenHex entry{};
    while (open.Pop(&entry)) {
        const int32_t column = entry.column, row = entry.row;
        if (!IsGridHex(column, row)) continue;
        const int32_t at = row * kMapColumns + column;
        const uint16_t reach = cells[at].reach;
        const int32_t cur = reach & 0xFF;
        if (entry.movesLeft < cur || cur == 0 || ((reach & REACH_ZONE) && !ignoresZones)) continue;
        const int32_t paddedAt = PaddedIndex(column, row);
        const NeighbourStep* neighbours = kNeighbourSteps[row & 1];
        const uint8_t steps = cells[at].steps;
        const uint8_t nextSteps = steps < 0xFE ? static_cast<uint8_t>(steps + 1) : 0xFE;
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            const NeighbourStep& step = neighbours[k];
            const int32_t cost = stepCost[paddedAt + step.paddedOffset];
            if (cost < 0) continue;
            MoveCell& next = cells[at + step.offset];
            const uint16_t nextReach = next.reach;
            // An impassable hex (0xFFFF) has 255 points: never fewer than cur.
            const int32_t n = nextReach & 0xFF;
            if (cur <= n) continue;
            int32_t value = cur - cost;
            if (value < 0) {
                if (cost <= fullMoves || cur != fullMoves) continue;
                value = 0;  // the first step is always allowed
            }
            // A hex not yet entered takes the points of the first path to
            // it; one entered takes only more points.
            if (value + ((nextReach >> 8) & 1) <= n) continue;
            next.reach = static_cast<uint16_t>((nextReach & 0xFE00) | value);
            next.backDir = step.back;
            // A hex takes its steps with its points, so every hex lies one
            // step beyond the hex its back direction names.
            next.steps = nextSteps;
            if (value != 0) {
                open.Push(OpenHex{static_cast<uint8_t>(column + step.dc), static_cast<uint8_t>(row + step.dr),
                                  static_cast<uint8_t>(value)});
            }
        }
    }
}

uint8_t GetHexMoveLeft(int16_t column, int16_t row) {
    if (!IsMapHex(column, row)) return 255;
    const uint16_t reach = gMoveGrid[row][column].reach;
    if (reach == REACH_BLOCKED || (reach & (REACH_NOT_ENTERED | REACH_FRIEND))) return 255;
    // Its path would not fit a path slot, so no move could follow it.
    if (gMoveGrid[row][column].steps >= kPathSlotSteps) return 255;
    return reach & 0xFF;
}

uint8_t TracePath(int16_t destColumn, int16_t destRow, int16_t startColumn, int16_t startRow, UnitRecord* unit) {
    if (unit == nullptr || unit->trackIx >= kPathSlots) return PATH_NONE;
    if (!IsGridHex(destColumn, destRow) || !IsGridHex(startColumn, startRow)) return PATH_NONE;
    const uint8_t slot = unit->trackIx;
    PathStep* steps = gPathSteps[slot];
    gPathLength[slot] = 0;
    if (GetHexMoveLeft(destColumn, destRow) == 255) return PATH_NONE;

    // A path that cannot be followed back to the start is not traced; the
    // slot is left naming the start hex.
    auto fail = [&]() -> uint8_t {
        gPathLength[slot] = 0;
        steps[0].column = startColumn;
        steps[0].row = startRow;
        return PATH_NONE;
    };

    steps[0].column = destColumn;
    steps[0].row = destRow;
    int16_t column = destColumn, row = destRow;
    uint16_t length = 0;
    while (column != startColumn || row != startRow) {
        const uint8_t back = gMoveGrid[row][column].backDir;
        if (back > 7) return fail();
        int16_t candColumn = column, candRow = row;
        if (!StepHex(back, &candColumn, &candRow)) return fail();
        uint8_t direction = back;
        const uint8_t target = gMoveGrid[candRow][candColumn].reach & 0xFF;
        int32_t d = std::abs(startColumn - candColumn) + std::abs(startRow - candRow);
        for (uint8_t other : kNeighbourDirs) {
            if (other == back) continue;
            int16_t c = column, r = row;
            if (!StepHex(other, &c, &r)) continue;
            const uint16_t reach = gMoveGrid[r][c].reach;
            if (reach == REACH_BLOCKED || (reach & REACH_NOT_ENTERED) || (reach & 0xFF) != target) continue;
            // A zone hex is entered but never left: a walk may not pass through it.
            if ((reach & REACH_ZONE) && !(unit->flags & UF_IGNORES_ZONES) && (c != startColumn || r != startRow)) {
                continue;
            }
            // The stored way back from (c, r) must still fit the slot after it.
            if (length + 1 + gMoveGrid[r][c].steps >= kPathSlotSteps) continue;
            int32_t dOther = std::abs(startColumn - c) + std::abs(startRow - r);
            if (dOther < d) {
                candColumn = c;
                candRow = r;
                d = dOther;
                direction = other;
            }
        }
        if (++length >= kPathSlotSteps) return fail();
        steps[length] = PathStep{candColumn, candRow, direction};
        gPathLength[slot] = length;
        column = candColumn;
        row = candRow;
    }

    // Walk check, from the start hex toward the destination.
    const bool scout = IsScout(unit);
    uint8_t code = PATH_CLEAR;
    for (int32_t i = gPathLength[slot]; i >= 0; --i) {
        const MoveCell& cell = gMoveGrid[steps[i].row][steps[i].column];
        int32_t stop = i;
        bool nearHidden = (cell.reach & REACH_NEAR_HIDDEN) != 0;
        if ((cell.reach & REACH_HIDDEN_ENEMY) && i < gPathLength[slot]) {
            stop = i + 1;
            nearHidden = true;
        }
        if (nearHidden) {
            code = PATH_NEAR_HIDDEN;
            if (stop != 0) {
                const PathStep& beyond = steps[stop - 1];
                gAmbushHex = HexPos{beyond.column, beyond.row};
                if ((gMoveGrid[beyond.row][beyond.column].reach & REACH_HIDDEN_ENEMY) && !scout) code = PATH_AMBUSH;
                CutPath(slot, static_cast<uint16_t>(stop));
                return code;
            }
        }
        ScenarioCell& scenarioCell = gScenario.cells[steps[i].row][steps[i].column];
        if (scenarioCell.hexFlags & HEX_BOOBY_TRAP) {
            code = PATH_BOOBY_TRAP;
            scenarioCell.hexFlags &= ~static_cast<uint32_t>(HEX_BOOBY_TRAP);
            if (i != 0) {
                gAmbushHex = HexPos{steps[i - 1].column, steps[i - 1].row};
                CutPath(slot, static_cast<uint16_t>(i));
                return code;
            }
        }
    }
    return code;
}

int16_t SignedDifference(int32_t a, int32_t b, int32_t* magnitude) {
    *magnitude = std::abs(a - b);
    return a - b < 0 ? -1 : 1;
}
