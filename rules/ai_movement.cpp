/*
 * Turns the orders and goals held in unit records and in gAiObjectives into moves, paid for from
 * one shared action count. The moving phases pick a unit and a hex and end in MoveIfReachable,
 * which computes the unit's reach before the move is animated. That reach is shared state:
 * GetHexMoveLeft names no unit and answers for the last CalcMoveRange, so no other unit may be
 * computed between the two. AiUnitAt depends in the same way on the last BuildUnitLocationMap.
 * Planning has to run first, since the garrison and goal phases read what it wrote.
 */
#include "rules/ai_movement.h"

#include "rules/ai_attack.h"
#include "rules/ai_helpers.h"
#include "rules/ai_planning.h"
#include "rules/ai_recovery.h"
#include "rules/ai_turn.h"
#include "screens/placement.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/victory.h"

namespace {

constexpr uint8_t kNone = 255;
constexpr int16_t kNoHex = -1;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }

uint8_t Distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return ApproxHexDistance(x1, y1, x2, y2); }

// Two thirds of the move points (movesLeft / 1.5, truncated) when a reserve is kept.
uint8_t MoveReserve(const UnitRecord* unit, uint8_t keepReserve) {
    // With 5 move points left the reserve is 5 * 2 / 3 = 3, so a hex qualifies only when at least
    // 3 points remain on arrival. A reserve of 0 sets no limit.
    return keepReserve ? static_cast<uint8_t>(unit->movesLeft * 2 / 3) : 0;
}

// The player's own unit that can still give up its hex this turn.
bool IsReadyOwnUnit(const UnitRecord* unit, int32_t player) {
    return unit->player == player && !HasUnitFlag(unit, UF_MOVED) && HasUnitFlag(unit, UF_MAY_MOVE) &&
           !HasUnitFlag(unit, UF_ACTED) && unit->Equipment()->maxMove != 0;
}

bool Reachable(int16_t x, int16_t y) { return GetHexMoveLeft(x, y) != 255; }

// The animated move after a fresh reach, refused before anything is sent
// when the hex cannot be reached.
bool MoveIfReachable(UnitRecord* unit, int16_t x, int16_t y) {
    // The reach is computed anew because the shared result may belong to another unit or to the
    // time before a shot. The pair 255, 255 names no unit to be taken as absent, unlike the calls
    // that pass an occupant.
    CalcMoveRange(unit, 255, 255);
    if (!Reachable(x, y)) return false;
    return AnimateUnitMove(unit, x, y, 0);
}

// The unit fires at its best target where it stands when it may, then moves
// to (x, y): the end of MoveTowardGoal and ApproachGoal.
bool FireThenMove(UnitRecord* unit, int16_t x, int16_t y) {
    if (HasUnitFlag(unit, UF_MAY_ATTACK)) {
        AttackBestTarget(unit);
        TakeAiAction();
        // The unit may be gone from the map after the exchange of fire. That still counts as
        // having acted, and a unit off the map must not be moved.
        if (!IsUnitOnMap(unit)) return true;
    }
    // A unit already on the chosen hex reports success without a move, so the caller does not go
    // on to try another approach.
    if (unit->x == x && unit->y == y) return true;
    if (!MoveIfReachable(unit, x, y)) return false;
    if (HasUnitFlag(unit, UF_MAY_ATTACK)) TakeAiAction();
    return true;
}

// The occupant withdraws; it counts as gone only when it left the hex (a
// withdrawal may end with a shot fired where it stands).
bool OccupantLeaves(UnitRecord* occupant, int16_t x, int16_t y) {
    return WithdrawUnit(occupant) && !(IsUnitOnMap(occupant) && occupant->x == x && occupant->y == y);
}

