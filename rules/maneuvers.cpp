// Squad maneuvers: the table, the selection and its glory deposit, the
// targeting mode of the battle screen, and the nine handlers. A handler's
// rules (its tests and its effect on the game state) are ResolveManeuver;
// the handler adds the animation.
#include "rules/maneuvers.h"

#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_tables.h"
#include "rules/side_sight.h"
#include "rules/specials.h"
#include "screens/battle_screen.h"
#include "engine/buttons.h"
#include "engine/modal_loops.h"
#include "engine/map_objects.h"
#include "world/animation.h"
#include "world/damage.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_events.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/unit_placement.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include <algorithm>

// Runs the special actions a player pays for with glory. Selecting one takes its cost as a
// deposit, activating it installs the row's handler as the target callback and enters targeting
// mode, and the handler then either judges a hex (checkOnly) or carries out the effect there.
// Cancelling refunds the deposit and drops the selection, while ending the targeting leaves both
// alone. The table is indexed by maneuver number, so its rows must stay in number order, and a row
// without a handler is one that needs no targeting.
const ManeuverDef gManeuvers[kManeuverCount] = {
    {0, 0, 0, MANEUVER_TARGET_NONE, 0, nullptr},
    {1, 50, 3, MANEUVER_TARGET_EMPTY_HEX, 1, ManeuverBoobyTrap},
    {2, 200, 0, MANEUVER_TARGET_NONE, 0, nullptr},
    {3, 75, 3, MANEUVER_TARGET_OWN_UNIT, 0, ManeuverCrackShot},
    {4, 100, 3, MANEUVER_TARGET_OTHER_UNIT, 0, ManeuverCravenCowardice},
    {5, 75, 3, MANEUVER_TARGET_OWN_UNIT, 0, nullptr},
    {6, 75, 3, MANEUVER_TARGET_OTHER_UNIT, 1, HaywireBomb},
    {7, 125, 3, MANEUVER_TARGET_OWN_UNIT, 0, ManeuverInsaneCourage},
    {8, 50, 2, MANEUVER_TARGET_ANY_HEX, 0, ManeuverBarrage},
    {9, 100, 2, MANEUVER_TARGET_OTHER_UNIT, 0, ManeuverSabotage},
    {10, 100, 3, MANEUVER_TARGET_OTHER_UNIT, 1, VirusBomb},
    {11, 350, 3, MANEUVER_TARGET_OTHER_UNIT, 1, ManeuverVortexBomb},
};

// Set by ActivateManeuver just before it enters targeting mode; CancelManeuver and
// EndManeuverTargeting both clear it.
TargetCallback gTargetCallback = nullptr;

