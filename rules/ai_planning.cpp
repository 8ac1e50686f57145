/*
 * Decides from unit positions and scenario cells which units garrison the held objectives and
 * where idle units go, and leaves the result as orders and goals in the unit records.
 * BuildThreatMap condenses unit counts into clusters and refreshes the location map;
 * PlanObjectives uses both, PlanGoals turns clusters and objective hexes into goals, and
 * PlanAdvance hands these to units still without an order. The tables are file-wide state, so the
 * steps depend on running in that order after ResetAiTables. The pickers accept only units with
 * AI_ORDER_NONE, which gives earlier steps first call on them.
 */
#include "rules/ai_planning.h"

#include "rules/ai_helpers.h"
#include "rules/ai_turn.h"
#include "world/equipment.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Indexed [y][x], like the scenario's cells. A cell counts the units standing on it or within 2
// hexes, with separate counters for the planning player's side and for other sides.
AiThreatCell gAiThreatMap[kMapRows][kMapColumns];
AiCluster gAiEnemyClusters[kAiClusterSlots];
AiCluster gAiFriendClusters[kAiClusterSlots];
uint8_t gAiEnemyClusterCount = 0;
uint8_t gAiFriendClusterCount = 0;
// Sorted by kind, highest first, with gAiObjectiveCount entries in use. Loops that run from the
// start therefore serve victory hexes before event hexes.
AiObjective gAiObjectives[kAiObjectiveSlots];
uint8_t gAiObjectiveCount = 0;
AiGoal gAiGoals[kAiGoalSlots];
uint8_t gAiGoalCount = 0;
// Index into gAiGoals for each unit as PruneGoalList fills it; -1 stands for a unit that took no
// part.
int8_t gAiNearestGoal[kMaxPlayers][kUnitsPerPlayer];
// CountIdleUnitsByClass only adds to these counts, so ResetAiTables has to clear them before each
// new count.
uint16_t gAiIdleByClass[kAiClassCount];

//                                            none aer ass dev war tac sct art thm
const uint8_t gAiClassPrefFirst[kAiClassCount] = {0, 1, 1, 4, 2, 3, 0, 5, 5};
// Both tables are indexed by AiUnitClass. The first becomes each objective's prefTable and rates
// the first unit of a garrison; this one rates the units that fill the remaining places. A 0 keeps
// a class out, because the pickers want a preference above 0: classes 0 and 6 are never a first
// choice, and here only class 0 is excluded.
const uint8_t gAiClassPrefMore[kAiClassCount] = {0, 2, 1, 5, 4, 6, 1, 2, 3};

namespace {

// AddCluster's answer when it did not keep the cluster. BuildThreatMap reads its threshold again
// only for other answers.
constexpr uint8_t kNoIndex = 4;
constexpr int16_t kClusterNear = 5;
constexpr uint8_t kNoEnemy = 255;
constexpr int kGarrisonCandidates = 37;
constexpr uint8_t kHexDirections[6] = {1, 2, 3, 5, 6, 7};

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }
bool InGame(int32_t player) { return IsPlayerIndex(player) && gPlayers[player].active; }

// The hex direction after d going round: 1, 2, 3, 5, 6, 7, then 1 again.
uint8_t NextHexDirection(uint8_t d) {
    uint8_t next = static_cast<uint8_t>(d + 1);
    // Direction 4 is not one of the six, so 3 leads to 5, while 7 gives 8 and wraps to 1.
    if (next == 4) ++next;
    return next > 7 ? 1 : next;
}

void AddThreat(int16_t x, int16_t y, bool isFriend) {
    AiThreatCell& cell = gAiThreatMap[y][x];
    uint8_t& counter = isFriend ? cell.friends : cell.enemies;
    // The counter stops at 255, since one more would wrap it to 0 and make the most crowded hex
    // look empty.
    if (counter < 255) ++counter;
}

