// Text drawing, measuring and the text boxes: the shadow and the 4-pixel
// lift, 18-pixel wrapped lines, alignment, clipping and word ellipsis, the
// page-break search, the blinking cursors, the colour table and the boxes'
// backgrounds, on a back buffer of screen size.
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "platform/headless.h"
#include "platform/text.h"
#include "tests/foundation/data_fixtures.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Draws text onto an 800 x 600 surface filled with one paper colour, then searches the pixels for
// the text and shadow colours and compares the bounds found with expected positions. Those
// positions come from GetTextWidth and from a sample drawn directly with the platform's text call,
// so they follow the font in use instead of fixed glyph sizes. The text functions share globals
// for the current colour, pixel format, back buffer and dirty list, which setup resets before each
// test. Measuring, wrapping, page breaks and boxes are checked against the same line height.
constexpr uint16_t kPaper = 0x1234;  // a colour no text or shadow uses
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;  // colour 9 on a 565 display

// The bounds start inside out, so the first matching pixel sets all four. With no match they keep
// these values and right stays -1, which would satisfy an upper-limit check; count tells whether
// anything was found.
struct Ink {
    int left = 800, top = 600, right = -1, bottom = -1;  // right and bottom exclusive
    int count = 0;
};

// Matches the colour exactly and returns surface coordinates, not offsets into the area. The area
// is not clipped, so it must lie within the surface; the default fits only an 800 x 600 one.
Ink InkOf(plat::Surface* surface, uint16_t colour, RECT area = {0, 0, 800, 600}) {
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (surface->Pixels()[y * surface->Width() + x] != colour) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
            ++ink.count;
        }
    }
    return ink;
}

// How far the ink of a text lies from the top-left of its line box.
Ink ReferenceInk(const char* text) {
    plat::Surface* scratch = nullptr;
    // The sample is cut at 200 x 40 pixels, so this suits short texts only.
    EXPECT_TRUE(CreateCountedSurface(&scratch, 200, 40));
    FillSurface(scratch, kPaper);
    // Height, weight and face have to be those the text functions draw with, or the offsets
    // measured here would not carry over.
    plat::Font* font = plat::CreateFont(kFontHeight, 400, "Morpheus");
    plat::TextOut(scratch, font, 0, 0, text, -1, kWhite);
    Ink ink = InkOf(scratch, kWhite, {0, 0, 200, 40});
    plat::DeleteFont(font);
    ReleaseCountedSurface(scratch);
    return ink;
}

class TextDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateCountedSurface(&back_, 800, 600));
        gBackSurface = back_;
        gScreenTarget = SurfaceRect{0, 0, 800, 600, back_};
        // Selects 565 pixels, the format in which colour 9 comes out as kWhite.
        gIs555 = 0;
        gPanelDirty = 0;
        FillSurface(back_, kPaper);
        ClearDirtyRects();
        SelectTextColor(9);
    }
    void TearDown() override {
        DeleteFonts();
        // Only the battle bar test fills this table; for the others the call finds it empty and
        // does nothing.
        FreeShapeTable(&gBarBaseShapes);
        gBackSurface = nullptr;
        ReleaseCountedSurface(back_);
    }
    SurfaceRect Target(int left, int top, int right, int bottom) {
        return SurfaceRect{left, top, right, bottom, back_};
    }
    // Counts the paper pixels and compares them with the size of the area, so one pixel of any
    // other colour makes it false.
    bool PaperOnly(RECT area) {
        return InkOf(back_, kPaper, area).count == (area.right - area.left) * (area.bottom - area.top);
    }

    ShapeDisplay display_;
    plat::Surface* back_ = nullptr;
};

