// Thaumer powers: the table, the power buttons and targeting of the battle
// screen, the end of a cast, the animation, the twelve handlers and the
// replay of a cast received from another player. A handler checks its
// target, announces the cast, then applies the power's rules
// (ApplyPowerEffect) with the animation shown for each hex affected.
#include "rules/thaumer_powers.h"

#include "engine/audio.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/modal_loops.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "net/senders.h"
#include "rules/combatants.h"
#include "rules/morale.h"
#include "rules/power_scoring.h"
#include "rules/side_sight.h"
#include "rules/specials.h"
#include "screens/battle_screen.h"
#include "world/animation.h"
#include "world/damage.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_events.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include <algorithm>

// Carries a thaumer power from the button press through targeting and casting to the caster's
// settlement. A press stores the power in gCastPower and either runs its handler at once on the
// caster's hex or leaves the handler in gTargetCallback for the targeting mode. Every handler goes
// through CastPower, which checks and announces a local cast, while a received one is checked by
// CheckReceivedCast and announces nothing. Both then share ApplyPowerEffect. gCastPower must be
// set before a handler runs, because the animation reads it, and may be cleared only after
// SettlePowerCast has been given its value.
const PowerDef gThaumerPowers[kPowerRows] = {
    {0, "None", 0, POWER_TARGET_NONE, 0, 0, nullptr, nullptr, 0},
    {1, "Fortune", 2, POWER_TARGET_NONE, 0, 0, SylhariFortune, ScoreFortune, 4001},
    {2, "Executioner", 3, POWER_TARGET_OTHER_UNIT, 0, 0, SylhariExecutioner, ScoreExecutioner, 4002},
    {3, "Doom", 3, POWER_TARGET_OTHER_UNIT, 0, 0, SylhariDoom, ScoreDoom, 4003},
    {4, "Eldritch Storm", 3, POWER_TARGET_OTHER_UNIT, 0, 0, SylhariEldritchStorm, ScoreEldritchStorm, 4004},
    {5, "Aura of Fire", 2, POWER_TARGET_NONE, 1, 0, ImperialFireAura, ScoreFireAura, 4005},
    {6, "Wind Storm", 3, POWER_TARGET_OTHER_UNIT, 0, 0, ImperialWindStorm, ScoreWindStorm, 4006},
    {7, "Lightning Arc", 3, POWER_TARGET_OTHER_UNIT, 0, 0, ImperialLightningArc, ScoreLightningArc, 4007},
    {8, "Holocaust", 3, POWER_TARGET_ANY_HEX, 0, 0, ImperialHolocaust, ScoreHolocaust, 4008},
    {9, "Hypnotic Gaze", 3, POWER_TARGET_OWN_UNIT, 1, 1, VrakkanHypnoticGaze, ScoreHypnoticGaze, 4009},
    {10, "The Horror", 3, POWER_TARGET_OTHER_UNIT, 0, 1, VrakkanHorror, ScoreHorror, 4010},
    {11, "Psychic Scream", 3, POWER_TARGET_ANY_HEX, 0, 0, VrakkanPsychicScream, ScorePsychicScream, 4011},
    {12, "Catalyst", 3, POWER_TARGET_ANY_HEX, 0, 0, VrakkanCatalyst, ScoreCatalyst, 4012},
};

// Indexed by the same power number as gThaumerPowers, so the two tables must stay in step. Row 0
// only keeps the numbering; IsPowerRow turns it away before a box is read.
const PowerAnimBox gPowerAnimBoxes[kPowerRows] = {
    {0, 0, 0, 0},       {80, 80, 400, 300}, {96, 206, 48, 206}, {170, 169, 85, 84},  {90, 90, 45, 45},
    {170, 169, 85, 84}, {170, 169, 85, 84}, {81, 600, 40, 555}, {178, 185, 89, 140}, {170, 169, 85, 84},
    {170, 169, 85, 84}, {170, 169, 85, 84}, {170, 169, 85, 84},
};

// 0 means that no cast is pending.
uint8_t gCastPower = 0;
// The mode to go back to when targeting ends; written when targeting is entered from another mode.
int32_t gPowerReturnMode = GAME_MAIN;
// Nonzero gives a thaumer all of its race's powers, whatever its equipment allows.
uint8_t gAllPowersDebug = 0;

