// A headless display for the engine's drawing tests: the primary surface with
// its back buffer, the shape library initialised for a 565 or 555 display,
// the blend table built and the window active.
#pragma once

#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "platform/surface.h"
#include "tests/support/test_display.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { OpenDisplay(0); }
    void TearDown() override;

    // Creates the display; a 555 display uses the 555 colour key.
    void OpenDisplay(uint8_t is555);
    // An off-screen surface released at the end of the test.
    plat::Surface* MakeSurface(int width, int height);
    // A table parsed from shapes of raw pixels, freed at the end of the test.
    ShapeTable* MakeTable(const std::vector<ShapeImage16>& shapes);

    plat::DirectDraw* dd_ = nullptr;

private:
    // The display has no interface sets loaded: drawing a frame of one refuses.
    const AllowLogErrors noArt_{"Illegal index into GetShape"};
    HWND window_ = nullptr;
    std::vector<plat::Surface*> surfaces_;
    std::vector<ShapeTable*> tables_;
};

void FillPixels(plat::Surface* surface, const std::function<uint16_t(int, int)>& pixel);
uint16_t PixelAt(plat::Surface* surface, int x, int y);
