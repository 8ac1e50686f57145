// The common special abilities (1..33), each on the events of its row.
#include "foundation/dice.h"
#include "rules/special_handlers.h"
#include "rules/specials.h"
#include "tests/rules/specials_fixture.h"
#include "world/unit_stats.h"

namespace {

using namespace demo;

// Runs the handlers of the common specials and checks the combat slots, unit records and flags
// that they change. Most tests are tables: a row names a special, a starting state and the
// expected outcome, and is handed to the fixture's Run. Fight events work on gCombatants, where
// the attacker fills slot 1 and the defender slot 2, while stat events work on a unit record, with
// specialValue carrying a number in and out. The tests at the end leave the tables to check dice
// use, refused records and a direct handler call.
class CommonSpecialsTest : public SpecialsTest {};

// Several rows pin down how a number is rounded or bounded. Halved armour is cut toward 0, so 7
// gives 3 and -3 gives -1, while halved attacks round up, so 7 gives 4 and 1 stays 1. Fearsome
// takes off half of what morale lacks to 100: 80 loses 10, 32 would lose 34 and stops at 0, and
// 120 gains 10. The Terrifying rows fit two and a half times that shortfall: 60 gives 40 * 5 / 2 =
// 100, 20 gives 200, and 110 would fall below 0 and gives 0.
TEST_F(CommonSpecialsTest, FightValues) {
    // Designated initialisers must keep the order in which the members are declared, and a member
    // left out takes its default. A Before value that a special should leave alone is therefore
    // repeated in After. Value 0 stands for melee and 1 for ranged; apart from WarShout's, the
    // morale rows pass 255. A row whose special belongs to the defender sets holder to 2.
    const CombatCase cases[] = {
        {.rule = "ArmorPiercing halves a vehicle's armour",
         .special = 1,
         .event = CALC_ATTACK_POWER,
         .opponentType = kGyrocopter,
         .opponentBefore = {.armour = 5},
         .opponentAfter = {.armour = 2}},
        {.rule = "ArmorPiercing halves a war machine's armour toward 0",
         .special = 1,
         .event = CALC_ATTACK_POWER,
         .value = 0,
         .holder = 2,
         .side = 0,
         .opponentType = kBileDrake,
         .opponentBefore = {.armour = -3},
         .opponentAfter = {.armour = -1}},
        {.rule = "ArmorPiercing leaves infantry",
         .special = 1,
         .event = CALC_ATTACK_POWER,
         .opponentBefore = {.armour = 5},
         .opponentAfter = {.armour = 5}},
        {.rule = "CloudAttack against close formation",
         .special = 2,
         .event = CALC_ATTACK_POWER,
         .opponentType = kGlaiveThrower,
         .holderAfter = {.attack = 10}},
        {.rule = "CloudAttack needs an attack",
         .special = 2,
         .event = CALC_ATTACK_POWER,
         .opponentType = kGlaiveThrower,
         .holderBefore = {.attack = 0},
         .holderAfter = {.attack = 0}},
        {.rule = "CloudAttack is ranged only",
         .special = 2,
         .event = CALC_ATTACK_POWER,
         .value = 0,
         .opponentType = kGlaiveThrower},
        {.rule = "Lethal: the suppressed are killed",
         .special = 3,
         .event = INFLICT_DAMAGE,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 0, .killed = 5}},
        {.rule = "Lethal spares the resistant",
         .special = 3,
         .event = INFLICT_DAMAGE,
         .opponentType = kGorger,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 3, .killed = 2}},
        {.rule = "Lethal spares vehicles",
         .special = 3,
         .event = INFLICT_DAMAGE,
         .opponentType = kGyrocopter,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 3, .killed = 2}},
        {.rule = "Disruption halves armour",
         .special = 4,
         .event = CALC_ARMOR,
         .opponentBefore = {.armour = 7},
         .opponentAfter = {.armour = 3}},
        {.rule = "Disruption kills the suppressed, resistant or not",
         .special = 4,
         .event = INFLICT_DAMAGE,
         .opponentType = kGorger,
         .opponentBefore = {.suppressed = 3, .killed = 2},
         .opponentAfter = {.suppressed = 0, .killed = 5}},
        {.rule = "Disruption is ranged only",
         .special = 4,
         .event = CALC_ARMOR,
         .value = 0,
         .opponentBefore = {.armour = 7},
         .opponentAfter = {.armour = 7}},
        {.rule = "Explosive adds 3",
         .special = 5,
         .event = CALC_ATTACK_POWER,
         .holderBefore = {.attack = 5},
         .holderAfter = {.attack = 8}},
        {.rule = "Explosive does nothing to the resistant",
         .special = 5,
         .event = CALC_ATTACK_POWER,
         .opponentType = kGorger},
        {.rule = "Fearsome 80 -> 70",
         .special = 6,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentAfter = {.morale = 70}},
        {.rule = "Fearsome 32 -> 0, not -2",
         .special = 6,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentBefore = {.morale = 32},
         .opponentAfter = {.morale = 0}},
        {.rule = "Fearsome 120 -> 130",
         .special = 6,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentBefore = {.morale = 120},
         .opponentAfter = {.morale = 130}},
        {.rule = "Fearsome does not scare a WarShout holder",
         .special = 6,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentSpecial = 33},
        {.rule = "Frenzy: ranged armour 1 -> 0",
         .special = 7,
         .event = CALC_ARMOR,
         .holderBefore = {.armour = 1},
         .holderAfter = {.armour = 0}},
        {.rule = "Frenzy: ranged armour - 2",
         .special = 7,
         .event = CALC_ARMOR,
         .holderBefore = {.armour = 5},
         .holderAfter = {.armour = 3}},
        {.rule = "Frenzy: melee armour + 2",
         .special = 7,
         .event = CALC_ARMOR,
         .value = 0,
         .holder = 2,
         .side = 0,
         .holderBefore = {.armour = 5},
         .holderAfter = {.armour = 7}},
        {.rule = "Frenzy: fearless",
         .special = 7,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holder = 2,
         .side = 0,
         .holderBefore = {.morale = 30},
         .holderAfter = {.morale = 100}},
        {.rule = "Heroic defender",
         .special = 8,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .holder = 2,
         .side = 0,
         .holderBefore = {.morale = 30},
         .holderAfter = {.morale = 100}},
        {.rule = "Immortal: a last man stands",
         .special = 10,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderBefore = {.suppressed = 2, .strength = 0},
         .holderAfter = {.suppressed = 1, .strength = 1}},
        {.rule = "Immortal never wraps suppressed below 0",
         .special = 10,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderBefore = {.suppressed = 0, .killed = 3, .strength = 0},
         .holderAfter = {.suppressed = 0, .killed = 3, .strength = 1}},
        {.rule = "Immortal with men left",
         .special = 10,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderBefore = {.strength = 3},
         .holderAfter = {.strength = 3}},
        {.rule = "Immortal falls to a key unit",
         .special = 10,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .opponentFlags = UF_KEY_UNIT,
         .holderBefore = {.strength = 0},
         .holderAfter = {.strength = 0}},
        {.rule = "PopUpAttack from forest",
         .special = 14,
         .event = CALC_ARMOR,
         .terrain = 8,
         .holderAfter = {.armour = 7}},
        {.rule = "PopUpAttack from clear ground", .special = 14, .event = CALC_ARMOR},
        {.rule = "PopUpAttack is the attacker's", .special = 14, .event = CALC_ARMOR, .holder = 2, .terrain = 0},
        {.rule = "SeismicAttack: motorized target on Imperial ground, + 5",
         .special = 17,
         .event = CALC_ATTACK_POWER,
         .opponentType = kOutrider,
         .terrain = 1,
         .holderAfter = {.attack = 11}},
        {.rule = "SeismicAttack cannot reach a hover target",
         .special = 17,
         .event = CALC_ATTACK_POWER,
         .opponentType = kMoonglider,
         .terrain = 1,
         .holderAfter = {.attack = 0}},
        {.rule = "SeismicAttack cannot reach a flyer",
         .special = 17,
         .event = CALC_ATTACK_POWER,
         .opponentType = kSkyblade,
         .terrain = 6,
         .holderAfter = {.attack = 0}},
        {.rule = "SeismicAttack from a volcano",
         .special = 17,
         .event = CALC_ATTACK_POWER,
         .terrain = 7,
         .holderAfter = {.attack = 9}},
        {.rule = "SeismicAttack on clear ground", .special = 17, .event = CALC_ATTACK_POWER},
        {.rule = "SingleEntity fires with every man of its size",
         .special = 18,
         .event = CALC_NUM_ATTACKS,
         .holderBefore = {.attacks = 3},
         .holderAfter = {.attacks = 10}},
        {.rule = "SingleEntity is wounded, never killed",
         .special = 18,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderBefore = {.suppressed = 1, .killed = 3},
         .holderAfter = {.suppressed = 4, .killed = 0}},
        {.rule = "HalveEnemyAttacks 7 -> 4",
         .special = 19,
         .event = CALC_NUM_ATTACKS,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 4}},
        {.rule = "HalveEnemyAttacks 1 -> 1",
         .special = 19,
         .event = CALC_NUM_ATTACKS,
         .opponentBefore = {.attacks = 1},
         .opponentAfter = {.attacks = 1}},
        {.rule = "HalveEnemyAttacks 0 -> 0",
         .special = 19,
         .event = CALC_NUM_ATTACKS,
         .opponentBefore = {.attacks = 0},
         .opponentAfter = {.attacks = 0}},
        {.rule = "HalveEnemyAttacks only for the attacker",
         .special = 19,
         .event = CALC_NUM_ATTACKS,
         .holder = 2,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 7}},
        {.rule = "Swarming: + the times attacked",
         .special = 20,
         .event = CALC_ATTACK_POWER,
         .value = 0,
         .opponentTimesAttacked = 3,
         .holderAfter = {.attack = 9}},
        {.rule = "Terrifying 100 -> 0",
         .special = 21,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentBefore = {.morale = 100},
         .opponentAfter = {.morale = 0}},
        {.rule = "Terrifying 110 -> 0",
         .special = 21,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentBefore = {.morale = 110},
         .opponentAfter = {.morale = 0}},
        {.rule = "Terrifying 60 -> 100",
         .special = 21,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentBefore = {.morale = 60},
         .opponentAfter = {.morale = 100}},
        {.rule = "Terrifying 20 -> 200",
         .special = 21,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentBefore = {.morale = 20},
         .opponentAfter = {.morale = 200}},
        {.rule = "Terrifying does not terrify the terrifying",
         .special = 21,
         .event = CALC_MORALE_EFFECTS,
         .value = 255,
         .opponentSpecial = 21},
        {.rule = "FightingFury at 5 of 11",
         .special = 27,
         .event = CALC_ATTACK_POWER,
         .holderMax = 11,
         .holderBefore = {.strength = 5},
         .holderAfter = {.attack = 11, .armour = 6, .strength = 5, .morale = 100}},
        {.rule = "FightingFury on the armour event too",
         .special = 27,
         .event = CALC_ARMOR,
         .holder = 2,
         .side = 0,
         .holderMax = 11,
         .holderBefore = {.strength = 5},
         .holderAfter = {.attack = 11, .armour = 6, .strength = 5, .morale = 100}},
        {.rule = "FightingFury not at 6 of 11",
         .special = 27,
         .event = CALC_ATTACK_POWER,
         .holderMax = 11,
         .holderBefore = {.strength = 6},
         .holderAfter = {.strength = 6}},
        {.rule = "WarShout in melee",
         .special = 33,
         .event = CALC_MORALE_EFFECTS,
         .value = 0,
         .opponentAfter = {.morale = 70}},
        {.rule = "WarShout has no ranged context", .special = 33, .event = CALC_MORALE_EFFECTS, .value = 1},
    };
    // The damage rows move men between counters: Lethal turns 3 suppressed and 2 killed into 5
    // killed, and SingleEntity goes the other way, 1 suppressed and 3 killed becoming 4
    // suppressed. Immortal brings a slot at strength 0 back to 1 and takes one off suppressed
    // unless that is 0 already, but a key unit as opponent cancels the rescue. FightingFury is
    // tried on both sides of half strength: 5 of 11 is below it, 6 of 11 above.
    for (const CombatCase& c : cases) Run(c);
}

