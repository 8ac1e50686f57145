// Withdrawal, rest and cover on small battlefields: a broken unit in contact
// withdraws, out of contact it rests; a unit with a rest order rests in open
// ground or moves to the safest open hex; the cover rating of a hex; the
// scan orders of the safe-hex search. Units move two clear hexes a turn.
#include "foundation/dice.h"
#include "rules/ai_planning.h"
#include "rules/ai_recovery.h"
#include "rules/ai_turn.h"
#include "tests/rules/ai_fixture.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/turns.h"

#include <gtest/gtest.h>

namespace {

class AiRecoveryTest : public AiTest {
protected:
    // A seed whose first die of 4 shows `face`.
    static int32_t SeedForDie(int face) {
        for (int32_t seed = 1;; ++seed) {
            if (DiceAfterSeed(static_cast<uint32_t>(seed), 1, 4)[0] == face) return seed;
        }
    }
};

TEST_F(AiRecoveryTest, ABrokenUnitWithdrawsFromContactAndRestsOutOfIt) {
    UnitRecord* broken = AddDamaged(0, 0, kTactical, 5, 4, 4, 2);
    broken->flags |= UF_BROKEN;
    broken->aiOrder = AI_ORDER_WITHDRAW;
    UnitRecord* enemy = AddUnit(1, 0, kTactical, 6, 4);
    RecoverUnits(0);
    EXPECT_NE(HexDistance(broken->x, broken->y, enemy->x, enemy->y), 1) << "it left the enemy's side";
    EXPECT_TRUE(broken->flags & UF_BROKEN) << "no rest in contact";
    EXPECT_EQ(gAiActionsLeft, 9999);

    UnitRecord* resting = AddDamaged(0, 1, kTactical, 2, 7, 4, 2);
    resting->flags |= UF_BROKEN;
    resting->aiOrder = AI_ORDER_WITHDRAW;
    RecoverUnits(0);
    EXPECT_EQ(resting->x, 2);
    EXPECT_FALSE(resting->flags & UF_BROKEN) << "rested out of contact";
    EXPECT_EQ(resting->wounds, 0);
}

TEST_F(AiRecoveryTest, AWithdrawingUnitOnItsOwnVictoryHexStays) {
    SetObjective(5, 4, 0);
    UnitRecord* unit = AddDamaged(0, 0, kTactical, 5, 4, 4, 2);
    unit->aiOrder = AI_ORDER_WITHDRAW;
    AddUnit(1, 0, kTactical, 6, 4);
    RecoverUnits(0);
    EXPECT_EQ(unit->x, 5);
    EXPECT_EQ(unit->y, 4);
}

TEST_F(AiRecoveryTest, ARestOrderRestsInOpenGroundOrGoesToTheSafestOpenHex) {
    SetTerrain(5, 4, TERRAIN_IMPERIAL);
    UnitRecord* open = AddDamaged(0, 0, kTactical, 5, 4, 1, 3);
    open->aiOrder = AI_ORDER_REST;
    RecoverUnits(0);
    EXPECT_EQ(open->curStrength, 10) << "open ground brings the casualties back too";

    // On clear ground: two open hexes in reach, one within an enemy
    // artillery's reach (range 3, no move), the other beyond it.
    SetTerrain(3, 2, TERRAIN_SYLHARI);
    SetTerrain(3, 6, TERRAIN_SYLHARI);
    AddUnit(1, 0, kArtillery, 1, 2)->move = 0;
    UnitRecord* unit = AddDamaged(0, 1, kTactical, 3, 4, 1, 3);
    unit->aiOrder = AI_ORDER_REST;
    const int16_t near = RateCoverHex(unit, 3, 2, unit->defense);
    const int16_t far = RateCoverHex(unit, 3, 6, unit->defense);
    ASSERT_LT(far, near);
    RestOrTakeCover(unit);
    EXPECT_EQ(unit->x, 3);
    EXPECT_EQ(unit->y, 6);
}

// Defence 3 on clear ground (bonus 0): a tactical (attack 4) is one threat,
// an artillery (attack 8, at least 3 above) two; unspotted enemies and
// allies none; own units next to the hex and a devastator among them count
// against the danger.
TEST_F(AiRecoveryTest, CoverRating) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 2, 2);
    struct Case {
        const char* name;
        int player;
        uint16_t equip;
        int x, y;
        bool hidden;
        int move;        // the other unit's move, -1 as its type gives
        int16_t rating;  // at (5, 5)
    };
    const Case cases[] = {
        {"nothing near", -1, 0, 0, 0, false, -1, 0},
        {"a tactical within its reach (range 1 and move 6)", 1, kTactical, 9, 5, false, -1, 1},
        {"a tactical beyond its reach (range 1 and move 2)", 1, kTactical, 9, 5, false, 2, 0},
        {"an artillery", 1, kArtillery, 9, 8, false, -1, 2},
        {"an unspotted artillery", 1, kArtillery, 9, 8, true, -1, 0},
        {"an allied artillery", 2, kArtillery, 9, 8, false, -1, 0},
        {"an own tactical next to it", 0, kTactical, 6, 5, false, -1, -1},
        {"an own devastator next to it", 0, kDevastator, 6, 5, false, -1, -2},
    };
    for (const Case& c : cases) {
        for (int p = 0; p < 3; ++p) {
            for (int i = 1; i < kUnitsPerPlayer; ++i) gUnits[p][i].status = UNIT_FREE;
            if (p != 0) gUnits[p][0].status = UNIT_FREE;
        }
        if (c.player >= 0) {
            UnitRecord* other = AddUnit(c.player, 1, c.equip, c.x, c.y, /*withObject=*/false);
            if (c.hidden) other->spotState = 0;
            if (c.move >= 0) other->move = static_cast<uint8_t>(c.move);
        }
        EXPECT_EQ(RateCoverHex(unit, 5, 5, unit->defense), c.rating) << c.name;
    }
}

