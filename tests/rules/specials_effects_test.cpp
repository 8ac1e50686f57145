// The temporary effects of maneuvers and powers (70..78): what each does on
// its events, and when it removes itself.
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/text_tables.h"
#include "rules/special_handlers.h"
#include "rules/specials.h"
#include "tests/rules/specials_fixture.h"
#include "world/equipment.h"
#include "world/service_record.h"
#include "world/unit_stats.h"

#include <string>
#include <vector>

namespace {

using namespace demo;

// This adds nothing to the fixture except a suite name of its own. Each test still starts from
// SetUp, with the equipment loaded and the unit, slot and player tables zeroed.
class EffectSpecialsTest : public SpecialsTest {};

// A field a row leaves out keeps the SlotValues default (attack 6, armour 4, attacks 10,
// suppressed 2, killed 1, strength 10, morale 80) both before and after, and all seven values of
// both slots are compared. A row therefore also asserts that everything it does not mention stayed
// put. A row that changes only a before value must repeat it in the after values, as the "not on
// the firing side" row does with 3 and 2.
TEST_F(EffectSpecialsTest, FightValues) {
    // The two halvings round differently: armour 9 becomes 4, rounded down, while 7 attacks become
    // 4, rounded up. Doom first turns the suppressed into killed and then doubles, (2 + 3) x 2 =
    // 10. For a single entity nobody is moved to killed, and the suppressed alone double from 3 to
    // 6. The rows with another side, slot or value pin down when each effect must hold back.
    const CombatCase cases[] = {
        {.rule = "Crack Shot halves the target's armour",
         .special = SPECIAL_M_CRACK_SHOT,
         .event = CALC_ARMOR,
         .opponentBefore = {.armour = 9},
         .opponentAfter = {.armour = 4}},
        {.rule = "Crack Shot only for the side that attacks",
         .special = SPECIAL_M_CRACK_SHOT,
         .event = CALC_ARMOR,
         .holder = 2,
         .side = 0,
         .opponentBefore = {.armour = 9},
         .opponentAfter = {.armour = 9}},
        {.rule = "Doom: 2 killed and 3 suppressed leave 10 killed",
         .special = SPECIAL_P_DOOM,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderBefore = {.suppressed = 3, .killed = 2},
         .holderAfter = {.suppressed = 0, .killed = 10}},
        {.rule = "Doom on a single entity doubles the wounds",
         .special = SPECIAL_P_DOOM,
         .event = INFLICT_DAMAGE,
         .holder = 2,
         .side = 0,
         .holderFlags = UF_SINGLE_ENTITY,
         .holderBefore = {.suppressed = 3, .killed = 0},
         .holderAfter = {.suppressed = 6, .killed = 0}},
        {.rule = "Doom not on the firing side",
         .special = SPECIAL_P_DOOM,
         .event = INFLICT_DAMAGE,
         .holderBefore = {.suppressed = 3, .killed = 2},
         .holderAfter = {.suppressed = 3, .killed = 2}},
        {.rule = "Eldritch Storm takes the attack",
         .special = SPECIAL_P_ELDRITCH_STORM,
         .event = CALC_ATTACK_POWER,
         .holderAfter = {.attack = 0}},
        {.rule = "Eldritch Storm on the defender too",
         .special = SPECIAL_P_ELDRITCH_STORM,
         .event = CALC_ATTACK_POWER,
         .value = 0,
         .holder = 2,
         .side = 0,
         .holderAfter = {.attack = 0}},
        {.rule = "Eldritch Storm leaves the armour", .special = SPECIAL_P_ELDRITCH_STORM, .event = CALC_ARMOR},
        {.rule = "Hypnotic Gaze halves the target's attacks",
         .special = SPECIAL_P_HYPNOTIC_GAZE,
         .event = CALC_NUM_ATTACKS,
         .value = 0,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 4}},
        {.rule = "Hypnotic Gaze only in melee",
         .special = SPECIAL_P_HYPNOTIC_GAZE,
         .event = CALC_NUM_ATTACKS,
         .value = 1,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 7}},
        {.rule = "Hypnotic Gaze only for the attacker",
         .special = SPECIAL_P_HYPNOTIC_GAZE,
         .event = CALC_NUM_ATTACKS,
         .value = 0,
         .holder = 2,
         .opponentBefore = {.attacks = 7},
         .opponentAfter = {.attacks = 7}},
        {.rule = "Catalyst adds nothing to the attack", .special = SPECIAL_P_CATALYST, .event = CALC_ATTACK_POWER},
        {.rule = "Catalyst adds nothing to the armour",
         .special = SPECIAL_P_CATALYST,
         .event = CALC_ARMOR,
         .value = 0,
         .holder = 2,
         .side = 0},
    };
    // Run rebuilds both units and both slots for each row, so no row depends on the one before it.
    // The rows share their check lines, and the rule text in the message is what tells a failing
    // row apart.
    for (const CombatCase& c : cases) Run(c);
}

