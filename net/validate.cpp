// One checking function per message type. The rules of who may send what:
// the set-up messages that shape everyone's game come from the host; the
// actions of a battle come from the player whose turn it is (his machine
// runs every attack, fire and move of that turn); a player speaks only for
// his own slot. A peer that holds no slot yet (a player joining) may only
// pass the host's set-up to a guest, chat, and acknowledge.
#include "net/validate.h"

#include "engine/game_modes.h"
#include "net/messages.h"
#include "net/multiplayer_start.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"
#include "world/equipment.h"
#include "world/hex.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

constexpr int16_t kMaxRange = 16;
constexpr int32_t kMaxPrestigeMod = 5000;
constexpr int32_t kMinPrestigeMod = 100;
constexpr int16_t kMaxTimeLimit = 30000;
constexpr int32_t kLastGameMode = 54;

// Copies the bytes instead of casting the pointer, since a payload need not be aligned for T.
// Nothing here checks the length: CheckGameMessage compares the size with the type's before a
// checker runs.
template <class T>
T Read(const uint8_t* payload) {
    T value;
    std::memcpy(&value, payload, sizeof value);
    return value;
}

bool IsPlayer(int32_t player) { return player >= 0 && player < kMaxPlayers; }
bool IsFlag(uint8_t v) { return v <= 1; }

// A unit of the table in use (status at least `minStatus`).
const char* CheckUnit(int32_t player, int32_t unitIx, uint8_t minStatus) {
    // Player and index are tested before they are used on gUnits. The status test relies on the
    // order of the UNIT_ values: any status at or above the minimum passes. Whether the sender may
    // act on this unit is left to the caller.
    if (!IsPlayer(player)) return "player outside 0..3";
    if (unitIx < 0 || unitIx >= kUnitsPerPlayer) return "unit index outside 0..169";
    if (gUnits[player][unitIx].status < minStatus) {
        return minStatus >= UNIT_ON_MAP ? "the unit is not on the map" : "no unit in that slot";
    }
    return nullptr;
}

const char* CheckHex(int32_t x, int32_t y) { return IsMapHex(x, y) ? nullptr : "hex outside the map"; }

const char* CheckEquipment(int32_t equipIx) {
    // Record 0 is refused too. gNumEquipment is a variable, so the fixed table size bounds the
    // index as well before the record is read.
    if (equipIx < 1 || equipIx >= gNumEquipment || equipIx >= kMaxEquipment) return "equipment outside its table";
    if (!(gEquipment[equipIx].unitFlags & EQUIP_IN_USE)) return "equipment record not in use";
    return nullptr;
}

const char* CheckSpecials(const int16_t* specials) {
    for (int i = 0; i < kUnitSpecialSlots; ++i) {
        if (specials[i] < 0 || specials[i] >= kSpecialCount) return "special ability outside its table";
    }
    return nullptr;
}

// The sender's own slot.
const char* Own(const MessageSender& sender, int32_t slot) {
    // Tested first, so that a sender with a negative slot can never match a negative slot number
    // in a payload.
    if (sender.slot < 0) return "sender holds no slot";
    return slot == sender.slot ? nullptr : "names a slot other than the sender's";
}

// A set-up message that shapes everyone's game: from the host (or, on a
// guest, from a peer that holds no slot yet: the host introducing itself).
const char* FromHost(const MessageSender& sender) {
    // The leniency towards a slotless peer on a guest reaches only the types in
    // AllowedWithoutSlot. CheckGameMessage stops the other host messages, such as a swap or a
    // boot, before they get here.
    if (sender.slot < 0) return gIsHost ? "sender holds no slot" : nullptr;
    return sender.isHost ? nullptr : "only the host sends it";
}

// An action of the battle: from the player whose turn it is.
const char* FromActivePlayer(const MessageSender& sender) {
    if (sender.slot < 0) return "sender holds no slot";
    return sender.slot == gActivePlayer ? nullptr : "not the sender's turn";
}

