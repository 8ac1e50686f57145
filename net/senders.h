// The senders of the game actions other players must see: each records the
// action in the replay (when one is recorded) and, in a network game, sends
// it to the other players.
#pragma once

#include <cstdint>

struct UnitRecord;

// A unit's move to a hex (MOVE_UNIT).
void MessageMoveUnit(int32_t player, int32_t unitIx, int16_t column, int16_t row);
void MessageRestUnit(int32_t player, int32_t unitIx);
void MessageSetActiveUnit(int32_t player, int32_t unitIx, uint8_t scroll, uint8_t redraw);
// Carries gUndo.
void MessageAbortMove(int32_t player, int32_t unitIx);
void MessageEndTurn();
void MessageChecksum(uint8_t slot, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
void MessageResync(uint8_t player1, uint8_t player2);
void MessageResyncDone();
// UNIT STATS of two units to one player (0: every other player).
void MessageUnitStats(uint32_t toPlayerId, uint8_t playerA, int16_t unitA, uint8_t playerB, int16_t unitB);
// An attack with the seed it was resolved from (ATTACK_UNIT, recorded).
void MessageAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush, int32_t seed,
                   uint8_t wantLosses);
// UNIT STATS of two units given by their records in gUnits.
void MessageUnitStatsFor(uint32_t toPlayerId, UnitRecord* unitA, UnitRecord* unitB);
// A chat line to one player (CHAT), or only the message counter (so the
// receivers' counters stay in step).
void MessageChat(const char* text, uint8_t sender, uint8_t screenMode, uint32_t to);
void MessageIncCounter(uint8_t slot, uint32_t to);
// A player left the game from the given mode (PLAYER_QUIT).
void MessagePlayerQuit(uint8_t slot, int32_t mode);
// A unit put on a hex during deployment (PLACE_UNIT); nothing is sent for a
// placement that itself came from a message.
void MessagePlaceUnit(int16_t column, int16_t row, UnitRecord* unit, uint8_t fromMessage);
// A unit taken off the map during deployment (PICKUP_UNIT).
void MessagePickUpUnit(UnitRecord* unit);
// A thaumer power cast at a hex (CAST THAUMER, not recorded); network games only.
void MessageCastThaumer(uint8_t power, int16_t column, int16_t row);
