/*
 * Looks after units that should rest, fall back or find cover. RecoverUnits acts on the withdraw
 * and rest orders, while WithdrawUnit can pull back a single unit at once. The hex searches first
 * let CalcMoveRange fill the shared move grid for the unit and then read it through Reachable, so
 * no other range calculation may come between. Cover is chosen by a rating in which lower is
 * better, built from the spotted enemies in reach, friends close by and terrain. A resting unit
 * that finds no suitable hex is sent to the nearest objective instead.
 */
#include "rules/ai_recovery.h"

#include "foundation/dice.h"
#include "foundation/settings.h"
#include "rules/ai_attack.h"
#include "rules/ai_helpers.h"
#include "rules/ai_movement.h"
#include "rules/ai_planning.h"
#include "rules/ai_turn.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/victory.h"

#include <algorithm>

namespace {

// Becomes -1 as a signed value, which is no map column or row.
constexpr int16_t kNoHex = static_cast<int16_t>(65535);
constexpr int16_t kWorstRating = 10000;
// The direction codes leave out 4, so a plain count from 1 to 6 would not do.
constexpr uint8_t kHexDirections[6] = {1, 2, 3, 5, 6, 7};

uint8_t Distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return ApproxHexDistance(x1, y1, x2, y2); }

// 255 marks a hex the last CalcMoveRange did not reach; the answer holds only for the unit given
// to that call.
bool Reachable(int16_t x, int16_t y) { return GetHexMoveLeft(x, y) != 255; }

// A spotted enemy as the cover rating sees it: where it stands, how far it
// reaches (weapon range plus move) and its stronger attack.
struct Threat {
    int16_t x;
    int16_t y;
    int32_t reach;
    int32_t attack;
};

// Room for every unit of every player, so filling it needs no bounds check.
struct ThreatList {
    Threat threats[kMaxPlayers * kUnitsPerPlayer];
    int32_t count = 0;
};

// The spotted units on the map of the other sides' players in the game.
void CollectThreats(uint8_t side, ThreatList* list) {
    list->count = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active || gPlayers[p].side == side) continue;
        for (const UnitRecord& v : gUnits[p]) {
            if (!IsUnitOnMap(&v) || (v.spotState & 0x0F) == 0) continue;
            // Range 2 and move 6 give a reach of 8. The full move counts, not the moves left.
            list->threats[list->count++] =
                Threat{v.x, v.y, GetUnitRange(v.Equipment()) + v.move, std::max<int32_t>(v.melee, v.longRange)};
        }
    }
}

// Each enemy in reach adds 0, 1 or 2. With defence 8 and terrain 2, t is 10: attack 7 adds
// nothing, attack 8 adds 1 and attack 13 adds 2. Each friend within one hex and a neighbouring
// devastator take 1 off, so the result can be negative.
int16_t RateWithThreats(const UnitRecord* unit, int16_t x, int16_t y, uint8_t defence, const ThreatList& list) {
    const int32_t t = defence + TerrainDefenseAt(x, y);
    int32_t threats = 0;
    for (int32_t i = 0; i < list.count; ++i) {
        const Threat& v = list.threats[i];
        if (Distance(v.x, v.y, x, y) > v.reach) continue;
        if (t <= v.attack + 2) ++threats;
        if (t + 3 <= v.attack) ++threats;
    }
    const int32_t friends = CountFriendsWithin(unit, x, y, 1);
    const int32_t dev = IsNextToDevastator(x, y, unit->player) ? 1 : 0;
    return static_cast<int16_t>(threats - friends - dev);
}

// The location map shows a unit of another side than `side` on a neighbour.
bool HasEnemyNeighbour(int16_t x, int16_t y, uint8_t side) {
    for (uint8_t d : kHexDirections) {
        int16_t nx = x, ny = y;
        if (!StepHex(d, &nx, &ny)) continue;
        const UnitRecord* unit = AiUnitAt(nx, ny);
        if (unit != nullptr && AiPlayerSide(unit->player) != side) return true;
    }
    return false;
}

bool MayTakeCover(const UnitRecord* unit) {
    return IsUnitOnMap(unit) && HasUnitFlag(unit, UF_MAY_MOVE) && !HasUnitFlag(unit, UF_ACTED);
}

}  // namespace

void RecoverUnits(int32_t player) {
    if (!AiMayGoOn() || player < 0 || player >= kMaxPlayers) return;
    for (int i = 0; i < kUnitsPerPlayer; ++i) {
        if (!AiMayGoOn()) return;
        UnitRecord& unit = gUnits[player][i];
        if (!IsUnitOnMap(&unit) || HasUnitFlag(&unit, UF_ACTED)) continue;
        if (unit.aiOrder == AI_ORDER_WITHDRAW) {
            // A withdrawing unit rests once no enemy is next to it. Under pressure it looks for
            // cover, unless it stands on a victory hex its player holds, which it does not give
            // up.
            if (CountAdjacentEnemies(unit.x, unit.y, AiPlayerSide(player)) == 0) {
                if (RestUnit(&unit, player, i, 0)) TakeAiAction();
            } else if (GetObjectiveKind(unit.x, unit.y, player, 1) != 3) {
                TakeCover(&unit, 1);
            }
        } else if (unit.aiOrder == AI_ORDER_REST) {
            RestOrTakeCover(&unit);
        }
    }
}

