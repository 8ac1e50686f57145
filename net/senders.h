// The senders of the game actions other players must see: each records the
// action in the replay (when its type is recorded) and, in a network game,
// sends it to the other players, waiting for their receipts. A sender does
// nothing for a null unit. The operations that perform an action call their
// sender only when the action did not itself come from a message.
#pragma once

#include <cstdint>

struct UnitRecord;
struct MultiOptions;

// Battle actions.
void MessageMoveUnit(int32_t player, int32_t unitIx, int16_t x, int16_t y);
void MessageEndTurn();
// An attack with the seed it was resolved from (ATTACK_UNIT, recorded).
void MessageAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush, int32_t seed,
                   uint8_t wantLosses);
void MessageSetSeed(int32_t seed);
void MessageChangeMount(UnitRecord* unit, uint8_t value1, int16_t value2);
void MessageDisembark(UnitRecord* unit, int16_t value1, int16_t value2);
void MessageEmbark(UnitRecord* unit);
void MessagePurchase(int16_t unitIx, int16_t equipIx, int16_t player, uint8_t flag);
// A unit put on a hex during deployment (PLACE_UNIT).
void MessagePlaceUnit(int16_t column, int16_t row, UnitRecord* unit, uint8_t fromMessage);
// A unit taken off the map during deployment (PICKUP_UNIT).
void MessagePickUpUnit(UnitRecord* unit);
void MessageReplacements(UnitRecord* unit, uint8_t men, int16_t experience, int16_t cost);
void MessageDestroyUnit(UnitRecord* unit, uint8_t flag);
void MessageSetActiveUnit(int32_t player, int32_t unitIx, uint8_t scroll, uint8_t redraw);
// Carries gUndo.
void MessageAbortMove(int32_t player, int32_t unitIx);
void MessageSellUnit(UnitRecord* unit, int16_t price);
void MessageRestUnit(int32_t player, int32_t unitIx);
void MessageCastThaumer(uint8_t power, int16_t x, int16_t y);
// UNIT STATS of two units to one player (0: every other player).
void MessageUnitStats(uint32_t toPlayerId, uint8_t playerA, int16_t unitA, uint8_t playerB, int16_t unitB);
// UNIT STATS of two units given by their records in gUnits.
void MessageUnitStatsFor(uint32_t toPlayerId, UnitRecord* unitA, UnitRecord* unitB);
void MessageChecksum(uint8_t slot, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
void MessageChecksumValid(uint8_t slot, uint8_t verdict);
void MessageResync(uint8_t player1, uint8_t player2);
void MessageResyncDone();

// The set-up.
void MessageSetPlayer(uint8_t slot, uint32_t playerID, const char* name, uint8_t army, uint8_t host);
// Nothing is sent for a name that does not fit its 29 characters.
void MessageSetScenario(const char* name);
// To the session id `to` (0: all).
void MessageChat(const char* text, uint8_t sender, uint8_t screenMode, uint32_t to);
void MessageIncCounter(uint8_t slot, uint32_t to);
void MessageResend(int32_t value, uint32_t to);
void MessageSwapPlayer(uint8_t a, uint8_t b);
void MessageSetPrestige(uint8_t slot, int32_t value);
// Tells the others, then (network games) the player leaves here too.
void MessagePlayerQuit(uint8_t slot, int32_t mode);
void MessageTimeLimit(int16_t limit);
// The receipt of a message: to its sender, without a wait.
void MessageReceipt(uint8_t slot, int32_t counter, uint32_t to);
// `id` is only logged.
void MessageSetMultiInfo(uint32_t id, const MultiOptions* block);
void MessageSetRaceRestriction(uint8_t on);
void MessageBootPlayer(int16_t slot);
void MessageGameDescription(const char* text);

// Saving.
// Nothing is sent for a name that does not fit its 79 characters.
void MessageSaveGame(const char* name);
void MessageSaveGameDone(uint8_t slot);
void MessageSaveGameDesc(const char* text);
