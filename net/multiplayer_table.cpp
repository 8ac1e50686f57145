// What the set-up screen keeps and every machine keeps in step: the player
// table, the host's options, the chat ring and the sides.
#include "engine/game_modes.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/senders.h"
#include "net/session.h"
#include "world/scenario_list.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>

MultiPlayerEntry gMultiPlayerTable[4];
MultiOptions gMultiOptions;
ChatLine gChatLines[kChatLines];
int16_t gChatIx = 0;
int16_t gChatOffset = 0;
char gPlayerName[260] = "Kestra Player";
char gSessionName[260] = "Kestra Session";
char gHostAddress[260];
char gChosenSession[255];
uint8_t gUseTcp = 0;
uint8_t gTcpReady = 0;
uint8_t gIpxReady = 0;
uint8_t gPlayerEmblems[4] = {255, 255, 255, 255};
uint8_t gRaceRestriction = 0;
int16_t gSessionListTop = 0;
int32_t gPrestigeMod[4] = {};

namespace {

constexpr int32_t kDefaultPrestigeMod = 1000;
constexpr int32_t kChatArea = 98;
constexpr int16_t kScenarioRowsShown = 8;

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kMaxPlayers; }

// Can be 0 while the options have not been set; callers must cope with an empty range.
int32_t NumPlayers() { return std::clamp<int32_t>(gMultiOptions.numPlayers, 0, kMaxPlayers); }

// Finds the local player again after its entry has moved. An id of 0 is never looked for, since
// cleared slots hold 0 too and would match. Without a match gWhichPlayerAmI keeps its value.
void LocateLocalSlot() {
    for (int32_t i = 0; i < kMaxPlayers; ++i) {
        if (gPlayerID != 0 && gMultiPlayerTable[i].playerID == static_cast<uint32_t>(gPlayerID)) {
            gWhichPlayerAmI = static_cast<int8_t>(i);
        }
    }
}

}  // namespace

// A received entry must come with receivedYN set, or each machine would send it on again. The old
// playerID is compared before it is overwritten; that is how a new player in the slot is told from
// a mere update, which keeps the message counter.
void SetMultiPlayerEntry(int32_t slot, uint32_t playerID, const char* name, uint8_t army, uint8_t host,
                         uint8_t receivedYN) {
    if (!IsSlot(slot)) {
        DebugLog(kLogErrors, "SetMultiPlayerEntry: slot %d outside 0..3\n", slot);
        return;
    }
    if (!receivedYN) MessageSetPlayer(static_cast<uint8_t>(slot), playerID, name, army, host);
    MultiPlayerEntry& entry = gMultiPlayerTable[slot];
    // A new player in the slot starts its messages from its own counter.
    if (entry.playerID != playerID) ResetCounterOf(slot);
    entry.used = 1;
    entry.host = host;
    entry.playerID = playerID;
    // Cuts a longer name to 29 characters and the terminator.
    std::snprintf(entry.name, sizeof entry.name, "%s", name != nullptr ? name : "");
    entry.army = army;
    if (gPlayerID != 0 && playerID == static_cast<uint32_t>(gPlayerID)) gWhichPlayerAmI = static_cast<int8_t>(slot);
    UpdateStagingButtons();
    ForceRedraw(1);
}

// Both slots must hold a player. Slot settings such as gPrestigeMod, gPlayerEmblems and the
// hostile matrix are not exchanged and stay with the slot number.
void SwapMultiPlayer(int32_t a, int32_t b, uint8_t messageYN) {
    if (a == b || !IsSlot(a) || !IsSlot(b) || !gMultiPlayerTable[a].used || !gMultiPlayerTable[b].used) {
        DebugLog(kLogErrors, "SwapMultiPlayer refused: %d and %d are not two players\n", a, b);
        return;
    }
    // Obtained before anything is changed, so that a refusal leaves both players whole.
    auto* scratch = static_cast<UnitRecord*>(MEM_ALLOC(sizeof gUnits[0]));
    if (scratch == nullptr) {
        DebugLog(kLogErrors, "SwapMultiPlayer refused: no memory for the units\n");
        return;
    }
    std::memcpy(scratch, gUnits[a], sizeof gUnits[0]);
    std::memcpy(gUnits[a], gUnits[b], sizeof gUnits[0]);
    std::memcpy(gUnits[b], scratch, sizeof gUnits[0]);
    MemFree(scratch);
    std::swap(gMultiPlayerTable[a], gMultiPlayerTable[b]);
    std::swap(gLastCounter[a], gLastCounter[b]);
    std::swap(gSeenCounters[a], gSeenCounters[b]);
    // When the local player is one of the two, gWhichPlayerAmI has to follow its entry, or this
    // machine would act for the other player.
    LocateLocalSlot();
    // A swap that came as a message is not sent on; a second swap would undo the first.
    if (!messageYN) MessageSwapPlayer(static_cast<uint8_t>(a), static_cast<uint8_t>(b));
    UpdateStagingButtons();
    ForceRedraw(1);
}

