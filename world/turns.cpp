/*
 * Carries a battle from one player's turn to the next. BeginScenarioTurns prepares the units and
 * enters StartGameTurn, which hands the first active slot its turn; EndPlayerTurn then passes play
 * on until no active slot is left without a turn, raises gRoundOver and returns -1, and the next
 * StartGameTurn clears the hadTurn marks again. The view side and gActivePlayer must be set before
 * StartOwnTurn, because spotting reads both. When the local player's turn ends outside deployment,
 * unit checksums are exchanged, and a peer whose verdict is bad is sent this machine's units.
 */
#include "world/turns.h"

#include "editors/map_editor.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/overlays.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/text_format.h"
#include "foundation/text_tables.h"
#include "foundation/turn_clock.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/replay.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/clock.h"
#include "rules/maneuvers.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"
#include "screens/battle_screen.h"
#include "screens/deployment.h"
#include "screens/winner_screen.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/spotting.h"
#include "world/unit_actions.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstring>

PlayerSlot gPlayers[4];
int8_t gWhichPlayerAmI = 0;
// Sides with a spot value run from 0 to 3, so 4 means that no side is looking yet.
uint8_t gViewSide = 4;
int16_t gViewPlayer = 0;
int16_t gGameTurn = 1;
// While set, the next StartGameTurn keeps gGameTurn as it is instead of adding one.
uint8_t gFirstTurn = 0;
uint8_t gRoundOver = 0;
uint8_t gMaxPlayers = 0;
int16_t gTurnTimeLimit = 0;
uint8_t gEmailGame = 0;
uint8_t gChecksumOk[4];
uint8_t gChecksumReceived[4];
// Ends the wait in WaitForChecksums; the two arrays above hold each player's verdict and whether
// it has come in.
uint8_t gChecksumValid = 0;
uint8_t gResyncPlayer = 0;
uint8_t gResyncPeer = 0;

void ResetTurnGlobals() {
    std::memset(gPlayers, 0, sizeof gPlayers);
    gWhichPlayerAmI = 0;
    gViewSide = 4;
    gViewPlayer = 0;
    gGameTurn = 1;
    gFirstTurn = 0;
    gRoundOver = 0;
    gMaxPlayers = 0;
    gTurnTimeLimit = 0;
    gEmailGame = 0;
    std::memset(gChecksumOk, 0, sizeof gChecksumOk);
    std::memset(gChecksumReceived, 0, sizeof gChecksumReceived);
    gChecksumValid = 0;
    gResyncPlayer = 0;
    gResyncPeer = 0;
}

namespace {

// Battle-screen buttons set by the unit selection.
constexpr int16_t kFirstPowerButton = 6;
constexpr int16_t kPowerButtons = 4;
constexpr int16_t kNoPowerShape = 370;
constexpr int16_t kRestButton = 13;
constexpr int16_t kResyncNoticeText = 356;

bool IsPlayerIndex(int32_t player) { return player >= 0 && player < kMaxPlayers; }
bool InGame(int32_t player) { return IsPlayerIndex(player) && gPlayers[player].active; }

// A human player at this machine who has not yet had this game turn (in
// deployment: who has still to deploy).
bool HumanStillToPlay() {
    for (const PlayerSlot& slot : gPlayers) {
        if (slot.active && !slot.hadTurn && !slot.computer) return true;
    }
    return false;
}

// The selection functions' test: a unit of the active player on the map,
// not the active unit, not skipped, that may still move (or attack).
bool CanAct(int32_t unitIx, bool moveOnly) {
    // With no active player there is no row of gUnits to read, so nothing can act.
    if (!IsPlayerIndex(gActivePlayer)) return false;
    const UnitRecord& unit = gUnits[gActivePlayer][unitIx];
    if (unit.status <= UNIT_ARMY || unitIx == gActiveUnit || (unit.flags & UF_SKIPPED)) return false;
    return moveOnly ? (unit.flags & UF_MAY_MOVE) != 0 : (unit.flags & (UF_MAY_MOVE | UF_MAY_ATTACK)) != 0;
}

// The turn clock's limit for a player: in network games per unit it has
// beyond its reserve (counted in 32 bits: 170 units of a long limit).
uint32_t TurnTimeFor(int32_t player) {
    // A limit of 0 or less gives 0 for every player. In a network game a limit of 60 with 10 units
    // beyond the reserve gives 600, and elsewhere it stays 60.
    if (gTurnTimeLimit <= 0) return 0;
    if (!gNetworkGame || !IsPlayerIndex(player)) return static_cast<uint32_t>(gTurnTimeLimit);
    uint32_t units = 0;
    for (const UnitRecord& unit : gUnits[player]) {
        if (unit.status > UNIT_RESERVE) ++units;
    }
    return static_cast<uint32_t>(gTurnTimeLimit) * units;
}

}  // namespace