// Asks for single stats through GET_STATS, as the stat calculation does, without going through the
// cached stats.
TEST_F(EffectSpecialsTest, StatBonuses) {
    struct Case {
        uint16_t special;
        uint8_t stat;
        int32_t before;
        int32_t after;
    };
    // The rows with 0 matter most. Fortune and Catalyst leave a defence of 0 at 0, but Fire Aura
    // raises it to 3. Wind Storm takes long range from 5 to 2, and a melee of 2 ends at 0, not
    // below it. Rows whose before and after are equal name stats the effect must not touch.
    const Case cases[] = {
        {SPECIAL_P_FORTUNE, STAT_DEFENSE, 4, 6},       {SPECIAL_P_FORTUNE, STAT_DEFENSE, 0, 0},
        {SPECIAL_P_FORTUNE, STAT_MELEE, 4, 4},         {SPECIAL_P_FIRE_AURA, STAT_DEFENSE, 0, 3},
        {SPECIAL_P_FIRE_AURA, STAT_MELEE, 2, 5},       {SPECIAL_P_FIRE_AURA, STAT_LONG_RANGE, 2, 2},
        {SPECIAL_P_WIND_STORM, STAT_MOVE, 9, 0},       {SPECIAL_P_WIND_STORM, STAT_MELEE, 2, 0},
        {SPECIAL_P_WIND_STORM, STAT_LONG_RANGE, 5, 2}, {SPECIAL_P_WIND_STORM, STAT_DEFENSE, 5, 5},
        {SPECIAL_P_CATALYST, STAT_MELEE, 3, 6},        {SPECIAL_P_CATALYST, STAT_LONG_RANGE, 5, 8},
        {SPECIAL_P_CATALYST, STAT_DEFENSE, 4, 7},      {SPECIAL_P_CATALYST, STAT_DEFENSE, 0, 0},
        {SPECIAL_P_CATALYST, STAT_MOVE, 9, 9},
    };
    for (const Case& c : cases) {
        UnitRecord* unit = MakeUnit(0, 0, kTrooper, {c.special});
        // This has to follow MakeUnit, which clears the whole record and then works out the stats.
        unit->specialValue = c.before;
        // The return value says whether a handler applied. When none did, the caller keeps its own
        // number, so the test falls back to the before value and does not trust the field.
        const int32_t read = RunSpecials(GET_STATS, 0, unit, c.stat, 0) ? unit->specialValue : c.before;
        EXPECT_EQ(read, c.after) << "special " << c.special << " stat " << int(c.stat) << " from " << c.before;
    }
}

// Runs each effect through both turn events, so a row checks that the effect ends at its own
// boundary and also that it survives the other one.
TEST_F(EffectSpecialsTest, EachEffectEndsAtItsTurnBoundary) {
    struct Case {
        uint16_t special;
        bool endsWithOwnTurn;  // else with the start of the next one
    };
    const Case cases[] = {
        {SPECIAL_M_CRACK_SHOT, true},     {SPECIAL_P_FORTUNE, false},   {SPECIAL_P_DOOM, true},
        {SPECIAL_P_ELDRITCH_STORM, true}, {SPECIAL_P_FIRE_AURA, false}, {SPECIAL_P_WIND_STORM, false},
        {SPECIAL_P_HYPNOTIC_GAZE, true},  {SPECIAL_P_CATALYST, true},   {78, false},
    };
    const EquipRecord& type = gEquipment[kTrooper];
    for (const Case& c : cases) {
        for (uint32_t event : {END_TURN, START_OWN_TURN}) {
            // A fresh unit for each event: an effect removed by the first event would otherwise
            // look as if the second had removed it.
            UnitRecord* unit = MakeUnit(0, 0, kTrooper, {c.special});
            RunSpecials(event, 0, unit, 255, 0);
            // True when the event is the boundary the row names. For Fortune (false), END_TURN
            // gives true == false, so it must stay, and START_OWN_TURN gives false == false, so it
            // must be gone.
            const bool ends = (event == END_TURN) == c.endsWithOwnTurn;
            EXPECT_EQ(HasSpecial(unit, c.special) == 0, ends) << "special " << c.special << " event " << event;
            // While the effect is still held, its bonus may be part of the cached stats, so the
            // comparison with the bare equipment holds only after a removal.
            if (!ends) continue;
            // The effect was the unit's only special, so no event may stay registered once it is
            // gone.
            EXPECT_EQ(unit->specialEvents, 0u) << "special " << c.special;
            // The cached stats are the equipment's again.
            EXPECT_EQ(unit->melee, type.attackMelee) << "special " << c.special;
            EXPECT_EQ(unit->longRange, type.attackLong) << "special " << c.special;
            EXPECT_EQ(unit->defense, type.defense) << "special " << c.special;
            EXPECT_EQ(unit->move, type.maxMove) << "special " << c.special;
        }
    }
}