// The unit's hex and the 18 hexes within 2 that lie on the map.
void AddUnitThreat(const UnitRecord& unit, bool isFriend) {
    if (!IsMapHex(unit.x, unit.y)) return;
    AddThreat(unit.x, unit.y, isFriend);
    // Each direction gives three hexes: the neighbour, the one straight beyond it, and the one
    // reached from the neighbour by turning to the next direction. That makes 6 * 3 = 18 without
    // counting a hex twice.
    for (uint8_t d : kHexDirections) {
        int16_t nx = unit.x, ny = unit.y;
        if (!StepHex(d, &nx, &ny)) continue;
        AddThreat(nx, ny, isFriend);
        int16_t ox = nx, oy = ny;
        if (StepHex(d, &ox, &oy)) AddThreat(ox, oy, isFriend);
        ox = nx;
        oy = ny;
        if (StepHex(NextHexDirection(d), &ox, &oy)) AddThreat(ox, oy, isFriend);
    }
}

uint8_t AddCluster(AiCluster* list, uint8_t* count, int16_t x, int16_t y, uint16_t score) {
    // Hexes within 5 columns and 5 rows of an entry belong to the same cluster, and the higher
    // score represents it. With an entry at (10, 10) of score 6, a hex at (14, 13) of score 5 is
    // dropped, while a score of 8 moves the entry there.
    for (uint8_t i = 0; i < *count; ++i) {
        AiCluster& entry = list[i];
        if (std::abs(x - entry.x) > kClusterNear || std::abs(y - entry.y) > kClusterNear) continue;
        if (score <= entry.score) return kNoIndex;
        entry = AiCluster{x, y, score};
        return i;
    }
    // A separate cluster goes in before the first weaker entry. The tail is shifted from its end
    // so that no entry is overwritten before it is copied; when the list is full, the last entry
    // falls out and the count stays.
    for (uint8_t i = 0; i < *count; ++i) {
        if (list[i].score >= score) continue;
        const uint8_t last = static_cast<uint8_t>(std::min<int32_t>(*count, kAiClusterSlots - 1));
        for (uint8_t k = last; k > i; --k) list[k] = list[k - 1];
        list[i] = AiCluster{x, y, score};
        if (*count < kAiClusterSlots) ++*count;
        return i;
    }
    if (*count >= kAiClusterSlots) return kNoIndex;
    list[*count] = AiCluster{x, y, score};
    return (*count)++;
}

uint16_t ClusterThreshold(const AiCluster* list, uint8_t count) {
    // Callers accept only scores above this value. While there is room a hex needs at least 3;
    // once the list is full it must beat the entry in the last slot.
    return count < kAiClusterSlots ? 2 : list[kAiClusterSlots - 1].score;
}

// Visits the map column by column and cannot be stopped, so a visitor that has finished must
// return at once on the remaining hexes.
template <typename Visit>
void ForEachMapHex(Visit visit) {
    const int16_t columns = AiMapColumns(), rows = AiMapRows();
    for (int16_t x = 0; x < columns; ++x) {
        for (int16_t y = 0; y < rows; ++y) visit(x, y);
    }
}

uint8_t Distance(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return ApproxHexDistance(x1, y1, x2, y2); }

bool IsEnemyPlayer(int32_t p, uint8_t side) { return gPlayers[p].active && gPlayers[p].side != side; }

void ClearGoals() {
    std::memset(gAiGoals, 0, sizeof gAiGoals);
    gAiGoalCount = 0;
}

bool AddGoal(int16_t x, int16_t y, uint32_t kind) {
    if (gAiGoalCount >= kAiGoalSlots) return false;
    gAiGoals[gAiGoalCount++] = AiGoal{x, y, 0, 0, kind};
    return true;
}

}  // namespace

void ResetAiTables() {
    std::memset(gAiThreatMap, 0, sizeof gAiThreatMap);
    std::memset(gAiEnemyClusters, 0, sizeof gAiEnemyClusters);
    std::memset(gAiFriendClusters, 0, sizeof gAiFriendClusters);
    gAiEnemyClusterCount = gAiFriendClusterCount = 0;
    std::memset(gAiObjectives, 0, sizeof gAiObjectives);
    gAiObjectiveCount = 0;
    ClearGoals();
    // The byte -1 in each int8_t reads as -1, meaning no goal; zero would not do, because 0 is a
    // valid goal index.
    std::memset(gAiNearestGoal, -1, sizeof gAiNearestGoal);
    std::memset(gAiIdleByClass, 0, sizeof gAiIdleByClass);
    ClearFreshAiGoals();
}

