// Morale, retreat and experience. The dice are worked from the generator:
// s = s x 214013 + 2531011, value (s >> 16) & 0x7FFF.
#include "foundation/settings.h"
#include "rules/combatants.h"
#include "rules/morale.h"
#include "rules/specials.h"
#include "tests/rules/combat_fixture.h"
#include "world/map_file.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/unit_stats.h"

namespace {

constexpr uint16_t kFoot = 1;
constexpr uint16_t kGuns = 2;
constexpr uint16_t kTroop = 3;

class MoraleTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeEquip(kFoot, CLASS_TACTICAL, 3, 5, 0, 10);
        MakeEquip(kGuns, CLASS_ARTILLERY, 0, 6, 2, 4);
        MakeEquip(kTroop, CLASS_TACTICAL, 3, 5, 0, 8);
    }
    // The defender (player 0) at (dx, dy) in slot 2, the attacker (player 1)
    // at (ax, ay) in slot 1.
    void SetUpFight(int dx, int dy, int ax, int ay, uint16_t attackerEquip = kFoot, uint16_t defenderEquip = kFoot) {
        defender_ = AddUnit(0, 5, defenderEquip, dx, dy);
        attacker_ = AddUnit(1, 0, attackerEquip, ax, ay);
        ASSERT_TRUE(SetupCombatant(kCombatAttacker, attacker_, 0));
        ASSERT_TRUE(SetupCombatant(kCombatDefender, defender_, 0));
    }
    CombatantSlot& D() { return gCombatants[kCombatDefender]; }
    UnitRecord* attacker_ = nullptr;
    UnitRecord* defender_ = nullptr;
};

TEST_F(MoraleTest, FullStrengthAndLeadershipTwoHoldsOnALowRoll) {
    gEquipment[kFoot].leadership = 2;
    SetUpFight(5, 4, 6, 4);
    Seed(3);  // d100 49, then 97
    CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
    EXPECT_EQ(D().morale, 85) << "75 + 5 x 2";
    EXPECT_FALSE(D().combatFlags & COMBAT_RETREAT);
    EXPECT_EQ(NextDie(100), 97) << "one roll only";
}

TEST_F(MoraleTest, AFailedTestRetreatsASecondBreaks) {
    struct Case {
        int32_t seed;
        bool broken;
    };
    // Seed 17: 95 then 3 (retreat only); seed 76: both rolls above 85.
    for (const Case& c : {Case{17, false}, Case{76, true}}) {
        gEquipment[kFoot].leadership = 2;
        SetUpFight(5, 4, 6, 4);
        Seed(c.seed);
        CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
        EXPECT_TRUE(D().combatFlags & COMBAT_RETREAT) << c.seed;
        EXPECT_EQ((D().unit.flags & UF_BROKEN) != 0, c.broken) << c.seed;
        // Straight away from the attacker (to the west), in the table and in the copy.
        EXPECT_EQ(int(D().unit.x), 4) << c.seed;
        EXPECT_EQ(int(defender_->x), 4) << c.seed;
        EXPECT_EQ(int(defender_->y), 4) << c.seed;
    }
}

TEST_F(MoraleTest, AWindStormDoesNotSettleTheDefendersMorale) {
    // The storm's morale branch is not reached by the step after an attack:
    // the defender takes its own test and retreats on a failed roll.
    gEquipment[kFoot].leadership = 2;
    defender_ = AddUnit(0, 5, kFoot, 5, 4);
    ASSERT_TRUE(AddSpecial(defender_, SPECIAL_P_WIND_STORM));
    RecalcUnitStats(defender_);
    attacker_ = AddUnit(1, 0, kFoot, 6, 4);
    ASSERT_TRUE(SetupCombatant(kCombatAttacker, attacker_, 0));
    ASSERT_TRUE(SetupCombatant(kCombatDefender, defender_, 0));
    gCombatants[kCombatAttacker].opponent = kCombatDefender;  // as after the volleys
    D().opponent = kCombatAttacker;
    Seed(17);  // d100 95, then 3
    CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
    EXPECT_EQ(D().morale, 85) << "75 + 5 x 2, not the storm's 100";
    EXPECT_TRUE(D().combatFlags & COMBAT_RETREAT);
    EXPECT_FALSE(D().unit.flags & UF_BROKEN);
    EXPECT_EQ(int(defender_->x), 4) << "it retreated";
}

struct NeighbourCase {
    const char* name;
    int player;  // of the neighbour
    uint32_t flags;
    int expected;
};

