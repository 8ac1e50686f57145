// The race special abilities (34..69), each on the events of its row, and
// the branches that the rows' masks never reach.
#include "foundation/dice.h"
#include "rules/special_handlers.h"
#include "rules/specials.h"
#include "tests/rules/specials_fixture.h"
#include "world/unit_stats.h"

namespace {

using namespace demo;

// This too is an empty subclass for the suite name, with the fixture's clean tables for each test.
class RaceSpecialsTest : public SpecialsTest {};

// Many rows come in pairs: one where the ability applies, and one with the other kind of attack,
// the other slot or another unit type, where each value must stay as it was. When a handler's
// condition changes, both halves of the pair have to be looked at. Values a row leaves out are
// checked against the SlotValues defaults.
TEST_F(RaceSpecialsTest, FightValues) {
    // AcidBlood halves each loss on its own, 3 / 2 = 1 and 5 / 2 = 2, so the opponent's suppressed
    // go from 1 to 4. Halving the sum of 8 would have given 5. PowerField adds 4 to armour 3 but
    // leaves armour 0 alone. ArmorOfOrrenTal acts only at strength 0 and takes its man from the
    // suppressed first, then from the killed. With neither left the strength still becomes 1, and
    // the unsigned killed count stays at 0 instead of wrapping to 255.
    const CombatCase cases[] = {
        {.rule = "AcidBlood: half of each of its own losses, 3 and 5 -> + 1 + 2",
         .special = 34,
         .event = INFLICT_DAMAGE,
         .value = 0,
         .holder = 2,
         .side = 0,
         .holderBefore = {.suppressed = 3, .killed = 5},
         .opponentBefore = {.suppressed = 1},
         .holderAfter = {.suppressed = 3, .killed = 5},
         .opponentAfter = {.suppressed = 4}},
        {.rule = "AcidBlood is melee only",
         .special = 34,
         .event = INFLICT_DAMAGE,
         .value = 1,
         .holderBefore = {.suppressed = 3, .killed = 5},
         .holderAfter = {.suppressed = 3, .killed = 5}},
        {.rule = "SharpenedClaws pierces a vehicle in melee",
         .special = 42,
         .event = CALC_ATTACK_POWER,
         .value = 0,
         .opponentType = kGyrocopter,
         .opponentBefore = {.armour = 5},
         .opponentAfter = {.armour = 2}},
        {.rule = "SharpenedClaws is melee only",
         .special = 42,
         .event = CALC_ATTACK_POWER,
         .value = 1,
         .opponentType = kGyrocopter,
         .opponentBefore = {.armour = 5},
         .opponentAfter = {.armour = 5}},
        {.rule = "VenomSacks as Lethal when firing",
         .special = 43,
         .event = INFLICT_DAMAGE,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 0, .killed = 5}},
        {.rule = "VenomSacks not when fired at",
         .special = 43,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 3, .killed = 2}},
        {.rule = "FennicGrenades as ArmorPiercing",
         .special = 49,
         .event = CALC_ATTACK_POWER,
         .opponentType = kBileDrake,
         .opponentBefore = {.armour = 9},
         .opponentAfter = {.armour = 4}},
        {.rule = "PowerField against a ranged attack",
         .special = 51,
         .event = CALC_ARMOR,
         .holder = 2,
         .side = 0,
         .holderBefore = {.armour = 3},
         .holderAfter = {.armour = 7}},
        {.rule = "PowerField against melee",
         .special = 51,
         .event = CALC_ARMOR,
         .value = 0,
         .holder = 2,
         .side = 0,
         .holderBefore = {.armour = 3},
         .holderAfter = {.armour = 3}},
        {.rule = "PowerField with armour 0",
         .special = 51,
         .event = CALC_ARMOR,
         .holder = 2,
         .side = 0,
         .holderBefore = {.armour = 0},
         .holderAfter = {.armour = 0}},
        {.rule = "ArmorOfOrrenTal: one man back from the suppressed",
         .special = 53,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderType = kSentinel,
         .holderBefore = {.suppressed = 2, .killed = 1, .strength = 0},
         .holderAfter = {.suppressed = 1, .killed = 1, .strength = 1}},
        {.rule = "ArmorOfOrrenTal: else from the killed",
         .special = 53,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderType = kSentinel,
         .holderBefore = {.suppressed = 0, .killed = 2, .strength = 0},
         .holderAfter = {.suppressed = 0, .killed = 1, .strength = 1}},
        {.rule = "ArmorOfOrrenTal never wraps killed below 0",
         .special = 53,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderType = kSentinel,
         .holderBefore = {.suppressed = 0, .killed = 0, .strength = 0},
         .holderAfter = {.suppressed = 0, .killed = 0, .strength = 1}},
        {.rule = "ArmorOfOrrenTal with men left",
         .special = 53,
         .event = INFLICT_DAMAGE,
         .holderType = kSentinel,
         .holderBefore = {.strength = 4},
         .holderAfter = {.strength = 4}},
        {.rule = "BloodMoonOfVorhal as Frenzy: ranged armour - 2",
         .special = 54,
         .event = CALC_ARMOR,
         .holderType = kInitiate,
         .holderBefore = {.armour = 5},
         .holderAfter = {.armour = 3}},
        {.rule = "BloodMoonOfVorhal as Frenzy: fearless",
         .special = 54,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holderType = kInitiate,
         .holderBefore = {.morale = 10},
         .holderAfter = {.morale = 100}},
        {.rule = "ChaliceOfVorhal waits for the opponent to fall",
         .special = 57,
         .event = INFLICT_DAMAGE,
         .holderType = kInitiate,
         .holderBefore = {.suppressed = 3, .killed = 2, .strength = 4},
         .opponentBefore = {.strength = 1},
         .holderAfter = {.suppressed = 3, .killed = 2, .strength = 4},
         .opponentAfter = {.strength = 1}},
        {.rule = "FistOfBlades on a Bladedancer",
         .special = 60,
         .event = INFLICT_DAMAGE,
         .holderType = kBladedancer,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 0, .killed = 5}},
        {.rule = "FistOfBlades on a Bladesinger",
         .special = 60,
         .event = INFLICT_DAMAGE,
         .value = 0,
         .holderType = kBladesinger,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 0, .killed = 5}},
        {.rule = "FistOfBlades on another type",
         .special = 60,
         .event = INFLICT_DAMAGE,
         .holderType = kSentinel,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 3, .killed = 2}},
        {.rule = "HeartOfThePhoenix: the defender stands",
         .special = 62,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holder = 2,
         .side = 0,
         .holderType = kInitiate,
         .holderBefore = {.morale = 12},
         .holderAfter = {.morale = 100}},
        {.rule = "HelmOfBelun frightens",
         .special = 63,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holderType = kInitiate,
         .opponentAfter = {.morale = 70}},
        {.rule = "HelmOfBelun on an inspiring attacker halves attacks",
         .special = 63,
         .event = CALC_NUM_ATTACKS,
         .value = 0,
         .holderType = kInitiate,
         .holderFlags = UF_INSPIRING,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 4}},
        {.rule = "HelmOfBelun without inspiring",
         .special = 63,
         .event = CALC_NUM_ATTACKS,
         .value = 0,
         .holderType = kInitiate,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 7}},
        {.rule = "HelmOfBelun on the defender",
         .special = 63,
         .event = CALC_NUM_ATTACKS,
         .value = 0,
         .holder = 2,
         .holderType = kInitiate,
         .holderFlags = UF_INSPIRING,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 7}},
        {.rule = "TessilorsMirror on another type",
         .special = 65,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderType = kInitiate,
         .holderBefore = {.killed = 4},
         .holderAfter = {.killed = 4}},
        {.rule = "StormcrossSword terrifies, 100 -> 0",
         .special = 67,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holderType = kStormGuard,
         .opponentBefore = {.morale = 100},
         .opponentAfter = {.morale = 0}},
        {.rule = "StormcrossSword terror, 60 -> 100",
         .special = 67,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holderType = kStormGuard,
         .opponentBefore = {.morale = 60},
         .opponentAfter = {.morale = 100}},
        {.rule = "StormcrossSword on type 40 does nothing",
         .special = 67,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holderType = kSentinel,
         .opponentBefore = {.morale = 60},
         .opponentAfter = {.morale = 60}},
        {.rule = "StormcrossSword against the terrifying",
         .special = 67,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holderType = kStormGuard,
         .opponentSpecial = 21,
         .opponentBefore = {.morale = 60},
         .opponentAfter = {.morale = 60}},
    };
    // Morale rows use value 255, no context, as the request after an attack does. StormcrossSword
    // is no plain subtraction: a morale of 100 falls to 0, but 60 ends at 100. An opponent that
    // holds special 21 keeps its 60, and so does one facing a wearer of type 40.
    for (const CombatCase& c : cases) Run(c);
}

