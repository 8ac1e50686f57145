// The planning half of the computer player's turn: a threat map of the units
// near every hex, the strongest enemy and friendly clusters, the player's
// own objective hexes with the garrison each wants and gets (hold orders),
// and the goal hexes the other units advance on (advance orders). The tables
// are rebuilt at every computer turn (except the idle-unit counts, which
// carry over), read by the action phases of the same turn, never saved or
// sent. Planning sees every unit on the map, spotted or not.
#pragma once

#include "world/hex.h"
#include "world/units.h"

#include <cstdint>

// Enemy and friendly units (the player's side, the player included) within 2
// hexes of each hex.
struct AiThreatCell {
    uint8_t enemies;
    uint8_t friends;
};
extern AiThreatCell gAiThreatMap[kMapRows][kMapColumns];

constexpr int kAiClusterSlots = 4;
struct AiCluster {
    int16_t x;
    int16_t y;
    uint16_t score;  // the threat-map counter of the hex
};
extern AiCluster gAiEnemyClusters[kAiClusterSlots];
extern AiCluster gAiFriendClusters[kAiClusterSlots];
extern uint8_t gAiEnemyClusterCount;
extern uint8_t gAiFriendClusterCount;

constexpr int kAiObjectiveSlots = 30;
constexpr int kAiGarrisonSize = 6;
// An objective hex of the player, with its garrison.
struct AiObjective {
    int16_t x;
    int16_t y;
    uint8_t kind;                        // 3 victory hex, 2 event hex
    uint8_t wanted;                      // garrison size wanted
    uint8_t assigned;                    // garrison units assigned so far, at most 6
    uint8_t nearestEnemy;                // distance of the nearest enemy unit, 255 none
    uint8_t enemiesNear;                 // enemy units within 5 hexes
    UnitRecord* units[kAiGarrisonSize];  // the garrison, in order of assignment
    const uint8_t* prefTable;            // class preferences (always gAiClassPrefFirst)
};
extern AiObjective gAiObjectives[kAiObjectiveSlots];
extern uint8_t gAiObjectiveCount;

constexpr int kAiGoalSlots = 30;
enum AiGoalKind : uint32_t {
    AI_GOAL_VICTORY_HEX = 0,
    AI_GOAL_EVENT_HEX = 1,
    AI_GOAL_ENEMY_CLUSTER = 2,
    AI_GOAL_FRIEND_CLUSTER = 3,  // a friendly cluster with an enemy cluster near
};
struct AiGoal {
    int16_t x;
    int16_t y;
    int16_t nearCount;  // units for which this is the nearest goal
    int16_t inLine;     // units whose own nearest goal lies in the same direction
    uint32_t kind;      // AiGoalKind
};
extern AiGoal gAiGoals[kAiGoalSlots];
extern uint8_t gAiGoalCount;
// The index of each unit's nearest goal, -1 none.
extern int8_t gAiNearestGoal[kMaxPlayers][kUnitsPerPlayer];

// By class: the player's units still without an order. Zero at program
// start; counts a turn did not hand out carry into the next computer turn.
constexpr int kAiClassCount = 9;
extern uint16_t gAiIdleByClass[kAiClassCount];

// Preference of each class (0..8) for a garrison; 0 never joins one.
extern const uint8_t gAiClassPrefFirst[kAiClassCount];
extern const uint8_t gAiClassPrefMore[kAiClassCount];

// Everything above back to its program-start state.
void ResetAiTables();

// 3 for a victory hex, 2 for an event hex not yet triggered, else 0; with own
// set only hexes the player holds count, with own clear only those it does not.
uint8_t GetObjectiveKind(int16_t x, int16_t y, int32_t player, uint8_t own);
// A garrison member: its record is on the map and still carries an order, so
// a slot freed and taken by a new unit in mid-turn is not taken for it.
bool IsGarrisonUnit(const UnitRecord* unit);
// Of objective `objective`'s garrison: the member standing on its hex and its
// preference, and the member elsewhere with the highest preference (6 and 0
// when none). True when the hex wants a better occupant: the occupant's
// preference is below 3 or a better member stands elsewhere.
bool GetGarrisonStatus(int32_t objective, uint8_t* occupantIx, uint8_t* bestIx, uint8_t* occupantPref,
                       uint8_t* bestPref);
// Makes a unit a garrison member of an objective (hold order, goal its hex).
void JoinGarrison(AiObjective* objective, UnitRecord* unit);
// Sets the order of the first `count` units of a list. Nothing calls it.
void SetGarrisonOrders(UnitRecord* const* units, int32_t count, uint8_t order);

// The planning steps, in the order RunAiTurn calls them.
void BuildThreatMap(int32_t player);
void PlanObjectives(int32_t player);
void PlanGoals(int32_t player);
void PlanAdvance(int32_t player);

// The steps inside them.
uint16_t EnemyClusterThreshold();
uint16_t FriendlyClusterThreshold();
// The index written, or 4 when nothing was.
uint8_t AddEnemyCluster(int16_t x, int16_t y, uint16_t score);
uint8_t AddFriendlyCluster(int16_t x, int16_t y, uint16_t score);
void BuildObjectiveList(int32_t player);
void AddObjectiveHex(int16_t x, int16_t y, uint8_t kind, int32_t player);
void CountObjectiveThreats(int32_t player);
// Some enemy cluster lies within 5 hexes of the objective.
bool IsNearEnemyCluster(int32_t objective);
void SetObjectiveGarrisons(int32_t player);
void AssignObjectiveGarrisons(int32_t player);
// pass 0 is the first pass (one unit at most), any other the later one.
void AssignGarrisonByClass(int32_t objective, uint8_t side, uint8_t pass);
void AssignNearestGarrisons(int32_t player);
void BuildGoalList(int32_t player);
// Which units count into inLine: every unit with a nearest goal, each at most
// once per goal.
void PruneGoalList(int32_t player);
void CountIdleUnitsByClass(int32_t player);
void AssignGoalsByClass(int32_t player);
