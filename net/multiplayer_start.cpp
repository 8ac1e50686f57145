// The start of a network game on every machine: the same scenario, dice,
// slots and sides, then each player's own army declared in slot order.
#include "net/multiplayer_start.h"

#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "foundation/program.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/text_tables.h"
#include "net/messages.h"
#include "platform/session.h"
#include "net/multiplayer_setup.h"
#include "net/play_handlers.h"
#include "net/save_load_screen.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/clock.h"
#include "world/equipment.h"
#include "world/hex_events.h"
#include "world/scenario_list.h"
#include "world/scenario_load.h"
#include "world/unit_placement.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>

// CheckDeclarations resets these before the armies are declared. After that DeclareUnits sets the
// local player's flag and PlayEndDeclaration a remote player's. QuitPlayer and the timeout in
// WaitForDeclarations also set it, so that a lost player cannot hold up the loop.
uint8_t gDeclared[4];
uint8_t gDeclaringUnits = 0;
// Stays 1 after a successful start; WithdrawFromStart and PrepareNetworkGame clear it.
uint8_t gNetworkGameStarted = 0;
uint8_t gStartingNetworkGame = 0;

namespace {

constexpr int16_t kArmyTrimmedText = 261;
constexpr int16_t kPlayerLostText = 112;

// gWhichPlayerAmI is signed and can lie outside the four slots, so test it here before using it as
// an index into gUnits or gPrestigeMod.
bool IsLocalSlot() { return gWhichPlayerAmI >= 0 && gWhichPlayerAmI < kMaxPlayers; }

// LaunchSelectedScenario frees the list before the start, so a failed load has to bring it back
// for the set-up screen. The player count is clamped to 2 to 4, as in PrepareNetworkGame.
void RebuildScenarioList() {
    FreeScenarioList();
    BuildScenarioList(static_cast<uint8_t>(std::clamp<int32_t>(gMultiOptions.numPlayers, 2, kMaxPlayers)));
}

// This machine could not load what the host started. The host's own failure
// ends the start before anyone was told of it. A guest's: the others take its
// player out of their game, so that nobody waits for its declarations, and
// with nothing to play it leaves the session for the set-up screen.
void WithdrawFromStart() {
    gNetworkGameStarted = 0;
    if (gIsHost) return;
    DebugLog(kLogErrors, "could not load the game the host started: this machine leaves it\n");
    if (IsLocalSlot()) {
        // Only the others play the quit: here there is no game to end.
        const PlayerQuitPayload quit{static_cast<uint8_t>(gWhichPlayerAmI), GAME_MAIN};
        // The quit has to go out before LeaveSession, while this machine still belongs to the
        // session.
        SendGameMessage(DPID_ALLPLAYERS, MSG_PLAYER_QUIT, sizeof quit, &quit);
    }
    LeaveSession();
    if (gGameMode == GAME_MULTIPLAYER) {
        ShowMultiplayerTable(MultiplayerTable::kConnection);
    } else {
        SetGameMode(GAME_MULTIPLAYER, 1);
    }
}

// Someone is left to play against: a player who left during the start (the
// only other one of the game) has already ended it there.
bool AnotherPlayerRemains() {
    // A slot counts only when both tables hold it: gPlayers says the scenario uses it,
    // gMultiPlayerTable that a player still sits there. QuitPlayer clears the second when a player
    // leaves during the declarations.
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (p != gWhichPlayerAmI && gPlayers[p].active && gMultiPlayerTable[p].used) return true;
    }
    return false;
}