// Both rows go through RunSpecials, so they test the event mask of the special as well as its
// handler.
TEST_F(RaceSpecialsTest, CombatFlags) {
    // The EyesOfDaggoth row wants no flags because the request never gets to the handler. The
    // handler has a branch for this event all the same, which
    // BranchesOutsideTheMasksWorkWhenCalled tests by a direct call.
    const FlagCase cases[] = {
        {.rule = "BloodMoonOfVorhal closes in",
         .special = 54,
         .holderType = kInitiate,
         .wantCombatFlags = COMBAT_CLOSE_ASSAULT},
        {.rule = "EyesOfDaggoth's mask has no combat flags", .special = 59, .holderType = kInitiate},
    };
    for (const FlagCase& c : cases) Run(c);
}

// Run compares the value read back, the flags, the wounds and the current strength. Casualties are
// input only: they show in a result just where they would wrongly be healed.
TEST_F(RaceSpecialsTest, UnitEvents) {
    // Healing returns the wounded, not the casualties: VrakkanRegeneration gives 6 + 3 = 9 and
    // leaves the 1 casualty out. BloodOfYmre gives 5 + 3 = 8 for a unit that did not act. After
    // acting it heals a single man, strength 5 to 6 and wounds 3 to 2, and clears UF_BROKEN in
    // both cases. HeartOfThePhoenix truncates: 10 x 1.25 = 12.5 gives 12, and 7 x 1.25 = 8.75
    // gives 8. The Chalice row passes slot 0, so there is no fallen opponent to learn from and the
    // 20 stays.
    const UnitCase cases[] = {
        {.rule = "AdrenalineSack", .special = 35, .event = POST_MOVEMENT, .wantFlags = UF_MOVE_AGAIN},
        {.rule = "AuraOfTorment", .special = 36, .event = GET_STATS, .value = STAT_FINAL, .wantFlags = UF_TORMENTING},
        {.rule = "NullZone", .special = 40, .event = GET_STATS, .value = STAT_FINAL, .wantFlags = UF_POWER_IMMUNE},
        {.rule = "VrakkanRegeneration",
         .special = 41,
         .event = END_TURN,
         .wounds = 3,
         .curStrength = 6,
         .casualties = 1,
         .wantCurStrength = 9},
        {.rule = "AegisSuit", .special = 46, .event = GET_STATS, .value = STAT_FINAL, .wantFlags = UF_POWER_IMMUNE},
        {.rule = "Mirrex hides a unit that did not attack",
         .special = 47,
         .event = END_TURN,
         .flags = UF_REST_OR_CAST,
         .wantFlags = UF_REST_OR_CAST | UF_HIDDEN},
        {.rule = "Mirrex: not after an attack",
         .special = 47,
         .event = END_TURN,
         .flags = UF_ATTACKED,
         .wantFlags = UF_ATTACKED},
        {.rule = "MediPack after acting",
         .special = 50,
         .event = END_TURN,
         .flags = UF_ACTED,
         .wounds = 1,
         .curStrength = 9,
         .wantFlags = UF_ACTED,
         .wantCurStrength = 10},
        {.rule = "ArmorOfOrrenTal dispirits",
         .special = 53,
         .event = GET_STATS,
         .value = STAT_FINAL,
         .type = kSentinel,
         .wantFlags = UF_DISPIRITING},
        {.rule = "ArmorOfOrrenTal: no experience",
         .special = 53,
         .event = EARN_EXPERIENCE,
         .type = kSentinel,
         .preset = 20,
         .want = 0},
        {.rule = "BloodOfYmre without acting heals all and rallies",
         .special = 55,
         .event = END_TURN,
         .type = kInitiate,
         .flags = UF_BROKEN,
         .wounds = 3,
         .curStrength = 5,
         .casualties = 2,
         .wantCurStrength = 8},
        {.rule = "BloodOfYmre after acting heals one",
         .special = 55,
         .event = END_TURN,
         .type = kInitiate,
         .flags = UF_ACTED | UF_BROKEN,
         .wounds = 3,
         .curStrength = 5,
         .casualties = 2,
         .wantFlags = UF_ACTED,
         .wantWounds = 2,
         .wantCurStrength = 6},
        {.rule = "BloodOfYmre rallies an unwounded unit",
         .special = 55,
         .event = END_TURN,
         .type = kInitiate,
         .flags = UF_BROKEN},
        {.rule = "ChaliceOfVorhal earns nothing without a slot",
         .special = 57,
         .event = EARN_EXPERIENCE,
         .type = kInitiate,
         .preset = 20,
         .want = 20},
        {.rule = "EyesOfDaggoth: spot strength 2",
         .special = 59,
         .event = CALC_SPOT_STRENGTH,
         .value = 7,
         .type = kInitiate,
         .preset = 1,
         .want = 2},
        {.rule = "EyesOfDaggoth: nothing from 0",
         .special = 59,
         .event = CALC_SPOT_STRENGTH,
         .value = 7,
         .type = kInitiate,
         .preset = 0,
         .want = 0},
        {.rule = "HeartOfThePhoenix inspires",
         .special = 62,
         .event = GET_STATS,
         .value = STAT_FINAL,
         .type = kInitiate,
         .wantFlags = UF_INSPIRING},
        {.rule = "HeartOfThePhoenix: an adept learns a quarter more",
         .special = 62,
         .event = EARN_EXPERIENCE,
         .type = kPhoenixAdept,
         .preset = 10,
         .want = 12},
        {.rule = "HeartOfThePhoenix: 7 x 1.25 truncated",
         .special = 62,
         .event = EARN_EXPERIENCE,
         .type = 42,
         .preset = 7,
         .want = 8},
        {.rule = "HeartOfThePhoenix on another type",
         .special = 62,
         .event = EARN_EXPERIENCE,
         .type = kMirrorSage,
         .preset = 10,
         .want = 10},
        {.rule = "WarpSkien crosses enemy hexes",
         .special = 69,
         .event = CALC_MOVE_BLOCKING,
         .type = kInitiate,
         .preset = 0xFFFF,
         .want = 0x2000},
    };
    // Each row rebuilds unit 0 of player 0, so flags and wounds of one row never reach the next.
    for (const UnitCase& c : cases) Run(c);
}

