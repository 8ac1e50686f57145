/*
 * Carries out on this machine what the other players' messages report. GetPlayHandler turns a
 * message type into a handler, which checks the size, copies the payload into a record, looks up
 * the units or slots it names and calls the matching game routine; a 0 often means that the
 * message was refused, though some handlers return it regardless. Unit indices and dice must agree
 * between machines, because many messages name a unit only by player and index, and an attack is
 * rolled again from the sender's seed. The end-of-turn checksums compare the results. The last
 * functions take a leaving player out of the set-up or the battle and release whatever still waits
 * for it.
 */
#include "net/play_handlers.h"

#include "editors/army_dialog.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/scenario_text.h"
#include "foundation/text_format.h"
#include "foundation/text_tables.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/multiplayer_start.h"
#include "net/save_load_screen.h"
#include "net/saved_game.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/files.h"
#include "rules/attack.h"
#include "rules/thaumer_powers.h"
#include "screens/army_manage.h"
#include "screens/battle_panel.h"
#include "screens/placement.h"
#include "world/animation.h"
#include "world/move_grid.h"
#include "world/scenario_list.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_placement.h"
#include "world/units.h"
#include "world/victory.h"

#include <algorithm>
#include <cstring>

namespace {

// Indices into gGuiText. The two resync texts may hold number formats, which PlayResync checks
// before using them.
constexpr int16_t kSavedText = 92;
constexpr int16_t kPlayerQuitText = 154;
constexpr int16_t kResyncWithYouText = 356;
constexpr int16_t kResyncOthersText = 357;

// The payload as its type's record, when the size is the type's.
template <class T>
bool Take(int32_t size, const uint8_t* payload, int32_t type, T* out) {
    // The size is checked against the table, but sizeof *out bytes are copied, so the table entry
    // must not be smaller than T. On false *out is untouched and must not be read. Copying also
    // spares the caller from reading fields at unaligned addresses in the buffer.
    if (payload == nullptr || !IsMessageSize(size, kGameMessageSizes[type])) return false;
    std::memcpy(out, payload, sizeof *out);
    return true;
}

// Replaces a missing text with an empty one, so the result can go straight to %s.
const char* GuiText(int16_t ix) { return gGuiText[ix] != nullptr ? gGuiText[ix] : ""; }

// Moving the view to a unit the local player cannot see would give away where it is.
void CenterIfSeen(const UnitRecord* unit, uint8_t show, int16_t x, int16_t y) {
    if (show && IsUnitVisibleToLocal(unit)) CenterViewOnHex(x, y);
}

}  // namespace

// The name has no terminator and its length follows from the size: a 10-character name arrives as
// the head plus 10 bytes. The buffer is zeroed and one byte longer than the longest name, which
// supplies the terminator. The handler returns only when the whole start has run, with other
// messages received inside it while it waits for declarations. The result is 0 in each case, as
// StartMultiplayerGame returns false on all its paths.
uint8_t PlayStartMsg(int32_t size, const uint8_t* payload, uint8_t) {
    if (payload == nullptr || size < kGameMessageSizes[MSG_START] ||
        size > kGameMessageSizes[MSG_START] + kStartNameMax) {
        return 0;
    }
    StartPayload head;
    std::memcpy(&head, payload, sizeof head);
    char name[kStartNameMax + 1] = {};
    std::memcpy(name, payload + sizeof head, static_cast<size_t>(size) - sizeof head);
    char path[260];
    if (head.isSave) {
        MakeSavePath(name, path);
    } else {
        MakeScenarioPath(name, path);
    }
    return StartMultiplayerGame(path, head.players, head.isSave, name) ? 1 : 0;
}

