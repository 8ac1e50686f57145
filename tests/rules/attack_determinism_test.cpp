// Every peer re-runs an attack from the attacker's seed: the same attack from
// the same seed must leave the same unit table, whether it was resolved
// locally, replayed from the seed, or preceded by predictions (the hover's
// and the computer player's), whose special-ability dice must not disturb
// it. Units of the demo equipment, with several specials each.
#include "foundation/dice.h"
#include "rules/attack.h"
#include "rules/attack_resolution.h"
#include "rules/combatants.h"
#include "rules/specials.h"
#include "rules/volleys.h"
#include "tests/rules/combat_fixture.h"
#include "world/equipment.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/unit_actions.h"
#include "world/unit_stats.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kConversionField = 48;

int SpecialCount(const EquipRecord& equipment) {
    int count = 0;
    for (int i = 0; i < 4; ++i) count += equipment.specials[i] != 0 ? 1 : 0;
    return count;
}

std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] == b[i]) continue;
        const size_t unit = i / sizeof(UnitRecord);
        return "player " + std::to_string(unit / kUnitsPerPlayer) + " unit " + std::to_string(unit % kUnitsPerPlayer) +
               " byte " + std::to_string(i % sizeof(UnitRecord));
    }
    return "none";
}

class AttackDeterminismTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        ASSERT_TRUE(LoadEquipmentFile(VELMAR_TEST_GAME_DIR "/DemoEqp.eqp"));
        for (uint16_t ix = 1; ix < gNumEquipment; ++ix) {
            const EquipRecord& equipment = gEquipment[ix];
            if (attackerEquip_ == 0 && equipment.classType == CLASS_ASSAULT && SpecialCount(equipment) >= 3) {
                attackerEquip_ = ix;
            }
            if (defenderEquip_ == 0 && equipment.classType == CLASS_TACTICAL && equipment.race == RACE_IMPERIAL &&
                SpecialCount(equipment) >= 3) {
                defenderEquip_ = ix;
            }
        }
        ASSERT_NE(attackerEquip_, 0) << "the demo equipment has an assault type with three specials";
        ASSERT_NE(defenderEquip_, 0) << "the demo equipment has an Imperial tactical type with three specials";
        for (uint16_t ix = 1; ix < gNumEquipment; ++ix) {
            const EquipRecord& equipment = gEquipment[ix];
            if (equipment.classType == CLASS_DEVASTATOR && equipment.race == gEquipment[defenderEquip_].race &&
                SpecialCount(equipment) >= 2) {
                supporterEquip_ = ix;
                break;
            }
        }
        ASSERT_NE(supporterEquip_, 0) << "the demo equipment has a devastator of the defender's race";
    }

    UnitRecord* PlaceDemoUnit(int player, int unitIx, uint16_t equipIx, int x, int y) {
        UnitRecord* unit = AddUnit(player, unitIx, equipIx, x, y);
        unit->race = gEquipment[equipIx].race;
        InitNewUnit(unit);
        return unit;
    }

    // A fresh battle: the assault unit attacks the defender, beside which a
    // devastator of its player stands ready to support; a booby trap waits
    // behind the defender.
    void BuildBattle() {
        ClearHexObjectLists();
        for (int16_t i = 0; i < kMaxObjects; ++i) FreeObject(i);
        std::memset(gUnits, 0, sizeof gUnits);
        std::memset(&gScenario, 0, sizeof gScenario);
        std::memset(gPlayerRecords, 0, sizeof gPlayerRecords);
        std::memset(gCombatants, 0, sizeof gCombatants);
        std::memset(&gUndo, 0, sizeof gUndo);
        attacker_ = PlaceDemoUnit(0, 0, attackerEquip_, 5, 4);
        defender_ = PlaceDemoUnit(1, 0, defenderEquip_, 6, 4);
        // The conversion field rolls a die for each man killed, in predictions too.
        EXPECT_TRUE(AddSpecial(defender_, kConversionField));
        RecalcUnitStats(defender_);
        PlaceDemoUnit(1, 1, supporterEquip_, 6, 5);
        PlaceDemoUnit(0, 1, attackerEquip_, 5, 5);
        gScenario.cells[4][7].setBoobyTrap(true);
    }

    static std::vector<uint8_t> UnitBytes() {
        const auto* bytes = reinterpret_cast<const uint8_t*>(gUnits);
        return std::vector<uint8_t>(bytes, bytes + sizeof gUnits);
    }

    // The attack as the local player makes it (drawing its seed), after the
    // given number of predictions.
    std::vector<uint8_t> LocalAttack(int32_t seed, int predictions) {
        BuildBattle();
        Seed(seed);
        for (int i = 0; i < predictions; ++i) {
            EXPECT_TRUE(performAttack(attacker_, defender_, 1, 0, 1, static_cast<uint8_t>(i % 2), 0));
        }
        EXPECT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 0));
        return UnitBytes();
    }

    uint16_t attackerEquip_ = 0;
    uint16_t defenderEquip_ = 0;
    uint16_t supporterEquip_ = 0;
    UnitRecord* attacker_ = nullptr;
    UnitRecord* defender_ = nullptr;
};