// Like the stat test for the temporary effects, but with a unit type in each row, because some of
// these abilities work only for certain types or differ between them.
TEST_F(RaceSpecialsTest, StatBonuses) {
    struct Case {
        uint16_t special;
        uint16_t type;
        uint8_t stat;
        int32_t before;
        int32_t after;
    };
    // Special 56 shows the dependence on type: a Mirror Sage gains 1 in melee, an Initiate
    // nothing, while the Initiate's thaumer value still rises from 0 to 1. The Sage's thaumer
    // value goes from 3 to 4 and then stays at 4. Special 51 on stat 5 follows no single sum: 0
    // gives 1, 1 gives 3 and 2 stays 2. Special 38 adds 2 to the spotting range but gives nothing
    // to a range of 0.
    const Case cases[] = {
        {37, kBroodlings, STAT_MELEE, 5, 5},
        {38, kBroodlings, STAT_SPOT_RANGE, 3, 5},
        {38, kBroodlings, STAT_SPOT_RANGE, 0, 0},
        {39, kBroodlings, STAT_DEFENSE, 3, 7},
        {44, kBroodlings, STAT_MELEE, 5, 8},
        {44, kBroodlings, STAT_DEFENSE, 5, 8},
        {44, kBroodlings, STAT_LONG_RANGE, 5, 5},
        {51, kTrooper, 5, 1, 3},
        {51, kTrooper, 5, 0, 1},
        {51, kTrooper, 5, 2, 2},
        {51, kTrooper, STAT_DEFENSE, 4, 4},
        {52, kTrooper, STAT_SPOT_RANGE, 3, 5},
        {56, kMirrorSage, STAT_THAUMER, 3, 4},
        {56, kMirrorSage, STAT_THAUMER, 4, 4},
        {56, kMirrorSage, STAT_MELEE, 3, 4},
        {56, kMirrorSage, STAT_LONG_RANGE, 4, 5},
        {56, kMirrorSage, STAT_DEFENSE, 4, 5},
        {56, kInitiate, STAT_MELEE, 4, 4},
        {56, kInitiate, STAT_THAUMER, 0, 1},
        {58, kInitiate, STAT_LEADERSHIP, 6, 8},
        {58, kInitiate, STAT_DEFENSE, 4, 6},
        {58, kInitiate, STAT_LONG_RANGE, 4, 6},
        {58, kInitiate, STAT_MELEE, 4, 4},
        {60, kBladedancer, STAT_MELEE, 8, 10},
        {61, kInitiate, STAT_DEFENSE, 4, 8},
        {65, kMirrorSage, STAT_DEFENSE, 4, 6},
        {66, kInitiate, STAT_INITIATIVE, 6, 8},
        {66, kInitiate, STAT_MELEE, 4, 4},
        {67, kStormGuard, STAT_MELEE, 8, 11},
        {67, kStormGuard, STAT_DEFENSE, 6, 9},
        {68, kInitiate, STAT_SPOT_RANGE, 4, 5},
        {42, kBroodlings, STAT_MELEE, 5, 5},  // its stat branch is outside the mask
    };
    for (const Case& c : cases) {
        UnitRecord* unit = MakeUnit(0, 0, c.type, {c.special});
        // Written after MakeUnit, since the record is cleared there. It stands in for the stat
        // value the calculation would have reached so far.
        unit->specialValue = c.before;
        // When no handler applies, as for special 42 whose mask leaves GET_STATS out, the before
        // value counts as the answer.
        const int32_t read = RunSpecials(GET_STATS, 0, unit, c.stat, 0) ? unit->specialValue : c.before;
        EXPECT_EQ(read, c.after) << "special " << c.special << " on type " << c.type << " stat " << int(c.stat)
                                 << " from " << c.before;
    }
}

