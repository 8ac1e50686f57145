/*
 * Sets up and clears away what a drawing test needs. OpenDisplay makes the window and dd_,
 * MakeSurface and MakeTable record each object they hand out, and TearDown frees the recorded ones
 * before it closes the display. OpenDisplay has to come first, since MakeSurface creates through
 * dd_. Tests borrow the pointers and must not release them.
 */
#include "tests/engine/display_fixture.h"

#include "foundation/memory.h"
#include "platform/window.h"
#include "tests/support/test_display.h"

#include <cstring>

void DisplayTest::OpenDisplay(uint8_t is555) {
    if (window_ == nullptr) window_ = OpenTestWindow("EngineTestWindow", plat::DefWindowProc);
    ASSERT_NE(window_, nullptr);
    dd_ = OpenTestDisplay(window_, is555);
    ASSERT_NE(dd_, nullptr);
    gGameActive = 1;
    ClearDirtyRects();
}

void DisplayTest::TearDown() {
    for (ShapeTable* table : tables_) {
        FreeShapeTable(table);
        delete table;
    }
    for (plat::Surface* surface : surfaces_) surface->Release();
    tables_.clear();
    surfaces_.clear();
    CloseTestDisplay(dd_);
    dd_ = nullptr;
}

plat::Surface* DisplayTest::MakeSurface(int width, int height) {
    plat::Surface* surface = nullptr;
    EXPECT_EQ(plat::CreatePlainSurface(dd_, width, height, &surface), DD_OK);
    if (surface != nullptr) surfaces_.push_back(surface);
    return surface;
}

ShapeTable* DisplayTest::MakeTable(const std::vector<ShapeImage16>& shapes) {
    std::vector<uint8_t> image = ShapeFileImage(shapes);
    auto* table = new ShapeTable{};
    // Recorded before the parse, so that TearDown also frees a table whose parse failed;
    // EXPECT_TRUE does not leave the function.
    tables_.push_back(table);
    EXPECT_TRUE(ParseShapeFile16(image.data(), image.size(), table));
    return table;
}

void FillPixels(plat::Surface* surface, const std::function<uint16_t(int, int)>& pixel) {
    for (int y = 0; y < surface->Height(); ++y) {
        for (int x = 0; x < surface->Width(); ++x) surface->Pixels()[y * surface->Width() + x] = pixel(x, y);
    }
}

uint16_t PixelAt(plat::Surface* surface, int x, int y) { return surface->Pixels()[y * surface->Width() + x]; }
