// The computer player's thaumers on small battlefields, scored by hand from
// the power scores: a cast worth 2 or more is made at once, a best of 1 is
// improved on from another hex or not cast, self powers land on the caster's
// hex, area powers may aim at an empty hex, a thaumer holding its hex does
// not move to cast. Thaumers move 6 points (two clear hexes) and cast at
// hexes closer than 5.
#include "rules/ai_powers.h"
#include "rules/ai_turn.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"
#include "tests/rules/ai_fixture.h"
#include "world/equipment.h"
#include "world/turns.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kSylhariThaumer = 11;
constexpr uint16_t kImperialThaumer = 12;
constexpr uint16_t kVrakkanThaumer = 13;
constexpr uint16_t kMarked = 14;  // a Vrakkan tactical that Hypnotic Gaze may aim at

class AiPowersTest : public AiTest {
protected:
    void SetUp() override {
        AiTest::SetUp();
        MakeEquip(kSylhariThaumer, CLASS_THAUMER, 1, 3, 2, 4).race = RACE_SYLHARI;
        MakeEquip(kImperialThaumer, CLASS_THAUMER, 1, 3, 2, 4).race = RACE_IMPERIAL;
        MakeEquip(kVrakkanThaumer, CLASS_THAUMER, 1, 3, 2, 4).race = RACE_VRAKKAN;
        EquipRecord& marked = MakeEquip(kMarked, CLASS_TACTICAL, 3, 4, 3, 10);
        marked.race = RACE_VRAKKAN;
        marked.unitFlags |= EQUIP_POWER_MARK;
    }
    UnitRecord* Thaumer(uint16_t equip, int x, int y, uint8_t level) {
        UnitRecord* unit = AddUnit(0, 0, equip, x, y);
        unit->thaumerLevel = level;
        return unit;
    }
};

// Level 3 Sylhari: Fortune 1 (no friend beside it), Executioner 1 (melee 1
// against defence 3), Doom 1 + 2 (a whole enemy): Doom at once.
TEST_F(AiPowersTest, ACastWorthTwoIsMadeAtOnceWithoutMoving) {
    UnitRecord* thaumer = Thaumer(kSylhariThaumer, 3, 4, 3);
    UnitRecord* enemy = AddUnit(1, 0, kTactical, 6, 4);
    UseThaumerPowers(0);
    EXPECT_TRUE(HasSpecial(enemy, SPECIAL_P_DOOM));
    EXPECT_EQ(thaumer->x, 3);
    EXPECT_TRUE(thaumer->flags & UF_REST_OR_CAST) << "the cast ended as the local player's does";
    EXPECT_FALSE(thaumer->flags & UF_MAY_ATTACK);
    EXPECT_EQ(gCastPower, 0);
    EXPECT_EQ(gAiActionsLeft, 9999);
}

TEST_F(AiPowersTest, ASelfPowerLandsOnTheCastersHex) {
    UnitRecord* thaumer = Thaumer(kSylhariThaumer, 5, 4, 1);
    UnitRecord* left = AddUnit(0, 1, kTactical, 4, 4);
    UnitRecord* right = AddUnit(0, 2, kTactical, 6, 4);
    int16_t x = 0, y = 0;
    uint8_t power = 0;
    gActiveUnit = 0;
    EXPECT_EQ(FindBestPowerFromHex(thaumer, &x, &y, &power), 3) << "Fortune: 1 and a friend on each side";
    EXPECT_EQ(power, POWER_FORTUNE);
    UseThaumerPowers(0);
    EXPECT_TRUE(HasSpecial(thaumer, SPECIAL_P_FORTUNE));
    EXPECT_TRUE(HasSpecial(left, SPECIAL_P_FORTUNE));
    EXPECT_TRUE(HasSpecial(right, SPECIAL_P_FORTUNE));
}

// Level 4 Imperial: Holocaust (damage 12 against defence 3: 3 a unit) at the
// empty hex between two enemies strikes both (6); Lightning Arc on one scores
// 4, Wind Storm 3, Fire Aura 1.
TEST_F(AiPowersTest, AnAreaPowerMayAimAtAnEmptyHex) {
    UnitRecord* thaumer = Thaumer(kImperialThaumer, 3, 4, 4);
    AddUnit(1, 0, kTactical, 7, 3);
    AddUnit(1, 1, kTactical, 7, 5);
    int16_t x = 0, y = 0;
    uint8_t power = 0;
    gActiveUnit = 0;
    EXPECT_EQ(FindBestPowerFromHex(thaumer, &x, &y, &power), 6);
    EXPECT_EQ(power, POWER_HOLOCAUST);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 4);
}

// Level 1 Vrakkan: Hypnotic Gaze only, on a fresh, marked unit of its own
// player: 1, plus 1 above three quarters of its men, plus 1 when whole.
TEST_F(AiPowersTest, ABestOfOneIsImprovedOnFromAnotherHexOrNotCast) {
    UnitRecord* thaumer = Thaumer(kVrakkanThaumer, 1, 4, 1);
    UnitRecord* hurt = AddDamaged(0, 1, kMarked, 2, 5, 3, 0);  // 7 of 10: scores 1
    UnitRecord* allied = AddUnit(2, 0, kMarked, 2, 3);         // an ally's: no target
    UseThaumerPowers(0);
    EXPECT_FALSE(HasSpecial(hurt, SPECIAL_P_HYPNOTIC_GAZE)) << "1 is not worth a cast";
    EXPECT_FALSE(HasSpecial(allied, SPECIAL_P_HYPNOTIC_GAZE));
    EXPECT_EQ(thaumer->x, 1);
    EXPECT_EQ(gAiActionsLeft, 10000);

    // A whole one 5 away: 4 away from (2, 3), which the ally holds, and from
    // (2, 4), the first hex in the thaumer's reach from which it scores.
    UnitRecord* whole = AddUnit(0, 2, kMarked, 6, 4);
    UseThaumerPowers(0);
    EXPECT_TRUE(HasSpecial(whole, SPECIAL_P_HYPNOTIC_GAZE));
    EXPECT_EQ(thaumer->x, 2);
    EXPECT_EQ(thaumer->y, 4);
    EXPECT_EQ(gAiActionsLeft, 10000 - 2) << "a move to cast takes two actions, the cast none";
}

TEST_F(AiPowersTest, AThaumerHoldingItsHexDoesNotMoveToCast) {
    UnitRecord* thaumer = Thaumer(kVrakkanThaumer, 1, 4, 1);
    UnitRecord* whole = AddUnit(0, 2, kMarked, 6, 4);
    thaumer->aiOrder = AI_ORDER_HOLD;
    thaumer->aiGoalX = 1;
    thaumer->aiGoalY = 4;
    UseThaumerPowers(0);
    EXPECT_FALSE(HasSpecial(whole, SPECIAL_P_HYPNOTIC_GAZE));
    EXPECT_EQ(thaumer->x, 1);
}

TEST_F(AiPowersTest, PowersCountUpToTheRacesFour) {
    UnitRecord* thaumer = Thaumer(kSylhariThaumer, 3, 4, 5);
    EXPECT_EQ(GetFirstPowerOfRace(thaumer), 1);
    EXPECT_EQ(GetAiPowerCount(thaumer), 4) << "never row 5, the next race's first";
    thaumer->race = 0;
    EXPECT_EQ(GetAiPowerCount(thaumer), 0) << "a race without powers has none";
    int16_t x = 0, y = 0;
    uint8_t power = 0;
    gActiveUnit = 0;
    EXPECT_EQ(FindBestPowerFromHex(thaumer, &x, &y, &power), 0);
}

}  // namespace