TEST_F(TextDrawTest, PrintAtLiftsTheTextFourPixelsAndShadowsItTwoPixelsRightAndDown) {
    const Ink reference = ReferenceInk("H");
    PrintAt(10, 20, &gScreenTarget, "%s", "H");

    const Ink text = InkOf(back_, kWhite);
    const Ink shadow = InkOf(back_, kBlack);
    // The text is checked by its left and top edges and the shadow by its right and bottom ones,
    // because the text is painted over the shadow and may hide part of it on the other sides.
    EXPECT_EQ(text.left, 10 + reference.left) << "text at (10, 16)";
    EXPECT_EQ(text.top, 16 + reference.top);
    EXPECT_EQ(shadow.right, 12 + reference.right) << "shadow at (12, 18)";
    EXPECT_EQ(shadow.bottom, 18 + reference.bottom);
    EXPECT_EQ(gTextColor, 9) << "the shadow pass gives the caller's colour back";
    ASSERT_GE(gDirtyCount, 1) << "text on the back buffer marks what it drew";
    EXPECT_LE(gDirtyRects[0].left, text.left);
    EXPECT_GE(gDirtyRects[0].bottom, shadow.bottom);
}

TEST_F(TextDrawTest, EmptyAndNullTextsDrawNothing) {
    EXPECT_EQ(DrawTextWithShadow(0, 0, "", &gScreenTarget, DT_LEFT), 0);
    EXPECT_EQ(DrawTextWithShadow(0, 0, nullptr, &gScreenTarget, DT_LEFT), 0);
    {
        const ExpectLogErrors expected{"null string at 10,10"};
        PrintAt(10, 10, &gScreenTarget, nullptr);
    }
    EXPECT_EQ(DrawTextOnSurface(nullptr, 0, 0, back_, "x", 0), 0);
    EXPECT_TRUE(PaperOnly({0, 0, 800, 600}));
    // The sevens show that MeasureText writes zeros to its outputs even when it returns 0 for a
    // null text.
    int32_t width = 7, height = 7;
    int16_t lines = 7;
    const RECT rect = {0, 0, 100, 100};
    EXPECT_EQ(MeasureText(nullptr, &width, &height, &lines, &rect), 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(lines, 0);
}

TEST_F(TextDrawTest, LinesWrapAtTheTargetWidthInEighteenPixelSteps) {
    const int32_t twoWords = GetTextWidth("abc abc");
    EXPECT_EQ(twoWords, 2 * GetTextWidth("abc") + GetTextWidth(" ")) << "one line measures its glyphs' advances";
    struct Case {
        const char* name;
        const char* text;
        int32_t width;
        int16_t lines;
    };
    // At exactly the width of "abc abc" two words share the first line and the third wraps, giving
    // 2 lines; one pixel less separates all three. The cases 800 wide wrap nowhere, so only the
    // breaks count: "\r\n" is one break, not two.
    const Case cases[] = {
        {"two words fit exactly", "abc abc abc", twoWords, 2},
        {"one pixel less", "abc abc abc", twoWords - 1, 3},
        {"line breaks of every kind", "one\r\ntwo\nthree\rfour", 800, 4},
        {"a break at the end adds no line", "one\r\n", 800, 1},
        {"an empty paragraph is a line", "one\n\nthree", 800, 3},
        {"a word wider than the target stands alone", "abc abcabcabcabc abc", twoWords, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceRect target = Target(100, 100, 100 + c.width, 500);
        EXPECT_EQ(CountTextLines(c.text, &target), c.lines);
        int32_t width = 0, height = 0;
        int16_t lines = 0;
        const RECT rect = {100, 100, 100 + c.width, 500};
        // The counting and the measuring function must agree on the lines for the same width. The
        // height follows from them: 4 lines of 18 pixels are 72.
        EXPECT_EQ(MeasureText(c.text, &width, &height, &lines, &rect), 1);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(height, c.lines * kTextLineHeight);
    }
}

TEST_F(TextDrawTest, WrappedTextIsDrawnLineByLineEighteenPixelsApart) {
    const int32_t width = GetTextWidth("abc abc");
    // One pixel too narrow for two words, so each word gets a line of its own.
    const SurfaceRect target = Target(100, 100, 100 + width - 1, 400);
    EXPECT_EQ(PrintWrapped(0, "abc abc abc", &target, 0), 3);
    const Ink reference = ReferenceInk("abc");
    for (int line = 0; line < 3; ++line) {
        // The first line box starts at 100 - 4 = 96, the next ones at 114 and 132. Searching one
        // band at a time keeps the lines apart, and nothing may appear from 150 down.
        const int top = 96 + line * kTextLineHeight;
        const Ink ink = InkOf(back_, kWhite, {0, top, 800, top + kTextLineHeight});
        SCOPED_TRACE(line);
        EXPECT_EQ(ink.left, 100 + reference.left);
        EXPECT_EQ(ink.top, top + reference.top);
        EXPECT_EQ(ink.right, 100 + reference.right);
    }
    EXPECT_EQ(InkOf(back_, kWhite, {0, 96 + 3 * kTextLineHeight, 800, 600}).count, 0);
}

TEST_F(TextDrawTest, CentredAndRightAlignedTextSitInTheirRectangle) {
    const Ink reference = ReferenceInk("abc");
    const int32_t width = GetTextWidth("abc");
    PrintCentered(100, 200, 201, 260, &gScreenTarget, "%s", "abc");
    // The rectangle is 101 pixels wide, and half of the space left over, rounded down, goes in
    // front of the text.
    EXPECT_EQ(InkOf(back_, kWhite).left, 100 + (101 - width) / 2 + reference.left);

    FillSurface(back_, kPaper);
    PrintRightAligned(100, 200, 301, 260, &gScreenTarget, "%s", "abc");
    EXPECT_EQ(InkOf(back_, kWhite).right, 301 - width + reference.right);

    FillSurface(back_, kPaper);
    // The target begins at (50, 50), so a rectangle from 50 to 151 covers 100 to 201 on the
    // surface and the expected position is the same as in the first check.
    const SurfaceRect offset = Target(50, 50, 800, 600);
    PrintCentered(50, 150, 151, 210, &offset, "%s", "abc");
    EXPECT_EQ(InkOf(back_, kWhite).left, 100 + (101 - width) / 2 + reference.left) << "relative to the target";
}

TEST_F(TextDrawTest, AWordTooLongForTheRectangleIsCutWithAnEllipsis) {
    const SurfaceRect target = Target(100, 100, 160, 200);
    EXPECT_EQ(PrintWrapped(0, "Extraordinarily", &target, 0), 1);
    const Ink ink = InkOf(back_, kWhite);
    EXPECT_GT(ink.count, 0);
    // The right bound is exclusive, so 160 means the last text pixel may lie in column 159.
    EXPECT_LE(ink.right, 160) << "nothing beyond the rectangle";
    EXPECT_EQ(InkOf(back_, kBlack, {161, 0, 800, 600}).count, 0) << "nor of the shadow beyond its own";
    // The three dots end the line: the last ink columns are dots, one pixel tall.
    const Ink tail = InkOf(back_, kWhite, {ink.right - 1, 0, ink.right, 600});
    EXPECT_LE(tail.bottom - tail.top, 2);
}

TEST_F(TextDrawTest, PageBreaksFallOnTheFirstWordOfTheNextLine) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        char word[8];
        std::snprintf(word, sizeof word, "w%02d", i);
        if (i > 0) text += ' ';
        text += word;
    }
    // Five spare pixels leave room for four words but not for a fifth, so the 40 words make 10
    // lines.
    const SurfaceRect target = Target(0, 0, GetTextWidth("w00 w01 w02 w03") + 5, 600);
    ASSERT_EQ(CountTextLines(text.c_str(), &target), 10) << "four words a line";
    for (int n : {1, 3, 5, 9}) {
        SCOPED_TRACE(n);
        const char* page = FindTextPageBreak(text.c_str(), n, &target);
        ASSERT_NE(page, nullptr);
        char expected[8];
        // Line n begins with word 4 x n: for n = 3 the page must start at "w12".
        std::snprintf(expected, sizeof expected, "w%02d", 4 * n);
        // The result points into the text itself and runs on to its end, so only the first three
        // characters are compared.
        EXPECT_EQ(std::string(page, 3), expected);
    }
    EXPECT_EQ(FindTextPageBreak(text.c_str(), 0, &target), text.c_str());
    EXPECT_EQ(FindTextPageBreak(text.c_str(), -2, &target), text.c_str());
    EXPECT_EQ(FindTextPageBreak(text.c_str(), 10, &target), text.c_str()) << "n not below the line count";
    EXPECT_EQ(FindTextPageBreak(nullptr, 1, &target), nullptr);
}

