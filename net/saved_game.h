// Saved games.
#pragma once

#include "world/turns.h"

#include <cstddef>
#include <cstdint>

// The head of a saved game that the lists read.
#pragma pack(push, 1)
struct SaveGameInfo {
    uint8_t header[52];
    char description[250];
    int16_t activePlayer;
    int16_t activeUnit;
    PlayerSlot players[4];
};
#pragma pack(pop)
static_assert(sizeof(SaveGameInfo) == 394, "the head of a saved game is 394 bytes");
static_assert(offsetof(SaveGameInfo, players) == 306);

// A flag that nothing sets; the title screen clears it, and a loaded game
// carrying it stops before the battle screen.
extern uint8_t gSaveEmail;

// The description of the game being saved (NUL-terminated).
extern char gSaveDescription[250];
// Writes the current game to the file; false when it cannot be written.
bool SaveGameToFile(const char* path, uint8_t campaignYN, uint8_t emailYN);

// Reads the first 394 bytes of a saved game; false when it cannot be opened or read.
bool ReadSaveGameInfo(const char* path, SaveGameInfo* buffer);