// RapidFire gives the attack back to a unit that has attacked, has not moved and does not yet
// carry UF_RAPID_FIRE. It sets that flag together with UF_MAY_ATTACK, so the flag both marks the
// extra attack and bars a second one. Flags already on the unit must survive, which is why
// UF_ATTACKED appears again in the expected value.
TEST_F(CommonSpecialsTest, CombatFlags) {
    const FlagCase cases[] = {
        {.rule = "Disruption sets nothing", .special = 4},
        {.rule = "Frenzy closes in", .special = 7, .wantCombatFlags = COMBAT_CLOSE_ASSAULT},
        {.rule = "SeismicAttack ignores cover", .special = 17, .wantCombatFlags = COMBAT_IGNORE_COVER},
        {.rule = "MightyStrike follows up", .special = 29, .slot = 2, .wantCombatFlags = COMBAT_FOLLOW_UP},
        {.rule = "RapidFire: one more attack",
         .special = 15,
         .unitFlags = UF_ATTACKED,
         .wantUnitFlags = UF_ATTACKED | UF_MAY_ATTACK | UF_RAPID_FIRE},
        {.rule = "RapidFire: not after a move",
         .special = 15,
         .unitFlags = UF_ATTACKED | UF_MOVED,
         .wantUnitFlags = UF_ATTACKED | UF_MOVED},
        {.rule = "RapidFire: not for a unit that has not attacked", .special = 15},
        {.rule = "RapidFire: once a turn",
         .special = 15,
         .unitFlags = UF_ATTACKED | UF_RAPID_FIRE,
         .wantUnitFlags = UF_ATTACKED | UF_RAPID_FIRE},
    };
    for (const FlagCase& c : cases) Run(c);
}

