// The defender's morale test, its retreat, and the experience of a fight.
// Shares of men and glory are computed exactly in integers: truncating the
// exact quotient is what the rules ask, and binary floating point would
// round some of them (11 of 15 men x 75, say) just below the whole number.
#include "rules/morale.h"

#include "foundation/dice.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "rules/combatants.h"
#include "rules/hex_capture.h"
#include "rules/specials.h"
#include "world/animation.h"
#include "world/damage.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/unit_placement.h"
#include "world/units.h"
#include "world/victory.h"

#include <algorithm>

const uint8_t gRetreatOrder[2][8] = {
    {0, 7, 1, 6, 2, 3, 5, 4},
    {0, 1, 7, 2, 6, 5, 3, 4},
};

namespace {

constexpr int16_t kStatusTextBox = 3;
constexpr int kNoRetreatText = 74;
constexpr int16_t kBoobyTrapDamage = 20;
constexpr uint8_t kNeighbourDirections[6] = {1, 2, 3, 5, 6, 7};

CombatantSlot* FightingSlot(uint8_t combatIx) {
    return combatIx >= 1 && combatIx < kCombatantSlots ? &gCombatants[combatIx] : nullptr;
}

// The map's outermost ring of hexes, which no unit can enter.
bool IsOuterRing(int16_t column, int16_t row) {
    return column == 0 || row == 0 || column == gGameMap.max.x - 1 || row == gGameMap.max.y - 1;
}

// Whether a unit of this move mode can enter the hex at all.
bool IsPassableFor(int16_t column, int16_t row, uint8_t moveMode) {
    const int16_t terrain = GetHexTerrain(column, row);
    if (terrain < 0 || terrain >= kTerrainTypes || moveMode >= kMoveModes) return false;
    const int16_t cost = gTerrainCost[terrain][moveMode];
    return cost != -1 && cost != 255;
}

}  // namespace

void CalcMoraleEffects(uint8_t a, uint8_t d, uint8_t volley) {
    CombatantSlot* defending = FightingSlot(d);
    if (defending == nullptr || FightingSlot(a) == nullptr) return;
    UnitRecord& unit = defending->unit;

    // 75 for a unit with every man still fighting; a unit of no men has none.
    int32_t morale = 0;
    if (unit.maxStrength > 0) morale = std::max<int32_t>(defending->strength, 0) * 75 / unit.maxStrength;
    morale += 5 * unit.leadership;
    morale += 5 * GetNeighbourMoraleModifier(&unit);
    // A negative sum is a sure failure.
    defending->morale = static_cast<uint8_t>(std::clamp(morale, 0, 255));

    RunSpecials(CALC_MORALE_EFFECTS, d, nullptr, volley, 0);
    RunSpecials(CALC_MORALE_EFFECTS, a, nullptr, volley, 1);

    const int32_t threshold = defending->morale;
    if (ROLL_DICE(1, 100) <= threshold) return;
    defending->combatFlags |= COMBAT_RETREAT;
    if (ROLL_DICE(1, 100) > threshold) unit.flags |= UF_BROKEN;
    ResolveRetreat(a, d);
}

int8_t GetNeighbourMoraleModifier(UnitRecord* unit) {
    int32_t modifier = 0;
    for (uint8_t direction : kNeighbourDirections) {
        int16_t column = unit->x;
        int16_t row = unit->y;
        if (!StepHex(direction, &column, &row) || !IsMapHex(column, row)) continue;
        const uint8_t* occupant = GetHexOccupant(column, row);
        const UnitRecord* neighbour = GetUnit(occupant[0], occupant[1]);
        if (neighbour == nullptr) continue;
        if (occupant[0] == unit->player) {
            if (neighbour->flags & UF_INSPIRING)
                modifier += 2;
            else if (neighbour->flags & UF_DISPIRITING)
                modifier -= 2;
        } else if (neighbour->flags & UF_TORMENTING) {
            modifier -= 2;
        }
    }
    return static_cast<int8_t>(modifier);
}

uint8_t ResolveRetreat(uint8_t a, uint8_t d) {
    CombatantSlot* attacking = FightingSlot(a);
    CombatantSlot* defending = FightingSlot(d);
    if (attacking == nullptr || defending == nullptr) return 0;
    // A unit with no men fighting does not retreat; its removal follows.
    if (IsCombatantDown(d)) return 0;
    // A bombardment never makes a unit retreat.
    if (attacking->classType == CLASS_ARTILLERY) return 0;
    if (!(defending->combatFlags & COMBAT_RETREAT)) return 0;

    UnitRecord& unit = defending->unit;
    int16_t column = 0;
    int16_t row = 0;
    if (FindRetreatHex(&unit, &attacking->unit, &column, &row)) {
        AnimateUnitTo(&unit, column, row);
        ScenarioCell* cell = GetHexCellA(column, row);
        if (cell->boobyTrap()) {
            cell->setBoobyTrap(/*on=*/false);
            DirectDamage(&unit, kBoobyTrapDamage, 0, 0, 1);
        }
        if (unit.curStrength > 0 && ClaimHex(&unit) && CheckVictoryConditions() != -1) {
            EndGameNow();
            return 0;
        }
        return 1;
    }

    UpdateDossier(&attacking->unit, &unit);
    RemoveUnit(&unit, 1, 0);
    if (gGuiText[kNoRetreatText] != nullptr) PrintInTextBox(kStatusTextBox, "%s", gGuiText[kNoRetreatText]);
    return 2;
}

bool FindRetreatHex(UnitRecord* unit, UnitRecord* attacker, int16_t* column, int16_t* row) {
    const int32_t order = ROLL_DICE(1, 2) - 1;
    const uint8_t away = HexDirection(attacker->x, attacker->y, unit->x, unit->y);
    const uint8_t moveMode = unit->Equipment()->moveMode;
    for (uint8_t offset : gRetreatOrder[order]) {
        const uint8_t direction = static_cast<uint8_t>((away + offset) % 8);
        // 0 and 4 step along the column: not a true neighbour.
        if (direction == 0 || direction == 4) continue;
        int16_t x = unit->x;
        int16_t y = unit->y;
        if (!StepHex(direction, &x, &y) || !IsMapHex(x, y)) continue;
        if (IsOuterRing(x, y)) continue;
        uint8_t player = 0;
        uint8_t unitIx = 0;
        if (GetUnitAtHex(x, y, 1, &player, &unitIx)) continue;
        if (!IsPassableFor(x, y, moveMode)) continue;
        *column = x;
        *row = y;
        return true;
    }
    return false;
}

int32_t CalcEarnedExperience(UnitRecord* unit, UnitRecord* opponent) {
    int32_t worth = opponent->gloryValue;
    if (opponent->curStrength == 0) worth *= 2;
    // A unit of no glory value has no measure to earn by: it earns nothing.
    int32_t earned = unit->gloryValue > 0 ? worth * 10 / unit->gloryValue : 0;
    unit->specialValue = earned;
    if (RunSpecials(EARN_EXPERIENCE, 0, unit, 255, 0)) earned = unit->specialValue;
    return earned;
}