void ClearPlayerSlots() { std::memset(gPlayers, 0, sizeof gPlayers); }

void ClearPlayerSlotsInGame() {
    // Side, strategy and the other fields keep their values; only the place in the game is given
    // up.
    for (PlayerSlot& slot : gPlayers) slot.active = 0;
}

bool SetPlayerSlot(int32_t slot, uint8_t side, uint8_t strategy) {
    if (!IsPlayerIndex(slot)) return false;
    gPlayers[slot].active = 1;
    gPlayers[slot].hadTurn = 0;
    gPlayers[slot].side = side;
    gPlayers[slot].strategy = strategy;
    // Counted afresh from the slots rather than incremented, so setting the same slot twice does
    // not count it twice.
    gMaxPlayers = 0;
    for (const PlayerSlot& player : gPlayers) gMaxPlayers = static_cast<uint8_t>(gMaxPlayers + (player.active ? 1 : 0));
    return true;
}

int16_t NextUnitToAct() {
    if (!IsPlayerIndex(gActivePlayer)) return -1;
    const int32_t a = gActiveUnit;
    if (a >= 0 && a < kUnitsPerPlayer) {
        // The search runs from the unit after the active one to the end and then wraps: from unit
        // 5 it tries 6 and up, then 0 to 4. The active unit itself is never the answer.
        for (int32_t i = a + 1; i < kUnitsPerPlayer; ++i) {
            if (CanAct(i, /*moveOnly=*/false)) return static_cast<int16_t>(i);
        }
        for (int32_t i = 0; i < a; ++i) {
            if (CanAct(i, /*moveOnly=*/false)) return static_cast<int16_t>(i);
        }
        return -1;
    }
    for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
        if (CanAct(i, /*moveOnly=*/false)) return static_cast<int16_t>(i);
    }
    return -1;
}

int16_t PrevUnitToAct() {
    if (IsPlayerIndex(gActivePlayer)) {
        // With no active unit, a lies one past the last index, so the first loop covers the whole
        // table and the second has nothing to do.
        const int32_t a = (gActiveUnit >= 0 && gActiveUnit < kUnitsPerPlayer) ? gActiveUnit : kUnitsPerPlayer;
        for (int32_t i = a - 1; i >= 0; --i) {
            if (CanAct(i, /*moveOnly=*/true)) return static_cast<int16_t>(i);
        }
        for (int32_t i = kUnitsPerPlayer - 1; i > a; --i) {
            if (CanAct(i, /*moveOnly=*/true)) return static_cast<int16_t>(i);
        }
    }
    // Unlike NextUnitToAct, a fruitless search also drops the current selection.
    gActiveUnit = -1;
    return -1;
}

bool HasOtherUnitToAct() {
    if (!IsPlayerIndex(gActivePlayer)) return false;
    for (int32_t i = 0; i < kUnitsPerPlayer; ++i) {
        if (CanAct(i, /*moveOnly=*/false)) return true;
    }
    return false;
}

