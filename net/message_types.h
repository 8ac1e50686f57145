// The game messages: the 13-byte header every message starts with, the 41
// message types, the payload of each (byte-packed, little-endian, a wire
// format), their sizes and their names in the logs.
#pragma once

#include "net/multiplayer_setup.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"

#include <cstddef>
#include <cstdint>

// The numbers travel in the header and index the size and name tables, so changing one breaks both
// the wire format and the tables. The int16_t base matches the width of the header's type field.
enum GameMessageType : int16_t {
    MSG_START = 0,
    MSG_MOVE_UNIT = 1,
    MSG_END_OF_TURN = 2,
    MSG_ATTACK_UNIT = 3,
    MSG_SET_SEED = 4,
    MSG_CHANGE_MOUNT = 5,
    MSG_DISEMBARK = 6,
    MSG_EMBARK = 7,
    MSG_PURCHASE = 8,
    MSG_PLACE_UNIT = 9,
    MSG_PICKUP_UNIT = 10,
    MSG_REPLACEMENTS = 11,
    MSG_DESTROY_UNIT = 12,
    MSG_SET_ACTIVE_UNIT = 13,
    MSG_ABORT_MOVE = 14,
    MSG_SET_PLAYER = 15,
    MSG_SET_SCENARIO = 16,
    MSG_CHAT = 17,
    MSG_INC_COUNTER = 18,
    // EvaluateGameMessage acknowledges this type but does not play it or count it as played. The
    // retries of SendGameMessage keep their first type and counter, so they do not arrive as 19.
    MSG_RESEND = 19,  // also the type of every resent copy
    MSG_SELL_UNIT = 20,
    MSG_SWAP_PLAYERS = 21,
    MSG_SET_PRESTIGE = 22,
    MSG_PLAYER_QUIT = 23,
    MSG_TIME_LIMIT = 24,
    MSG_RECEIPT = 25,
    MSG_UNIT_DECLARATION = 26,
    MSG_END_DECLARATION = 27,
    MSG_MULTI_SETUP = 28,
    MSG_RACE_RESTRICTION = 29,
    MSG_BOOT = 30,
    MSG_GAME_DESCRIPTION = 31,
    MSG_UNIT_REST = 32,
    MSG_CAST_THAUMER = 33,
    MSG_SAVE_GAME = 34,
    MSG_SAVE_GAME_DONE = 35,
    MSG_SAVE_GAME_DESC = 36,
    MSG_UNIT_STATS = 37,
    MSG_CHECKSUM = 38,
    MSG_CHECKSUM_VALID = 39,
    MSG_RESYNC = 40,
};
// One more than the last enumerator. It sizes both tables and is the bound tested before either is
// indexed, so it must grow with the enum.
constexpr int kGameMessageTypes = 41;

#pragma pack(push, 1)
// Copied byte for byte to the front of the buffer, with the payload directly behind it. The
// receiver requires 13 plus size to equal the length that arrived, so a MOVE_UNIT message of 8
// payload bytes must be exactly 21 bytes long.
struct GameMessageHeader {
    int16_t type;      // GameMessageType; 19 on a resent copy
    int16_t size;      // payload bytes
    int32_t checksum;  // ComputeMessageChecksum of the payload
    // Receipts quote this number back, and the receiver uses it to tell a resend from a new
    // message.
    int32_t counter;   // the sender's gMessageCounter when it sent
    // Compared with the slot that the connection's player id holds; a message whose two slots
    // differ is refused.
    int8_t sender;     // the sender's player slot
};