// HoldObjectives and ReinforceObjectives: they differ in what an occupant
// of the player's own does.
void GarrisonObjectives(int32_t player, bool reinforce) {
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        uint8_t occupantIx = 0, bestIx = 0, occupantPref = 0, bestPref = 0;
        const bool status = GetGarrisonStatus(i, &occupantIx, &bestIx, &occupantPref, &bestPref);
        // kAiGarrisonSize in bestIx means that no member waits off the hex, so there is nobody to
        // send and the objective is passed over.
        if (status && bestIx != kAiGarrisonSize) {
            // Moves made for earlier objectives may have changed who stands where, so the map is
            // rebuilt before the occupant is read. An occupant that is not a ready unit of this
            // player leaves `free` false, and nothing is sent to the hex.
            BuildUnitLocationMap();
            UnitRecord* occupant = AiUnitAt(o.x, o.y);
            bool free = occupant == nullptr;
            if (occupant != nullptr && IsReadyOwnUnit(occupant, player)) {
                if (!reinforce) {
                    if (occupant->aiOrder == AI_ORDER_REST) {
                        // A resting occupant that gains 2 or more stays and rests. Below that it
                        // is asked to leave, but only after PickGarrisonMover has found a member
                        // that can reach the hex, so that the hex is not given up for nothing.
                        if (GetRestGain(occupant) >= 2) {
                            if (RestUnit(occupant, player, occupant->unitIx, 0)) TakeAiAction();
                        } else if (gAiActionsLeft > 1 &&
                                   PickGarrisonMover(o.units, o.prefTable, o.assigned, occupant, o.x, o.y) != kNone) {
                            free = OccupantLeaves(occupant, o.x, o.y);
                        }
                    }
                } else if (gAiActionsLeft > 1) {
                    const uint8_t k = PickGarrisonMover(o.units, o.prefTable, o.assigned, occupant, o.x, o.y);
                    // The replacement must be strictly better: a member of preference 4 does not
                    // displace an occupant of 4. occupantPref is 0 when the occupant is not a
                    // counted member of this garrison, and then whichever member was found beats
                    // it.
                    if (k != kNone && o.prefTable[AiUnitClass(o.units[k])] > occupantPref) {
                        free = OccupantLeaves(occupant, o.x, o.y);
                    }
                }
            }
            if (free) {
                // The mover is picked again without an occupant, because a withdrawal has changed
                // the map since the first pick. A result of 255 fails the test against o.assigned,
                // which JoinGarrison keeps within kAiGarrisonSize.
                const uint8_t k = PickGarrisonMover(o.units, o.prefTable, o.assigned, nullptr, o.x, o.y);
                if (k < o.assigned) AiMoveUnit(o.units[k], o.x, o.y);
            }
        }
        if (gVictoryResult != -1) return;
    }
}

}  // namespace

bool AiMoveUnit(UnitRecord* unit, int16_t x, int16_t y) {
    if (unit == nullptr || (unit->x == x && unit->y == y)) return false;
    if (!MoveIfReachable(unit, x, y)) return false;
    TakeAiAction();
    return true;
}

bool IsAtGoal(const UnitRecord* unit) {
    return unit != nullptr && IsHoldOrder(unit->aiOrder) && unit->x == unit->aiGoalX && unit->y == unit->aiGoalY;
}

bool MoveTowardGoal(UnitRecord* unit, uint8_t nearGoal, uint8_t keepReserve) {
    if (!IsUnitOnMap(unit)) return false;
    const int16_t gx = unit->aiGoalX, gy = unit->aiGoalY;
    const int32_t radius = nearGoal ? 4 : 1;
    const uint8_t reserve = MoveReserve(unit, keepReserve);
    CalcMoveRange(unit, 255, 255);

    int16_t tx = kNoHex, ty = kNoHex;
    // The goal itself wins over the box search whenever the unit can arrive there with its reserve
    // intact.
    const uint8_t atGoal = GetHexMoveLeft(gx, gy);
    if (atGoal != 255 && atGoal >= reserve) {
        tx = gx;
        ty = gy;
    } else {
        int32_t bestT = -10, tieT = -10, bestD = 100;
        // With nearGoal set, a goal at (10, 10) on a large map gives columns and rows 6 to 14;
        // without it, 9 to 11.
        const int16_t x1 = AiBoxHigh(gx, radius, AiMapColumns()), y1 = AiBoxHigh(gy, radius, AiMapRows());
        for (int16_t x = AiBoxLow(gx, radius); x <= x1; ++x) {
            for (int16_t y = AiBoxLow(gy, radius); y <= y1; ++y) {
                // The unit's own hex is left out, since otherwise standing still could win the
                // search and pass for progress.
                if (x == unit->x && y == unit->y) continue;
                const uint8_t left = GetHexMoveLeft(x, y);
                if (left == 255 || left < reserve) continue;
                const int32_t d = Distance(x, y, gx, gy);
                const int32_t t = TerrainDefenseAt(x, y);
                if (d < bestD) {
                    bestD = d;
                    bestT = t;
                } else if (d == bestD && t > tieT) {
                    tieT = t;
                } else if (d == 2 && t > bestT + 2) {
                    bestD = 2;
                    tieT = t;
                } else {
                    continue;
                }
                tx = x;
                ty = y;
            }
        }
    }
    // The unit has not fired yet at this point, so a caller that gets false here can still fall
    // back on ApproachGoal with the unit unchanged.
    if (tx == kNoHex) return false;
    return FireThenMove(unit, tx, ty);
}