// Leaves the surrounding checker with the reason, or goes on when it is null. The argument is
// evaluated once, and the do-while makes the macro a single statement, so it can follow an
// unbraced if, as in CheckDeclareUnit.
#define REFUSE_IF(reason)             \
    do {                              \
        const char* r_ = (reason);    \
        if (r_ != nullptr) return r_; \
    } while (0)

const char* CheckStart(const uint8_t* p, int32_t size, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    const auto head = Read<StartPayload>(p);
    if (!IsFlag(head.isSave)) return "isSave is neither 0 nor 1";
    // Every slot is examined, whether active or not, because the whole table is taken over by the
    // receiver's checks as one block.
    for (const PlayerSlot& slot : head.players) {
        if (!IsFlag(slot.active) || !IsFlag(slot.computer) || slot.side >= kMaxPlayers) return "player table damaged";
    }
    // What follows the fixed head is the file name, without a guaranteed terminator. The buffer is
    // zeroed and one byte longer than the longest name, so the string ends even when the name
    // fills its space; the size limit in CheckGameMessage bounds the copy.
    char name[kStartNameMax + 1] = {};
    std::memcpy(name, p + sizeof head, static_cast<size_t>(size) - sizeof head);
    // The kind of start decides the extension: a saved game must end in .msv, a scenario in .scn.
    if (!IsPlainFileName(name, kStartNameMax, head.isSave ? ".msv" : ".scn")) return "not a plain file name";
    return nullptr;
}

const char* CheckMoveUnit(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto m = Read<MoveUnitPayload>(p);
    REFUSE_IF(CheckUnit(m.player, m.unitIx, UNIT_ON_MAP));
    // FromActivePlayer has tied the sender to the turn; this ties the unit to it as well. Together
    // they mean that a player moves only his own units, and only in his turn.
    if (m.player != gActivePlayer) return "moves a unit of another player";
    return CheckHex(m.x, m.y);
}

const char* CheckEndTurn(const uint8_t*, int32_t, const MessageSender& s) { return FromActivePlayer(s); }

const char* CheckAttack(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto a = Read<AttackPayload>(p);
    // The attacker's owner is not compared with the active player, because the machine of the
    // player whose turn it is reports every attack of that turn, whichever side fires. Both units
    // must be on the map.
    REFUSE_IF(CheckUnit(a.attackerPlayer, a.attackerIx, UNIT_ON_MAP));
    REFUSE_IF(CheckUnit(a.defenderPlayer, a.defenderIx, UNIT_ON_MAP));
    if (a.range < 0 || a.range > kMaxRange) return "range outside any weapon's";
    if (!IsFlag(a.ambush) || !IsFlag(a.wantLosses)) return "flag neither 0 nor 1";
    return nullptr;
}

const char* CheckSetSeed(const uint8_t*, int32_t, const MessageSender& s) { return FromHost(s); }

// "Active" refers to the sender, not to the unit: the unit may belong to any player. Checkers that
// also need it to be the active player's, as CheckPickUp and CheckUnitRest do, compare the owner
// themselves afterwards.
const char* CheckUnitOnMapOfActive(const MessageSender& s, int32_t player, int32_t unitIx) {
    REFUSE_IF(FromActivePlayer(s));
    return CheckUnit(player, unitIx, UNIT_ON_MAP);
}

const char* CheckChangeMount(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<ChangeMountPayload>(p);
    return CheckUnitOnMapOfActive(s, m.player, m.unitIx);
}

const char* CheckDisembark(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<DisembarkPayload>(p);
    return CheckUnitOnMapOfActive(s, m.player, m.unitIx);
}

const char* CheckUnitRefOnMap(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<UnitRefPayload>(p);
    return CheckUnitOnMapOfActive(s, m.player, m.unitIx);
}

