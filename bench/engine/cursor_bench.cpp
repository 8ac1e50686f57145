// One frame of the software cursor as the cursor thread draws it: the
// background saved under a 130 x 110 rectangle, the keyed 32 x 32 pointer
// drawn on the visible page, the background put back; and the small move,
// one 280 x 240 round trip through the work surface. Each beside a memcpy of
// the bytes it moves.
#include "engine/cursor.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/main_loop.h"
#include "foundation/shape_tables.h"
#include "platform/headless.h"
#include "platform/surface.h"
#include "platform/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kPointerSide = 32;
constexpr size_t kSaveBytes = size_t{130} * 110 * 2;
constexpr size_t kPointerBytes = size_t{kPointerSide} * kPointerSide * 2;
constexpr size_t kWorkBytes = size_t{280} * 240 * 2;

plat::Surface* NewSurface(plat::DirectDraw* dd, int width, int height) {
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    plat::Surface* surface = nullptr;
    if (dd->CreateSurface(&desc, &surface, nullptr) != DD_OK) std::abort();
    return surface;
}

// The headless display with the cursor's surfaces and a mouse set whose
// frame 0 is an arrow-like triangle on a transparent ground, shown at (300, 200).
struct CursorDisplay {
    CursorDisplay() {
        WNDCLASS wc = {};
        wc.lpfnWndProc = plat::DefWindowProc;
        wc.lpszClassName = "CursorBench";
        plat::RegisterClass(&wc);
        HWND window = plat::CreateWindowEx(0, "CursorBench", "bench", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                           nullptr, nullptr);
        plat::DirectDraw* dd = nullptr;
        DDSURFACEDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        DDSCAPS caps = {DDSCAPS_BACKBUFFER};
        if (plat::DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK ||
            dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK ||
            dd->CreateSurface(&desc, &gPrimarySurface, nullptr) != DD_OK ||
            gPrimarySurface->GetAttachedSurface(&caps, &gBackSurface) != DD_OK) {
            std::abort();
        }
        gDirectDraw1 = dd;
        gDirectDraw = dd;
        gSurfaceColorKey = kShapeTransparent565;
        Orv16Init(dd, gPrimarySurface, 0, kShapeTransparent565);
        gGameActive = 1;
        gCursorSaveSurface[0] = NewSurface(dd, 140, 120);
        gCursorSaveSurface[1] = NewSurface(dd, 140, 120);
        gCursorWorkSurface = NewSurface(dd, 280, 240);

        ShapeImage16 shape = {};
        shape.header.width = kPointerSide;
        shape.header.height = kPointerSide;
        shape.header.dataSize = static_cast<int32_t>(kPointerBytes);
        std::vector<uint16_t> pixels(size_t{kPointerSide} * kPointerSide);
        for (int y = 0; y < kPointerSide; ++y) {
            for (int x = 0; x < kPointerSide; ++x) {
                const uint16_t opaque = static_cast<uint16_t>(0x07E0 + x);
                pixels[size_t(y) * kPointerSide + x] = x <= y ? opaque : kShapeTransparent565;
            }
        }
        std::vector<uint8_t> image(4 + sizeof(ShapeHeader16) + kPointerBytes);
        int32_t count = 1;
        std::memcpy(image.data(), &count, 4);
        std::memcpy(image.data() + 4, &shape.header, sizeof(ShapeHeader16));
        std::memcpy(image.data() + 4 + sizeof(ShapeHeader16), pixels.data(), kPointerBytes);
        if (!ParseShapeFile16(image.data(), image.size(), &gMouseShapes)) std::abort();

        // The pointer shown at (300, 200) by one tick of the thread's work.
        plat::headless::MoveMouse(300, 200);
        MSG msg;
        while (!plat::headless::ScriptDone()) plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
        ShowMouseCursor();
        SetCursorShape(kCursorPointerFrame);
        UpdateCursor();
        if (gCursorFrame != kCursorPointerFrame) std::abort();
    }
};

CursorDisplay& Display() {
    static CursorDisplay display;
    return display;
}

void BM_CursorFrame(benchmark::State& state) {
    Display();
    RECT rect;
    RECT saveRect;
    for (auto _ : state) {
        SaveUnderCursor(gPrimarySurface, gCursorSaveSurface[0], &rect, &saveRect);
        DrawMouseCursor(1);
        RestoreUnderCursor(gPrimarySurface, gCursorSaveSurface[0], &rect, &saveRect);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{2 * kSaveBytes + kPointerBytes});
}
BENCHMARK(BM_CursorFrame);

void BM_CursorSmallMove(benchmark::State& state) {
    Display();
    int step = 0;
    for (auto _ : state) {
        const int x = (step++ & 1) ? 340 : 300;
        MoveCursor(std::min<int>(x, gMouseX) - gCursorHotX, 200 - gCursorHotY, x, 200);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{2 * kWorkBytes + 2 * kSaveBytes});
}
BENCHMARK(BM_CursorSmallMove);

// The yardstick: plain copies of the bytes a cursor frame moves.
void BM_CursorFrameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> screen(size_t{800} * 600 * 2, 1);
    std::vector<uint8_t> save(kSaveBytes);
    for (auto _ : state) {
        for (int row = 0; row < 110; ++row) std::memcpy(save.data() + row * 260, screen.data() + row * 1600, 260);
        for (int row = 0; row < kPointerSide; ++row) {
            std::memcpy(screen.data() + row * 1600, save.data() + row * 64, 64);
        }
        for (int row = 0; row < 110; ++row) std::memcpy(screen.data() + row * 1600, save.data() + row * 260, 260);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{2 * kSaveBytes + kPointerBytes});
}
BENCHMARK(BM_CursorFrameMemcpy);

}  // namespace