// Checks the cached long range after real recalculations, not the answer to a single stat request.
TEST_F(RaceSpecialsTest, BioPlasmaGivesARangedAttackOrStrengthensIt) {
    // Broodlings have no ranged attack: 7. A Spitter Brood's 5 becomes 8.
    // Both stay so however often the stats are worked out.
    struct Case {
        uint16_t type;
        uint8_t want;
    };
    const Case cases[] = {{kBroodlings, 7}, {34, 8}};
    for (const Case& c : cases) {
        UnitRecord* unit = MakeUnit(0, 0, c.type, {37});
        // MakeUnit has already worked the stats out once, so the first round checks that result
        // and the later ones check repeats. If the bonus were added to the cached stat instead of
        // the equipment's, 5 would grow to 8, 11 and 14.
        for (int recalc = 0; recalc < 3; ++recalc) {
            EXPECT_EQ(unit->longRange, c.want) << "type " << c.type << " recalculation " << recalc;
            RecalcUnitStats(unit);
        }
    }
}

// The counterpart of the Chalice row in FightValues, where the opponent still has strength 1 and
// nothing happens.
TEST_F(RaceSpecialsTest, ChaliceMakesTheWearerWholeWhenItsOpponentFalls) {
    UnitRecord* wearer = MakeUnit(0, 0, kInitiate, {57});
    // The losses are written to the record before FillSlots, because the slot works on a copy
    // taken there: 4 men left, 3 wounded and 3 lost.
    wearer->curStrength = 4;
    wearer->wounds = 3;
    wearer->casualties = 3;
    FillSlots(MakeUnit(1, 0, kTrooper), wearer);
    // Losses of the current fight, which the Chalice must undo as well as the older ones in the
    // record.
    gCombatants[2].killed = 2;
    gCombatants[2].suppressed = 1;
    // An opponent strength of 0 is what sets the Chalice off.
    gCombatants[1].strength = 0;
    RunSpecials(INFLICT_DAMAGE, 2, nullptr, 1, 0);
    // 4 + 3 + 3 = 10: unlike the regeneration abilities, this one also brings back the casualties.
    EXPECT_EQ(gCombatants[2].strength, 10);
    EXPECT_EQ(gCombatants[2].killed, 0);
    EXPECT_EQ(gCombatants[2].suppressed, 0);
    // Wounds and casualties are read from the slot's copy, since that is the unit the handler was
    // given for the fight.
    EXPECT_EQ(gCombatants[2].unit.wounds, 0);
    EXPECT_EQ(gCombatants[2].unit.casualties, 0);
}

