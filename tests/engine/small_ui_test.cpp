// The small interface routines: scroll bars built from a thumb button, framed
// rectangles and lines, the palette fades and the debugging box.
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/small_ui.h"
#include "foundation/program.h"
#include "platform/headless.h"
#include "tests/engine/display_fixture.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Filled in call order by the pre-draw callback. It sits at file level because RecordPreDraw is a
// free function that cannot reach the fixture.
std::vector<int16_t> gPreDraws;
void RecordPreDraw(int16_t index) { gPreDraws.push_back(index); }

// A list of 30 entries, 10 visible, on the track 100..300: 20 positions of
// 8.80 pixels.
constexpr int32_t kItems = 30;
constexpr int32_t kVisible = 10;
constexpr int32_t kTop = 100;
constexpr int32_t kBottom = 300;
constexpr int16_t kThumb = 1;

// Installs a table of an ordinary button, the thumb at index kThumb and an end mark. The routines
// move the thumb by writing into table_, so the tests read results straight from its record.
class ScrollBar : public ::testing::Test {
protected:
    void SetUp() override {
        gPreDraws.clear();
        table_[0] = {BTN_ENABLED, 0, 0, 9, 9, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        // The thumb is 24 pixels high, so its top travels from 100 to 300 - 24 = 276. Those 176
        // pixels shared by 20 positions give the step of 8.80.
        table_[1] = {BTN_ENABLED | BTN_PRE_DRAW,
                     780,
                     kTop,
                     799,
                     kTop + 24,
                     -1,
                     -1,
                     0,
                     RecordPreDraw,
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr};
        table_[2] = {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        SetButtonTable(table_);
        gLeftButtonDown = 0;
        gScreenDirty = 0;
    }
    // The table is a member of the fixture, so the global pointer to it has to be dropped before
    // the fixture is destroyed.
    void TearDown() override { SetButtonTable(nullptr); }

    // Writes the thumb's place directly into the table, without a pointer or a pre-draw, then asks
    // which item it stands for. The last argument, 1, is how many items one position advances.
    int16_t FirstItemWithThumbAt(int16_t thumbTop, int32_t items = kItems, int32_t top = kTop,
                                 int32_t bottom = kBottom) {
        table_[kThumb].top = thumbTop;
        table_[kThumb].bottom = static_cast<int16_t>(thumbTop + 24);
        return ScrollBarFirstItem(&stepX100_, &steps_, kThumb, items, kVisible, top, bottom, 1);
    }

    ButtonRecord table_[3];
    int32_t stepX100_ = -1;
    int16_t steps_ = -1;
};

TEST_F(ScrollBar, MetricsCountPositionsAndTravel) {
    // The positions are (30 - 10) / 1 = 20 and the step is 176 * 100 / 20 = 880. No thumb is
    // passed, yet its 24 pixels are already taken off the track's 200.
    ScrollBarMetrics(&stepX100_, &steps_, kItems, kVisible, kTop, kBottom, 1);
    EXPECT_EQ(steps_, 20);
    EXPECT_EQ(stepX100_, 880);
    ScrollBarMetrics(&stepX100_, &steps_, kItems, kVisible, kTop, kBottom, 5);
    EXPECT_EQ(steps_, 4);
    EXPECT_EQ(stepX100_, 4400);
    // When everything is visible there are no positions, and the step must come out as 0 without a
    // division by that count.
    ScrollBarMetrics(&stepX100_, &steps_, kVisible, kVisible, kTop, kBottom, 1);
    EXPECT_EQ(steps_, 0);
    EXPECT_EQ(stepX100_, 0);
}

TEST_F(ScrollBar, TheThumbMapsToTheNearestPosition) {
    struct Case {
        int16_t thumbTop;
        int16_t first;
    };
    // Position i lies at 100 + 8.8 i and takes half a step on either side;
    // a boundary belongs to the lower position.
    const Case cases[] = {{100, 0}, {104, 0}, {105, 1}, {113, 1}, {114, 2}, {150, 6}, {200, 11}, {276, 20}};
    // Half steps decide: 104 is 4 pixels down, under 4.4, and stays at 0, while 105 passes it and
    // gives 1. Likewise 150 gives 50 / 8.8 = 5.68, rounded to 6, and 200 gives 11.36, rounded to
    // 11.
    for (const Case& c : cases) EXPECT_EQ(FirstItemWithThumbAt(c.thumbTop), c.first) << c.thumbTop;
    EXPECT_EQ(steps_, 20);
}

TEST_F(ScrollBar, ATallTrackWithOnePositionKeepsItsTravel) {
    // 476 pixels per position would not fit 16 bits in hundredths.
    EXPECT_EQ(FirstItemWithThumbAt(476, 11, 0, 500), 1);
    // One position takes the full travel, 500 - 24 = 476 pixels. In hundredths that is beyond
    // 32767, which is why the step is an int32_t while the count stays an int16_t.
    EXPECT_EQ(stepX100_, 47600);
    EXPECT_EQ(FirstItemWithThumbAt(200, 11, 0, 500), 0);
}

TEST_F(ScrollBar, AListThatFitsHasOnlyTheFirstItem) {
    EXPECT_EQ(FirstItemWithThumbAt(250, 8), 0);
    gMouseY = 250;
    EXPECT_EQ(ScrollBarClick(&stepX100_, &steps_, 8, kVisible, kTop, kBottom, 0, kThumb, 1), 0);
    ScrollBarSetPosition(&stepX100_, &steps_, 8, kVisible, kTop, kBottom, kThumb, 0, 8);
    EXPECT_EQ(table_[kThumb].top, kTop);
    // With no positions, item 0 puts the thumb at the top, and a first item above 0 sends it to
    // the last place, 300 - 24 = 276.
    ScrollBarSetPosition(&stepX100_, &steps_, 8, kVisible, kTop, kBottom, kThumb, 3, 8);
    EXPECT_EQ(table_[kThumb].top, kBottom - 24);
    EXPECT_EQ(table_[kThumb].bottom, kBottom);
}

TEST_F(ScrollBar, SetPositionPlacesTheThumbForTheFirstItem) {
    struct Case {
        int32_t first;
        int16_t top;
    };
    // Item 5 goes to 100 + 5 * 8.8 = 144 and item 19 to 267.2, cut to 267. Items outside 0..20 are
    // held to the ends, so -2 lands at 100 and 25 at 276.
    const Case cases[] = {{-2, 100}, {0, 100}, {5, 144}, {19, 267}, {20, 276}, {25, 276}};
    for (const Case& c : cases) {
        gPreDraws.clear();
        gScreenDirty = 0;
        ScrollBarSetPosition(&stepX100_, &steps_, kItems, kVisible, kTop, kBottom, kThumb, c.first, kItems);
        EXPECT_EQ(table_[kThumb].top, c.top) << c.first;
        EXPECT_EQ(table_[kThumb].bottom, c.top + 24) << c.first;
        EXPECT_EQ(gPreDraws, std::vector<int16_t>{kThumb}) << "the track is restored first";
        EXPECT_EQ(gScreenDirty, 1);
    }
}

TEST_F(ScrollBar, ClickMovesTheThumbToThePointer) {
    // The thumb's top goes to the pointer itself and is not moved onto a position: item 11 would
    // sit at 196.8, yet the top stays at 200.
    gMouseY = 200;
    EXPECT_EQ(ScrollBarClick(&stepX100_, &steps_, kItems, kVisible, kTop, kBottom, 0, kThumb, 1), 11);
    EXPECT_EQ(table_[kThumb].top, 200);
    EXPECT_EQ(table_[kThumb].bottom, 224);
    // Inside the track but past 276, so the thumb stops at its last place and the last position is
    // returned.
    gMouseY = 290;
    EXPECT_EQ(ScrollBarClick(&stepX100_, &steps_, kItems, kVisible, kTop, kBottom, 0, kThumb, 1), 20);
    EXPECT_EQ(table_[kThumb].top, 276);
    EXPECT_EQ(gPreDraws, (std::vector<int16_t>{kThumb, kThumb}));
}

TEST_F(ScrollBar, DragFollowsThePointerWithinTheTrackWhileHeld) {
    struct Case {
        int16_t mouseY;
        int16_t top;
        int16_t first;
    };
    const Case cases[] = {{50, 100, 0}, {150, 150, 6}, {400, 276, 20}};
    // A drag needs both the button down and the hot spot on the thumb.
    gLeftButtonDown = 1;
    gHotSpotIx = kThumb;
    for (const Case& c : cases) {
        int16_t first = -1;
        gMouseY = c.mouseY;
        ScrollBarDrag(&first, &stepX100_, &steps_, kItems, kVisible, kTop, kBottom, kThumb, 1);
        EXPECT_EQ(table_[kThumb].top, c.top) << c.mouseY;
        EXPECT_EQ(first, c.first) << c.mouseY;
    }
    EXPECT_EQ(gScreenDirty, 1);
}

TEST_F(ScrollBar, DragOnATrackShorterThanTheThumbPutsItAtTheLastPlace) {
    // Track 100..110: the thumb's last place, 110 - 24 = 86, lies above the
    // track's top, and wins wherever the pointer is.
    gLeftButtonDown = 1;
    gHotSpotIx = kThumb;
    for (int16_t mouseY : {int16_t{50}, int16_t{95}, int16_t{105}, int16_t{200}}) {
        int16_t first = -1;
        gMouseY = mouseY;
        ScrollBarDrag(&first, &stepX100_, &steps_, kItems, kVisible, kTop, kTop + 10, kThumb, 1);
        EXPECT_EQ(table_[kThumb].top, 86) << mouseY;
        EXPECT_EQ(table_[kThumb].bottom, 110) << mouseY;
        // The thumb stands 14 pixels above the track's top here, and the item must still be 0, not
        // negative.
        EXPECT_EQ(first, 0) << mouseY;
    }
}

TEST_F(ScrollBar, DragDoesNothingUnlessTheHeldButtonIsOnTheThumb) {
    int16_t first = -1;
    gMouseY = 200;
    gHotSpotIx = kThumb;
    // The first call has the hot spot on the thumb but the button up, as SetUp left it; the second
    // has the button down over button 0.
    ScrollBarDrag(&first, &stepX100_, &steps_, kItems, kVisible, kTop, kBottom, kThumb, 1);
    gLeftButtonDown = 1;
    gHotSpotIx = 0;
    ScrollBarDrag(&first, &stepX100_, &steps_, kItems, kVisible, kTop, kBottom, kThumb, 1);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(table_[kThumb].top, kTop);
    EXPECT_TRUE(gPreDraws.empty());
    EXPECT_EQ(gScreenDirty, 0);
}

TEST_F(ScrollBar, AThumbOutsideTheTableDoesNothing) {
    // Index 2 is inside the array but holds the end mark, so the limit has to come from the
    // buttons before BTN_END, not from the array's size.
    for (int16_t thumb : {int16_t{-1}, int16_t{2}, int16_t{40}}) {
        gMouseY = 200;
        EXPECT_EQ(ScrollBarFirstItem(&stepX100_, &steps_, thumb, kItems, kVisible, kTop, kBottom, 1), 0);
        EXPECT_EQ(ScrollBarClick(&stepX100_, &steps_, kItems, kVisible, kTop, kBottom, 0, thumb, 1), 0);
        ScrollBarSetPosition(&stepX100_, &steps_, kItems, kVisible, kTop, kBottom, thumb, 5, kItems);
        gLeftButtonDown = 1;
        // The hot spot gets the same bad index, so the drag's other conditions hold and the index
        // check has to stop it.
        gHotSpotIx = thumb;
        int16_t first = -1;
        ScrollBarDrag(&first, &stepX100_, &steps_, kItems, kVisible, kTop, kBottom, thumb, 1);
        EXPECT_EQ(first, -1);
    }
    EXPECT_EQ(stepX100_, -1) << "the metrics are not even computed";
    EXPECT_TRUE(gPreDraws.empty());
    EXPECT_EQ(gScreenDirty, 0);
}

// --- Frames and lines ------------------------------------------------------------

class FramesAndLines : public DisplayTest {};

TEST_F(FramesAndLines, FrameRectDrawsAClosedBlackOutlineAndMarksItDirty) {
    FillPixels(gBackSurface, [](int, int) { return uint16_t{0xFFFF}; });
    DrawFrameRect(&gScreenTarget, 10, 20, 50, 40, 0);
    const std::pair<int, int> outline[] = {{10, 20}, {30, 20}, {50, 20}, {50, 30},
                                           {50, 40}, {30, 40}, {10, 40}, {10, 30}};
    for (auto [x, y] : outline) EXPECT_EQ(PixelAt(gBackSurface, x, y), 0x0000) << x << "," << y;
    const std::pair<int, int> untouched[] = {{30, 30}, {9, 20}, {51, 20}, {51, 40}, {10, 41}, {10, 19}};
    for (auto [x, y] : untouched) EXPECT_EQ(PixelAt(gBackSurface, x, y), 0xFFFF) << x << "," << y;
    ASSERT_EQ(gDirtyCount, 1);
    // The dirty rectangle leaves out its right and bottom edges while the outline includes them,
    // so it ends at 50 + 1 and 40 + 1.
    EXPECT_EQ(gDirtyRects[0].left, 10);
    EXPECT_EQ(gDirtyRects[0].top, 20);
    EXPECT_EQ(gDirtyRects[0].right, 51);
    EXPECT_EQ(gDirtyRects[0].bottom, 41);

    ClearDirtyRects();
    DrawFrameRect(nullptr, 10, 20, 50, 40, 0);
    EXPECT_EQ(gDirtyCount, 0);
}

TEST_F(FramesAndLines, LinesLeaveOutTheirEndPointAndClipToTheSurface) {
    plat::Surface* surface = MakeSurface(20, 10);
    const ColorRef red = MakeColorRef(255, 0, 0);
    EXPECT_EQ(DrawLine(surface, 2, 1, 6, 1, red), 1);
    EXPECT_EQ(DrawLine(surface, 0, 3, 3, 6, red), 1);
    // Starts off the surface: the part from -5 to -1 is cut away, x 0 to 2 is drawn, and the call
    // still returns 1.
    EXPECT_EQ(DrawLine(surface, -5, 8, 3, 8, red), 1);
    EXPECT_EQ(DrawLine(nullptr, 0, 0, 5, 5, red), 0);
    auto lit = [&](int x, int y) { return PixelAt(surface, x, y) == 0xF800; };
    for (int x = 2; x < 6; ++x) EXPECT_TRUE(lit(x, 1)) << x;
    EXPECT_FALSE(lit(6, 1));
    EXPECT_TRUE(lit(0, 3));
    EXPECT_TRUE(lit(1, 4));
    EXPECT_TRUE(lit(2, 5));
    EXPECT_FALSE(lit(3, 6));
    for (int x = 0; x < 3; ++x) EXPECT_TRUE(lit(x, 8)) << x;
    EXPECT_FALSE(lit(3, 8));

    plat::Surface* dotted = MakeSurface(10, 1);
    DrawDottedLine(dotted, 0, 0, 6, 0, red);
    // Dots fall on the even pixels counted from the start, here 0, 2 and 4.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(dotted, x, 0) == 0xF800, x % 2 == 0) << x;
}

TEST(ColorRefs, BecomeTheDisplaysPixels) {
    // gIs555 picks the pixel layout. In 5-6-5 red fills bits 11 to 15 and green bits 5 to 10; in
    // 5-5-5 red moves down to bits 10 to 14, giving 0x7C00.
    gIs555 = 0;
    EXPECT_EQ(ColorRefToPixel(MakeColorRef(255, 0, 0)), 0xF800);
    EXPECT_EQ(ColorRefToPixel(MakeColorRef(0, 255, 0)), 0x07E0);
    EXPECT_EQ(ColorRefToPixel(MakeColorRef(255, 255, 255)), 0xFFFF);
    gIs555 = 1;
    EXPECT_EQ(ColorRefToPixel(MakeColorRef(255, 0, 0)), 0x7C00);
    EXPECT_EQ(ColorRefToPixel(MakeColorRef(0, 0, 255)), 0x001F);
    // Back to 5-6-5, since the flag is global and the drawing tests compare against 0xF800.
    gIs555 = 0;
}

// --- Palette fades -------------------------------------------------------------

TEST(PaletteFades, WithoutAPaletteNothingHappens) {
    const ExpectLogErrors expected{"NormalPalette : could not set entries", "DarkPalette : could not set entries"};
    gPalette = nullptr;
    FadePaletteOut();
    FadePaletteIn();
    NormalPalette();
    DarkPalette();
    EXPECT_EQ(gPalette, nullptr);
}

TEST(PaletteFades, FadeToBlackAndBackToTheGamePalette) {
    DisplayPalette palette = {};
    for (int i = 0; i < kPaletteEntries; ++i) {
        // Red equals the index, so a shifted entry shows up: entry 200 has red 200 here and 200 /
        // 4 = 50 in the dark palette.
        gGamePaletteEntries[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i % 7),
                                  0};
        gDarkPaletteEntries[i] = {static_cast<uint8_t>(i / 4), 0, 0, 0};
    }
    gPalette = &palette;
    NormalPalette();
    EXPECT_EQ(palette.entries[200].red, 200);
    FadePaletteOut();
    for (const PaletteEntry& e : palette.entries) {
        ASSERT_EQ(e.red, 0);
        ASSERT_EQ(e.green, 0);
        ASSERT_EQ(e.blue, 0);
    }
    // The display palette is black by now, so the colours have to come from gGamePaletteEntries,
    // and the last step must land on them exactly.
    FadePaletteIn();
    for (int i = 0; i < kPaletteEntries; ++i) {
        EXPECT_EQ(palette.entries[i].red, gGamePaletteEntries[i].red) << i;
        EXPECT_EQ(palette.entries[i].green, gGamePaletteEntries[i].green) << i;
        EXPECT_EQ(palette.entries[i].blue, gGamePaletteEntries[i].blue) << i;
    }
    DarkPalette();
    EXPECT_EQ(palette.entries[200].red, 50);
    // The palette is a local variable, so the global must let go of it before the test returns.
    gPalette = nullptr;
}

// --- Debugging box ----------------------------------------------------------------

TEST(DebugMessage, AsksYesOrNoWithThePointerShownMeanwhile) {
    gWindowsCursorHidden = 1;
    // The answer is set up before the call, because ShowDebugMessage returns the box's answer.
    plat::headless::AnswerMessageBox(IDNO);
    EXPECT_EQ(ShowDebugMessage("unit %d of player %d", 12, 3), IDNO);
    ASSERT_FALSE(plat::headless::MessageBoxes().empty());
    const plat::headless::BoxRecord& box = plat::headless::MessageBoxes().back();
    EXPECT_EQ(box.caption, "Debug Message");
    EXPECT_EQ(box.text, "unit 12 of player 3");
    EXPECT_EQ(box.type & MB_YESNO, MB_YESNO);
    EXPECT_EQ(gWindowsCursorHidden, 1) << "hidden again afterwards";
}

}  // namespace
