// Combatant slots: filled from units, refusals that leave every slot alone,
// the flags an attacker's copy takes, and the base combat flags.
#include "rules/combatants.h"
#include "tests/rules/combat_fixture.h"
#include "world/map_file.h"

#include <cstring>
#include <vector>

namespace {

// The fixture makes equipment row 1 a tactical type with defence 4, 8 men and an attack count of
// 2, and puts one unit of player 0 on the map at (4, 4). The tests change that unit and then read
// what SetupCombatant wrote into gCombatants.
class CombatantsTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        MakeEquip(1, CLASS_TACTICAL, 3, 5, 4, 8).attackCount = 2;
        unit_ = AddUnit(0, 7, 1, 4, 4, false);
    }
    UnitRecord* unit_ = nullptr;
};

// Copies the whole slot array as raw bytes, so a write to any slot shows up in a comparison, not
// just a write to the slot that was asked for.
std::vector<uint8_t> SlotBytes() {
    const auto* bytes = reinterpret_cast<const uint8_t*>(gCombatants);
    return std::vector<uint8_t>(bytes, bytes + sizeof gCombatants);
}

TEST_F(CombatantsTest, SlotIsFilledFromTheUnit) {
    SetTerrain(4, 4, TERRAIN_HILL);
    // Strength 6 and defence 7 differ from the equipment's 8 and 4, so a slot filled from the
    // wrong source fails the checks below.
    unit_->curStrength = 6;
    unit_->defense = 7;  // the cached stat, not the equipment's
    ASSERT_TRUE(SetupCombatant(kCombatDefender, unit_, 0));
    const CombatantSlot& slot = gCombatants[kCombatDefender];
    EXPECT_EQ(slot.equipment, &gEquipment[1]);
    EXPECT_EQ(std::memcmp(&slot.unit, unit_, sizeof(UnitRecord)), 0) << "a defender's copy keeps its flags";
    EXPECT_EQ(slot.attacks, 2) << "the equipment's attack count";
    EXPECT_EQ(slot.classType, CLASS_TACTICAL);
    EXPECT_EQ(slot.armour, 7);
    EXPECT_EQ(slot.attack, 0);
    EXPECT_EQ(slot.strength, 6);
    EXPECT_EQ(slot.terrain, TERRAIN_HILL);
    EXPECT_EQ(slot.killed, 0);
    EXPECT_EQ(slot.suppressed, 0);
    EXPECT_EQ(slot.opponent, 0);
    EXPECT_EQ(slot.combatFlags, 0);
}

TEST_F(CombatantsTest, AHexWithoutTerrainGives255) {
    unit_->x = 0;  // the half hex at the start of an even row has no terrain
    ASSERT_TRUE(SetupCombatant(kCombatAttacker, unit_, 1));
    EXPECT_EQ(gCombatants[kCombatAttacker].terrain, 255);
}

TEST_F(CombatantsTest, RefusalsLeaveEverySlotUnchanged) {
    // Two slots are filled first, so that a refusal which cleared a slot would be noticed as well
    // as one that wrote to it.
    ASSERT_TRUE(SetupCombatant(kCombatAttacker, unit_, 0));
    ASSERT_TRUE(SetupCombatant(kCombatSupport, unit_, 1));
    const std::vector<uint8_t> before = SlotBytes();
    // The copy differs from an accepted unit in its status alone, which pins the refusal on the
    // status.
    UnitRecord inArmy = *unit_;
    inArmy.status = UNIT_ARMY;
    UnitRecord other = *unit_;
    other.curStrength = 1;

    EXPECT_FALSE(SetupCombatant(4, unit_, 0)) << "slot 4";
    EXPECT_FALSE(SetupCombatant(255, unit_, 0)) << "slot 255";
    EXPECT_FALSE(SetupCombatant(0, unit_, 0)) << "slot 0 means no combat";
    EXPECT_FALSE(SetupCombatant(kCombatAttacker, nullptr, 0)) << "null unit";
    EXPECT_FALSE(SetupCombatant(kCombatAttacker, &inArmy, 0)) << "status 2: in the army, not placed";
    EXPECT_EQ(SlotBytes(), before);
    // A valid call with a changed unit must alter the bytes. This proves that the comparison above
    // can detect a write at all.
    EXPECT_TRUE(SetupCombatant(kCombatAttacker, &other, 0));
    EXPECT_NE(SlotBytes(), before);
}