namespace {

constexpr int16_t kManeuverButton = 10;
constexpr int kNoTargetText = 353;
// Each maneuver owns a run of 12 consecutive frames in the shape table; at 100 ms a frame, one
// animation takes about 1.2 seconds.
constexpr int16_t kFramesPerManeuver = 12;
constexpr int32_t kFrameMs = 100;
constexpr int32_t kAnimationWidth = 169;
constexpr int32_t kAnimationHeight = 104;
// The hot spot is half the width and height (169 / 2 = 84, 104 / 2 = 52), which centres the
// animation on its hex.
constexpr int16_t kAnimationHotX = 84;
constexpr int16_t kAnimationHotY = 52;
constexpr uint16_t kHeroic = 8;
constexpr int16_t kVirusDamage = 10;
constexpr int16_t kBarrageDamage = 16;
constexpr int32_t kVortexRemovalChance = 50;  // 1d100 at or below removes a single entity
constexpr uint8_t kNeighbourDirections[6] = {1, 2, 3, 5, 6, 7};
// The low four bits of spotState are replaced as one value; the high bits must survive the change.
constexpr uint8_t kSpottedMask = 0x0F;

// 0 passes too: its row stands for no maneuver and costs nothing, which lets a selection be
// dropped through the same path.
bool IsManeuverNumber(int32_t n) { return n >= 0 && n < kManeuverCount; }

// The deposit a selection holds: its cost, none for a number without a row.
int16_t DepositOf(int32_t n) { return IsManeuverNumber(n) ? gManeuvers[n].cost : 0; }

// The active player's selected maneuver, or 0 when it has none usable.
uint16_t ActiveManeuver() {
    // A null answer means the selection is usable, so a non-null one is the refusal. The same call
    // checks the player index before it is used on the next line.
    if (CheckSelectedManeuver(gActivePlayer) != nullptr) return MANEUVER_NONE;
    return static_cast<uint16_t>(gPlayerRecords[gActivePlayer].selectedManeuver);
}

uint8_t ActiveSide() { return GetSideMatchingPlayer(gActivePlayer); }

// The unit on the hex as the acting player's side sees it; logged when a
// handler that needs one finds none.
UnitRecord* HandlerUnit(int16_t x, int16_t y, const char* handler) {
    UnitRecord* unit = UnitSeenBySide(x, y, ActiveSide());
    if (unit == nullptr) DebugLog(0, "%s was not passed a valid unit\n", handler);
    return unit;
}

// Compares players, not sides: an ally's unit is not the active player's and so counts as
// another's.
bool IsActivePlayers(const UnitRecord* unit) { return unit->player == gActivePlayer; }

void Animate(HexAnimation animate, int16_t x, int16_t y) {
    // A null animate lets the rules run with nothing shown.
    if (animate != nullptr) animate(x, y);
}

// An own unit that has not attacked this turn fires with its opponents'
// armour halved until the turn ends.
bool CrackShot(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    UnitRecord* unit = HandlerUnit(x, y, "ManeuverCrackShot");
    if (unit == nullptr || !IsActivePlayers(unit) || (unit->flags & UF_ATTACKED)) return false;
    // Past this point the call can still fail, because AddSpecial may refuse; a passed check is no
    // promise of success.
    if (checkOnly) return true;
    if (!AddSpecial(unit, SPECIAL_M_CRACK_SHOT)) return false;
    // The new special has to be in place before the stats are worked out again.
    RecalcUnitStats(unit);
    Animate(animate, x, y);
    return true;
}

// A beaten enemy unit (broken, or with half its men or fewer) that is not
// heroic leaves the battle.
bool CravenCowardice(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    UnitRecord* unit = HandlerUnit(x, y, "ManeuverCravenCowardice");
    if (unit == nullptr) return false;
    // The halving rounds down: of 5 men at full strength, 2 left count as beaten and 3 do not. A
    // broken unit qualifies at any strength.
    const bool beaten = (unit->flags & UF_BROKEN) || unit->curStrength <= unit->maxStrength / 2;
    if (!beaten || HasSpecial(unit, kHeroic) != 0 || IsActivePlayers(unit) || unit->status <= UNIT_ARMY) return false;
    if (checkOnly) return true;
    RemoveUnit(unit, 1, 0);
    Animate(animate, x, y);
    return true;
}

// An enemy artillery unit damages itself when it next attacks.
bool Sabotage(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    UnitRecord* unit = HandlerUnit(x, y, "ManeuverSabotage");
    if (unit == nullptr || unit->Equipment()->classType != CLASS_ARTILLERY || IsActivePlayers(unit)) return false;
    if (checkOnly) return true;
    // Nothing is hurt now; the flag only marks the unit for later.
    unit->flags |= UF_SABOTAGED;
    Animate(animate, x, y);
    return true;
}

// Direct damage 10, defence not counted, to a unit that is not a vehicle.
bool Virus(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    UnitRecord* unit = HandlerUnit(x, y, "VirusBomb");
    // Ownership is not tested here. The row's target kind keeps the player's own units out, in
    // CheckManeuverTarget, before this handler is asked.
    if (unit == nullptr || (unit->Equipment()->unitFlags & EQUIP_VEHICLE)) return false;
    if (checkOnly) return true;
    const bool hurt = DirectDamage(unit, kVirusDamage, 0, 0, 0);
    if (hurt) Animate(animate, x, y);
    return hurt;
}

// A vehicle breaks down.
bool Haywire(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    UnitRecord* unit = HandlerUnit(x, y, "HaywireBomb");
    if (unit == nullptr || !(unit->Equipment()->unitFlags & EQUIP_VEHICLE)) return false;
    if (checkOnly) return true;
    // This is the same flag that marks a unit as broken elsewhere, so a vehicle hit by this passes
    // CravenCowardice's beaten test at full strength, and InsaneCourage repairs it.
    unit->flags |= UF_BROKEN;
    Animate(animate, x, y);
    return true;
}

// An own unit is rallied: unbroken, ready to move and attack with its full
// move points, and its wounded men back in the ranks.
bool InsaneCourage(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    UnitRecord* unit = HandlerUnit(x, y, "ManeuverInsaneCourage");
    if (unit == nullptr || !IsActivePlayers(unit) || unit->status <= UNIT_ARMY) return false;
    if (checkOnly) return true;
    // UF_ATTACKED is not among the flags cleared, so a rallied unit that had attacked is still
    // refused by CrackShot.
    unit->flags &= ~static_cast<uint32_t>(UF_BROKEN | UF_MOVED | UF_ACTED);
    unit->flags |= UF_MAY_ATTACK | UF_MAY_MOVE;
    RestoreMovePoints(unit);
    if (unit->player < kMaxPlayers && gPlayers[unit->player].side == gViewSide) {
        // For example 0x35 becomes 0x31: the low half is set to 1 and the high half is kept.
        unit->spotState = static_cast<uint8_t>((unit->spotState & ~kSpottedMask) | 1);
    }
    // With 4 men fighting and 3 wounded the unit returns to 7; casualties stay lost. The wounds
    // are zeroed afterwards, so the same men cannot be added twice.
    unit->curStrength = static_cast<uint8_t>(unit->curStrength + unit->wounds);
    unit->wounds = 0;
    Animate(animate, x, y);
    return true;
}

// Direct damage 16 against defence on the hex and its six neighbours,
// friend and foe alike.
bool Barrage(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    if (checkOnly) return true;
    // The animation plays before the damage here, and the result is true even if no unit stands on
    // the seven hexes.
    Animate(animate, x, y);
    const uint8_t side = ActiveSide();
    if (UnitRecord* unit = UnitSeenBySide(x, y, side)) DirectDamage(unit, kBarrageDamage, 0, 0, 1);
    for (uint8_t direction : kNeighbourDirections) {
        // StepHex changes its arguments in place, so each direction starts again from the centre
        // hex. Neighbours beyond the map edge are skipped.
        int16_t column = x;
        int16_t row = y;
        if (!StepHex(direction, &column, &row) || !IsMapHex(column, row)) continue;
        if (UnitRecord* unit = UnitSeenBySide(column, row, side)) DirectDamage(unit, kBarrageDamage, 0, 0, 1);
    }
    return true;
}

// Halves a unit, or may sweep away a single creature that is not a key unit.
bool Vortex(int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    UnitRecord* unit = HandlerUnit(x, y, "ManeuverVortexBomb");
    if (unit == nullptr) return false;
    if (checkOnly) return true;
    Animate(animate, x, y);
    if (unit->flags & UF_SINGLE_ENTITY) {
        // A key unit is excluded before the roll, so no die is spent on it. Surviving the roll
        // still returns true: the maneuver has been used.
        if (!(unit->flags & UF_KEY_UNIT) && ROLL_DICE(1, 100) <= kVortexRemovalChance) RemoveUnit(unit, 0, 0);
        return true;
    }
    // The loss rounds down, so 7 men lose 3 and keep 4, and a single man loses none. A unit with
    // men left is therefore never wiped out by this branch.
    const uint8_t half = static_cast<uint8_t>(unit->curStrength / 2);
    unit->curStrength = static_cast<uint8_t>(unit->curStrength - half);
    unit->casualties = static_cast<uint8_t>(unit->casualties + half);
    return true;
}

}  // namespace