namespace {

constexpr int16_t kFirstPowerButton = 6;
// The unlit frames are consecutive, one for each button: 370 for the first, 371 for the next.
constexpr int16_t kOffShapeFrame = 370;
constexpr int16_t kNoHelpText = -1;
constexpr int32_t kFrameMs = 100;
// Six of the direction numbers lead to a touching hex; 0 and 4 are left out. The order is also the
// order in which neighbours are affected.
constexpr uint8_t kNeighbourDirections[6] = {1, 2, 3, 5, 6, 7};
// Splash damage is fixed, unlike the damage on the chosen hex, which grows with the caster's
// level.
constexpr int16_t kHolocaustSplash = 12;
constexpr int16_t kScreamSplash = 16;

// Per race: the first power row, its first help text and button frame.
struct RacePowers {
    // 0 marks a race without powers, and the callers test for it before they use the other two
    // fields.
    uint8_t firstPower;
    int16_t firstHelpText;
    int16_t firstFrame;
};
// Indexed by race. A race's powers, help texts and frames each run on consecutively, so one offset
// serves all three: the third button of race 2 is power 5 + 2 = 7, help text 400 and frame 391.
constexpr RacePowers kRacePowers[4] = {{0, 0, 0}, {1, 394, 385}, {5, 398, 389}, {9, 402, 393}};

// Has to be asked before either power table is indexed, as gCastPower may be 0 and a received
// number may be anything.
bool IsPowerRow(int32_t power) { return power > POWER_NONE && power < kPowerRows; }

UnitRecord* ActiveCaster() {
    UnitRecord* unit = GetUnit(gActivePlayer, gActiveUnit);
    // A record whose status is not above UNIT_ARMY is not on the map and counts as no caster, so
    // callers need only test for null.
    return unit != nullptr && unit->status > UNIT_ARMY ? unit : nullptr;
}

// The unit belongs to a player who acts at this machine: the local player,
// or, when several humans share the machine, any human player.
bool IsLocalPlayers(const UnitRecord* unit) {
    // The range test comes first because it guards the index into gPlayers.
    if (gWhichPlayerAmI == -1) return unit->player < kMaxPlayers && !gPlayers[unit->player].computer;
    return unit->player == gWhichPlayerAmI;
}

void DisablePowerButtons() {
    // Takes away only the ability to press; frame and help text stay, so the powers remain
    // readable after a cast.
    for (int16_t i = 0; i < kPowersPerRace; ++i) EnableTableButton(gMainButtons, kFirstPowerButton + i, 0);
}

void Animate(HexAnimation animate, int16_t x, int16_t y) {
    // A null callback is allowed, which lets ApplyPowerEffect apply the rules without showing
    // anything.
    if (animate != nullptr) animate(x, y);
}

// A special added with AddSpecial is followed by the stat recalculation and
// the animation on the unit's hex.
bool AddEffect(UnitRecord* unit, uint16_t special, HexAnimation animate) {
    // If the special is refused, neither the recalculation nor the animation happens, and the
    // caller learns of it through false.
    if (unit == nullptr || !AddSpecial(unit, special)) return false;
    RecalcUnitStats(unit);
    Animate(animate, unit->x, unit->y);
    return true;
}

bool Damage(UnitRecord* unit, int32_t amount) {
    // The cap comes before the narrowing to 16 bits; an amount such as 40000 would otherwise turn
    // negative.
    return unit != nullptr && DirectDamage(unit, static_cast<int16_t>(std::min(amount, 32767)), 0, 0, 1);
}

// Goes by the equipment's class, whereas the power buttons go by the unit's thaumerLevel.
bool IsThaumer(const UnitRecord* unit) { return unit->Equipment()->classType == CLASS_THAUMER; }

// The neighbouring hex in a true neighbour direction, false off the map.
bool Neighbour(int16_t x, int16_t y, uint8_t direction, int16_t* column, int16_t* row) {
    *column = x;
    *row = y;
    // Both results are overwritten even when the answer is false, so they may be used only after
    // true.
    return StepHex(direction, column, row) && IsMapHex(*column, *row);
}

// Fortune reaches every unit of the target's player around it, seen or not.
bool Fortune(UnitRecord* target, int16_t x, int16_t y, HexAnimation animate) {
    // Without a target there is no player to compare the neighbours with, so nobody is blessed.
    if (target == nullptr) return false;
    for (uint8_t direction : kNeighbourDirections) {
        int16_t column = 0;
        int16_t row = 0;
        if (!Neighbour(x, y, direction, &column, &row)) continue;
        UnitRecord* unit = UnitOnHex(column, row);
        if (unit != nullptr && unit->player == target->player) AddEffect(unit, SPECIAL_P_FORTUNE, animate);
    }
    // The target comes last and its result is not used: once there is a target the cast counts as
    // done, even if every unit refused the special.
    AddEffect(target, SPECIAL_P_FORTUNE, animate);
    return true;
}

// Eldritch Storm's morale test: the target against the caster through slots
// 1 and 2; the target's record takes slot 2's copy back, with its retreat,
// its broken state and any booby-trap damage. The caster is not changed.
void EldritchMoraleTest(UnitRecord* caster, UnitRecord* target) {
    // If either slot cannot be filled, the test is dropped and the target's record stays as it
    // was.
    if (!SetupCombatant(kCombatAttacker, caster, 0) || !SetupCombatant(kCombatDefender, target, 0)) return;
    // Freshly set up slots name no opponent; the morale abilities of both
    // must find each other, as after an attack.
    gCombatants[kCombatAttacker].opponent = kCombatDefender;
    gCombatants[kCombatDefender].opponent = kCombatAttacker;
    // The test works on the slots' copies. Its outcome reaches the target only through the
    // assignment below, which replaces the whole record, so anything written directly to the
    // target after the setup would be lost.
    CalcMoraleEffects(kCombatAttacker, kCombatDefender, 1);
    *target = gCombatants[kCombatDefender].unit;
}

bool EldritchStorm(UnitRecord* caster, UnitRecord* target, int16_t x, int16_t y, HexAnimation animate) {
    // Half the level, rounded down, plus 14: a caster of level 5 does 2 + 14 = 16. If no damage
    // can be done, the storm ends here without animation, special or morale test.
    if (!Damage(target, caster->level / 2 + 14)) return false;
    Animate(animate, x, y);
    // Special and stats must be settled before the test, because the test is made on copies of the
    // records taken at that moment.
    const bool added = AddSpecial(target, SPECIAL_P_ELDRITCH_STORM);
    if (added) RecalcUnitStats(target);
    // A target the damage destroyed takes no test.
    if (target->status > UNIT_ARMY) EldritchMoraleTest(caster, target);
    return added;
}

// The hex's unit (unless immune) and every unit around it, of any player,
// seen by the caster's side and not immune.
bool Holocaust(UnitRecord* caster, UnitRecord* target, int16_t x, int16_t y, HexAnimation animate) {
    // Shown once for the whole blast, also on an empty hex; the neighbours get no animation of
    // their own.
    Animate(animate, x, y);
    // A caster of level 7 does 3 + 12 = 15 here, against the fixed 12 for the hexes around.
    if (target != nullptr && !(target->flags & UF_POWER_IMMUNE)) Damage(target, caster->level / 2 + 12);
    for (uint8_t direction : kNeighbourDirections) {
        int16_t column = 0;
        int16_t row = 0;
        if (!Neighbour(x, y, direction, &column, &row)) continue;
        UnitRecord* unit = UnitSeenBySide(column, row, caster->side);
        if (unit != nullptr && !(unit->flags & UF_POWER_IMMUNE)) Damage(unit, kHolocaustSplash);
    }
    // The cast counts as done even if nobody was hurt, since any hex may be chosen.
    return true;
}

// Thaumers only: the hex's of any player, those around it of other players.
bool PsychicScream(UnitRecord* caster, UnitRecord* target, int16_t x, int16_t y, HexAnimation animate) {
    bool hurt = false;
    if (target != nullptr && IsThaumer(target)) {
        // Half the level plus 16, so 18 at level 4. The animation follows whether or not the
        // damage took.
        hurt = Damage(target, caster->level / 2 + 16);
        Animate(animate, x, y);
    }
    for (uint8_t direction : kNeighbourDirections) {
        int16_t column = 0;
        int16_t row = 0;
        if (!Neighbour(x, y, direction, &column, &row)) continue;
        UnitRecord* unit = UnitSeenBySide(column, row, caster->side);
        if (unit == nullptr || !IsThaumer(unit) || unit->player == caster->player) continue;
        if (unit->flags & UF_POWER_IMMUNE) continue;
        // Damage stands left of the or, so it runs for every neighbour. The other way round, the
        // first hit would stop the later ones from being hurt.
        hurt = Damage(unit, kScreamSplash) || hurt;
        Animate(animate, column, row);
    }
    return hurt;
}

// The caster's own Vrakkan units around the hex; not the hex's own unit.
bool Catalyst(UnitRecord* caster, int16_t x, int16_t y, HexAnimation animate) {
    bool added = false;
    for (uint8_t direction : kNeighbourDirections) {
        int16_t column = 0;
        int16_t row = 0;
        if (!Neighbour(x, y, direction, &column, &row)) continue;
        UnitRecord* unit = UnitSeenBySide(column, row, caster->side);
        if (unit == nullptr || (unit->flags & UF_POWER_IMMUNE) || unit->player != caster->player) continue;
        if (unit->race != RACE_VRAKKAN) continue;
        // As in PsychicScream, the call comes before the or, so that a first success does not keep
        // the remaining units from getting the special.
        added = AddEffect(unit, SPECIAL_P_CATALYST, animate) || added;
    }
    // False when no unit around the hex took the special, which tells the caller that the caster
    // has not spent its action.
    return added;
}

// A handler: the target check and the announcement of a local cast, then
// the power's rules with its animation.
bool CastPower(uint8_t power, int16_t x, int16_t y, uint8_t fromMessage) {
    // The caster is always the active unit, for received casts too, so the active player and unit
    // must be the right ones before a handler is called.
    UnitRecord* caster = ActiveCaster();
    if (caster == nullptr) {
        DebugLog(0, "%s: no active unit to cast it\n", gThaumerPowers[power].name);
        return false;
    }
    if (!fromMessage) {
        if (const char* refusal = CheckPowerTarget(power, caster, x, y)) {
            DebugLog(0, "%s: %s\n", gThaumerPowers[power].name, refusal);
            return false;
        }
        // Sent before the rules are applied, so the other side also hears of casts that turn out
        // to have no effect. PlayReceivedCast makes the same decision there from its own handler's
        // result.
        MessageCastThaumer(power, x, y);
    }
    return ApplyPowerEffect(power, caster, x, y, PlayPowerAnimation);
}

}  // namespace

