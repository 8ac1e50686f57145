/*
 * Decides whether the battle is over as seen by the player in gActivePlayer, and keeps the outcome
 * in globals that later calls read back. BuildObjectiveHexList fills the objective list from the
 * scenario cells and clears the result, so it has to run before the objective test can count
 * anything. CheckVictoryConditions then tries a forced result, the turn limit, and the units and
 * objectives in that order. IsGameOver stops checking once a decided result is stored.
 */
#include "world/victory.h"

#include "screens/winner_screen.h"
#include "world/hex.h"
#include "world/hex_events.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>

int8_t gVictoryResult = -1;
uint8_t gWinningSide = 4;
uint8_t gForcedWinner = 255;
uint8_t gForcedWinner2 = 0;
ObjectiveHex gObjectiveHexes[kMaxObjectiveHexes];
uint8_t gObjectiveCount = 0;

void ResetVictoryGlobals() {
    gVictoryResult = -1;
    gWinningSide = 4;
    gForcedWinner = 255;
    gForcedWinner2 = 0;
    std::memset(gObjectiveHexes, 0, sizeof gObjectiveHexes);
    gObjectiveCount = 0;
}

namespace {

constexpr int8_t kUndecided = -1;
constexpr int8_t kVictory = 1;
constexpr int8_t kDefeat = 3;
constexpr uint8_t kNoSide = 4;

// Steps 4 and 5: the units on the map and the objective hexes.
int8_t JudgeUnitsAndObjectives(int32_t a, uint8_t* winner) {
    const uint8_t sideA = gPlayers[a].side;
    int32_t onMap[kMaxPlayers] = {}, keysOnMap[kMaxPlayers] = {};
    bool enemy = false;
    for (int p = 0; p < kMaxPlayers; ++p) {
        for (const UnitRecord& unit : gUnits[p]) {
            if (unit.status <= UNIT_ARMY) continue;
            ++onMap[p];
            if (unit.flags & UF_KEY_UNIT) ++keysOnMap[p];
            if (gPlayers[p].side != sideA) enemy = true;
        }
    }
    // Key units are compared with the number recorded for the player: with keyUnitCount 2 and one
    // key unit on the map this is a defeat, while a count of 0 never triggers it. The side named
    // as winner is simply the next number, wrapping from 3 to 0.
    if (onMap[a] == 0 || keysOnMap[a] < gPlayerRecords[a].keyUnitCount) {
        *winner = enemy ? static_cast<uint8_t>((sideA + 1) % 4) : kNoSide;
        return kDefeat;
    }
    if (!enemy) {
        *winner = sideA;
        return kVictory;
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (p != a && keysOnMap[p] < gPlayerRecords[p].keyUnitCount) {
            *winner = sideA;
            return kVictory;
        }
    }
    const int32_t listed = std::min<int32_t>(gObjectiveCount, kMaxObjectiveHexes);
    if (listed == 0) return kUndecided;
    int32_t held = 0;
    for (int32_t i = 0; i < listed; ++i) {
        const ObjectiveHex& hex = gObjectiveHexes[i];
        // Looks at the cell's current owner, not the side stored when the list was built. Owners
        // count from 1, so player 0 holds cells marked 1. With three hexes listed, holding three
        // wins, none loses, and one or two leaves the battle undecided.
        if (IsGridHex(hex.x, hex.y) && gScenario.cells[hex.y][hex.x].owner() == a + 1) ++held;
    }
    if (held == listed) {
        *winner = sideA;
        return kVictory;
    }
    if (held == 0) {
        *winner = static_cast<uint8_t>((sideA + 1) % 4);
        return kDefeat;
    }
    return kUndecided;
}

// Step 6: true while a has event objectives it has not all reached.
bool EventObjectivesPending(int32_t a) {
    const int32_t count = std::min<int32_t>(gScenario.hexEventCount, kMaxHexEvents);
    int32_t counted = 0, reached = 0;
    for (int32_t i = 0; i < count; ++i) {
        const HexEventRecord& event = gHexEvents[i];
        if (!(event.objectiveMask & PlayerMaskBit(a))) continue;
        ++counted;
        if (event.reached[a] == 1) ++reached;
    }
    // A player with no event objectives has nothing pending, so the verdict stands.
    return counted > 0 && reached < counted;
}

}  // namespace

