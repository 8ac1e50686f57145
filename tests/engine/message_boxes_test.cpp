// The notice box and the message box, driven by scripted clicks: the answer
// clicked comes back, the notice scrolls only while there is more to show,
// the clicks that must not close a box do not, texts longer than a box are
// clipped to its text area, and the mode, the previous-mode record and a
// quit message are as the loop found them.
#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"
#include "foundation/program.h"
#include "foundation/text_draw.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/engine/display_fixture.h"
#include "tests/engine/modal_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace hl = plat::headless;

constexpr uint16_t kBoxColour = 0x4208;  // the boxes' pictures: neither text colour nor shadow
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

// Points on the boxes' buttons and outside them.
constexpr int kDownX = 349, kDownY = 308;
constexpr int kUpX = 451, kUpY = 308;
constexpr int kNoX = 370, kNoY = 307;
constexpr int kYesX = 430, kYesY = 307;

// Makes one solid frame for each size given, so a table can get several. The shapes are turned
// into the image of a shape file and parsed from it, which fills the table the way a file would.
// The shapes are freed here; the table is the caller's to free.
void LoadOneFrame(ShapeTable* table, const std::vector<std::pair<int, int>>& sizes) {
    std::vector<ShapeImage16> shapes;
    for (auto [w, h] : sizes) shapes.push_back(RawShape(w, h, [](int, int) { return kBoxColour; }));
    std::vector<uint8_t> image = ShapeFileImage(shapes);
    ASSERT_TRUE(ParseShapeFile16(image.data(), image.size(), table));
    for (ShapeImage16& shape : shapes) FreeShape(&shape);
}

// No line break follows the last line, so Lines(12) is 12 lines and not 12 and an empty one.
std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + (i < count ? "\n" : "");
    return text;
}

int QueuedQuitCode() {
    MSG msg;
    // Messages ahead of the quit are thrown away and the quit itself is removed, so a second call
    // can only report a later quit.
    while (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
    }
    return -1;
}

// The bounds start inside out so that the first pixel found sets all four; right and bottom are
// one past the last pixel. Without any ink they would pass the limits the tests put on them, so
// count has to be checked too.
struct InkBox {
    int left = 800, top = 600, right = -1, bottom = -1, count = 0;
};

InkBox InkOf(uint16_t colour) {
    InkBox ink;
    const uint16_t* pixels = gBackSurface->Pixels();
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (pixels[y * 800 + x] != colour) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
            ++ink.count;
        }
    }
    return ink;
}

class BoxTest : public ModalTest {
protected:
    void SetUp() override {
        ModalTest::SetUp();
        // Comes after the base SetUp, which puts GAME_NONE here. A mode other than the title tells
        // a restored record from one left at the interrupted mode.
        gPrevGameMode = GAME_WAR_ROOM;
        LoadOneFrame(&gTextBlokShapes, {{480, 180}});
        LoadOneFrame(&gYesNoShapes, {{160, 136}});
        LoadOneFrame(&gViewUnitShapes, {{4, 4}, {800, 600}});
    }
    void TearDown() override {
        // The frames are released while the display is still open; the base TearDown closes it.
        FreeShapeTable(&gTextBlokShapes);
        FreeShapeTable(&gYesNoShapes);
        FreeShapeTable(&gViewUnitShapes);
        ModalTest::TearDown();
    }
    void ExpectBackOnTheTitle() {
        EXPECT_EQ(gGameMode, GAME_TITLE);
        EXPECT_EQ(gPrevGameMode, GAME_WAR_ROOM) << "the previous-mode record is restored";
    }
};

TEST_F(BoxTest, TheNoticeScrollsOnlyWhileThereIsMoreToShowAndAClickElsewhereClosesIt) {
    for (int i = 0; i < 6; ++i) hl::Click(kDownX, kDownY);  // 12 lines, 7 shown: 5 steps down at most
    hl::Click(kUpX, kUpY);
    hl::Click(600, 100);
    hl::Click(600, 100);  // a backstop that must be left over
    ShowNoticeBox(0, 9, "%s", Lines(12).c_str());
    EXPECT_EQ(gNoticeLineCount, 12);
    // Five of the six clicks move the first line to 5, the sixth finds nothing more to show, and
    // the click on the up button brings it back to 4.
    EXPECT_EQ(gNoticeFirstLine, 4);
    EXPECT_FALSE(hl::ScriptDone()) << "the first click elsewhere closed the box";
    ExpectBackOnTheTitle();
}

// With 9 lines and 7 shown, two steps down are possible. A first line of 1 shows that the right
// press did not scroll and that the last click was not used, as it would have made it 2.
TEST_F(BoxTest, ARightPressClosesTheNoticeExceptOnTheScrollButtons) {
    hl::Click(kDownX, kDownY, true);  // nothing
    hl::Click(kDownX, kDownY);        // one line down: the box is still up
    hl::Click(100, 500, true);        // closes
    hl::Click(kDownX, kDownY);        // left over
    ShowNoticeBox(0, 9, "%s", Lines(9).c_str());
    EXPECT_EQ(gNoticeFirstLine, 1);
    EXPECT_FALSE(hl::ScriptDone());
    ExpectBackOnTheTitle();
}

