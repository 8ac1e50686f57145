// Volleys: initiative, attack and armour of the slots, the hit chance and
// kill band, the dice of each shot and the losses of a volley. The dice are
// worked from the generator: s = s x 214013 + 2531011, value (s >> 16) & 0x7FFF.
#include "rules/combatants.h"
#include "rules/specials.h"
#include "rules/volleys.h"
#include "tests/rules/combat_fixture.h"
#include "world/map_file.h"
#include "world/service_record.h"

namespace {

constexpr uint16_t kShooter = 1;
constexpr uint16_t kTarget = 2;

class VolleysTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeEquip(kShooter, CLASS_TACTICAL, 3, 6, 4, 10);
        MakeEquip(kTarget, CLASS_TACTICAL, 2, 5, 4, 10);
    }
    // Attacker in slot 1, defender in slot 2, both predicted (no flags change).
    void SetUpPair() {
        attacker_ = AddUnit(0, 0, kShooter, 4, 4, false);
        defender_ = AddUnit(1, 0, kTarget, 5, 4, false);
        ASSERT_TRUE(SetupCombatant(kCombatAttacker, attacker_, 1));
        ASSERT_TRUE(SetupCombatant(kCombatDefender, defender_, 1));
    }
    CombatantSlot& A() { return gCombatants[kCombatAttacker]; }
    CombatantSlot& D() { return gCombatants[kCombatDefender]; }
    UnitRecord* attacker_ = nullptr;
    UnitRecord* defender_ = nullptr;
};

struct ChanceCase {
    int8_t attack;
    int8_t armour;
    int chance;
    int killBand;
};

// With 100 shots a prediction gives exactly the kill band in killed men and
// the rest of the hit chance in suppressed men.
TEST_F(VolleysTest, HitChanceAndKillBand) {
    const ChanceCase cases[] = {
        {4, 4, 25, 5},                                  // equal
        {5, 4, 28, 5},                                  // one above
        {3, 4, 23, 4},                                  // one below
        {27, 4, 94, 18},                                // 23 above
        {28, 4, 95, 19},                                // 24 above: capped
        {30, 4, 95, 19}, {6, 4, 31, 6}, {2, 12, 5, 1},  // armour 10 above
        {2, 13, 5, 1},                                  // below 5 becomes 5
    };
    SetUpPair();
    for (const ChanceCase& c : cases) {
        A().strength = 100;
        A().attack = c.attack;
        D().armour = c.armour;
        D().killed = D().suppressed = 0;
        EXPECT_FALSE(InflictDamage(kCombatAttacker, kCombatDefender, 1, 1, 1, 1)) << "a prediction reports no fire";
        EXPECT_EQ(A().attacks, 100);
        EXPECT_EQ(D().killed, c.killBand) << int(c.attack) << " against " << int(c.armour);
        EXPECT_EQ(D().suppressed, c.chance - c.killBand) << int(c.attack) << " against " << int(c.armour);
    }
}

TEST_F(VolleysTest, PredictionRoundsHalfUpAndDrawsNoDice) {
    SetUpPair();
    Seed(12345);
    A().strength = 10;
    A().attack = 6;
    D().armour = 4;  // chance 31, kill band 6
    InflictDamage(kCombatAttacker, kCombatDefender, 1, 1, 1, 1);
    EXPECT_EQ(D().killed, 1) << "0.6 rounds to 1";
    EXPECT_EQ(D().suppressed, 3) << "2.5 rounds to 3";

    D().killed = D().suppressed = 0;
    A().strength = 7;
    A().attack = 5;  // chance 28, kill band 5
    InflictDamage(kCombatAttacker, kCombatDefender, 1, 1, 1, 1);
    EXPECT_EQ(D().killed, 0) << "0.35 rounds to 0";
    EXPECT_EQ(D().suppressed, 2) << "1.61 rounds to 2";
    EXPECT_EQ(NextDie(100), 85) << "the first die of seed 12345: no die was drawn";
}

TEST_F(VolleysTest, RealFireRollsOneDiePerShot) {
    SetUpPair();
    // Seed 12345 gives the d100s 85 65 96 26 29 6 78 14 73 5, then 60. At
    // chance 31 (kill band 6): 6 and 5 kill; 26, 29 and 14 suppress.
    Seed(12345);
    A().strength = 10;
    A().attack = 6;
    D().armour = 4;
    D().killed = 1;  // losses of the volley so far are added to
    EXPECT_TRUE(InflictDamage(kCombatAttacker, kCombatDefender, 1, 1, 0, 1));
    EXPECT_EQ(D().killed, 3);
    EXPECT_EQ(D().suppressed, 3);
    EXPECT_TRUE(A().combatFlags & COMBAT_FIRE_SHOWN);
    EXPECT_EQ(NextDie(100), 60) << "exactly ten dice were drawn";
}

