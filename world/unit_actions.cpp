/*
 * Finishes a unit's action, rests units and takes back a move. SaveUnitForUndo must fill gUndo
 * before the unit moves. After the move EndUnitAction spots along the path, settles the points
 * left, and decides through gUnitCanUndo whether AbortUnitMove may still use that snapshot. The
 * path slots and the move grid must still hold the finished move when EndUnitAction starts,
 * because it reads both before it rebuilds the range. Resting closes the undo as well, and depends
 * on the terrain and on the enemies next to the unit.
 */
#include "world/unit_actions.h"

#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "foundation/debug.h"
#include "foundation/refusal.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "net/senders.h"
#include "rules/attack.h"
#include "rules/hex_capture.h"
#include "rules/specials.h"
#include "screens/battle_screen.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_stats.h"
#include "world/unit_walk.h"
#include "world/units.h"
#include "world/victory.h"

#include <algorithm>
#include <cstring>

UndoRecord gUndo;
uint8_t gUnitCanUndo = 0;
int16_t gNewlySpotted = 0;

void ResetUnitActionGlobals() {
    std::memset(&gUndo, 0, sizeof gUndo);
    gUnitCanUndo = 0;
    gNewlySpotted = 0;
}

namespace {

// Directions 0 and 4 are left out: facings run from 0 to 7, but a hex has only six neighbours.
constexpr uint8_t kNeighbourDirs[6] = {1, 2, 3, 5, 6, 7};

uint8_t UnitSide(const UnitRecord* unit) { return gPlayers[unit->player & 3].side; }

void ClearFlags(UnitRecord* unit, uint32_t bits) { unit->flags &= ~bits; }

// Null when the unit has no valid object, so callers test the result before touching it.
ObjectRecord* UnitObject(const UnitRecord* unit) {
    return IsObjectIndex(unit->objectIx) ? &gObject[unit->objectIx] : nullptr;
}

// Settles the move points left at the destination (steps vi to ix).
void SettleMovePoints(UnitRecord* unit, int32_t left) {
    unit->flags |= UF_MOVED | UF_ACTED;
    // Moving again costs one point on top of the path. With 5 left the unit keeps 4 and may move;
    // with 2 left the remaining 1 is dropped to 0 and the move flag goes too.
    if (left >= 1 && (unit->flags & UF_MOVE_AGAIN)) {
        unit->movesLeft = static_cast<uint8_t>(left - 1);
        if (unit->movesLeft <= 1) {
            unit->movesLeft = 0;
            ClearFlags(unit, UF_MAY_MOVE);
        } else {
            unit->flags |= UF_MAY_MOVE;
        }
        return;
    }
    // For example, 6 points before and after the move leave 3, and 2 before and after leave 0.
    if (left >= 1 && left == unit->movesLeft) left = std::max(left - 3, 0);  // a move that cost nothing costs 3
    unit->movesLeft = static_cast<uint8_t>(left);
    // Points may remain in movesLeft here, but without the flag they no longer permit a move.
    ClearFlags(unit, UF_MAY_MOVE);
    // A rapid-fire unit gives up its attack by moving. The move-again branch above returns earlier
    // and does not reach this.
    if (unit->flags & UF_RAPID_FIRE) ClearFlags(unit, UF_RAPID_FIRE | UF_MAY_ATTACK);
}

// What a peer may hand in as an undo record must fit the tables it indexes.
Refusal CheckUndo(const UndoRecord& undo) {
    // RestoreUnitFromUndo runs these checks before its first write, so a refused record leaves the
    // unit and the map as they were.
    if (!IsGridHex(undo.x, undo.y)) return Refusal::Because("the hex %d,%d is off the grid", undo.x, undo.y);
    if (undo.equipIx >= kMaxEquipment) return Refusal::Because("it names equipment %u", undo.equipIx);
    if (undo.objectRot < 0 || undo.objectRot > 7) return Refusal::Because("it faces %d", undo.objectRot);
    // The remaining fields are used only for a claimed hex, so their content does not matter
    // otherwise.
    if (!undo.hexClaimed) return {};
    if (!IsGridHex(undo.hexCol, undo.hexRow)) {
        return Refusal::Because("the claimed hex %d,%d is off the grid", undo.hexCol, undo.hexRow);
    }
    // The cell goes back into the scenario grid, where its indexes are used.
    ScenarioCell cell;
    std::memcpy(&cell, undo.hexCell, sizeof cell);
    if (cell.hasEvent() && cell.eventIx() >= kMaxHexEvents) {
        return Refusal::Because("the claimed hex names event %u", cell.eventIx());
    }
    // Holder and zone may equal kMaxPlayers, one past the last player index, while a label must
    // stay below its slot count.
    if (cell.labelIx >= kScenarioTextSlots || cell.owner() > kMaxPlayers || cell.deployZone() > kMaxPlayers) {
        return Refusal::Because("the claimed hex names label %u, holder %u and deployment zone %u", cell.labelIx,
                                cell.owner(), cell.deployZone());
    }
    return {};
}

}  // namespace