void StartOwnTurn(int32_t player) {
    if (!InGame(player)) return;
    const uint8_t side = gPlayers[player].side;
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status <= UNIT_ARMY) continue;
        unit.flags |= UF_MAY_MOVE | UF_MAY_ATTACK | UF_MAY_SUPPORT;
        // The two seen marks last from the unit's action until its own next turn, so it remains
        // easier to spot while the others play.
        unit.flags &= ~static_cast<uint32_t>(UF_SKIPPED | UF_ACTED | UF_MOVED | UF_ATTACKED | UF_SEEN_MOVING |
                                             UF_SEEN_FIRING | UF_GAVE_SUPPORT_FIRE | UF_RAPID_FIRE | UF_REST_OR_CAST);
        RestoreMovePoints(&unit);
        unit.timesAttacked = 0;
        if (side == gViewSide) unit.spotState = static_cast<uint8_t>((unit.spotState & 0xF0) | 1);
        // Runs after the flags and move points are reset, so that the resets do not undo what a
        // special changes.
        RunSpecials(START_OWN_TURN, 0, &unit, 255, 0);
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (p == player || !gPlayers[p].active || gPlayers[p].side != side) continue;
        // Players on the same side may attack again during this turn, but their move flag and move
        // points are left alone.
        for (UnitRecord& unit : gUnits[p]) unit.flags |= UF_MAY_ATTACK;
    }
    UpdateSpottingForPlayer(static_cast<int16_t>(player));
}

void EndOwnTurn(int32_t player) {
    if (!InGame(player)) return;
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status <= UNIT_ARMY) continue;
        // The seen marks, the skipped mark and the times attacked are not touched here;
        // StartOwnTurn resets them.
        unit.flags &=
            ~static_cast<uint32_t>(UF_MOVED | UF_GAVE_SUPPORT_FIRE | UF_ATTACKED | UF_REST_OR_CAST | UF_IN_PLACE_LIST);
        unit.flags |= UF_MAY_ATTACK | UF_MAY_MOVE;
        RestoreMovePoints(&unit);
    }
}

void RunEndTurnSpecials(int32_t player) {
    if (!InGame(player)) return;
    for (UnitRecord& unit : gUnits[player]) {
        if (unit.status > UNIT_ARMY) RunSpecials(END_TURN, 0, &unit, 255, 0);
    }
}

void SetViewSide(int32_t player) {
    // In a network game the view stays with the local player, whoever's turn it is.
    if (gNetworkGame && IsPlayerIndex(gWhichPlayerAmI)) {
        gViewSide = gPlayers[gWhichPlayerAmI].side;
        gViewPlayer = gWhichPlayerAmI;
        return;
    }
    if (!IsPlayerIndex(player)) return;
    if (!gPlayers[player].computer) {
        gViewSide = gPlayers[player].side;
        gViewPlayer = static_cast<int16_t>(player);
        return;
    }
    // For a computer's turn the view goes to the first human on its side, or failing that to the
    // first human in any slot. With computers alone the side stays 4, which has no spot values,
    // and fog is turned off.
    gViewSide = 4;
    int32_t human = -1;
    for (int p = 0; p < kMaxPlayers && human < 0; ++p) {
        if (gPlayers[p].active && !gPlayers[p].computer && gPlayers[p].side == gPlayers[player].side) human = p;
    }
    for (int p = 0; p < kMaxPlayers && human < 0; ++p) {
        if (gPlayers[p].active && !gPlayers[p].computer) human = p;
    }
    if (human >= 0) {
        gViewSide = gPlayers[human].side;
        gViewPlayer = static_cast<int16_t>(human);
        return;
    }
    gFogOfWar = 0;
    gViewPlayer = static_cast<int16_t>(player);
}

