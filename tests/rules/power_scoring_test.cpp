// The computer player's power target scores, worked by hand from the terms:
// glory (+1 above 200, +1 above 400), damage (+1 above the defence, +1 more
// above it by over 4), strength (+1 above three quarters, +1 at full).
// Player 0 casts; player 1 is the enemy, player 2 an ally.
#include "foundation/settings.h"
#include "rules/power_scoring.h"
#include "tests/rules/combat_fixture.h"
#include "world/hex.h"
#include "world/move_grid.h"

namespace {

// Checks what the power scorers return for a target hex, against sums worked out by hand from a
// base of 1 and the terms that a power uses. The fixture makes two kinds of unit and puts the
// caster at (3, 4), and its helper sets further units on or beside (6, 5), where most tests aim.
// The tests then edit the placed records directly, changing strength, glory, defence, flags or
// spotted state, and score again. The last test needs no board and tries the two strength-share
// comparisons on a bare record.
constexpr uint16_t kSage = 1;  // thaumer, melee 10
constexpr uint16_t kFoot = 2;  // tactical, 8 men, defence 5
constexpr int kEnemy = 1;
constexpr int kAlly = 2;

class PowerScoringTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeEquip(kSage, CLASS_THAUMER, 10, 4, 0, 5);
        MakeEquip(kFoot, CLASS_TACTICAL, 3, 4, 5, 8);
        caster_ = AddUnit(0, 0, kSage, 3, 4);
    }
    // A unit on the hex beside (6, 5) in the direction, or on it (0).
    UnitRecord* Place(int player, int unitIx, uint8_t direction, uint16_t glory = 100) {
        int16_t x = 6;
        int16_t y = 5;
        // StepHex rewrites x and y in place, so direction 0 must skip it to stay on (6, 5).
        if (direction != 0) StepHex(direction, &x, &y);
        UnitRecord* unit = AddUnit(player, unitIx, kFoot, x, y);
        unit->gloryValue = glory;
        return unit;
    }
    UnitRecord* caster_ = nullptr;
};

