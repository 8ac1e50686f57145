/*
 * Keeps four players' battle tallies in one shared table, which the counting functions change in
 * place and the reset zeroes.
 */
#include "world/service_record.h"

#include "world/equipment.h"
#include "world/units.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

PlayerStatsRecord gPlayerRecords[4];

void ResetServiceRecordGlobals() { std::memset(gPlayerRecords, 0, sizeof gPlayerRecords); }

int16_t AddGlory(int16_t glory, int32_t amount) {
    // Summed in 64 bits so that a large amount cannot overflow before the clamp: 32760 plus 100
    // gives 32767.
    const int64_t sum = int64_t{glory} + amount;
    return static_cast<int16_t>(std::clamp<int64_t>(sum, INT16_MIN, INT16_MAX));
}

int32_t UnitCategory(uint8_t classType) { return (classType >= 1 && classType <= 8) ? classType - 1 : -1; }

void UpdateDossier(UnitRecord* killer, UnitRecord* victim) {
    if (killer == nullptr || victim == nullptr || killer->player > 3 || victim->player > 3) return;
    const int32_t category = UnitCategory(victim->Equipment()->classType);
    if (category < 0) return;
    ++gPlayerRecords[killer->player].kills[category];
    ++gPlayerRecords[victim->player].losses[category];
    // The killing unit's own count stops at 255, while the players' 32-bit counts go on.
    if (killer->kills[category] != 255) ++killer->kills[category];
}

void AdjustCaptureCount(int32_t op, int32_t player) {
    if (player < 0 || player > 3) return;
    if (op == 0)
        ++gPlayerRecords[player].captures;
    else if (op == 1 && gPlayerRecords[player].captures > 0)
        --gPlayerRecords[player].captures;
}