bool SetUnitActive(int32_t player, int32_t unitIx, uint8_t scrollYN, uint8_t redrawYN, uint8_t fromMessage) {
    // The unit searches return -1 when no unit can act, and callers pass that straight in; it
    // leaves the selection and the screen as they are.
    if (player != gActivePlayer || unitIx == -1) return false;
    // A peer may name any index; only a slot of the table can be selected.
    UnitRecord* unit = GetUnit(player, unitIx);
    if (unit == nullptr) return false;
    // A selection that came from a message is not sent out again, or it would travel back and
    // forth between the machines.
    if (!fromMessage) MessageSetActiveUnit(player, unitIx, scrollYN, redrawYN);
    if (gGameMode == GAME_POWER_TARGET) CancelPowerTargeting();
    if (gGameMode == GAME_MANEUVER_TARGET) EndManeuverTargeting();

    gActiveUnit = static_cast<int16_t>(unitIx);
    // Selecting a skipped unit by hand brings it back into the search for units that can act.
    unit->flags &= ~static_cast<uint32_t>(UF_SKIPPED);
    SaveUnitForUndo(unit);
    CalcMoveRange(unit, 255, 255);
    // A computer's unit, or one of a side not being viewed, does not move the map, which would
    // give away where it stands.
    if (!gPlayers[player].computer && gPlayers[player].side == gViewSide && scrollYN && IsObjectIndex(unit->objectIx)) {
        ScrollObjectIntoView(&gObject[unit->objectIx]);
    }
    if (redrawYN) {
        RedrawMap(0, 1);
        gScreenDirty = 1;
    }
    if (unit->Equipment()->classType == CLASS_THAUMER && !(unit->flags & UF_REST_OR_CAST)) {
        ActivateThaumerPowerButtons(unit);
    } else {
        gCastPower = 0;
        gTargetCallback = nullptr;
        // Buttons 6 to 9 get the shapes 370 to 373 and lose their help text, so no power of a unit
        // selected earlier stays on offer.
        for (int16_t i = 0; i < kPowerButtons; ++i) {
            EnableTableButtonShape(gMainButtons, kFirstPowerButton + i, 0, kNoPowerShape + i);
            SetTableButtonHelpText(gMainButtons, kFirstPowerButton + i, -1);
        }
    }
    // Wounds can be recovered on any hex, casualties only where the terrain value is 0 or 1.
    // Having moved or having attacked still leaves the rest button on; having done both turns it
    // off.
    const bool canRecover = unit->wounds > 0 || (unit->casualties > 0 && GetHexTerrain(unit->x, unit->y) <= 1);
    const bool movedAndAttacked = (unit->flags & UF_MOVED) && (unit->flags & UF_ATTACKED);
    EnableTableButton(gMainButtons, kRestButton, canRecover && !movedAndAttacked ? 1 : 0);
    gUnitCanUndo = 0;
    return true;
}

int16_t EndPlayerTurn(uint8_t fromMessage) {
    if (!IsPlayerIndex(gActivePlayer)) {
        gActivePlayer = 0;
    } else {
        // Both steps come before the checksums, so that the sums include whatever resting and
        // specials change.
        AutoRestIdleUnits(gActivePlayer);
        RunEndTurnSpecials(gActivePlayer);
    }
    if (gGameMode != GAME_DEPLOY_UNITS && gActivePlayer == gWhichPlayerAmI) {
        uint32_t sums[4];
        for (int p = 0; p < kMaxPlayers; ++p) sums[p] = PlayerUnitsCrc(p);
        // The flags are set up before the message goes out, so that no answer to it can be wiped
        // by the reset.
        InitChecksumFlags();
        MessageChecksum(4, sums[0], sums[1], sums[2], sums[3]);
        WaitForChecksums();
    }
    const int32_t ending = gActivePlayer;
    // Set before the deployment test below, which would otherwise still find the player who has
    // just finished.
    gPlayers[ending].hadTurn = 1;
    // Outside network games the deployment ends for all once no human at this
    // machine has still to deploy: players sharing the machine deploy in turn.
    if (gGameMode == GAME_DEPLOY_UNITS && !gNetworkGame && !HumanStillToPlay()) {
        gFirstTurn = 1;
        gRoundOver = 1;
        return -1;
    }
    int32_t next = ending;
    while (true) {
        ++next;
        // Slots are tried in a circle back to the one that ended: after slot 2 come 3, 0 and 1.
        // After slot 0 the circle closes past 3.
        if (next > 3) {
            if (ending == 0) break;
            next = 0;
        }
        if (next == ending) break;
        if (!gPlayers[next].active || gPlayers[next].hadTurn) continue;
        SetViewSide(next);
        gActivePlayer = static_cast<int16_t>(next);
        // Needed although StartOwnTurn follows, because only EndOwnTurn clears UF_IN_PLACE_LIST.
        EndOwnTurn(next);
        StartOwnTurn(next);
        // The old index belongs to the previous player's units. Left in place, it would start the
        // search there and shut out the new player's unit of the same number.
        gActiveUnit = -1;
        gActiveUnit = NextUnitToAct();
        if (gEmailGame) NewReplay();
        SetUnitActive(gActivePlayer, gActiveUnit, 1, 1, 0);
        if (!fromMessage) MessageEndTurn();
        DoNewTurnInfo(fromMessage);
        InitTime(TurnTimeFor(next));
        SetMainScreenButtons();
        return static_cast<int16_t>(next);
    }
    gRoundOver = 1;
    return -1;
}