TEST_F(VolleysTest, DamageEventsRunForTheTargetThenTheSource) {
    // The target's SingleEntity turns its killed men into suppressed ones;
    // the source's Lethal turns the target's suppressed men into killed ones.
    // Target first leaves every hit man killed; source first would leave
    // every one suppressed.
    attacker_ = AddUnit(0, 0, kShooter, 4, 4, false);
    defender_ = AddUnit(1, 0, kTarget, 5, 4, false);
    ASSERT_TRUE(AddSpecial(attacker_, 3));   // Lethal
    ASSERT_TRUE(AddSpecial(defender_, 18));  // SingleEntity
    ASSERT_TRUE(SetupCombatant(kCombatAttacker, attacker_, 1));
    ASSERT_TRUE(SetupCombatant(kCombatDefender, defender_, 1));
    CalcArmorAndAttack(kCombatAttacker, kCombatDefender, 0, 1, 1);
    A().strength = 10;
    A().attack = 6;
    D().armour = 4;  // predicted: 1 killed, 3 suppressed
    InflictDamage(kCombatAttacker, kCombatDefender, 1, 1, 1, 1);
    EXPECT_EQ(D().killed, 4);
    EXPECT_EQ(D().suppressed, 0);
}

TEST_F(VolleysTest, NoAttackValueOrNoMenFiresNothing) {
    SetUpPair();
    Seed(12345);
    A().strength = 10;
    A().attack = 0;
    D().armour = 4;
    EXPECT_FALSE(InflictDamage(kCombatAttacker, kCombatDefender, 0, 1, 0, 1));
    A().attack = 6;
    A().strength = 0;
    EXPECT_FALSE(InflictDamage(kCombatAttacker, kCombatDefender, 0, 1, 0, 1));
    EXPECT_EQ(D().killed + D().suppressed, 0);
    EXPECT_FALSE(A().combatFlags & COMBAT_FIRE_SHOWN);
    EXPECT_EQ(NextDie(100), 85) << "no die drawn";
}

struct ArmourCase {
    const char* name;
    uint8_t attackerClass;
    uint8_t defenderClass;
    int16_t terrain;  // under the defender
    bool attackerBroken;
    int8_t initiative;
    uint8_t volley;
    int attackerAttack, attackerArmour, defenderAttack, defenderArmour;
};

TEST_F(VolleysTest, ArmourAndAttackOfAVolley) {
    // Attacker: melee 3, long 6, defence 4. Defender: melee 2, long 5, defence 4 (9 for the war machine).
    const ArmourCase cases[] = {
        {"clear, ranged", CLASS_TACTICAL, CLASS_TACTICAL, TERRAIN_CLEAR, false, 0, 1, 6, 4, 5, 4},
        {"melee volley takes melee", CLASS_TACTICAL, CLASS_TACTICAL, TERRAIN_CLEAR, false, 0, 0, 3, 4, 2, 4},
        {"tactical in forest doubles the cover", CLASS_TACTICAL, CLASS_TACTICAL, TERRAIN_FOREST, false, 0, 1, 6, 4, 5,
         6},
        {"other class in forest", CLASS_TACTICAL, CLASS_DEVASTATOR, TERRAIN_FOREST, false, 0, 1, 6, 4, 5, 5},
        {"assault ignores cover", CLASS_ASSAULT, CLASS_TACTICAL, TERRAIN_FOREST, false, 0, 1, 6, 4, 5, 4},
        {"road penalty", CLASS_TACTICAL, CLASS_TACTICAL, TERRAIN_ROAD, false, 0, 1, 6, 4, 5, 3},
        {"road penalty against assault", CLASS_ASSAULT, CLASS_TACTICAL, TERRAIN_ROAD, false, 0, 1, 6, 4, 5, 3},
        {"aerial in forest", CLASS_TACTICAL, CLASS_AERIAL, TERRAIN_FOREST, false, 0, 1, 6, 4, 5, 4},
        {"aerial on a road", CLASS_TACTICAL, CLASS_AERIAL, TERRAIN_ROAD, false, 0, 1, 6, 4, 5, 4},
        {"broken thaumer at a war machine on a hill", CLASS_THAUMER, CLASS_WAR_MACHINE, TERRAIN_HILL, true, 0, 1, 1, 0,
         5, 6},
        {"initiative 5 gives 3", CLASS_TACTICAL, CLASS_TACTICAL, TERRAIN_CLEAR, false, 5, 1, 9, 7, 5, 4},
        {"initiative -2 helps the defender", CLASS_TACTICAL, CLASS_TACTICAL, TERRAIN_CLEAR, false, -2, 1, 6, 4, 7, 6},
    };
    for (const ArmourCase& c : cases) {
        MakeEquip(kShooter, c.attackerClass, 3, 6, 4, 10);
        MakeEquip(kTarget, c.defenderClass, 2, 5, c.defenderClass == CLASS_WAR_MACHINE ? 9 : 4, 10);
        SetTerrain(5, 4, c.terrain);
        SetUpPair();
        if (c.attackerBroken) A().unit.flags |= UF_BROKEN;
        ASSERT_TRUE(CalcArmorAndAttack(kCombatAttacker, kCombatDefender, c.initiative, c.volley, 1)) << c.name;
        EXPECT_EQ(A().opponent, kCombatDefender) << c.name;
        EXPECT_EQ(D().opponent, kCombatAttacker) << c.name;
        EXPECT_EQ(A().attack, c.attackerAttack) << c.name;
        EXPECT_EQ(A().armour, c.attackerArmour) << c.name;
        EXPECT_EQ(D().attack, c.defenderAttack) << c.name;
        EXPECT_EQ(D().armour, c.defenderArmour) << c.name;
    }
}