// Race numbers beyond the table get 0, the same answer as for a race without powers.
uint8_t FirstPowerOfRace(uint8_t race) { return race < 4 ? kRacePowers[race].firstPower : 0; }

uint8_t CommandedPowerCount(const UnitRecord* unit) {
    if (unit == nullptr || unit->thaumerLevel == 0 || FirstPowerOfRace(unit->race) == 0) return 0;
    // Stands after the tests above, so even the debug switch gives no powers to a unit that is no
    // thaumer or whose race has none.
    if (gAllPowersDebug) return kPowersPerRace;
    // Equipment may name more powers than there are buttons; 2 stays 2, and 6 is cut to the four
    // of the race.
    return std::min<uint8_t>(unit->Equipment()->thaumerPower, kPowersPerRace);
}

void ActivateThaumerPowerButtons(UnitRecord* unit) {
    // Another machine's unit, one off the map and one without thaumer level are treated alike. A
    // pending cast is dropped too, so it cannot go on to be used with the wrong unit.
    if (unit == nullptr || !IsLocalPlayers(unit) || unit->status <= UNIT_ARMY || unit->thaumerLevel == 0) {
        gCastPower = 0;
        gTargetCallback = nullptr;
        for (int16_t i = 0; i < kPowersPerRace; ++i) {
            EnableTableButtonShape(gMainButtons, kFirstPowerButton + i, 0, kOffShapeFrame + i);
            SetTableButtonHelpText(gMainButtons, kFirstPowerButton + i, kNoHelpText);
        }
        return;
    }
    if (FirstPowerOfRace(unit->race) == 0) return;
    const RacePowers& race = kRacePowers[unit->race];
    const uint8_t count = CommandedPowerCount(unit);
    // A unit that rested, cast or attacked this turn shows its powers but cannot cast.
    const bool spent = (unit->flags & (UF_REST_OR_CAST | UF_ATTACKED)) != 0;
    for (int16_t i = 0; i < kPowersPerRace; ++i) {
        const int16_t button = kFirstPowerButton + i;
        if (i < count) {
            EnableTableButtonShape(gMainButtons, button, 1, static_cast<int16_t>(race.firstFrame + i));
            SetTableButtonHelpText(gMainButtons, button, static_cast<int16_t>(race.firstHelpText + i));
            // The power is first given its lit frame and then disabled by the call that takes no
            // frame, so the picture stays while the button cannot be pressed.
            if (spent) EnableTableButton(gMainButtons, button, 0);
        } else {
            // With two commanded powers, buttons 6 and 7 show them, while 8 and 9 get the unlit
            // frames 372 and 373.
            EnableTableButtonShape(gMainButtons, button, 0, static_cast<int16_t>(kOffShapeFrame + i));
            SetTableButtonHelpText(gMainButtons, button, kNoHelpText);
        }
    }
}