int8_t CheckVictoryConditions() {
    // A forced result comes before every other test, so it also applies on turn 1 and skips the
    // local player comparison below.
    if (gForcedWinner < 4) {
        gWinningSide = gForcedWinner;
        gVictoryResult = static_cast<int8_t>(gForcedWinner2);
        return static_cast<int8_t>(gForcedWinner2);
    }
    if (gGameTurn == 1) {
        gVictoryResult = kUndecided;
        return kUndecided;
    }
    // Without a player to move there is no point of view to judge from.
    const int32_t a = gActivePlayer;
    if (a < 0 || a >= kMaxPlayers) return kUndecided;

    int8_t result;
    uint8_t winner = kNoSide;
    // A totalTurns of 0 means no limit. With a limit of 10, turn 10 is still judged normally and
    // turn 11 is a defeat with no winning side.
    if (gScenario.totalTurns != 0 && gGameTurn > gScenario.totalTurns) {
        result = kDefeat;
    } else {
        result = JudgeUnitsAndObjectives(a, &winner);
        // Pending event objectives hold back a defeat as well as a victory, but not the turn limit
        // result above.
        if (EventObjectivesPending(a)) result = kUndecided;
    }

    gVictoryResult = result;
    if (result == kUndecided) return result;
    gWinningSide = winner;
    // A shared machine has no single local side; the re-labelling below still applies.
    if (gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers && gWinningSide != gPlayers[gWhichPlayerAmI].side) {
        // Only the return value changes here; gVictoryResult keeps the active player's result.
        return kDefeat;
    }
    bool humanWinner = false;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (gPlayers[p].active && !gPlayers[p].computer && gPlayers[p].side == gWinningSide) humanWinner = true;
    }
    if (!humanWinner) {
        for (int p = 0; p < kMaxPlayers; ++p) {
            if (gPlayers[p].active && !gPlayers[p].computer && gPlayers[p].side != gWinningSide) {
                gVictoryResult = kDefeat;
                gWinningSide = gPlayers[p].side;
                return kDefeat;
            }
        }
    }
    return result;
}

bool IsGameOver() {
    // A stored result ends the game without a new check until something resets gVictoryResult.
    if (gVictoryResult != kUndecided) return true;
    if (gScenario.totalTurns != 0 && gGameTurn <= gScenario.totalTurns) return false;
    return CheckVictoryConditions() != kUndecided;
}

bool EndGameNow() {
    ShowWinnerScreen(0);
    return true;
}

void BuildObjectiveHexList() {
    std::memset(gObjectiveHexes, 0, sizeof gObjectiveHexes);
    gObjectiveCount = 0;
    gVictoryResult = kUndecided;
    const int32_t rows = std::min<int32_t>(gGameMap.max.y, kMapRows);
    const int32_t columns = std::min<int32_t>(gGameMap.max.x, kMapColumns);
    for (int16_t y = 0; y < rows; ++y) {
        for (int16_t x = 0; x < columns; ++x) {
            uint8_t side = HexOwnerSide(x, y);
            // Once the list is full, further held objectives are skipped, which keeps the write
            // below inside the array.
            if (side == kNoSide || gObjectiveCount >= kMaxObjectiveHexes) continue;
            gObjectiveHexes[gObjectiveCount++] = ObjectiveHex{x, y, side};
        }
    }
}

uint8_t HexOwnerSide(int16_t x, int16_t y) {
    if (!IsGridHex(x, y)) return kNoSide;
    const ScenarioCell& cell = gScenario.cells[y][x];
    if (!cell.objective()) return kNoSide;
    return GetSideMatchingPlayer(cell.owner() - 1);
}

uint16_t PlayerMaskBit(int32_t player) {
    // The range test comes before the shift because shifting by a negative count is undefined.
    // Player 2 gives 4, and the 0 for an invalid player matches no objectiveMask.
    return (player >= 0 && player < kMaxPlayers) ? static_cast<uint16_t>(1u << player) : 0;
}