TEST_F(TextDrawTest, APageNeverBeginsWithTheLineFeedOfACarriageReturnPair) {
    // The lines are far shorter than the screen, so these breaks alone divide the text. The page
    // must start after both characters of the pair.
    const char* text = "first line\r\nsecond line\r\nthird line\r\nfourth line";
    EXPECT_STREQ(FindTextPageBreak(text, 1, &gScreenTarget), "second line\r\nthird line\r\nfourth line");
    EXPECT_STREQ(FindTextPageBreak(text, 2, &gScreenTarget), "third line\r\nfourth line");
    EXPECT_STREQ(FindTextPageBreak(text, 3, &gScreenTarget), "fourth line");
}

TEST_F(TextDrawTest, APageBreakWithNoBlankAfterTheFirstCutStaysInsideTheText) {
    // No blank follows the line feed, so a search for the next word's start has nothing to stop at
    // before the end of the text.
    const std::string text = "a\n" + std::string(60, 'b');
    const SurfaceRect target = Target(0, 0, 800, 600);
    const char* page = FindTextPageBreak(text.c_str(), 1, &target);
    ASSERT_NE(page, nullptr);
    EXPECT_GE(page, text.c_str());
    EXPECT_LT(page, text.c_str() + text.size());
    // The second line begins after the "a" and the line feed, at offset 2.
    EXPECT_EQ(page, text.c_str() + 2);
}