// Regeneration moves men from wounds back to strength at the end of the turn. A unit that did not
// act gets back all 3, so 6 becomes 9, which with 1 casualty fills a size of 10; after UF_ACTED it
// gets one, so 6 becomes 7 and 2 wounds stay. With 12 casualties the size less the casualties is
// below 0, which unsigned arithmetic would wrap to a huge number, so that row expects strength to
// stay at 5 while the wounds are still cleared.
TEST_F(CommonSpecialsTest, UnitEvents) {
    // The two hiding specials differ over UF_REST_OR_CAST, which stops Invisibility but not
    // HideAtEndOfTurn; an attack stops both. Leader and Resolve set their flags on STAT_FINAL, and
    // the Leader row with STAT_MELEE checks that another stat changes neither flag nor value.
    // SingleEntity sets its flag even on STAT_MELEE, and must pass the preset 5 through untouched.
    const UnitCase cases[] = {
        {.rule = "Nimble", .special = 9, .event = POST_MOVEMENT, .wantFlags = UF_MOVE_AGAIN},
        {.rule = "BoundingLeap", .special = 24, .event = POST_MOVEMENT, .wantFlags = UF_MOVE_AGAIN},
        {.rule = "Invisibility", .special = 11, .event = END_TURN, .wantFlags = UF_HIDDEN},
        {.rule = "Invisibility: not after an attack",
         .special = 11,
         .event = END_TURN,
         .flags = UF_ATTACKED,
         .wantFlags = UF_ATTACKED},
        {.rule = "Invisibility: not after a rest or a cast",
         .special = 11,
         .event = END_TURN,
         .flags = UF_REST_OR_CAST,
         .wantFlags = UF_REST_OR_CAST},
        {.rule = "HideAtEndOfTurn after a rest",
         .special = 31,
         .event = END_TURN,
         .flags = UF_REST_OR_CAST,
         .wantFlags = UF_REST_OR_CAST | UF_HIDDEN},
        {.rule = "HideAtEndOfTurn: not after an attack",
         .special = 31,
         .event = END_TURN,
         .flags = UF_ATTACKED,
         .wantFlags = UF_ATTACKED},
        {.rule = "Leader inspires", .special = 12, .event = GET_STATS, .value = STAT_FINAL, .wantFlags = UF_INSPIRING},
        {.rule = "Leader on another stat",
         .special = 12,
         .event = GET_STATS,
         .value = STAT_MELEE,
         .preset = 5,
         .want = 5},
        {.rule = "Resolve", .special = 30, .event = GET_STATS, .value = STAT_FINAL, .wantFlags = UF_POWER_IMMUNE},
        {.rule = "SingleEntity marks the unit on any stat",
         .special = 18,
         .event = GET_STATS,
         .value = STAT_MELEE,
         .preset = 5,
         .wantFlags = UF_SINGLE_ENTITY,
         .want = 5},
        {.rule = "Regeneration without acting: every wounded man",
         .special = 16,
         .event = END_TURN,
         .wounds = 3,
         .curStrength = 6,
         .casualties = 1,
         .wantWounds = 0,
         .wantCurStrength = 9},
        {.rule = "Regeneration after acting: one man",
         .special = 16,
         .event = END_TURN,
         .flags = UF_ACTED,
         .wounds = 3,
         .curStrength = 6,
         .casualties = 1,
         .wantFlags = UF_ACTED,
         .wantWounds = 2,
         .wantCurStrength = 7},
        {.rule = "Regeneration without wounds",
         .special = 16,
         .event = END_TURN,
         .curStrength = 8,
         .casualties = 2,
         .wantCurStrength = 8},
        {.rule = "Regeneration at full strength", .special = 16, .event = END_TURN, .wounds = 2, .wantWounds = 2},
        {.rule = "Regeneration never wraps the strength",
         .special = 16,
         .event = END_TURN,
         .wounds = 3,
         .curStrength = 5,
         .casualties = 12,
         .wantWounds = 0,
         .wantCurStrength = 5},
        {.rule = "Warping crosses enemy hexes",
         .special = 22,
         .event = CALC_MOVE_BLOCKING,
         .preset = 0xFFFF,
         .want = 0x2000},
    };
    for (const UnitCase& c : cases) Run(c);
}