// Returns null when the selection is usable, otherwise a reason fit for the log.
const char* CheckSelectedManeuver(int32_t player) {
    if (player < 0 || player >= kMaxPlayers) return "no such player";
    if (!IsManeuverNumber(gPlayerRecords[player].selectedManeuver)) return "the selected maneuver has no row";
    return nullptr;
}

bool SelectManeuverFor(int32_t player, int16_t n) {
    if (player < 0 || player >= kMaxPlayers || !IsManeuverNumber(n)) return false;
    PlayerStatsRecord& record = gPlayerRecords[player];
    // The deposit already held counts towards the new cost. With 30 glory and a deposit of 50, a
    // maneuver costing 75 is affordable (80 available) and the glory changes by 50 - 75 = -25. A
    // refusal leaves the old selection and its deposit as they were.
    const int32_t available = record.glory + DepositOf(record.selectedManeuver);
    if (available < gManeuvers[n].cost) return false;
    // The old deposit is read from selectedManeuver, so the glory must be settled before the next
    // line overwrites it.
    record.glory = AddGlory(record.glory, DepositOf(record.selectedManeuver) - gManeuvers[n].cost);
    record.selectedManeuver = n;
    return true;
}

void SelectManeuver(uint16_t n) {
    // Always selects for player 0, whoever is active. The range test comes before the cast, so a
    // large unsigned value cannot turn negative.
    if (n < kManeuverCount) SelectManeuverFor(0, static_cast<int16_t>(n));
}

