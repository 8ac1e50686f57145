// Hex capture.
#include "rules/hex_capture.h"

#include "engine/map_objects.h"
#include "engine/overlays.h"
#include "foundation/program.h"
#include "foundation/text_tables.h"
#include "world/hex.h"
#include "world/hex_events.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/unit_actions.h"
#include "world/units.h"

#include <cstring>

namespace {

constexpr int kKeyUnitObjectiveText = 309;
constexpr int32_t kAddCapture = 0;

// An objective that only a key unit may take: its event names the hex as an
// objective and the player has key units.
bool NeedsKeyUnit(const ScenarioCell& cell, const UnitRecord& unit) {
    if (!cell.hasEvent() || cell.eventIx() >= kMaxHexEvents) return false;
    if (gHexEvents[cell.eventIx()].objectiveMask == 0) return false;
    return unit.player < kMaxPlayers && gPlayerRecords[unit.player].keyUnitCount != 0;
}

}  // namespace

bool ClaimHex(UnitRecord* unit) {
    if (unit == nullptr || !IsGridHex(unit->x, unit->y)) return false;
    ScenarioCell& cell = *GetHexCellA(unit->x, unit->y);
    const uint8_t ownerCode = static_cast<uint8_t>(unit->player + 1);

    if (!cell.objective() || cell.owner() == ownerCode) {
        return cell.hasEvent() && TriggerHexEvent(unit, cell.eventIx());
    }

    if (NeedsKeyUnit(cell, *unit) && !(unit->flags & UF_KEY_UNIT)) {
        if (gGuiText[kKeyUnitObjectiveText] != nullptr) ShowNoticeBox(0, 0, "%s", gGuiText[kKeyUnitObjectiveText]);
        return false;
    }

    gUndo.hexClaimed = 1;
    gUndo.hexCol = unit->x;
    gUndo.hexRow = unit->y;
    static_assert(sizeof gUndo.hexCell == sizeof(ScenarioCell));
    std::memcpy(gUndo.hexCell, &cell, sizeof gUndo.hexCell);

    cell.setOwner(ownerCode);
    cell.setFlagRace(unit->race);

    EraseAllObjects();
    RedrawMap(1, 1);
    gScreenDirty = 1;

    // A hex counts as a capture only the first time anyone takes it.
    if (!cell.taken()) {
        AdjustCaptureCount(kAddCapture, unit->player);
        cell.setTaken(/*on=*/true);
    }
    gUndo.gloryGained = 0;
    if (cell.hasEvent()) TriggerHexEvent(unit, cell.eventIx());
    return true;
}