// The show flag picks between the animated and the direct move, so both must leave the unit in the
// same state or the machines drift apart.
uint8_t PlayMoveUnit(int32_t size, const uint8_t* payload, uint8_t show) {
    MoveUnitPayload m;
    if (!Take(size, payload, MSG_MOVE_UNIT, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) {
        DebugLog(kLogErrors, "ERROR ERROR ERROR Could not replay move unit msg \n");
        return 0;
    }
    // Works out the range for this unit first, since the last one calculated may belong to
    // another.
    CalcMoveRange(unit, 255, 255);
    const bool moved = show ? AnimateUnitMove(unit, m.x, m.y, 1) : MoveUnit(unit, m.x, m.y, 1);
    return moved ? 1 : 0;
}

// Takes neither size nor payload, so it does not fit the handler table, and GetPlayHandler gives
// null for its type. A result of -1 from EndPlayerTurn means that a new game turn has to be
// started as well; QuitPlayer uses the same pair.
uint8_t PlayEndTurn(uint8_t, uint8_t show) {
    if (EndPlayerTurn(1) == -1) StartGameTurn(show, 1);
    return 0;
}

uint8_t PlayAttack(int32_t size, const uint8_t* payload, uint8_t show) {
    AttackPayload m;
    if (!Take(size, payload, MSG_ATTACK_UNIT, &m)) return 0;
    // The seed goes in right before the attack so that it rolls the sender's dice; any roll
    // between the two would change the result.
    SetRandomSeed(m.seed, __LINE__, __FILE__);
    UnitRecord* attacker = GetUnit(m.attackerPlayer, m.attackerIx);
    UnitRecord* defender = GetUnit(m.defenderPlayer, m.defenderIx);
    if (attacker == nullptr || defender == nullptr) return 0;
    performAttack(attacker, defender, static_cast<uint16_t>(m.range), m.ambush, /*predictOnly=*/0,
                  static_cast<uint8_t>(m.wantLosses && show), /*noReplay=*/1);
    // The attack can alter what the active unit may reach, so its range is worked out again.
    if (gActiveUnit != -1) CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
    if (show) RedrawObjectHexes();
    EndUnitAction(attacker, 0, 1, 1);
    return 1;
}

// LaunchSelectedScenario sends this ahead of START, so the load and the declarations on a guest
// begin from the host's dice.
uint8_t PlaySetSeed(int32_t size, const uint8_t* payload, uint8_t) {
    SetSeedPayload m;
    if (!Take(size, payload, MSG_SET_SEED, &m)) return 0;
    SetRandomSeed(m.seed, __LINE__, __FILE__);
    return 1;
}

uint8_t PlayChangeMount(int32_t size, const uint8_t* payload, uint8_t) {
    ChangeMountPayload m;
    Take(size, payload, MSG_CHANGE_MOUNT, &m);
    return 0;
}

// Only moves the view; the unit is read and not changed. PlayEmbark works the same way.
uint8_t PlayDisembark(int32_t size, const uint8_t* payload, uint8_t show) {
    DisembarkPayload m;
    if (!Take(size, payload, MSG_DISEMBARK, &m)) return 0;
    const UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    CenterIfSeen(unit, show, unit->x, unit->y);
    return 1;
}

uint8_t PlayEmbark(int32_t size, const uint8_t* payload, uint8_t show) {
    UnitRefPayload m;
    if (!Take(size, payload, MSG_EMBARK, &m)) return 0;
    const UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    CenterIfSeen(unit, show, unit->x, unit->y);
    return 1;
}

// No unit index is read from the message. CreateUnit picks the slot here, and later messages that
// name the unit fit only if it picks the same slot as on the sender's machine.
uint8_t PlayPurchase(int32_t size, const uint8_t* payload, uint8_t) {
    PurchasePayload m;
    if (!Take(size, payload, MSG_PURCHASE, &m)) return 0;
    const int16_t created = CreateUnit(m.player, static_cast<uint16_t>(m.equipIx), -1, m.flag);
    UnitRecord* unit = GetUnit(m.player, created);
    if (unit == nullptr) return 0;
    unit->status = UNIT_ARMY;
    return 1;
}

uint8_t PlayPlaceUnit(int32_t size, const uint8_t* payload, uint8_t show) {
    PlaceUnitPayload m;
    if (!Take(size, payload, MSG_PLACE_UNIT, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    CenterIfSeen(unit, show, m.x, m.y);
    if (show) ForceRedraw(1);
    // A unit just placed starts fresh: the marks of what it did are wiped and it may attack and
    // move. This happens before PlaceUnit, so the flags stay changed even when the placement is
    // refused.
    unit->flags &= ~static_cast<uint32_t>(UF_ATTACKED | UF_MOVED | UF_ACTED | UF_SEEN_FIRING | UF_SEEN_MOVING);
    unit->flags |= UF_MAY_ATTACK | UF_MAY_MOVE;
    RestoreMovePoints(unit);
    if (!PlaceUnit(m.x, m.y, unit, 1, /*send=*/0, /*updateView=*/1)) return 0;
    // Rebuilt after the unit has its new hex and before the redraw, so that the map is not drawn
    // from old positions.
    BuildUnitLocationMap();
    if (show) RedrawMap(0, 1);
    return 1;
}

uint8_t PlayPickUpUnit(int32_t size, const uint8_t* payload, uint8_t show) {
    UnitRefPayload m;
    if (!Take(size, payload, MSG_PICKUP_UNIT, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr || !PickUpUnit(unit, 1)) return 0;
    // The unit has left its hex, so the location map has to be made anew before the redraw.
    BuildUnitLocationMap();
    if (show) RedrawMap(0, 1);
    return 1;
}

// The men arrive as an amount to add, the experience as the final value. A repeated message would
// therefore add men and charge the cost twice, but leave the experience as it is.
uint8_t PlayReplacement(int32_t size, const uint8_t* payload, uint8_t show) {
    ReplacementsPayload m;
    if (!Take(size, payload, MSG_REPLACEMENTS, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) {
        DebugLog(kLogErrors, "BAD UNIT \n");
        return 0;
    }
    CenterIfSeen(unit, show, unit->x, unit->y);
    // The men added never take the unit past its full strength.
    unit->curStrength = static_cast<uint8_t>(std::min<int32_t>(unit->curStrength + m.men, unit->maxStrength));
    AdjustPlayerCounter(m.cost, unit->player, 1);
    // Taking replacements uses up the unit's turn: it counts as having acted and may neither
    // attack nor move.
    unit->flags |= UF_ACTED;
    unit->flags &= ~static_cast<uint32_t>(UF_MAY_ATTACK | UF_MAY_MOVE);
    unit->experience = m.experience;
    // One level per 100 experience, rounded down and capped at 10: 250 gives level 2, 1200 gives
    // level 10.
    unit->level = static_cast<uint8_t>(std::min(m.experience / 100, 10));
    return 1;
}

// Leaves the justCleaningYN argument at 0, unlike RemovePlayerUnits, which removes units that were
// not beaten.
uint8_t PlayDestroyUnit(int32_t size, const uint8_t* payload, uint8_t) {
    DestroyUnitPayload m;
    if (!Take(size, payload, MSG_DESTROY_UNIT, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    RemoveUnit(unit, 0, 0);
    return 1;
}

uint8_t PlaySetActive(int32_t size, const uint8_t* payload, uint8_t) {
    SetActivePayload m;
    if (!Take(size, payload, MSG_SET_ACTIVE_UNIT, &m)) return 0;
    return SetUnitActive(m.player, m.unitIx, m.select, m.redraw, 1) ? 1 : 0;
}

uint8_t PlayAbortMove(int32_t size, const uint8_t* payload, uint8_t) {
    AbortMovePayload m;
    if (!Take(size, payload, MSG_ABORT_MOVE, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    // The sender's undo record replaces the local one first, so the abort works from the move the
    // sender made and not from whatever this machine stored last.
    gUndo = m.undo;
    AbortUnitMove(unit, 1);
    return 1;
}

// The terminator is forced because the name comes from outside. Each entry also brings the host's
// player count, which PlaySetScenario later compares with the count this guest's list was built
// for.
uint8_t PlaySetPlayer(int32_t size, const uint8_t* payload, uint8_t) {
    SetPlayerPayload m;
    if (!Take(size, payload, MSG_SET_PLAYER, &m)) return 0;
    m.name[sizeof m.name - 1] = '\0';
    SetMultiPlayerEntry(m.slot, m.playerID, m.name, m.army, m.host, 1);
    gMaxPlayers = m.numPlayers;
    return 1;
}

uint8_t PlaySetScenario(int32_t size, const uint8_t* payload, uint8_t) {
    SetScenarioPayload m;
    if (!Take(size, payload, MSG_SET_SCENARIO, &m)) return 0;
    // One byte longer than the field, so a name that fills it completely still ends in a zero.
    char name[sizeof m.name + 1] = {};
    std::memcpy(name, m.name, sizeof m.name);
    // A guest's list was made for the player count it began with; the host's
    // game may be for more players (its count came with the players' entries).
    if (!gIsHost && gMaxPlayers >= 2 && gMaxPlayers <= kMaxPlayers && gMaxPlayers != gMultiOptions.numPlayers) {
        // For example, a guest that began with 2 players and is told 3 builds the list again for
        // 3. This has to happen before SelectScenarioByName, which searches only the current list.
        gMultiOptions.numPlayers = gMaxPlayers;
        FreeScenarioList();
        BuildScenarioList(gMaxPlayers);
        gScenarioListTop = 0;
    }
    SelectScenarioByName(name);
    return 1;
}

// The sender's slot becomes the line's colour, so it is checked against the four players. The mode
// says which screen's chat gets the line. AddChatLine drops it silently when the set-up screen is
// not showing, and the result is 1 all the same.
uint8_t PlayChat(int32_t size, const uint8_t* payload, uint8_t) {
    ChatPayload m;
    if (!Take(size, payload, MSG_CHAT, &m)) return 0;
    m.text[sizeof m.text - 1] = '\0';
    if (m.sender >= kMaxPlayers) return 0;
    if (m.mode == GAME_MAIN) {
        AddBattleChatLine(m.text, m.sender, gGameMode == GAME_MAIN ? 1 : 0);
        return 1;
    }
    if (m.mode == GAME_MULTIPLAYER) {
        AddChatLine(m.text, m.sender);
        return 1;
    }
    return 0;
}

uint8_t PlayIncCounter(int32_t size, const uint8_t* payload, uint8_t) {
    SlotPayload m;
    Take(size, payload, MSG_INC_COUNTER, &m);
    return 0;
}

uint8_t PlayResend(int32_t size, const uint8_t* payload, uint8_t) {
    ResendPayload m;
    return Take(size, payload, MSG_RESEND, &m) ? 1 : 0;
}

uint8_t PlaySellUnit(int32_t size, const uint8_t* payload, uint8_t) {
    SellUnitPayload m;
    if (!Take(size, payload, MSG_SELL_UNIT, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    // The place table refers to the unit by index, so its entry goes before the unit itself is
    // removed.
    RemoveFromPlaceTable(m.unitIx);
    AdjustPlayerCounter(m.price, m.player, 0);
    RemoveUnit(unit, 0, 0);
    return 1;
}

uint8_t PlaySwapPlayer(int32_t size, const uint8_t* payload, uint8_t) {
    SwapPayload m;
    if (!Take(size, payload, MSG_SWAP_PLAYERS, &m)) return 0;
    // The 1 marks the swap as received, which keeps SwapMultiPlayer from sending it again.
    SwapMultiPlayer(m.a, m.b, 1);
    return 1;
}

uint8_t PlaySetPrestige(int32_t size, const uint8_t* payload, uint8_t) {
    SetPrestigePayload m;
    if (!Take(size, payload, MSG_SET_PRESTIGE, &m) || m.slot >= kMaxPlayers) return 0;
    gPrestigeMod[m.slot] = m.value;
    // While the army screen is open, what is left to spend must follow the new limit: a value of
    // 1500 with 600 used leaves 900.
    if (gGameMode == GAME_MANAGE) {
        gPanelDirty = 1;
        gScreenDirty = 1;
        gGloryAvailable = m.value - gGloryUsed;
    }
    ForceRedraw(1);
    return 1;
}

// The notice comes before QuitPlayer, which can clear the table entry that holds the name. The
// mode in the message becomes the reason and decides whether the player leaves the session, the
// set-up or the battle.
uint8_t PlayPlayerQuit(int32_t size, const uint8_t* payload, uint8_t) {
    PlayerQuitPayload m;
    if (!Take(size, payload, MSG_PLAYER_QUIT, &m) || m.slot >= kMaxPlayers) return 0;
    char name[sizeof gMultiPlayerTable[0].name];
    std::memcpy(name, gMultiPlayerTable[m.slot].name, sizeof name);
    name[sizeof name - 1] = '\0';
    ShowNoticeBox(0, 12, "%s %s ", name, GuiText(kPlayerQuitText));
    QuitPlayer(m.slot, m.mode);
    return 1;
}

uint8_t PlayTimeLimit(int32_t size, const uint8_t* payload, uint8_t) {
    TimeLimitPayload m;
    if (!Take(size, payload, MSG_TIME_LIMIT, &m)) return 0;
    gTurnTimeLimit = m.limit;
    return 1;
}

// The sender's record replaces the local one whole, in the slot the sender named. This is the
// receiving end of SendDeclareUnit and repeats the placement that DeclareUnits made there.
uint8_t PlayDeclareUnit(int32_t size, const uint8_t* payload, uint8_t) {
    UnitDeclarationPayload m;
    if (payload == nullptr || !IsMessageSize(size, kGameMessageSizes[MSG_UNIT_DECLARATION])) {
        DebugLog(kLogErrors, "invalid unit declaration message: size = %d, expected = %d\n", size,
                 kGameMessageSizes[MSG_UNIT_DECLARATION]);
        return 0;
    }
    std::memcpy(&m, payload, sizeof m);
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    *unit = m.unit;
    // An object index from the sender's machine means nothing here, so it is dropped before
    // PlaceUnitObject runs.
    unit->objectIx = -1;
    PlaceUnitObject(unit, m.player, 1);
    unit->status = UNIT_ARMY;
    return 1;
}

// Setting the flag releases WaitForDeclarations. It must arrive after the player's last unit,
// since the loop then goes on to the next slot.
uint8_t PlayEndDeclaration(int32_t size, const uint8_t* payload, uint8_t) {
    EndDeclarationPayload m;
    if (payload == nullptr || !IsMessageSize(size, kGameMessageSizes[MSG_END_DECLARATION])) {
        DebugLog(kLogErrors, "invalid end declaration message: size = %d, expected = %d\n", size,
                 kGameMessageSizes[MSG_END_DECLARATION]);
        return 0;
    }
    std::memcpy(&m, payload, sizeof m);
    if (m.player >= kMaxPlayers) return 0;
    gDeclared[m.player] = 1;
    return 1;
}

uint8_t PlayMultiSetup(int32_t size, const uint8_t* payload, uint8_t) {
    MultiOptions m;
    if (!Take(size, payload, MSG_MULTI_SETUP, &m)) return 0;
    // SetGameOptions clamps the player count, so a value outside 2 to 4 does not get into the
    // options.
    SetGameOptions(&m);
    return 1;
}

uint8_t PlayRaceRestriction(int32_t size, const uint8_t* payload, uint8_t) {
    RaceRestrictionPayload m;
    if (!Take(size, payload, MSG_RACE_RESTRICTION, &m)) return 0;
    SetRaceRestriction(m.on);
    return 1;
}

// On the booted machine the slot is its own, so HandlePlayerQuit leaves the session and shows the
// connection table. Elsewhere it only frees the slot. QuitPlayer checks the range.
uint8_t PlayBootPlayer(int32_t size, const uint8_t* payload, uint8_t) {
    BootPayload m;
    if (!Take(size, payload, MSG_BOOT, &m)) return 0;
    QuitPlayer(m.slot, GAME_MULTIPLAYER);
    return 1;
}

uint8_t PlayGameDescription(int32_t size, const uint8_t* payload, uint8_t) {
    TextPayload m;
    if (!Take(size, payload, MSG_GAME_DESCRIPTION, &m)) return 0;
    m.text[sizeof m.text - 1] = '\0';
    std::snprintf(gScenarioDescription, sizeof gScenarioDescription, "%s", m.text);
    return 1;
}

uint8_t PlayRestUnit(int32_t size, const uint8_t* payload, uint8_t) {
    UnitRefPayload m;
    if (!Take(size, payload, MSG_UNIT_REST, &m)) return 0;
    UnitRecord* unit = GetUnit(m.player, m.unitIx);
    if (unit == nullptr) return 0;
    return RestUnit(unit, m.player, m.unitIx, 1) ? 1 : 0;
}

// Row 0 and rows from kPowerRows up are refused, as is a row without a handler.
uint8_t PlayCastThaumer(int32_t size, const uint8_t* payload, uint8_t) {
    CastThaumerPayload m;
    if (!Take(size, payload, MSG_CAST_THAUMER, &m) || m.power < 1 || m.power >= kPowerRows) return 0;
    const TargetCallback cast = gThaumerPowers[m.power].handler;
    if (cast == nullptr) return 0;
    // Set before the call, because the handler is passed only the hex and a flag, not which power
    // is being cast.
    gCastPower = m.power;
    cast(m.x, m.y, 1);
    FinishPowerCast(GetUnit(gActivePlayer, gActiveUnit));
    return 1;
}

// The question is asked in a box, so the handler does not go on until the player has answered.
uint8_t PlaySaveGame(int32_t size, const uint8_t* payload, uint8_t) {
    SaveGamePayload m;
    if (!Take(size, payload, MSG_SAVE_GAME, &m)) return 0;
    m.name[sizeof m.name - 1] = '\0';
    if (ShowMessageBox(0, 12, "Do you wish to save this game as %s?", m.name)) {
        char path[260];
        MakeSavePath(m.name, path);
        // The previous file of that name goes only when the new one is whole.
        if (SaveGameToFile(path, 0, 0)) {
            ShowMessageBox(0, 12, "%s %s", m.name, GuiText(kSavedText));
        } else {
            ShowNoticeBox(0, 12, "%s could not be saved.", m.name);
        }
    }
    // Sent after a yes, a no and a failed save alike, or the asking machine would get no answer. A
    // done message therefore means that the player has answered, not that a file exists.
    MessageSaveGameDone(static_cast<uint8_t>(gWhichPlayerAmI));
    return 1;
}

uint8_t PlaySaveGameDone(int32_t size, const uint8_t* payload, uint8_t) {
    SlotPayload m;
    if (!Take(size, payload, MSG_SAVE_GAME_DONE, &m) || m.slot >= kMaxPlayers) return 0;
    gPlayerSaved[m.slot] = 1;
    return 1;
}

uint8_t PlaySaveGameDesc(int32_t size, const uint8_t* payload, uint8_t) {
    TextPayload m;
    if (!Take(size, payload, MSG_SAVE_GAME_DESC, &m)) return 0;
    m.text[sizeof m.text - 1] = '\0';
    std::snprintf(gSaveDescription, sizeof gSaveDescription, "%s", m.text);
    return 1;
}

// Takes over the values of two units as they stand on the sender's machine, not as changes. Both
// units must be found before either is written, so a bad reference leaves both alone.
uint8_t PlayUnitStats(int32_t size, const uint8_t* payload, uint8_t) {
    UnitStatsPayload m;
    if (!Take(size, payload, MSG_UNIT_STATS, &m)) return 0;
    UnitRecord* a = GetUnit(m.playerA, m.unitA);
    UnitRecord* b = GetUnit(m.playerB, m.unitB);
    if (a == nullptr || b == nullptr) return 0;
    // Writes the record's fields and nothing else: the position changes without the unit's map
    // object or the location map being brought up to date here.
    const auto apply = [](UnitRecord* u, int16_t x, int16_t y, int16_t experience, uint8_t wounds, uint8_t casualties,
                          uint8_t strength, const int16_t* specials) {
        u->x = x;
        u->y = y;
        u->experience = experience;
        u->wounds = wounds;
        u->casualties = casualties;
        u->curStrength = strength;
        std::memcpy(u->special_IX, specials, sizeof u->special_IX);
    };
    apply(a, m.xA, m.yA, m.experienceA, m.woundsA, m.casualtiesA, m.strengthA, m.specialsA);
    apply(b, m.xB, m.yB, m.experienceB, m.woundsB, m.casualtiesB, m.strengthB, m.specialsB);
    return 1;
}

// All four players are compared even after a mismatch, so the log shows each pair of sums. A
// single difference makes the verdict 0. The sums travel as signed numbers and are compared as
// unsigned: -1 equals 0xFFFFFFFF.
void VerifyChecksums(const int32_t sums[4]) {
    uint8_t verdict = 1;
    uint32_t here[kMaxPlayers];
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        here[p] = PlayerUnitsCrc(p);
        if (static_cast<uint32_t>(sums[p]) != here[p]) verdict = 0;
    }
    DebugLog(kLogNotes, "end-of-turn checksums of turn %d %08x %08x %08x %08x: %s %08x %08x %08x %08x\n", gGameTurn,
             static_cast<uint32_t>(sums[0]), static_cast<uint32_t>(sums[1]), static_cast<uint32_t>(sums[2]),
             static_cast<uint32_t>(sums[3]), verdict ? "agree" : "differ from", here[0], here[1], here[2], here[3]);
    MessageChecksumValid(static_cast<uint8_t>(gWhichPlayerAmI), verdict);
}

uint8_t PlayChecksum(int32_t size, const uint8_t* payload, uint8_t) {
    ChecksumPayload m;
    if (!Take(size, payload, MSG_CHECKSUM, &m)) return 0;
    // The packed record's sums lie unaligned: read them through a copy.
    int32_t sums[4];
    std::memcpy(sums, m.sums, sizeof sums);
    VerifyChecksums(sums);
    return 1;
}

uint8_t PlayChecksumValid(int32_t size, const uint8_t* payload, uint8_t) {
    ChecksumValidPayload m;
    if (!Take(size, payload, MSG_CHECKSUM_VALID, &m) || m.slot >= kMaxPlayers) return 0;
    gChecksumOk[m.slot] = m.verdict;
    gChecksumReceived[m.slot] = 1;
    // Assumes that all the verdicts are in and takes it back if one is missing. With three of four
    // received it stays 0. It says only that they have arrived; whether they agree is kept in
    // gChecksumOk.
    gChecksumValid = 1;
    for (uint8_t received : gChecksumReceived) {
        if (!received) gChecksumValid = 0;
    }
    return 1;
}

// A message with done at 0 puts the overlay up, any other value takes it down. The two players
// concerned read who their partner is, the rest read both numbers.
uint8_t PlayResync(int32_t size, const uint8_t* payload, uint8_t) {
    ResyncPayload m;
    if (!Take(size, payload, MSG_RESYNC, &m)) return 0;
    gShowNoticeOverlay = m.done == 0 ? 1 : 0;
    gResyncPlayer = m.player1;
    gResyncPeer = m.player2;
    if (m.done == 0) {
        const int32_t local = gWhichPlayerAmI;
        if (local == m.player1 || local == m.player2) {
            const int32_t other = local == m.player1 ? m.player2 : m.player1;
            const char* text = GuiText(kResyncWithYouText);
            // The text serves as the format itself, so it is used that way only when it takes
            // exactly the number passed; otherwise it is shown as plain text. Slots are shown
            // counting from 1, so slot 2 appears as 3.
            if (FormatTakes(text, "d")) {
                SetNoticeText(0, 12, text, other + 1);
            } else {
                SetNoticeText(0, 12, "%s", text);
            }
        } else {
            const char* text = GuiText(kResyncOthersText);
            if (FormatTakes(text, "dd")) {
                SetNoticeText(0, 12, text, m.player1 + 1, m.player2 + 1);
            } else {
                SetNoticeText(0, 12, "%s", text);
            }
        }
    }
    ForceRedraw(1);
    return 1;
}

// The table is indexed by message type, so its order must follow the MSG_ values and a new type
// needs its handler at the same position. Callers must expect null: for a type out of range, for
// the end of turn and for a resend, even though the latter has an entry.
PlayHandler GetPlayHandler(int32_t type) {
    static constexpr PlayHandler kHandlers[kGameMessageTypes] = {
        PlayStartMsg,       PlayMoveUnit,        nullptr,
        PlayAttack,         PlaySetSeed,         PlayChangeMount,
        PlayDisembark,      PlayEmbark,          PlayPurchase,
        PlayPlaceUnit,      PlayPickUpUnit,      PlayReplacement,
        PlayDestroyUnit,    PlaySetActive,       PlayAbortMove,
        PlaySetPlayer,      PlaySetScenario,     PlayChat,
        PlayIncCounter,     PlayResend,          PlaySellUnit,
        PlaySwapPlayer,     PlaySetPrestige,     PlayPlayerQuit,
        PlayTimeLimit,      PlayReceipt,         PlayDeclareUnit,
        PlayEndDeclaration, PlayMultiSetup,      PlayRaceRestriction,
        PlayBootPlayer,     PlayGameDescription, PlayRestUnit,
        PlayCastThaumer,    PlaySaveGame,        PlaySaveGameDone,
        PlaySaveGameDesc,   PlayUnitStats,       PlayChecksum,
        PlayChecksumValid,  PlayResync,
    };
    if (type < 0 || type >= kGameMessageTypes || type == MSG_END_OF_TURN || type == MSG_RESEND) return nullptr;
    return kHandlers[type];
}

// True when the other active players all share one side and the given slot is not on it. With
// sides 0, 1, 1, slot 0 gives true, while slot 1 gives false because the others hold 0 and 1. With
// nobody else active the answer is false.
bool SidesAllied(int32_t slot) {
    if (slot < 0 || slot >= kMaxPlayers) return false;
    int32_t side = -1;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (p == slot || !gPlayers[p].active) continue;
        if (side == -1) side = gPlayers[p].side;
        if (gPlayers[p].side != side) return false;
    }
    return side != -1 && side != gPlayers[slot].side;
}

void RemovePlayerUnits(int32_t slot) {
    if (slot < 0 || slot >= kMaxPlayers) return;
    if (SidesAllied(slot)) {
        gForcedWinner = gPlayers[slot].side;
        gForcedWinner2 = 3;
        EndGameNow();
        // The forced winner is meant for this one call of EndGameNow; left in place, it would
        // still be set when a later game ends.
        gForcedWinner = 255;
    }
    // The units leave with their player: they were not beaten, so they award
    // no glory, and an emptied side does not end the battle for the others
    // (it ends above when only allies are left).
    for (UnitRecord& unit : gUnits[slot]) {
        if (unit.status != UNIT_FREE) RemoveUnit(&unit, 0, /*justCleaningYN=*/1);
    }
    // Cleared only after SidesAllied has been asked and the units are gone. The lower gMaxPlayers
    // is what lets the next quit see that just two players are left.
    gPlayers[slot].active = 0;
    if (gMaxPlayers > 0) --gMaxPlayers;
    RedrawMap(0, 1);
    gScreenDirty = 1;
}

// The reason picks one of three ways out: 1 leaves the session for the title screen,
// GAME_MULTIPLAYER frees a slot of the set-up, and the rest take a player out of a running game.
void QuitPlayer(int32_t slot, int32_t reason) {
    if (slot < 0 || slot >= kMaxPlayers) return;
    // Once both tables have dropped the slot, a further quit does nothing, for instance a late
    // message from a player already given up on.
    if (!gPlayers[slot].active && !gMultiPlayerTable[slot].used) return;
    if (reason == 1) {
        LeaveSession();
        SetGameMode(GAME_TITLE, 1);
        return;
    }
    if (reason == GAME_MULTIPLAYER) {
        // The host flag is left standing, because HandlePlayerQuit still has to see whether the
        // host is the one who left.
        gPlayers[slot].active = 0;
        gMultiPlayerTable[slot].used = 0;
        ForgetReceiptsOf(slot);
        HandlePlayerQuit(slot);
        return;
    }
    // Out of a running game: nobody waits for it any more, neither for its
    // receipts, its declarations nor its verdict on an end of turn.
    std::memset(&gMultiPlayerTable[slot], 0, sizeof gMultiPlayerTable[slot]);
    ForgetReceiptsOf(slot);
    gDeclared[slot] = 1;
    // A missing verdict is entered as agreeing, since none will come from this player any more.
    // The completeness flag is then worked out again as in PlayChecksumValid, because this may
    // have been the last one awaited.
    if (!gChecksumReceived[slot]) {
        gChecksumReceived[slot] = 1;
        gChecksumOk[slot] = 1;
        gChecksumValid = 1;
        for (uint8_t received : gChecksumReceived) {
            if (!received) gChecksumValid = 0;
        }
    }
    // Tested before RemovePlayerUnits lowers the count: in a game of three the first quit plays on
    // with two, and the second ends the game here.
    if (gMaxPlayers <= 2) {
        // The other player in the game wins (the local player's own quit counts as its defeat).
        int32_t other = -1;
        for (int32_t p = 0; p < kMaxPlayers && other < 0; ++p) {
            if (p != slot && gPlayers[p].active) other = p;
        }
        // When no other active player is found, a neighbouring slot stands in so that the index
        // stays valid: slot 1 for a leaving slot 0, slot 0 for the others.
        gForcedWinner = gPlayers[other >= 0 ? other : (slot != 0 ? 0 : 1)].side;
        gForcedWinner2 = slot == gWhichPlayerAmI ? 1 : 3;
        EndGameNow();
        gForcedWinner = 255;
        return;
    }
    // Before the battle begins no turn is running, whatever gActivePlayer
    // still says from an earlier game.
    const bool wasActive = slot == gActivePlayer && !gStartingNetworkGame;
    // wasActive is taken before this call because the removal changes the game's state. The test
    // of gVictoryResult after it keeps a battle that has been decided from beginning another turn.
    RemovePlayerUnits(slot);
    // A player who leaves in its own turn hands the turn on, or the game would wait for it.
    if (wasActive && gVictoryResult == -1 && EndPlayerTurn(1) == -1) StartGameTurn(1, 1);
}

// Sends a player who stopped answering down the same path as one who quits the battle.
// WaitForDeclarations calls it while the start is still running, which is why QuitPlayer checks
// gStartingNetworkGame.
void PlayerLost(int32_t slot) { QuitPlayer(slot, GAME_MAIN); }