void ActivateManeuver() {
    if (gActivePlayer < 0 || gActivePlayer >= kMaxPlayers) return;
    const int16_t n = gPlayerRecords[gActivePlayer].selectedManeuver;
    // An unusable or unset selection goes through CancelManeuver, which refunds any deposit and
    // resets the button and mode as well.
    if (n == MANEUVER_NONE || !IsManeuverNumber(n) || gManeuvers[n].activation == 0) {
        CancelManeuver();
        return;
    }
    const ManeuverDef& row = gManeuvers[n];
    if (row.activation == 2 && row.targetKind == MANEUVER_TARGET_NONE) {
        if (row.handler != nullptr) CancelManeuver();
        return;
    }
    // A maneuver without a handler acts while it is selected: there is
    // nothing to target, so it stays selected.
    if (row.handler == nullptr) return;
    gTargetCallback = row.handler;
    SetGameMode(GAME_MANEUVER_TARGET, 0);
}

void CancelManeuver() {
    if (gActivePlayer >= 0 && gActivePlayer < kMaxPlayers) {
        PlayerStatsRecord& record = gPlayerRecords[gActivePlayer];
        // The refund must come before the selection is cleared, since the selection tells how much
        // was deposited. A second cancel finds 0 selected and refunds nothing.
        record.glory = AddGlory(record.glory, DepositOf(record.selectedManeuver));
        record.selectedManeuver = MANEUVER_NONE;
    }
    gTargetCallback = nullptr;
    // Tested so that cancelling outside targeting mode does not throw the player back to an older
    // mode.
    if (gGameMode == GAME_MANEUVER_TARGET) SetGameMode(gPrevGameMode, 0);
    EnableTableButton(gMainButtons, kManeuverButton, 0);
}

// Leaves targeting without a refund: the selection and its deposit stay in the player's record,
// unlike in CancelManeuver.
void EndManeuverTargeting() {
    gTargetCallback = nullptr;
    if (gGameMode == GAME_MANEUVER_TARGET) SetGameMode(gPrevGameMode, 0);
}

bool CheckManeuverTarget(int16_t x, int16_t y) {
    const char* refusal = CheckSelectedManeuver(gActivePlayer);
    if (refusal != nullptr) {
        DebugLog(0, "CheckManeuverTarget: %s\n", refusal);
        return false;
    }
    const ManeuverDef& row = gManeuvers[gPlayerRecords[gActivePlayer].selectedManeuver];
    if (!IsMapHex(x, y)) return false;
    // The handler is asked with checkOnly set, so a hex is judged by the same tests that guard the
    // real effect, and nothing changes. A row without a handler has no further objection.
    const auto handlerAllows = [&] { return row.handler == nullptr || row.handler(x, y, 1); };
    if (row.targetKind == MANEUVER_TARGET_ANY_HEX) return true;
    // The lookup goes by what the active side sees, so the answer for a hex matches the player's
    // own view of it.
    const UnitRecord* unit = UnitSeenBySide(x, y, ActiveSide());
    switch (row.targetKind) {
        case MANEUVER_TARGET_EMPTY_HEX:
            return unit == nullptr && handlerAllows();
        case MANEUVER_TARGET_EMPTY_OWN_SIDE_HEX:
            return unit == nullptr && HexOwnerSideNext(x, y) == ActiveSide() && handlerAllows();
        case MANEUVER_TARGET_OWN_UNIT:
            return unit != nullptr && IsActivePlayers(unit) && handlerAllows();
        case MANEUVER_TARGET_OTHER_UNIT:
            return unit != nullptr && !IsActivePlayers(unit) && handlerAllows();
        case MANEUVER_TARGET_ANY_UNIT:
            return unit != nullptr && handlerAllows();
        // A maneuver that takes no target ends here, with a notice instead of a silent refusal.
        default:
            // A text from a file is shown, never used as a format.
            ShowNoticeBox(0, 0, "%s", gGuiText[kNoTargetText] != nullptr ? gGuiText[kNoTargetText] : "");
            return false;
    }
}

