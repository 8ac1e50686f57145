/*
 * Holds the payload size and the log name of each game message, two tables indexed by the type
 * number itself, and the small tests built on those numbers. A type's entry must stand at its own
 * index in both tables, or messages are measured and logged as another type.
 */
#include "net/message_types.h"

// The zero at index 2 is END_OF_TURN, which travels as a bare header.
const int16_t kGameMessageSizes[kGameMessageTypes] = {
    89, 8, 0, 14, 4, 6,   7, 3,  7, 8, 3,   8, 4, 5,  60, 38,  30, 102, 1, 5, 5,
    2,  5, 5, 2,  5, 131, 3, 52, 1, 2, 200, 3, 5, 80, 1,  200, 64, 17,  2, 3,
};

const char kGameMessageNames[kGameMessageTypes][30] = {
    "Replay START",
    "Replay MOVE_UNIT",
    "Replay END_OF_TURN",
    "Replay ATTACK_UNIT",
    "Replay SET_SEED",
    "Replay CHANGE_MOUNT",
    "Replay DISEMBARK",
    "Replay EMBARK",
    "Replay PURCHASE",
    "Replay PLACE_UNIT",
    "Replay PICKUP_UNIT",
    "Replay REPLACEMENTS",
    "Replay DESTROY_UNIT",
    "Replay SET_ACTIVE_UNIT",
    "Replay ABORT_MOVE",
    "Replay SET_PLAYER",
    "Replay SET SCENARIO",
    "Replay CHAT",
    "Replay Inc Counter",
    "Replay Resend Message",
    "Replay Sell Unit",
    "Replay Swap Players",
    "Replay Set Prestige Mod",
    "Replay Player Quit",
    "Replay Time Limit",
    "Replay Receipt",
    "Replay Unit Declaration",
    "Replay End Declaration",
    "Replay Multi Setup",
    "Replay Race Restriction",
    "Replay Boot",
    "Replay Game Description",
    "Replay Unit Rest",
    "Replay Cast Thaumer",
    "Replay Save Game",
    "Replay Save Game Done",
    "Replay Save Game Desc",
    "Replay UNIT STATS",
    "Replay CHECKSUM",
    "Replay CHECKSUM VALID",
    "Replay RESYNC",
};

// True for 1, 3 to 14 and 20: END_OF_TURN lies inside the range and is taken out.
bool IsRecordedType(int32_t type) {
    return (type >= MSG_MOVE_UNIT && type <= MSG_ABORT_MOVE && type != MSG_END_OF_TURN) || type == MSG_SELL_UNIT;
}

// Received headers reach this before their type is checked, so the range is tested first.
const char* GameMessageName(int32_t type) {
    return type >= 0 && type < kGameMessageTypes ? kGameMessageNames[type] : "?";
}

bool IsMessageSize(int32_t size, int32_t expected) { return size == expected; }
