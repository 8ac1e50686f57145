#include "tests/engine/modal_fixture.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/main_loop.h"
#include "foundation/startup.h"
#include "foundation/text_draw.h"
#include "platform/window.h"

namespace {

LRESULT TrackingWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) {
        gMouseX = static_cast<int16_t>(GET_X_LPARAM(lParam));
        gMouseY = static_cast<int16_t>(GET_Y_LPARAM(lParam));
    }
    return MainWndProc(window, message, wParam, lParam);
}

}  // namespace

void ModalTest::SetUp() {
    WNDCLASS wc = {};
    wc.lpfnWndProc = TrackingWndProc;
    wc.lpszClassName = "ModalTestWindow";
    plat::RegisterClass(&wc);
    window_ = plat::CreateWindowEx(0, "ModalTestWindow", "modal test", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    gMainWindow = window_;
    ASSERT_EQ(plat::DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ASSERT_EQ(dd_->CreateSurface(&desc, &gPrimarySurface, nullptr), DD_OK);
    DDSCAPS caps = {DDSCAPS_BACKBUFFER};
    ASSERT_EQ(gPrimarySurface->GetAttachedSurface(&caps, &gBackSurface), DD_OK);
    gDirectDraw1 = dd_;
    gDirectDraw = dd_;
    gIs555 = 0;
    gSurfaceColorKey = kShapeTransparent565;
    ASSERT_TRUE(Orv16Init(dd_, gPrimarySurface, 0, gSurfaceColorKey));
    BuildBlendTable();
    gScreenTarget = SurfaceRect{0, 0, 800, 600, gBackSurface};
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
    if (gBackSurface != nullptr) gBackSurface->Release();
    if (gPrimarySurface != nullptr) gPrimarySurface->Release();
    gBackSurface = nullptr;
    gPrimarySurface = nullptr;
    gDirectDraw1 = nullptr;
    gDirectDraw = nullptr;
    if (dd_ != nullptr) dd_->Release();
    dd_ = nullptr;
    gMainWindow = nullptr;
}

bool ModalTest::PumpUntil(const std::function<bool()>& done, int passes) {
    for (int i = 0; i < passes && !done(); ++i) PumpMessagesOnce();
    return done();
}
