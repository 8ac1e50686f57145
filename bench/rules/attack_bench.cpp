// One attack resolved and one predicted (through the front and through the
// resolution alone), per call, between two units with several special
// abilities each, with a supporting devastator beside the defender. The
// units are strong enough that nobody dies or retreats, so every call
// resolves the same attack from the same seed. A resolved attack includes
// its timed waits (the result panel's two seconds, the supporting fire's
// one), which the headless clock runs through at once.
#include "engine/shapes16.h"
#include "foundation/dice.h"
#include "app/main_loop.h"
#include "foundation/settings.h"
#include "net/session.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "rules/attack.h"
#include "rules/attack_resolution.h"
#include "rules/combatants.h"
#include "rules/specials.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/unit_stats.h"
#include "world/units.h"

#include "tests/support/test_display.h"

#include <benchmark/benchmark.h>

#include <initializer_list>

namespace {

constexpr int32_t kSeed = 1001;

struct Battle {
    UnitRecord* attacker;
    UnitRecord* defender;
    UnitRecord* supporter;
    UnitRecord saved[3];

    void Restore() {
        *attacker = saved[0];
        *defender = saved[1];
        *supporter = saved[2];
    }
};

EquipRecord& MakeEquip(uint16_t ix, uint8_t classType, uint8_t race, uint8_t melee, uint8_t longRange, uint8_t defense,
                       std::initializer_list<uint16_t> specials) {
    EquipRecord& equipment = gEquipment[ix];
    equipment = EquipRecord{};
    equipment.equipIx = ix;
    equipment.classType = classType;
    equipment.race = race;
    equipment.attackMelee = melee;
    equipment.attackLong = longRange;
    equipment.defense = defense;
    equipment.life = 100;
    equipment.leadership = 30;  // morale far above 100: no retreat
    equipment.initiative = 4;
    equipment.spotRange = 2;
    equipment.gloryCost = 200;
    equipment.unitFlags = EQUIP_IN_USE;
    int slot = 0;
    for (uint16_t special : specials) equipment.specials[slot++] = special;
    return equipment;
}

UnitRecord* Place(int player, int ix, uint16_t equipIx, int x, int y) {
    UnitRecord* unit = &gUnits[player][ix];
    *unit = UnitRecord{};
    unit->player = static_cast<uint8_t>(player);
    unit->unitIx = static_cast<int16_t>(ix);
    unit->side = gPlayers[player].side;
    unit->equipIx = equipIx;
    unit->race = gEquipment[equipIx].race;
    unit->status = UNIT_ON_MAP;
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    unit->spotState = 1;
    InitNewUnit(unit);
    unit->flags = UF_MAY_MOVE | UF_MAY_ATTACK | UF_MAY_SUPPORT;
    unit->objectIx = AllocObject(40, 40);
    return unit;
}

Battle SetUpBattle() {
    static plat::DirectDraw* directDraw = nullptr;
    if (directDraw == nullptr) {
        plat::DirectDrawCreate(nullptr, &directDraw, nullptr);
        gOrvDirectDraw = directDraw;
        gColorKey = kShapeTransparent565;
        // The attack's timed waits end on the timer of the program's window.
        gMainWindow = OpenTestWindow("AttackBenchWindow", MainWndProc);
    }
    gNetworkGame = 1;  // every seed takes effect
    gGameMap.max.x = 12;
    gGameMap.max.y = 10;
    for (auto& row : gGameMap.cells) {
        for (MapCell& cell : row) cell.terrain = TERRAIN_CLEAR;
    }
    gPlayers[0] = PlayerSlot{1, 0, 0, 0, 0, 0, {}};
    gPlayers[1] = PlayerSlot{1, 0, 0, 0, 1, 0, {}};
    gNumEquipment = 4;
    // Assault: ArmorPiercing, Lethal, FightingFury, WarShout.
    MakeEquip(1, CLASS_ASSAULT, RACE_VRAKKAN, 6, 4, 12, {1, 3, 27, 33});
    // Imperial tactical: Heroic, BattleFortune, PowerField, ConversionField.
    MakeEquip(2, CLASS_TACTICAL, RACE_IMPERIAL, 4, 5, 12, {8, 23, 51, 48});
    // Imperial devastator: CloudAttack, Explosive.
    MakeEquip(3, CLASS_DEVASTATOR, RACE_IMPERIAL, 2, 5, 12, {2, 5});
    Battle battle{};
    battle.attacker = Place(0, 0, 1, 5, 4);
    battle.defender = Place(1, 0, 2, 6, 4);
    battle.supporter = Place(1, 1, 3, 6, 5);
    BuildUnitLocationMap();
    battle.saved[0] = *battle.attacker;
    battle.saved[1] = *battle.defender;
    battle.saved[2] = *battle.supporter;
    return battle;
}

void BM_AttackResolved(benchmark::State& state) {
    Battle battle = SetUpBattle();
    for (auto _ : state) {
        battle.Restore();
        SetRandomSeed(kSeed, __LINE__, __FILE__);
        if (!performAttack(battle.attacker, battle.defender, 1, 0, 0, 1, 1) || battle.defender->x != 6) {
            state.SkipWithError("the attack was not the same one");
            break;
        }
    }
}
BENCHMARK(BM_AttackResolved);

// The computer player's prediction: the resolution alone, nothing shown.
void BM_PredictAttack(benchmark::State& state) {
    Battle battle = SetUpBattle();
    for (auto _ : state) {
        if (!PredictAttack(battle.attacker, battle.defender, 1)) {
            state.SkipWithError("the prediction failed");
            break;
        }
        benchmark::DoNotOptimize(gCombatants[2].unit.curStrength);
    }
}
BENCHMARK(BM_PredictAttack);

void BM_AttackPredicted(benchmark::State& state) {
    Battle battle = SetUpBattle();
    for (auto _ : state) {
        if (!performAttack(battle.attacker, battle.defender, 1, 0, 1, 0, 0)) {
            state.SkipWithError("the prediction failed");
            break;
        }
    }
}
BENCHMARK(BM_AttackPredicted);

}  // namespace