const char* CheckPurchase(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<PurchasePayload>(p);
    if (!IsPlayer(m.player)) return "player outside 0..3";
    // Tied to the sender's own slot and not to the turn, so a purchase passes while another player
    // is active.
    REFUSE_IF(Own(s, m.player));
    // Unlike in CheckUnit, -1 is accepted here and no status is looked at, since the slot need not
    // hold a unit yet.
    if (m.unitIx < -1 || m.unitIx >= kUnitsPerPlayer) return "unit index outside 0..169";
    return CheckEquipment(m.equipIx);
}

const char* CheckPlaceUnit(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto m = Read<PlaceUnitPayload>(p);
    // The minimum is UNIT_ARMY and not UNIT_ON_MAP, because a unit being placed may not be on the
    // map yet.
    REFUSE_IF(CheckUnit(m.player, m.unitIx, UNIT_ARMY));
    if (m.player != gActivePlayer) return "places a unit of another player";
    if (!IsFlag(m.fromMessage)) return "flag neither 0 nor 1";
    return CheckHex(m.x, m.y);
}

const char* CheckPickUp(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<UnitRefPayload>(p);
    REFUSE_IF(CheckUnitOnMapOfActive(s, m.player, m.unitIx));
    return m.player == gActivePlayer ? nullptr : "picks up a unit of another player";
}

const char* CheckReplacements(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<ReplacementsPayload>(p);
    REFUSE_IF(CheckUnitOnMapOfActive(s, m.player, m.unitIx));
    if (m.experience < 0 || m.cost < 0) return "negative experience or cost";
    return nullptr;
}

const char* CheckDestroyUnit(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto m = Read<DestroyUnitPayload>(p);
    // The lower minimum, UNIT_RESERVE, lets a unit that is not on the map be destroyed too.
    return CheckUnit(m.player, m.unitIx, UNIT_RESERVE);
}

// Every machine that hands the turn on selects the new player's first unit
// and says so, also the ending player before its end of turn arrives; the
// selection itself refuses a player whose turn it is not.
const char* CheckSetActive(const uint8_t* p, int32_t, const MessageSender& s) {
    if (s.slot < 0) return "sender holds no slot";
    const auto m = Read<SetActivePayload>(p);
    // No turn test is made and the unit's owner is not compared with the sender, for the reason
    // given above: the message may arrive before the end of turn it belongs to.
    REFUSE_IF(CheckUnit(m.player, m.unitIx, UNIT_ON_MAP));
    if (!IsFlag(m.select) || !IsFlag(m.redraw)) return "flag neither 0 nor 1";
    return nullptr;
}

const char* CheckAbortMove(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto m = Read<AbortMovePayload>(p);
    REFUSE_IF(CheckUnit(m.player, m.unitIx, UNIT_ON_MAP));
    if (m.player != gActivePlayer) return "takes back a move of another player";
    REFUSE_IF(CheckHex(m.undo.x, m.undo.y));
    // The undo record has to fit the unit as this machine knows it, so a record taken from a unit
    // with other equipment is refused.
    if (m.undo.equipIx != gUnits[m.player][m.unitIx].equipIx) return "the undo record names other equipment";
    if (!IsFlag(m.undo.hexClaimed)) return "flag neither 0 nor 1";
    // The second hex counts only when the flag is set; otherwise its coordinates are ignored and
    // may hold anything.
    if (m.undo.hexClaimed) REFUSE_IF(CheckHex(m.undo.hexCol, m.undo.hexRow));
    return nullptr;
}

// Three kinds of sender are told apart. The host may describe any slot. A guest in slot 2 passes
// only with slot 2 and a host flag of 0. A peer without a slot is refused on the host but accepted
// on a guest, where the host may be introducing itself.
const char* CheckSetPlayer(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<SetPlayerPayload>(p);
    if (!IsPlayer(m.slot)) return "slot outside 0..3";
    if (m.numPlayers < 2 || m.numPlayers > kMaxPlayers) return "player count outside 2..4";
    if (m.playerID == 0) return "no player id";
    if (m.army > 2 || !IsFlag(m.host)) return "army or host flag out of range";
    // A guest may only describe itself; the host anyone.
    if (s.slot >= 0 && !s.isHost && (m.slot != s.slot || m.host != 0)) return "a guest names another slot";
    if (s.slot < 0 && gIsHost) return "sender holds no slot";
    return nullptr;
}