uint8_t GetObjectiveKind(int16_t x, int16_t y, int32_t player, uint8_t own) {
    if (!IsGridHex(x, y)) return 0;
    const ScenarioCell& cell = gScenario.cells[y][x];
    // Owners are numbered from 1 in the cells, so player 0 holds a cell whose owner() is 1. A
    // nonzero `own` asks for held hexes and 0 for the others; a mismatch gives kind 0.
    const bool held = cell.owner() == player + 1;
    if ((own != 0) != held) return 0;
    // Tested before the event, so a victory hex that also has an event is reported as 3, even once
    // the event is taken.
    if (cell.objective()) return 3;
    if (cell.hasEvent() && !cell.taken()) return 2;
    return 0;
}

bool IsGarrisonUnit(const UnitRecord* unit) { return IsUnitOnMap(unit) && unit->aiOrder != AI_ORDER_NONE; }

bool GetGarrisonStatus(int32_t objective, uint8_t* occupantIx, uint8_t* bestIx, uint8_t* occupantPref,
                       uint8_t* bestPref) {
    *occupantIx = kAiGarrisonSize;
    *bestIx = kAiGarrisonSize;
    *occupantPref = 0;
    *bestPref = 0;
    if (objective < 0 || objective >= gAiObjectiveCount) return false;
    const AiObjective& o = gAiObjectives[objective];
    if (o.wanted == 0) return false;
    const int32_t members = std::min<int32_t>(o.assigned, kAiGarrisonSize);
    for (int32_t k = 0; k < members; ++k) {
        const UnitRecord* unit = o.units[k];
        if (!IsGarrisonUnit(unit)) continue;
        const bool ready =
            !HasUnitFlag(unit, UF_ACTED) && !HasUnitFlag(unit, UF_MOVED) && HasUnitFlag(unit, UF_MAY_MOVE);
        // A unit whose equipment cannot move counts only while it is still ready, whereas a mobile
        // one counts even after it has moved or acted.
        if (!ready && unit->Equipment()->maxMove == 0) continue;
        const uint8_t pref = o.prefTable[AiUnitClass(unit)];
        if (unit->x == o.x && unit->y == o.y) {
            *occupantIx = static_cast<uint8_t>(k);
            *occupantPref = pref;
        } else if (pref > *bestPref) {
            *bestIx = static_cast<uint8_t>(k);
            *bestPref = pref;
        }
    }
    // True means that the garrison could be improved. An empty hex or an occupant of preference 2
    // gives true; an occupant of 4 gives false when the best member elsewhere has 3, and true when
    // that member has 5.
    return *occupantPref < 3 || *bestPref > *occupantPref;
}

// The hold order takes the unit out of the pool the pickers draw on, which is what lets their
// loops go on to other units. Order and goal are written even when the list is full, so callers
// must check for room first.
void JoinGarrison(AiObjective* objective, UnitRecord* unit) {
    unit->aiOrder = AI_ORDER_HOLD;
    SetAiGoal(unit, objective->x, objective->y);
    if (objective->assigned < kAiGarrisonSize) objective->units[objective->assigned++] = unit;
}

void SetGarrisonOrders(UnitRecord* const* units, int32_t count, uint8_t order) {
    for (int32_t i = 0; i < count; ++i) {
        if (units[i] != nullptr) units[i]->aiOrder = order;
    }
}

void BuildThreatMap(int32_t player) {
    // The counts are cleared before the player is tested, so a player who is not in the game is
    // left without clusters from an earlier call.
    gAiEnemyClusterCount = 0;
    gAiFriendClusterCount = 0;
    if (!InGame(player)) return;
    std::memset(gAiThreatMap, 0, sizeof gAiThreatMap);
    const uint8_t side = gPlayers[player].side;
    for (int q = 0; q < kMaxPlayers; ++q) {
        if (!gPlayers[q].active) continue;
        const bool isFriend = gPlayers[q].side == side;
        // No spotting test is made: enemy units on the map count whether or not the player's side
        // sees them.
        for (const UnitRecord& unit : gUnits[q]) {
            if (IsUnitOnMap(&unit)) AddUnitThreat(unit, isFriend);
        }
    }
    uint16_t threshold = EnemyClusterThreshold();
    ForEachMapHex([&](int16_t x, int16_t y) {
        const uint16_t score = gAiThreatMap[y][x].enemies;
        // The threshold depends only on the list, so it is read again just after a cluster was
        // accepted.
        if (score > threshold && AddEnemyCluster(x, y, score) != kNoIndex) threshold = EnemyClusterThreshold();
    });
    threshold = FriendlyClusterThreshold();
    ForEachMapHex([&](int16_t x, int16_t y) {
        const uint16_t score = gAiThreatMap[y][x].friends;
        if (score > threshold && AddFriendlyCluster(x, y, score) != kNoIndex) threshold = FriendlyClusterThreshold();
    });
    // AssignGarrisonByClass finds its candidates through this map, so it has to match the
    // positions just counted.
    BuildUnitLocationMap();
}