// The order matters: the sight and the points of the move come first, then the new range, the hex
// claim with its victory check, and last the ambush. A finished battle returns before the ambush
// can fire.
void EndUnitAction(UnitRecord* unit, uint8_t movedYN, uint8_t redrawYN, uint8_t noAmbushYN) {
    if (unit != nullptr) {
        unit->frame = 0;
        if (ObjectRecord* object = UnitObject(unit)) object->frame = 0;
        if (movedYN) {
            RunSpecials(POST_MOVEMENT, 0, unit, 255, 0);
            gScreenDirty = 1;
            gNewlySpotted = 0;
            const uint8_t side = UnitSide(unit);
            // A track index outside the path slots falls back to slot 0, which keeps the lookups
            // below in range.
            const uint8_t slot = unit->trackIx < kPathSlots ? unit->trackIx : 0;
            // A flying unit sees only from where it lands; others also see from every hex they
            // crossed.
            if (unit->Equipment()->moveMode == MOVE_FLYING) {
                SpotFromUnit(unit);
            } else {
                const uint16_t length = std::min<uint16_t>(gPathLength[slot], kPathSlotSteps - 1);
                // Step 0 is the destination, so counting down walks the path from its start to its
                // end. The clamp above keeps the first index inside the slot.
                for (int32_t i = length; i >= 0; --i) {
                    SpotArea(unit->spotRange, gPathSteps[slot][i].column, gPathSteps[slot][i].row, side);
                }
            }
            // The undo stays open only if the update reports nothing; otherwise the player could
            // take back a move after learning from it.
            gUnitCanUndo = UpdateEnemySpotted(side) ? 0 : 1;
            if (unit->Equipment()->classType == CLASS_SCOUT && gFogOfWar) {
                // Three units spotted by a level 2 scout give 3 * 5 / 2 = 7 points. Level 0 is
                // counted as 1 to avoid dividing by zero.
                AddExperience(static_cast<int16_t>(gNewlySpotted * 5 / std::max<int32_t>(unit->level, 1)), unit);
            }
            const PathStep& end = gPathSteps[slot][0];
            // The low byte of reach is the points left on arriving at that hex. It must be read
            // before CalcMoveRange below, which works the range out anew.
            const int32_t left = IsGridHex(end.column, end.row) ? (gMoveGrid[end.row][end.column].reach & 0xFF) : 0;
            SettleMovePoints(unit, left);
        }
        CalcMoveRange(unit, 255, 255);
        ResetMapCursor();
        // A successful claim closes the undo, and only then can the victory conditions have a
        // reason to be checked here.
        if (ClaimHex(unit)) {
            gUnitCanUndo = 0;
            if (CheckVictoryConditions() != -1) {
                EndGameNow();
                // The battle is over: an ambush left pending must not fire later.
                gAmbushPending = 0;
                return;
            }
        }
        if (gAmbushPending && !noAmbushYN) {
            UnitRecord* ambusher = GetUnit(gAmbushPlayer, gAmbushUnitIx);
            // The ambusher is looked up and tested again now, since the pending flag alone does
            // not prove that it can still attack.
            if (ambusher != nullptr && CanAttackTarget(ambusher, unit, 0)) {
                FaceEachOther(unit, ambusher);
                if (performAttack(ambusher, unit, 0, 1, 0, 1, 0)) {
                    SetMainScreenButtons();
                    if (gActivePlayer != -1 && gActiveUnit != -1) {
                        // The fight may have changed the units on the map, so the range of the
                        // active unit is worked out again.
                        CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
                    }
                }
            }
        }
        CheckHexStacking(unit->x, unit->y);
    }
    SetMainScreenButtons();
    if (redrawYN) {
        RedrawMap(0, 1);
        gScreenDirty = 1;
    }
    // Cleared even when the ambush was held back or could not fire, so it cannot carry over into a
    // later action.
    gAmbushPending = 0;
}