const char* CheckSetScenario(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    const auto m = Read<SetScenarioPayload>(p);
    char name[sizeof m.name + 1] = {};
    std::memcpy(name, m.name, sizeof m.name);
    // No extension is required here. The copy has one byte more than the field, so a field without
    // a terminator gives a string one longer than the limit and is refused: 30 characters where 29
    // are allowed.
    if (!IsPlainFileName(name, sizeof m.name - 1, nullptr)) return "not a plain file name";
    return nullptr;
}

const char* CheckChat(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<ChatPayload>(p);
    if (!IsPlayer(m.sender)) return "sender slot outside 0..3";
    // A joining player has no slot to compare with, so for him any slot from 0 to 3 passes.
    if (s.slot >= 0 && m.sender != s.slot) return "speaks for another slot";
    return nullptr;
}

// Never played, but a slot is still a slot.
const char* CheckIncCounter(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<SlotPayload>(p);
    if (!IsPlayer(m.slot)) return "slot outside 0..3";
    return Own(s, m.slot);
}

const char* CheckResend(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<ResendPayload>(p);
    // The upper limit is inclusive: the types run from 0 to 40, and 41, the number of types,
    // passes as well.
    if (m.value < 0 || m.value > kGameMessageTypes) return "value outside 0..41";
    if (!IsPlayer(m.slot)) return "slot outside 0..3";
    return Own(s, m.slot);
}

const char* CheckSellUnit(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<SellUnitPayload>(p);
    REFUSE_IF(CheckUnit(m.player, m.unitIx, UNIT_RESERVE));
    // As with a purchase, the owner matters and not the turn. A price of 0 is accepted.
    REFUSE_IF(Own(s, m.player));
    return m.price < 0 ? "negative price" : nullptr;
}

const char* CheckSwap(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    const auto m = Read<SwapPayload>(p);
    // Two equal slots pass.
    return IsPlayer(m.a) && IsPlayer(m.b) ? nullptr : "slot outside 0..3";
}

const char* CheckSetPrestige(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    const auto m = Read<SetPrestigePayload>(p);
    if (!IsPlayer(m.slot)) return "slot outside 0..3";
    // Both ends are included, so 100 and 5000 pass while 99 and 5001 do not.
    if (m.value < kMinPrestigeMod || m.value > kMaxPrestigeMod) return "prestige outside 100..5000";
    return nullptr;
}

const char* CheckPlayerQuit(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<PlayerQuitPayload>(p);
    if (!IsPlayer(m.slot)) return "slot outside 0..3";
    REFUSE_IF(Own(s, m.slot));
    return m.mode >= 0 && m.mode <= kLastGameMode ? nullptr : "game mode outside 0..54";
}

const char* CheckTimeLimit(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    const auto m = Read<TimeLimitPayload>(p);
    return m.limit >= 0 && m.limit <= kMaxTimeLimit ? nullptr : "time limit out of range";
}

const char* CheckReceipt(const uint8_t* p, int32_t, const MessageSender& s) {
    // Whose receipt it is comes from the sender's slot, not from the payload.
    if (Read<ReceiptPayload>(p).slot >= kMaxPlayers) return "slot outside 0..3";
    return s.slot < 0 ? "sender holds no slot" : nullptr;
}