// Checks the result of the conversion and also how many dice it draws. A handler that rolled once
// for the whole group, or also for the suppressed, would leave the generator at another point.
TEST_F(RaceSpecialsTest, ConversionRollsOncePerKilledMan) {
    struct Case {
        uint16_t special;
        uint16_t type;
        bool converts;
    };
    // Special 48 works for a plain Trooper, while 65 depends on the type: the Mirror Sage
    // converts, and the Initiate must neither convert nor roll.
    const Case cases[] = {{48, kTrooper, true}, {65, kMirrorSage, true}, {65, kInitiate, false}};
    for (const Case& c : cases) {
        for (int32_t seed = 11; seed <= 13; ++seed) {
            UnitRecord* holder = MakeUnit(0, 0, c.type, {c.special});
            FillSlots(MakeUnit(1, 0, kTrooper), holder);
            // Six killed for six dice. The 1 suppressed is there to show that the converted men
            // are added to it and do not replace it.
            gCombatants[2].killed = 6;
            gCombatants[2].suppressed = 1;
            const int dice = c.converts ? 6 : 0;
            // One die more than the handler should draw. Rolls rewinds the generator, and nothing
            // between here and RunSpecials draws from it.
            const std::vector<int> rolls = Rolls(seed, dice + 1, 100);
            int wounded = 0;
            // Each die above 50 turns one killed man into a suppressed one. Dice of 12, 60, 51,
            // 50, 99 and 3 convert three, leaving 3 killed and 4 suppressed.
            for (int i = 0; i < dice; ++i) wounded += rolls[i] > 50 ? 1 : 0;
            RunSpecials(INFLICT_DAMAGE, 2, nullptr, 0, 0);
            EXPECT_EQ(gCombatants[2].killed, 6 - wounded) << "special " << c.special << " seed " << seed;
            EXPECT_EQ(gCombatants[2].suppressed, 1 + wounded) << "special " << c.special << " seed " << seed;
            // The next die must be the first unused one: the seventh for a converting type, and
            // the very first for the Initiate.
            EXPECT_EQ(ROLL_DICE(1, 100), rolls[dice]) << "one die per killed man, seed " << seed;
        }
    }
}

