// One frame of the software cursor as the cursor thread draws it: the
// background saved under a 130 x 110 rectangle, the keyed 32 x 32 pointer
// drawn on the visible page, the background put back; and the small move,
// one 280 x 240 round trip through the work surface. Each beside a memcpy of
// the bytes it moves.
#include "engine/cursor.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "platform/headless.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "tests/support/test_display.h"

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
    plat::Surface* surface = nullptr;
    if (plat::CreatePlainSurface(dd, width, height, &surface) != DD_OK) std::abort();
    return surface;
}

// The headless display with the cursor's surfaces and a mouse set whose
// frame 0 is an arrow-like triangle on a transparent ground, shown at (300, 200).
struct CursorDisplay {
    CursorDisplay() {
        plat::DirectDraw* dd = OpenTestDisplay(OpenTestWindow("CursorBench", plat::DefWindowProc));
        if (dd == nullptr) std::abort();
        gGameActive = 1;
        gCursorSaveSurface[0] = NewSurface(dd, 140, 120);
        gCursorSaveSurface[1] = NewSurface(dd, 140, 120);
        gCursorWorkSurface = NewSurface(dd, 280, 240);

        ShapeImage16 shape = RawShape(kPointerSide, kPointerSide, [](int x, int y) {
            return x <= y ? static_cast<uint16_t>(0x07E0 + x) : kShapeTransparent565;
        });
        std::vector<uint8_t> image = ShapeFileImage({shape});
        FreeShape(&shape);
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