TEST_F(TextDrawTest, PrintWrappedStartsAtTheGivenLineAndAddsTheCursor) {
    const SurfaceRect target = Target(100, 100, 700, 400);
    // The return value counts the lines drawn, not the lines of the whole text.
    EXPECT_EQ(PrintWrapped(1, "first\nsecond", &target, 1), 1) << "from line 1 only \"second|\" is drawn";
    const Ink ink = InkOf(back_, kWhite);
    // The cursor's own ink may end before its advance does, so the expected edge is the start of
    // the "|" plus the ink measured for that glyph.
    EXPECT_EQ(ink.right, 100 + GetTextWidth("second|") - GetTextWidth("|") + ReferenceInk("|").right)
        << "the text ends in the cursor";
    EXPECT_LT(ink.top, 96 + kTextLineHeight) << "on the first line of the target";
}

TEST_F(TextDrawTest, BlinkingCursorsToggleOnlyAfterMoreThanAHundredMilliseconds) {
    const SurfaceRect target = Target(100, 100, 700, 400);
    plat::headless::SetClock(10000);
    PrintWrappedBlinking(0, "text", &target);
    // The state is compared with this first one instead of a fixed value, since it may have been
    // left either way by earlier calls.
    const uint8_t first = gWrappedBlinkOn;
    plat::headless::SetClock(10050);
    PrintWrappedBlinking(0, "text", &target);
    EXPECT_EQ(gWrappedBlinkOn, first) << "50 ms later: the same state";
    plat::headless::SetClock(10200);
    PrintWrappedBlinking(0, "text", &target);
    EXPECT_NE(gWrappedBlinkOn, first) << "150 ms after the last toggle";

    // PrintBlinking keeps its flag in gTextBlinkOn, apart from gWrappedBlinkOn; the clock jumps
    // well ahead so that it too starts a new interval.
    plat::headless::SetClock(20000);
    PrintBlinking(&target, "%d", 5);
    const uint8_t own = gTextBlinkOn;
    plat::headless::SetClock(20050);
    PrintBlinking(&target, "%d", 5);
    EXPECT_EQ(gTextBlinkOn, own) << "each routine keeps its own state";
}

