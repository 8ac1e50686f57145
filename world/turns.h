// Turn rotation: the four player slots, who plays next, the start and end of
// game turns and player turns (the per-turn unit state, the turn events of
// the specials, spotting, the turn clock), whose view is shown, the active
// unit and the next unit that can act, and in network games the end-of-turn
// checksum over all units with the resynchronisation of a player that
// disagrees. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnitRecord;

#pragma pack(push, 1)
struct PlayerSlot {
    uint8_t active;    // takes part in the game
    uint8_t hadTurn;   // has had its turn in the current game turn
    uint8_t computer;  // computer-controlled
    uint8_t reserved3;
    uint8_t side;      // players of equal side are allies
    uint8_t strategy;  // computer stance: 0 defensive, 1 offensive, 2 all-out attack
    int16_t levelCounts[8];
};
#pragma pack(pop)
static_assert(sizeof(PlayerSlot) == 22, "PlayerSlot is 22 bytes");
static_assert(offsetof(PlayerSlot, side) == 4);
static_assert(offsetof(PlayerSlot, levelCounts) == 6);

extern PlayerSlot gPlayers[4];

extern int8_t gWhichPlayerAmI;  // the local player; -1 when several humans share this machine
extern uint8_t gViewSide;       // side whose view is shown, 4 none
extern int16_t gViewPlayer;     // the player SetViewSide chose
extern int16_t gGameTurn;       // game turn, 1 first
extern uint8_t gFirstTurn;      // the next game-turn start keeps gGameTurn
extern uint8_t gRoundOver;      // a cycle of player turns is complete (the deployment is over)
extern uint8_t gMaxPlayers;     // player slots in the game
extern int16_t gTurnTimeLimit;  // seconds of the turn clock
extern uint8_t gEmailGame;      // play-by-e-mail game; nothing sets it

// Checksum exchange: per player, its verdict was "equal" (or none is needed)
// and its verdict is in; every verdict is in.
extern uint8_t gChecksumOk[4];
extern uint8_t gChecksumReceived[4];
extern uint8_t gChecksumValid;
// The two players of the resynchronisation in progress.
extern uint8_t gResyncPlayer;
extern uint8_t gResyncPeer;

// Puts the player slots and the turn state back as the program starts them
// (tests run one after another in one process).
void ResetTurnGlobals();
// The longest WaitForChecksums waits for the other players' verdicts before
// it gives up on the missing ones (milliseconds).
constexpr uint32_t kChecksumWaitLimitMs = 60000;

// All four slots to zero.
void ClearPlayerSlots();
// active = 0 for all four.
void ClearPlayerSlotsInGame();
// Makes the slot a player in the game; false for a slot outside 0..3.
bool SetPlayerSlot(int32_t slot, uint8_t side, uint8_t strategy);
// Once, when a scenario's play begins (before its deployment): as StartGameTurn.
int16_t BeginScenarioTurns(uint8_t showInfo);
// Begins a game turn; 0 when the battle is over, else 1.
int16_t StartGameTurn(uint8_t showInfo, uint8_t fromMessage);
// Ends the active player's turn and activates the next player who has not
// played; returns that player, or -1 when every player has played (the
// caller then calls StartGameTurn).
int16_t EndPlayerTurn(uint8_t fromMessage);
void StartOwnTurn(int32_t player);
void EndOwnTurn(int32_t player);
void RunEndTurnSpecials(int32_t player);
void SetViewSide(int32_t player);
// Selects a unit of the active player; false (nothing changed) when player is
// not the active player or unitIx names no unit of it on the map.
bool SetUnitActive(int32_t player, int32_t unitIx, uint8_t scrollYN, uint8_t redrawYN, uint8_t fromMessage);
// The next unit of the active player after gActiveUnit that can still act; -1 none.
int16_t NextUnitToAct();
// The same search backwards over units that may still move; with none found
// gActiveUnit becomes -1.
int16_t PrevUnitToAct();
bool HasOtherUnitToAct();
// 1 when the user may give orders now.
uint8_t CanLocalPlayerAct();
// Checksum of one player's units (all 170 slots, whatever their status).
uint32_t PlayerUnitsCrc(int32_t player);
void InitChecksumFlags();
// Drains the network queue until every verdict is in (or the wait limit
// passes), then resynchronises every player that disagreed.
void WaitForChecksums();
// Sends the local player's unit figures to `player`.
void ResyncPlayer(int32_t player);
// Play-by-e-mail: the next player to move.
int16_t FindEmailNextPlayer();
