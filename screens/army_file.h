// Army files (".arm" in save\armies): the local player's units with their
// division into army and reserve, the name of the player who wrote them and
// the glory that army cost. Little-endian, byte-packed, no magic number: a
// 266-byte header and `count` raw 128-byte unit records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "foundation/refusal.h"

struct UnitRecord;

#pragma pack(push, 1)
struct ArmyFileHeader {
    uint16_t count;        // unit records that follow
    char playerName[260];  // gPlayerName when written
    uint32_t gloryUsed;    // gGloryUsed when written
};
#pragma pack(pop)
static_assert(sizeof(ArmyFileHeader) == 266, "the army file's header is 266 bytes");
static_assert(offsetof(ArmyFileHeader, playerName) == 2);
static_assert(offsetof(ArmyFileHeader, gloryUsed) == 262);

// Writes the local player's units of the management screen's reserve
// (status 1) and army (status 2) lists in slot order; 0 on a failed write.
uint8_t WriteArmy(FILE* file);
// Reads and checks the whole file first; only a file that passes replaces
// the local player's units (and gPlayerName and gGloryUsed). 0, with the
// reason logged and nothing changed, for a short, oversized or damaged file.
uint8_t ReadArmy(FILE* file);
// The file-level wrappers: failures are logged.
uint8_t SaveArmyFile(const char* path);
uint8_t LoadArmyFile(const char* path);
// Checks an army file's bytes as ReadArmy does: empty for a sound file, else
// why it is refused.
Refusal CheckArmyImage(const uint8_t* data, size_t size);

// Removes every used slot of the player (0..3) without glory or redraw.
void WipePlayerUnits(int32_t player);
// Puts the backup's reserve and army units (status 1 and 2) back into the
// player's row, each in its own slot where it is free, with a map object.
void RestoreUnitsFromBackup(int32_t player, const UnitRecord* backup);