// The one payload of variable length: 89 fixed bytes, then the name, whose length follows from the
// header's size. A size of 95 means a name of 6 bytes.
struct StartPayload {  // followed by the file name without terminator
    uint8_t isSave;
    PlayerSlot players[4];
};
struct MoveUnitPayload {
    int16_t player;
    int16_t unitIx;
    int16_t x;
    int16_t y;
};
// The one-byte fields put the later ones at odd offsets (seed is at 9), so payloads are copied out
// with memcpy, not read through a cast pointer.
struct AttackPayload {
    uint8_t attackerPlayer;
    int16_t attackerIx;
    uint8_t defenderPlayer;
    int16_t defenderIx;
    int16_t range;
    uint8_t ambush;
    int32_t seed;
    uint8_t wantLosses;
};
struct SetSeedPayload {
    int32_t seed;
};
struct ChangeMountPayload {
    uint8_t player;
    int16_t unitIx;
    uint8_t value1;
    int16_t value2;
};
struct DisembarkPayload {
    uint8_t player;
    int16_t unitIx;
    int16_t value1;
    int16_t value2;
};
// One layout for three types, so a field added for one of them changes the size of all three.
struct UnitRefPayload {  // EMBARK, PICKUP_UNIT, Unit Rest
    uint8_t player;
    int16_t unitIx;
};
struct PurchasePayload {
    int16_t unitIx;
    int16_t equipIx;
    int16_t player;
    uint8_t flag;
};
struct PlaceUnitPayload {
    int16_t x;
    int16_t y;
    uint8_t player;
    int16_t unitIx;
    uint8_t fromMessage;
};
struct ReplacementsPayload {
    uint8_t player;
    uint8_t men;
    int16_t experience;
    int16_t unitIx;
    int16_t cost;
};
struct DestroyUnitPayload {
    uint8_t player;
    int16_t unitIx;
    uint8_t flag;
};
struct SetActivePayload {
    uint8_t player;
    int16_t unitIx;
    uint8_t select;
    uint8_t redraw;
};
// The undo record fills 57 of the 60 bytes; a change to UndoRecord changes this message too.
struct AbortMovePayload {
    uint8_t player;
    int16_t unitIx;
    UndoRecord undo;
};
// The id stands at offset 6 - 4 = 2, directly after the two one-byte fields, which holds only
// under the packing.
struct SetPlayerPayload {
    uint8_t slot;
    uint8_t numPlayers;
    uint32_t playerID;
    char name[30];
    uint8_t army;
    uint8_t host;
};
struct SetScenarioPayload {
    char name[30];
};
struct ChatPayload {
    char text[100];
    uint8_t mode;  // the sender's game mode: 4 battle, 14 set-up
    uint8_t sender;
};
struct SlotPayload {  // Inc Counter, Save Game Done
    uint8_t slot;
};
struct ResendPayload {
    int32_t value;
    uint8_t slot;
};
struct SellUnitPayload {
    uint8_t player;
    int16_t unitIx;
    int16_t price;
};
struct SwapPayload {
    uint8_t a;
    uint8_t b;
};
struct SetPrestigePayload {
    uint8_t slot;
    int32_t value;
};
struct PlayerQuitPayload {
    uint8_t slot;
    int32_t mode;
};
struct TimeLimitPayload {
    int16_t limit;
};
// EvaluateGameMessage replaces slot with the one its connection holds before PlayReceipt sees it;
// counter is the header counter of the message being acknowledged.
struct ReceiptPayload {
    uint8_t slot;
    int32_t counter;
};
// Carries a whole UnitRecord, 128 of the 131 bytes, so the record's memory layout is part of the
// wire format.
struct UnitDeclarationPayload {
    UnitRecord unit;
    int16_t unitIx;
    uint8_t player;
};
struct EndDeclarationPayload {
    uint8_t player;
    int16_t count;
};
struct RaceRestrictionPayload {
    uint8_t on;
};
struct BootPayload {
    int16_t slot;
};
// A fixed 200 bytes whatever the length of the text, since the size table allows one size for the
// type.
struct TextPayload {  // Game Description, Save Game Desc
    char text[200];
};
struct CastThaumerPayload {
    uint8_t power;
    int16_t x;
    int16_t y;
};
struct SaveGamePayload {
    char name[80];
};
// Fields for two units, A and B, in pairs. The two arrays take 40 bytes from offset 24, which
// makes kUnitSpecialSlots 10; another value breaks the size of 64.
struct UnitStatsPayload {
    uint8_t playerA;
    uint8_t playerB;
    int16_t unitA;
    int16_t unitB;
    int16_t xA;
    int16_t xB;
    int16_t yA;
    int16_t yB;
    int16_t experienceA;
    int16_t experienceB;
    uint8_t woundsA;
    uint8_t woundsB;
    uint8_t casualtiesA;
    uint8_t casualtiesB;
    uint8_t strengthA;
    uint8_t strengthB;
    int16_t specialsA[kUnitSpecialSlots];
    int16_t specialsB[kUnitSpecialSlots];
};
// One byte and four 32-bit sums, 17 bytes; without the packing it would be 20.
struct ChecksumPayload {
    uint8_t slot;
    int32_t sums[4];
};
struct ChecksumValidPayload {
    uint8_t slot;
    uint8_t verdict;
};
struct ResyncPayload {
    uint8_t player1;
    uint8_t player2;
    uint8_t done;
};
#pragma pack(pop)