// Follows Crack Shot through a whole turn: it works for more than one attack, ends with the turn,
// and is then selected again if the player can pay the deposit.
TEST_F(EffectSpecialsTest, CrackShotLastsTheTurnAndIsSelectedAgain) {
    // The shooter belongs to player 2, so a handler that wrote to player 0's record by mistake
    // would be caught by the check on that record below.
    UnitRecord* shooter = MakeUnit(2, 0, kTrooper, {SPECIAL_M_CRACK_SHOT});
    gPlayerRecords[2].selectedManeuver = 0;
    gPlayerRecords[2].glory = 80;  // the deposit the play gave back, and a little more
    // Two attacks in a row show that the first one does not use the effect up.
    for (int attack = 0; attack < 2; ++attack) {
        // The slots are filled anew each time. Otherwise the second attack would halve the 4 left
        // by the first and give 2.
        FillSlots(shooter, MakeUnit(1, 0, kTrooper));
        gCombatants[2].armour = 9;
        RunSpecials(CALC_ARMOR, 1, nullptr, 1, 1);
        EXPECT_EQ(gCombatants[2].armour, 4) << "attack " << attack;
    }
    EXPECT_EQ(HasSpecial(shooter, SPECIAL_M_CRACK_SHOT), 1);
    RunSpecials(END_TURN, 0, shooter, 255, 0);
    EXPECT_EQ(HasSpecial(shooter, SPECIAL_M_CRACK_SHOT), 0);
    EXPECT_EQ(gPlayerRecords[2].selectedManeuver, 3);
    // 80 - 75 = 5, so the deposit is taken at the moment of reselection.
    EXPECT_EQ(gPlayerRecords[2].glory, 5) << "selected again for its deposit of 75";
    EXPECT_EQ(gPlayerRecords[0].selectedManeuver, 0);

    // Without the glory for the deposit it is not selected again.
    ASSERT_TRUE(AddSpecial(shooter, SPECIAL_M_CRACK_SHOT));
    gPlayerRecords[2].selectedManeuver = 0;
    // One short of the 75 needed. The effect must still end, but neither the selection nor the
    // glory may change.
    gPlayerRecords[2].glory = 74;
    RunSpecials(END_TURN, 0, shooter, 255, 0);
    EXPECT_EQ(HasSpecial(shooter, SPECIAL_M_CRACK_SHOT), 0);
    EXPECT_EQ(gPlayerRecords[2].selectedManeuver, 0);
    EXPECT_EQ(gPlayerRecords[2].glory, 74);
}

// CaptureLog receives no context argument, so it has to collect its lines in a variable outside
// the test. The test clears it before installing the sink.
std::vector<std::string> gLog;
void CaptureLog(int32_t, const char* text) { gLog.emplace_back(text); }

// Uses the debug log to observe an order that the final state cannot show: the storm still answers
// stat requests before it is removed, and the stats are right again afterwards.
TEST_F(EffectSpecialsTest, WindStormRecalculatesWhileHeldThenWithout) {
    char name[] = "Wind Storm";
    // The log lines are matched by this name. The table entry points into a local array, so it
    // must be cleared before the test returns.
    gSpecialNames[SPECIAL_P_WIND_STORM] = name;
    UnitRecord* unit = MakeUnit(0, 0, kTrooper, {SPECIAL_P_WIND_STORM});
    // MakeUnit works out the stats after adding the special, so the storm has already taken the
    // movement away.
    EXPECT_EQ(unit->move, 0);
    unit->flags = 0;
    gLog.clear();
    SetDebugLogSink(CaptureLog);
    RunSpecials(START_OWN_TURN, 0, unit, 255, 0);
    // The sink and the name are both undone straight after the call, so only this call is logged
    // and later tests find neither the sink nor a pointer to storage that is gone.
    SetDebugLogSink(nullptr);
    gSpecialNames[SPECIAL_P_WIND_STORM] = nullptr;

    int runsBeforeRemoval = 0;
    bool removed = false;
    // rfind with position 0 is a prefix test. The removal is looked for first and stops the count,
    // so only runs logged before it are counted.
    for (const std::string& line : gLog) {
        if (line.rfind("Removing Special Wind Storm", 0) == 0) removed = true;
        if (!removed && line.rfind("Running Wind Storm", 0) == 0) ++runsBeforeRemoval;
    }
    EXPECT_TRUE(removed);
    // The start of the turn, then the stat requests of the recalculation.
    EXPECT_GT(runsBeforeRemoval, 1);
    EXPECT_EQ(HasSpecial(unit, SPECIAL_P_WIND_STORM), 0);
    // Full movement again shows that the stats were also worked out after the removal, not only
    // while the storm was held.
    EXPECT_EQ(unit->move, gEquipment[kTrooper].maxMove);
}