uint16_t EnemyClusterThreshold() { return ClusterThreshold(gAiEnemyClusters, gAiEnemyClusterCount); }

uint16_t FriendlyClusterThreshold() { return ClusterThreshold(gAiFriendClusters, gAiFriendClusterCount); }

uint8_t AddEnemyCluster(int16_t x, int16_t y, uint16_t score) {
    return AddCluster(gAiEnemyClusters, &gAiEnemyClusterCount, x, y, score);
}

uint8_t AddFriendlyCluster(int16_t x, int16_t y, uint16_t score) {
    return AddCluster(gAiFriendClusters, &gAiFriendClusterCount, x, y, score);
}

void PlanObjectives(int32_t player) {
    // The order matters. The threat figures need the list, the wanted numbers need the threat
    // figures, and the last two steps fill the garrisons against those numbers, first from units
    // around the hex and then from the player's nearest units.
    BuildObjectiveList(player);
    CountObjectiveThreats(player);
    SetObjectiveGarrisons(player);
    AssignObjectiveGarrisons(player);
    AssignNearestGarrisons(player);
}

void BuildObjectiveList(int32_t player) {
    std::memset(gAiObjectives, 0, sizeof gAiObjectives);
    gAiObjectiveCount = 0;
    ForEachMapHex([&](int16_t x, int16_t y) {
        const uint8_t kind = GetObjectiveKind(x, y, player, 1);
        if (kind != 0) AddObjectiveHex(x, y, kind, player);
    });
}

void AddObjectiveHex(int16_t x, int16_t y, uint8_t kind, int32_t) {
    int32_t at = gAiObjectiveCount;
    // The hex goes in before the first entry of a lower kind, so equal kinds keep the order of the
    // scan. In a full list a victory hex that finds an event hex pushes out the last entry, while
    // a hex that belongs past the end is dropped.
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
        if (gAiObjectives[i].kind < kind) {
            at = i;
            break;
        }
    }
    if (at >= kAiObjectiveSlots) return;
    const int32_t last = std::min<int32_t>(gAiObjectiveCount, kAiObjectiveSlots - 1);
    for (int32_t k = last; k > at; --k) gAiObjectives[k] = gAiObjectives[k - 1];
    AiObjective& o = gAiObjectives[at];
    o = AiObjective{};
    o.x = x;
    o.y = y;
    o.kind = kind;
    // Stays at 255 when no enemy unit is on the map, which SetObjectiveGarrisons reads as
    // unthreatened.
    o.nearestEnemy = kNoEnemy;
    o.prefTable = gAiClassPrefFirst;
    if (gAiObjectiveCount < kAiObjectiveSlots) ++gAiObjectiveCount;
}

void CountObjectiveThreats(int32_t player) {
    if (gAiObjectiveCount == 0 || !IsPlayerIndex(player)) return;
    const uint8_t side = gPlayers[player].side;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!IsEnemyPlayer(p, side)) continue;
        for (const UnitRecord& unit : gUnits[p]) {
            if (!IsUnitOnMap(&unit)) continue;
            for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
                AiObjective& o = gAiObjectives[i];
                const uint8_t d = Distance(unit.x, unit.y, o.x, o.y);
                // A distance of exactly 5 still counts as near, and one enemy can count for
                // several objectives.
                if (d <= 5 && o.enemiesNear < 255) ++o.enemiesNear;
                if (d < o.nearestEnemy) o.nearestEnemy = d;
            }
        }
    }
}

