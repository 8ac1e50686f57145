// The combatant slots and their set-up.
#include "rules/combatants.h"

#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/hex.h"

#include <cstring>

// Turns a unit into the working values of one combat. SetupCombatant overwrites a whole slot from
// the unit, its equipment and its hex, then lets the unit's special abilities adjust the finished
// slot. The last two functions judge the slot's strength as it stands when they are called.
CombatantSlot gCombatants[kCombatantSlots];

namespace {

constexpr int16_t kStatusTextBox = 3;
constexpr int kNoStrengthLeftText = 73;

}  // namespace

CombatantSlot* GetCombatant(uint8_t combatIx) {
    if (combatIx >= kCombatantSlots) return nullptr;
    return &gCombatants[combatIx];
}

bool SetupCombatant(uint8_t combatIx, UnitRecord* unit, uint8_t predictOnly) {
    // Slot 0 stands for "no combat" and is never a working slot.
    if (unit == nullptr || combatIx == 0 || combatIx >= kCombatantSlots) return false;
    if (unit->status <= UNIT_ARMY) return false;

    CombatantSlot& slot = gCombatants[combatIx];
    // Suppressed, killed, opponent and morale are not assigned below, so without the wipe they
    // would carry over from the slot's last combat.
    std::memset(&slot, 0, sizeof slot);
    slot.unit = *unit;

    EquipRecord* equipment = unit->Equipment();
    slot.equipment = equipment;
    slot.attacks = equipment->attackCount;
    slot.classType = equipment->classType;
    slot.armour = static_cast<int8_t>(slot.unit.defense);
    slot.attack = 0;
    slot.strength = static_cast<int8_t>(unit->curStrength);
    slot.terrain = static_cast<uint8_t>(GetHexTerrain(unit->x, unit->y));

    // Being attacked does not use up the defender's own attack, so its copy keeps its flags.
    const bool marksAction = predictOnly == 0 && combatIx != kCombatDefender;
    if (marksAction) {
        slot.unit.flags |= UF_SEEN_FIRING | UF_ATTACKED;
        slot.unit.flags &= ~UF_MAY_ATTACK;
        if (slot.unit.flags & UF_RAPID_FIRE) slot.unit.flags &= ~UF_MAY_MOVE;
    }

    // The base flags are assigned, not added, so this must come before the specials or it would
    // erase their bits.
    slot.combatFlags = GetBaseCombatFlags(combatIx, unit, predictOnly);
    RunSpecials(SET_COMBAT_FLAGS, combatIx, unit, 255, combatIx == kCombatAttacker ? 1 : 0);

    // Set last, so a special that reads the copy still sees whether the unit had acted before this
    // combat.
    if (marksAction) slot.unit.flags |= UF_ACTED;
    return true;
}

uint16_t GetBaseCombatFlags(uint8_t, UnitRecord* unit, uint8_t) {
    const EquipRecord* equipment = unit->Equipment();
    uint16_t flags = 0;
    if (equipment->classType == CLASS_ASSAULT) flags |= COMBAT_IGNORE_COVER | COMBAT_CLOSE_ASSAULT;
    // A war machine with melee 6 and long range 4 ends with 0x8 | 0x10 = 0x18.
    if (equipment->classType == CLASS_WAR_MACHINE) flags |= COMBAT_FOLLOW_UP;
    if (equipment->attackMelee > equipment->attackLong) flags |= COMBAT_CLOSE_ASSAULT;
    return flags;
}

bool IsCombatantDown(uint8_t combatIx) {
    const CombatantSlot* slot = GetCombatant(combatIx);
    return slot == nullptr || slot->strength <= 0;
}

bool CheckCombatantSpent(uint8_t combatIx) {
    const CombatantSlot* slot = GetCombatant(combatIx);
    // Strength must be exactly 0; a negative one is down for IsCombatantDown but gives false here.
    if (slot == nullptr || slot->strength != 0) return false;
    if (gGuiText[kNoStrengthLeftText] != nullptr) PrintInTextBox(kStatusTextBox, "%s", gGuiText[kNoStrengthLeftText]);
    ClearTextBox(kStatusTextBox);
    return true;
}