TEST_F(MoraleTest, NeighboursAndShareOfMen) {
    const NeighbourCase cases[] = {
        {"own inspiring", 0, UF_INSPIRING, 10},
        {"own inspiring and dispiriting", 0, UF_INSPIRING | UF_DISPIRITING, 10},
        {"own dispiriting", 0, UF_DISPIRITING, -10},
        {"own tormenting", 0, UF_TORMENTING, 0},
        {"allied inspiring", 2, UF_INSPIRING, 0},
        {"allied tormenting", 2, UF_TORMENTING, -10},
        {"enemy tormenting", 1, UF_TORMENTING, -10},
        {"enemy inspiring", 1, UF_INSPIRING, 0},
    };
    for (const NeighbourCase& c : cases) {
        SetUpFight(5, 4, 7, 4);
        // Unit 0 of its player: counts like any other.
        UnitRecord* neighbour = AddUnit(c.player, 0, kFoot, 5, 5);
        neighbour->flags |= c.flags;
        Seed(3);
        CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
        EXPECT_EQ(D().morale, 75 + c.expected) << c.name;
        neighbour->status = UNIT_FREE;
        neighbour->x = neighbour->y = 0;
    }

    // 4 of 8 men fighting (37.5 truncated), leadership 0, two tormenting enemies.
    SetUpFight(5, 4, 7, 4, kFoot, kTroop);
    AddUnit(1, 1, kFoot, 4, 4)->flags |= UF_TORMENTING;
    AddUnit(1, 2, kFoot, 4, 3)->flags |= UF_TORMENTING;
    D().strength = 4;
    Seed(3);
    CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
    EXPECT_EQ(D().morale, 17);
}

TEST_F(MoraleTest, MoraleBoundsAndExactShares) {
    struct Case {
        const char* name;
        int strength;
        int maxStrength;
        int leadership;
        int tormentors;
        int morale;
    };
    const Case cases[] = {
        {"11 of 15 men is 55 exactly", 11, 15, 0, 0, 55},
        {"a negative sum is a sure failure", 1, 10, 0, 3, 0},
        {"no men at full strength: nothing from the share", 0, 0, 3, 0, 15},
        {"a large sum stays a byte", 10, 10, 60, 0, 255},
    };
    for (const Case& c : cases) {
        SetUpFight(5, 4, 7, 4);
        const int places[3][2] = {{4, 4}, {4, 3}, {4, 5}};
        for (int i = 0; i < c.tormentors; ++i)
            AddUnit(1, 1 + i, kFoot, places[i][0], places[i][1])->flags |= UF_TORMENTING;
        D().strength = static_cast<int8_t>(c.strength);
        D().unit.maxStrength = static_cast<uint8_t>(c.maxStrength);
        D().unit.leadership = static_cast<uint8_t>(c.leadership);
        Seed(3);
        CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
        EXPECT_EQ(D().morale, c.morale) << c.name;
        for (int i = 0; i < c.tormentors; ++i) gUnits[1][1 + i].status = UNIT_FREE;
    }
    SetUpFight(5, 4, 7, 4);
    D().unit.maxStrength = 10;
    D().strength = 1;
    for (int i = 0; i < 3; ++i) {
        const int places[3][2] = {{4, 4}, {4, 3}, {4, 5}};
        AddUnit(1, 1 + i, kFoot, places[i][0], places[i][1])->flags |= UF_TORMENTING;
    }
    Seed(1);  // 42: no roll passes a morale of 0
    CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
    EXPECT_TRUE(D().combatFlags & COMBAT_RETREAT);
}

TEST_F(MoraleTest, ArtilleryNeverCausesARetreat) {
    SetUpFight(5, 4, 7, 4, kGuns);
    D().unit.maxStrength = 0;
    Seed(76);  // both rolls fail
    CalcMoraleEffects(kCombatAttacker, kCombatDefender, 255);
    EXPECT_TRUE(D().combatFlags & COMBAT_RETREAT);
    EXPECT_TRUE(D().unit.flags & UF_BROKEN);
    EXPECT_EQ(int(defender_->x), 5) << "it stays";
    EXPECT_EQ(ResolveRetreat(kCombatAttacker, kCombatDefender), 0);
}

TEST_F(MoraleTest, RetreatOrderFollowsTheDie) {
    // Away from an attacker to the east is west (4, 4); with it taken, order
    // 0 tries south-west (4, 5) next and order 1 north-west (4, 3).
    struct Case {
        int32_t seed;  // its first d2
        int x, y;
    };
    for (const Case& c : {Case{3, 4, 5}, Case{1, 4, 3}}) {
        SetUpFight(5, 4, 7, 4);
        AddUnit(0, 9, kFoot, 4, 4);
        Seed(c.seed);
        int16_t x = -1, y = -1;
        ASSERT_TRUE(FindRetreatHex(defender_, attacker_, &x, &y)) << c.seed;
        EXPECT_EQ(x, c.x) << c.seed;
        EXPECT_EQ(y, c.y) << c.seed;
    }
}