bool ApproachGoal(UnitRecord* unit, uint8_t keepReserve) {
    if (!IsUnitOnMap(unit) || IsAtGoal(unit) || unit->aiOrder < 1 || unit->aiOrder > AI_ORDER_ADVANCE) return false;
    int16_t x = 0, y = 0;
    // The hex is chosen before the unit fires; FireThenMove computes the reach again before it
    // moves, so a change caused by the shot is noticed.
    if (!FindApproachHex(unit, unit->aiGoalX, unit->aiGoalY, &x, &y, 0, MoveReserve(unit, keepReserve))) return false;
    return FireThenMove(unit, x, y);
}

bool FindApproachHex(UnitRecord* unit, int16_t goalX, int16_t goalY, int16_t* outX, int16_t* outY, uint8_t avoid,
                     uint8_t reserve) {
    *outX = static_cast<int16_t>(65535);
    if (unit == nullptr) return false;
    // Starting from the unit's own distance means that only a strictly nearer hex is accepted, and
    // that the unit's own hex cannot be the answer.
    int32_t best = Distance(unit->x, unit->y, goalX, goalY);
    CalcMoveRange(unit, 255, 255);
    const int16_t ux = unit->x, uy = unit->y;
    const int32_t m = unit->movesLeft;
    const int16_t x0 = AiBoxLow(ux, m), x1 = AiBoxHigh(ux, m, AiMapColumns());
    const int16_t y0 = AiBoxLow(uy, m), y1 = AiBoxHigh(uy, m, AiMapRows());

    // The part of the box toward the goal, as (first, last) column and row.
    int16_t cFirst = x0, cLast = x1, rFirst = y0, rLast = uy;
    // The direction of the goal selects which part of the box is scanned. A range that covers one
    // side of the unit runs from the box edge to the unit; the others span the box. On a large map
    // a unit at (10, 10) with 3 move points scans columns and rows 13 down to 10 for direction 3,
    // and 7 up to 10 for direction 7. The default keeps all columns and the rows up to the unit's
    // own.
    switch (HexDirection(ux, uy, goalX, goalY)) {
        case 1:
            cFirst = x1, cLast = ux;
            break;
        case 2:
            cFirst = x1, cLast = ux, rLast = y1;
            break;
        case 3:
            cFirst = x1, cLast = ux, rFirst = y1;
            break;
        case 4:
            rFirst = y1;
            break;
        case 5:
            cLast = ux, rFirst = y1;
            break;
        case 6:
            cLast = ux, rLast = y1;
            break;
        case 7:
            cLast = ux;
            break;
        default:
            break;
    }
    // The step follows from the two ends, not from the direction. A unit in column 0 has x0 = 1,
    // so direction 7 runs from 1 to 0 and needs a step of -1 to cover both columns.
    const int16_t cStep = cFirst <= cLast ? 1 : -1, rStep = rFirst <= rLast ? 1 : -1;
    const uint8_t side = AiPlayerSide(unit->player);
    bool found = false;
    for (int16_t x = cFirst; cStep > 0 ? x <= cLast : x >= cLast; x = static_cast<int16_t>(x + cStep)) {
        for (int16_t y = rFirst; rStep > 0 ? y <= rLast : y >= rLast; y = static_cast<int16_t>(y + rStep)) {
            const int32_t d = Distance(x, y, goalX, goalY);
            // `best` shrinks with each hex accepted, so of several equally near hexes the first
            // one scanned stays.
            if (d >= best || !IsApproachHexOk(x, y, side, avoid, reserve)) continue;
            best = d;
            *outX = x;
            *outY = y;
            found = true;
        }
    }
    return found;
}

bool IsApproachHexOk(int16_t x, int16_t y, uint8_t side, uint8_t avoid, uint8_t reserve) {
    const uint8_t left = GetHexMoveLeft(x, y);
    if (left == 255 || left < reserve) return false;
    return !(avoid && EnemyInBox(x, y, side, 1));
}