TEST_F(CombatantsTest, AttackerAndSupporterCopiesAreMarkedTheUnitIsNot) {
    unit_->flags |= UF_RAPID_FIRE;
    const UnitRecord original = *unit_;
    // The third argument is 0 here, a real combat. With 1, a prediction, the copy keeps its flags,
    // as the next test shows.
    for (uint8_t combatIx : {kCombatAttacker, kCombatSupport}) {
        ASSERT_TRUE(SetupCombatant(combatIx, unit_, 0));
        const uint32_t flags = gCombatants[combatIx].unit.flags;
        EXPECT_TRUE(flags & UF_SEEN_FIRING) << int(combatIx);
        EXPECT_TRUE(flags & UF_ATTACKED) << int(combatIx);
        EXPECT_TRUE(flags & UF_ACTED) << int(combatIx);
        EXPECT_FALSE(flags & UF_MAY_ATTACK) << int(combatIx);
        EXPECT_FALSE(flags & UF_MAY_MOVE) << "rapid fire costs the move too";
    }
    EXPECT_EQ(std::memcmp(unit_, &original, sizeof original), 0) << "only the copy changes";

    // Filling the slot again copies the flags afresh from the unit, so the marks of the earlier
    // rounds do not carry over.
    unit_->flags &= ~UF_RAPID_FIRE;
    ASSERT_TRUE(SetupCombatant(kCombatAttacker, unit_, 0));
    EXPECT_TRUE(gCombatants[kCombatAttacker].unit.flags & UF_MAY_MOVE) << "without rapid fire the move stays";
}

TEST_F(CombatantsTest, PredictionChangesNoFlagInAnySlot) {
    unit_->flags |= UF_RAPID_FIRE;
    for (uint8_t combatIx : {kCombatAttacker, kCombatDefender, kCombatSupport}) {
        ASSERT_TRUE(SetupCombatant(combatIx, unit_, 1));
        // The unit has rapid fire set, the case in which a real attack would also take the move
        // from the copy.
        EXPECT_EQ(gCombatants[combatIx].unit.flags, unit_->flags) << int(combatIx);
    }
}

struct BaseFlagsCase {
    const char* name;
    uint8_t classType;
    uint8_t melee;
    uint8_t longRange;
    uint16_t flags;
};

TEST_F(CombatantsTest, BaseCombatFlagsComeFromTheEquipment) {
    // Melee must be strictly above long range to count: a tactical unit with 3 against 2 gets
    // close assault, while a devastator with 5 against 5 gets nothing.
    const BaseFlagsCase cases[] = {
        {"assault", CLASS_ASSAULT, 4, 4, COMBAT_IGNORE_COVER | COMBAT_CLOSE_ASSAULT},
        {"war machine, melee above long range", CLASS_WAR_MACHINE, 6, 5, 0x18},
        {"war machine, equal", CLASS_WAR_MACHINE, 5, 5, COMBAT_FOLLOW_UP},
        {"devastator, equal", CLASS_DEVASTATOR, 5, 5, 0},
        {"tactical, melee above long range", CLASS_TACTICAL, 3, 2, COMBAT_CLOSE_ASSAULT},
        {"tactical, melee below long range", CLASS_TACTICAL, 2, 3, 0},
    };
    for (const BaseFlagsCase& c : cases) {
        // Row 2 and the unit are rebuilt for each case, and the row has to come first because the
        // unit is made from it.
        MakeEquip(2, c.classType, c.melee, c.longRange, 3, 8);
        UnitRecord* unit = AddUnit(1, 3, 2, 6, 6, false);
        // Asked directly and then through the slot: for a unit without specials both must give the
        // same bits.
        EXPECT_EQ(GetBaseCombatFlags(kCombatAttacker, unit, 0), c.flags) << c.name;
        ASSERT_TRUE(SetupCombatant(kCombatAttacker, unit, 0));
        EXPECT_EQ(gCombatants[kCombatAttacker].combatFlags, c.flags) << c.name << ": no special adds bits";
    }
}

TEST_F(CombatantsTest, SlotAccessors) {
    EXPECT_EQ(GetCombatant(3), &gCombatants[3]);
    EXPECT_EQ(GetCombatant(4), nullptr);
    // The strengths are written straight into the slots, so no unit has to be set up for these
    // checks.
    gCombatants[2].strength = 0;
    gCombatants[3].strength = 2;
    EXPECT_TRUE(IsCombatantDown(2));
    EXPECT_FALSE(IsCombatantDown(3));
    EXPECT_TRUE(IsCombatantDown(9)) << "no slot has no men";
    EXPECT_TRUE(CheckCombatantSpent(2));
    EXPECT_FALSE(CheckCombatantSpent(3));
    // The two checks answer differently for a slot that does not exist: IsCombatantDown says true,
    // CheckCombatantSpent says false.
    EXPECT_FALSE(CheckCombatantSpent(4));
}

}  // namespace
