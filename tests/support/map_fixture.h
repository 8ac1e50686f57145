// The battle map of the drawing tests: a game window and display with its
// back buffer, the two 2560 x 2400 map surfaces with their targets, and the
// game's map, view, object, unit, shading and animation state reset for
// every test. Optionally the generated demo data (archive, interface sets,
// equipment, unit icon names, texts), read in place.
#pragma once

#include "platform/surface.h"
#include "platform/win32.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

class MapTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the demo data of the generated program folder.
    void UseDemoData();
    // A picture of width x height pixels given by pixel(x, y) as the composed
    // map (clean and working copies), with the map's size in hexes from it.
    void UsePlainPicture(int width, int height, const std::function<uint16_t(int, int)>& pixel);
    // Player slot p in the game on `side`, human unless computer.
    static void AddPlayer(int player, uint8_t side, uint8_t computer = 0);
    // A unit on the map at the hex with its map object standing there (in
    // its row list) and the unit-location map rebuilt. It may move and
    // attack, is spotted and has 10 men.
    UnitRecord* AddUnit(int player, int unitIx, uint16_t equipIx, int16_t column, int16_t row, int16_t facing = 3);
    // The timer messages the game window has had (every wait ends on one).
    static int TimerMessages();

    plat::DirectDraw* dd_ = nullptr;
    HWND window_ = nullptr;
};

// Resets the state the map drawing, the objects, the shading and the
// animations keep between calls.
void ResetMapState();