void UseThaumerPowerButton(uint16_t button) {
    UnitRecord* caster = ActiveCaster();
    // Only the four power buttons name a power of the caster's race.
    if (caster == nullptr || button < kFirstPowerButton || button >= kFirstPowerButton + kPowersPerRace) return;
    const uint8_t first = FirstPowerOfRace(caster->race);
    if (first == 0) return;
    // Button 6 is a race's first power: for race 3, button 8 gives 9 + 8 - 6 = 11, Psychic Scream.
    const uint8_t power = static_cast<uint8_t>(first + button - kFirstPowerButton);
    const PowerDef& row = gThaumerPowers[power];
    if (row.activation == 0) return;
    // Set before the handler may run, because PlayPowerAnimation takes the power from here.
    gCastPower = power;
    if (row.activation == 2 && row.targetKind == POWER_TARGET_NONE) {
        // The 0 marks a local cast, so CastPower checks the target and announces it.
        if (row.handler(caster->x, caster->y, 0)) {
            FinishPowerCast(caster);
        } else {
            // A failed cast settles nothing: the caster keeps its flags and may try again.
            CancelPowerTargeting();
        }
    } else {
        gTargetCallback = row.handler;
        // Choosing a second power while targeting must not store the targeting mode itself, or
        // cancelling would lead straight back into it.
        if (gGameMode != GAME_POWER_TARGET) gPowerReturnMode = gGameMode;
        SetGameMode(GAME_POWER_TARGET, 0);
    }
    // Redrawn on every path that got this far, whether the cast ended, failed or waits for a
    // target.
    SetMainScreenButtons();
}

