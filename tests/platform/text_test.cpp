// Text on surfaces: exact colours, wrapping, alignment, measuring, clipping.
#include "platform/surface.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Draws and measures text on a small off-screen surface and checks the result by colour and by
// extent, since exact glyph shapes depend on the font. Each Canvas owns a display, a surface and a
// font; the pixels start at 0, so whatever differs from 0 afterwards is text, and Inked gives the
// box around it. Ink adds up over several calls, so a test that compares boxes takes a fresh
// Canvas or looks before it draws again. Expected widths and heights come mostly from MeasureText
// and FontLineHeight instead of fixed numbers.
struct Canvas {
    plat::DirectDraw* dd = nullptr;
    plat::Surface* surface = nullptr;
    plat::Font* font = nullptr;

    Canvas(int width, int height, int pixels = 16) {
        plat::DirectDrawCreate(nullptr, &dd, nullptr);
        DDSURFACEDESC desc{};
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(width);
        desc.dwHeight = static_cast<DWORD>(height);
        dd->CreateSurface(&desc, &surface, nullptr);
        font = plat::CreateFont(pixels, 400, "Arial");
    }
    ~Canvas() {
        plat::DeleteFont(font);
        // The surface is released before the display that made it.
        surface->Release();
        dd->Release();
    }

    // The box around every pixel that is not 0; left = right = -1 when none.
    RECT Inked() const {
        // Right and bottom lie one past the ink: a single pixel at column 3, row 2 gives {3, 2, 4,
        // 3}. Rows are visited from the top, so top is set once and bottom simply follows the last
        // inked row.
        RECT r{-1, -1, -1, -1};
        for (int y = 0; y < surface->Height(); ++y) {
            for (int x = 0; x < surface->Width(); ++x) {
                if (surface->Pixels()[y * surface->Width() + x] == 0) continue;
                if (r.left < 0 || x < r.left) r.left = x;
                if (r.top < 0) r.top = y;
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = y + 1;
            }
        }
        return r;
    }
};

constexpr uint16_t kRed = 0xF800;

TEST(Text, DrawsOnlyTheColourGivenWithoutSmoothing) {
    Canvas c(200, 40, 20);
    ASSERT_NE(c.font, nullptr);
    ASSERT_TRUE(plat::TextOut(c.surface, c.font, 2, 2, "Velmar @ 1999 & Quartz", -1, kRed));
    int inked = 0;
    for (int i = 0; i < 200 * 40; ++i) {
        uint16_t p = c.surface->Pixels()[i];
        // Smoothed edges would leave shades between 0 and 0xF800, so one such pixel fails the
        // test.
        ASSERT_TRUE(p == 0 || p == kRed) << "pixel " << i << " is " << p;
        inked += p == kRed;
    }
    EXPECT_GT(inked, 100);
}

TEST(Text, MeasureMatchesDrawingAndCalcRectDrawsNothing) {
    Canvas c(300, 60);
    plat::TextSize size = plat::MeasureText(c.font, "Measure me", -1);
    EXPECT_GT(size.width, 40);
    EXPECT_EQ(size.height, plat::FontLineHeight(c.font));
    // "Measure me" is 10 bytes long, so the rest of the text must not add to the width.
    EXPECT_EQ(plat::MeasureText(c.font, "Measure me, not this", 10).width, size.width) << "length counts bytes";

    RECT r{5, 7, 300, 60};
    // DT_CALCRECT moves right and bottom to fit the text and keeps left and top; the result is the
    // height, not the bottom edge.
    EXPECT_EQ(plat::DrawText(c.surface, c.font, "Measure me", -1, &r, DT_CALCRECT | DT_SINGLELINE, kRed), size.height);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 5 + size.width);
    EXPECT_EQ(r.bottom, 7 + size.height);
    EXPECT_EQ(c.Inked().left, -1);

    RECT full{0, 0, 300, 60};
    plat::DrawText(c.surface, c.font, "Measure me", -1, &full, DT_LEFT | DT_SINGLELINE, kRed);
    RECT ink = c.Inked();
    EXPECT_LE(ink.right, size.width + 1);
    EXPECT_LE(ink.bottom, size.height);
}