int16_t StartGameTurn(uint8_t showInfo, uint8_t fromMessage) {
    if (IsPlayerIndex(gActivePlayer)) EndOwnTurn(gActivePlayer);
    if (gFirstTurn)
        gFirstTurn = 0;
    else
        ++gGameTurn;
    gActivePlayer = -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!gPlayers[slot].active) continue;
        gPlayers[slot].hadTurn = 0;
        // The loop goes on after the first active slot has its turn, since the later slots still
        // need their hadTurn mark cleared.
        if (gActivePlayer != -1) continue;
        gActivePlayer = static_cast<int16_t>(slot);
        SetViewSide(slot);
        StartOwnTurn(slot);
        // The viewing player may be on another side than the one that starts, so its sight is
        // rebuilt too. The starter comes last, which leaves the other sides' units marked by what
        // the starter sees.
        UpdateSpottingForPlayer(gViewPlayer);
        UpdateSpottingForPlayer(static_cast<int16_t>(slot));
        UpdateEnemySpotted(gPlayers[slot].side);
        SetMainScreenButtons();
        if (gGameTurn != 1 && !fromMessage) MessageEndTurn();
        InitTime(TurnTimeFor(slot));
    }
    gActiveUnit = -1;
    if (gEmailGame) NewReplay();
    gActiveUnit = NextUnitToAct();
    SetUnitActive(gActivePlayer, gActiveUnit, 1, 1, 0);
    // Without showInfo the end of the game is not tested and the result is 1; 0 is returned only
    // after the winner screen.
    if (!showInfo) return 1;
    if (IsGameOver()) {
        ShowWinnerScreen(0);
        return 0;
    }
    DoNewTurnInfo(fromMessage);
    return 1;
}

int16_t BeginScenarioTurns(uint8_t showInfo) {
    gVictoryResult = -1;
    for (int slot = 0; slot < kMaxPlayers; ++slot) {
        if (!gPlayers[slot].active || gPlayers[slot].hadTurn) continue;
        for (UnitRecord& unit : gUnits[slot]) {
            // Units carry a copy of their player's side, so it is filled in for each used slot
            // before the first turn.
            if (unit.status != UNIT_FREE) unit.side = gPlayers[slot].side;
        }
        EndOwnTurn(gActivePlayer);
        StartOwnTurn(slot);
        UpdateEnemySpotted(gPlayers[slot].side);
    }
    gViewX = 0;
    gViewY = 0;
    gPanelDirty |= 1;
    gGameTurn = 1;
    // Together with the turn number 1 this keeps StartGameTurn from counting up to 2 at once, and
    // so also from sending an end-of-turn message.
    gFirstTurn = 1;
    gRoundOver = 0;
    return StartGameTurn(showInfo, 0);
}

uint8_t CanLocalPlayerAct() {
    if (gGameMode == GAME_SCENARIO_EDIT) return gHotSpotList == gMapEditButtons ? 1 : 0;
    const bool noHumanToMove = !IsPlayerIndex(gActivePlayer) || gPlayers[gActivePlayer].computer;
    // Modes from 32 up accept input even during a computer's turn.
    if (noHumanToMove && gGameMode < 32) return 0;
    // A local player of -1 matches any active human.
    if (gGameMode == GAME_MAIN) return (gActivePlayer == gWhichPlayerAmI || gWhichPlayerAmI == -1) ? 1 : 0;
    return 1;
}

uint32_t PlayerUnitsCrc(int32_t player) {
    if (!IsPlayerIndex(player)) return 0;
    uint32_t sum = 0;
    for (const UnitRecord& unit : gUnits[player]) {
        // Each machine must build the sum the same way, or equal units would compare as different.
        // A unit at (3, 5) with 1 wound, 2 casualties and strength 8 adds 0x0305010A. The byte
        // casts keep a negative y from spilling into the bits of x.
        sum = sum ^ (static_cast<uint32_t>(static_cast<uint8_t>(unit.x)) << 24) ^
              (static_cast<uint32_t>(static_cast<uint8_t>(unit.y)) << 16) ^ (static_cast<uint32_t>(unit.wounds) << 8) ^
              unit.casualties ^ unit.curStrength;
    }
    return sum;
}

