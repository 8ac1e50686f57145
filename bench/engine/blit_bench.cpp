// The blitters players feel on every frame, each beside a plain memcpy of
// the same number of bytes: a keyed 76 x 90 unit-sized shape (also beside a
// memcpy of its rows one by one), a full-screen BltFast and a full 800 x 600
// page update (flip and resynchronisation), and the view copied from a
// map-sized picture at full and at half size.
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/memory.h"
#include "foundation/shape_tables.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "tests/support/test_display.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kShapeWidth = 76;
constexpr int kShapeHeight = 90;
constexpr size_t kShapeBytes = size_t{kShapeWidth} * kShapeHeight * 2;
constexpr size_t kScreenBytes = size_t{800} * 600 * 2;

// The display of the headless backend with one keyed shape loaded: an
// ellipse of opaque pixels on a transparent ground, as a unit picture is.
struct Display {
    ShapeTable table = {};
    plat::Surface* picture = nullptr;  // a full-screen off-screen surface

    Display() {
        plat::DirectDraw* dd = OpenTestDisplay(OpenTestWindow("EngineBench", plat::DefWindowProc));
        if (dd == nullptr) std::abort();
        gGameActive = 1;

        ShapeImage16 shape = RawShape(kShapeWidth, kShapeHeight, [](int x, int y) {
            double dx = (x - kShapeWidth / 2.0) / (kShapeWidth / 2.0);
            double dy = (y - kShapeHeight / 2.0) / (kShapeHeight / 2.0);
            return dx * dx + dy * dy <= 1.0 ? static_cast<uint16_t>(x * 97 + y * 13) : kShapeTransparent565;
        });
        std::vector<uint8_t> image = ShapeFileImage({shape});
        FreeShape(&shape);
        if (!ParseShapeFile16(image.data(), image.size(), &table)) std::abort();

        if (plat::CreatePlainSurface(dd, 800, 600, &picture) != DD_OK) std::abort();
    }
};

Display& TheDisplay() {
    static Display display;
    return display;
}

void MemcpyBytes(benchmark::State& state, size_t bytes) {
    std::vector<uint8_t> from(bytes, 0x5A);
    std::vector<uint8_t> to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_KeyedShapeBlit76x90(benchmark::State& state) {
    Display& display = TheDisplay();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            BltShape(&gScreenTarget, &display.table, 0, 300, 200, DDBLT_WAIT | DDBLT_KEYSRC, nullptr));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kShapeBytes));
}
BENCHMARK(BM_KeyedShapeBlit76x90);

void BM_Memcpy76x90(benchmark::State& state) { MemcpyBytes(state, kShapeBytes); }
BENCHMARK(BM_Memcpy76x90);

// The same bytes copied as the blit must copy them: 90 rows of 152 bytes
// into rows 1,600 bytes apart on an 800 x 600 screen, a memcpy per row. The
// shape blit cannot beat this; one contiguous memcpy is the cache's limit.
void BM_RowByRowMemcpy76x90(benchmark::State& state) {
    std::vector<uint16_t> from(size_t{kShapeWidth} * kShapeHeight, 0x5A5A);
    std::vector<uint16_t> to(size_t{800} * 600);
    for (auto _ : state) {
        for (int y = 0; y < kShapeHeight; ++y) {
            std::memcpy(&to[static_cast<size_t>(200 + y) * 800 + 300], &from[static_cast<size_t>(y) * kShapeWidth],
                        size_t{kShapeWidth} * 2);
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kShapeBytes));
}
BENCHMARK(BM_RowByRowMemcpy76x90);

void BM_BltFastFullScreen(benchmark::State& state) {
    Display& display = TheDisplay();
    RECT whole = {0, 0, 800, 600};
    for (auto _ : state) {
        benchmark::DoNotOptimize(gBackSurface->BltFast(0, 0, display.picture, &whole, DDBLTFAST_WAIT));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kScreenBytes));
}
BENCHMARK(BM_BltFastFullScreen);

void BM_MemcpyFullScreen(benchmark::State& state) { MemcpyBytes(state, kScreenBytes); }
BENCHMARK(BM_MemcpyFullScreen);

// The view's copy from a map-sized picture (2560 x 2400) into an 800 x 530
// view of the back buffer: at full size, and at half size (the zoomed-out
// view: every other pixel of every other row of twice the area), both
// reported by the bytes written to the screen.
plat::Surface* MapSizedPicture() {
    static plat::Surface* picture = [] {
        TheDisplay();
        plat::Surface* surface = nullptr;
        if (plat::CreatePlainSurface(gDirectDraw, 2560, 2400, &surface) != DD_OK) std::abort();
        for (int i = 0; i < 2560 * 2400; ++i) surface->Pixels()[i] = static_cast<uint16_t>(i * 2654435761U >> 16);
        return surface;
    }();
    return picture;
}

void ViewBlit(benchmark::State& state, int scale) {
    plat::Surface* picture = MapSizedPicture();
    RECT view = {0, 0, 800, 530};
    RECT source = {300, 200, 300 + 800 * scale, 200 + 530 * scale};
    for (auto _ : state) benchmark::DoNotOptimize(gBackSurface->Blt(&view, picture, &source, DDBLT_WAIT, nullptr));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 800 * 530 * 2);
}
void BM_FullSizeViewBlit(benchmark::State& state) { ViewBlit(state, 1); }
BENCHMARK(BM_FullSizeViewBlit);
void BM_HalfSizeViewBlit(benchmark::State& state) { ViewBlit(state, 2); }
BENCHMARK(BM_HalfSizeViewBlit);

// A full update: the flip shows the back buffer and the whole screen is
// copied back into the new back buffer.
void BM_FullPageUpdate(benchmark::State& state) {
    TheDisplay();
    for (auto _ : state) {
        gFullUpdate = 1;
        benchmark::DoNotOptimize(UpdatePage(0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kScreenBytes));
}
BENCHMARK(BM_FullPageUpdate);

}  // namespace
