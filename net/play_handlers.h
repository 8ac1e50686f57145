// The play handlers: what a game message received from another player does
// here. Each re-runs the operation the sender performed, with its
// from-message flag set so that nothing is sent or recorded twice, after
// taking what it needs out of the payload. Every handler returns 0 without
// effect for a null payload or a size other than its type's. A player
// leaving the game and how the game goes on without it are here too.
#pragma once

#include <cstdint>

// (payload size, payload, show) -> 1 when applied. show 0 skips view changes
// and animations (replay playback); every network message is shown.
using PlayHandler = uint8_t (*)(int32_t size, const uint8_t* payload, uint8_t show);
// The handler of a type, null for END_OF_TURN (PlayEndTurn), Resend and
// types outside 0..40.
PlayHandler GetPlayHandler(int32_t type);

uint8_t PlayStartMsg(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayMoveUnit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayEndTurn(uint8_t network, uint8_t show);
uint8_t PlayAttack(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySetSeed(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayChangeMount(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayDisembark(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayEmbark(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayPurchase(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayPlaceUnit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayPickUpUnit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayReplacement(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayDestroyUnit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySetActive(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayAbortMove(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySetPlayer(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySetScenario(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayChat(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayIncCounter(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayResend(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySellUnit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySwapPlayer(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySetPrestige(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayPlayerQuit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayTimeLimit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayDeclareUnit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayEndDeclaration(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayMultiSetup(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayRaceRestriction(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayBootPlayer(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayGameDescription(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayRestUnit(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayCastThaumer(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySaveGame(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySaveGameDone(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlaySaveGameDesc(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayUnitStats(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayChecksum(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayChecksumValid(int32_t size, const uint8_t* payload, uint8_t show);
uint8_t PlayResync(int32_t size, const uint8_t* payload, uint8_t show);

// Compares the four checksums with this machine's and answers the verdict.
void VerifyChecksums(const int32_t sums[4]);

// A player leaves. reason 1: the session is gone (this machine leaves it and
// shows the title); 14: left or booted in the set-up; any other (the game
// mode it quit from): out of a running game, which ends with two players
// and goes on without it with more.
void QuitPlayer(int32_t slot, int32_t reason);
// A player of a running game was lost (its machine went silent or left):
// the game goes on without it as when it quits.
void PlayerLost(int32_t slot);
void RemovePlayerUnits(int32_t slot);
// Every other active player has one and the same side, not the slot's.
bool SidesAllied(int32_t slot);