bool IsNearEnemyCluster(int32_t objective) {
    if (objective < 0 || objective >= gAiObjectiveCount) return false;
    const AiObjective& o = gAiObjectives[objective];
    for (int32_t c = 0; c < gAiEnemyClusterCount; ++c) {
        if (Distance(gAiEnemyClusters[c].x, gAiEnemyClusters[c].y, o.x, o.y) <= kClusterNear) return true;
    }
    return false;
}

void SetObjectiveGarrisons(int32_t player) {
    const uint8_t stance = AiStanceOf(player);
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        const bool threatened = o.nearestEnemy < 6 || o.enemiesNear > 3;
        // Stance 0 wants 5 units on a victory hex; an event hex gets 3 near an enemy cluster, 1
        // when merely threatened, else none. Other stances want 3 on a victory hex, 2 on a
        // threatened event hex and 1 on a quiet one. A lone enemy at distance 5 makes a hex
        // threatened, at distance 6 it does not. With 0 wanted, GetGarrisonStatus answers false
        // and the objective is left alone.
        if (stance == 0) {
            if (o.kind == 3)
                o.wanted = 5;
            else
                o.wanted = IsNearEnemyCluster(i) ? 3 : (threatened ? 1 : 0);
        } else {
            o.wanted = o.kind == 3 ? 3 : (threatened ? 2 : 1);
        }
    }
}

void AssignObjectiveGarrisons(int32_t player) {
    if (!IsPlayerIndex(player)) return;
    const uint8_t side = gPlayers[player].side;
    // The first pass gives an objective at most one unit before the second pass fills up the
    // garrisons. In a single pass the objectives at the head of the list could take the units that
    // later ones need.
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) AssignGarrisonByClass(i, side, 0);
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) AssignGarrisonByClass(i, side, 1);
}

void AssignGarrisonByClass(int32_t objective, uint8_t side, uint8_t pass) {
    if (objective < 0 || objective >= gAiObjectiveCount) return;
    AiObjective& o = gAiObjectives[objective];
    if (o.assigned >= o.wanted) return;
    const uint8_t* table = pass == 0 ? o.prefTable : gAiClassPrefMore;

    UnitRecord* candidates[kGarrisonCandidates];
    int32_t count = 0;
    const int16_t columns = AiMapColumns(), rows = AiMapRows();
    const int16_t x1 = AiBoxHigh(o.x, 4, columns), y1 = AiBoxHigh(o.y, 4, rows);
    // Candidates come from the location map, up to 4 columns and rows away, and may belong to any
    // player of the side. Both loops also stop when the array is full.
    for (int16_t x = AiBoxLow(o.x, 4); x <= x1 && count < kGarrisonCandidates; ++x) {
        for (int16_t y = AiBoxLow(o.y, 4); y <= y1 && count < kGarrisonCandidates; ++y) {
            UnitRecord* unit = AiUnitAt(x, y);
            if (unit != nullptr && AiPlayerSide(unit->player) == side) candidates[count++] = unit;
        }
    }

    while (o.assigned < o.wanted) {
        UnitRecord* best = nullptr;
        uint8_t bestPref = 0;
        for (int32_t i = 0; i < count; ++i) {
            UnitRecord* unit = candidates[i];
            const uint8_t pref = table[AiUnitClass(unit)];
            // Units that have joined stay in the array, and the test on the order passes them
            // over. Among equal preferences the first candidate found wins.
            if (unit->aiOrder == AI_ORDER_NONE && pref > bestPref) {
                best = unit;
                bestPref = pref;
            }
        }
        if (best == nullptr) return;
        JoinGarrison(&o, best);
        if (pass == 0) return;
    }
}