bool WithdrawUnit(UnitRecord* unit) {
    int16_t x = kNoHex, y = kNoHex;
    // The refuge is looked for before the attack, so a unit with nowhere to go returns false
    // without having attacked.
    if (!FindSafeHex(unit, &x, &y, 0)) return false;
    if (HasUnitFlag(unit, UF_MAY_ATTACK)) {
        AttackBestTarget(unit);
        TakeAiAction();
        // A unit lost in its own attack counts as dealt with, so the caller gets true.
        if (!IsUnitOnMap(unit)) return true;
    }
    if (unit->x == x && unit->y == y) return true;
    // The range is worked out afresh after the attack, and a refuge that is no longer reachable
    // gives false.
    CalcMoveRange(unit, 255, 255);
    if (!Reachable(x, y) || !AnimateUnitMove(unit, x, y, 0)) return false;
    if (HasUnitFlag(unit, UF_MAY_ATTACK)) TakeAiAction();
    return true;
}

bool FindSafeHex(UnitRecord* unit, int16_t* x, int16_t* y, uint8_t wide) {
    *x = kNoHex;
    // A failed search leaves x at kNoHex but y untouched, so callers should go by the return
    // value.
    if (!IsUnitOnMap(unit)) return false;
    CalcMoveRange(unit, 255, 255);
    const int32_t m = unit->movesLeft;
    const int16_t x0 = AiBoxLow(unit->x, m), x1 = AiBoxHigh(unit->x, m, AiMapColumns());
    const int16_t y0 = AiBoxLow(unit->y, m), y1 = AiBoxHigh(unit->y, m, AiMapRows());
    // The roll picks the scan order, and the first safe hex wins, not the nearest or best. Odd
    // rolls go column by column, even ones row by row; 3 and 4 run from the high end down.
    const int32_t order = ROLL_DICE(1, 4);
    const uint8_t side = AiPlayerSide(unit->player);
    auto safe = [&](int16_t cx, int16_t cy) {
        if (!Reachable(cx, cy) || EnemyInBox(cx, cy, side, wide)) return false;
        *x = cx;
        *y = cy;
        return true;
    };
    const int32_t columns = x1 - x0 + 1, rows = y1 - y0 + 1;
    for (int32_t outer = 0; outer < (order % 2 == 1 ? columns : rows); ++outer) {
        for (int32_t inner = 0; inner < (order % 2 == 1 ? rows : columns); ++inner) {
            const int32_t col = order % 2 == 1 ? outer : inner;
            const int32_t row = order % 2 == 1 ? inner : outer;
            const bool descending = order >= 3;
            // With columns 3 to 7 and a roll of 4, the scan starts at column 7 of the last row and
            // goes on to column 6.
            const int16_t cx = static_cast<int16_t>(descending ? x1 - col : x0 + col);
            const int16_t cy = static_cast<int16_t>(descending ? y1 - row : y0 + row);
            if (safe(cx, cy)) return true;
        }
    }
    return false;
}

bool EnemyInBox(int16_t x, int16_t y, uint8_t side, uint8_t wide) {
    // A box in map coordinates, not a hex distance, and it includes the centre: at column 10 the
    // narrow box covers columns 8 to 12.
    const int32_t r = wide ? 6 : 2;
    const int16_t x1 = AiBoxHigh(x, r, AiMapColumns()), y1 = AiBoxHigh(y, r, AiMapRows());
    for (int16_t cx = AiBoxLow(x, r); cx <= x1; ++cx) {
        for (int16_t cy = AiBoxLow(y, r); cy <= y1; ++cy) {
            if (IsSpottedEnemyAt(cx, cy, side)) return true;
        }
    }
    return false;
}

bool IsSpottedEnemyAt(int16_t x, int16_t y, uint8_t side) {
    const UnitRecord* unit = AiUnitAt(x, y);
    // An enemy that is not spotted reads like an empty hex, so the search acts only on spotted
    // units.
    return unit != nullptr && IsUnitOnMap(unit) && unit->side != side && (unit->spotState & 0x0F) == 1;
}

int16_t RateCoverHex(const UnitRecord* unit, int16_t x, int16_t y, uint8_t defence) {
    // Static, so the large list stays off the stack; it is refilled on each call. Loops over many
    // hexes collect once and use RateWithThreats directly.
    static ThreatList list;
    CollectThreats(AiPlayerSide(unit->player), &list);
    return RateWithThreats(unit, x, y, defence, list);
}