TEST_F(VolleysTest, ArmourEdges) {
    SetUpPair();
    // Broken at long range 4: 4 - 5 floors at 0, and a thaumer's target of
    // defence 9 on a hill has 9 / 2 + 2 = 6.
    MakeEquip(kShooter, CLASS_THAUMER, 3, 4, 4, 10);
    MakeEquip(kTarget, CLASS_WAR_MACHINE, 2, 5, 9, 10);
    SetTerrain(5, 4, TERRAIN_HILL);
    SetUpPair();
    A().unit.flags |= UF_BROKEN;
    CalcArmorAndAttack(kCombatAttacker, kCombatDefender, 0, 1, 1);
    EXPECT_EQ(A().attack, 0);
    EXPECT_EQ(D().armour, 6);

    // An attacker without a ranged attack and a difference of 2: armour only.
    MakeEquip(kShooter, CLASS_TACTICAL, 3, 0, 4, 10);
    MakeEquip(kTarget, CLASS_TACTICAL, 2, 5, 0, 10);
    SetTerrain(5, 4, TERRAIN_RIVER);
    SetUpPair();
    CalcArmorAndAttack(kCombatAttacker, kCombatDefender, 2, 1, 1);
    EXPECT_EQ(A().attack, 0);
    EXPECT_EQ(A().armour, 6);
    EXPECT_EQ(D().armour, 0) << "0 - 2 on a river floors at 0";

    // A hex without terrain gives no cover.
    MakeEquip(kTarget, CLASS_TACTICAL, 2, 5, 4, 10);
    attacker_ = AddUnit(0, 0, kShooter, 1, 4, false);
    defender_ = AddUnit(1, 0, kTarget, 0, 4, false);
    ASSERT_TRUE(SetupCombatant(kCombatAttacker, attacker_, 1));
    ASSERT_TRUE(SetupCombatant(kCombatDefender, defender_, 1));
    ASSERT_EQ(D().terrain, 255);
    CalcArmorAndAttack(kCombatAttacker, kCombatDefender, 0, 1, 1);
    EXPECT_EQ(D().armour, 4);

    EXPECT_FALSE(CalcArmorAndAttack(kCombatAttacker, 4, 0, 1, 1)) << "no slot 4";
}

TEST_F(VolleysTest, VolleyLossesLeaveTheSlot) {
    SetUpPair();
    D().strength = 5;
    D().unit.casualties = 1;
    D().unit.wounds = 2;
    D().killed = 3;
    D().suppressed = 4;
    ApplyVolleyLosses(kCombatDefender);
    EXPECT_EQ(D().strength, 0);
    EXPECT_EQ(D().unit.curStrength, 0);
    EXPECT_EQ(D().unit.casualties, 4) << "the full count";
    EXPECT_EQ(D().unit.wounds, 6) << "the full count";
    EXPECT_EQ(D().killed, 0);
    EXPECT_EQ(D().suppressed, 0);
}

TEST_F(VolleysTest, InitiativeDifference) {
    MakeEquip(kShooter, CLASS_TACTICAL, 3, 6, 4, 10).initiative = 5;
    MakeEquip(kTarget, CLASS_TACTICAL, 2, 5, 4, 10).initiative = 3;
    SetUpPair();
    defender_->timesAttacked = 2;
    EXPECT_EQ(CalcInitiative(attacker_, defender_, 1), 4) << "5 + 2 attacks received - 3";
    EXPECT_EQ(int(attacker_->specialValue), 7);
    EXPECT_EQ(int(defender_->specialValue), 3);

    gPlayerRecords[0].selectedManeuver = 2;
    EXPECT_EQ(CalcInitiative(attacker_, defender_, 1), 6) << "the larger die is worth 2 more";
    gPlayerRecords[1].selectedManeuver = 2;
    EXPECT_EQ(CalcInitiative(attacker_, defender_, 1), 4);

    // Seed 5: d4 3 then d4 2; d8 7 then d4 2; d4 3 then d8 6.
    gPlayerRecords[0].selectedManeuver = 0;
    gPlayerRecords[1].selectedManeuver = 0;
    Seed(5);
    EXPECT_EQ(CalcInitiative(attacker_, defender_, 0), 7 + 3 - 3 - 2);
    gPlayerRecords[0].selectedManeuver = 2;
    Seed(5);
    EXPECT_EQ(CalcInitiative(attacker_, defender_, 0), 7 + 7 - 3 - 2);
    gPlayerRecords[0].selectedManeuver = 0;
    gPlayerRecords[1].selectedManeuver = 2;
    Seed(5);
    EXPECT_EQ(CalcInitiative(attacker_, defender_, 0), 7 + 3 - 3 - 6);
}

}  // namespace
