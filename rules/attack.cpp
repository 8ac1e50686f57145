// Attack resolution. Every random number of a real attack comes from the
// attack's seed, drawn in the order of the steps below (initiative dice, the
// shots of each volley, the specials' rolls, the supporting units' shots,
// the morale rolls and the retreat order), so that each peer given the seed
// reaches the same result. A prediction draws from the same generator only
// through the specials and puts the generator back when it is done.
#include "rules/attack.h"

#include "engine/buttons.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/overlays.h"
#include "foundation/dice.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/senders.h"
#include "rules/attack_panel.h"
#include "rules/combatants.h"
#include "rules/morale.h"
#include "rules/volleys.h"
#include "screens/campaign.h"
#include "world/damage.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_placement.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include <algorithm>

uint8_t gAttackPredicted = 0;

namespace {

constexpr int16_t kStatusTextBox = 3;
constexpr int kSupportAdjacentText = 71;
constexpr int kSupportDistantText = 72;
constexpr int kAmbushText = 148;
constexpr int kAmbushAerialText = 149;

constexpr uint8_t kRangedVolley = 1;
constexpr uint8_t kMeleeVolley = 0;
constexpr int8_t kAmbushInitiative = 4;
constexpr uint8_t kSpottedMask = 0x0F;

void ShowGuiText(int index) {
    if (gGuiText[index] != nullptr) PrintInTextBox(kStatusTextBox, "%s", gGuiText[index]);
}

// An award as AddExperience takes it: a huge one (a unit of glory value 1
// against a costly opponent) stays the largest award instead of wrapping.
int16_t ExperienceAward(int32_t earned) { return static_cast<int16_t>(std::clamp<int32_t>(earned, -32768, 32767)); }

// The unit has a map object that can be drawn (its save-under surface exists).
bool HasValidObject(const UnitRecord* unit) {
    return IsObjectIndex(unit->objectIx) && gObject[unit->objectIx].bgSurface != nullptr;
}

// Puts the dice generator back when a prediction ends, whatever its path.
class DiceStateKeeper {
public:
    explicit DiceStateKeeper(bool keep) : keep_(keep), state_(GetDiceState()) {}
    ~DiceStateKeeper() {
        if (keep_) SetDiceState(state_);
    }
    DiceStateKeeper(const DiceStateKeeper&) = delete;
    DiceStateKeeper& operator=(const DiceStateKeeper&) = delete;

private:
    bool keep_;
    uint32_t state_;
};

// One supporting unit qualifies to fire at the attacker.
bool MaySupport(const UnitRecord& unit, const UnitRecord& defender, const UnitRecord& attacker, uint8_t predictOnly) {
    if (unit.status <= UNIT_ARMY) return false;
    if (unit.player == defender.player && unit.unitIx == defender.unitIx) return false;
    const EquipRecord* equipment = unit.Equipment();
    if (equipment->classType != CLASS_DEVASTATOR) return false;
    // Hidden supporters are left out of predictions.
    if (predictOnly && gFogOfWar && (unit.spotState & kSpottedMask) == 0) return false;
    if (!(unit.flags & UF_MAY_SUPPORT)) return false;
    return HexDistance(unit.x, unit.y, attacker.x, attacker.y) <= GetUnitRange(equipment);
}

}  // namespace

bool CanAttackTarget(UnitRecord* attacker, UnitRecord* defender, uint16_t range) {
    if (attacker == nullptr || defender == nullptr) return false;
    if (attacker->side == defender->side) return false;
    if (!(attacker->flags & UF_MAY_ATTACK)) return false;
    if (range > GetUnitRange(attacker->Equipment())) return false;
    if (attacker->longRange != 0) return true;
    // A unit without a ranged attack fights only hand to hand, never an aerial unit.
    return defender->Equipment()->classType != CLASS_AERIAL && range <= 1;
}

