/*
 * Empties the game's global tables before a test and fills them with small battlefields, bypassing
 * the scenario loader. SetUp leaves five equipment types and no players, units or terrain; the
 * helpers then write records straight into the tables. AddUnit copies the side from the player
 * slot and the points, strength and spotting range from the equipment, so both must be ready
 * before it is called. The window and display object exist only when a test asks for them, and
 * TearDown gives them back.
 */
#include "tests/world/grid_fixture.h"

#include "engine/shapes16.h"
#include "engine/game_modes.h"
#include "app/main_loop.h"
#include "foundation/settings.h"
#include "platform/window.h"
#include "platform/surface.h"
#include "world/animation.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_walk.h"
#include "world/victory.h"

#include "tests/support/test_display.h"

#include <cstring>

void GridTest::SetUp() {
    std::memset(&gGameMap, 0, sizeof gGameMap);
    std::memset(&gScenario, 0, sizeof gScenario);
    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gPlayers, 0, sizeof gPlayers);
    std::memset(gEquipment, 0, sizeof gEquipment);
    std::memset(gHexEvents, 0, sizeof gHexEvents);
    std::memset(gPlayerRecords, 0, sizeof gPlayerRecords);
    std::memset(gPlayerPrestige, 0, sizeof gPlayerPrestige);
    std::memset(gSpotGrid, 0, sizeof gSpotGrid);
    std::memset(&gUndo, 0, sizeof gUndo);
    std::memset(gPathLength, 0, sizeof gPathLength);
    gObjectiveCount = 0;
    gUnitCanUndo = 0;
    gAmbushPending = 0;
    gNewlySpotted = 0;
    // An index of 0 is a real object, so an empty slot has to be -1 and clearing to zero would not
    // do.
    for (int16_t& slot : gMovingObjects) slot = -1;
    for (uint8_t track = 0; track < kMovementTracks; ++track) ClearTrack(track);
    gNumEquipment = 10;
    gActivePlayer = -1;
    gActiveUnit = -1;
    gWhichPlayerAmI = 0;
    gViewSide = 0;
    gFogOfWar = 1;
    ClearUnitLocationMap();
    MakeEquip(kFoot, CLASS_TACTICAL, MOVE_OPEN, 9);
    MakeEquip(kScout, CLASS_SCOUT, MOVE_OPEN, 9);
    MakeEquip(kWalker, CLASS_TACTICAL, MOVE_WALKER, 9);
    MakeEquip(kFlyer, CLASS_AERIAL, MOVE_FLYING, 9);
    MakeEquip(kGuns, CLASS_ARTILLERY, MOVE_OPEN, 9);
}

void GridTest::TearDown() {
    if (window_ != nullptr) {
        plat::DestroyWindow(window_);
        gMainWindow = nullptr;
    }
    ClearHexObjectLists();
    // Objects are freed while the display object still exists, since their surfaces may belong to
    // it. The display is released last.
    for (int16_t i = 0; i < kMaxObjects; ++i) FreeObject(i);
    if (directDraw_ != nullptr) {
        gOrvDirectDraw = nullptr;
        directDraw_->Release();
    }
}

void GridTest::MakeMap(int columns, int rows, int16_t terrain) {
    gGameMap.max.x = static_cast<uint16_t>(columns);
    gGameMap.max.y = static_cast<uint16_t>(rows);
    // Fills the whole table, beyond the given columns and rows too.
    for (auto& row : gGameMap.cells) {
        for (MapCell& cell : row) cell.terrain = terrain;
    }
}

void GridTest::SetTerrain(int column, int row, int16_t terrain) { gGameMap.cells[row][column].terrain = terrain; }

void GridTest::SetPlayer(int player, uint8_t side, bool computer) {
    gPlayers[player].active = 1;
    gPlayers[player].side = side;
    gPlayers[player].computer = computer ? 1 : 0;
}

EquipRecord& GridTest::MakeEquip(uint16_t ix, uint8_t classType, uint8_t moveMode, uint8_t maxMove) {
    EquipRecord& equipment = gEquipment[ix];
    // Starts from an empty record, so making a type again drops earlier changes such as a defense.
    // The reference returned lets a test set further fields.
    equipment = EquipRecord{};
    equipment.equipIx = ix;
    equipment.classType = classType;
    equipment.moveMode = moveMode;
    equipment.maxMove = maxMove;
    equipment.life = 10;
    equipment.spotRange = 2;
    equipment.unitFlags = EQUIP_IN_USE;
    return equipment;
}

UnitRecord* GridTest::AddUnit(int player, int unitIx, uint16_t equipIx, int x, int y) {
    // Overwrites whatever the slot held, so a test may reuse it. Only the record is written: the
    // location map does not learn of the unit until it is rebuilt.
    UnitRecord* unit = &gUnits[player][unitIx];
    *unit = UnitRecord{};
    unit->player = static_cast<uint8_t>(player);
    unit->unitIx = static_cast<int16_t>(unitIx);
    unit->side = gPlayers[player].side;
    unit->equipIx = equipIx;
    unit->status = UNIT_ON_MAP;
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    unit->objectIx = -1;
    unit->move = unit->movesLeft = gEquipment[equipIx].maxMove;
    unit->maxStrength = unit->curStrength = gEquipment[equipIx].life;
    unit->spotRange = gEquipment[equipIx].spotRange;
    unit->flags = UF_MAY_MOVE | UF_MAY_ATTACK;
    return unit;
}

void GridTest::EnableObjects() {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(plat::DirectDrawCreate(nullptr, &directDraw_, nullptr), DD_OK);
    gOrvDirectDraw = directDraw_;
    gColorKey = kShapeTransparent565;
}

void GridTest::OpenWindow() {
    window_ = OpenTestWindow("GridTestWindow", MainWndProc);
    ASSERT_NE(window_, nullptr);
    gMainWindow = window_;
    gGameMode = GAME_MAIN;
}