const char* CheckDeclareUnit(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<UnitDeclarationPayload>(p);
    // Declarations are taken only while gDeclaringUnits is set; at any other time they are refused
    // whatever they contain.
    if (!gDeclaringUnits) return "no declarations are being made";
    if (!IsPlayer(m.player)) return "player outside 0..3";
    REFUSE_IF(Own(s, m.player));
    if (m.unitIx < 0 || m.unitIx >= kUnitsPerPlayer) return "unit index outside 0..169";
    // The record comes whole from the other machine, so its fields are checked one by one: the
    // equipment and special abilities have to lie inside their tables before anyone looks them up.
    REFUSE_IF(CheckEquipment(m.unit.equipIx));
    REFUSE_IF(CheckSpecials(m.unit.special_IX));
    if (m.unit.curStrength > m.unit.maxStrength || m.unit.level > 10) return "strength or level out of range";
    if (m.unit.status != UNIT_ON_MAP && m.unit.status != UNIT_ARMY) return "neither in the army nor on the map";
    // The position matters only for a unit on the map; an army unit's coordinates are not looked
    // at.
    if (m.unit.status == UNIT_ON_MAP) REFUSE_IF(CheckHex(m.unit.x, m.unit.y));
    return nullptr;
}

const char* CheckEndDeclaration(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<EndDeclarationPayload>(p);
    if (!IsPlayer(m.player)) return "player outside 0..3";
    REFUSE_IF(Own(s, m.player));
    // A count, not an index, so 170 is allowed here although the highest unit index is 169.
    return m.count >= 0 && m.count <= kUnitsPerPlayer ? nullptr : "count outside 0..170";
}

const char* CheckMultiSetup(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    const auto m = Read<MultiOptions>(p);
    if (m.numPlayers < 2 || m.numPlayers > kMaxPlayers) return "player count outside 2..4";
    // The hostility table is read in full, also for slots beyond numPlayers, so unused slots must
    // hold 0 or 1 too.
    for (int a = 0; a < kMaxPlayers; ++a) {
        if (!IsFlag(m.allowCustomArmy[a]) || !IsFlag(m.allowImportedArmy[a])) return "flag neither 0 nor 1";
        for (int b = 0; b < kMaxPlayers; ++b) {
            if (!IsFlag(m.hostile[a][b])) return "flag neither 0 nor 1";
        }
    }
    if (m.gameTurns < 0 || m.gameTurns > 255 || m.timeLimit < 0 || m.timeLimit > kMaxTimeLimit) {
        return "turns or time limit out of range";
    }
    return nullptr;
}

const char* CheckRaceRestriction(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    return IsFlag(Read<RaceRestrictionPayload>(p).on) ? nullptr : "flag neither 0 nor 1";
}

const char* CheckBoot(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromHost(s));
    return IsPlayer(Read<BootPayload>(p).slot) ? nullptr : "slot outside 0..3";
}

const char* CheckGameDescription(const uint8_t*, int32_t, const MessageSender& s) { return FromHost(s); }

const char* CheckUnitRest(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<UnitRefPayload>(p);
    REFUSE_IF(CheckUnitOnMapOfActive(s, m.player, m.unitIx));
    return m.player == gActivePlayer ? nullptr : "rests a unit of another player";
}

const char* CheckCastThaumer(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto m = Read<CastThaumerPayload>(p);
    // Power 0 is refused, and so is the number of rows itself, since valid rows end one below it.
    if (m.power < 1 || m.power >= kPowerRows) return "power outside its table";
    return CheckHex(m.x, m.y);
}

const char* CheckSaveGame(const uint8_t* p, int32_t, const MessageSender& s) {
    // Any player with a slot may ask for a save, not just the host, and at any time in the turn.
    if (s.slot < 0) return "sender holds no slot";
    const auto m = Read<SaveGamePayload>(p);
    char name[sizeof m.name + 1] = {};
    std::memcpy(name, m.name, sizeof m.name);
    // The name is deleted and written in the save folder: a network save only.
    if (!IsPlainFileName(name, sizeof m.name - 1, ".msv")) return "not a plain file name";
    return nullptr;
}

