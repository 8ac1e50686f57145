/*
 * Puts the game into a known state in which a single phase of the computer player can be called
 * directly. Set-up builds on the combat fixture, adds seven unit types and gives each player
 * stance 1, and the tests then place units and objectives through the helpers. The state is
 * global, so tear-down resets mode and turn before the combat fixture cleans up.
 */
#include "tests/rules/ai_fixture.h"

#include "engine/game_modes.h"
#include "rules/ai_planning.h"
#include "rules/ai_turn.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/turns.h"
#include "world/victory.h"

void AiTest::SetUp() {
    CombatTest::SetUp();
    MakeEquip(kTactical, CLASS_TACTICAL, 3, 4, 3, 10);
    MakeEquip(kAssault, CLASS_ASSAULT, 5, 0, 3, 10);
    MakeEquip(kDevastator, CLASS_DEVASTATOR, 2, 6, 2, 5);
    MakeEquip(kScout, CLASS_SCOUT, 2, 3, 2, 6);
    MakeEquip(kArtillery, CLASS_ARTILLERY, 1, 8, 1, 4);
    MakeEquip(kThaumer, CLASS_THAUMER, 1, 3, 2, 4);
    MakeEquip(kWeakling, CLASS_TACTICAL, 1, 1, 1, 2);
    ResetAiTables();
    gVictoryResult = -1;
    gObjectiveCount = 0;
    gGameMode = GAME_MAIN;
    gGameTurn = 2;
    gActivePlayer = 0;
    gAiActionsLeft = 10000;
    for (PlayerSlot& slot : gPlayers) slot.strategy = 1;
}

void AiTest::TearDown() {
    gGameMode = 0;
    gGameTurn = 1;
    CombatTest::TearDown();
}

void AiTest::SetObjective(int x, int y, int holder) {
    ScenarioCell& cell = gScenario.cells[y][x];
    cell.setObjective(/*on=*/true);
    // A cell stores the owner as player number plus one: -1 becomes 0 for nobody, and player 0
    // becomes 1.
    cell.setOwner(static_cast<uint8_t>(holder + 1));
}

void AiTest::SetEventHex(int x, int y) { gScenario.cells[y][x].setEvent(0); }

void AiTest::SetStance(int player, uint8_t stance) { gPlayers[player].strategy = stance; }

UnitRecord* AiTest::AddDamaged(int player, int unitIx, uint16_t equipIx, int x, int y, int wounds, int casualties) {
    UnitRecord* unit = AddUnit(player, unitIx, equipIx, x, y);
    unit->wounds = static_cast<uint8_t>(wounds);
    unit->casualties = static_cast<uint8_t>(casualties);
    // Strength must agree with the losses: 10 men with 3 wounds and no casualties leave 7.
    unit->curStrength = static_cast<uint8_t>(unit->maxStrength - wounds - casualties);
    return unit;
}