bool performAttack(UnitRecord* attacker, UnitRecord* defender, uint16_t range, uint8_t ambush, uint8_t predictOnly,
                   uint8_t wantLosses, uint8_t noReplay) {
    if (attacker == nullptr || defender == nullptr) return false;
    if (range > GetUnitRange(attacker->Equipment())) return false;

    const DiceStateKeeper diceKeeper(predictOnly != 0);
    int32_t seed = 0;
    if (!predictOnly) {
        gUnitCanUndo = 0;
        if (!noReplay) {
            seed = GetNewSeed();
            SetRandomSeed(seed, __LINE__, __FILE__);
        }
        if (attacker->player != gWhichPlayerAmI && IsObjectIndex(attacker->objectIx)) {
            ScrollToObject(&gObject[attacker->objectIx], 0);
        }
    }

    if ((attacker->flags & UF_SABOTAGED) && !predictOnly) {
        return DirectDamage(attacker, attacker->longRange, 0, 1, 0);
    }

    if (!SetupCombatant(kCombatAttacker, attacker, predictOnly)) return false;
    if (!SetupCombatant(kCombatDefender, defender, predictOnly)) return false;
    if (!HasValidObject(attacker) || !HasValidObject(defender)) return false;

    CombatantSlot& attacking = gCombatants[kCombatAttacker];
    CombatantSlot& defending = gCombatants[kCombatDefender];

    int8_t initiative = 0;
    if (ambush && (attacking.combatFlags & COMBAT_NO_AMBUSH)) {
        ambush = 0;
    } else if (ambush) {
        initiative = kAmbushInitiative;
        if (!predictOnly) {
            ShowGuiText(defending.classType == CLASS_AERIAL ? kAmbushAerialText : kAmbushText);
            WaitSeconds(2, 1);
        }
    } else {
        initiative = static_cast<int8_t>(CalcInitiative(attacker, defender, predictOnly));
    }

    const uint8_t defenderRange = GetUnitRange(defender->Equipment());
    bool stop = false;
    for (int volley = kRangedVolley; volley >= kMeleeVolley && !stop; --volley) {
        const uint8_t volleyValue = static_cast<uint8_t>(volley);
        if (volley == kMeleeVolley) {
            if (RunDefensiveFire(kCombatAttacker, kCombatDefender, predictOnly, ambush) && !ambush &&
                CheckCombatantSpent(kCombatAttacker)) {
                continue;
            }
            // There is no melee volley at a distance.
            if (range > 1) continue;
            if (!(attacking.combatFlags & COMBAT_CLOSE_ASSAULT)) {
                stop = true;
                continue;
            }
        }
        CalcArmorAndAttack(kCombatAttacker, kCombatDefender, initiative, volleyValue, predictOnly);
        if (attacking.strength <= 0 || defending.strength <= 0) continue;

        gAttackPredicted = 1;
        if (InflictDamage(kCombatAttacker, kCombatDefender, volleyValue, range, predictOnly, 1)) {
            ++defending.unit.timesAttacked;
        }
        // A faster scout strikes without being fired back at.
        const bool returnsFire = range == 1 || range <= defenderRange;
        const bool scoutEscapes = attacking.classType == CLASS_SCOUT && initiative > 0;
        if (returnsFire && !scoutEscapes) {
            InflictDamage(kCombatDefender, kCombatAttacker, volleyValue, range, predictOnly, 1);
        }
        gAttackPredicted = 0;
        // Both sides fired with the strength they had when the volley began.
        ApplyVolleyLosses(kCombatAttacker);
        ApplyVolleyLosses(kCombatDefender);
    }

    if (predictOnly) {
        if (wantLosses) {
            ShowAttackTooltip(attacker, defender, attacker->curStrength - attacking.unit.curStrength,
                              defender->curStrength - defending.unit.curStrength);
        }
        return true;
    }

    if (!noReplay) MessageAttack(attacker, defender, range, ambush, seed, wantLosses);

    gResultWounds[0] = static_cast<int16_t>(attacking.unit.wounds - attacker->wounds);
    gResultWounds[1] = static_cast<int16_t>(defending.unit.wounds - defender->wounds);
    gResultCasualties[0] = static_cast<int16_t>(attacking.unit.casualties - attacker->casualties);
    gResultCasualties[1] = static_cast<int16_t>(defending.unit.casualties - defender->casualties);
    gResultBadges[0] = static_cast<int16_t>(gCampaignGame ? attacker->race - 1 : attacker->player);
    gResultBadges[1] = static_cast<int16_t>(gCampaignGame ? defender->race - 1 : defender->player);

    gScreenDirty = 1;
    SetButtonTable(gResultPanelButtons);
    gScreenDirty = 1;
    WaitSeconds(2, 1);
    CloseCombatResultPanel();

    // Supporting fire leaves the attacker's slot facing the supporting unit;
    // the morale test is between attacker and defender, so their morale
    // abilities must find each other again.
    attacking.opponent = kCombatDefender;
    defending.opponent = kCombatAttacker;
    if (attacking.strength > 0 && defending.strength > 0) CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);

    *attacker = attacking.unit;
    *defender = defending.unit;

    // Each unit earns its own amount, judged on the final strengths.
    AddExperience(ExperienceAward(CalcEarnedExperience(attacker, defender)), attacker);
    AddExperience(ExperienceAward(CalcEarnedExperience(defender, attacker)), defender);

    attacker->flags |= UF_SEEN_FIRING;
    UpdateUnitSpotted(attacker);
    if (!noReplay) MessageUnitStatsFor(0, attacker, defender);

    // A unit already removed during the attack (a retreat into a booby trap)
    // is not removed again.
    if (attacking.unit.curStrength == 0 && attacker->status != UNIT_FREE) RemoveUnit(attacker, 1, 0);
    if (defending.unit.curStrength == 0) {
        if (defender->status != UNIT_FREE) RemoveUnit(defender, 1, 0);
        const bool unmoved = !(attacker->flags & (UF_MOVED | UF_RAPID_FIRE));
        if (!ambush && (attacking.combatFlags & COMBAT_FOLLOW_UP) && range <= 1 && unmoved) {
            GrantFollowUpAttack(attacker, predictOnly);
        }
    }

    // Units have moved or gone: the active unit's reach changes.
    if (gActiveUnit != -1) CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
    RedrawMap(0, 1);
    gScreenDirty = 1;
    return true;
}

