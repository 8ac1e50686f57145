// Which unit an acting side sees on a hex.
#include "rules/side_sight.h"

#include "foundation/settings.h"
#include "world/hex.h"
#include "world/units.h"

namespace {

constexpr uint8_t kSpottedMask = 0x0F;

}  // namespace

UnitRecord* UnitOnHex(int16_t x, int16_t y) {
    uint8_t player = 0;
    uint8_t unitIx = 0;
    if (!GetUnitAtHex(x, y, 1, &player, &unitIx)) return nullptr;
    UnitRecord* unit = GetUnit(player, unitIx);
    // A record whose status is UNIT_ARMY or lower counts as no unit, even when the map lookup
    // reported it.
    return unit != nullptr && unit->status > UNIT_ARMY ? unit : nullptr;
}

UnitRecord* UnitSeenBySide(int16_t x, int16_t y, uint8_t side) {
    UnitRecord* unit = UnitOnHex(x, y);
    if (unit == nullptr) return nullptr;
    // Of spotState just the low four bits count, and they must equal exactly 1; a different value
    // there leaves the unit unseen.
    if (gFogOfWar == 0 || unit->side == side || (unit->spotState & kSpottedMask) == 1) return unit;
    return nullptr;
}