void AssignNearestGarrisons(int32_t player) {
    if (!IsPlayerIndex(player)) return;
    for (int32_t i = 0; i < gAiObjectiveCount; ++i) {
        AiObjective& o = gAiObjectives[i];
        while (o.assigned < kAiGarrisonSize) {
            uint8_t occupantIx = 0, bestIx = 0, occupantPref = 0, bestPref = 0;
            const bool status = GetGarrisonStatus(i, &occupantIx, &bestIx, &occupantPref, &bestPref);
            uint8_t minimum = 0;
            const uint8_t* table = o.prefTable;
            if (o.assigned < o.wanted) {
                // The first place goes to a unit that the objective's own table rates at least 1;
                // further places need at least 3 in gAiClassPrefMore.
                if (o.assigned == 0) {
                    minimum = 1;
                } else {
                    minimum = 3;
                    table = gAiClassPrefMore;
                }
            } else if (status && bestPref <= 2) {
                minimum = 4;
            } else {
                break;
            }
            UnitRecord* nearest = nullptr;
            uint8_t nearestDistance = 255;
            for (UnitRecord& unit : gUnits[player]) {
                if (!IsUnitOnMap(&unit) || unit.aiOrder != AI_ORDER_NONE || unit.Equipment()->maxMove == 0) continue;
                if (table[AiUnitClass(&unit)] < minimum) continue;
                const uint8_t d = Distance(unit.x, unit.y, o.x, o.y);
                // The distance is only a first filter against the move points left; whether the
                // unit can really reach the hex is tested when the garrison moves. At equal
                // distance the earlier unit stays.
                if (d > unit.movesLeft || (nearest != nullptr && d >= nearestDistance)) continue;
                nearest = &unit;
                nearestDistance = d;
            }
            if (nearest == nullptr) break;
            JoinGarrison(&o, nearest);
        }
    }
}

void PlanGoals(int32_t player) {
    BuildGoalList(player);
    PruneGoalList(player);
}

void BuildGoalList(int32_t player) {
    ClearGoals();
    if (!InGame(player)) return;
    const uint8_t stance = AiStanceOf(player);
    bool full = false;
    ForEachMapHex([&](int16_t x, int16_t y) {
        if (full) return;
        const ScenarioCell& cell = gScenario.cells[y][x];
        const bool held = cell.owner() == player + 1;
        // Stance 0 keeps only held hexes as goals and stance 2 only those not held; another stance
        // takes both.
        if ((stance == 0 && !held) || (stance == 2 && held)) return;
        if (cell.objective()) {
            AddGoal(x, y, AI_GOAL_VICTORY_HEX);
        } else if (cell.hasEvent() && !cell.taken()) {
            AddGoal(x, y, AI_GOAL_EVENT_HEX);
        } else {
            return;
        }
        full = gAiGoalCount >= kAiGoalSlots;
    });
    if (full) return;
    if (stance != 0) {
        for (int32_t c = 0; c < gAiEnemyClusterCount; ++c) {
            AddGoal(gAiEnemyClusters[c].x, gAiEnemyClusters[c].y, AI_GOAL_ENEMY_CLUSTER);
        }
        return;
    }
    // Under stance 0 the clusters to support are those of the player's own side with an enemy
    // cluster at most 4 away. The break adds such a cluster once, however many enemy clusters are
    // close.
    for (int32_t f = 0; f < gAiFriendClusterCount; ++f) {
        const AiCluster& own = gAiFriendClusters[f];
        for (int32_t e = 0; e < gAiEnemyClusterCount; ++e) {
            if (Distance(own.x, own.y, gAiEnemyClusters[e].x, gAiEnemyClusters[e].y) > 4) continue;
            AddGoal(own.x, own.y, AI_GOAL_FRIEND_CLUSTER);
            break;
        }
    }
}

