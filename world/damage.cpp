/*
 * Turns a damage value into a hit chance, rolls it for the men of one unit and books the dead and
 * wounded on the unit's record, removing the unit when nobody is left. A prediction skips the new
 * seed, the view change and the losses, but still runs the wait, the move range and the redraws.
 */
#include "world/damage.h"

#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/overlays.h"
#include "foundation/dice.h"
#include "foundation/program.h"
#include "world/move_grid.h"
#include "world/spotting.h"
#include "world/unit_placement.h"
#include "world/unit_stats.h"
#include "world/units.h"

bool DirectDamage(UnitRecord* unit, int16_t damage, uint8_t predictYN, uint8_t noReseedYN, uint8_t useDefenseYN) {
    if (unit == nullptr || unit->status <= UNIT_ARMY || damage <= 0) return false;
    if (!predictYN && !noReseedYN) SetRandomSeed(GetNewSeed(), __LINE__, __FILE__);
    WaitSeconds(2, 1);
    const int32_t defense = useDefenseYN ? GetUnitDefense(unit, 0) : 0;
    const int32_t men = unit->curStrength;
    if (!predictYN) {
        UpdateUnitSpotted(unit);
        CenterViewOnHex(unit->x, unit->y);
        ForceRedraw(1);
    }
    // No clamp on purpose: above 100 every man is hit, below 1 none.
    const int32_t chance = damage > defense ? (damage - defense) * 3 + 25 : 25 - (defense - damage) * 2;
    // A fifth of the hit chance kills and the rest wounds. Damage 10 against defense 5 gives a
    // chance of 40, so rolls 1 to 8 kill, 9 to 40 wound and higher ones miss.
    const int32_t killChance = chance / 5;
    if (!predictYN) {
        int32_t killed = 0, wounded = 0;
        for (int32_t i = 0; i < men; ++i) {
            int32_t roll = ROLL_DICE(1, 100);
            if (roll <= killChance)
                ++killed;
            else if (roll <= chance)
                ++wounded;
        }
        unit->casualties = static_cast<uint8_t>(unit->casualties + killed);
        unit->wounds = static_cast<uint8_t>(unit->wounds + wounded);
        unit->curStrength = static_cast<uint8_t>(unit->curStrength - killed - wounded);
        // Wounded men leave the strength as well, so a unit can be removed without one man killed.
        if (unit->curStrength == 0) RemoveUnit(unit, 1, 0);
    }
    if (gActivePlayer != -1 && gActiveUnit != -1) CalcMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
    RedrawObjectHexes();
    ForceRedraw(1);
    return true;
}
