// Page output: the dirty list, partial updates, the flip with its
// resynchronisation, the full redraw and the clipping blit wrappers.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "platform/headless.h"
#include "tests/engine/display_fixture.h"
#include "tests/support/log_check.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

// Holds the edges as AddDirtyRect takes them, with right and bottom inside the rectangle, unlike
// RECT, whose right and bottom lie one past it.
struct Rect {
    int32_t left, top, right, bottom;
};

struct DirtyCase {
    const char* name;
    std::vector<Rect> added;     // inclusive right and bottom, as callers pass them
    std::vector<RECT> expected;  // the stored list, exclusive edges
    uint8_t full;
};

// In OverlapMergesIntoFirstFound the third rectangle meets both earlier ones but joins only the
// first, which grows to 56, 56; the second stays in the list although it is now partly covered.
// Rectangles touch when one's exclusive edge equals the other's start: 0 to 9 ends at 10, so a
// neighbour from 10 merges and one from 11 doesn't. The rectangle 5, 0, 4, 10 gets the right edge
// 5, equal to its left, and is dropped as empty.
const DirtyCase kDirtyCases[] = {
    {"NegativeEdgesClampToZero", {{-5, -3, 10, 20}}, {{0, 0, 11, 21}}, 0},
    {"EdgesBeyondScreenClampTo799And599", {{790, 590, 900, 700}}, {{790, 590, 800, 600}}, 0},
    {"TouchingRectanglesMerge", {{0, 0, 9, 9}, {10, 0, 19, 9}}, {{0, 0, 20, 10}}, 0},
    {"OverlapMergesIntoFirstFound",
     {{0, 0, 9, 9}, {50, 50, 59, 59}, {5, 5, 55, 55}},
     {{0, 0, 56, 56}, {50, 50, 60, 60}},
     0},
    {"GapKeepsRectanglesApart", {{0, 0, 9, 9}, {11, 0, 19, 9}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}, 0},
    {"WholeScreenIsFullUpdate", {{0, 0, 799, 599}}, {{0, 0, 800, 600}}, 1},
    {"HalvesMergingToWholeScreenAreFullUpdate", {{0, 0, 799, 299}, {0, 300, 799, 599}}, {{0, 0, 800, 600}}, 1},
    {"RectanglesOffScreenAreDropped",
     {{800, 0, 900, 10}, {0, 600, 10, 700}, {-20, -20, -1, -1}, {5, 0, 4, 10}, {0, 5, 10, 4}},
     {},
     0},
};

// GoogleTest finds this by argument type and uses it to show a case by name when a test fails. It
// must stay in the namespace of DirtyCase to be found.
void PrintTo(const DirtyCase& c, std::ostream* os) { *os << c.name; }

class DirtyRectTable : public ::testing::TestWithParam<DirtyCase> {
protected:
    // The dirty list and the full-update flag are globals, so each case has to start by emptying
    // them.
    void SetUp() override { ClearDirtyRects(); }
};

TEST_P(DirtyRectTable, StoresClampedMergedExclusiveRectangles) {
    const DirtyCase& c = GetParam();
    for (const Rect& r : c.added) AddDirtyRect(r.left, r.top, r.right, r.bottom);
    // An assertion rather than an expectation: with a wrong count the loop below would compare
    // entries that were never stored.
    ASSERT_EQ(gDirtyCount, static_cast<int16_t>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(gDirtyRects[i].left, c.expected[i].left) << "rect " << i;
        EXPECT_EQ(gDirtyRects[i].top, c.expected[i].top) << "rect " << i;
        EXPECT_EQ(gDirtyRects[i].right, c.expected[i].right) << "rect " << i;
        EXPECT_EQ(gDirtyRects[i].bottom, c.expected[i].bottom) << "rect " << i;
    }
    EXPECT_EQ(gFullUpdate, c.full);
}

// GoogleTest builds the test names from these, so each case's name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DirtyRectTable, ::testing::ValuesIn(kDirtyCases),
                         [](const ::testing::TestParamInfo<DirtyCase>& info) { return std::string(info.param.name); });