// A single line leaves nothing to scroll to, so the first two clicks change nothing and the third,
// off the buttons, closes the box. The text and the button flags can still be read after the call.
TEST_F(BoxTest, AShortNoticeCannotScrollAndItsScrollButtonsShowNoHover) {
    hl::Click(kDownX, kDownY);
    hl::Click(kUpX, kUpY);
    hl::Click(700, 50);
    ShowNoticeBox(1, 9, "%s %d", "only", 7);
    EXPECT_STREQ(gNoticeText, "only 7");
    EXPECT_EQ(gNoticeFirstLine, 0);
    EXPECT_TRUE(gNoticeButtons[0].flags & BTN_NO_HOVER);
    EXPECT_TRUE(gNoticeButtons[1].flags & BTN_NO_HOVER);
    ExpectBackOnTheTitle();
}

TEST_F(BoxTest, TheMessageBoxReturnsTheAnswerClickedAndIgnoresEverythingElse) {
    struct Case {
        const char* name;
        std::function<void()> script;
        uint8_t answer;
    };
    const Case cases[] = {
        {"Yes", [] { hl::Click(kYesX, kYesY); }, 1},
        {"No", [] { hl::Click(kNoX, kNoY); }, 0},
        {"Esc, right clicks and clicks outside do nothing",
         [] {
             hl::Press(VK_ESCAPE);
             hl::Press(VK_RETURN);
             // A right click on No itself must not count as No: the answer still comes from the
             // last click, on Yes.
             hl::Click(kNoX, kNoY, true);
             hl::Click(100, 100, true);
             hl::Click(100, 100);
             hl::Click(kYesX, kYesY);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window and an empty script. This undoes the SetUp of the framework
        // or of the case before; the framework's own TearDown then serves the last case.
        TearDown();
        hl::Reset();
        SetUp();
        c.script();
        EXPECT_EQ(ShowMessageBox(1, 9, "%s?", "Really"), c.answer);
        EXPECT_EQ(gMessageText, nullptr) << "the text went with the call";
        ExpectBackOnTheTitle();
    }
}

// No clicks are scripted, so only the quit can end the boxes. Reading the code takes the quit off
// the queue, so the second half meets 6 alone.
TEST_F(BoxTest, AQuitEndsTheBoxesAndIsPutBack) {
    plat::PostQuitMessage(5);
    ShowNoticeBox(0, 0, "%s", "closing");
    ExpectBackOnTheTitle();
    EXPECT_EQ(QueuedQuitCode(), 5);

    plat::PostQuitMessage(6);
    EXPECT_EQ(ShowMessageBox(0, 0, "%s", "sure?"), 0) << "no Yes without the player";
    ExpectBackOnTheTitle();
    EXPECT_EQ(QueuedQuitCode(), 6);
}

TEST_F(BoxTest, WithoutTheGameWindowTheBoxesReturnAtOnce) {
    gMainWindow = nullptr;
    ShowNoticeBox(0, 0, "%s", "unseen");
    EXPECT_EQ(ShowMessageBox(0, 0, "%s", "unseen"), 0);
    ExpectBackOnTheTitle();
}

TEST_F(BoxTest, TextsLongerThanTheirBoxAreCutAndClipped) {
    std::string longText;
    while (longText.size() < 3000) longText += "The enemy holds the ford and the hill beyond it. ";
    // SetNoticeText prepares the text without running the box, so it can be drawn on its own
    // below. One byte of kNoticeTextSize is kept for the terminating zero.
    SetNoticeText(0, 9, "%s", longText.c_str());
    EXPECT_EQ(std::strlen(gNoticeText), static_cast<size_t>(kNoticeTextSize - 1));
    EXPECT_GT(gNoticeLineCount, kNoticeVisibleLines);

    // A background that is neither the text nor the shadow colour, so that InkOf finds only what
    // the box draws.
    FillSurface(gBackSurface, 0x1234);
    DrawNoticeBox();
    InkBox text = InkOf(kWhite);
    InkBox shadow = InkOf(kBlack);
    EXPECT_GT(text.count, 0);
    EXPECT_GE(text.left, 193);
    EXPECT_LE(text.right, 604);
    EXPECT_GE(text.top, 167 - 4);
    EXPECT_LE(text.bottom, 279 - 4) << "the text area, lifted as all text";
    EXPECT_LE(shadow.right, 604 + 2);
    EXPECT_LE(shadow.bottom, 279 - 4 + 2);

    FillSurface(gBackSurface, 0x1234);
    // DrawMessageBox takes its text through this pointer. It is set by hand here and cleared after
    // the drawing, because it points into a local string.
    gMessageText = longText.c_str();
    gMessageColour = 9;
    DrawMessageBox();
    gMessageText = nullptr;
    text = InkOf(kWhite);
    EXPECT_GT(text.count, 0);
    EXPECT_GE(text.left, 333);
    EXPECT_LE(text.right, 466);
    EXPECT_LE(text.bottom, 284 - 4);
}

}  // namespace
