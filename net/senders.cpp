/*
 * Turns battle actions and session events into message payloads and sends them. A battle action
 * goes through Announce, which writes it to the replay when its type is recorded and then, in a
 * network game, sends it to the other players; session traffic goes through SendTo, which is
 * silent outside a network game and records nothing. Unit pointers mean nothing on another
 * machine, so PlaceOf first turns them into a player and a unit index, and a pointer it does not
 * accept means that no message is made. Two senders hold back the playing of received messages
 * while they send.
 */
#include "net/senders.h"

#include "foundation/debug.h"
#include "net/messages.h"
#include "platform/session.h"

#include <cstdio>
#include "net/play_handlers.h"
#include "net/replay.h"
#include "net/session.h"
#include "world/unit_actions.h"
#include "world/units.h"

#include <cstring>

namespace {

// The player and unit index of a record of gUnits; false for anything else.
bool PlaceOf(const UnitRecord* unit, int32_t* player, int32_t* unitIx) {
    if (unit == nullptr) return false;
    const UnitRecord* first = &gUnits[0][0];
    const ptrdiff_t at = unit - first;
    // gUnits is one block of records, so the distance splits by division: with 170 units to a
    // player, 345 is player 2, unit 5. A record outside the table gives false and leaves both
    // results as they were.
    if (at < 0 || at >= ptrdiff_t{kMaxPlayers} * kUnitsPerPlayer) return false;
    *player = static_cast<int32_t>(at / kUnitsPerPlayer);
    *unitIx = static_cast<int32_t>(at % kUnitsPerPlayer);
    return true;
}

// Records the action when its type is recorded, then sends it to all in a network game.
template <class T>
void Announce(int16_t type, const T& payload) {
    if (IsRecordedType(type)) WriteReplayRecord(type, sizeof payload, &payload);
    if (gNetworkGame) SendGameMessage(DPID_ALLPLAYERS, type, sizeof payload, &payload);
}

// For messages that leave no trace in the replay, to one player or to DPID_ALLPLAYERS. The payload
// goes out as its raw bytes, so it must hold values and not pointers.
template <class T>
void SendTo(uint32_t to, int16_t type, const T& payload) {
    if (gNetworkGame) SendGameMessage(to, type, sizeof payload, &payload);
}

// While an attack is sent its combat slots hold its result: nothing received meanwhile is played.
class PlaysHeld {
public:
    // Constructor and destructor pair the calls, so the hold ends on whatever path the sender
    // returns.
    PlaysHeld() { HoldMessagePlays(/*hold=*/true); }
    ~PlaysHeld() { HoldMessagePlays(/*hold=*/false); }
    // A copy would lift the hold a second time when it is destroyed, so copying is barred.
    PlaysHeld(const PlaysHeld&) = delete;
    PlaysHeld& operator=(const PlaysHeld&) = delete;
};

// Strictly less leaves room for the NUL: a field of 16 takes 15 characters. Null does not fit
// either.
bool Fits(const char* text, size_t field) { return text != nullptr && std::strlen(text) < field; }

}  // namespace

void MessageMoveUnit(int32_t player, int32_t unitIx, int16_t x, int16_t y) {
    Announce(MSG_MOVE_UNIT, MoveUnitPayload{static_cast<int16_t>(player), static_cast<int16_t>(unitIx), x, y});
}

// The replay gets its entry from RecordEndOfTurn, outside a network game as well; the message has
// no payload, since its type says it all.
void MessageEndTurn() {
    RecordEndOfTurn();
    if (gNetworkGame) SendGameMessage(DPID_ALLPLAYERS, MSG_END_OF_TURN, 0, nullptr);
}

void MessageAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush, int32_t seed,
                   uint8_t wantLosses) {
    int32_t ap = 0, ai = 0, dp = 0, di = 0;
    if (!PlaceOf(attacker, &ap, &ai) || !PlaceOf(defender, &dp, &di)) return;
    const AttackPayload m{static_cast<uint8_t>(ap),
                          static_cast<int16_t>(ai),
                          static_cast<uint8_t>(dp),
                          static_cast<int16_t>(di),
                          static_cast<int16_t>(range),
                          ambush,
                          seed,
                          wantLosses};
    // Has to be declared before Announce: it lives to the end of the function, so the hold covers
    // the whole send.
    PlaysHeld held;
    Announce(MSG_ATTACK_UNIT, m);
}

