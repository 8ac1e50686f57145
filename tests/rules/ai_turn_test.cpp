// The computer player's turn: the damage assessment by stance (worked by
// hand from the stance table: thresholds 0.3, 0.5 and 0.7 of the maximum
// strength, truncated), the precision of those thresholds, and the turn
// driver's early stops.
#include "rules/ai_turn.h"
#include "tests/rules/ai_fixture.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the computer player's turn from the inside out: first the order a damaged unit gets from
// its losses and its player's stance, then the threshold arithmetic behind it, then whole turns
// that must end early. The tests read their results from shared globals: the unit table, the
// active unit, the count of actions left and the victory result. The turn tests therefore set
// marker values or units first, so that an untouched global can be told from a rewritten one.
class AiTurnTest : public AiTest {};

// An order is due once wounds plus casualties reach the threshold. A broken unit then withdraws
// whatever the mix. Otherwise casualties of at least half the loss, halved in whole numbers, mean
// rest: 4 wounds and 3 casualties lose 7, half is 3, so it rests.
struct DamageCase {
    const char* name;
    uint8_t stance;
    uint16_t equip;  // kTactical: 10 men; kWeakling: 2 men
    int wounds;
    int casualties;
    bool broken;
    uint8_t order;  // AssessDamage
    uint8_t state;  // GetDamageState
};

TEST_F(AiTurnTest, DamageAssessmentByStance) {
    // A threshold of 3 x 0.3 = 0.9 truncates to 0, which a loss of 0 already reaches, so even a
    // whole unit gets an order.
    MakeEquip(8, CLASS_TACTICAL, 1, 1, 1, 3);  // 3 men
    const DamageCase cases[] = {
        {"whole", 1, kTactical, 0, 0, false, AI_ORDER_NONE, 0},
        {"lost 4 of 10, threshold 5", 1, kTactical, 2, 2, false, AI_ORDER_NONE, 2},
        {"lost 5 mostly wounded", 1, kTactical, 4, 1, false, AI_ORDER_WITHDRAW, 7},
        {"lost 5 mostly casualties", 1, kTactical, 1, 4, false, AI_ORDER_REST, 5},
        {"half of the loss equals the casualties", 1, kTactical, 3, 3, false, AI_ORDER_REST, 7},
        {"broken", 1, kTactical, 0, 5, true, AI_ORDER_WITHDRAW, 5},
        {"defensive threshold 3", 0, kTactical, 1, 2, false, AI_ORDER_REST, 5},
        {"all-out threshold 7 not reached", 2, kTactical, 3, 3, false, AI_ORDER_NONE, 2},
        {"all-out threshold 7 reached", 2, kTactical, 4, 3, false, AI_ORDER_REST, 7},
        {"a stance above 2 reads as 2", 5, kTactical, 4, 3, false, AI_ORDER_REST, 7},
        {"3 men defensive: threshold 0, whole", 0, 8, 0, 0, false, AI_ORDER_REST, 0},
        {"3 men defensive: threshold 0, broken", 0, 8, 0, 0, true, AI_ORDER_WITHDRAW, 0},
    };
    for (const DamageCase& c : cases) {
        // AssessDamage keeps an order it finds, so no row may start with the previous row's unit.
        std::memset(gUnits, 0, sizeof gUnits);
        SetStance(0, c.stance);
        UnitRecord* unit = AddDamaged(0, 0, c.equip, 3, 3, c.wounds, c.casualties);
        if (c.broken) unit->flags |= UF_BROKEN;
        AssessDamage(0);
        EXPECT_EQ(+unit->aiOrder, +c.order) << c.name;
        EXPECT_EQ(+GetDamageState(unit), +c.state) << c.name;
    }
}

TEST_F(AiTurnTest, AssessDamageKeepsGivenOrdersAndSkipsUnitsOffTheMap) {
    // All 10 men are lost, beyond the threshold of every stance, so only the given order or the
    // status can prevent a new order.
    UnitRecord* ordered = AddDamaged(0, 0, kTactical, 3, 3, 5, 5);
    ordered->aiOrder = AI_ORDER_HOLD;
    UnitRecord* reserve = AddDamaged(0, 1, kTactical, 4, 3, 5, 5);
    reserve->status = UNIT_ARMY;
    AssessDamage(0);
    EXPECT_EQ(+ordered->aiOrder, +AI_ORDER_HOLD);
    EXPECT_EQ(+reserve->aiOrder, +AI_ORDER_NONE);
    EXPECT_EQ(+GetDamageState(reserve), 0) << "a unit off the map counts as whole";
}

// The thresholds are the stance's share of the maximum strength, truncated,
// for every strength a unit can have. 32-bit float gives exactly that; the
// same float widened to double would not (10 x 0.7f is just below 7 there).
TEST_F(AiTurnTest, ThresholdsAreExactTenthsOfEveryStrength) {
    const int tenths[3] = {3, 5, 7};
    for (uint8_t stance = 0; stance < 3; ++stance) {
        // The counter is an int because a uint8_t would wrap at 255 and never end the loop.
        for (int strength = 0; strength <= 255; ++strength) {
            ASSERT_EQ(AiRetreatThreshold(static_cast<uint8_t>(strength), stance), strength * tenths[stance] / 10)
                << "stance " << +stance << " strength " << strength;
        }
    }
    EXPECT_EQ(AiRetreatThreshold(10, 2), 7);
    EXPECT_EQ(static_cast<int>(10 * static_cast<double>(gAiStances[2].retreatFraction)), 6)
        << "why the thresholds stay in float";
    EXPECT_EQ(AiRetreatThreshold(10, 9), 7) << "a stance above 2 reads as 2";
}

TEST_F(AiTurnTest, NoTurnForAPlayerOutsideTheGame) {
    UnitRecord* unit = AddDamaged(0, 0, kTactical, 3, 3, 5, 5);
    for (int16_t player : {4, -1, 3}) {
        gActiveUnit = 7;
        gAiActionsLeft = 123;
        RunAiTurn(player);
        EXPECT_EQ(gActiveUnit, -1) << player;
        EXPECT_EQ(gAiActionsLeft, 123) << player;
    }
    // Its losses would have earned it an order had any of these calls assessed player 0.
    EXPECT_EQ(+unit->aiOrder, +AI_ORDER_NONE);
}

// Unlike the refused players above, this one gets its 10000 actions, but none is spent.
TEST_F(AiTurnTest, APlayerWithoutUnitsOnTheMapDoesNothing) {
    AddUnit(1, 0, kTactical, 5, 4);
    UnitRecord before[kUnitsPerPlayer];
    std::memcpy(before, gUnits[1], sizeof before);
    RunAiTurn(0);
    EXPECT_EQ(gAiActionsLeft, 10000);
    EXPECT_EQ(std::memcmp(before, gUnits[1], sizeof before), 0);
}

TEST_F(AiTurnTest, ADecidedBattleStopsTheActionPhases) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 4, 4);
    UnitRecord* enemy = AddUnit(1, 0, kWeakling, 5, 4);
    gVictoryResult = 1;
    RunAiTurn(0);
    EXPECT_EQ(unit->x, 4);
    EXPECT_EQ(enemy->curStrength, enemy->maxStrength) << "no attack once the battle is decided";
    EXPECT_EQ(gAiActionsLeft, 10000);

    // The control run: the same units do fight, so only the victory result held them back before.
    gVictoryResult = -1;
    RunAiTurn(0);
    EXPECT_LT(enemy->curStrength, enemy->maxStrength) << "the same turn undecided attacks";
}

}  // namespace