TEST_F(AttackDeterminismTest, SameSeedSameUnitTable) {
    for (int32_t seed : {1001, 2024, 31337, 4242}) {
        BuildBattle();
        const std::vector<uint8_t> before = UnitBytes();

        const std::vector<uint8_t> first = LocalAttack(seed, 0);
        EXPECT_NE(first, before) << "seed " << seed << ": the attack changed the units";

        const std::vector<uint8_t> second = LocalAttack(seed, 0);
        EXPECT_EQ(first, second) << "seed " << seed << ", twice: " << FirstDifference(first, second);

        const std::vector<uint8_t> predicted = LocalAttack(seed, 3);
        EXPECT_EQ(first, predicted) << "seed " << seed << ", after predictions: " << FirstDifference(first, predicted);

        // A peer replays it: the seed the attacker drew, then no draw.
        BuildBattle();
        Seed(seed);
        const int32_t drawn = GetNewSeed();
        SetRandomSeed(drawn, __LINE__, __FILE__);
        ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 0, 1, 1));
        const std::vector<uint8_t> replayed = UnitBytes();
        EXPECT_EQ(first, replayed) << "seed " << seed << ", replayed: " << FirstDifference(first, replayed);
    }
}

TEST_F(AttackDeterminismTest, TheRulesAloneGiveTheSameResultAsTheShownAttack) {
    // The resolution run without any presentation or announcement, on the
    // same seed, leaves the unit table, the slots and the dice as the whole
    // attack does: what is shown and sent changes nothing.
    for (int32_t seed : {1001, 2024, 31337, 4242}) {
        const std::vector<uint8_t> shown = LocalAttack(seed, 0);
        const uint32_t shownDice = GetDiceState();
        CombatantSlot shownSlots[kCombatantSlots];
        std::memcpy(shownSlots, gCombatants, sizeof gCombatants);

        BuildBattle();
        Seed(seed);
        SetRandomSeed(GetNewSeed(), __LINE__, __FILE__);
        uint8_t ambush = 0;
        ASSERT_TRUE(ResolveAttackVolleys(attacker_, defender_, 1, &ambush, 0, nullptr));
        SettleAttack(attacker_, defender_);
        ClearAttackLosses(attacker_, defender_, 1, ambush);
        const std::vector<uint8_t> alone = UnitBytes();
        EXPECT_EQ(shown, alone) << "seed " << seed << ": " << FirstDifference(shown, alone);
        EXPECT_EQ(GetDiceState(), shownDice) << "seed " << seed;
        for (uint8_t ix = 1; ix < kCombatantSlots; ++ix) {
            EXPECT_EQ(std::memcmp(&shownSlots[ix].unit, &gCombatants[ix].unit, sizeof(UnitRecord)), 0)
                << "seed " << seed << ", slot " << int(ix);
            EXPECT_EQ(shownSlots[ix].combatFlags, gCombatants[ix].combatFlags) << "seed " << seed;
            EXPECT_EQ(shownSlots[ix].strength, gCombatants[ix].strength) << "seed " << seed;
        }
    }
}

TEST_F(AttackDeterminismTest, APredictionPutsTheDiceBack) {
    BuildBattle();
    Seed(1001);
    ASSERT_TRUE(SetupCombatant(kCombatAttacker, attacker_, 1));
    ASSERT_TRUE(SetupCombatant(kCombatDefender, defender_, 1));
    CalcArmorAndAttack(kCombatAttacker, kCombatDefender, 0, 0, 1);
    gCombatants[kCombatAttacker].attack = 30;  // 95/19: ten shots are expected to kill 2
    const uint32_t state = GetDiceState();
    InflictDamage(kCombatAttacker, kCombatDefender, 0, 1, 1, 1);
    EXPECT_NE(GetDiceState(), state) << "the conversion field rolled for the killed men";

    SetDiceState(state);
    ASSERT_TRUE(performAttack(attacker_, defender_, 1, 0, 1, 1, 0));
    EXPECT_EQ(GetDiceState(), state) << "the whole prediction leaves the dice as they were";
}

}  // namespace
