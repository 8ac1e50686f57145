// The multiplayer set-up screen (game mode 14) and what it keeps: the player
// table, the options the host chooses, the chat ring shared with the battle
// screen, and the functions that keep them in step with the other players.
// The screen is one enter and one draw routine over six button tables
// (connection, session list, new game, staging room, army choice, banner
// choice); the current table is its sub-state. Main thread only.
#pragma once

#include "screens/scenario_select.h"

#include <cstddef>
#include <cstdint>

// One player slot of the network game.
#pragma pack(push, 1)
struct MultiPlayerEntry {
    uint8_t used;       // a player holds the slot
    uint8_t host;       // the hosting player
    uint32_t playerID;  // the session's id of the slot's player
    char name[30];      // NUL-terminated (at most 12 typed characters)
    uint8_t army;       // 0 default army, 1 imported (an army file), 2 custom (army management)
};

// The host's choices, sent whole as Multi Setup.
struct MultiOptions {
    uint8_t allowCustomArmy[4];
    uint8_t allowImportedArmy[4];
    uint8_t hostile[4][4];  // hostile[a][b]: 0 player b stands on player a's side, 1 enemies
    int32_t numPlayers;     // 2 to 4
    int32_t gameTurns;      // copied into the scenario's turn count at the start
    int32_t timeLimit;      // turn time limit in seconds, steps of 30; 0 none
    int32_t ping[4];        // milliseconds, from the receipts
};

struct ChatLine {
    char text[100];  // NUL-terminated
    uint8_t value;   // the sender's slot: the line's colour
};
#pragma pack(pop)
static_assert(sizeof(MultiPlayerEntry) == 37, "MultiPlayerEntry is 37 bytes");
static_assert(offsetof(MultiPlayerEntry, playerID) == 2);
static_assert(offsetof(MultiPlayerEntry, army) == 36);
static_assert(sizeof(MultiOptions) == 52, "MultiOptions is 52 bytes");
static_assert(offsetof(MultiOptions, numPlayers) == 24);
static_assert(offsetof(MultiOptions, ping) == 36);
static_assert(sizeof(ChatLine) == 101, "ChatLine is 101 bytes");

constexpr int kChatLines = 25;
constexpr int kChatLinesShown = 8;
constexpr int kPlayerNameMax = 12;
// Text colours of players 0 to 3 (chat lines, names).
constexpr uint8_t kPlayerTextColours[4] = {4, 12, 9, 8};

extern MultiPlayerEntry gMultiPlayerTable[4];
extern MultiOptions gMultiOptions;
extern ChatLine gChatLines[kChatLines];
extern int16_t gChatIx;      // lines held, 0 to 25
extern int16_t gChatOffset;  // first line shown

extern char gPlayerName[260];     // the local player's name; also the session's name of its player
extern char gSessionName[260];    // the name of a hosted session
extern char gHostAddress[260];    // the typed address of the host to join
extern char gChosenSession[255];  // the session picked in the list
extern uint8_t gUseTcp;           // TCP/IP chosen (else IPX)
extern uint8_t gTcpReady;         // that connection was made ready once
extern uint8_t gIpxReady;
// Each player's banner, 3 to 14 (a frame of the badge shapes the map and the
// attack panel draw outside campaigns); 255 not chosen, which the staging
// room shows as slot + 3.
extern uint8_t gPlayerEmblems[4];
extern uint8_t gRaceRestriction;  // players are held to the scenario's races
// Shared with the scenario selection: gSelectedScenario, gScenarioListTop,
// gPaneScroll and gSwapSlot (screens/scenario_select.h).
extern int16_t gSessionListTop;
// Each player's glory in percent of the scenario's (the host sets it, 100 to 5000).
extern int32_t gPrestigeMod[4];

// The button tables of mode 14.
enum class MultiplayerTable : uint8_t { kConnection, kSessions, kNewGame, kStaging, kArmy, kBanner };
void ShowMultiplayerTable(MultiplayerTable table);
// The staging room's Start button.
void SetStartButtonEnabled(bool enabled);
bool IsStagingStartEnabled();

// Enter and draw routines of mode 14.
void EnterMultiplayerScreen();
void DrawMultiplayerScreen();
// From the main loop: re-lists the sessions every 10 s while the list shows.
void PollSessionList();

// Fills a slot of the player table (and, unless receivedYN, tells the others).
void SetMultiPlayerEntry(int32_t slot, uint32_t playerID, const char* name, uint8_t army, uint8_t host,
                         uint8_t receivedYN);
// Exchanges two players: their units, entries and message counters.
void SwapMultiPlayer(int32_t a, int32_t b, uint8_t messageYN);
// A line into the chat ring (only while mode 14 shows); value: the sender's slot.
void AddChatLine(const char* text, uint8_t value);
// Draws the lines shown into a screen area (98 the staging chat box).
void DrawChatLines(int32_t area);
// On the host: the first numPlayers slots are taken.
bool AllPlayersPresent();
// The first free slot below numPlayers; 4 when none.
int32_t FindFreePlayerSlot();
// Selects the scenario list entry of that file name.
void SelectScenarioByName(const char* fileName);
// Takes the host's options whole.
void SetGameOptions(const MultiOptions* block);
void SetRaceRestriction(uint8_t on);
void ToggleAlliance(int32_t a, int32_t b);
void ResetGameOptions();
void UpdateStagingButtons();
// Readies a network game on this machine (staging room and new-game table).
void PrepareNetworkGame();
// Sides from the alliance matrix.
void AssignSides();