const char* CheckSaveGameDone(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<SlotPayload>(p);
    if (!IsPlayer(m.slot)) return "slot outside 0..3";
    return Own(s, m.slot);
}

const char* CheckFromAPlayer(const uint8_t*, int32_t, const MessageSender& s) {
    return s.slot >= 0 ? nullptr : "sender holds no slot";
}

// Checks one half of a UNIT STATS message against this machine's own record of the unit. The
// status and the full strength come from gUnits, the position, strength and abilities from the
// message.
const char* CheckStatsOf(int32_t player, int32_t unitIx, int16_t x, int16_t y, uint8_t strength,
                         const int16_t* specials) {
    if (!IsPlayer(player)) return "player outside 0..3";
    if (unitIx < 0 || unitIx >= kUnitsPerPlayer) return "unit index outside 0..169";
    const UnitRecord& unit = gUnits[player][unitIx];
    // A unit the attack destroyed keeps a position off the map.
    if (unit.status >= UNIT_ON_MAP) REFUSE_IF(CheckHex(x, y));
    // Off the map a position may lie one step beyond each edge: x from -1 to kMapColumns and y
    // from -1 to kMapRows, both ends included. A unit on the map has already passed the stricter
    // hex test.
    if (x < -1 || x > kMapColumns || y < -1 || y > kMapRows) return "position outside the map";
    // A free slot is exempt from the limit, so the figures of a unit already removed here are not
    // refused for its strength.
    if (strength > unit.maxStrength && unit.status != UNIT_FREE) return "more men than the unit holds";
    return CheckSpecials(specials);
}

const char* CheckUnitStats(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto m = Read<UnitStatsPayload>(p);
    // Both units are held to the same rules, and neither has to belong to the sender, since an
    // attack changes the units of two players.
    REFUSE_IF(CheckStatsOf(m.playerA, m.unitA, m.xA, m.yA, m.strengthA, m.specialsA));
    REFUSE_IF(CheckStatsOf(m.playerB, m.unitB, m.xB, m.yB, m.strengthB, m.specialsB));
    if (m.experienceA < 0 || m.experienceB < 0) return "negative experience";
    return nullptr;
}

const char* CheckChecksum(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    // One value more than the player slots is accepted: 0 to 3 and also 4.
    return Read<ChecksumPayload>(p).slot <= kMaxPlayers ? nullptr : "slot outside 0..4";
}

const char* CheckChecksumValid(const uint8_t* p, int32_t, const MessageSender& s) {
    const auto m = Read<ChecksumValidPayload>(p);
    if (!IsPlayer(m.slot)) return "slot outside 0..3";
    REFUSE_IF(Own(s, m.slot));
    return IsFlag(m.verdict) ? nullptr : "verdict neither 0 nor 1";
}

const char* CheckResync(const uint8_t* p, int32_t, const MessageSender& s) {
    REFUSE_IF(FromActivePlayer(s));
    const auto m = Read<ResyncPayload>(p);
    // The message has two forms. With done at 1 it ends the resync and both player fields must be
    // 255; with done at 0 it names two players, each from 0 to 3. A mix, such as done 1 with
    // player 2, is refused.
    if (m.done == 1) return m.player1 == 255 && m.player2 == 255 ? nullptr : "the end names players";
    if (m.done != 0) return "flag neither 0 nor 1";
    return IsPlayer(m.player1) && IsPlayer(m.player2) ? nullptr : "player outside 0..3";
}

#undef REFUSE_IF

using Checker = const char* (*)(const uint8_t*, int32_t, const MessageSender&);