void MessageSetSeed(int32_t seed) { Announce(MSG_SET_SEED, SetSeedPayload{seed}); }

// Like the other senders that take a unit, does nothing for null or for a record outside gUnits.
void MessageChangeMount(UnitRecord* unit, uint8_t value1, int16_t value2) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_CHANGE_MOUNT, ChangeMountPayload{static_cast<uint8_t>(p), static_cast<int16_t>(i), value1, value2});
}

void MessageDisembark(UnitRecord* unit, int16_t value1, int16_t value2) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_DISEMBARK, DisembarkPayload{static_cast<uint8_t>(p), static_cast<int16_t>(i), value1, value2});
}

void MessageEmbark(UnitRecord* unit) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_EMBARK, UnitRefPayload{static_cast<uint8_t>(p), static_cast<int16_t>(i)});
}

void MessagePurchase(int16_t unitIx, int16_t equipIx, int16_t player, uint8_t flag) {
    Announce(MSG_PURCHASE, PurchasePayload{unitIx, equipIx, player, flag});
}

void MessagePlaceUnit(int16_t column, int16_t row, UnitRecord* unit, uint8_t fromMessage) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_PLACE_UNIT,
             PlaceUnitPayload{column, row, static_cast<uint8_t>(p), static_cast<int16_t>(i), fromMessage});
}

void MessagePickUpUnit(UnitRecord* unit) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_PICKUP_UNIT, UnitRefPayload{static_cast<uint8_t>(p), static_cast<int16_t>(i)});
}

// The payload is filled by position, and its order differs from the parameters: player, men,
// experience, unit index, cost. Swapping experience and unit index would still compile, as both
// are 16 bits wide.
void MessageReplacements(UnitRecord* unit, uint8_t men, int16_t experience, int16_t cost) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_REPLACEMENTS,
             ReplacementsPayload{static_cast<uint8_t>(p), men, experience, static_cast<int16_t>(i), cost});
}

void MessageDestroyUnit(UnitRecord* unit, uint8_t flag) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_DESTROY_UNIT, DestroyUnitPayload{static_cast<uint8_t>(p), static_cast<int16_t>(i), flag});
}

void MessageSetActiveUnit(int32_t player, int32_t unitIx, uint8_t scroll, uint8_t redraw) {
    Announce(MSG_SET_ACTIVE_UNIT,
             SetActivePayload{static_cast<uint8_t>(player), static_cast<int16_t>(unitIx), scroll, redraw});
}

void MessageAbortMove(int32_t player, int32_t unitIx) {
    // Carries the whole of gUndo as it stands at the call, so send it before gUndo is cleared or
    // reused.
    AbortMovePayload m{static_cast<uint8_t>(player), static_cast<int16_t>(unitIx), gUndo};
    Announce(MSG_ABORT_MOVE, m);
}

void MessageSellUnit(UnitRecord* unit, int16_t price) {
    int32_t p = 0, i = 0;
    if (!PlaceOf(unit, &p, &i)) return;
    Announce(MSG_SELL_UNIT, SellUnitPayload{static_cast<uint8_t>(p), static_cast<int16_t>(i), price});
}

void MessageRestUnit(int32_t player, int32_t unitIx) {
    Announce(MSG_UNIT_REST, UnitRefPayload{static_cast<uint8_t>(player), static_cast<int16_t>(unitIx)});
}

void MessageCastThaumer(uint8_t power, int16_t x, int16_t y) {
    Announce(MSG_CAST_THAUMER, CastThaumerPayload{power, x, y});
}