void PlayManeuverAnimation(int16_t x, int16_t y) {
    const int16_t objectIx = AllocObject(kAnimationWidth, kAnimationHeight);
    // With no object to be had the animation is skipped; the maneuver's effect does not depend on
    // it.
    if (!IsObjectIndex(objectIx)) return;
    ObjectRecord& object = gObject[objectIx];
    object.shapeTable = &gManeuverFxShapes;
    object.kind = kOtherObject;
    object.rot = 0;
    // The frames follow the active player's selection, not the handler that called, so the
    // selection must still stand while this plays.
    const int16_t maneuver = static_cast<int16_t>(ActiveManeuver());
    // Maneuver 1 owns the first run, so maneuver 3 starts at (3 - 1) * 12 = 24 and shows frames 24
    // to 35. The max keeps a selection of 0 at frame 0.
    object.frame = static_cast<int16_t>(std::max(maneuver - 1, 0) * kFramesPerManeuver);
    object.flags &= ~static_cast<uint32_t>(OBJ_MOVING);
    object.hotX = kAnimationHotX;
    object.hotY = kAnimationHotY;
    object.x = HexColToX(x, y);
    object.y = HexRowToY(y);
    BeginObjectMotion(objectIx, 1, 0);
    // The waits switch modes; the mode to return to stays what it was.
    const int32_t prevMode = gPrevGameMode;
    // The function holds up its caller until all 12 frames have been shown, and only then gives
    // the object back.
    for (int16_t step = 0; step < kFramesPerManeuver; ++step) {
        DrawActiveObjects();
        gScreenDirty = 1;
        WaitMs(kFrameMs, 1);
        ++gObject[objectIx].frame;
    }
    gPrevGameMode = prevMode;
    FreeObject(objectIx);
}

// With checkOnly each branch returns before it changes or shows anything. Numbers whose table row
// has no handler fall to the default and give false.
bool ResolveManeuver(uint16_t maneuver, int16_t x, int16_t y, uint8_t checkOnly, HexAnimation animate) {
    switch (maneuver) {
        case MANEUVER_BOOBY_TRAP:
            if (checkOnly) return true;
            // The hex must be on the map: CheckManeuverTarget establishes that before it asks a
            // handler, and it is not tested again here.
            GetHexCellA(x, y)->setBoobyTrap(/*on=*/true);
            Animate(animate, x, y);
            return true;
        case MANEUVER_CRACK_SHOT:
            return CrackShot(x, y, checkOnly, animate);
        case MANEUVER_CRAVEN_COWARDICE:
            return CravenCowardice(x, y, checkOnly, animate);
        case MANEUVER_HAYWIRE_BOMB:
            return Haywire(x, y, checkOnly, animate);
        case MANEUVER_INSANE_COURAGE:
            return InsaneCourage(x, y, checkOnly, animate);
        case MANEUVER_BARRAGE:
            return Barrage(x, y, checkOnly, animate);
        case MANEUVER_SABOTAGE:
            return Sabotage(x, y, checkOnly, animate);
        case MANEUVER_VIRUS_BOMB:
            return Virus(x, y, checkOnly, animate);
        case MANEUVER_VORTEX_BOMB:
            return Vortex(x, y, checkOnly, animate);
        default:
            return false;
    }
}

// These wrappers give each maneuver the plain signature the table and gTargetCallback need. Each
// passes its own number, so the effect does not depend on what is selected.
bool ManeuverBoobyTrap(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_BOOBY_TRAP, x, y, checkOnly, PlayManeuverAnimation);
}
bool ManeuverCrackShot(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_CRACK_SHOT, x, y, checkOnly, PlayManeuverAnimation);
}
bool ManeuverCravenCowardice(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_CRAVEN_COWARDICE, x, y, checkOnly, PlayManeuverAnimation);
}
bool HaywireBomb(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_HAYWIRE_BOMB, x, y, checkOnly, PlayManeuverAnimation);
}
bool ManeuverInsaneCourage(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_INSANE_COURAGE, x, y, checkOnly, PlayManeuverAnimation);
}
// CheckManeuverTarget accepts any map hex for this one without calling it, so its checkOnly answer
// is not consulted there.
bool ManeuverBarrage(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_BARRAGE, x, y, checkOnly, PlayManeuverAnimation);
}
bool ManeuverSabotage(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_SABOTAGE, x, y, checkOnly, PlayManeuverAnimation);
}
// A real call can return false after a passed check, when DirectDamage reports no harm; nothing is
// animated then.
bool VirusBomb(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_VIRUS_BOMB, x, y, checkOnly, PlayManeuverAnimation);
}
bool ManeuverVortexBomb(int16_t x, int16_t y, uint8_t checkOnly) {
    return ResolveManeuver(MANEUVER_VORTEX_BOMB, x, y, checkOnly, PlayManeuverAnimation);
}
