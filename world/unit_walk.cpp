/*
 * Carries out a unit's move in the records within one call: it claims a path slot, fills it
 * directly or by TracePath, applies an ambush or trap, and writes the final hex to the unit. Paths
 * run backwards, with entry 0 as the end of the walk. An ambush is left in the gAmbush globals for
 * later handling, and the next valid call clears the pending flag.
 */
#include "world/unit_walk.h"

#include "world/animation.h"
#include "world/damage.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/units.h"

uint8_t gAmbushPending = 0;
uint8_t gAmbushPlayer = 0;
uint8_t gAmbushUnitIx = 0;
uint8_t* gHexViewGrid = nullptr;

void ResetUnitWalkGlobals() {
    gAmbushPending = 0;
    gAmbushPlayer = 0;
    gAmbushUnitIx = 0;
    gHexViewGrid = nullptr;
}

bool MoveUnitAlongPath(uint8_t player, uint8_t unitIx, int16_t destColumn, int16_t destRow, uint8_t direct,
                       uint8_t buildTrack) {
    if (player >= kMaxPlayers || unitIx >= kUnitsPerPlayer) return false;
    gAmbushPending = 0;
    UnitRecord* unit = GetUnit(player, unitIx);
    if (unit == nullptr) return false;
    // With every track busy there is no path slot to write into.
    const uint8_t slot = FindFreeTrack();
    if (slot >= kPathSlots) return false;
    unit->trackIx = slot;
    if (unit->status < UNIT_ON_MAP) return false;

    PathStep* steps = gPathSteps[slot];
    // Seeding entry 0 with the unit's own hex means that a trace that writes nothing leaves the
    // unit where it stands.
    steps[0].column = unit->x;
    steps[0].row = unit->y;
    uint8_t code;
    if (direct) {
        gPathLength[slot] = 1;
        steps[0] = PathStep{destColumn, destRow, steps[0].direction};
        steps[1] = PathStep{unit->x, unit->y, HexDirection(destColumn, destRow, unit->x, unit->y)};
        code = PATH_CLEAR;
    } else {
        code = TracePath(destColumn, destRow, unit->x, unit->y, unit);
    }

    if (code == PATH_AMBUSH && IsGridHex(gAmbushHex.x, gAmbushHex.y)) {
        const MoveCell& cell = gMoveGrid[gAmbushHex.y][gAmbushHex.x];
        // Only a cell with a real occupant can raise the ambush; otherwise the unit keeps its
        // attack and move flags.
        if (cell.occupantPlayer < kMaxPlayers) {
            gAmbushPending = 1;
            gAmbushPlayer = cell.occupantPlayer;
            gAmbushUnitIx = cell.occupantUnitIx;
            unit->flags &= ~static_cast<uint32_t>(UF_MAY_ATTACK | UF_MAY_MOVE);
        }
    }
    if (code == PATH_BOOBY_TRAP) DirectDamage(unit, 20, 0, 0, 1);

    bool built = false;
    if (code != PATH_NONE && buildTrack) {
        BuildUnitTrack(unit, slot);
        built = true;
    }
    // Written after the track is built, so BuildUnitTrack still finds the unit on its starting
    // hex.
    unit->x = steps[0].column;
    unit->y = steps[0].row;
    return built;
}

bool IsHexInViewGrid(int16_t column, int16_t row) {
    // The grid check also protects the lookup below, which is row by row: column 3, row 2 is byte
    // 2 x 45 + 3 = 93.
    if (gHexViewGrid == nullptr || !IsGridHex(column, row)) return true;
    return gHexViewGrid[row * kMapColumns + column] != 0;
}
