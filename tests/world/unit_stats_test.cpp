// Unit statistics: base plus growth per level, and experience buying levels.
#include "tests/world/grid_fixture.h"
#include "world/service_record.h"
#include "world/unit_stats.h"

namespace {

// Checks how a unit's values come from its equipment type and level, and how experience buys
// levels. The type built here has small bases chosen for their edge cases, such as a zero long
// range, a zero spot range and a thaumer level above the limit. The getters compute a value on
// request, while RecalcUnitStats stores the results in the record. AddExperience changes level,
// experience and glory value together, so each case resets all three.
class UnitStatsTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        EquipRecord& type = MakeEquip(8, CLASS_ASSAULT, MOVE_OPEN, 6);
        type.gloryCost = 55;
        type.attackMelee = 4;
        type.attackLong = 0;
        type.defense = 3;
        type.leadership = 5;
        type.spotRange = 0;
        type.thaumerPower = 6;
        unit_ = AddUnit(0, 0, 8, 1, 1);
        unit_->gloryValue = 55;
    }
    UnitRecord* unit_ = nullptr;
};

struct ExperienceCase {
    uint8_t level;
    int16_t experience;
    int16_t amount;
    uint8_t wantLevel;
    int16_t wantExperience;
    uint16_t wantGlory;
};

TEST_F(UnitStatsTest, ExperienceBuysLevels) {
    // Each level gained adds a tenth of the type's 55 glory, cut to 5. Three levels give 55 + 15 =
    // 70 and ten give 105, while the step from 9 to 10 adds just one 5.
    const ExperienceCase cases[] = {
        {0, 0, 99, 0, 99, 55},             // one short of level 1
        {0, 99, 1, 1, 100, 60},            // level 1 adds a tenth of 55 (5)
        {0, 0, 350, 3, 350, 70},           // several levels at once, 5 each
        {9, 950, 500, 10, 1000, 60},       // level 10 keeps exactly 1000
        {2, 250, -300, 2, 0, 55},          // never below 0, the level stays
        {0, 0, 0, 0, 0, 55},               // nothing added
        {0, 30000, 30000, 10, 1000, 105},  // summed wider than 16 bits
    };
    for (const ExperienceCase& c : cases) {
        unit_->level = c.level;
        unit_->experience = c.experience;
        unit_->gloryValue = 55;
        AddExperience(c.amount, unit_);
        EXPECT_EQ(unit_->level, c.wantLevel) << c.level << " +" << c.amount;
        EXPECT_EQ(int(unit_->experience), c.wantExperience) << c.level << " +" << c.amount;
        EXPECT_EQ(unit_->gloryValue, c.wantGlory) << c.level << " +" << c.amount;
    }
    unit_->curStrength = 0;
    unit_->level = 0;
    unit_->experience = 0;
    AddExperience(500, unit_);
    EXPECT_EQ(int(unit_->experience), 0) << "a unit without men gains nothing";
}

TEST_F(UnitStatsTest, GrowthByClassAndLevel) {
    // Growth is multiplied by the level and the fraction is dropped: melee 1.5 x 3 = 4.5 adds 4,
    // leadership 0.25 x 3 adds 0. At level 10 they add 15 and 2.
    unit_->level = 3;  // assault: melee 1.5, defense 1.0, leadership 0.25 a level
    EXPECT_EQ(GetUnitMelee(unit_, 0), 4 + 4);
    EXPECT_EQ(GetUnitLongRange(unit_, 0), 0) << "a zero base never grows";
    EXPECT_EQ(GetUnitDefense(unit_, 0), 3 + 3);
    EXPECT_EQ(GetUnitLeadership(unit_, 0), 5 + 0);
    EXPECT_EQ(GetUnitMove(unit_, 0), 6);
    EXPECT_EQ(GetUnitSpotRange(unit_, 0), 1) << "spot range 0 becomes 1";
    EXPECT_EQ(GetThaumerLevel(unit_, 0), 0) << "a thaumer level above 5 counts 0";
    unit_->level = 10;
    EXPECT_EQ(GetUnitMelee(unit_, 0), 4 + 15);
    EXPECT_EQ(GetUnitLeadership(unit_, 0), 5 + 2);
    EXPECT_EQ(GetUnitMelee(nullptr, 1), 0);
}

TEST_F(UnitStatsTest, ManeuverFiveRaisesLeadershipWithSpecialsOnly) {
    gPlayerRecords[0].selectedManeuver = 5;
    // The second argument switches the special effects on; with 0 the maneuver is ignored and the
    // base of 5 remains.
    EXPECT_EQ(GetUnitLeadership(unit_, 1), 6);
    EXPECT_EQ(GetUnitLeadership(unit_, 0), 5);
}

TEST_F(UnitStatsTest, RecalcFillsTheCacheAndCapsStrength) {
    unit_->level = 2;
    unit_->curStrength = 14;
    unit_->maxStrength = 10;
    RecalcUnitStats(unit_);
    // Level 2 gives melee 4 + 3 = 7 and defense 3 + 2 = 5.
    EXPECT_EQ(unit_->melee, 7);
    EXPECT_EQ(unit_->defense, 5);
    EXPECT_EQ(unit_->move, 6);
    EXPECT_EQ(unit_->spotRange, 1);
    EXPECT_EQ(unit_->thaumerLevel, 0);
    EXPECT_EQ(unit_->curStrength, 10);
    EXPECT_FALSE(unit_->flags & UF_MOVE_AGAIN);
    // The same record changes type, so the recalculation has to set the flag from the new
    // equipment.
    unit_->equipIx = kScout;
    RecalcUnitStats(unit_);
    EXPECT_TRUE(unit_->flags & UF_MOVE_AGAIN) << "scouts may always move again";
}

}  // namespace