uint8_t PickGarrisonMover(UnitRecord* const* units, const uint8_t* table, int32_t count, UnitRecord* occupant,
                          int16_t x, int16_t y) {
    uint8_t best = kNone, bestPref = 0;
    for (int32_t k = 0; k < count && k < kAiGarrisonSize; ++k) {
        UnitRecord* unit = units[k];
        if (!IsGarrisonUnit(unit)) continue;
        const uint8_t pref = table[AiUnitClass(unit)];
        // The preference is compared first, so the reach is computed only for a member that could
        // become the new best. bestPref starts at 0, which rules out classes of preference 0, and
        // on a tie the earlier member stays.
        if (pref <= bestPref) continue;
        if (occupant != nullptr) {
            CalcMoveRange(unit, occupant->player, static_cast<uint8_t>(occupant->unitIx));
        } else {
            CalcMoveRange(unit, 255, 255);
        }
        if (!Reachable(x, y)) continue;
        best = static_cast<uint8_t>(k);
        bestPref = pref;
    }
    // A reach computed without the occupant leaves it out of the location map.
    if (occupant != nullptr) BuildUnitLocationMap();
    return best;
}

void HoldObjectives(int32_t player) { GarrisonObjectives(player, /*reinforce=*/false); }

void ReinforceObjectives(int32_t player) {
    if (!AiMayGoOn()) return;
    GarrisonObjectives(player, /*reinforce=*/true);
}

void HoldArrivedUnits(int32_t player) {
    if (!AiMayGoOn() || !IsPlayerIndex(player)) return;
    for (UnitRecord& unit : gUnits[player]) {
        // Without UF_MAY_MOVE the unit also fails IsReadyOwnUnit, so a garrison phase that runs
        // after this one does not ask it to leave its hex.
        if (IsUnitOnMap(&unit) && !HasUnitFlag(&unit, UF_ACTED) && IsAtGoal(&unit)) {
            unit.flags &= ~static_cast<uint32_t>(UF_MAY_MOVE);
        }
    }
}

void AdvanceOrderedUnits(int32_t player) {
    if (!AiMayGoOn() || !IsPlayerIndex(player)) return;
    for (UnitRecord& unit : gUnits[player]) {
        // Tested again for each unit, since the move before may have spent the last action or
        // decided the battle.
        if (!AiMayGoOn()) return;
        if (!IsUnitOnMap(&unit) || HasUnitFlag(&unit, UF_ACTED) || !IsHoldOrder(unit.aiOrder)) continue;
        if (unit.x == unit.aiGoalX && unit.y == unit.aiGoalY) continue;
        MoveTowardGoal(&unit, 1, 0);
    }
}

void ApproachOrderedUnits(int32_t player) {
    if (!AiMayGoOn() || !IsPlayerIndex(player) || AiStanceOf(player) == 0) return;
    for (UnitRecord& unit : gUnits[player]) {
        if (!AiMayGoOn()) return;
        if (!IsUnitOnMap(&unit) || HasUnitFlag(&unit, UF_ACTED) || !HasFreshAiGoal(&unit)) continue;
        // MoveTowardGoal searches around the goal, ApproachGoal around the unit. The second search
        // therefore helps when the goal's surroundings are out of reach but the unit can still get
        // closer.
        if (!MoveTowardGoal(&unit, 1, 0)) ApproachGoal(&unit, 0);
    }
}

void SeizeHexes(int32_t player, uint8_t kind) {
    if (!AiMayGoOn() || !IsPlayerIndex(player)) return;
    const int16_t columns = AiMapColumns(), rows = AiMapRows();
    BuildUnitLocationMap();
    for (int16_t x = 0; x < columns; ++x) {
        for (int16_t y = 0; y < rows; ++y) {
            if (!AiActionsLeft()) return;
            // Only an empty hex is a target. With own 0, GetObjectiveKind also reports hexes held
            // by other players of the same side, because it compares the owner with this player
            // alone.
            if (AiUnitAt(x, y) != nullptr || GetObjectiveKind(x, y, player, 0) != kind) continue;
            // Units are sought up to 5 columns and rows from the target: on a large map the target
            // (12, 8) gives columns 7 to 17 and rows 3 to 13.
            const int16_t bx1 = AiBoxHigh(x, 5, columns), by1 = AiBoxHigh(y, 5, rows);
            for (int16_t bx = AiBoxLow(x, 5); bx <= bx1; ++bx) {
                for (int16_t by = AiBoxLow(y, 5); by <= by1; ++by) {
                    UnitRecord* unit = AiUnitAt(bx, by);
                    if (unit == nullptr || unit->player != player || !IsUnitOnMap(unit)) continue;
                    if (HasUnitFlag(unit, UF_MOVED) || HasUnitFlag(unit, UF_ACTED)) continue;
                    CalcMoveRange(unit, 255, 255);
                    if (Reachable(x, y)) AiMoveUnit(unit, x, y);
                    // Arrival on the target ends the whole phase. When a unit did not arrive and
                    // actions remain, the search goes on with the next unit in the box.
                    if (!AiActionsLeft() || (unit->x == x && unit->y == y)) return;
                    if (gVictoryResult != -1) return;
                }
            }
        }
    }
}