TEST_F(MoraleTest, TheLastTryIsTowardTheAttacker) {
    // At (1, 4) the west side is the outer ring; north-east holds a hidden
    // enemy, south-east is ocean: only the hex toward the attacker is left.
    gFogOfWar = 1;
    SetUpFight(1, 4, 3, 4);
    UnitRecord* hidden = AddUnit(1, 3, kFoot, 1, 3);
    hidden->spotState = 0;
    SetTerrain(1, 5, TERRAIN_OCEAN);
    for (int32_t seed : {1, 3}) {
        Seed(seed);
        int16_t x = -1, y = -1;
        ASSERT_TRUE(FindRetreatHex(defender_, attacker_, &x, &y));
        EXPECT_EQ(x, 2);
        EXPECT_EQ(y, 4);
    }
    SetTerrain(2, 4, TERRAIN_MOUNTAIN);
    int16_t x = -1, y = -1;
    EXPECT_FALSE(FindRetreatHex(defender_, attacker_, &x, &y)) << "mountains are closed to infantry";
}

TEST_F(MoraleTest, NoRetreatHexDestroysTheUnit) {
    SetUpFight(1, 4, 2, 4);
    AddUnit(0, 6, kFoot, 1, 3);
    AddUnit(0, 7, kFoot, 1, 5);
    D().combatFlags |= COMBAT_RETREAT;
    Seed(3);
    EXPECT_EQ(ResolveRetreat(kCombatAttacker, kCombatDefender), 2);
    EXPECT_EQ(defender_->status, UNIT_FREE);
    EXPECT_EQ(D().unit.status, UNIT_FREE);
    EXPECT_EQ(gPlayerRecords[1].kills[CLASS_TACTICAL - 1], 1) << "a kill for the attacker's player";
    EXPECT_EQ(gPlayerRecords[0].losses[CLASS_TACTICAL - 1], 1) << "a loss for the defender's";
}

TEST_F(MoraleTest, RetreatCapturesAndBoobyTraps) {
    // The retreat hex (4, 4) is an enemy objective with a booby trap. Seed 8:
    // the d2, then the trap's new seed 28170, whose first d100 is 94: above
    // the hit chance 85 of 20 damage against defence 0, so the man lives and
    // takes the hex. Seed 1: the new seed's d100 is 77, which suppresses the
    // only man: no capture.
    struct Case {
        int32_t seed;
        bool survives;
    };
    for (const Case& c : {Case{8, true}, Case{1, false}}) {
        SetUpFight(5, 4, 6, 4);
        ScenarioCell& cell = gScenario.cells[4][4];
        cell = ScenarioCell{};
        cell.setObjective(true);
        cell.setOwner(2);
        cell.setBoobyTrap(true);
        D().strength = 1;
        D().unit.curStrength = 1;
        D().combatFlags |= COMBAT_RETREAT;
        Seed(c.seed);
        EXPECT_EQ(ResolveRetreat(kCombatAttacker, kCombatDefender), 1) << c.seed;
        EXPECT_FALSE(cell.boobyTrap()) << "a trap fires once";
        EXPECT_EQ(int(D().unit.x), 4);
        EXPECT_EQ(D().unit.curStrength, c.survives ? 1 : 0) << c.seed;
        EXPECT_EQ(cell.owner(), c.survives ? 1 : 2) << c.seed;
        EXPECT_EQ(D().unit.status, c.survives ? UNIT_ON_MAP : UNIT_FREE) << c.seed;
    }
}

TEST_F(MoraleTest, EarnedExperience) {
    struct Case {
        const char* name;
        uint16_t own;
        uint16_t opponent;
        bool destroyed;
        int earned;
    };
    const Case cases[] = {
        {"equal", 100, 100, false, 10},
        {"equal, destroyed", 100, 100, true, 20},
        {"300 against a destroyed 150", 300, 150, true, 10},
        {"worth twice the opponent", 200, 100, false, 5},
        {"7 of 10 is 7 exactly", 10, 7, false, 7},
        {"a unit of no glory value earns nothing", 0, 100, false, 0},
    };
    SetUpFight(5, 4, 6, 4);
    for (const Case& c : cases) {
        defender_->gloryValue = c.own;
        attacker_->gloryValue = c.opponent;
        attacker_->curStrength = c.destroyed ? 0 : 5;
        EXPECT_EQ(CalcEarnedExperience(defender_, attacker_), c.earned) << c.name;
        EXPECT_EQ(int(defender_->specialValue), c.earned) << c.name;
    }
}

}  // namespace