// Waits until the player's declarations are complete, it leaves, or the
// wait gives up on it (then it leaves the game here).
void WaitForDeclarations(int32_t slot) {
    const DWORD start = plat::timeGetTime();
    while (!gDeclared[slot]) {
        // This exit leaves gDeclared at 0, so callers cannot take a return as proof that the
        // declarations arrived.
        if (PumpMessagesOnce() != 0) return;  // the program is ending
        ReceiveMessagesAndWait();
        // Tested again before the clock, so that an end of declarations received in this very pass
        // still counts when the time is up.
        if (gDeclared[slot]) break;
        // Unsigned subtraction stays right when the millisecond clock wraps: a start of 0xFFFFFF00
        // and a present time of 0x00000100 give 0x200, or 512 ms.
        if (plat::timeGetTime() - start >= kDeclarationWaitMs) {
            DebugLog(kLogErrors, "player %d sent no declarations: it is taken out of the game\n", slot);
            const char* text = gGuiText[kPlayerLostText] != nullptr ? gGuiText[kPlayerLostText] : "";
            ShowNoticeBox(0, 12, "%s %d ", text, slot + 1);
            PlayerLost(slot);
            // PlayerLost can return early for a slot that is neither active nor used, leaving the
            // flag at 0; setting it here ends the loop in any case.
            gDeclared[slot] = 1;
        }
    }
}

}  // namespace

void LaunchMultiplayerGame() {
    if (!IsStagingStartEnabled()) return;
    LaunchSelectedScenario();
}

// True means that the start was attempted, not that the scenario loaded: the result of
// StartMultiplayerGame is not looked at. The name and the saved flag are copied out of the list
// entry first, because the list is freed before the start.
bool LaunchSelectedScenario() {
    if (gSelectedScenario < 0 || gSelectedScenario >= gScenarioCount ||
        gFileList[gSelectedScenario].fileName == nullptr) {
        return false;
    }
    char name[kStartNameMax + 1];
    if (std::strlen(gFileList[gSelectedScenario].fileName) > kStartNameMax) {
        // The others would start the file its first 19 characters name.
        DebugLog(kLogErrors, "cannot start %s: its name is longer than a start message carries\n",
                 gFileList[gSelectedScenario].fileName);
        return false;
    }
    std::snprintf(name, sizeof name, "%s", gFileList[gSelectedScenario].fileName);
    const uint8_t saved = gFileList[gSelectedScenario].isSavedGame;
    char path[260];
    if (saved) {
        MakeSavePath(name, path);
    } else {
        MakeScenarioPath(name, path);
    }
    FreeScenarioList();
    // The seed is set here and sent before StartMultiplayerGame sends START, so the guests hold
    // the same dice when they begin to load.
    const int32_t seed = GetNewSeed();
    SetRandomSeed(seed, __LINE__, __FILE__);
    MessageSetSeed(seed);
    // The null table makes the start derive the slots from the scenario entry; the guests get the
    // finished slots with START.
    StartMultiplayerGame(path, nullptr, saved, name);
    return true;
}