bool CanCastPowerAt(int16_t x, int16_t y) {
    const UnitRecord* caster = ActiveCaster();
    if (caster == nullptr || !IsPowerRow(gCastPower)) return false;
    const PowerDef& row = gThaumerPowers[gCastPower];
    if (row.targetKind == POWER_TARGET_ANY_HEX) return true;
    // A hex exactly kPowerRange away is still allowed.
    if (HexDistance(caster->x, caster->y, x, y) > kPowerRange) return false;
    // A unit the caster's side does not see counts as no unit, so a hidden one can neither be
    // targeted nor give itself away by being refused.
    const UnitRecord* unit = UnitSeenBySide(x, y, caster->side);
    // Reads the unit without a null test, so every use must have the null test before it in the
    // same condition, as the two below do.
    const auto eligible = [&] {
        if (unit->flags & UF_POWER_IMMUNE) return false;
        return !row.flaggedTargetOnly || (unit->Equipment()->unitFlags & EQUIP_POWER_MARK) != 0;
    };
    switch (row.targetKind) {
        case POWER_TARGET_OWN_UNIT:
            return unit != nullptr && unit->player == gActivePlayer && eligible();
        case POWER_TARGET_OTHER_UNIT:
            return unit != nullptr && unit->player != gActivePlayer && eligible();
        case POWER_TARGET_EMPTY_HEX:
            return unit == nullptr;
        case POWER_TARGET_EMPTY_OWN_SIDE_HEX:
            return unit == nullptr && HexOwnerSideNext(x, y) == GetSideMatchingPlayer(gActivePlayer);
        default:
            return false;
    }
}

