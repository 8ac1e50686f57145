// Direct damage: one roll per man against a hit chance from the damage and
// the defense, with the dice of the network contract.
#include "foundation/dice.h"
#include "net/session.h"
#include "tests/world/grid_fixture.h"
#include "world/damage.h"
#include "world/turns.h"

#include <vector>

namespace {

// The dice generator as the network contract states it.
std::vector<int> Rolls(uint32_t seed, int count, int sides) {
    // Repeats the generator independently of the game, so a test can tell in advance which dice
    // the code under test will draw. The state advances before a roll is taken and wraps at 32
    // bits. Seed 77 gives 19010012; bits 16 to 30 of that are 290, and with 100 sides the roll is
    // 290 % 100 + 1 = 91.
    std::vector<int> rolls;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        rolls.push_back(static_cast<int>((state >> 16) & 0x7FFF) % sides + 1);
    }
    return rolls;
}

class DamageTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        OpenWindow();
        MakeMap(12, 10, TERRAIN_CLEAR);
        SetPlayer(0, 0);
        SetPlayer(1, 1);
        AddUnit(1, 5, kFoot, 8, 8);  // side 1 keeps a unit on the map
        gNetworkGame = 1;            // so that a seed takes effect
    }
    void TearDown() override {
        // GridTest does not touch this flag, so it is cleared here.
        gNetworkGame = 0;
        GridTest::TearDown();
    }
};

struct DamageCase {
    int16_t damage;
    uint8_t defense;
    // 25 plus 3 for each point of damage above the defense: 20 against 4 gives 25 + 3 * 16 = 73.
    // It is not clamped, so values below 0 and above 100 occur.
    int chance;
    // A fifth of the hit chance with the fraction dropped: 73 / 5 = 14.
    int killChance;
};

TEST_F(DamageTest, EachManRollsAgainstTheHitChance) {
    const DamageCase cases[] = {{20, 4, 73, 14}, {16, 16, 25, 5}, {5, 20, -5, -1}, {60, 0, 205, 41}};
    uint32_t seed = 1000;
    for (const DamageCase& c : cases) {
        gEquipment[kFoot].defense = c.defense;
        UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 3);
        SetRandomSeed(static_cast<int32_t>(++seed), __LINE__, __FILE__);
        int killed = 0, wounded = 0;
        // Ten rolls, because the equipment has a life of 10. A single roll decides a man's fate:
        // at 73 and 14, a roll of 1 to 14 kills, 15 to 73 wounds and a higher one misses.
        for (int roll : Rolls(seed, 10, 100)) {
            if (roll <= c.killChance)
                ++killed;
            else if (roll <= c.chance)
                ++wounded;
        }
        // The last three arguments ask for a prediction only, say that the caller has already set
        // the seed, and let the defense count.
        EXPECT_TRUE(DirectDamage(unit, c.damage, 0, 1, 1));
        EXPECT_EQ(unit->casualties, killed) << "damage " << c.damage << " defense " << int(c.defense);
        EXPECT_EQ(unit->wounds, wounded) << "damage " << c.damage << " defense " << int(c.defense);
        EXPECT_EQ(unit->curStrength, 10 - killed - wounded);
        if (c.chance > 100) {
            EXPECT_EQ(unit->status, UNIT_FREE) << "every man hit: the unit is removed";
        }
        if (c.chance < 0) {
            EXPECT_EQ(unit->curStrength, 10) << "no roll can hit";
        }
    }
}

TEST_F(DamageTest, DefenseCountsOnlyWhenAsked) {
    gEquipment[kFoot].defense = 20;
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 3);
    SetRandomSeed(77, __LINE__, __FILE__);
    int hit = 0;
    // With its defense of 20 counted, the unit could not be hit at all, so hits at chance 40 show
    // that it was ignored.
    for (int roll : Rolls(77, 10, 100)) hit += roll <= 3 * 5 + 25 ? 1 : 0;
    DirectDamage(unit, 5, 0, 1, 0);
    EXPECT_EQ(10 - unit->curStrength, hit) << "damage 5 against defense 0: chance 40";
}

TEST_F(DamageTest, RefusalsDrawNoDice) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 3);
    SetRandomSeed(500, __LINE__, __FILE__);
    EXPECT_FALSE(DirectDamage(unit, 0, 0, 0, 1));
    EXPECT_FALSE(DirectDamage(unit, -4, 0, 0, 1));
    EXPECT_FALSE(DirectDamage(nullptr, 20, 0, 0, 1));
    unit->status = UNIT_ARMY;
    EXPECT_FALSE(DirectDamage(unit, 20, 0, 0, 1));
    EXPECT_EQ(unit->curStrength, 10);
    // The first die of seed 500 is still to come, which proves that none of the refused calls drew
    // one.
    EXPECT_EQ(ROLL_DICE(1, 100), Rolls(500, 1, 100)[0]);
}

TEST_F(DamageTest, PredictionChangesNothing) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 3);
    SetRandomSeed(600, __LINE__, __FILE__);
    EXPECT_TRUE(DirectDamage(unit, 60, 1, 0, 1));
    EXPECT_EQ(unit->curStrength, 10);
    EXPECT_EQ(unit->status, UNIT_ON_MAP);
    EXPECT_EQ(ROLL_DICE(1, 100), Rolls(600, 1, 100)[0]) << "no reseed and no rolls in prediction";
}

TEST_F(DamageTest, NewSeedIsDrawnUnlessTheCallerHasOne) {
    UnitRecord* unit = AddUnit(0, 0, kFoot, 3, 3);
    gEquipment[kFoot].defense = 0;
    SetRandomSeed(700, __LINE__, __FILE__);
    // In a network game the new seed is the next die of the generator.
    uint32_t state = 700u * 214013u + 2531011u;
    // The seed is the raw 15-bit value, before it is cut down to a number of sides: seed 700 leads
    // to 2324.
    const uint32_t newSeed = (state >> 16) & 0x7FFF;
    int killed = 0;
    for (int roll : Rolls(newSeed, 10, 100)) killed += roll <= 5 ? 1 : 0;  // damage 1: chance 28, kill 5
    DirectDamage(unit, 1, 0, 0, 1);
    EXPECT_EQ(unit->casualties, killed);
    EXPECT_EQ(gRandomSeed, static_cast<int32_t>(newSeed));
}

}  // namespace