// Sends a snapshot of both units as they are at the call, and does not record it. If either index
// gives no unit nothing is sent, for the payload describes a pair. It takes no hold on received
// messages itself; MessageUnitStatsFor does that around it.
void MessageUnitStats(uint32_t toPlayerId, uint8_t playerA, int16_t unitA, uint8_t playerB, int16_t unitB) {
    const UnitRecord* a = GetUnit(playerA, unitA);
    const UnitRecord* b = GetUnit(playerB, unitB);
    if (a == nullptr || b == nullptr) return;
    UnitStatsPayload m{};
    m.playerA = playerA;
    m.playerB = playerB;
    m.unitA = unitA;
    m.unitB = unitB;
    m.xA = a->x;
    m.xB = b->x;
    m.yA = a->y;
    m.yB = b->y;
    m.experienceA = a->experience;
    m.experienceB = b->experience;
    m.woundsA = a->wounds;
    m.woundsB = b->wounds;
    m.casualtiesA = a->casualties;
    m.casualtiesB = b->casualties;
    m.strengthA = a->curStrength;
    m.strengthB = b->curStrength;
    std::memcpy(m.specialsA, a->special_IX, sizeof m.specialsA);
    std::memcpy(m.specialsB, b->special_IX, sizeof m.specialsB);
    SendTo(toPlayerId, MSG_UNIT_STATS, m);
}

void MessageUnitStatsFor(uint32_t toPlayerId, UnitRecord* unitA, UnitRecord* unitB) {
    int32_t pa = 0, ia = 0, pb = 0, ib = 0;
    if (!PlaceOf(unitA, &pa, &ia) || !PlaceOf(unitB, &pb, &ib)) return;
    PlaysHeld held;
    MessageUnitStats(toPlayerId, static_cast<uint8_t>(pa), static_cast<int16_t>(ia), static_cast<uint8_t>(pb),
                     static_cast<int16_t>(ib));
}

void MessageChecksum(uint8_t slot, uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3) {
    // The casts keep the bits and change only how they are read: 0xFFFFFFFF travels as -1 and
    // casts back to the same value.
    ChecksumPayload m{
        slot, {static_cast<int32_t>(c0), static_cast<int32_t>(c1), static_cast<int32_t>(c2), static_cast<int32_t>(c3)}};
    SendTo(DPID_ALLPLAYERS, MSG_CHECKSUM, m);
}

void MessageChecksumValid(uint8_t slot, uint8_t verdict) {
    SendTo(DPID_ALLPLAYERS, MSG_CHECKSUM_VALID, ChecksumValidPayload{slot, verdict});
}

// Shares its message type with MessageResyncDone; the last field tells them apart, 0 here and 1
// there, where both player fields are 255.
void MessageResync(uint8_t player1, uint8_t player2) {
    SendTo(DPID_ALLPLAYERS, MSG_RESYNC, ResyncPayload{player1, player2, 0});
}

void MessageResyncDone() { SendTo(DPID_ALLPLAYERS, MSG_RESYNC, ResyncPayload{255, 255, 1}); }

void MessageSetPlayer(uint8_t slot, uint32_t playerID, const char* name, uint8_t army, uint8_t host) {
    SetPlayerPayload m{};
    m.slot = slot;
    m.numPlayers = gMaxPlayers;
    m.playerID = playerID;
    // A name that is too long is cut to the field and still ends in a NUL; a null one goes out
    // empty.
    std::snprintf(m.name, sizeof m.name, "%s", name != nullptr ? name : "");
    m.army = army;
    m.host = host;
    SendTo(DPID_ALLPLAYERS, MSG_SET_PLAYER, m);
}

void MessageSetScenario(const char* name) {
    // A name cut short would name another file on the other machines.
    if (!Fits(name, sizeof(SetScenarioPayload::name))) {
        DebugLog(kLogErrors, "scenario name too long to send: %s\n", name != nullptr ? name : "(none)");
        return;
    }
    SetScenarioPayload m{};
    // The payload was zeroed, so the byte after the copied name is already its NUL.
    std::memcpy(m.name, name, std::strlen(name));
    SendTo(DPID_ALLPLAYERS, MSG_SET_SCENARIO, m);
}