bool RestUnit(UnitRecord* unit, int32_t player, int32_t unitIx, uint8_t fromMessage) {
    if (unit == nullptr) return false;
    if (unit->flags & UF_ACTED) return false;
    // A broken unit may rest even at full strength, because resting can also clear UF_BROKEN.
    if (unit->curStrength == unit->maxStrength && !(unit->flags & UF_BROKEN)) return false;
    gUnitCanUndo = 0;
    // The message goes out only for a local order; a rest that came from a peer is not sent back.
    if (!fromMessage) MessageRestUnit(player, unitIx);
    const bool openGround = GetHexTerrain(unit->x, unit->y) <= 1;
    // Next to an enemy a rest returns at most one casualty and one wounded man, and the unit stays
    // broken. With strength 5, 2 wounds and 3 casualties on open ground it reaches 7.
    if (CountAdjacentEnemies(unit->x, unit->y, UnitSide(unit)) > 0) {
        if (openGround && unit->casualties > 0) {
            --unit->casualties;
            ++unit->curStrength;
        }
        if (unit->wounds > 0) {
            --unit->wounds;
            ++unit->curStrength;
        }
    } else {
        // With no enemy near, all wounded return: strength 5 with 2 wounds becomes 7. Casualties
        // return only on open ground, where the unit goes straight to maxStrength.
        unit->curStrength = static_cast<uint8_t>(unit->curStrength + unit->wounds);
        unit->wounds = 0;
        if (openGround) {
            unit->curStrength = unit->maxStrength;
            unit->casualties = 0;
        }
        ClearFlags(unit, UF_BROKEN);
    }
    // Resting uses up the turn: no points, no move and no attack remain, and UF_ACTED makes a
    // second rest fail.
    unit->movesLeft = 0;
    unit->flags |= UF_ACTED | UF_REST_OR_CAST;
    ClearFlags(unit, UF_MAY_ATTACK | UF_MAY_MOVE);
    unit->timesAttacked = 0;
    return true;
}

uint8_t GetRestGain(UnitRecord* unit) {
    if (unit == nullptr || (unit->flags & (UF_ACTED | UF_ATTACKED)) || unit->status <= UNIT_ARMY) return 0;
    if (CountAdjacentEnemies(unit->x, unit->y, UnitSide(unit)) > 0) return unit->wounds > 0 ? 1 : 0;
    // Away from enemies, 2 wounds and 3 casualties give 5 on open ground and 2 elsewhere.
    int32_t gain = unit->wounds;
    if (GetHexTerrain(unit->x, unit->y) <= 1) gain += unit->casualties;
    return static_cast<uint8_t>(gain);
}

// Counts units, not hexes, so two enemies on the same neighbouring hex count as two. At the edge
// of the map StepHex fails for some directions and fewer than six hexes are compared.
int16_t CountAdjacentEnemies(int16_t x, int16_t y, uint8_t side) {
    int16_t neighbours[6][2];
    int32_t count = 0;
    for (uint8_t direction : kNeighbourDirs) {
        int16_t column = x, row = y;
        if (StepHex(direction, &column, &row)) {
            neighbours[count][0] = column;
            neighbours[count][1] = row;
            ++count;
        }
    }
    int16_t enemies = 0;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active || gPlayers[player].side == side) continue;
        for (const UnitRecord& unit : gUnits[player]) {
            if (unit.status <= UNIT_ARMY) continue;
            for (int32_t i = 0; i < count; ++i) {
                if (unit.x == neighbours[i][0] && unit.y == neighbours[i][1]) ++enemies;
            }
        }
    }
    return enemies;
}

