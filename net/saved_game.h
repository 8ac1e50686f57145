// Saved games: a raw image of the battle in progress (the scenario block,
// the player slots and records, every unit in use, the scenario's texts, the
// spotting grid and, in a campaign, the campaign's state), written for
// single-player (".sav"), campaign (".csv"), network (".msv") and e-mail
// (".eml") games and embedded in the replay file. The readers check every
// count, index and size of the image before anything of the game changes:
// a damaged or hostile file is refused with its reason logged and the game
// in memory stays as it was. Main thread only.
#pragma once

#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int kSaveDescriptionSize = 250;
constexpr int kSaveReservedSize = 720;
constexpr int kSaveEmailTailSize = 84;
constexpr int kSavePaddingSize = 9999;

#pragma pack(push, 1)
// The head of a saved game that the lists read.
struct SaveGameInfo {
    uint8_t header[52];
    char description[kSaveDescriptionSize];
    int16_t activePlayer;
    int16_t activeUnit;
    PlayerSlot players[4];
};

// The fixed-size part of a saved game, blocks 1 to 18.
struct SaveGameFixed {
    SaveGameInfo head;
    ScenarioHeader scenario;
    int16_t viewX;
    int16_t viewY;
    uint8_t viewSide;
    uint8_t campaignGame;
    int16_t gameTurn;
    uint16_t prestige[4];
    int32_t prestigeMod[4];
    uint8_t reserved[kSaveReservedSize];
    PlayerStatsRecord playerRecords[4];
    HexEventRecord hexEvents[kMaxHexEvents];
    uint8_t email;
    uint8_t padding[kSavePaddingSize];  // zero; read back and ignored
};
#pragma pack(pop)
static_assert(sizeof(SaveGameInfo) == 394, "the head of a saved game is 394 bytes");
static_assert(offsetof(SaveGameInfo, description) == 52);
static_assert(offsetof(SaveGameInfo, activePlayer) == 302);
static_assert(offsetof(SaveGameInfo, players) == 306);
static_assert(sizeof(SaveGameFixed) == 29114, "the fixed part of a saved game is 29,114 bytes");
static_assert(offsetof(SaveGameFixed, scenario) == 394);
static_assert(offsetof(SaveGameFixed, viewX) == 11744);
static_assert(offsetof(SaveGameFixed, viewSide) == 11748);
static_assert(offsetof(SaveGameFixed, campaignGame) == 11749);
static_assert(offsetof(SaveGameFixed, gameTurn) == 11750);
static_assert(offsetof(SaveGameFixed, prestige) == 11752);
static_assert(offsetof(SaveGameFixed, prestigeMod) == 11760);
static_assert(offsetof(SaveGameFixed, reserved) == 11776);
static_assert(offsetof(SaveGameFixed, playerRecords) == 12496);
static_assert(offsetof(SaveGameFixed, hexEvents) == 18064);
static_assert(offsetof(SaveGameFixed, email) == 19114);
static_assert(offsetof(SaveGameFixed, padding) == 19115);

// A flag that nothing sets; the title screen clears it, and a loaded game
// carrying it stops before the battle screen.
extern uint8_t gSaveEmail;
// The description of the game being saved (NUL-terminated).
extern char gSaveDescription[kSaveDescriptionSize];
// Carried unchanged from a loaded save into every later save; nothing else
// reads them.
extern uint8_t gSaveReserved[kSaveReservedSize];
extern uint8_t gSaveEmailTail[kSaveEmailTailSize];
// Puts the saved-game globals back as the program starts them (tests run one
// after another in one process).
void ResetSavedGameGlobals();

// Writes the current game to an open file: the blocks, then the campaign
// state when the game is a campaign game, else the e-mail tail with
// emailYN. campaignYN must match the campaign flag the image carries, which
// decides the tail (a mismatch is logged). False on a null file or a failed
// write (the file then ends where the write failed).
bool WriteSaveGame(FILE* file, uint8_t campaignYN, uint8_t emailYN);
// Writes the game to `path` through a temporary file that replaces it only
// when complete, so a failed save keeps the previous file; false when it
// cannot be written (a file that cannot be created shows the "ERROR" box).
bool SaveGameToFile(const char* path, uint8_t campaignYN, uint8_t emailYN);
// The quick save, which nothing calls: the current game under a fixed name
// from the interface texts in the save folder.
bool QuickSaveGame();

// Reads a saved game from the file's current position into the game's
// tables and makes the battle ready to go on; the file is left after the
// image. emailYN: the image is an e-mail save (its e-mail tail is read).
// False, with nothing changed, when the image is cut short, damaged or names
// a map or a campaign file that cannot be read.
bool ReadSaveGame(FILE* file, uint8_t emailYN);
// Reads and checks blocks 1 to 18 and puts them into their globals; false,
// with nothing changed, when they are cut short or out of range.
bool ReadSaveGamePrefix(FILE* file);
// Opens the file and reads it with ReadSaveGame.
bool LoadGameFromFile(const char* path, uint8_t emailYN);
// Why the last ReadSaveGame or LoadGameFromFile failed ("" after a success),
// in words a player can read.
const char* LastLoadRefusal();
// Reads the first 394 bytes of a saved game; false when the buffer is null
// or the file cannot be opened or is shorter.
bool ReadSaveGameInfo(const char* path, SaveGameInfo* buffer);
// The description of a saved game, also left in gSaveDescription: a new
// zeroed 250-byte block (MemCalloc, the caller frees it) with the text up to
// its first NUL; null when the file cannot be opened or is too short.
char* ReadSaveDescription(const char* path);