TEST(Text, WordBreakWrapsAtBlanksToTheWidth) {
    Canvas c(400, 200);
    const int line = plat::FontLineHeight(c.font);
    const int twoWords =
        std::max(plat::MeasureText(c.font, "alpha beta", -1).width, plat::MeasureText(c.font, "gamma delta", -1).width);
    // The wider of the two pairs sets the width, so both lines fit whichever is longer in this
    // font.
    RECT r{0, 0, twoWords, 0};
    int h = plat::DrawText(c.surface, c.font, "alpha beta gamma delta", -1, &r, DT_CALCRECT | DT_WORDBREAK, kRed);
    EXPECT_EQ(h, 2 * line) << "alpha beta / gamma delta";
    EXPECT_LE(r.right, twoWords);

    RECT lines{0, 0, 400, 0};
    // A carriage return with its line feed counts as one break, giving three lines and not four.
    EXPECT_EQ(plat::DrawText(c.surface, c.font, "one\ntwo\r\nthree", -1, &lines, DT_CALCRECT, kRed), 3 * line);
    RECT single{0, 0, 400, 0};
    EXPECT_EQ(plat::DrawText(c.surface, c.font, "one\ntwo", -1, &single, DT_CALCRECT | DT_SINGLELINE, kRed), line);

    RECT narrow{0, 0, 10, 0};  // a word wider than the box stands alone
    EXPECT_EQ(plat::DrawText(c.surface, c.font, "wide words", -1, &narrow, DT_CALCRECT | DT_WORDBREAK, kRed), 2 * line);
}

TEST(Text, AlignmentPlacesTheLineInTheRectangle) {
    const char* text = "Mid";
    for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
        Canvas c(300, 40);
        const int width = plat::MeasureText(c.font, text, -1).width;
        RECT r{20, 0, 280, 40};
        plat::DrawText(c.surface, c.font, text, -1, &r, align | DT_SINGLELINE | DT_VCENTER, kRed);
        RECT ink = c.Inked();
        // The rectangle runs from 20 to 280, 260 wide. A text 30 wide would start at 20, at 20 +
        // 230 / 2 = 135 or at 250.
        const int expectedLeft = align == DT_LEFT ? 20 : align == DT_CENTER ? 20 + (260 - width) / 2 : 280 - width;
        EXPECT_NEAR(ink.left, expectedLeft, 3) << "alignment " << align;
        EXPECT_GT(ink.top, 5) << "vertically centred";
        EXPECT_LT(ink.bottom, 35);
    }
}

TEST(Text, DrawingIsClippedToTheRectangleAndTheSurface) {
    Canvas c(120, 50);
    RECT r{10, 10, 50, 20};
    plat::DrawText(c.surface, c.font, "A long line of text that overflows", -1, &r, DT_LEFT, kRed);
    RECT ink = c.Inked();
    ASSERT_NE(ink.left, -1);
    EXPECT_GE(ink.left, 10);
    EXPECT_GE(ink.top, 10);
    EXPECT_LE(ink.right, 50);
    EXPECT_LE(ink.bottom, 20);

    Canvas d(120, 50);
    RECT noclip{10, 10, 50, 20};
    plat::DrawText(d.surface, d.font, "A long line of text that overflows", -1, &noclip, DT_LEFT | DT_NOCLIP, kRed);
    EXPECT_GT(d.Inked().right, 50);

    // Off the surface on every side: nothing is written outside its pixels.
    RECT off{-30, -8, 200, 70};
    plat::DrawText(d.surface, d.font, "Overhanging text on all sides of it", -1, &off, DT_LEFT | DT_NOCLIP, kRed);
    plat::TextOut(d.surface, d.font, 100, 45, "Edge", -1, kRed);
}

TEST(Text, EllipsisShortensALineToTheWidth) {
    Canvas c(300, 40);
    const char* text = "Several words that cannot fit";
    const int width = plat::MeasureText(c.font, "Several words", -1).width + 2;
    for (UINT flag : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS}) {
        RECT r{0, 0, width, 40};
        plat::DrawText(c.surface, c.font, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | flag, kRed);
        EXPECT_LE(r.right, width) << "flag " << flag;
        // The lower limit rules out a line cut down to little more than the dots.
        EXPECT_GT(r.right, width / 2);
    }
}

}  // namespace