void ScoutEnemyClusters(int32_t player) {
    if (!AiMayGoOn() || !IsPlayerIndex(player) || gAiEnemyClusterCount == 0) return;
    const uint8_t side = gPlayers[player].side;
    for (UnitRecord& unit : gUnits[player]) {
        if (!AiMayGoOn()) return;
        if (!IsUnitOnMap(&unit) || HasUnitFlag(&unit, UF_MOVED) || HasUnitFlag(&unit, UF_ACTED)) continue;
        if (AiUnitClass(&unit) != CLASS_SCOUT) continue;
        const AiCluster* target = nullptr;
        // Takes the first listed cluster that the scout's side does not see and whose distance is
        // below the scout's move points. With 8 points, a distance of 7 qualifies and 8 does not.
        for (int32_t c = 0; c < gAiEnemyClusterCount && target == nullptr; ++c) {
            const AiCluster& cluster = gAiEnemyClusters[c];
            const bool seen = side < kMaxPlayers && GetSpotCell(cluster.x, cluster.y)[side] != 0;
            if (!seen && HexDistance(unit.x, unit.y, cluster.x, cluster.y) < unit.movesLeft) target = &cluster;
        }
        if (target == nullptr) continue;
        // This also marks the goal as fresh, so ApproachOrderedUnits accepts the scout too if it
        // runs later in the turn and the scout has not acted.
        SetAiGoal(&unit, target->x, target->y);
        // Both calls keep the reserve: a scout with 9 points may only choose a hex that leaves it
        // at least 6.
        if (!MoveTowardGoal(&unit, 1, 1)) ApproachGoal(&unit, 1);
        TakeCover(&unit, 0);
    }
}

uint8_t PickBetterGarrisonMover(UnitRecord* const* units, int32_t count, UnitRecord* unit, const uint8_t* table) {
    if (unit == nullptr) return kNone;
    uint8_t best = kNone, bestPref = table[AiUnitClass(unit)];
    for (int32_t k = 0; k < count && k < kAiGarrisonSize; ++k) {
        UnitRecord* mover = units[k];
        if (mover == unit || !IsUnitOnMap(mover)) continue;
        const uint8_t pref = table[AiUnitClass(mover)];
        if (pref <= bestPref) continue;
        CalcMoveRange(mover, unit->player, static_cast<uint8_t>(unit->unitIx));
        if (!Reachable(unit->x, unit->y)) continue;
        best = static_cast<uint8_t>(k);
        bestPref = pref;
        if (pref == 5) break;
    }
    // Computing a reach with `unit` as absent drops it from the location map, so the map is
    // restored before the return.
    BuildUnitLocationMap();
    return best;
}

uint16_t CompareEquipment(uint16_t a, uint16_t b, uint8_t) {
    if (a >= kMaxEquipment) return b;
    if (b >= kMaxEquipment) return a;
    auto value = [](const EquipRecord& e) {
        // A scout with defence 3, melee attack 4, range 1, move 6 and sight 2 is worth 3 + 4 + 6 +
        // 2 = 15. With a range above 1 the long attack replaces the melee one.
        int32_t v = e.defense + (GetUnitRange(&e) > 1 ? e.attackLong : e.attackMelee);
        if (e.classType == CLASS_AERIAL || e.classType == CLASS_ASSAULT || e.classType == CLASS_SCOUT) v += e.maxMove;
        if (e.classType == CLASS_SCOUT) v += e.spotRange;
        return v;
    };
    // Equal values keep `a`.
    return value(gEquipment[b]) > value(gEquipment[a]) ? b : a;
}

bool PlaceUnitAnywhere(UnitRecord* unit) {
    if (unit == nullptr) return false;
    const int16_t columns = AiMapColumns(), rows = AiMapRows();
    for (int16_t x = 0; x < columns; ++x) {
        for (int16_t y = 0; y < rows; ++y) {
            // The answer is PlaceUnit's own for the first accepted hex; when it fails there, no
            // further hex is tried.
            if (CanPlaceUnitAt(x, y, unit)) return PlaceUnit(x, y, unit, 0, 1, 0);
        }
    }
    return false;
}