// Serves to tell whether targeting has any point, by asking CanCastPowerAt about each hex in reach
// and stopping at the first yes.
bool HasPowerTargetInRange() {
    const UnitRecord* caster = ActiveCaster();
    if (caster == nullptr || !IsPowerRow(gCastPower)) return false;
    if (gThaumerPowers[gCastPower].targetKind == POWER_TARGET_NONE) return true;
    // The window is a square cut off at the map's edges, so that no hex outside is asked about.
    // Its corners can lie beyond the range; CanCastPowerAt sorts those out with the true hex
    // distance.
    const int16_t left = static_cast<int16_t>(std::max(caster->x - kPowerRange, 0));
    const int16_t right = static_cast<int16_t>(std::min(caster->x + kPowerRange, gGameMap.max.x - 1));
    const int16_t top = static_cast<int16_t>(std::max(caster->y - kPowerRange, 0));
    const int16_t bottom = static_cast<int16_t>(std::min(caster->y + kPowerRange, gGameMap.max.y - 1));
    for (int16_t x = left; x <= right; ++x) {
        for (int16_t y = top; y <= bottom; ++y) {
            if (CanCastPowerAt(x, y)) return true;
        }
    }
    return false;
}

void CancelPowerTargeting() {
    gCastPower = 0;
    gTargetCallback = nullptr;
    // The mode is restored only if targeting had begun; a self power that failed gets here without
    // having changed it.
    if (gGameMode == GAME_POWER_TARGET) SetGameMode(gPowerReturnMode, 0);
}

// Charges the caster for the cast and leaves gCastPower, the game mode and the buttons alone;
// FinishPowerCast adds those for the battle screen.
void SettlePowerCast(uint8_t power, UnitRecord* caster) {
    if (caster == nullptr) return;
    // UF_REST_OR_CAST is what ActivateThaumerPowerButtons reads to lock the powers for the rest of
    // the turn.
    caster->flags |= UF_REST_OR_CAST | UF_SEEN_FIRING | UF_ACTED;
    // A number that is no power counts as one that costs the attack.
    if (!IsPowerRow(power) || !gThaumerPowers[power].keepsAttack)
        caster->flags &= ~static_cast<uint32_t>(UF_MAY_ATTACK);
    UpdateUnitSpotted(caster);
    // 45, 30, 15 and 60 for a race's first to fourth power, by level.
    if (IsPowerRow(power)) {
        // The remainder gives the place within the race: power 7 leaves 3, so 60 - 45 = 15, and at
        // level 4 the caster gains 3. A fourth power leaves 0 and yields the full 60. Level 0
        // counts as 1, which avoids a division by zero.
        const int32_t experience = (60 - (power % kPowersPerRace) * 15) / std::max<int32_t>(caster->level, 1);
        AddExperience(static_cast<int16_t>(experience), caster);
    }
    // Moves made before the cast can no longer be taken back.
    gUnitCanUndo = 0;
}

void FinishPowerCast(UnitRecord* caster) {
    // Must come first, as it needs the power number that the next line clears.
    SettlePowerCast(gCastPower, caster);
    gCastPower = 0;
    gTargetCallback = nullptr;
    if (gGameMode == GAME_POWER_TARGET) SetGameMode(gPowerReturnMode, 0);
    DisablePowerButtons();
}

// Runs to its end before it returns: with kFramesPerPower steps of 100 ms each, the rules that
// follow the call wait for it.
void PlayPowerAnimation(int16_t x, int16_t y) {
    if (!IsPowerRow(gCastPower)) return;
    const uint8_t power = gCastPower;
    const PowerAnimBox& box = gPowerAnimBoxes[power];
    const int16_t objectIx = AllocObject(box.width, box.height);
    // Without a free object both sound and picture are left out. Nothing is reported, so the cast
    // itself goes on as usual.
    if (!IsObjectIndex(objectIx)) return;
    PlaySFX(gThaumerPowers[power].sound);
    ObjectRecord& object = gObject[objectIx];
    object.kind = kOtherObject;
    object.shapeTable = &gThaumerFxShapes;
    object.rot = 0;
    // The frames of all powers lie one after another in a single table, so power 3 starts after
    // two full sets.
    object.frame = static_cast<int16_t>((power - 1) * kFramesPerPower);
    object.flags &= ~static_cast<uint32_t>(OBJ_MOVING);
    object.boxWidth = box.width;
    object.boxHeight = box.height;
    object.hotX = box.hotX;
    object.hotY = box.hotY;
    const int16_t centreX = HexColToX(x, y);
    const int16_t centreY = HexRowToY(y);
    object.x = centreX;
    object.y = centreY;
    BeginObjectMotion(objectIx, 1, 0);
    for (int step = 0; step < kFramesPerPower; ++step) {
        ObjectRecord& current = gObject[objectIx];
        const ShapeTable& shapes = gThaumerFxShapes;
        // A frame missing from the shape table is given offset 0 and stays on the hex centre,
        // instead of reading past the entries.
        const bool hasFrame =
            current.frame >= 0 && static_cast<uint32_t>(current.frame) < shapes.count && shapes.entries != nullptr;
        // Each position is worked out from the centre afresh; adding the offsets to the last
        // position would make the picture drift.
        current.x = static_cast<int16_t>(centreX + (hasFrame ? shapes.entries[current.frame].xOffset : 0));
        current.y = static_cast<int16_t>(centreY + (hasFrame ? shapes.entries[current.frame].yOffset : 0));
        DrawActiveObjects();
        gScreenDirty = 1;
        WaitMs(kFrameMs, 1);
        ++current.frame;
    }
    // The object must be given back after every animation, or later ones would run out of objects.
    FreeObject(objectIx);
}

