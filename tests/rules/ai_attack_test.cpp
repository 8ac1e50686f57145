// The computer player's attack choice: the stance score tables on given
// prediction numbers (worked by hand from the tables), which enemies are
// candidates and which one wins, the killing score by stance on predictions
// whose outcome is beyond doubt, and the move to the best attack hex.
#include "foundation/settings.h"
#include "rules/ai_attack.h"
#include "rules/ai_turn.h"
#include "rules/specials.h"
#include "tests/rules/ai_fixture.h"
#include "world/scenario_file.h"
#include "world/turns.h"

#include <gtest/gtest.h>

namespace {

// Numbers 9 to 11 lie above the fixture's types 1 to 7, so these types stand beside those instead
// of replacing them. Their extreme values put the outcome of the predicted fights below beyond
// doubt.
constexpr uint16_t kGiant = 9;      // war machine: melee 30, long 29, defence 9, 10 men
constexpr uint16_t kOneMan = 10;    // tactical: melee 1, no ranged attack, defence 0, 1 man
constexpr uint16_t kFortress = 11;  // tactical: melee 1, no ranged attack, defence 60, 10 men

class AiAttackTest : public AiTest {
protected:
    // The fixture's set-up runs first because it prepares the units and tables these types join.
    // The glory scale is saved here and put back before the fixture's own tear-down, so the value
    // 1 does not reach later tests.
    void SetUp() override {
        AiTest::SetUp();
        MakeEquip(kGiant, CLASS_WAR_MACHINE, 30, 29, 9, 10);
        MakeEquip(kOneMan, CLASS_TACTICAL, 1, 0, 0, 1);
        MakeEquip(kFortress, CLASS_TACTICAL, 1, 0, 60, 10);
        savedGloryScale_ = gGloryScale;
        gGloryScale = 1;
    }
    void TearDown() override {
        gGloryScale = savedGloryScale_;
        AiTest::TearDown();
    }

private:
    uint8_t savedGloryScale_ = 0;
};

// One row of the tables: an outlook given by hand, the circumstances of both units, and the score
// expected under each of the three stances. As the losses are given, no fight has to be predicted.
struct ScoreCase {
    const char* name;
    AiAttackOutlook outlook;  // attLoss, defLoss, attAfter, defAfter
    uint16_t defenderEquip;
    bool defenderBroken;
    int defenderWounds;
    bool leader;
    bool victoryHex;
    bool scoutAttacker;
    int16_t defensive, offensive, allOut;
};

TEST_F(AiAttackTest, StanceScoreTables) {
    // Two rows separate neighbouring conditions. With a full strength of 10, an attacker left with
    // 4 is below half but has not lost more than it keeps (4 and 4). One left with 5 is not below
    // half but has lost more than it keeps (6 against 5). Both rows expect 0, 1 and 2.
    const ScoreCase cases[] = {
        {"plain hit", {0, 3, 10, 7}, kTactical, false, 0, false, false, false, 3, 3, 3},
        {"weak hit on a strong defender", {0, 1, 10, 9}, kTactical, false, 0, false, false, false, 0, 1, 1},
        {"attacker destroyed", {1, 1, 0, 9}, kTactical, false, 0, false, false, false, -3, -1, 0},
        {"attacker below half", {4, 2, 4, 8}, kTactical, false, 0, false, false, false, 0, 1, 2},
        {"attacker losing more than it keeps", {6, 2, 5, 8}, kTactical, false, 0, false, false, false, 0, 1, 2},
        {"defender destroyed", {0, 5, 10, 0}, kTactical, false, 0, false, false, false, 6, 7, 7},
        {"defender broken", {0, 3, 10, 4}, kTactical, true, 0, false, false, false, 4, 5, 5},
        {"defender already hurt", {0, 2, 10, 6}, kTactical, false, 2, false, false, false, 2, 2, 4},
        {"leader on a victory hex", {0, 2, 10, 6}, kTactical, false, 0, true, true, false, 4, 5, 5},
        {"artillery target", {0, 2, 10, 6}, kArtillery, false, 0, false, false, false, 3, 3, 2},
        {"scout attacking", {0, 2, 10, 6}, kTactical, false, 0, false, false, true, 2, 2, 0},
    };
    for (const ScoreCase& c : cases) {
        // Each row reuses the same slots and hexes. The loop relies on AddUnit to start a unit
        // without the flags or special of the row before, since those are set below only when a
        // row asks for them.
        UnitRecord* attacker = AddUnit(0, 0, c.scoutAttacker ? kScout : kTactical, 3, 3);
        UnitRecord* defender = AddUnit(1, 0, c.defenderEquip, 4, 3);
        // The scout type has 6 men, yet its row leaves the attacker with 10. One full strength for
        // all rows keeps the outlooks on the same scale.
        attacker->maxStrength = 10;
        if (c.defenderBroken) defender->flags |= UF_BROKEN;
        defender->wounds = static_cast<uint8_t>(c.defenderWounds);
        if (c.leader) {
            ASSERT_TRUE(AddSpecial(defender, 12));
        }
        // Cells are indexed row first, so [3][4] is the defender's hex (4, 3). It is written for
        // each row, also with false, or the victory hex of one row would stay set for the rows
        // after it.
        gScenario.cells[3][4].setObjective(c.victoryHex);
        EXPECT_EQ(ScoreAttackDefensive(attacker, defender, c.outlook), c.defensive) << c.name;
        EXPECT_EQ(ScoreAttackOffensive(attacker, defender, c.outlook), c.offensive) << c.name;
        EXPECT_EQ(ScoreAttackAllOut(attacker, defender, c.outlook), c.allOut) << c.name;
    }
}

// A one-man attacker against a giant dies and hurts nobody: defLoss 0,
// defAfter 10, attAfter 0. Defensive: 0 - 1 - 3; all-out: 0 - 1.
TEST_F(AiAttackTest, ARestingUnitScoresDefensivelyWhateverItsStance) {
    UnitRecord* attacker = AddUnit(0, 0, kOneMan, 3, 3);
    UnitRecord* defender = AddUnit(1, 0, kGiant, 4, 3);
    SetStance(0, 2);
    EXPECT_EQ(ScoreAttack(attacker, defender, 1), -1);
    // The stance stays at 2, so the drop from -1 to -4 comes from the rest order alone.
    attacker->aiOrder = AI_ORDER_REST;
    EXPECT_EQ(ScoreAttack(attacker, defender, 1), -4);
    EXPECT_EQ(ScoreAttack(attacker, AddUnit(2, 0, kTactical, 2, 3), 1), 0) << "an ally is no target";
}

TEST_F(AiAttackTest, KillingScoreByStance) {
    UnitRecord* giant = AddUnit(0, 0, kGiant, 3, 3);
    UnitRecord* victim = AddUnit(1, 0, kOneMan, 4, 3);
    UnitRecord* tough = AddUnit(1, 1, kFortress, 3, 4);
    // Melee 30 against one man without defence leaves nobody, while defence 60 keeps ten men far
    // from destroyed. Neither result may depend on the stance.
    for (uint8_t stance = 0; stance < 3; ++stance) {
        SetStance(0, stance);
        EXPECT_EQ(ScoreKillingAttack(giant, victim, 1), 1) << "destroyed at stance " << +stance;
        EXPECT_EQ(ScoreKillingAttack(giant, tough, 1), 0) << "not near destroyed at stance " << +stance;
    }
    // Changing the type number leaves the unit its one man, so it is still destroyed. The
    // artillery type and the victory hex together lift the score from 1 to 4.
    victim->equipIx = kArtillery;
    gScenario.cells[3][4].setObjective(/*on=*/true);
    EXPECT_EQ(ScoreKillingAttack(giant, victim, 1), 4) << "artillery on a victory hex";
    // A damaged attacker (at or below its stance's threshold) does not go for kills.
    giant->curStrength = 7;
    // The same 7 of 10 men fail under stance 2 and pass under stance 1, so the two thresholds must
    // lie on either side: 7 or more for the first, below 7 for the second.
    SetStance(0, 2);
    EXPECT_EQ(ScoreKillingAttack(giant, victim, 1), 0);
    SetStance(0, 1);
    EXPECT_GT(ScoreKillingAttack(giant, victim, 1), 0);
}

TEST_F(AiAttackTest, TargetsAreVisibleEnemiesWithinRange) {
    UnitRecord* devastator = AddUnit(0, 0, kDevastator, 5, 4);  // range 2
    AddUnit(1, 0, kWeakling, 7, 3);                             // in the box, 3 away
    AddUnit(2, 0, kWeakling, 6, 4);                             // an ally
    // No unit or player has the number -1, so an untouched output cannot be mistaken for slot 0 or
    // player 0.
    int16_t unitIx = -1, player = -1;
    EXPECT_EQ(FindBestTarget(devastator, &unitIx, &player, 0), 0);
    EXPECT_EQ(player, -1) << "nothing found leaves the outputs";

    UnitRecord* hidden = AddUnit(1, 1, kWeakling, 5, 6);  // 2 away
    hidden->spotState = 0;
    gFogOfWar = 1;
    EXPECT_EQ(FindBestTarget(devastator, &unitIx, &player, 0), 0) << "not spotted";
    // The flag goes on the searching unit. The target keeps its spotState of 0.
    devastator->flags |= UF_SEEN_MOVING;
    EXPECT_GT(FindBestTarget(devastator, &unitIx, &player, 0), 0) << "seen moving, it sees through the fog";
    // Slot 1 is the enemy 2 hexes away; the one in slot 0, 3 away, is still passed over.
    EXPECT_EQ(unitIx, 1);
}

TEST_F(AiAttackTest, TheWeakestTargetInRangeIsAttacked) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 5, 4);
    // The strong unit holds slot 0 and stands next to the attacker, so neither a low slot nor
    // nearness makes it the choice over a weakling.
    UnitRecord* strong = AddUnit(1, 0, kTactical, 5, 3);
    UnitRecord* weak = AddUnit(1, 1, kWeakling, 4, 4);
    UnitRecord* twin = AddUnit(1, 2, kWeakling, 5, 5);
    int16_t unitIx = -1, player = -1;
    EXPECT_GT(FindBestTarget(unit, &unitIx, &player, 0), 0);
    EXPECT_EQ(unitIx, 1) << "the weakling first in column order, not its twin";

    AttackWaves(0);
    EXPECT_EQ(strong->curStrength, strong->maxStrength);
    EXPECT_EQ(twin->curStrength, twin->maxStrength);
    EXPECT_LT(weak->curStrength, weak->maxStrength);
    EXPECT_FALSE(unit->flags & UF_MAY_ATTACK);
}