void InitChecksumFlags() {
    gChecksumValid = 1;
    for (int p = 0; p < kMaxPlayers; ++p) {
        // Empty slots, computers and the local player count as answered and agreeing. If no one
        // else is left, gChecksumValid stays 1 and the wait ends at once.
        const bool needsNoVerdict = !gPlayers[p].active || gPlayers[p].computer || p == gWhichPlayerAmI;
        gChecksumOk[p] = needsNoVerdict ? 1 : 0;
        gChecksumReceived[p] = needsNoVerdict ? 1 : 0;
        if (!gChecksumReceived[p]) gChecksumValid = 0;
    }
}

void WaitForChecksums() {
    // A peer that left or never answers must not hang the game: after the
    // limit the missing verdicts are given up on.
    const DWORD start = plat::timeGetTime();
    while (!gChecksumValid) {
        ReceiveMessages();
        if (gChecksumValid) break;
        // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
        // 0x10 is 32.
        if (plat::timeGetTime() - start >= kChecksumWaitLimitMs) break;
        plat::Sleep(1);
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        // A player whose verdict never came is passed over; only an answer that disagrees leads to
        // a resync.
        if (gChecksumReceived[p] && !gChecksumOk[p]) ResyncPlayer(p);
    }
}

void ResyncPlayer(int32_t player) {
    if (!IsPlayerIndex(player) || !IsPlayerIndex(gWhichPlayerAmI)) return;
    const uint8_t local = static_cast<uint8_t>(gWhichPlayerAmI);
    gShowNoticeOverlay = 1;
    gResyncPlayer = local;
    gResyncPeer = static_cast<uint8_t>(player);
    const char* notice = gGuiText[kResyncNoticeText];
    // The text is used as a format only when it takes exactly the number given; otherwise it goes
    // through %s, so a stray percent sign in it is not interpreted.
    if (notice != nullptr && FormatTakes(notice, "d"))
        SetNoticeText(0, 12, notice, player + 1);
    else
        SetNoticeText(0, 12, "%s", notice != nullptr ? notice : "");
    ForceRedraw(1);
    MessageResync(local, static_cast<uint8_t>(player));

    const uint32_t to = gMultiPlayerTable[player].playerID;
    int16_t pending = -1;
    int16_t lastPartner = 0;
    for (int16_t i = 0; i < kUnitsPerPlayer; ++i) {
        if (gUnits[local][i].status <= UNIT_ARMY) continue;
        // Units travel two to a message, so the first of each pair waits here for its partner.
        if (pending < 0) {
            pending = i;
            continue;
        }
        MessageUnitStats(to, local, pending, local, i);
        lastPartner = i;
        pending = -1;
    }
    // With an odd count the last unit goes out beside one already sent: units 3, 7 and 9 give the
    // pairs (3, 7) and (9, 7). A lone unit is paired with slot 0.
    if (pending >= 0) MessageUnitStats(to, local, pending, local, lastPartner);
    MessageResyncDone();
    gShowNoticeOverlay = 0;
    ForceRedraw(1);
}

int16_t FindEmailNextPlayer() {
    int32_t last = -1;
    for (int p = 0; p < kMaxPlayers; ++p) {
        // Keeps the highest slot that has had its turn, which also becomes the active player
        // below.
        if (gPlayers[p].active && gPlayers[p].hadTurn) last = p;
    }
    if (last < 0) return 0;
    gActivePlayer = static_cast<int16_t>(last);
    for (int step = 1; step <= kMaxPlayers; ++step) {
        // Wraps past slot 3: if only slot 3 has played, the first slot tried is (3 + 1) % 4 = 0.
        // The result is also 0 when nobody, or everybody, has had a turn.
        int32_t p = (last + step) % kMaxPlayers;
        if (gPlayers[p].active && !gPlayers[p].hadTurn) return static_cast<int16_t>(p);
    }
    return 0;
}
