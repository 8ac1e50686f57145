// Units of the demo equipment holding chosen specials, and the two combat
// slots filled from them by hand, for the special-ability tests.
#pragma once

#include "rules/combatants.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

// Demo unit types with the traits the abilities look at.
namespace demo {
constexpr uint16_t kTrooper = 1;         // Imperial tactical, on foot
constexpr uint16_t kSkyblade = 2;        // Sylhari aerial, flying
constexpr uint16_t kGyrocopter = 6;      // Imperial aerial, vehicle, flying
constexpr uint16_t kBladedancer = 9;     // Sylhari assault
constexpr uint16_t kBladesinger = 11;    // Sylhari assault
constexpr uint16_t kMoonglider = 18;     // Sylhari scout, vehicle, hover
constexpr uint16_t kOutrider = 23;       // Imperial scout, vehicle, motorized
constexpr uint16_t kMirrorSage = 25;     // Sylhari thaumer
constexpr uint16_t kBroodlings = 33;     // Vrakkan tactical
constexpr uint16_t kInitiate = 37;       // Sylhari tactical
constexpr uint16_t kStormGuard = 38;     // Sylhari assault
constexpr uint16_t kPhoenixAdept = 39;   // Sylhari thaumer
constexpr uint16_t kSentinel = 40;       // Sylhari assault
constexpr uint16_t kGorger = 46;         // Vrakkan assault, resistant
constexpr uint16_t kBileDrake = 49;      // Vrakkan war machine, resistant, not a vehicle
constexpr uint16_t kGlaiveThrower = 51;  // Sylhari artillery, close formation, vehicle
}  // namespace demo

// The values of one combat slot that the abilities change.
struct SlotValues {
    int attack = 6;
    int armour = 4;
    int attacks = 10;
    int suppressed = 2;
    int killed = 1;
    int strength = 10;
    int morale = 80;
};

// One ability on one event of a fight: the holder (player 0) and its
// opponent (player 1) in slots 1 and 2, the values before and after.
struct CombatCase {
    const char* rule;
    uint16_t special;
    uint32_t event;
    uint8_t value = 1;   // 0 melee, 1 ranged, 255 no context
    uint8_t holder = 1;  // the holder's slot; the opponent has the other
    uint8_t side = 1;    // attackerYN of the request
    uint16_t holderType = demo::kTrooper;
    uint16_t opponentType = demo::kTrooper;
    uint8_t terrain = 3;         // under the holder
    uint8_t holderMax = 0;       // 0: the type's life
    uint32_t holderFlags = 0;    // added to the holder's copy
    uint32_t opponentFlags = 0;  // added to the opponent's copy
    uint16_t opponentSpecial = 0;
    uint8_t opponentTimesAttacked = 0;
    SlotValues holderBefore = {};
    SlotValues opponentBefore = {};
    SlotValues holderAfter = {};
    SlotValues opponentAfter = {};
};

// SET_COMBAT_FLAGS for a holder in slot 1 or 2, from combat flags 0.
struct FlagCase {
    const char* rule;
    uint16_t special;
    uint8_t slot = 1;
    uint16_t holderType = demo::kTrooper;
    uint32_t unitFlags = 0;  // the holder copy's flags before
    uint16_t wantCombatFlags = 0;
    uint32_t wantUnitFlags = 0;
};

// A unit event for a unit record: its flags, strength and the value the
// caller reads back (the preset one when no handler applied).
struct UnitCase {
    const char* rule;
    uint16_t special;
    uint32_t event;
    uint8_t value = 255;
    uint16_t type = demo::kTrooper;
    uint32_t flags = 0;
    int wounds = 0;
    int curStrength = 10;
    int casualties = 0;
    int32_t preset = 0;
    uint32_t wantFlags = 0;
    int wantWounds = 0;
    int wantCurStrength = 10;
    int32_t want = 0;
};

class SpecialsTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A unit on the map of the demo type, at full strength (its equipment's
    // life), holding exactly `specials` (added with AddSpecial), stats worked out.
    UnitRecord* MakeUnit(int player, int unitIx, uint16_t equipIx, std::initializer_list<uint16_t> specials = {});
    // Copies the two units into slots 1 and 2 as the volley steps leave them:
    // each the other's opponent, strength and shots from curStrength, armour
    // from the cached defence, attack from the cached melee, clear terrain.
    void FillSlots(const UnitRecord* attacker, const UnitRecord* defender);
    // The holder's specials in slot order, up to the first empty slot.
    static std::vector<int> Specials(const UnitRecord* unit);
    void Run(const CombatCase& c);
    void Run(const FlagCase& c);
    void Run(const UnitCase& c);

    // Seeds the dice generator (a repeated seed takes effect too).
    static void Seed(int32_t seed);
    // The dice of the generator's step after `seed`, without disturbing a
    // later Seed: what a handler will roll.
    static std::vector<int> Rolls(int32_t seed, int count, int sides);
};