// With 25 lines held, the lines move up by one, the oldest falls out and the new one goes to index
// 24.
void AddChatLine(const char* text, uint8_t value) {
    if (gGameMode != GAME_MULTIPLAYER || text == nullptr) return;
    if (gChatIx > kChatLines - 1) {
        gChatIx = kChatLines - 1;
        std::memmove(&gChatLines[0], &gChatLines[1], sizeof(ChatLine) * (kChatLines - 1));
    }
    ChatLine& line = gChatLines[gChatIx];
    std::memset(&line, 0, sizeof line);
    line.value = value;
    std::snprintf(line.text, sizeof line.text, "%s", text);
    // Keeps the newest line at the bottom of the eight shown, using its index before the
    // increment: a line written at index 10 gives offset 3, so 3 to 10 show.
    gChatOffset = static_cast<int16_t>(std::max(gChatIx - (kChatLinesShown - 1), 0));
    ++gChatIx;
    DrawChatLines(kChatArea);
}

bool AllPlayersPresent() {
    if (!gIsHost) return false;
    const int32_t n = NumPlayers();
    for (int32_t i = 0; i < n; ++i) {
        if (!gMultiPlayerTable[i].used) return false;
    }
    // With no player count set the loop checks nothing, so an empty game must not pass as
    // complete.
    return n > 0;
}

int32_t FindFreePlayerSlot() {
    const int32_t n = NumPlayers();
    for (int32_t i = 0; i < n; ++i) {
        if (!gMultiPlayerTable[i].used) return i;
    }
    return kMaxPlayers;
}

// The comparison is exact, including case. An unknown name leaves -1 selected, which
// LaunchSelectedScenario refuses.
void SelectScenarioByName(const char* fileName) {
    gSelectedScenario = -1;
    if (fileName == nullptr) return;
    for (int16_t i = 0; i < gScenarioCount && i < kFileListSize; ++i) {
        if (gFileList[i].fileName != nullptr && std::strcmp(gFileList[i].fileName, fileName) == 0) {
            gSelectedScenario = i;
            break;
        }
    }
    if (gSelectedScenario < 0) {
        DebugLog(kLogErrors, "the host chose %s, which this machine does not have\n", fileName);
    } else if (gSelectedScenario < gScenarioListTop || gSelectedScenario >= gScenarioListTop + kScenarioRowsShown) {
        // The list scrolls only when the choice lies outside the eight rows: with top 0, entry 7
        // leaves it alone and entry 8 becomes the new top.
        gScenarioListTop = gSelectedScenario;
    }
    gPaneScroll = 0;
    gPanelDirty = 1;
    ForceRedraw(1);
}

// Replaces the ping values along with the choices. Only the player count is brought into range
// here; the other fields are taken as they come.
void SetGameOptions(const MultiOptions* block) {
    if (block == nullptr) return;
    gMultiOptions = *block;
    gMultiOptions.numPlayers = std::clamp<int32_t>(gMultiOptions.numPlayers, 2, kMaxPlayers);
    UpdateStagingButtons();
}

void SetRaceRestriction(uint8_t on) {
    gRaceRestriction = on ? 1 : 0;
    UpdateStagingButtons();
}

// Flips one direction only; hostile[b][a] is left as it is.
void ToggleAlliance(int32_t a, int32_t b) {
    if (a == b || !IsSlot(a) || !IsSlot(b)) return;
    gMultiOptions.hostile[a][b] = gMultiOptions.hostile[a][b] ? 0 : 1;
    gPanelDirty = 1;
}

// Each slot still at 255 opens a new side and takes in the players its matrix row marks 0. If the
// only zeros off the diagonal join 0 and 2, the sides are 0, 1, 0, 2. A later row can overwrite a
// side already given, so both directions of a pair should agree.
void AssignSides() {
    for (PlayerSlot& slot : gPlayers) slot.side = 255;
    uint8_t next = 0;
    for (int32_t j = 0; j < kMaxPlayers; ++j) {
        if (gPlayers[j].side != 255) continue;
        const uint8_t side = next++;
        gPlayers[j].side = side;
        for (int32_t k = 0; k < kMaxPlayers; ++k) {
            if (gMultiOptions.hostile[j][k] == 0) gPlayers[k].side = side;
        }
    }
}

void PrepareNetworkGame() {
    gNetworkGame = 1;
    gNetworkGameStarted = 0;
    gMultiOptions.numPlayers = std::clamp<int32_t>(gMultiOptions.numPlayers, 2, kMaxPlayers);
    // Set after the clamp and before the list is built, since the list is made for this count.
    gMaxPlayers = static_cast<uint8_t>(gMultiOptions.numPlayers);
    FreeScenarioList();
    BuildScenarioList(gMaxPlayers);
    gScenarioListTop = 0;
    gSwapSlot = -1;
    // A guest keeps its values until the host's arrive through PlaySetPrestige.
    if (gIsHost) {
        for (int32_t& mod : gPrestigeMod) mod = kDefaultPrestigeMod;
    }
    for (uint8_t& banner : gPlayerEmblems) banner = 255;
    UpdateStagingButtons();
}
