/*
 * Puts the global state the modal loops run on at known values before each test and releases the
 * window's display after it. The window is opened first, because the display is opened on it.
 * Mouse messages pass through a procedure that records the pointer before the program's own
 * procedure handles them.
 */
#include "tests/engine/modal_fixture.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "app/main_loop.h"
#include "foundation/text_draw.h"
#include "platform/window.h"
#include "tests/support/test_display.h"

namespace {

LRESULT TrackingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The range covers moves and the left and right buttons. The position is stored first, so that
    // MainWndProc works with the one this message brought.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) {
        gMouseX = static_cast<int16_t>(GET_X_LPARAM(lParam));
        gMouseY = static_cast<int16_t>(GET_Y_LPARAM(lParam));
    }
    return MainWndProc(window, message, wParam, lParam);
}

}  // namespace

void ModalTest::SetUp() {
    window_ = OpenTestWindow("ModalTestWindow", TrackingWndProc);
    ASSERT_NE(window_, nullptr);
    gMainWindow = window_;
    dd_ = OpenTestDisplay(window_);
    ASSERT_NE(dd_, nullptr);
    gAppAlive = 1;
    gGameActive = 1;
    gScreenDirty = 0;
    ClearDirtyRects();
    gGameMode = GAME_TITLE;
    gPrevGameMode = GAME_NONE;
    // No table of an earlier test stays current.
    gHotSpotList = nullptr;
    gPrevHotSpotList = nullptr;
    gHotSpotCount = 0;
    gPrevHotSpotCount = 0;
    gPressedHotSpot = -1;
}

void ModalTest::TearDown() {
    DeleteFonts();
    CloseTestDisplay(dd_);
    dd_ = nullptr;
    gMainWindow = nullptr;
}

bool ModalTest::PumpUntil(const std::function<bool()>& done, int passes) {
    // The condition is asked before each pass, so nothing more is pumped once it holds.
    for (int i = 0; i < passes && !done(); ++i) PumpMessagesOnce();
    return done();
}
