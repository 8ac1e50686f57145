/*
 * Puts the global battle tables into a known state before a test and gives the tests short ways to
 * fill them by hand. SetUp zeroes the shared records, lays out the map and players, and opens the
 * window and drawing object that an attack needs; TearDown lets these go. Between the two,
 * MakeEquip must come before AddUnit, because AddUnit copies the equipment's numbers into the unit
 * at that moment and later changes to the record do not reach it.
 */
#include "tests/rules/combat_fixture.h"

#include "engine/shapes16.h"
#include "foundation/dice.h"
#include "app/main_loop.h"
#include "foundation/settings.h"
#include "net/session.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "rules/attack.h"
#include "rules/combatants.h"
#include "screens/campaign.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/victory.h"

#include "tests/support/test_display.h"

#include <cstring>

// The state wraps at 32 bits, and only bits 16 to 30 make the die. Seed 1001 gives state 216758024
// and value 3307, so the first d4 is 3307 % 4 + 1 = 4 and the first d100 is 8.
std::vector<int> DiceAfterSeed(uint32_t seed, int count, int sides) {
    std::vector<int> dice;
    uint32_t state = seed;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        dice.push_back(static_cast<int>((state >> 16) & 0x7FFF) % sides + 1);
    }
    return dice;
}

void CombatTest::SetUp() {
    std::memset(&gGameMap, 0, sizeof gGameMap);
    std::memset(&gScenario, 0, sizeof gScenario);
    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gPlayers, 0, sizeof gPlayers);
    std::memset(gEquipment, 0, sizeof gEquipment);
    std::memset(gHexEvents, 0, sizeof gHexEvents);
    std::memset(gPlayerRecords, 0, sizeof gPlayerRecords);
    std::memset(gSpotGrid, 0, sizeof gSpotGrid);
    std::memset(&gUndo, 0, sizeof gUndo);
    std::memset(gCombatants, 0, sizeof gCombatants);
    gNumEquipment = 20;
    gActivePlayer = -1;
    gActiveUnit = -1;
    gWhichPlayerAmI = 0;
    gViewSide = 0;
    gFogOfWar = 0;
    gCombatAnimations = 0;
    gCampaignGame = 0;
    gUnitCanUndo = 0;
    gAttackPredicted = 0;
    gForcedWinner = 255;
    gNetworkGame = 1;  // every seed takes effect

    gGameMap.max.x = kMapWidth;
    gGameMap.max.y = kMapHeight;
    for (auto& row : gGameMap.cells) {
        for (MapCell& cell : row) cell.terrain = TERRAIN_CLEAR;
    }
    // Player 3 keeps its zeroed, inactive record; a test that needs it activates it after this.
    const uint8_t sides[3] = {0, 1, 0};
    for (int player = 0; player < 3; ++player) {
        gPlayers[player].active = 1;
        gPlayers[player].side = sides[player];
    }
    ClearUnitLocationMap();

    // The attack's timed waits end on the timer of the program's window.
    gMainWindow = OpenTestWindow("CombatTestWindow", MainWndProc);
    // A failed assertion leaves SetUp early, yet TearDown still runs, so it must cope with a null
    // directDraw_.
    ASSERT_NE(gMainWindow, nullptr);

    ASSERT_EQ(plat::DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
    gOrvDirectDraw = directDraw_;
    gColorKey = kShapeTransparent565;
}

void CombatTest::TearDown() {
    ClearHexObjectLists();
    // Goes through every index rather than the units, since a later AddUnit on the same slot
    // overwrites the objectIx of the earlier unit.
    for (int16_t i = 0; i < kMaxObjects; ++i) FreeObject(i);
    gOrvDirectDraw = nullptr;
    if (directDraw_ != nullptr) directDraw_->Release();
    // Globals outlive the fixture, so a later test would otherwise still run as a network game.
    gNetworkGame = 0;
    gMainWindow = nullptr;
}

EquipRecord& CombatTest::MakeEquip(uint16_t ix, uint8_t classType, uint8_t melee, uint8_t longRange, uint8_t defense,
                                   uint8_t life) {
    EquipRecord& equipment = gEquipment[ix];
    // Clears what an earlier call left in this record; initiative and leadership stay 0 unless the
    // test sets them before AddUnit.
    equipment = EquipRecord{};
    equipment.equipIx = ix;
    equipment.classType = classType;
    equipment.race = RACE_IMPERIAL;
    equipment.moveMode = MOVE_OPEN;
    equipment.maxMove = 6;
    equipment.attackCount = 1;
    equipment.attackMelee = melee;
    equipment.attackLong = longRange;
    equipment.defense = defense;
    equipment.life = life;
    equipment.spotRange = 2;
    equipment.gloryCost = 100;
    equipment.unitFlags = EQUIP_IN_USE;
    return equipment;
}

UnitRecord* CombatTest::AddUnit(int player, int unitIx, uint16_t equipIx, int x, int y, bool withObject) {
    const EquipRecord& equipment = gEquipment[equipIx];
    UnitRecord* unit = &gUnits[player][unitIx];
    *unit = UnitRecord{};
    unit->player = static_cast<uint8_t>(player);
    unit->unitIx = static_cast<int16_t>(unitIx);
    // Copied now, so a player's side must be set before its units are added.
    unit->side = gPlayers[player].side;
    unit->race = equipment.race;
    unit->equipIx = equipIx;
    unit->status = UNIT_ON_MAP;
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    unit->objectIx = -1;
    unit->maxStrength = unit->curStrength = equipment.life;
    unit->melee = equipment.attackMelee;
    unit->longRange = equipment.attackLong;
    unit->defense = equipment.defense;
    unit->initiative = equipment.initiative;
    unit->leadership = equipment.leadership;
    unit->move = unit->movesLeft = equipment.maxMove;
    unit->spotRange = equipment.spotRange;
    unit->gloryValue = equipment.gloryCost;
    unit->spotState = 1;
    unit->flags = UF_MAY_MOVE | UF_MAY_ATTACK | UF_MAY_SUPPORT;
    if (withObject) {
        const int16_t objectIx = AllocObject(40, 40);
        EXPECT_GE(objectIx, 0) << "no map object";
        // EXPECT_GE does not stop the function, so this check keeps a negative index out of
        // gObject.
        if (objectIx >= 0) {
            ObjectRecord& object = gObject[objectIx];
            object.kind = kUnitObject;
            object.player = static_cast<int16_t>(player);
            object.unitIx = static_cast<int16_t>(unitIx);
            unit->objectIx = objectIx;
        }
    }
    // Must follow the writes of status and position above.
    BuildUnitLocationMap();
    return unit;
}

void CombatTest::SetTerrain(int x, int y, int16_t terrain) { gGameMap.cells[y][x].terrain = terrain; }

// The line and file passed on are those of this wrapper, not of the calling test.
void CombatTest::Seed(int32_t seed) { SetRandomSeed(seed, __LINE__, __FILE__); }

// Drawing advances the generator, so a test can tell from the value how many dice went before.
int CombatTest::NextDie(int sides) { return ROLL_DICE(1, sides); }
