// The dice: the generator's exact values, dice of fewer than one side, seeds
// in and outside network games, and the second generator kept apart.
#include "foundation/dice.h"
#include "net/session.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace {

// Starts the tests from seed 1. The seed is set as in a network game because outside one a
// repeated seed is ignored, and the sequence would carry on from the previous test.
class DiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        gNetworkGame = 1;  // a network game always takes the seed
        SetRandomSeed(1, __LINE__, __FILE__);
        gNetworkGame = 0;
    }
    void TearDown() override { gNetworkGame = 0; }
};

// From state 1, s = s * 214013 + 2531011 gives the values 41, 18467, 6334,
// 26500 and 19169 ((s >> 16) & 0x7FFF); a die of 32768 sides shows value + 1.
TEST_F(DiceTest, TheGeneratorFollowsItsFormula) {
    // The first step gives 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41, shown as 42.
    const int32_t expected[] = {42, 18468, 6335, 26501, 19170};
    for (int32_t value : expected) ASSERT_EQ(ROLL_DICE(1, 32768), value);
}

TEST_F(DiceTest, SeedOneGivesASixOnTheFirstDie) { EXPECT_EQ(ROLL_DICE(1, 6), 6); }  // 41 % 6 + 1

TEST_F(DiceTest, DiceWithoutSidesCountOneAndDrawNothing) {
    EXPECT_EQ(ROLL_DICE(3, 0), 3);
    EXPECT_EQ(ROLL_DICE(2, -4), 2);
    EXPECT_EQ(ROLL_DICE(0, 6), 0);
    EXPECT_EQ(ROLL_DICE(-2, 6), 0);
    EXPECT_EQ(ROLL_DICE(1, 6), 6) << "the generator did not move";
    // The first value went to the six above, so these two dice use the second and third: 8 + 5 =
    // 13.
    EXPECT_EQ(ROLL_DICE(2, 10), 18467 % 10 + 1 + 6334 % 10 + 1);
}

TEST_F(DiceTest, TheSameSeedRestartsOnlyInNetworkGames) {
    ASSERT_EQ(ROLL_DICE(1, 6), 6);
    SetRandomSeed(1, __LINE__, __FILE__);
    EXPECT_EQ(ROLL_DICE(1, 32768), 18468) << "outside network games the sequence goes on";
    EXPECT_EQ(gRandomSeed, 1);

    gNetworkGame = 1;
    SetRandomSeed(1, __LINE__, __FILE__);
    EXPECT_EQ(ROLL_DICE(1, 32768), 42) << "in a network game it starts again";
    SetRandomSeed(7, __LINE__, __FILE__);
    EXPECT_EQ(gRandomSeed, 7);
}

TEST_F(DiceTest, TheSecondGeneratorLeavesTheDiceAlone) {
    EXPECT_EQ(NextRandom(50), 41u);
    EXPECT_EQ(NextRandom(8), 18467u % 8);
    // A limit of 0 returns 0 but still uses up a value, here 6334, unlike a die without sides.
    // That is why the next call gets 26500.
    EXPECT_EQ(NextRandom(0), 0u);
    EXPECT_EQ(ROLL_DICE(1, 6), 6);
    EXPECT_EQ(NextRandom(4), 26500u % 4) << "the dice did not move the second generator";
}

TEST_F(DiceTest, ANetworkSeedUsesUpADie) {
    gNetworkGame = 1;
    // The seed is the raw first value, 41, without the 1 a die adds.
    EXPECT_EQ(GetNewSeed(), 41);
    EXPECT_EQ(ROLL_DICE(1, 32768), 18468);
    gNetworkGame = 0;
    const int64_t now = plat::CurrentUnixTime();
    const int32_t seed = GetNewSeed();
    EXPECT_GE(seed, now);
    EXPECT_LE(seed, now + 2) << "outside network games the seed is the time";
    // Taking the time drew nothing, so the dice go on with the third value, 6334.
    EXPECT_EQ(ROLL_DICE(1, 32768), 6335);
}

TEST_F(DiceTest, StartUpSeedsBothGeneratorsWithTheTime) {
    InitRandom();
    const int32_t seed = gRandomSeed;
    EXPECT_NEAR(static_cast<double>(seed), static_cast<double>(plat::CurrentUnixTime()), 2.0);
    const int32_t first = ROLL_DICE(1, 32768);
    // NextRandom counts from 0 and a die from 1, hence the 1 taken off the die below.
    const uint32_t second = NextRandom(32768);
    EXPECT_EQ(static_cast<uint32_t>(first - 1), second) << "both generators start from the same seed";
}

TEST(DaysInMonth, FebruaryHasALeapDay) {
    // Year 40 divides by 4 and year 41 does not. Months outside 1..12 give 0.
    EXPECT_EQ(DaysInMonth(2, 40), 29);
    EXPECT_EQ(DaysInMonth(2, 41), 28);
    EXPECT_EQ(DaysInMonth(4, 41), 30);
    EXPECT_EQ(DaysInMonth(12, 41), 31);
    EXPECT_EQ(DaysInMonth(13, 41), 0);
    EXPECT_EQ(DaysInMonth(0, 41), 0);
}

}  // namespace
