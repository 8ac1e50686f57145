// The multiplayer set-up screen and the player table.
#pragma once

#include <cstddef>
#include <cstdint>

extern char gPlayerName[260];  // the local player's name

// One player of the multiplayer table.
#pragma pack(push, 1)
struct MultiPlayerEntry {
    uint8_t reserved0[2];
    uint32_t playerID;  // the session's identifier of the player of that slot
    uint8_t reserved6[30];
    uint8_t army;  // the slot's player brings an army of his own
};
// A line of the chat history shared by the set-up screen and the battle screen.
struct ChatLine {
    char text[100];  // NUL-terminated
    uint8_t value;   // the sender's slot: the line's colour
};
#pragma pack(pop)
static_assert(sizeof(ChatLine) == 101, "ChatLine is 101 bytes");
static_assert(sizeof(MultiPlayerEntry) == 37, "MultiPlayerEntry is 37 bytes");
static_assert(offsetof(MultiPlayerEntry, playerID) == 2);
static_assert(offsetof(MultiPlayerEntry, army) == 36);
extern MultiPlayerEntry gMultiPlayerTable[4];
constexpr int kChatLines = 25;
extern ChatLine gChatLines[kChatLines];
extern int16_t gChatIx;      // lines held, 0 to 25
extern int16_t gChatOffset;  // first line shown
// Draws the lines shown into a screen area (text box).
void DrawChatLines(int32_t area);
// The emblem (a frame of badges.s16) each player chose; 0xFF none yet.
extern uint8_t gPlayerEmblems[4];
// Each player's glory percentage (the multiplayer glory budget); 0 or less: unscaled.
extern int32_t gPrestigeMod[4];

void PollSessionList();
// Enter and draw routines of mode 14.
void EnterMultiplayerScreen();
void DrawMultiplayerScreen();
