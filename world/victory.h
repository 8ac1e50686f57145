// The victory check: whether the battle is decided, from the point of view of
// the player whose turn it is, with the outcome in gVictoryResult and the
// winning side in gWinningSide; the objective-hex list it uses; and the
// switch to the winner screen.
#pragma once

#include <cstdint>

extern int8_t gVictoryResult;  // -1 undecided, 1 victory, 3 defeat (below 3 reads as a victory)
extern uint8_t gWinningSide;   // winning side of a decided result; 4 none
// A result forced by the network quit handlers: while gForcedWinner is below
// 4 the check takes it as the winner and gForcedWinner2 as the result.
extern uint8_t gForcedWinner;  // 255 none
extern uint8_t gForcedWinner2;

#pragma pack(push, 1)
struct ObjectiveHex {
    int16_t x;
    int16_t y;
    uint8_t side;  // side of the holder when the list was built
};
#pragma pack(pop)
static_assert(sizeof(ObjectiveHex) == 5, "objective entries are 5 bytes");
constexpr int kMaxObjectiveHexes = 30;
extern ObjectiveHex gObjectiveHexes[kMaxObjectiveHexes];
extern uint8_t gObjectiveCount;
// Puts the result and the objective list back as the program starts them (tests run one after
// another in one process).
void ResetVictoryGlobals();

// -1 while the battle goes on, else 1 or 3 (3 also when another side than
// the local player's won).
int8_t CheckVictoryConditions();
// True when decided; before a scenario's turn limit has passed, false
// without a check.
bool IsGameOver();
// Switches to the winner screen; true.
bool EndGameNow();
// Rebuilds the objective list (first 30 held objective hexes in map order)
// and resets gVictoryResult.
void BuildObjectiveHexList();
// Side of the holder of an objective hex held by a player in the game, else 4.
uint8_t HexOwnerSide(int16_t x, int16_t y);
// 1, 2, 4 or 8 for players 0..3; 0 otherwise.
uint16_t PlayerMaskBit(int32_t player);