TEST_F(AiAttackTest, MoveToAttackMovesNextToTheTargetAndCountsTwoActions) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 2, 4);  // 6 move points: two clear hexes
    UnitRecord* enemy = AddUnit(1, 0, kWeakling, 5, 4);
    UnitRecord* target = MoveToAttack(unit);
    EXPECT_EQ(target, enemy);
    EXPECT_EQ(unit->x, 4) << "the one hex next to it within two";
    EXPECT_EQ(unit->y, 4);
    EXPECT_EQ(gAiActionsLeft, 10000 - 2);
    EXPECT_EQ(MoveToAttack(unit), nullptr) << "a unit that has moved does not move again";
}

TEST_F(AiAttackTest, NoMoveToAttackForAUnitOnItsHoldHex) {
    UnitRecord* unit = AddUnit(0, 0, kTactical, 2, 4);
    AddUnit(1, 0, kWeakling, 5, 4);
    // The hexes and types are those of the test before, where the unit does move. The hold order
    // with its goal on the unit's own hex is the difference that makes the call refuse.
    unit->aiOrder = AI_ORDER_HOLD;
    unit->aiGoalX = 2;
    unit->aiGoalY = 4;
    EXPECT_EQ(MoveToAttack(unit), nullptr);
    EXPECT_EQ(unit->x, 2);
    EXPECT_EQ(gAiActionsLeft, 10000);
}

}  // namespace
