// Pop-up messages: the record filled and cut, its position kept on the
// screen, the shown pop-up closed (its area marked for repainting) before
// another one is shown, and the free-record search.
#include "engine/cursor.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/text_draw.h"
#include "tests/foundation/data_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Runs the pop-up functions against an 800 x 600 back buffer and reads the results from the global
// records and the dirty list. Setup zeroes the records and empties the list before each test, so
// the counts checked are totals. Where a test needs a tooltip area it writes gTooltipRect itself,
// and closing a pop-up copies that area into the dirty list.
class PopupMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateCountedSurface(&back_, 800, 600));
        gBackSurface = back_;
        std::memset(gPopupMessages, 0, sizeof gPopupMessages);
        ClearDirtyRects();
    }
    void TearDown() override {
        DeleteFonts();
        // The global is cleared before the release, so it never points at a surface that is gone.
        gBackSurface = nullptr;
        ReleaseCountedSurface(back_);
    }

    ShapeDisplay display_;
    plat::Surface* back_ = nullptr;
};

TEST_F(PopupMessageTest, AMessageIsCutTo127CharactersAndKeptOnTheScreen) {
    const std::string text(200, 'a');
    // The asked position (-5, 0) lies too near the corner on both axes, so each coordinate is
    // raised to 2.
    ShowPopupMessage(0, -5, 0, "%s", text.c_str());
    const PopupMessage& record = gPopupMessages[0];
    EXPECT_EQ(record.active, 1);
    EXPECT_EQ(std::strlen(record.text), 127u);
    EXPECT_EQ(record.x, 2);
    EXPECT_EQ(record.y, 2);
    EXPECT_GT(record.width, 0) << "the tooltip renderer measured it";
    EXPECT_EQ(record.height, kTextLineHeight);
}

TEST_F(PopupMessageTest, ASecondMessageClosesTheFirstAndRepaintsItsArea) {
    ShowPopupMessage(100, 100, 0, "%s", "first");
    gTooltipRect = RECT{100, 100, 400, 160};  // where the tooltip was saved
    // The list is emptied again so that the single entry counted below can only come from closing
    // the first message.
    ClearDirtyRects();

    ShowPopupMessage(300, 200, 0, "%s %d", "second", 2);
    EXPECT_STREQ(gPopupMessages[0].text, "second 2");
    EXPECT_EQ(gPopupMessages[0].active, 1);
    EXPECT_EQ(gPopupMessages[0].x, 300);
    ASSERT_EQ(gDirtyCount, 1);
    EXPECT_EQ(gDirtyRects[0].left, 100);
    EXPECT_EQ(gDirtyRects[0].top, 100);
    EXPECT_EQ(gDirtyRects[0].right, 400);
    EXPECT_EQ(gDirtyRects[0].bottom, 160);
}

TEST_F(PopupMessageTest, ClosingWithNoPopUpShownDoesNothing) {
    // A filled rectangle with no active record shows that the active flag, not the rectangle,
    // decides whether there is anything to close.
    gTooltipRect = RECT{100, 100, 400, 160};
    ClosePopupMessage();
    EXPECT_EQ(gDirtyCount, 0);

    ShowPopupMessage(100, 100, 0, "%s", "shown");
    ClosePopupMessage();
    EXPECT_EQ(gPopupMessages[0].active, 0);
    EXPECT_EQ(gDirtyCount, 1);
}

TEST_F(PopupMessageTest, FreeRecordsAreTakenInOrderUntilAllTenAreActive) {
    // Record 0 holds old text but is not active, so it still counts as free.
    std::strcpy(gPopupMessages[0].text, "old");
    gPopupMessages[1].active = 1;
    EXPECT_EQ(FindFreePopupSlot(), 0);
    EXPECT_EQ(gPopupMessages[0].active, 1);
    EXPECT_STREQ(gPopupMessages[0].text, "") << "a record taken is cleared";
    EXPECT_EQ(FindFreePopupSlot(), 2);

    for (PopupMessage& record : gPopupMessages) {
        record.active = 1;
        std::strcpy(record.text, "busy");
    }
    const PopupMessage before = gPopupMessages[5];
    EXPECT_EQ(FindFreePopupSlot(), -1);
    // -1 is what the search returns when it finds nothing, and passing it on must leave the
    // records untouched.
    ShowPopupMessage(50, 50, -1, "%s", "nowhere");
    for (const PopupMessage& record : gPopupMessages) EXPECT_STREQ(record.text, "busy");
    EXPECT_EQ(gPopupMessages[5].x, before.x);
    ShowPopupMessage(50, 50, kPopupMessageCount, "%s", "out of range");
    ShowPopupMessage(50, 50, 0, nullptr);
    EXPECT_STREQ(gPopupMessages[0].text, "busy");
}

}  // namespace