// Twenty rectangles 30 pixels apart, none touching another.
void AddTwentyApart() {
    // The last one starts at 19 * 30 = 570 and ends at 579, so all of them lie on the screen and
    // none is clamped or dropped.
    for (int i = 0; i < kMaxDirtyRects; ++i) AddDirtyRect(i * 30, 0, i * 30 + 9, 9);
}

TEST(DirtyRects, TwentyFirstDistinctRectangleTurnsIntoFullUpdateAndLaterCallsDoNothing) {
    ClearDirtyRects();
    AddTwentyApart();
    ASSERT_EQ(gDirtyCount, kMaxDirtyRects);
    EXPECT_EQ(gFullUpdate, 0);

    // Row 100 is far below the others, so this can't merge and needs a place of its own in a list
    // that is full. The count stays at its limit, and the flag takes over.
    AddDirtyRect(0, 100, 9, 109);
    EXPECT_EQ(gFullUpdate, 1);
    EXPECT_EQ(gDirtyCount, kMaxDirtyRects);

    // Would merge with the first rectangle, but a full update is pending.
    AddDirtyRect(0, 0, 20, 20);
    // A merge would have moved this edge to 21.
    EXPECT_EQ(gDirtyRects[0].right, 10);
    EXPECT_EQ(gDirtyCount, kMaxDirtyRects);

    ClearDirtyRects();
    EXPECT_EQ(gDirtyCount, 0);
    EXPECT_EQ(gFullUpdate, 0);
    AddDirtyRect(0, 0, 20, 20);
    EXPECT_EQ(gDirtyCount, 1);
}

TEST(DirtyRects, UnmergedRectanglesAppendUntilTheListIsFull) {
    ClearDirtyRects();
    // These two overlap, and AddDirtyRect would make one of them. Here both are kept, still
    // clamped to 800 x 600.
    AddDirtyRectUnmerged(0, 0, 9, 9);
    AddDirtyRectUnmerged(5, 5, 900, 700);
    AddDirtyRectUnmerged(900, 0, 950, 10);  // off screen: dropped
    ASSERT_EQ(gDirtyCount, 2);
    EXPECT_EQ(gDirtyRects[1].left, 5);
    EXPECT_EQ(gDirtyRects[1].right, 800);
    EXPECT_EQ(gDirtyRects[1].bottom, 600);
    // Fills the 18 free places with the same rectangle, which shows that even duplicates take a
    // place each. The full update is asked for by the next one, not by the one that fills the
    // list.
    for (int i = 2; i < kMaxDirtyRects; ++i) AddDirtyRectUnmerged(0, 0, 1, 1);
    EXPECT_EQ(gFullUpdate, 0);
    AddDirtyRectUnmerged(0, 0, 1, 1);
    EXPECT_EQ(gFullUpdate, 1);
    EXPECT_EQ(gDirtyCount, kMaxDirtyRects);
}

// The pages start in two different plain colours, so the colour of a pixel tells which page it
// came from.
constexpr uint16_t kBackColour = 0x1234;
constexpr uint16_t kScreenColour = 0x4321;

