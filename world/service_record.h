// Each player's running record of a battle and a campaign: hexes captured,
// units lost and destroyed by category, the glory tally, the chosen squad
// maneuver, the key-unit count, the artefact stock and the campaign blocks.
// Cleared when a campaign or scenario starts from its screen; saved whole.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnitRecord;

#pragma pack(push, 1)
struct PlayerStatsRecord {
    uint8_t reserved0[53];
    uint8_t keyUnitCount;       // key units, counted at scenario load
    uint8_t artefactStock[34];  // by special number minus 53
    int32_t captures;
    int32_t losses[8];  // own units destroyed, by category (classType - 1)
    int32_t kills[8];   // enemy units destroyed, by category
    uint8_t reserved156[8];
    uint8_t blockState[24];
    int16_t selectedManeuver;
    int16_t glory;
    uint8_t reserved192[1200];
};
#pragma pack(pop)
static_assert(sizeof(PlayerStatsRecord) == 1392, "PlayerStatsRecord is 1,392 bytes");
static_assert(offsetof(PlayerStatsRecord, keyUnitCount) == 53);
static_assert(offsetof(PlayerStatsRecord, artefactStock) == 54);
static_assert(offsetof(PlayerStatsRecord, captures) == 88);
static_assert(offsetof(PlayerStatsRecord, losses) == 92);
static_assert(offsetof(PlayerStatsRecord, kills) == 124);
static_assert(offsetof(PlayerStatsRecord, blockState) == 164);
static_assert(offsetof(PlayerStatsRecord, selectedManeuver) == 188);
static_assert(offsetof(PlayerStatsRecord, glory) == 190);

extern PlayerStatsRecord gPlayerRecords[4];
// Puts the players' records back as the program starts them (tests run one after
// another in one process).
void ResetServiceRecordGlobals();

// A 16-bit glory figure (a player's glory tally, the glory a side spent)
// plus a signed amount, held at -32768 or 32767 instead of wrapping. Every
// addition to such a figure goes through it.
int16_t AddGlory(int16_t glory, int32_t amount);

// Category of an equipment class: classType - 1, or -1 for none.
int32_t UnitCategory(uint8_t classType);
// Counts a destroyed unit for both players and the killing unit.
void UpdateDossier(UnitRecord* killer, UnitRecord* victim);
// op 0 adds a capture, op 1 removes one (not below 0), others nothing.
void AdjustCaptureCount(int32_t op, int32_t player);
