// The computer player's turn: one call plays a whole turn for a player slot.
// A planning half reads the whole battlefield and writes an order and a goal
// hex into each of the player's units; an action half then moves, rests,
// attacks and casts through the same operations as the local player's
// clicks, so every action is animated, recorded and sent like a human's.
// Also the stances, the damage assessment and the shared action count.
#pragma once

#include <cstdint>

struct UnitRecord;

// UnitRecord.aiOrder. Values 2 and 3 are never given; a hold order is read
// as any of 1 to 3.
enum AiOrder : uint8_t {
    AI_ORDER_NONE = 0,      // free for assignment
    AI_ORDER_HOLD = 1,      // garrison of an objective; the goal is its hex
    AI_ORDER_ADVANCE = 4,   // move toward the goal hex
    AI_ORDER_REST = 5,      // damaged, mostly casualties: rest in cover
    AI_ORDER_WITHDRAW = 6,  // damaged and mostly wounded, or broken
};
inline bool IsHoldOrder(uint8_t order) { return order >= 1 && order <= 3; }

// What a stance changes in the numbers: the share of its maximum strength a
// unit may lose before it counts as damaged, and how close to destroyed a
// prediction must leave a defender for a killing attack.
#pragma pack(push, 1)
struct AiStance {
    float retreatFraction;
    int8_t killMargin;
};
#pragma pack(pop)
static_assert(sizeof(AiStance) == 5, "AiStance is 5 bytes");
constexpr int kAiStanceCount = 3;
// 0 defensive, 1 offensive, 2 all-out attack.
extern const AiStance gAiStances[kAiStanceCount];
// A player's stance (PlayerSlot.strategy); a value above 2, which no editor
// gives, is read as 2, the last row; 0 for a slot outside 0..3.
uint8_t AiStanceOf(int32_t player);
// maxStrength x retreatFraction of the stance, truncated: computed in 32-bit
// float, the precision of the table, so that it is the same everywhere.
uint8_t AiRetreatThreshold(uint8_t maxStrength, uint8_t stance);

// The action count: set to gAiTurnBudget (10000) when the action half
// begins; a safety stop that a normal turn never reaches.
extern int16_t gAiActionsLeft;
extern uint16_t gAiTurnBudget;

// Plays the whole turn of a player slot (0..3); nothing for another value or
// a slot not in the game. The caller ends the turn.
void RunAiTurn(int16_t player);
// Shows the computer player's status text in text box 1; unless code is 666
// the text reaches the screen at once. The code says which phase runs.
void ShowAiThinking(int16_t code);
// Order 0 for each of the player's used unit slots.
void ClearAiOrders(int32_t player);
// Gives order 5 or 6 to the player's units on the map, without an order,
// whose losses reach their stance's threshold.
void AssessDamage(int32_t player);
// 0 whole or not on the map; 2 lightly damaged; 7 losses mostly wounded;
// 5 otherwise.
uint8_t GetDamageState(const UnitRecord* unit);