TEST_F(TextDrawTest, ColourIndexesGiveTheTableColourInBothPixelFormats) {
    // Colour 0 is (31, 190, 206); every index outside the table gives it too.
    const uint16_t zero565 = (31 >> 3) << 11 | (190 >> 2) << 5 | (206 >> 3);
    // In 555 green loses three bits instead of two and red moves down to bit 10. For (31, 190,
    // 206) the parts are 3, 23 and 25, which gives 0x0EF9, against 0x1DF9 in 565.
    const uint16_t zero555 = (31 >> 3) << 10 | (190 >> 3) << 5 | (206 >> 3);
    struct Case {
        int32_t colour;
        uint16_t pixel565;
        uint16_t pixel555;
    };
    const Case cases[] = {
        {10, 0x0000, 0x0000},  {9, 0xFFFF, 0x7FFF},    {2, 0xF800, 0x7C00},
        {0, zero565, zero555}, {18, zero565, zero555}, {-1, zero565, zero555},
    };
    // Colour 4 is not among the cases, so a call that changed the selection would be noticed
    // afterwards.
    SelectTextColor(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        gIs555 = 0;
        EXPECT_EQ(TextColorToPixel(c.colour), c.pixel565);
        gIs555 = 1;
        EXPECT_EQ(TextColorToPixel(c.colour), c.pixel555);
    }
    gIs555 = 0;
    EXPECT_EQ(gTextColor, 4) << "TextColorToPixel leaves the current colour alone";
    TextRgb rgb{};
    // Unlike TextColorToPixel, this call also makes the colour it looks up the current one. Index
    // 17 is the last before the fallback begins at 18.
    GetTextColorRgb(17, &rgb);
    EXPECT_EQ(gTextColor, 17);
    EXPECT_EQ(rgb.red, 200);
    EXPECT_EQ(rgb.green, 0);
    EXPECT_EQ(rgb.blue, 255);
}

TEST_F(TextDrawTest, TextInAColourFilledBoxKeepsTheCallersColour) {
    SelectTextColor(3);
    PrintInTextBox(5, "%s", "hello");
    EXPECT_EQ(gTextColor, 3);
    const RECT box = {118, 360, 534, 383};
    EXPECT_GT(InkOf(back_, TextColorToPixel(3), box).count, 0) << "the text in colour 3";
    // Right and bottom are exclusive, so this is the last pixel inside the box, away from the
    // short text.
    EXPECT_EQ(back_->Pixels()[(box.bottom - 1) * 800 + box.right - 1], kBlack) << "over the box's black fill";
}

TEST_F(TextDrawTest, BoxesOutsideTheTableDrawNothing) {
    // -1 and kTextBoxCount are the nearest numbers on either side of the valid range.
    PrintInTextBox(-1, "%s", "x");
    PrintInTextBox(kTextBoxCount, "%s", "x");
    ClearTextBox(-1);
    ClearTextBox(kTextBoxCount);
    EXPECT_TRUE(PaperOnly({0, 0, 800, 600}));
    EXPECT_EQ(gDirtyCount, 0);
}

TEST_F(TextDrawTest, TheBattleBarBoxesRestoreThePieceOfTheBarUnderThem) {
    constexpr uint16_t kBar = 0x0A0A;
    const std::vector<uint8_t> set = ShapeSetBytes({RawFrame(800, 70, kBar)});
    // The set is parsed straight from memory into the global table, so the test needs no archive.
    ASSERT_TRUE(ParseShapeFile16(set.data(), set.size(), &gBarBaseShapes));

    // With this flag set the box is left alone, because the whole panel is going to be drawn again
    // anyway.
    gPanelDirty = 1;
    ClearTextBox(1);
    EXPECT_TRUE(PaperOnly({0, 0, 800, 600})) << "nothing while a full panel redraw is pending";

    gPanelDirty = 0;
    ClearTextBox(1);
    const Ink bar = InkOf(back_, kBar);
    EXPECT_EQ(bar.left, 22);
    EXPECT_EQ(bar.top, 543);
    EXPECT_EQ(bar.right, 316);
    EXPECT_EQ(bar.bottom, 560);
    // 294 x 17 = 4998 pixels: the count equals the area, so the box is filled without gaps and
    // nothing outside it was touched.
    EXPECT_EQ(bar.count, (316 - 22) * (560 - 543)) << "exactly the box";
}

