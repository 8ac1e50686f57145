// Hex events, the sides of players and hex holders, the battle music and the
// hex emblem setter.
#include "world/hex_events.h"

#include "editors/army_dialog.h"
#include "engine/audio.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/overlays.h"
#include "foundation/program.h"
#include "foundation/scenario_text.h"
#include "foundation/settings.h"
#include "foundation/text_format.h"
#include "foundation/text_tables.h"
#include "rules/specials.h"
#include "screens/deployment.h"
#include "world/damage.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/scenario_dialogs.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_placement.h"
#include "world/unit_stats.h"
#include "world/units.h"

namespace {

constexpr int kSpecialRefusedText = 308;
// Directions 0 and 4 are left out because they only repeat a listed neighbour: straight up from an
// even row is the same hex as 1, from an odd row the same as 7.
const uint8_t kNeighbourOrder[] = {1, 2, 3, 5, 6, 7};

// A new unit for the event's owner beside the event's hex; true when it was
// placed (it then cannot act this turn).
bool PlaceEventUnit(const HexEventRecord& event, int player) {
    // An owner of 255 stands for the player whose unit fired the event.
    const int owner = event.unitOwner == 255 ? player : event.unitOwner;
    const int16_t unitIx = CreateUnit(owner, event.equipIx, -1, 0);
    UnitRecord* unit = GetUnit(owner, unitIx);
    if (!unit) return false;
    bool placed = false;
    for (uint8_t direction : kNeighbourOrder) {
        // Each try starts again from the event's hex, because StepHex moves the coordinates it is
        // given.
        int16_t x = event.x;
        int16_t y = event.y;
        if (!StepHex(direction, &x, &y)) continue;
        if (GetHexOccupant(x, y)[0] < kMaxPlayers) continue;
        // Every machine of a network game runs the event as it plays the move
        // onto the hex, and places the unit itself: a message would place it
        // twice, or reach a machine that has not made the unit yet.
        placed = PlaceUnit(x, y, unit, 0, /*send=*/0, 1);
        // The search ends at the first unoccupied hex, even if PlaceUnit refuses it.
        break;
    }
    if (!placed) {
        // The record was created before a hex was found, so it is removed again. The caller then
        // keeps equipIx, and the next trigger tries once more.
        RemoveUnit(unit, 0, 1);
        return false;
    }
    unit->flags &= ~(UF_MAY_MOVE | UF_MAY_ATTACK);
    return true;
}

}  // namespace

bool TriggerHexEvent(UnitRecord* unit, uint8_t eventIx) {
    if (!unit || eventIx >= kMaxHexEvents || unit->player >= kMaxPlayers) return false;
    HexEventRecord& event = gHexEvents[eventIx];
    if (!IsGridHex(event.x, event.y)) return false;
    const int player = unit->player;
    if (gPlayers[player].computer) return false;
    // Undo is withdrawn even when the event has no effects left.
    gUnitCanUndo = 0;

    if (event.damage != 0) {
        DirectDamage(unit, event.damage, 0, 0, 1);
        event.damage = 0;
    }
    // The damage may have taken the unit off the map. The remaining effects then stay in the event
    // for the next unit that triggers it.
    if (unit->status < UNIT_ON_MAP) return false;

    if (event.messageIx != 0 && event.messageIx < kScenarioTextSlots &&
        gGlobalText[kScenarioTextSection][event.messageIx]) {
        ShowNoticeBox(0, 0, "%s", gGlobalText[kScenarioTextSection][event.messageIx]);
    }
    event.messageIx = 0;

    if (event.glory != 0) {
        PlayerStatsRecord& record = gPlayerRecords[player];
        record.glory = AddGlory(record.glory, event.glory);
        // The pool is unsigned: a negative award takes away, down to 0.
        if (event.glory > 0) {
            AdjustPlayerCounter(event.glory, player, 0);
        } else {
            // An award of -30 is passed as 30 with the last argument 1.
            AdjustPlayerCounter(-event.glory, player, 1);
        }
        event.glory = 0;
    }
    if (event.experience != 0) {
        AddExperience(event.experience, unit);
        event.experience = 0;
    }

    // Turns false when the special is refused or the new unit finds no place. That effect stays in
    // the record, and the objective mark waits for a later trigger.
    bool complete = true;
    if (event.special != 0) {
        if (AddSpecial(unit, event.special)) {
            RecalcUnitStats(unit);
            event.special = 0;
        } else {
            const char* refused = gGuiText[kSpecialRefusedText];
            // The table text serves as a format only if it takes exactly the one string; otherwise
            // it is printed as plain data.
            if (refused != nullptr && FormatTakes(refused, "s")) {
                ShowNoticeBox(0, 0, refused, "/n/n");
            } else if (refused != nullptr) {
                ShowNoticeBox(0, 0, "%s", refused);
            }
            complete = false;
        }
    }
    if (event.equipIx != 0) {
        if (PlaceEventUnit(event, player)) {
            event.equipIx = 0;
        } else {
            complete = false;
        }
    }

    ScenarioCell& cell = gScenario.cells[event.y][event.x];
    // objectiveMask is not cleared, so later triggers by other players also record their `reached`
    // entry.
    if (event.objectiveMask != 0 && complete) {
        event.reached[player] = 1;
        cell.setTaken(/*on=*/true);
    }
    return cell.taken();
}

uint8_t GetSideMatchingPlayer(int32_t player) {
    if (player < 0 || player >= kMaxPlayers || !gPlayers[player].active) return 4;
    return gPlayers[player].side;
}

uint8_t HexOwnerSideNext(int16_t x, int16_t y) {
    if (!IsGridHex(x, y)) return 4;
    const ScenarioCell& cell = gScenario.cells[y][x];
    if (!cell.objective()) return 4;
    // Cell owners count from 1. Owner 3 is player 2; if that player's side is 3, the result is (3
    // + 1) % 4 = 0. Owner 0 looks up player -1, gets 4 and gives 1.
    return static_cast<uint8_t>((GetSideMatchingPlayer(cell.owner() - 1) + 1) % 4);
}

void PlayScenarioMusic() {
    if (!gMusicOn || gVoicePlaying || gMusicState >= 3) return;
    gVoicePlaying = 0;
    PlayMusicTrack(0);
}

void SetHexFlagRace(int16_t x, int16_t y, uint8_t race) {
    // The brush changes even when the hex is off the grid or already has this emblem.
    gHexBrush.setFlagRace(race);
    if (!IsGridHex(x, y)) return;
    ScenarioCell& cell = gScenario.cells[y][x];
    if (cell.flagRace() == (race & HEX_FLAG_RACE_MASK)) return;
    cell.setFlagRace(race);
    RedrawMapLayer(0);
}

void RedrawMapLayer(uint8_t restoreMap) {
    if (restoreMap) {
        CopyMapToBack();
    } else {
        EraseAllObjects();
    }
    // The flags are part of the map layer, so they are drawn before RedrawMap.
    DrawAllHexFlags();
    RedrawMap(1, 1);
    ForceRedraw(1);
}

bool HexIsNotable(int16_t x, int16_t y, int32_t player) {
    if (!IsGridHex(x, y)) return false;
    const ScenarioCell& cell = gScenario.cells[y][x];
    if (cell.hasEvent() || cell.objective()) return true;
    // An invalid player is allowed: events and objectives were already answered above, and only
    // the unit search needs a real one.
    if (player < 0 || player >= kMaxPlayers) return false;
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status >= UNIT_ON_MAP && unit.x == x && unit.y == y) return true;
    }
    return false;
}
