// The combatant slots: the working copies of the units taking part in one
// combat, with the values that live only for that combat. An attack copies
// each unit into a slot, every combat step and special handler works on the
// slots, and the attack copies them back into the unit table at its end; a
// predicting attack leaves its outcome here, where the computer player and
// the combat cursor read it. The slots are never cleared. Main thread only.
#pragma once

#include "world/units.h"

#include <cstdint>

struct EquipRecord;

constexpr int kCombatantSlots = 4;
// combatIx: 0 means "no combat" and is never set up.
constexpr uint8_t kCombatAttacker = 1;
constexpr uint8_t kCombatDefender = 2;
constexpr uint8_t kCombatSupport = 3;  // a supporting unit of the defender's side while it fires

// CombatantSlot.combatFlags. The equipment gives the base value; special
// abilities add bits at set-up (SET_COMBAT_FLAGS); the other bits are free
// for the handlers.
enum CombatFlag : uint16_t {
    COMBAT_NO_AMBUSH = 0x1,        // attacker of an ambush: played as an ordinary attack
    COMBAT_IGNORE_COVER = 0x2,     // the opponent gets no positive terrain bonus
    COMBAT_FOLLOW_UP = 0x8,        // may attack again after destroying an adjacent defender unmoved
    COMBAT_CLOSE_ASSAULT = 0x10,   // at range 1 the ranged volley is followed by a melee volley
    COMBAT_FIRE_SHOWN = 0x100,     // the slot's fire and hit animation has played in this combat
    COMBAT_RETREAT = 0x200,        // failed its morale test and must retreat
    COMBAT_SINGLE_ENTITY = 0x400,  // set by SingleEntity; the combat rules do not read it
};

// Held in memory only (it carries a pointer), so its layout is the host's.
struct CombatantSlot {
    EquipRecord* equipment;
    UnitRecord unit;       // working copy, taken whole at set-up; the combat's losses are made here
    int8_t attack;         // of the current volley
    int8_t armour;         // of the current volley
    uint8_t attacks;       // shots of the current volley
    uint8_t classType;     // the equipment's class
    uint8_t suppressed;    // men suppressed by the volley being resolved (-> the copy's wounds)
    uint8_t killed;        // men killed by the volley being resolved (-> the copy's casualties)
    int8_t strength;       // men still fighting, 0..127; the copy's curStrength after every volley
    uint8_t terrain;       // 0..13, 255 none
    uint8_t opponent;      // combatIx of the slot fought in the current volley
    uint16_t combatFlags;  // CombatFlag bits
    uint8_t morale;        // in the morale check, 0..255
};

// Indexed by combatIx.
extern CombatantSlot gCombatants[kCombatantSlots];

// Slot combatIx, or null above 3. The contents are not looked at.
CombatantSlot* GetCombatant(uint8_t combatIx);
// Fills slot combatIx (1..3) from a unit on the map, then raises
// SET_COMBAT_FLAGS for it. Unless predictOnly, an attacker's or supporter's
// copy (never the defender's) is marked as having fired and acted. False,
// with every slot unchanged, for a null unit, a combatIx of 0 or above 3, or
// a unit with status 2 or less.
bool SetupCombatant(uint8_t combatIx, UnitRecord* unit, uint8_t predictOnly);
// The combat flags the unit's equipment gives: assault 0x12, war machine 0x8,
// and 0x10 when the melee attack exceeds the long-range attack.
uint16_t GetBaseCombatFlags(uint8_t combatIx, UnitRecord* unit, uint8_t predictOnly);
// True when the slot has no men fighting (strength 0 or less) or names no slot.
bool IsCombatantDown(uint8_t combatIx);
// When the slot's strength is 0: says so in text box 3 and returns true.
bool CheckCombatantSpent(uint8_t combatIx);