// Null means the target is fine; otherwise the text gives the reason for the log. Range and power
// immunity are not looked at here but in CanCastPowerAt.
const char* CheckPowerTarget(uint8_t power, UnitRecord* caster, int16_t x, int16_t y) {
    if (!IsPowerRow(power)) return "no such power";
    if (caster == nullptr) return "no caster";
    if (!IsMapHex(x, y)) return "the hex is off the map";
    const UnitRecord* unit = UnitSeenBySide(x, y, caster->side);
    switch (power) {
        case POWER_FORTUNE:
        case POWER_FIRE_AURA:
            return unit != nullptr && unit->player == caster->player ? nullptr : "no unit of the caster's player there";
        case POWER_EXECUTIONER:
        case POWER_DOOM:
        case POWER_ELDRITCH_STORM:
        case POWER_WIND_STORM:
        case POWER_LIGHTNING_ARC:
        case POWER_HORROR:
            return unit != nullptr && unit->player != caster->player ? nullptr : "no unit of another player there";
        case POWER_PSYCHIC_SCREAM:
        case POWER_CATALYST:
            // Catalyst wants a unit on the chosen hex even though its effect goes only to the
            // units around it.
            return unit != nullptr ? nullptr : "no unit there";
        default:
            return nullptr;
    }
}

bool ApplyPowerEffect(uint8_t power, UnitRecord* caster, int16_t x, int16_t y, HexAnimation animate) {
    if (!IsPowerRow(power) || caster == nullptr || !IsMapHex(x, y)) return false;
    // May be null, so each case below either tests it or hands it to a helper that does.
    UnitRecord* target = UnitSeenBySide(x, y, caster->side);
    switch (power) {
        case POWER_FORTUNE:
            return Fortune(target, x, y, animate);
        case POWER_EXECUTIONER:
            if (target == nullptr) return false;
            Animate(animate, x, y);
            // The damage is the caster's own melee value, so whatever changes that stat changes
            // the power too.
            return Damage(target, caster->melee);
        case POWER_DOOM:
            return AddEffect(target, SPECIAL_P_DOOM, animate);
        case POWER_ELDRITCH_STORM:
            return target != nullptr && EldritchStorm(caster, target, x, y, animate);
        case POWER_FIRE_AURA:
            return AddEffect(target, SPECIAL_P_FIRE_AURA, animate);
        case POWER_WIND_STORM:
            return AddEffect(target, SPECIAL_P_WIND_STORM, animate);
        case POWER_LIGHTNING_ARC:
            if (target == nullptr) return false;
            Animate(animate, x, y);
            // The full level counts here, not half as in the storm or the blast: level 4 does 20.
            return Damage(target, caster->level + 16);
        case POWER_HOLOCAUST:
            return Holocaust(caster, target, x, y, animate);
        case POWER_HYPNOTIC_GAZE:
            return AddEffect(target, SPECIAL_P_HYPNOTIC_GAZE, animate);
        case POWER_HORROR:
            Animate(animate, x, y);
            if (target != nullptr) HorrorMoraleTest(target);
            // True whether or not the target's nerve broke, so that a failed scare still costs the
            // caster its action.
            return true;
        case POWER_PSYCHIC_SCREAM:
            return PsychicScream(caster, target, x, y, animate);
        case POWER_CATALYST:
            return Catalyst(caster, x, y, animate);
        default:
            return false;
    }
}