class PageOutput : public DisplayTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the fills below need its surfaces.
        DisplayTest::SetUp();
        // No screen's mode: a mode an earlier test left would redraw its panel in the restore.
        gGameMode = GAME_NONE;
        gPrevGameMode = GAME_NONE;
        FillPixels(gBackSurface, [](int, int) { return kBackColour; });
        FillPixels(gPrimarySurface, [](int, int) { return kScreenColour; });
    }

    // Counts the primary surface's pixels of the back buffer's colour, and
    // checks that exactly the pixels inside `rects` have it.
    void ExpectScreenCopiedExactly(const std::vector<RECT>& rects) {
        // Wrong pixels are counted and checked once, since an expectation for each of the 480,000
        // pixels could flood the log.
        int wrong = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                bool inside = false;
                for (const RECT& r : rects) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                // Counts errors both ways: a pixel inside that was not copied and one outside that
                // was. With an empty list the whole screen must be untouched.
                if ((PixelAt(gPrimarySurface, x, y) == kBackColour) != inside) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(PageOutput, UpdateWithNothingToDoTouchesNothing) {
    int16_t page = gCurrentPage;
    EXPECT_EQ(UpdatePage(0), 1);
    EXPECT_EQ(UpdatePage(1), 1);
    ExpectScreenCopiedExactly({});
    EXPECT_EQ(PixelAt(gBackSurface, 400, 300), kBackColour);
    EXPECT_EQ(gCurrentPage, page);
}

TEST_F(PageOutput, UpdateCopiesExactlyTheDirtyRectanglesAndEmptiesTheList) {
    AddDirtyRect(10, 10, 19, 19);
    AddDirtyRect(100, 200, 149, 209);
    // Reaches past the corner of the screen, so only 10 x 5 pixels of it are left to copy.
    AddDirtyRect(790, 595, 850, 650);
    EXPECT_EQ(UpdatePage(0), 1);
    ExpectScreenCopiedExactly({{10, 10, 20, 20}, {100, 200, 150, 210}, {790, 595, 800, 600}});
    EXPECT_EQ(gDirtyCount, 0);
    EXPECT_EQ(gFullUpdate, 0);
}

TEST_F(PageOutput, UpdateBackwardsCopiesTheScreenIntoTheBackBuffer) {
    // The edges are inclusive, so (4, 4) is the last pixel copied and (5, 5) the first left alone.
    AddDirtyRect(0, 0, 4, 4);
    EXPECT_EQ(UpdatePage(1), 1);
    EXPECT_EQ(PixelAt(gBackSurface, 4, 4), kScreenColour);
    EXPECT_EQ(PixelAt(gBackSurface, 5, 5), kBackColour);
    ExpectScreenCopiedExactly({});
}

TEST_F(PageOutput, FullUpdateFlipsAndLeavesBothPagesIdentical) {
    // Neighbouring pixels differ in this pattern, so a copy shifted by a row or a column would not
    // pass as equal.
    FillPixels(gBackSurface, [](int x, int y) { return static_cast<uint16_t>(x * 3 + y * 7); });
    // The copy must be taken before the update, because the flip exchanges the two pages.
    std::vector<uint16_t> picture(gBackSurface->Pixels(), gBackSurface->Pixels() + 800 * 600);
    int16_t page = gCurrentPage;
    // Set directly with an empty dirty list, so the second page can only match through a copy of
    // the whole screen.
    gFullUpdate = 1;
    EXPECT_EQ(UpdatePage(0), 1);
    EXPECT_EQ(gCurrentPage, 1 - page);
    EXPECT_EQ(std::vector<uint16_t>(gPrimarySurface->Pixels(), gPrimarySurface->Pixels() + 800 * 600), picture);
    EXPECT_EQ(std::vector<uint16_t>(gBackSurface->Pixels(), gBackSurface->Pixels() + 800 * 600), picture);
    EXPECT_EQ(gFullUpdate, 0);
}

TEST_F(PageOutput, FlipResynchronisesTheNewBackBufferFromTheDirtyRectangles) {
    // Both pages show the same picture; one rectangle changed in the back buffer.
    FillPixels(gPrimarySurface, [](int, int) { return kBackColour; });
    for (int y = 50; y < 60; ++y) {
        for (int x = 30; x < 40; ++x) gBackSurface->Pixels()[y * 800 + x] = 0x0F0F;
    }
    // Must name exactly the pixels changed above. After the flip the new back buffer is the old
    // screen, which lacks just this change, and the list tells FlipPage what to copy across.
    AddDirtyRect(30, 50, 39, 59);
    FlipPage();
    EXPECT_EQ(PixelAt(gPrimarySurface, 35, 55), 0x0F0F);
    EXPECT_EQ(std::vector<uint16_t>(gBackSurface->Pixels(), gBackSurface->Pixels() + 800 * 600),
              std::vector<uint16_t>(gPrimarySurface->Pixels(), gPrimarySurface->Pixels() + 800 * 600));
    EXPECT_EQ(gDirtyCount, 0);
}

// Two button tables of hidden buttons (3 and 7 of them, each with its end
// record): only their identity matters here, but the overlays draw the
// current table, so they must be real tables.
ButtonRecord* TableA() {
    // Static, so each call returns the same address; the tests compare tables by pointer. The end
    // record at index 3 stops a walk through the table after three buttons.
    static ButtonRecord table[4] = {};
    table[3].flags = BTN_END;
    return table;
}
ButtonRecord* TableB() {
    static ButtonRecord table[8] = {};
    table[7].flags = BTN_END;
    return table;
}

TEST_F(PageOutput, UpdateScreenDrawsNothingWhileTheWindowIsInactive) {
    gGameActive = 0;
    gScreenDirty = 1;
    gHotSpotList = TableA();
    int16_t page = gCurrentPage;
    // The result 0 means nothing was drawn. The table to draw is still brought up to date, and
    // gScreenDirty stays set, so the redraw is still owed once the window is active again.
    EXPECT_EQ(UpdateScreen(), 0);
    EXPECT_EQ(gDrawHotSpotList, TableA());
    EXPECT_EQ(gCurrentPage, page);
    EXPECT_EQ(gScreenDirty, 1);
    ExpectScreenCopiedExactly({});
}

TEST_F(PageOutput, UpdateScreenFlipsClearsTheDirtyFlagAndKeepsTheOverlayTableCurrent) {
    const int32_t modes[] = {GAME_MAIN,       GAME_WAIT,       GAME_MESSAGE_BOX, GAME_NOTICE,
                             GAME_TEXT_INPUT, GAME_POPUP_TEXT, GAME_FILE_OPTIONS};
    for (int32_t mode : modes) {
        gGameMode = mode;
        gPrevGameMode = GAME_MAIN;
        gHotSpotList = TableA();
        gHotSpotCount = 3;
        // The previous screen's table and count differ from the current ones (7 against 3), so an
        // overlay mode that left them in place after drawing would be noticed.
        gPrevHotSpotList = TableB();
        gPrevHotSpotCount = 7;
        // Set again for each mode, because the update before it cleared the flag.
        gScreenDirty = 1;
        // Read afresh in each pass, since each flip changes the page between 0 and 1.
        int16_t page = gCurrentPage;
        EXPECT_EQ(UpdateScreen(), 1) << "mode " << mode;
        EXPECT_EQ(gCurrentPage, 1 - page) << "mode " << mode;
        EXPECT_EQ(gScreenDirty, 0) << "mode " << mode;
        EXPECT_EQ(gDrawHotSpotList, TableA()) << "mode " << mode;
        EXPECT_EQ(gHotSpotList, TableA()) << "mode " << mode;
        EXPECT_EQ(gHotSpotCount, 3) << "mode " << mode;
    }
    // The flip showed the back buffer.
    EXPECT_EQ(PixelAt(gPrimarySurface, 0, 0), kBackColour);
}

// --- Blit wrappers --------------------------------------------------------------

class BlitWrappers : public PageOutput {
protected:
    void SetUp() override {
        PageOutput::SetUp();
        source_ = MakeSurface(100, 50);
        // Row and column keep to separate bytes, as x + 1 is at most 100. The values run from
        // 0x8001 to 0xB164, above both page colours, so a drawn pixel can't be taken for
        // background.
        FillPixels(source_, [this](int x, int y) { return Source(x, y); });
    }
    // Distinct pixels, none of the two page colours.
    uint16_t Source(int x, int y) { return static_cast<uint16_t>(0x8000 + 0x100 * y + x + 1); }
    // Relies on the back buffer having been filled with kBackColour in the set-up. The result is
    // the drawn area in pixels, which catches drawing outside the corners a test looks at.
    int CountBackChanged() {
        int n = 0;
        for (int i = 0; i < 800 * 600; ++i) n += gBackSurface->Pixels()[i] != kBackColour;
        return n;
    }
    plat::Surface* source_ = nullptr;
    RECT whole_ = {0, 0, 100, 50};
};

TEST_F(BlitWrappers, ScaledBlitCutsTheOverhangOnTheLeftAndTop) {
    EXPECT_EQ(BltScaledToBack(-10, -5, source_, &whole_, nullptr, DDBLT_WAIT, 1.0f), 1);
    // Ten columns and five rows lie off the screen, so the first visible pixel is the source's
    // (10, 5), and 90 x 45 pixels remain. The picture must be cut, not squeezed into the space.
    EXPECT_EQ(PixelAt(gBackSurface, 0, 0), Source(10, 5));
    EXPECT_EQ(PixelAt(gBackSurface, 89, 44), Source(99, 49));
    EXPECT_EQ(CountBackChanged(), 90 * 45);
}

TEST_F(BlitWrappers, ScaledBlitCutsTheOverhangOnTheRightAndBottom) {
    EXPECT_EQ(BltScaledToBack(750, 580, source_, &whole_, nullptr, DDBLT_WAIT, 1.0f), 1);
    EXPECT_EQ(PixelAt(gBackSurface, 750, 580), Source(0, 0));
    // From (750, 580) there is room for 50 columns and 20 rows, so the last source pixel shown is
    // (49, 19).
    EXPECT_EQ(PixelAt(gBackSurface, 799, 599), Source(49, 19));
    EXPECT_EQ(CountBackChanged(), 50 * 20);
}

TEST_F(BlitWrappers, ScaledBlitOfARectangleOutsideTheScreenSucceedsWithoutDrawing) {
    // The places at -100 and -50 are exact limits: a picture 100 wide at -100 ends at column 0,
    // which is exclusive, so nothing of it shows. Having nothing to draw counts as success.
    const int32_t places[][2] = {{800, 0}, {0, 600}, {-100, 0}, {0, -50}, {1600, 0}};
    for (const auto& p : places) {
        EXPECT_EQ(BltScaledToBack(p[0], p[1], source_, &whole_, nullptr, DDBLT_WAIT, 1.0f), 1);
    }
    RECT empty = {10, 10, 10, 20};
    EXPECT_EQ(BltScaledToBack(0, 0, source_, &empty, nullptr, DDBLT_WAIT, 1.0f), 1);
    EXPECT_EQ(CountBackChanged(), 0);
}

TEST_F(BlitWrappers, HalfScaleDrawsAtHalfTheCoordinatesAndSize) {
    EXPECT_EQ(BltScaledToBack(100, 200, source_, &whole_, nullptr, DDBLT_WAIT, 0.5f), 1);
    // The scale applies to the position too: (100, 200) becomes (50, 100), and 100 x 50 becomes 50
    // x 25, ending at (99, 124).
    EXPECT_EQ(PixelAt(gBackSurface, 50, 100), Source(0, 0));
    EXPECT_EQ(CountBackChanged(), 50 * 25);
    // Only asks that something was drawn, so the test doesn't depend on which source pixel the
    // reduction picks.
    EXPECT_NE(PixelAt(gBackSurface, 99, 124), kBackColour);
    EXPECT_EQ(PixelAt(gBackSurface, 100, 124), kBackColour);
}

TEST_F(BlitWrappers, HalfScaleLimitsAreTwiceTheScreen) {
    // At half size the screen spans 1600 x 1200 picture pixels: x 1580 keeps 20 of 100 columns.
    EXPECT_EQ(BltScaledToBack(1580, 0, source_, &whole_, nullptr, DDBLT_WAIT, 0.5f), 1);
    // The 20 columns kept become 10 on the screen, and the 50 rows become 25.
    EXPECT_EQ(CountBackChanged(), 10 * 25);
    EXPECT_NE(PixelAt(gBackSurface, 799, 0), kBackColour);
}

TEST_F(BlitWrappers, PrimaryBlitClipsToThePrimarySurface) {
    EXPECT_EQ(BltToPrimary(-30, 570, source_, whole_, nullptr, DDBLT_WAIT), 1);
    // Thirty columns are cut on the left, so 70 remain and end at column 69; from row 570 there is
    // room for the first 30 source rows.
    EXPECT_EQ(PixelAt(gPrimarySurface, 0, 570), Source(30, 0));
    EXPECT_EQ(PixelAt(gPrimarySurface, 69, 599), Source(99, 29));
    EXPECT_EQ(PixelAt(gPrimarySurface, 70, 599), kScreenColour);
    EXPECT_EQ(BltToPrimary(900, 0, source_, whole_, nullptr, DDBLT_WAIT), 1);
    // Right lies left of left, so the rectangle is empty; like the one off the screen, it succeeds
    // without drawing.
    RECT inverted = {10, 0, 5, 10};
    EXPECT_EQ(BltToPrimary(0, 0, source_, inverted, nullptr, DDBLT_WAIT), 1);
}

TEST_F(BlitWrappers, PlainBlitReportsARefusedRectangle) {
    const ExpectLogErrors expected{"src 0,0", "dst 790,0 890,50"};
    // Unlike the scaled and primary wrappers, BltToBack doesn't clip: a rectangle past the edge
    // fails with 0 and is logged with its source and destination. Callers must clip first.
    RECT dst = {790, 0, 890, 50};  // reaches past the back buffer
    EXPECT_EQ(BltToBack(source_, &whole_, &dst, nullptr, DDBLT_WAIT), 0);
    RECT inside = {0, 0, 100, 50};
    EXPECT_EQ(BltToBack(source_, &whole_, &inside, nullptr, DDBLT_WAIT), 1);
    EXPECT_EQ(PixelAt(gBackSurface, 99, 49), Source(99, 49));
}

// --- Lost surfaces ------------------------------------------------------------------

TEST_F(BlitWrappers, ALostSurfaceRestoresEverythingAndDoesNotRepeatTheBlit) {
    // Cleared beforehand, so that a value other than 0 afterwards shows that the restore ran
    // within the blit.
    gPanelDirty = 0;
    plat::headless::SetSurfacesLost(true);
    // The result is 0 even though the surfaces are restored, because the blit isn't tried again;
    // the picture has to be drawn anew.
    EXPECT_EQ(BltScaledToBack(0, 0, source_, &whole_, nullptr, DDBLT_WAIT, 1.0f), 0);
    plat::headless::SetSurfacesLost(false);
    EXPECT_EQ(gBackSurface->IsLost(), DD_OK);
    EXPECT_NE(gPanelDirty, 0) << "RestoreAll marks the panel for a redraw";
}

TEST_F(PageOutput, ALostSurfaceDuringAnUpdateGoesThroughTheRestore) {
    gPanelDirty = 0;
    // Without a dirty rectangle UpdatePage would have nothing to copy and would not meet the lost
    // surface.
    AddDirtyRect(0, 0, 9, 9);
    plat::headless::SetSurfacesLost(true);
    UpdatePage(0);
    plat::headless::SetSurfacesLost(false);
    EXPECT_NE(gPanelDirty, 0) << "RestoreAll marks the panel for a redraw";
    EXPECT_EQ(gPrimarySurface->IsLost(), DD_OK);
}

TEST_F(PageOutput, PiecewiseCopyCoversTheWholeRectangle) {
    // The rectangle is 796 x 593 and starts away from the corner, so a gap between two pieces or a
    // piece running past an edge shows up as wrong pixels.
    RECT rect = {3, 4, 799, 597};
    EXPECT_EQ(BltFastInPieces(gPrimarySurface, gBackSurface, &rect), DD_OK);
    ExpectScreenCopiedExactly({rect});
}

}  // namespace
