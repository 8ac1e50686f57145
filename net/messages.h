// The game-message layer: every action of a network game travels as a game
// message, sent guaranteed to one player or all and acknowledged by each
// addressee with a receipt (resent while none comes); the receiving side
// drains the session's queue, checks each message before anything is played
// (size, checksum, sender, counter, every index), answers it and hands it to
// its play handler. Everything runs on the main thread; the waits nest, so a
// peer's message may be played in the middle of a local send.
#pragma once

#include "net/message_types.h"

#include <cstdint>

// One wait for the receipts of a message.
#pragma pack(push, 1)
struct ReceiptSlot {
    int32_t inUse;
    int32_t allReceived;
    int32_t received[4];  // per player slot: acknowledged, or not an addressee
    int32_t counter;      // the counter of the message waited for
    int32_t sendTime[4];  // per player slot, timeGetTime when a message to all was registered
};
#pragma pack(pop)
static_assert(sizeof(ReceiptSlot) == 44, "ReceiptSlot is 44 bytes");

constexpr int kReceiptSlots = 20;
constexpr int kReceiveBufferSize = 256;
constexpr int kMessageBufferSize = 1000;
constexpr uint32_t kReceiptWaitMs = 2000;
constexpr int kMaxResends = 150;

extern int32_t gMessageCounter;  // messages this machine sent (receipts and Inc Counter not counted)
extern int32_t gLastCounter[4];  // per player slot, the highest counter of a message played from it
// Per player slot, the counters below gLastCounter played too: bit i stands
// for gLastCounter - 1 - i. With them a message sent again after a later one
// (its first sending lost, the later one sent from inside its wait) is not
// taken for a repeat.
extern uint64_t gSeenCounters[4];
extern ReceiptSlot gReceipts[kReceiptSlots];
extern uint8_t gReceiveBuffer[kReceiveBufferSize];
extern uint8_t gIsHost;  // this machine hosts the session
// Set while a received message is being played.
extern uint8_t gInMessage;

// Sends a message to a player (its session id) or to all (0) and waits for
// the receipts; ends the program when none comes after every resend.
void SendGameMessage(uint32_t to, int16_t type, int16_t size, const void* payload);
// One guaranteed send of `length` bytes from the local player; nothing
// without a session or a message, a failure only logged.
void SendRaw(uint32_t to, int32_t length, const void* message);
// The sum of the payload bytes taken as signed bytes; 0 without a payload.
int32_t ComputeMessageChecksum(int32_t size, const void* payload);
// 1 when every addressee of the message acknowledged it within 2 s.
int32_t WaitForReceipt(uint32_t to, int32_t counter);
// The receipt slot waiting for that counter, registered when none is; -1
// when all 20 are in use.
int32_t GetReceiptIndex(uint32_t to, int32_t counter);
// The play handler of Receipt.
uint8_t PlayReceipt(int32_t size, const uint8_t* payload, uint8_t show);
// Takes every waiting message and plays it; nothing without a session.
void ReceiveMessages();
// `from` and `to`: the session ids the receive gave.
void EvaluateGameMessage(const uint8_t* message, int32_t length, uint32_t from, uint32_t to);
void HandleSystemMessage(const uint8_t* message, int32_t length, uint32_t from, uint32_t to);
// A message with that counter was played from the slot (or is too old to tell).
bool IsRepeat(int32_t slot, int32_t counter);
void MarkPlayed(int32_t slot, int32_t counter);
// A new player in the slot: its counters start afresh.
void ResetCounterOf(int32_t slot);
// The player slot of a session id, -1 when no slot holds it.
int32_t SlotOfPlayerId(uint32_t id);
// A player is gone: no receipt is waited for from its slot any more.
void ForgetReceiptsOf(int32_t slot);
// While plays are held (an attack is being sent, and its combat slots must
// stay as they are), messages are checked and acknowledged as they come and
// played in order once the hold ends. Holds nest.
void HoldMessagePlays(bool hold);
// The waits of the game without a time-out of their own: one poll of the
// queue, then up to a millisecond of real time for a message to come.
void ReceiveMessagesAndWait();
// Back to the state of a fresh program (for tests).
void ResetMessageLayer();