bool RunDefensiveFire(uint8_t targetIx, uint8_t supportedIx, uint8_t predictOnly, uint8_t) {
    CombatantSlot* target = GetCombatant(targetIx);
    CombatantSlot* supported = GetCombatant(supportedIx);
    if (target == nullptr || supported == nullptr || targetIx == 0 || supportedIx == 0) return false;
    if (target->unit.status <= UNIT_ARMY || supported->unit.status <= UNIT_ARMY) return false;
    const uint8_t player = supported->unit.player;
    if (player >= kMaxPlayers) return false;

    CombatantSlot& supporter = gCombatants[kCombatSupport];
    bool fired = false;
    uint16_t distance = 0;
    // Only the defender's own player supports it, not its allies.
    for (UnitRecord& unit : gUnits[player]) {
        if (!MaySupport(unit, supported->unit, target->unit, predictOnly)) continue;
        distance = HexDistance(unit.x, unit.y, supported->unit.x, supported->unit.y);
        if (!SetupCombatant(kCombatSupport, &unit, predictOnly) || supporter.strength == 0) continue;

        CalcArmorAndAttack(kCombatSupport, targetIx, 0, kRangedVolley, predictOnly);
        if (!predictOnly && (supporter.unit.spotState & kSpottedMask) == 0) {
            // Firing reveals it.
            supporter.unit.spotState = static_cast<uint8_t>(supporter.unit.spotState | 1);
            unit.spotState = static_cast<uint8_t>(unit.spotState | 1);
        }
        InflictDamage(kCombatSupport, targetIx, kRangedVolley, distance, predictOnly, 0);
        ApplyVolleyLosses(targetIx);
        if (!predictOnly) {
            unit = supporter.unit;
            AddExperience(ExperienceAward(CalcEarnedExperience(&unit, &supported->unit) / 2), &unit);
            unit.flags |= UF_GAVE_SUPPORT_FIRE;
            unit.flags &= ~static_cast<uint32_t>(UF_MAY_SUPPORT);
            fired = true;
        }
    }

    if (fired && !predictOnly) {
        ShowGuiText(distance <= 1 ? kSupportAdjacentText : kSupportDistantText);
        WaitSeconds(1, 1);
    }
    return fired;
}

void GrantFollowUpAttack(UnitRecord* unit, uint8_t predictOnly) {
    if (unit == nullptr || predictOnly) return;
    unit->flags |= UF_SEEN_FIRING | UF_ATTACKED | UF_MAY_ATTACK | UF_ACTED;
}

bool IsNotAerial(UnitRecord*, UnitRecord* unit) { return unit->Equipment()->classType != CLASS_AERIAL; }

bool IsBlockingTerrain(int16_t terrain) {
    switch (terrain) {
        case TERRAIN_SYLHARI:
        case TERRAIN_IMPERIAL:
        case TERRAIN_MOUNTAIN:
        case TERRAIN_FOREST:
        case TERRAIN_JUNGLE:
            return true;
        default:
            return false;
    }
}

bool IsLineOpen(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t side) {
    return !IsStepBlocked(x1, y1, HexDirection(x1, y1, x2, y2), side);
}

bool IsStepBlocked(int16_t x, int16_t y, uint8_t direction, uint8_t side) {
    StepHex(direction, &x, &y);
    if (IsBlockingTerrain(GetHexTerrain(x, y))) return true;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if (!gPlayers[player].active) continue;
        for (const UnitRecord& unit : gUnits[player]) {
            if (unit.status <= UNIT_ARMY || unit.x != x || unit.y != y || unit.side == side) continue;
            if (unit.Equipment()->classType != CLASS_AERIAL) return true;
        }
    }
    return false;
}

void CenterViewBetween(UnitRecord* a, UnitRecord* b) {
    CenterViewOnHex(static_cast<int16_t>((a->x + b->x) / 2), static_cast<int16_t>((a->y + b->y) / 2));
}