// These checks stop the build when a field, the packing or an embedded record changes a layout. A
// size changed on purpose must be changed here and in kGameMessageSizes together, as nothing ties
// the two at compile time.
static_assert(sizeof(GameMessageHeader) == 13, "the game-message header is 13 bytes");
static_assert(offsetof(GameMessageHeader, checksum) == 4);
static_assert(offsetof(GameMessageHeader, counter) == 8);
static_assert(offsetof(GameMessageHeader, sender) == 12);
static_assert(sizeof(StartPayload) == 89);
static_assert(sizeof(MoveUnitPayload) == 8);
static_assert(sizeof(AttackPayload) == 14);
static_assert(offsetof(AttackPayload, seed) == 9);
static_assert(sizeof(SetSeedPayload) == 4);
static_assert(sizeof(ChangeMountPayload) == 6);
static_assert(sizeof(DisembarkPayload) == 7);
static_assert(sizeof(UnitRefPayload) == 3);
static_assert(sizeof(PurchasePayload) == 7);
static_assert(sizeof(PlaceUnitPayload) == 8);
static_assert(sizeof(ReplacementsPayload) == 8);
static_assert(sizeof(DestroyUnitPayload) == 4);
static_assert(sizeof(SetActivePayload) == 5);
static_assert(sizeof(AbortMovePayload) == 60);
static_assert(sizeof(SetPlayerPayload) == 38);
static_assert(offsetof(SetPlayerPayload, name) == 6);
static_assert(sizeof(SetScenarioPayload) == 30);
static_assert(sizeof(ChatPayload) == 102);
static_assert(sizeof(SlotPayload) == 1);
static_assert(sizeof(ResendPayload) == 5);
static_assert(sizeof(SellUnitPayload) == 5);
static_assert(sizeof(SwapPayload) == 2);
static_assert(sizeof(SetPrestigePayload) == 5);
static_assert(sizeof(PlayerQuitPayload) == 5);
static_assert(sizeof(TimeLimitPayload) == 2);
static_assert(sizeof(ReceiptPayload) == 5);
static_assert(sizeof(UnitDeclarationPayload) == 131);
static_assert(sizeof(EndDeclarationPayload) == 3);
// MultiOptions is itself the payload of MULTI_SETUP, so a field added to those options changes the
// message.
static_assert(sizeof(MultiOptions) == 52);
static_assert(sizeof(RaceRestrictionPayload) == 1);
static_assert(sizeof(BootPayload) == 2);
static_assert(sizeof(TextPayload) == 200);
static_assert(sizeof(CastThaumerPayload) == 5);
static_assert(sizeof(SaveGamePayload) == 80);
static_assert(sizeof(UnitStatsPayload) == 64);
static_assert(offsetof(UnitStatsPayload, specialsA) == 24);
static_assert(sizeof(ChecksumPayload) == 17);
static_assert(sizeof(ChecksumValidPayload) == 2);
static_assert(sizeof(ResyncPayload) == 3);

// Payload bytes of each type; START's is its least (89, with no name), and it
// carries at most kStartNameMax name bytes more.
extern const int16_t kGameMessageSizes[kGameMessageTypes];
// Makes the largest START payload 89 + 19 = 108 bytes.
constexpr int kStartNameMax = 19;
// The message-name table: 41 fields of 30 bytes.
extern const char kGameMessageNames[kGameMessageTypes][30];
// The types recorded in the replay besides being sent.
bool IsRecordedType(int32_t type);
// The name of a type for the logs ("?" outside 0..40).
const char* GameMessageName(int32_t type);
// True exactly when the header's size is the type's payload size.
bool IsMessageSize(int32_t size, int32_t expected);