// The local army is set aside, gUnits is cleared, the scenario or save is loaded, and for a
// scenario the slots and sides are settled and the armies declared. A null playerTable is the
// host's call; a guest passes the table from START. Once the memory is obtained each path runs to
// the end, where it is freed and the cursor restored.
bool StartMultiplayerGame(const char* path, const PlayerSlot* playerTable, uint8_t savedYN, const char* name) {
    auto* kept = static_cast<UnitRecord*>(MEM_CALLOC(kUnitsPerPlayer, sizeof(UnitRecord)));
    if (kept == nullptr) {
        DebugLog(kLogErrors, "Cannot get memory to store default units\n");
        return false;
    }
    SetWaitCursor();
    gNetworkGameStarted = 1;
    gStartingNetworkGame = 1;
    // The army chosen in the set-up lives in gUnits, which is cleared next and filled by the load;
    // without this copy there would be nothing left to declare.
    if (IsLocalSlot()) std::memcpy(kept, gUnits[gWhichPlayerAmI], sizeof gUnits[0]);
    std::memset(gUnits, 0, sizeof gUnits);

    if (savedYN) {
        if (LoadGameNamed(name)) {
            // Sent only after the host's own load succeeded, so a failure here starts nobody else.
            if (gIsHost) SendPlayerTable(name, savedYN);
            gRoundOver = 1;
        } else {
            RebuildScenarioList();
            WithdrawFromStart();
        }
    } else if (!LoadScenario(path, 0, 1, 0, 0)) {
        RebuildScenarioList();
        WithdrawFromStart();
    } else {
        std::snprintf(gScenario.mapName, sizeof gScenario.mapName, "%s", name);
        SetWaitCursor();
        // The turn count is cut to its low 8 bits: 30 stays 30, while 300 would become 44. Options
        // have to stay at 255 or below.
        gScenario.totalTurns = static_cast<uint8_t>(gMultiOptions.gameTurns & 0xFF);
        PlayScenarioMusic();
        if (playerTable == nullptr) {
            for (int32_t j = 0; j < kMaxPlayers; ++j) {
                gPlayers[j].computer = 0;
                const bool entry = gSelectedScenario >= 0 && gSelectedScenario < kFileListSize;
                const ScenarioPlayer* side = entry ? &gFileList[gSelectedScenario].sides[j] : nullptr;
                if (side != nullptr && side->race != 0) {
                    SetPlayerSlot(j, gPlayers[j].side, side->aiStance);
                } else {
                    gPlayers[j].active = 0;
                }
            }
        } else {
            std::memcpy(gPlayers, playerTable, sizeof gPlayers);
        }
        // Sides come before SendPlayerTable, so the slots the host sends already carry them.
        AssignSides();
        // START has to precede the host's declarations, since a guest clears gUnits when it begins
        // and would lose units declared earlier.
        if (gIsHost) SendPlayerTable(name, 0);
        // Reads the active flags, so the slots must be final by now.
        CheckDeclarations();
        if (IsLocalSlot()) AdjustForGlory(kept, gPrestigeMod[gWhichPlayerAmI]);
        DeclareUnits(kept);
        // Cleared before the turns begin, because QuitPlayer reads it to decide whether a leaving
        // player has a turn to hand on.
        gStartingNetworkGame = 0;
        if (AnotherPlayerRemains()) BeginScenarioTurns(1);
    }
    gStartingNetworkGame = 0;
    MemFree(kept);
    SetCursorShape(0);
    return false;
}

void SendPlayerTable(const char* name, uint8_t savedYN) {
    if (name == nullptr || std::strlen(name) > kStartNameMax) {
        DebugLog(kLogErrors, "START not sent: no name, or one longer than %d characters\n", kStartNameMax);
        return;
    }
    uint8_t payload[sizeof(StartPayload) + kStartNameMax];
    StartPayload head;
    head.isSave = savedYN;
    std::memcpy(head.players, gPlayers, sizeof head.players);
    std::memcpy(payload, &head, sizeof head);
    // The name goes without its terminator: the size says where it ends.
    const size_t n = std::strlen(name);
    std::copy(name, name + n, payload + sizeof head);
    SendGameMessage(DPID_ALLPLAYERS, MSG_START, static_cast<int16_t>(sizeof head + n), payload);
}

// Sends the record as it stands in gUnits, so its slot, position and status must be set before the
// call.
void SendDeclareUnit(int16_t unitIx) {
    const UnitRecord* unit = GetUnit(gWhichPlayerAmI, unitIx);
    if (unit == nullptr) return;
    UnitDeclarationPayload m{*unit, unitIx, static_cast<uint8_t>(gWhichPlayerAmI)};
    SendGameMessage(DPID_ALLPLAYERS, MSG_UNIT_DECLARATION, sizeof m, &m);
}

void SendEndDeclaration(int16_t count) {
    const EndDeclarationPayload m{static_cast<uint8_t>(gWhichPlayerAmI), count};
    SendGameMessage(DPID_ALLPLAYERS, MSG_END_DECLARATION, sizeof m, &m);
}

// Inactive slots count as complete, so the wait passes over them: with players 0 and 1 active the
// flags become 0, 0, 1, 1.
void CheckDeclarations() {
    for (int32_t i = 0; i < kMaxPlayers; ++i) gDeclared[i] = gPlayers[i].active ? 0 : 1;
}

