// Small hand-made battlefields for the rules of movement, spotting, actions,
// turns and victory: a map of one terrain, player slots, equipment records
// and units put straight into the tables (without map objects unless asked).
#pragma once

#include "platform/surface.h"
#include "world/equipment.h"
#include "world/map_file.h"
#include "world/units.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstdint>

class GridTest : public ::testing::Test {
public:
    static constexpr uint16_t kFoot = 1;    // Open, class tactical, 9 moves
    static constexpr uint16_t kScout = 2;   // Open, class scout, 9 moves
    static constexpr uint16_t kWalker = 3;  // Walker, class tactical
    static constexpr uint16_t kFlyer = 4;   // Flying, class aerial
    static constexpr uint16_t kGuns = 5;    // Open, class artillery

protected:
    void SetUp() override;
    void TearDown() override;

    // A map of columns x rows hexes, all of one terrain.
    void MakeMap(int columns, int rows, int16_t terrain);
    void SetTerrain(int column, int row, int16_t terrain);
    // An active player slot.
    void SetPlayer(int player, uint8_t side, bool computer = false);
    // Equipment record `ix` (life 10, spot range 2 unless changed).
    EquipRecord& MakeEquip(uint16_t ix, uint8_t classType, uint8_t moveMode, uint8_t maxMove);
    // A unit on the map at (x, y) with its full move points, mayMove and
    // mayAttack set, no map object.
    UnitRecord* AddUnit(int player, int unitIx, uint16_t equipIx, int x, int y);
    // Makes a headless display object so that map objects can be allocated.
    void EnableObjects();
    // Opens the program window, so that the modal waits of an action (the
    // pause before direct damage shows) run on its timer.
    void OpenWindow();

private:
    // The battlefields are drawn with no shape sets loaded and their units
    // have no pictures: the drawing refuses both, which no test here is about.
    const AllowLogErrors noArt_{"Illegal index into GetShape", "Unable to find shape name"};
    plat::DirectDraw* directDraw_ = nullptr;
    HWND window_ = nullptr;
};