// Indexed by message type, so the order here must follow the type numbers exactly: a checker in
// the wrong place would read one type's payload as another's. A new type needs its entry at the
// matching position; a missing one at the end would leave a null pointer to be called.
constexpr Checker kCheckers[kGameMessageTypes] = {
    CheckStart,          CheckMoveUnit,        CheckEndTurn,
    CheckAttack,         CheckSetSeed,         CheckChangeMount,
    CheckDisembark,      CheckUnitRefOnMap,    CheckPurchase,
    CheckPlaceUnit,      CheckPickUp,          CheckReplacements,
    CheckDestroyUnit,    CheckSetActive,       CheckAbortMove,
    CheckSetPlayer,      CheckSetScenario,     CheckChat,
    CheckIncCounter,     CheckResend,          CheckSellUnit,
    CheckSwap,           CheckSetPrestige,     CheckPlayerQuit,
    CheckTimeLimit,      CheckReceipt,         CheckDeclareUnit,
    CheckEndDeclaration, CheckMultiSetup,      CheckRaceRestriction,
    CheckBoot,           CheckGameDescription, CheckUnitRest,
    CheckCastThaumer,    CheckSaveGame,        CheckSaveGameDone,
    CheckFromAPlayer,    CheckUnitStats,       CheckChecksum,
    CheckChecksumValid,  CheckResync,
};

// Types a peer without a slot may send at all.
bool AllowedWithoutSlot(int32_t type) {
    // Asked only on a guest, because CheckGameMessage refuses a slotless peer on the host before
    // calling this. Being listed is not enough to pass: the type's own checker still runs.
    switch (type) {
        case MSG_SET_PLAYER:
        case MSG_SET_SCENARIO:
        case MSG_CHAT:
        case MSG_SET_PRESTIGE:
        case MSG_TIME_LIMIT:
        case MSG_MULTI_SETUP:
        case MSG_GAME_DESCRIPTION:
        case MSG_RACE_RESTRICTION:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Keeps a name received from another machine inside the folder it is used in. Null, empty and
// overlong names are refused, as are path separators, colons and control characters.
bool IsPlainFileName(const char* name, int32_t maxLength, const char* extension) {
    if (name == nullptr) return false;
    const size_t length = std::strlen(name);
    if (length == 0 || static_cast<int32_t>(length) > maxLength) return false;
    // Two dots in a row are refused anywhere, so "a..scn" fails as well as a step to the parent
    // folder.
    if (std::strstr(name, "..") != nullptr) return false;
    for (size_t i = 0; i < length; ++i) {
        // Without the unsigned type, a byte from 0x80 up could count as negative and be refused as
        // a control character.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == 0x7F) return false;
    }
    if (extension == nullptr) return true;
    const size_t ext = std::strlen(extension);
    // The name must be longer than the extension: ".msv" alone has 4 characters and fails, while
    // "GAME1.MSV" has 9 and its last 4 match regardless of case. The length test also keeps the
    // offset from going below zero.
    return length > ext && strcasecmp(name + length - ext, extension) == 0;
}

// Returns null for an acceptable message, otherwise the reason for refusing it. The order matters:
// the type is checked before it indexes the tables, the size before a checker reads the payload,
// and the sender's slot before the type's own rules.
const char* CheckGameMessage(int32_t type, int32_t size, const uint8_t* payload, const MessageSender& sender) {
    if (type < 0 || type >= kGameMessageTypes) return "no such message type";
    if (type == MSG_START) {
        // The start message is the only type of variable size, because the file name at its end is
        // sent at its own length.
        if (size < kGameMessageSizes[MSG_START] || size > kGameMessageSizes[MSG_START] + kStartNameMax) {
            return "size outside 89..108";
        }
    } else if (size != kGameMessageSizes[type]) {
        return "size is not the type's";
    }
    // A type without payload may come with a null pointer; its checker must then not read it, as
    // CheckEndTurn does not.
    if (size > 0 && payload == nullptr) return "no payload";
    if (sender.slot < 0 && type != MSG_RECEIPT && (gIsHost || !AllowedWithoutSlot(type))) {
        return "sender holds no slot";
    }
    return kCheckers[type](payload, size, sender);
}