void PruneGoalList(int32_t player) {
    std::memset(gAiNearestGoal, -1, sizeof gAiNearestGoal);
    if (!IsPlayerIndex(player)) return;
    const uint8_t side = gPlayers[player].side;

    // A unit takes part with order 0, or whatever its order when its own side
    // byte differs from its slot's.
    auto takesPart = [&](int q, const UnitRecord& unit) {
        return IsUnitOnMap(&unit) && (unit.aiOrder == AI_ORDER_NONE || unit.side != gPlayers[q].side);
    };
    for (int q = 0; q < kMaxPlayers; ++q) {
        if (!gPlayers[q].active || gPlayers[q].side != side) continue;
        for (int i = 0; i < kUnitsPerPlayer; ++i) {
            const UnitRecord& unit = gUnits[q][i];
            // Without goals there is no entry 0 to start the comparison from, and the unit keeps
            // its -1.
            if (!takesPart(q, unit) || gAiGoalCount == 0) continue;
            int32_t nearest = 0;
            uint8_t best = Distance(unit.x, unit.y, gAiGoals[0].x, gAiGoals[0].y);
            for (int32_t g = 1; g < gAiGoalCount; ++g) {
                const uint8_t d = Distance(unit.x, unit.y, gAiGoals[g].x, gAiGoals[g].y);
                if (d < best) {
                    best = d;
                    nearest = g;
                }
            }
            gAiNearestGoal[q][i] = static_cast<int8_t>(nearest);
            ++gAiGoals[nearest].nearCount;
        }
    }
    // This needs the final nearCount values, hence a second loop over the units. A goal that is
    // nobody's nearest counts the units whose own nearest goal lies in the same direction from
    // them. Counting stops at 4, which is already enough to remove the goal.
    for (int q = 0; q < kMaxPlayers; ++q) {
        if (!gPlayers[q].active || gPlayers[q].side != side) continue;
        for (int i = 0; i < kUnitsPerPlayer; ++i) {
            const UnitRecord& unit = gUnits[q][i];
            const int32_t g = gAiNearestGoal[q][i];
            if (!takesPart(q, unit) || g < 0) continue;
            const uint8_t direction = HexDirection(unit.x, unit.y, gAiGoals[g].x, gAiGoals[g].y);
            for (int32_t k = 0; k < gAiGoalCount; ++k) {
                AiGoal& other = gAiGoals[k];
                if (k == g || other.nearCount != 0 || other.inLine >= 4) continue;
                if (HexDirection(unit.x, unit.y, other.x, other.y) == direction) ++other.inLine;
            }
        }
    }
    for (int32_t k = 0; k < gAiGoalCount;) {
        AiGoal& goal = gAiGoals[k];
        // The last goal fills the gap and k stays, so the moved goal is tested too. With 5 goals
        // and goal 1 removed, goal 4 moves to slot 1 and is looked at next. Goals that stay get
        // their counters set back to 0.
        if (goal.nearCount == 0 && goal.inLine >= 4) {
            goal = gAiGoals[gAiGoalCount - 1];
            --gAiGoalCount;
            continue;
        }
        goal.nearCount = 0;
        goal.inLine = 0;
        ++k;
    }
}

void PlanAdvance(int32_t player) {
    CountIdleUnitsByClass(player);
    AssignGoalsByClass(player);
}

void CountIdleUnitsByClass(int32_t player) {
    if (!IsPlayerIndex(player)) return;
    for (const UnitRecord& unit : gUnits[player]) {
        if (!IsUnitOnMap(&unit) || unit.aiOrder != AI_ORDER_NONE) continue;
        uint16_t& count = gAiIdleByClass[AiUnitClass(&unit)];
        if (count < 65535) ++count;
    }
}

void AssignGoalsByClass(int32_t player) {
    if (gAiGoalCount == 0 || !IsPlayerIndex(player)) return;
    const uint8_t side = gPlayers[player].side;
    // g carries on from class to class, so the goals are dealt out in turn: 3 goals and 5 units
    // give goals 0, 1, 2, 0, 1, whatever the units' classes are.
    int32_t g = 0;
    for (uint8_t n = 1; n < kAiClassCount; ++n) {
        // The idle count limits how many orders are given out for a class. Each round picks the
        // unit of that class nearest to the current goal, from all players of the side, and its
        // new order keeps it out of the next round.
        while (gAiIdleByClass[n] != 0) {
            const AiGoal& goal = gAiGoals[g];
            UnitRecord* nearest = nullptr;
            uint8_t nearestDistance = 0;
            for (int q = 0; q < kMaxPlayers; ++q) {
                if (!gPlayers[q].active || gPlayers[q].side != side) continue;
                for (UnitRecord& unit : gUnits[q]) {
                    if (!IsUnitOnMap(&unit) || unit.aiOrder != AI_ORDER_NONE || AiUnitClass(&unit) != n) continue;
                    const uint8_t d = Distance(unit.x, unit.y, goal.x, goal.y);
                    if (nearest != nullptr && d >= nearestDistance) continue;
                    nearest = &unit;
                    nearestDistance = d;
                }
            }
            // Without a unit the count cannot fall any further, so the loop has to be left here; g
            // stays and the next class starts with the same goal.
            if (nearest == nullptr) break;
            nearest->aiOrder = AI_ORDER_ADVANCE;
            SetAiGoal(nearest, goal.x, goal.y);
            --gAiIdleByClass[n];
            g = (g + 1) % gAiGoalCount;
        }
    }
}