TEST_F(EffectSpecialsTest, WindStormsMoraleBranchAnswersOnlyAVolleysRequest) {
    // The morale request after an attack carries no context: it passes the
    // storm by, rolling nothing and leaving the morale.
    UnitRecord* holder = MakeUnit(0, 0, kTrooper, {SPECIAL_P_WIND_STORM});
    FillSlots(MakeUnit(1, 0, kTrooper), holder);
    gCombatants[2].morale = 50;
    Seed(40);
    // Rolls leaves the generator seeded with 40 again, so the next die is rolls[0] as long as the
    // requests below draw none.
    const std::vector<int> rolls = Rolls(40, 1, 100);
    EXPECT_FALSE(RunSpecials(CALC_MORALE_EFFECTS, 2, nullptr, 255, 0));
    EXPECT_FALSE(RunSpecials(CALC_MORALE_EFFECTS, 2, nullptr, 1, 0)) << "its mask takes no context bits";
    EXPECT_EQ(gCombatants[2].morale, 50);
    EXPECT_FALSE(gCombatants[2].unit.flags & UF_BROKEN);
    EXPECT_EQ(ROLL_DICE(1, 100), rolls[0]) << "no die was rolled";
    // Even a direct call is refused when the event carries neither the defender nor the ranged
    // bit.
    EXPECT_FALSE(PowerWindStorm(2, &gCombatants[2].unit, 255, CALC_MORALE_EFFECTS));

    // Called for a volley's request: two dice above the morale break the
    // unit, and the morale is 100 either way.
    const uint32_t volleyRequest = CALC_MORALE_EFFECTS | EVENT_DEFENDER | EVENT_RANGED;
    for (int32_t seed = 40; seed <= 47; ++seed) {
        // Both slots are rebuilt for each seed, because the morale of 100 and a broken flag would
        // otherwise carry over into the next round.
        FillSlots(MakeUnit(1, 0, kTrooper), MakeUnit(0, 0, kTrooper, {SPECIAL_P_WIND_STORM}));
        gCombatants[2].morale = 50;
        // The handler uses at most two dice. The third is there to see where the generator stands
        // afterwards.
        const std::vector<int> dice = Rolls(seed, 3, 100);
        const bool firstAbove = dice[0] > 50;
        const bool broken = firstAbove && dice[1] > 50;
        Seed(seed);
        EXPECT_TRUE(PowerWindStorm(2, &gCombatants[2].unit, 1, volleyRequest)) << "seed " << seed;
        EXPECT_EQ(gCombatants[2].morale, 100) << "seed " << seed;
        EXPECT_EQ((gCombatants[2].unit.flags & UF_BROKEN) != 0, broken) << "seed " << seed;
        // With dice 70, 30, 90 the first is above 50 and the second is not: the unit holds, and
        // the next die is 90. With a first die of 30 the handler stops, and the next die is
        // dice[1].
        EXPECT_EQ(ROLL_DICE(1, 100), dice[firstAbove ? 2 : 1]) << "second die only after a first above, seed " << seed;
    }
}

// Combat slots hold copies of units, so an effect must not strip itself from a record that lies
// outside gUnits, even on the event that would end it.
TEST_F(EffectSpecialsTest, AnEffectCalledForACopyStays) {
    UnitRecord* unit = MakeUnit(0, 0, kTrooper, {SPECIAL_P_DOOM});
    UnitRecord copy = *unit;
    RunSpecials(END_TURN, 0, &copy, 255, 0);
    EXPECT_EQ(HasSpecial(&copy, SPECIAL_P_DOOM), 1);
}

}  // namespace