// Eight seeds are tried, and the expected result is worked out from the foretold die each time.
TEST_F(RaceSpecialsTest, WarpFieldSavesTheLastManOnAHighRoll) {
    for (int32_t seed = 21; seed <= 28; ++seed) {
        UnitRecord* holder = MakeUnit(0, 0, kBroodlings, {45});
        FillSlots(MakeUnit(1, 0, kTrooper), holder);
        // Strength 0 means the fight would wipe the unit out, the situation in which the field may
        // act.
        gCombatants[2].strength = 0;
        gCombatants[2].suppressed = 3;
        // The die is foretold after the slots are filled, directly before the event, so the
        // handler draws this same number.
        const int roll = Rolls(seed, 1, 100)[0];
        RunSpecials(INFLICT_DAMAGE, 2, nullptr, 0, 0);
        // A roll of 51 leaves strength 1 and 2 suppressed, the man being taken from the
        // suppressed. A roll of 50 leaves strength 0 and all 3.
        EXPECT_EQ(gCombatants[2].strength, roll > 50 ? 1 : 0) << "seed " << seed;
        EXPECT_EQ(gCombatants[2].suppressed, roll > 50 ? 2 : 3) << "seed " << seed;
    }
}

// RunSpecials filters by event mask, so these branches can be tested only by calling the handlers
// directly. If a mask is widened, the rows in the tables above that expect no effect have to
// change with it.
TEST_F(RaceSpecialsTest, BranchesOutsideTheMasksWorkWhenCalled) {
    UnitRecord* claws = MakeUnit(0, 0, kBroodlings, {42});
    claws->specialValue = 5;
    // A melee of 5 becomes 6 here, while the same request through RunSpecials leaves it at 5 in
    // StatBonuses.
    EXPECT_TRUE(SharpenedClaws(0, claws, STAT_MELEE, GET_STATS));
    EXPECT_EQ(claws->specialValue, 6);

    // Another unit index for each part, so that no part overwrites the record of the one before
    // it.
    UnitRecord* eyes = MakeUnit(0, 1, kInitiate, {59});
    FillSlots(eyes, MakeUnit(1, 0, kTrooper));
    gCombatants[1].combatFlags = 0;
    // The slot's copy is passed along with its slot number, the pairing a handler gets in a fight,
    // and the flag must land in that slot.
    EXPECT_TRUE(EyesOfDaggoth(1, &gCombatants[1].unit, 255, SET_COMBAT_FLAGS));
    EXPECT_EQ(gCombatants[1].combatFlags, COMBAT_NO_AMBUSH);

    // The chalice's experience branch: a tenth of the fallen opponent's.
    UnitRecord* chalice = MakeUnit(0, 2, kInitiate, {57});
    UnitRecord* victim = MakeUnit(1, 1, kTrooper);
    // Set before FillSlots, because the experience is read from the fallen opponent's copy in slot
    // 2.
    victim->experience = 257;
    FillSlots(chalice, victim);
    // Marks the victim as fallen. The Chalice row in UnitEvents shows that the experience does not
    // change when there is no slot to look at.
    gCombatants[2].strength = 0;
    gCombatants[1].unit.specialValue = 10;
    EXPECT_TRUE(ChaliceOfVorhal(1, &gCombatants[1].unit, 255, EARN_EXPERIENCE));
    // A tenth of 257 is 25, truncated, and it is added to the 10 already earned: 35.
    EXPECT_EQ(gCombatants[1].unit.specialValue, 35);
}