// The pairs show which stat a special acts on and by how much: 7 adds 3 to melee, 13 adds 3 to
// melee and defence, 25 adds 4 to long range, 26 adds 4 to melee, 28 adds 2 to melee, long range
// and defence, and 32 adds 4 to defence. Rows with another stat must keep their value, and so must
// the rows that start at 0, where a bonus would give the unit a value it does not have.
TEST_F(CommonSpecialsTest, StatBonuses) {
    struct Case {
        uint16_t special;
        uint8_t stat;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {
        {7, STAT_MELEE, 4, 7},       {7, STAT_MELEE, 0, 0},       {7, STAT_DEFENSE, 4, 4},
        {13, STAT_MELEE, 5, 8},      {13, STAT_DEFENSE, 5, 8},    {13, STAT_DEFENSE, 0, 0},
        {13, STAT_LONG_RANGE, 5, 5}, {25, STAT_LONG_RANGE, 5, 9}, {25, STAT_LONG_RANGE, 0, 0},
        {25, STAT_MELEE, 5, 5},      {26, STAT_MELEE, 1, 5},      {26, STAT_DEFENSE, 1, 1},
        {28, STAT_MELEE, 3, 5},      {28, STAT_LONG_RANGE, 3, 5}, {28, STAT_DEFENSE, 3, 5},
        {28, STAT_MOVE, 9, 9},       {32, STAT_DEFENSE, 4, 8},    {32, STAT_DEFENSE, 0, 0},
        {32, STAT_MELEE, 4, 4},
    };
    for (const Case& c : cases) {
        // The unit is made again for each row with just the one special, so that rows do not build
        // on each other.
        UnitRecord* unit = MakeUnit(0, 0, kTrooper, {c.special});
        unit->specialValue = c.before;
        // The bonus comes back through specialValue and counts when RunSpecials returns true. On
        // false the old value is read, so a special that declines the stat shows up as no change.
        const int32_t read = RunSpecials(GET_STATS, 0, unit, c.stat, 0) ? unit->specialValue : c.before;
        EXPECT_EQ(read, c.after) << "special " << c.special << " stat " << int(c.stat) << " from " << c.before;
    }
}

TEST_F(CommonSpecialsTest, LuckyEscapeRollsForASlotAtNoStrength) {
    // BattleFortune saves the last man on 1d100 above 50, on either side.
    for (int32_t seed = 1; seed <= 8; ++seed) {
        UnitRecord* holder = MakeUnit(0, 0, kTrooper, {23});
        FillSlots(MakeUnit(1, 0, kTrooper), holder);
        gCombatants[2].strength = 0;
        gCombatants[2].suppressed = 0;
        // Rolls foretells the dice of a seed: the first is the one the handler should use, the
        // second the one left for the next caller. The generator has to stand at the start of the
        // seed's sequence when RunSpecials is called, so nothing may roll a die between here and
        // there.
        const int roll = Rolls(seed, 2, 100)[0];
        const int next = Rolls(seed, 2, 100)[1];
        RunSpecials(INFLICT_DAMAGE, 2, nullptr, 1, 0);
        // The bound is strict: a roll of 50 loses the man and 51 saves him.
        EXPECT_EQ(gCombatants[2].strength, roll > 50 ? 1 : 0) << "seed " << seed << " roll " << roll;
        EXPECT_EQ(gCombatants[2].suppressed, 0) << "never below 0, seed " << seed;
        // Drawing the second number next shows that the handler used one die, whether or not the
        // roll saved the man; an extra or missing roll would shift the later results of the same
        // seed.
        EXPECT_EQ(ROLL_DICE(1, 100), next) << "one die, seed " << seed;
    }
    UnitRecord* holder = MakeUnit(0, 0, kTrooper, {23});
    FillSlots(holder, MakeUnit(1, 0, kTrooper));
    // With strength 10 the handler has nobody to save, so the seed's first number must still be
    // waiting afterwards.
    const int next = Rolls(3, 1, 100)[0];
    RunSpecials(INFLICT_DAMAGE, 1, nullptr, 1, 1);
    EXPECT_EQ(gCombatants[1].strength, 10);
    EXPECT_EQ(ROLL_DICE(1, 100), next) << "no die for a slot with men";
}

TEST_F(CommonSpecialsTest, GuardsRefuseTheWrongRecord) {
    // A stat handler called for a slot's copy (not a unit of the table).
    UnitRecord* unit = MakeUnit(0, 0, kTrooper, {32});
    FillSlots(unit, MakeUnit(1, 0, kGyrocopter));
    // Special 32 lifts a defence of 4 to 8 on a unit of the table, as in StatBonuses. The copy
    // inside the slot is refused, so the call returns false and 4 stays.
    gCombatants[1].unit.specialValue = 4;
    EXPECT_FALSE(RunSpecials(GET_STATS, 0, &gCombatants[1].unit, STAT_DEFENSE, 0));
    EXPECT_EQ(gCombatants[1].unit.specialValue, 4);

    // A fight handler whose slots do not name each other.
    UnitRecord* piercer = MakeUnit(0, 1, kTrooper, {1});
    FillSlots(piercer, MakeUnit(1, 1, kGyrocopter));
    // Slot 2 now names slot 3 as its opponent while slot 1 still faces slot 2. With the link
    // whole, the piercer would halve the gyrocopter's armour from 6 to 3, so an unchanged 6 shows
    // that the handler wants both slots to agree before it writes.
    gCombatants[2].opponent = 3;
    gCombatants[2].armour = 6;
    RunSpecials(CALC_ATTACK_POWER, 1, nullptr, 1, 1);
    EXPECT_EQ(gCombatants[2].armour, 6);
    // The link is broken from the other end this time: slot 2 is mended and slot 1 names 200, and
    // the armour must again stay as it was.
    gCombatants[2].opponent = 1;
    gCombatants[1].opponent = 200;
    RunSpecials(CALC_ATTACK_POWER, 1, nullptr, 1, 1);
    EXPECT_EQ(gCombatants[2].armour, 6);

    // A morale request without a slot (the Horror power's test) reaches the
    // morale handlers, which act only in a fight.
    UnitRecord* brave = MakeUnit(0, 2, kTrooper, {8, 6, 7});
    // In a fight, specials 8 and 7 would set morale to 100 and special 6 would lower an opponent's
    // 40 to 10, so a handler acting here would show in the value.
    brave->specialValue = 40;
    EXPECT_FALSE(RunSpecials(CALC_MORALE_EFFECTS, 0, brave, 255, 0));
    EXPECT_EQ(brave->specialValue, 40);
}

TEST_F(CommonSpecialsTest, SingleEntityAnswersTheSizeStat) {
    UnitRecord* unit = MakeUnit(0, 0, kTrooper, {18});
    unit->specialValue = 0;
    // Calls the handler directly instead of through RunSpecials. The size stat is answered with
    // 10, the trooper's number of men, whereas the STAT_MELEE row in UnitEvents leaves the value
    // alone; in both cases the unit is marked.
    EXPECT_TRUE(SingleEntity(0, unit, 4, GET_STATS));
    EXPECT_EQ(unit->specialValue, 10);
    EXPECT_TRUE(unit->flags & UF_SINGLE_ENTITY);
}

}  // namespace