void AutoRestIdleUnits(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return;
    for (int i = 0; i < kUnitsPerPlayer; ++i) {
        UnitRecord& unit = gUnits[player][i];
        if (unit.status <= UNIT_ARMY || (unit.flags & (UF_ACTED | UF_ATTACKED | UF_MOVED))) continue;
        // A unit that has spent any of its points is not idle. RestUnit itself turns away those
        // with nothing to recover.
        if (unit.movesLeft < unit.Equipment()->maxMove) continue;
        RestUnit(&unit, player, i, 0);
    }
}

void SaveUnitForUndo(UnitRecord* unit) {
    if (unit == nullptr || unit != GetUnit(gActivePlayer, gActiveUnit)) return;
    // Clearing the whole record also drops hexClaimed, so a claim from an earlier move cannot be
    // undone with this one.
    std::memset(&gUndo, 0, sizeof gUndo);
    gUndo.x = unit->x;
    gUndo.y = unit->y;
    gUndo.movesLeft = unit->movesLeft;
    gUndo.equipIx = unit->equipIx;
    gUndo.flags = unit->flags;
    if (const ObjectRecord* object = UnitObject(unit)) {
        gUndo.objectX = object->x;
        gUndo.objectY = object->y;
        gUndo.objectRot = object->rot;
        gUndo.objectFrame = object->frame;
    }
}

bool RestoreUnitFromUndo(UnitRecord* unit) {
    if (unit == nullptr) return false;
    if (const Refusal why = CheckUndo(gUndo); why.Refused()) {
        DebugLog(kLogErrors, "undo of unit %d of player %u refused: %s\n", unit->unitIx, unit->player, why.Reason());
        return false;
    }
    EraseAllObjects();
    ObjectRecord* object = UnitObject(unit);
    if (object != nullptr) {
        if (object->flags & OBJ_FIDGETING) StopFidget(unit->objectIx);
        // The object must leave its present hex before its coordinates are overwritten, as the
        // removal looks it up by them. It is added again below at the restored place.
        RemoveObjectFromHex(object->x, object->y, unit->objectIx);
    }
    unit->x = gUndo.x;
    unit->y = gUndo.y;
    unit->flags = gUndo.flags;
    unit->movesLeft = gUndo.movesLeft;
    unit->equipIx = gUndo.equipIx;
    if (object != nullptr) {
        object->x = gUndo.objectX;
        object->y = gUndo.objectY;
        object->rot = gUndo.objectRot;
        object->frame = gUndo.objectFrame;
        AddObjectToHex(object->x, object->y, unit->objectIx);
    }
    if (gUndo.hexClaimed) {
        ScenarioCell saved;
        std::memcpy(&saved, gUndo.hexCell, sizeof saved);
        // The count changes only if the hex was not taken before the claim.
        if (!saved.taken()) AdjustCaptureCount(1, unit->player);
        gScenario.cells[gUndo.hexRow][gUndo.hexCol] = saved;
        AdjustPlayerCounter(gUndo.gloryGained, gActivePlayer, 1);
    }
    return true;
}

void AbortUnitMove(UnitRecord* unit, uint8_t fromMessage) {
    // This holds for a peer's message too: without an open undo here, nothing is restored.
    if (unit == nullptr || !gUnitCanUndo) return;
    if (!fromMessage) MessageAbortMove(unit->player, unit->unitIx);
    if (!RestoreUnitFromUndo(unit)) return;
    if (ObjectRecord* object = UnitObject(unit)) ScrollObjectIntoView(object);
    CalcMoveRange(unit, 255, 255);
    // A restored claim changes the flag on the map picture, so it is drawn again. Clearing
    // hexClaimed afterwards keeps the old cell from being written back twice.
    if (gUndo.hexClaimed) {
        EraseAllObjects();
        DrawHexFlag(gUndo.hexCol, gUndo.hexRow, &gMapTarget);
        RedrawMap(1, 1);
        gUndo.hexClaimed = 0;
    } else {
        RedrawMap(0, 1);
    }
    gScreenDirty = 1;
    gUnitCanUndo = 0;
}