void MessageChat(const char* text, uint8_t sender, uint8_t screenMode, uint32_t to) {
    ChatPayload m{};
    std::snprintf(m.text, sizeof m.text, "%s", text != nullptr ? text : "");
    m.mode = screenMode;
    m.sender = sender;
    SendTo(to, MSG_CHAT, m);
}

void MessageIncCounter(uint8_t slot, uint32_t to) {
    if (slot > kMaxPlayers) return;
    SendTo(to, MSG_INC_COUNTER, SlotPayload{slot});
}

void MessageResend(int32_t value, uint32_t to) {
    if (value > kGameMessageTypes) return;
    SendTo(to, MSG_RESEND, ResendPayload{value, static_cast<uint8_t>(gWhichPlayerAmI)});
}

void MessageSwapPlayer(uint8_t a, uint8_t b) { SendTo(DPID_ALLPLAYERS, MSG_SWAP_PLAYERS, SwapPayload{a, b}); }

void MessageSetPrestige(uint8_t slot, int32_t value) {
    SendTo(DPID_ALLPLAYERS, MSG_SET_PRESTIGE, SetPrestigePayload{slot, value});
}

void MessagePlayerQuit(uint8_t slot, int32_t mode) {
    SendTo(DPID_ALLPLAYERS, MSG_PLAYER_QUIT, PlayerQuitPayload{slot, mode});
    // The sender carries out the quit itself, after the message has gone out with the slots still
    // as they were. Outside a network game the whole call does nothing.
    if (gNetworkGame) QuitPlayer(slot, mode);
}

void MessageTimeLimit(int16_t limit) { SendTo(DPID_ALLPLAYERS, MSG_TIME_LIMIT, TimeLimitPayload{limit}); }

void MessageReceipt(uint8_t slot, int32_t counter, uint32_t to) {
    // A receipt answers any message of the session, also before this
    // machine's set-up has marked the game as a network game.
    const ReceiptPayload m{slot, counter};
    SendGameMessage(to, MSG_RECEIPT, sizeof m, &m);
}

void MessageSetMultiInfo(uint32_t id, const MultiOptions* block) {
    if (block == nullptr) return;
    DebugLog(kLogNotes, "MessageSetMultiInfo for player %u\n", id);
    SendTo(DPID_ALLPLAYERS, MSG_MULTI_SETUP, *block);
}

void MessageSetRaceRestriction(uint8_t on) {
    SendTo(DPID_ALLPLAYERS, MSG_RACE_RESTRICTION, RaceRestrictionPayload{on});
}

void MessageBootPlayer(int16_t slot) { SendTo(DPID_ALLPLAYERS, MSG_BOOT, BootPayload{slot}); }

void MessageGameDescription(const char* text) {
    TextPayload m{};
    std::snprintf(m.text, sizeof m.text, "%s", text != nullptr ? text : "");
    SendTo(DPID_ALLPLAYERS, MSG_GAME_DESCRIPTION, m);
}

void MessageSaveGame(const char* name) {
    // Refused and not cut, as with the scenario name: the name stands for a file, and a shortened
    // one would stand for another.
    if (!Fits(name, sizeof(SaveGamePayload::name))) {
        DebugLog(kLogErrors, "save name too long to send: %s\n", name != nullptr ? name : "(none)");
        return;
    }
    SaveGamePayload m{};
    std::memcpy(m.name, name, std::strlen(name));
    SendTo(DPID_ALLPLAYERS, MSG_SAVE_GAME, m);
}

void MessageSaveGameDone(uint8_t slot) { SendTo(DPID_ALLPLAYERS, MSG_SAVE_GAME_DONE, SlotPayload{slot}); }

// Uses the same payload as MessageGameDescription, so the message type alone tells the receiver
// which text it is; an over-long text is cut to the field.
void MessageSaveGameDesc(const char* text) {
    TextPayload m{};
    std::snprintf(m.text, sizeof m.text, "%s", text != nullptr ? text : "");
    SendTo(DPID_ALLPLAYERS, MSG_SAVE_GAME_DESC, m);
}