bool HorrorMoraleTest(UnitRecord* target) {
    if (target == nullptr) return false;
    // The share of men still fighting, exactly: trunc(cur / max x 75).
    int32_t morale = target->maxStrength > 0 ? target->curStrength * 75 / target->maxStrength : 0;
    // Multiplied before halving, so leadership 3 adds 15 / 2 = 7. With 6 of 10 men left the base
    // is 45, which makes 52 in all.
    morale += 5 * target->leadership / 2;
    // specialValue carries the number to the morale abilities and back. It is taken over only if
    // one of them reports a change.
    target->specialValue = morale;
    if (RunSpecials(CALC_MORALE_EFFECTS, 0, target, 255, 0)) morale = target->specialValue;
    // With morale 52, a roll of 52 holds and 53 breaks. From 100 upwards the unit cannot break.
    if (ROLL_DICE(1, 100) <= morale) return false;
    target->flags |= UF_BROKEN;
    return true;
}

const char* CheckReceivedCast(uint8_t power, int16_t x, int16_t y) {
    // Comes first because the power number indexes the table further down.
    if (!IsPowerRow(power)) return "the power is outside 1..12";
    const UnitRecord* caster = ActiveCaster();
    if (caster == nullptr) return "no active unit on the map to cast it";
    const uint8_t first = FirstPowerOfRace(caster->race);
    // A unit whose first power is 5 and that commands two may cast 5 and 6; 7 is refused although
    // it belongs to the same race.
    if (first == 0 || power < first || power >= first + CommandedPowerCount(caster)) {
        return "the active unit does not command that power";
    }
    if (!IsMapHex(x, y)) return "the hex is off the map";
    // A self power always acts on its caster's hex, so any other coordinates cannot come from a
    // proper cast.
    if (gThaumerPowers[power].activation == 2 && (x != caster->x || y != caster->y)) {
        return "a self power cast away from its caster";
    }
    if (HexDistance(caster->x, caster->y, x, y) > kPowerRange) return "the hex is beyond the power's reach";
    return nullptr;
}

bool PlayReceivedCast(uint8_t power, int16_t x, int16_t y) {
    if (const char* refusal = CheckReceivedCast(power, x, y)) {
        DebugLog(0, "a received cast of power %d at (%d, %d) was refused: %s\n", power, x, y, refusal);
        return false;
    }
    // Kept so that a cast without effect leaves a power already pending here as it was.
    const uint8_t previous = gCastPower;
    gCastPower = power;
    // A cast that did not take effect for the sender did not end its action
    // there either.
    if (!gThaumerPowers[power].handler(x, y, 1)) {
        gCastPower = previous;
        return false;
    }
    // The same settlement as for a local cast, so flags, experience and buttons come out alike on
    // both sides.
    FinishPowerCast(ActiveCaster());
    return true;
}

// The handlers differ only in the power they name. They exist as separate functions because the
// table and gTargetCallback hold a plain function pointer, which has no room for a power number.
bool SylhariFortune(int16_t x, int16_t y, uint8_t fromMessage) { return CastPower(POWER_FORTUNE, x, y, fromMessage); }
bool SylhariExecutioner(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_EXECUTIONER, x, y, fromMessage);
}
bool SylhariDoom(int16_t x, int16_t y, uint8_t fromMessage) { return CastPower(POWER_DOOM, x, y, fromMessage); }
bool SylhariEldritchStorm(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_ELDRITCH_STORM, x, y, fromMessage);
}
bool ImperialFireAura(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_FIRE_AURA, x, y, fromMessage);
}
bool ImperialWindStorm(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_WIND_STORM, x, y, fromMessage);
}
bool ImperialLightningArc(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_LIGHTNING_ARC, x, y, fromMessage);
}
bool ImperialHolocaust(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_HOLOCAUST, x, y, fromMessage);
}
bool VrakkanHypnoticGaze(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_HYPNOTIC_GAZE, x, y, fromMessage);
}
bool VrakkanHorror(int16_t x, int16_t y, uint8_t fromMessage) { return CastPower(POWER_HORROR, x, y, fromMessage); }
bool VrakkanPsychicScream(int16_t x, int16_t y, uint8_t fromMessage) {
    return CastPower(POWER_PSYCHIC_SCREAM, x, y, fromMessage);
}
bool VrakkanCatalyst(int16_t x, int16_t y, uint8_t fromMessage) { return CastPower(POWER_CATALYST, x, y, fromMessage); }