TEST_F(AiRecoveryTest, SafeHexScanOrderFollowsTheDie) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 5, 4);
    const int expected[4][2] = {{3, 3}, {4, 2}, {7, 4}, {6, 6}};
    for (int face = 1; face <= 4; ++face) {
        Seed(SeedForDie(face));
        int16_t x = 0, y = 0;
        ASSERT_TRUE(FindSafeHex(unit, &x, &y, 0)) << face;
        EXPECT_EQ(x, expected[face - 1][0]) << "die " << face;
        EXPECT_EQ(y, expected[face - 1][1]) << "die " << face;
    }
    // An enemy within 2 columns and rows of every hex in reach: nowhere is safe.
    AddUnit(1, 0, kTactical, 5, 6);
    AddUnit(1, 1, kTactical, 5, 2);
    int16_t x = 0, y = 0;
    EXPECT_FALSE(FindSafeHex(unit, &x, &y, 1));
    EXPECT_EQ(x, static_cast<int16_t>(65535));
}

// The danger of a hex counts only spotted enemies, while without fog of war
// any enemy is a target: the unit's own hex comes first in the scan and is
// safe, so it fires from there and stays.
TEST_F(AiRecoveryTest, AUnitWhoseOwnHexIsSafeFiresAndStays) {
    UnitRecord* unit = AddUnit(0, 0, kDevastator, 1, 1);
    UnitRecord* enemy = AddUnit(1, 0, kWeakling, 3, 2);  // 2 away
    enemy->spotState = 0;
    Seed(SeedForDie(1));
    EXPECT_TRUE(WithdrawUnit(unit));
    EXPECT_EQ(unit->x, 1);
    EXPECT_EQ(unit->y, 1);
    EXPECT_LT(enemy->curStrength, enemy->maxStrength);
    EXPECT_EQ(gAiActionsLeft, 9999);
}

TEST_F(AiRecoveryTest, AFullGarrisonTakesNoMoreUnits) {
    SetObjective(8, 4, 0);
    SetObjective(2, 7, 0);
    BuildObjectiveList(0);
    gAiObjectives[0].assigned = 6;  // (2, 7) comes first in column order
    UnitRecord* unit = AddUnit(0, 0, kTactical, 3, 6);
    unit->aiOrder = AI_ORDER_REST;
    JoinNearestObjective(unit);
    EXPECT_EQ(unit->aiGoalX, 2) << "its goal is still the nearest objective";
    EXPECT_EQ(gAiObjectives[0].assigned, 6);
    EXPECT_EQ(+unit->aiOrder, +AI_ORDER_REST);
    gAiObjectives[0].assigned = 2;
    JoinNearestObjective(unit);
    EXPECT_EQ(gAiObjectives[0].assigned, 3);
    EXPECT_EQ(gAiObjectives[0].units[2], unit);
}

}  // namespace