// Adds up the cost of the UNIT_ARMY records, marking them UNIT_ON_MAP, then frees units from the
// lowest index up until the sum fits. Costs of 400, 500 and 300 against 1000 add up to 1200; the
// first unit goes, 800 remains and the loop stops. A sum equal to the limit drops nothing.
void AdjustForGlory(UnitRecord* units, int32_t curGlory) {
    if (units == nullptr) return;
    int32_t sum = 0;
    for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
        if (units[i].status != UNIT_ARMY) continue;
        units[i].status = UNIT_ON_MAP;
        sum += units[i].Equipment()->gloryCost;
    }
    bool dropped = false;
    for (int32_t i = 0; i < kUnitsPerPlayer && sum > curGlory; ++i) {
        if (units[i].status != UNIT_ON_MAP) continue;
        units[i].status = UNIT_FREE;
        sum -= units[i].Equipment()->gloryCost;
        dropped = true;
    }
    if (dropped) ShowMessageBox(0, 12, "%s", gGuiText[kArmyTrimmedText] != nullptr ? gGuiText[kArmyTrimmedText] : "");
}

// Each machine walks the slots in the same order, declaring its own army at its own slot and
// waiting at the others. No player declares before the slots ahead of it are finished, so the
// placements run in one order everywhere.
void DeclareUnits(UnitRecord* keptArmy) {
    gDeclaringUnits = 1;
    for (int32_t i = 0; i < kMaxPlayers; ++i) {
        if (i == gWhichPlayerAmI && keptArmy != nullptr) {
            int16_t count = 0;
            for (int32_t k = 0; k < kUnitsPerPlayer; ++k) {
                const UnitRecord& kept = keptArmy[k];
                if (kept.unitIx == -1 || kept.status == UNIT_FREE) continue;
                // A record with no free slot left is not placed.
                const int16_t slot = GetFreeUnitSlot(i, kept.unitIx);
                if (slot < 0) continue;
                UnitRecord& unit = gUnits[i][slot];
                unit = kept;
                // The kept index dates from before the load, so it is dropped before
                // PlaceUnitObject runs.
                unit.objectIx = -1;
                unit.unitIx = slot;
                unit.player = static_cast<uint8_t>(i);
                PlaceUnitObject(&unit, i, 1);
                unit.status = UNIT_ARMY;
                SendDeclareUnit(slot);
                ++count;
            }
            // Sent even when the count is 0, or the others would wait for this player until their
            // timeout.
            SendEndDeclaration(count);
            gDeclared[i] = 1;
        }
        WaitForDeclarations(i);
    }
    gDeclaringUnits = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        for (const UnitRecord& unit : gUnits[p]) {
            if (unit.status != UNIT_FREE)
                MPlayLog("declared unit %d of player %d at %d,%d\n", unit.unitIx, p, unit.x, unit.y);
        }
    }
}

// QuitPlayer clears the used flag but leaves the host flag for this test. A leaving host ends the
// session for everyone, the local player's own exit ends it here only, and another guest just
// frees its slot.
void HandlePlayerQuit(int32_t slot) {
    if (slot < 0 || slot >= kMaxPlayers) return;
    if (gMultiPlayerTable[slot].host) {
        FreeScenarioList();
        LeaveSession();
        if (gIsHost) {
            // Builds again the scenario list freed above, which the new-game table needs.
            PrepareNetworkGame();
            ShowMultiplayerTable(MultiplayerTable::kNewGame);
        } else {
            ShowMultiplayerTable(MultiplayerTable::kConnection);
        }
    } else if (slot == gWhichPlayerAmI) {
        LeaveSession();
        ShowMultiplayerTable(MultiplayerTable::kConnection);
    } else {
        ShowMultiplayerTable(MultiplayerTable::kStaging);
        UpdateStagingButtons();
        std::memset(&gMultiPlayerTable[slot], 0, sizeof gMultiPlayerTable[slot]);
        std::memset(&gPlayers[slot], 0, sizeof gPlayers[slot]);
        gMultiOptions.ping[slot] = 0;
    }
    ForceRedraw(1);
}