int16_t CountFriendsWithin(const UnitRecord* unit, int16_t x, int16_t y, uint8_t distance) {
    if (unit->player >= kMaxPlayers) return 0;
    int16_t count = 0;
    for (const UnitRecord& other : gUnits[unit->player]) {
        // The unit itself is left out, as it would otherwise support its own hex. Only units of
        // its player count, not those of allies.
        if (&other == unit || !IsUnitOnMap(&other)) continue;
        if (Distance(other.x, other.y, x, y) <= distance) ++count;
    }
    return count;
}

bool IsNextToDevastator(int16_t x, int16_t y, int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return false;
    for (const UnitRecord& unit : gUnits[player]) {
        // The distance must be exactly 1, so a devastator on the hex itself does not count.
        if (IsUnitOnMap(&unit) && AiUnitClass(&unit) == CLASS_DEVASTATOR && Distance(unit.x, unit.y, x, y) == 1) {
            return true;
        }
    }
    return false;
}

void TakeCover(UnitRecord* unit, uint8_t leave) {
    if (!MayTakeCover(unit)) return;
    static ThreatList list;
    CollectThreats(AiPlayerSide(unit->player), &list);
    CalcMoveRange(unit, 255, 255);
    const int16_t columns = AiMapColumns(), rows = AiMapRows();
    int32_t best = kWorstRating;
    int16_t bestX = kNoHex, bestY = kNoHex;
    for (int16_t x = 0; x < columns; ++x) {
        for (int16_t y = 0; y < rows; ++y) {
            // With leave set the present hex is no candidate, which forces a move if any other hex
            // can be reached.
            if ((leave && x == unit->x && y == unit->y) || !Reachable(x, y)) continue;
            const int32_t r = RateWithThreats(unit, x, y, unit->defense, list);
            // A later hex must be better by at least 3 to replace the best so far: against a best
            // of 4, a rating of 1 wins and 2 does not. The result therefore depends on the scan
            // order and need not be the lowest rating.
            if (r + 2 >= best) continue;
            best = r;
            bestX = x;
            bestY = y;
        }
    }
    if (bestX != kNoHex) AiMoveUnit(unit, bestX, bestY);
}

void RestOrTakeCover(UnitRecord* unit) {
    if (!MayTakeCover(unit)) return;
    const uint8_t side = AiPlayerSide(unit->player);
    // Resting on the spot needs both terrain below 2 and no enemy next to the unit; if either
    // fails, it looks for another hex.
    if (CountAdjacentEnemies(unit->x, unit->y, side) == 0 && GetHexTerrain(unit->x, unit->y) < 2) {
        RestUnit(unit, unit->player, unit->unitIx, 0);
        return;
    }
    static ThreatList list;
    CollectThreats(side, &list);
    CalcMoveRange(unit, 255, 255);
    const int16_t columns = AiMapColumns(), rows = AiMapRows();
    int32_t best = kWorstRating;
    int16_t bestX = kNoHex, bestY = kNoHex;
    for (int16_t x = 0; x < columns; ++x) {
        for (int16_t y = 0; y < rows; ++y) {
            // The new hex has to meet the same kind of conditions as resting on the spot, so cover
            // on terrain of 2 or more is passed over however well it rates.
            if (GetHexTerrain(x, y) >= 2 || !Reachable(x, y) || HasEnemyNeighbour(x, y, side)) continue;
            const int32_t r = RateWithThreats(unit, x, y, unit->defense, list);
            // Unlike in TakeCover, any lower rating wins here; ties keep the first hex found.
            if (r >= best) continue;
            best = r;
            bestX = x;
            bestY = y;
        }
    }
    if (bestX != kNoHex) {
        AiMoveUnit(unit, bestX, bestY);
    } else {
        JoinNearestObjective(unit);
    }
}

void JoinNearestObjective(UnitRecord* unit) {
    AiObjective* nearest = nullptr;
    uint8_t nearestDistance = 255;
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        const uint8_t d = Distance(unit->x, unit->y, o.x, o.y);
        // Of equally near objectives the first in the list wins. With an empty list the unit keeps
        // its goal.
        if (d < nearestDistance) {
            nearest = &o;
            nearestDistance = d;
        }
    }
    if (nearest == nullptr) return;
    SetAiGoal(unit, nearest->x, nearest->y);
    // A full garrison gets no new member, which keeps the write inside its six slots, but the unit
    // still heads for the hex.
    if (nearest->assigned < kAiGarrisonSize) nearest->units[nearest->assigned++] = unit;
}

bool IsEnemyWithin(const UnitRecord* unit, int16_t x, int16_t y, uint8_t distance) {
    const uint8_t side = AiPlayerSide(unit->player);
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active || gPlayers[p].side == side) continue;
        for (const UnitRecord& v : gUnits[p]) {
            // With fog of war off, every enemy on the map counts; with it on, only those whose low
            // spotState bits are 1. The unit records are read directly, so the location map need
            // not be current.
            if (!IsUnitOnMap(&v) || ((v.spotState & 0x0F) != 1 && gFogOfWar != 0)) continue;
            if (Distance(v.x, v.y, x, y) <= distance) return true;
        }
    }
    return false;
}
