// A small battlefield for the combat rules: a clear map, players 0 and 2 on
// side 0 and player 1 on side 1, hand-made equipment records and units put
// straight into the tables, with map objects where an attack needs them.
// Seeds take effect at once (a network game), so a test sets the dice.
#pragma once

#include "world/equipment.h"
#include "world/units.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace plat {
class DirectDraw;
}

// The dice generator as the network contract states it: the values of
// `count` dice of `sides` sides after seeding with `seed`.
std::vector<int> DiceAfterSeed(uint32_t seed, int count, int sides);

class CombatTest : public ::testing::Test {
public:
    static constexpr int kMapWidth = 12;
    static constexpr int kMapHeight = 10;

protected:
    void SetUp() override;
    void TearDown() override;

    // Equipment record `ix`: move mode open, glory cost 100, the rest 0.
    EquipRecord& MakeEquip(uint16_t ix, uint8_t classType, uint8_t melee, uint8_t longRange, uint8_t defense,
                           uint8_t life);
    // A spotted unit on the map at (x, y) with its cached stats taken from
    // the equipment, full strength, glory value = glory cost, no specials,
    // mayMove, mayAttack and maySupport; `withObject` gives it a map object.
    // The unit-location map is rebuilt.
    UnitRecord* AddUnit(int player, int unitIx, uint16_t equipIx, int x, int y, bool withObject = true);
    void SetTerrain(int x, int y, int16_t terrain);
    // Seeds the dice generator.
    static void Seed(int32_t seed);
    // The next value of a die of `sides`, drawn from the generator.
    static int NextDie(int sides);

private:
    // Battles are shown with no shape sets loaded and units without pictures.
    const AllowLogErrors noArt_{"Illegal index into GetShape", "Unable to find shape name"};
    plat::DirectDraw* directDraw_ = nullptr;
};
