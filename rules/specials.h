// Special abilities: a constant table of 79 rows, each a handler hooked to
// rule events. The rules raise an event with RunSpecials for a unit (combatIx
// 0) or a combat slot (1..3), and every special of that unit whose row accepts
// the request runs, highest priority first. A unit's ten special slots stay
// packed in non-increasing priority; specials are added and removed only
// through AddSpecial and RemoveSpecial. Main thread only; handlers may
// re-enter the dispatcher (through RecalcUnitStats).
#pragma once

#include <cstdint>

struct UnitRecord;

constexpr int kSpecialCount = 79;  // rows 0..78; a number above 78 has no row

// Rule events (the low bits of a request and of a special's event mask).
enum SpecialEvent : uint32_t {
    SET_COMBAT_FLAGS = 0x1,
    CALC_ATTACK_POWER = 0x2,
    CALC_ARMOR = 0x4,
    CALC_NUM_ATTACKS = 0x8,
    CALC_MORALE_EFFECTS = 0x10,
    POST_MOVEMENT = 0x20,
    INFLICT_DAMAGE = 0x40,
    CALC_MOVE_BLOCKING = 0x80,
    END_TURN = 0x100,
    GET_STATS = 0x200,
    START_OWN_TURN = 0x400,
    EARN_EXPERIENCE = 0x800,
    CALC_INITIATIVE = 0x1000,
    CALC_SPOT_STRENGTH = 0x2000,
};

// Context bits of a combat request (value 0 or 1): one side, one attack kind.
constexpr uint32_t EVENT_ATTACKER = 0x04000000;  // the side that fires or attacks
constexpr uint32_t EVENT_DEFENDER = 0x08000000;  // the side fired at or attacked
constexpr uint32_t EVENT_MELEE = 0x10000000;     // value 0
constexpr uint32_t EVENT_RANGED = 0x20000000;    // value 1

// Specials with a race limit, and the temporary effects of maneuvers and powers.
constexpr uint16_t kFirstWargear = 46;  // 46..52 Imperial (equipment race 2) only
constexpr uint16_t kLastWargear = 52;
constexpr uint16_t kFirstArtefact = 53;  // 53..69 Sylhari (equipment race 1) only
constexpr uint16_t kLastArtefact = 69;
enum SpecialEffect : uint16_t {
    SPECIAL_M_CRACK_SHOT = 70,
    SPECIAL_P_FORTUNE = 71,
    SPECIAL_P_DOOM = 72,
    SPECIAL_P_ELDRITCH_STORM = 73,
    SPECIAL_P_FIRE_AURA = 74,
    SPECIAL_P_WIND_STORM = 75,
    SPECIAL_P_HYPNOTIC_GAZE = 76,
    SPECIAL_P_CATALYST = 77,
};

// A handler: (combat slot 1..3 or 0, the record it acts on, the caller's
// value, the whole request word). True when it applied its effect.
using SpecialHandler = bool (*)(uint8_t combatIx, UnitRecord* keyMaster, uint8_t value, uint32_t flags);

struct SpecialDef {
    uint16_t index;          // the special number, equal to the row
    uint8_t priority;        // 10 runs first, 1 last
    uint32_t eventMask;      // events and context bits the handler accepts
    SpecialHandler handler;  // null in the empty rows 0 and 64
};
extern const SpecialDef gSpecialTable[kSpecialCount];

// Raises one event for a unit (combatIx 0; unit must be a record) or for the
// unit copy of combat slot 1..3 (unit is then ignored). True when a handler
// applied; the caller then reads the unit's specialValue back. False for a
// unit not on the map, a slot above 3 or a null unit.
bool RunSpecials(uint32_t event, uint8_t combatIx, UnitRecord* unit, uint8_t value, uint8_t attackerYN);
// The request word: the event alone for a value above 1 or for GET_STATS,
// else with the side bit and the melee (0) or ranged (1) bit.
uint32_t AddEventContextBits(uint32_t event, uint8_t value, uint8_t attackerYN);
// True when the unit's (or slot copy's) specialEvents shares a bit with flags.
bool UnitWantsEvent(uint8_t combatIx, UnitRecord* unit, uint32_t flags);
// Runs, in slot order, every held special whose mask holds all of flags.
bool UnlockSpecials(uint8_t combatIx, UnitRecord* unit, uint8_t value, uint32_t flags);

// True when the special is now held (or already was, or is 0). Refused
// (false, nothing changed) for a number above 78, wargear on a non-Imperial
// or an artefact on a non-Sylhari equipment, and when all ten slots are
// full. The caller recalculates the stats after a true result.
bool AddSpecial(UnitRecord* unit, uint16_t special);
// The 1-based slot holding the special, 0 when the unit lacks it.
uint8_t HasSpecial(UnitRecord* unit, uint16_t special);
// Removes a held special, closes the slots up, rebuilds specialEvents and
// recalculates the stats; false (nothing changed) when it was not held.
bool RemoveSpecial(UnitRecord* unit, uint16_t special);
// Places the equipment's specials by priority, without the race limits;
// false when one found no room.
bool InsertEquipmentSpecials(UnitRecord* unit);