// The handler is called directly, and the seer is made without the special, so neither the event
// mask nor the list of held specials plays a part.
TEST_F(RaceSpecialsTest, ProphecySevraActsOnlyForValueNine) {
    UnitRecord* seer = MakeUnit(0, 0, kInitiate);
    seer->specialValue = 5;
    // With value 9 the initiative rises by 2, from 5 to 7. With 255 the call reports that it did
    // not apply and leaves the 7.
    EXPECT_TRUE(ProphecySevra(0, seer, 9, CALC_INITIATIVE));
    EXPECT_EQ(seer->specialValue, 7);
    EXPECT_FALSE(ProphecySevra(0, seer, 255, CALC_INITIATIVE));
    EXPECT_EQ(seer->specialValue, 7);

    // Each unseen unit of the other players gets 1d100: 20 or less spots it.
    for (int unitIx = 0; unitIx < 6; ++unitIx) MakeUnit(1, unitIx, kTrooper)->spotState = 0x30;
    MakeUnit(2, 0, kTrooper)->spotState = 0x01;  // already spotted: no die
    MakeUnit(0, 1, kTrooper);                    // the seer's own side: no die
    // One die for each of player 1's six units, in index order. If the seer's own second unit took
    // a die before them, the numbers would shift and the comparison would fail.
    const std::vector<int> rolls = Rolls(31, 6, 100);
    EXPECT_TRUE(ProphecySevra(0, seer, 9, START_OWN_TURN));
    for (int unitIx = 0; unitIx < 6; ++unitIx) {
        // A die of 20 turns 0x30 into 0x31, and a die of 21 leaves it as it is.
        EXPECT_EQ(gUnits[1][unitIx].spotState, rolls[unitIx] <= 20 ? 0x31 : 0x30) << "unit " << unitIx;
    }
    EXPECT_EQ(gUnits[2][0].spotState, 0x01);
    EXPECT_EQ(gUnits[0][1].spotState, 0x00);
    // The slot was never filled, so its zeroed unit has player 0 and index 0, just like the seer.
    // The handler must still refuse it, even with value 9.
    EXPECT_FALSE(ProphecySevra(0, &gCombatants[1].unit, 9, CALC_INITIATIVE)) << "a slot's copy";
}

}  // namespace