// Executioner's 5 is 1, plus 2 for glory 450, plus 2 because 10 beats 5 by 5; the target's full
// strength adds nothing there. Doom weighs strength instead of damage: 7 of 8 is 0.875 and earns
// 1, while 6 of 8 is exactly 0.75 and earns none.
TEST_F(PowerScoringTest, TargetScores) {
    struct Case {
        const char* name;
        PowerScorer scorer;
        int player;
        uint8_t curStrength;
        uint16_t glory;
        uint8_t casterLevel;
        int want;
    };
    const Case cases[] = {
        {"executioner: melee 10 against defence 5, glory 450", ScoreExecutioner, kEnemy, 8, 450, 0, 5},
        {"executioner: own unit", ScoreExecutioner, 0, 8, 450, 0, 0},
        {"executioner: an ally is no target", ScoreExecutioner, kAlly, 8, 450, 0, 0},
        {"doom: 7 of 8 men", ScoreDoom, kEnemy, 7, 100, 0, 2},
        {"doom: 8 of 8", ScoreDoom, kEnemy, 8, 100, 0, 3},
        {"doom: 6 of 8 is three quarters, not above", ScoreDoom, kEnemy, 6, 100, 0, 1},
        {"doom: glory 201", ScoreDoom, kEnemy, 6, 201, 0, 2},
        {"doom: glory 401", ScoreDoom, kEnemy, 6, 401, 0, 3},
        {"doom: glory 400", ScoreDoom, kEnemy, 6, 400, 0, 2},
        {"eldritch storm, level 0: 14 beats 5 by over 4", ScoreEldritchStorm, kEnemy, 8, 100, 0, 4},
        {"wind storm: move 6", ScoreWindStorm, kEnemy, 8, 100, 0, 3},
        {"lightning arc, level 0: 16 against 5", ScoreLightningArc, kEnemy, 8, 100, 0, 4},
        {"horror: 8 of 8", ScoreHorror, kEnemy, 8, 100, 0, 3},
        {"horror: 6 of 8 is above seven tenths", ScoreHorror, kEnemy, 6, 100, 0, 2},
        {"horror: 5 of 8", ScoreHorror, kEnemy, 5, 100, 0, 1},
        {"horror: an ally", ScoreHorror, kAlly, 8, 100, 0, 0},
        {"fire aura, whatever", ScoreFireAura, -1, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        caster_->level = c.casterLevel;
        // A player of -1 places no unit, so Fire Aura is scored without a target and must still
        // give 1.
        UnitRecord* unit = c.player >= 0 ? Place(c.player, 0, 0, c.glory) : nullptr;
        if (unit != nullptr) unit->curStrength = c.curStrength;
        EXPECT_EQ(c.scorer(caster_, 6, 5), c.want) << c.name;
        // The row's unit is freed before the map is rebuilt, so that the next row does not find it
        // on the hex.
        if (unit != nullptr) unit->status = UNIT_FREE;
        BuildUnitLocationMap();
    }
}

TEST_F(PowerScoringTest, LightningArcAgainstAStrongDefence) {
    // Level 0 against defence 15: 18 > 15, 16 > 15, not by over 4.
    UnitRecord* unit = Place(kEnemy, 0, 0);
    unit->defense = 15;
    EXPECT_EQ(ScoreLightningArc(caster_, 6, 5), 3);
    // Glory 450 passes both thresholds, so the 3 from 1 + 1 + 1 becomes 5.
    unit->gloryValue = 450;
    EXPECT_EQ(ScoreLightningArc(caster_, 6, 5), 5);
}

TEST_F(PowerScoringTest, FortuneCountsOwnUnitsAroundTheCaster) {
    // Three own units beside the caster, one immune; an ally and an enemy.
    int unitIx = 1;
    for (uint8_t direction : {1, 2, 3}) {
        int16_t x = caster_->x;
        int16_t y = caster_->y;
        StepHex(direction, &x, &y);
        UnitRecord* unit = AddUnit(0, unitIx++, kFoot, x, y);
        if (direction == 3) unit->flags |= UF_POWER_IMMUNE;
    }
    for (uint8_t direction : {5, 6}) {
        int16_t x = caster_->x;
        int16_t y = caster_->y;
        StepHex(direction, &x, &y);
        AddUnit(direction == 5 ? kAlly : kEnemy, 0, kFoot, x, y);
    }
    // No unit was placed around (9, 9): the count goes by the caster's own position, not the
    // target hex. The immune unit, the ally and the enemy add nothing.
    EXPECT_EQ(ScoreFortune(caster_, 9, 9), 3) << "1 + two own units";
}

TEST_F(PowerScoringTest, BlastsWeighEnemiesAgainstTheCastersSide) {
    // Holocaust at level 0: damage 12 against defence 5 gives +2.
    Place(kEnemy, 0, 0, 300);          // 1 + 2 + 1 = 4
    UnitRecord* own = Place(0, 1, 2);  // 1 + 2 = 3
    EXPECT_EQ(ScoreHolocaust(caster_, 6, 5), 1);
    // The sum is now 4 - 3 - 3 = -2, which the score holds at 0.
    Place(0, 2, 3);  // another 3
    EXPECT_EQ(ScoreHolocaust(caster_, 6, 5), 0) << "not below 0";
    own->status = UNIT_FREE;
    Place(kAlly, 0, 2);  // an ally counts against the cast too
    EXPECT_EQ(ScoreHolocaust(caster_, 6, 5), 0);

    // Psychic Scream counts thaumers only: none here.
    EXPECT_EQ(ScorePsychicScream(caster_, 6, 5), 0);
    int16_t x = 6;
    int16_t y = 5;
    StepHex(7, &x, &y);
    AddUnit(kEnemy, 5, kSage, x, y);  // defence 0: 1 + 2
    EXPECT_EQ(ScorePsychicScream(caster_, 6, 5), 3);
}

TEST_F(PowerScoringTest, OwnUnitScoresNeedAFreshUnit) {
    UnitRecord* unit = Place(0, 1, 0, 250);
    EXPECT_EQ(ScoreHypnoticGaze(caster_, 6, 5), 4) << "1 + 2 strength + 1 glory";
    unit->flags &= ~static_cast<uint32_t>(UF_MAY_MOVE);
    EXPECT_EQ(ScoreHypnoticGaze(caster_, 6, 5), 0) << "it has moved";
    unit->flags |= UF_MAY_MOVE;
    Place(0, 2, 1);  // 1 + 2
    // The ally must not raise the Catalyst sum, which is 4 for the unit on the hex plus 3 for its
    // own-side neighbour.
    Place(kAlly, 0, 2);
    EXPECT_EQ(ScoreCatalyst(caster_, 6, 5), 7) << "the hex's unit and its own neighbours, whatever their race";
}

TEST_F(PowerScoringTest, AHiddenEnemyScoresNothing) {
    gFogOfWar = 1;
    // This enemy scores well once seen (Doom gives 1 + 2 + 2 = 5 below), so the zeros come from
    // its being unspotted.
    UnitRecord* unit = Place(kEnemy, 0, 0, 450);
    unit->spotState = 0;
    for (PowerScorer scorer : {ScoreExecutioner, ScoreDoom, ScoreEldritchStorm, ScoreWindStorm, ScoreLightningArc,
                               ScoreHorror, ScoreHolocaust}) {
        EXPECT_EQ(scorer(caster_, 6, 5), 0);
    }
    unit->spotState = 1;
    EXPECT_EQ(ScoreDoom(caster_, 6, 5), 5);
    // The caster's own units are seen by its side, spotted by the enemy or not.
    UnitRecord* own = Place(0, 3, 2);
    own->spotState = 0;
    EXPECT_EQ(ScoreHolocaust(caster_, 6, 5), 2) << "5 for the enemy, 3 against for the own unit";
}

// Exact comparison matters at the boundary, because 0.7 has no exact binary form. In whole
// numbers, 21 of 30 sets 21 * 10 against 30 * 7, both 210, so it is not above. A unit of 0 out of
// 0 must give false for both shares.
TEST_F(PowerScoringTest, SharesOfMenAreComparedExactly) {
    struct Case {
        uint8_t cur, max;
        bool aboveThreeQuarters, aboveSevenTenths;
    };
    const Case cases[] = {
        {7, 10, false, false},  // 0.7 itself
        {71, 100, false, true}, {3, 4, false, true},  {6, 8, false, true},    {76, 100, true, true},
        {0, 0, false, false},   {10, 10, true, true}, {21, 30, false, false},
    };
    UnitRecord unit{};
    for (const Case& c : cases) {
        unit.curStrength = c.cur;
        unit.maxStrength = c.max;
        // The casts make the strengths print as numbers; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(AboveThreeQuarters(&unit), c.aboveThreeQuarters) << int(c.cur) << " of " << int(c.max);
        EXPECT_EQ(AboveSevenTenths(&unit), c.aboveSevenTenths) << int(c.cur) << " of " << int(c.max);
    }
}

}  // namespace