TEST_F(TextDrawTest, ASingleLineBoxRunsPastItsRightEdgeAndAWrappedBoxClips) {
    PrintInTextBox(1, "%s", std::string(80, 'W').c_str());
    EXPECT_GT(InkOf(back_, kWhite).right, 316) << "box 1 is not clipped";

    FillSurface(back_, kPaper);
    std::string many;
    // Sixty copies are far more than the pane can hold, so the text presses against its right and
    // bottom limits.
    for (int i = 0; i < 60; ++i) many += "Words to fill the campaign pane ";
    PrintInTextBox(89, "%s", many.c_str());
    const Ink ink = InkOf(back_, kWhite);
    const Ink shadow = InkOf(back_, kBlack);
    EXPECT_GT(ink.count, 0);
    EXPECT_GE(ink.left, 324);
    EXPECT_LE(ink.right, 738);
    // The pane's rows 114 to 282 become 110 to 278 after the lift, and the shadow may reach 280.
    EXPECT_GE(ink.top, 114 - 4);
    EXPECT_LE(ink.bottom, 282 - 4) << "clipped to the box, lifted like all text";
    EXPECT_LE(shadow.right, 738 + 2) << "the shadow's rectangle lies 2 pixels right and down";
    EXPECT_LE(shadow.bottom, 282 - 4 + 2);
}

TEST_F(TextDrawTest, OverLongFormattedTextsAreCutToTheFormatBuffer) {
    const std::string huge(5000, 'x');
    PrintInTextBox(5, "%s", huge.c_str());
    // One place is kept for the terminating NUL.
    EXPECT_EQ(std::strlen(gTextFormatBuffer), static_cast<size_t>(kTextFormatBufferSize - 1));
    // Two long arguments make 10,000 characters, so the limit must hold for the formatted result
    // as a whole, not for each argument.
    PrintAt(0, 0, &gScreenTarget, "%s%s", huge.c_str(), huge.c_str());
    EXPECT_EQ(std::strlen(gTextFormatBuffer), static_cast<size_t>(kTextFormatBufferSize - 1));
    const SurfaceRect target = Target(0, 0, 800, 600);
    // No result is compared here; the call has to return after adding the cursor to a text longer
    // than the format buffer.
    PrintWrapped(0, huge.c_str(), &target, 1);  // the cursor copy is bounded too
}

TEST_F(TextDrawTest, FillsAreClippedToTheScreenAndMarkedDirty) {
    // The part left of and above the screen is cut off, leaving (0, 0) to (10, 20), and the dirty
    // rectangle has to be the clipped one.
    FillRectAndMark(-50, -40, 10, 20, kBlack);
    const Ink fill = InkOf(back_, kBlack);
    EXPECT_EQ(fill.left, 0);
    EXPECT_EQ(fill.top, 0);
    EXPECT_EQ(fill.right, 10);
    EXPECT_EQ(fill.bottom, 20);
    ASSERT_EQ(gDirtyCount, 1);
    EXPECT_EQ(gDirtyRects[0].left, 0);
    EXPECT_EQ(gDirtyRects[0].right, 10);

    ClearDirtyRects();
    FillRectAndMark(900, 700, 1000, 800, kBlack);
    // Left and right are equal, so this rectangle is empty although it lies on the screen.
    FillRectAndMark(10, 10, 10, 40, kBlack);
    EXPECT_EQ(gDirtyCount, 0) << "nothing on the screen, nothing marked";
}

TEST_F(TextDrawTest, TextOnAnotherSurfaceStaysThereAndMarksNothing) {
    plat::Surface* tooltip = nullptr;
    ASSERT_TRUE(CreateCountedSurface(&tooltip, 300, 60));
    FillSurface(tooltip, kPaper);
    const SurfaceRect area = {0, 0, 300, 60, tooltip};
    // The return value is the height drawn, here one line of 18 pixels.
    EXPECT_EQ(DrawTextOnSurface(&area, 1, 1, tooltip, "tip", 0), kTextLineHeight);
    EXPECT_GT(InkOf(tooltip, kWhite, {0, 0, 300, 60}).count, 0);
    EXPECT_TRUE(PaperOnly({0, 0, 800, 600}));
    // Dirty rectangles describe the back buffer, so drawing on another surface must not add one.
    EXPECT_EQ(gDirtyCount, 0);
    ReleaseCountedSurface(tooltip);
}

}  // namespace
