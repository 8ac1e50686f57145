// The battle screen's presentation of an attack.
#include "rules/attack_presentation.h"

#include "engine/buttons.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/overlays.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "rules/attack_panel.h"
#include "rules/attack_resolution.h"
#include "rules/combatants.h"
#include "screens/campaign.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"

namespace {

constexpr int16_t kStatusTextBox = 3;
constexpr int kSupportAdjacentText = 71;
constexpr int kSupportDistantText = 72;
constexpr int kAmbushText = 148;
constexpr int kAmbushAerialText = 149;

// A missing text is skipped, but the callers still wait their time.
void ShowGuiText(int index) {
    if (gGuiText[index] != nullptr) PrintInTextBox(kStatusTextBox, "%s", gGuiText[index]);
}

// Receives the volley events of real attacks from the rules. Predictions hand over a null view
// instead, so these waits and animations never slow them down.
class BattleScreenAttackView final : public AttackView {
public:
    void Ambush(uint8_t defenderClass) override {
        ShowGuiText(defenderClass == CLASS_AERIAL ? kAmbushAerialText : kAmbushText);
        WaitSeconds(2, 1);
    }

    void Fire(UnitRecord* shooter, UnitRecord* target, bool firstFire) override {
        // Both units can share a hex, as in an ambush at range 0; the shooter's hex is then marked
        // and the map redrawn before the unit turns and fires.
        if (shooter->x == target->x && shooter->y == target->y) {
            MarkHexUnitObject(shooter->x, shooter->y);
            RedrawMap(0, 1);
            gScreenDirty = 1;
        }
        // Turning happens on each reported fire, unlike the animation, which also depends on the
        // setting.
        TurnToFace(shooter, target);
        // A slot's fire plays once per combat, on its first volley.
        if (firstFire && gCombatAnimations == 1) {
            AnimateUnitFire(shooter->objectIx);
            AnimateUnitHit(shooter->objectIx, target->objectIx);
        }
    }

    void SupportingFire(uint16_t distance) override {
        // Distances 0 and 1 use the adjacent text, 2 and more the distant one.
        ShowGuiText(distance <= 1 ? kSupportAdjacentText : kSupportDistantText);
        WaitSeconds(1, 1);
    }

    void AttackerSpent() override { CheckCombatantSpent(kCombatAttacker); }
};

}  // namespace

// One object without data of its own serves every attack. It is created on the first call and
// lives until the program ends, so callers may keep its address.
AttackView& BattleAttackView() {
    static BattleScreenAttackView view;
    return view;
}

// Runs before ResolveAttackVolleys has checked the map objects, so the object index is tested here
// before it is used.
void ShowAttackStart(UnitRecord* attacker) {
    // The local player sees the other players' attacks.
    if (attacker->player != gWhichPlayerAmI && IsObjectIndex(attacker->objectIx)) {
        ScrollToObject(&gObject[attacker->objectIx], 0);
    }
}

// Depends on PredictAttack having put the records back while leaving the slots filled: a record at
// 10 and a slot at 7 show a loss of 3. Setting up the slots for another attack in between would
// spoil the numbers.
void ShowPredictedLosses(UnitRecord* attacker, UnitRecord* defender) {
    ShowAttackTooltip(attacker, defender, attacker->curStrength - gCombatants[kCombatAttacker].unit.curStrength,
                      defender->curStrength - gCombatants[kCombatDefender].unit.curStrength);
}

// Reads the slots as the volleys left them, while the records still hold the values from before: 4
// wounds in the slot against 1 in the record gives 3. In a campaign the badge is the race less
// one, so race 1 becomes badge 0, which the panel puts on the local side.
void ShowAttackResult(UnitRecord* attacker, UnitRecord* defender) {
    const UnitRecord& attacking = gCombatants[kCombatAttacker].unit;
    const UnitRecord& defending = gCombatants[kCombatDefender].unit;
    gResultWounds[0] = static_cast<int16_t>(attacking.wounds - attacker->wounds);
    gResultWounds[1] = static_cast<int16_t>(defending.wounds - defender->wounds);
    gResultCasualties[0] = static_cast<int16_t>(attacking.casualties - attacker->casualties);
    gResultCasualties[1] = static_cast<int16_t>(defending.casualties - defender->casualties);
    gResultBadges[0] = static_cast<int16_t>(gCampaignGame ? attacker->race - 1 : attacker->player);
    gResultBadges[1] = static_cast<int16_t>(gCampaignGame ? defender->race - 1 : defender->player);

    gScreenDirty = 1;
    // The panel's table must be current before the wait starts, since the panel is drawn by its
    // button's callback and closed through it.
    SetButtonTable(gResultPanelButtons);
    gScreenDirty = 1;
    WaitSeconds(2, 1);
    // Restores the battle screen's buttons when the time ran out without any input; otherwise the
    // panel would remain in place.
    CloseCombatResultPanel();
}

// performAttack calls this after ClearAttackLosses, so the redrawn map already lacks the destroyed
// units.
void ShowAttackEnd() {
    RedrawMap(0, 1);
    gScreenDirty = 1;
}
