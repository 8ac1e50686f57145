// A full page of wrapped text, as the briefing, encyclopedia and notice
// panes draw it: shadowed and word-wrapped in 18-pixel lines over most of the
// screen, with the line count and page-break search the scrolling panes use.
#include "engine/page_output.h"
#include "foundation/draw_targets.h"
#include "foundation/text_draw.h"
#include "platform/surface.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

struct Page {
    plat::DirectDraw* dd = nullptr;
    plat::Surface* back = nullptr;
    std::string text;
    SurfaceRect pane = {20, 20, 780, 580, nullptr};

    Page() {
        if (plat::DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK ||
            plat::CreatePlainSurface(dd, 800, 600, &back) != DD_OK) {
            std::abort();
        }
        gBackSurface = back;
        gScreenTarget = SurfaceRect{0, 0, 800, 600, back};
        pane.surface = back;
        // About 30 lines of 760 pixels: the format buffer's worth of text.
        const std::string sentence = "The river crossing at Halden must be held until the relief column arrives. ";
        while (text.size() + sentence.size() < kTextFormatBufferSize - 1) text += sentence;
        SelectTextColor(9);
    }
};

Page& ThePage() {
    static Page page;
    return page;
}

void BM_WrappedPage(benchmark::State& state) {
    Page& page = ThePage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PrintWrapped(0, page.text.c_str(), &page.pane, 0));
        ClearDirtyRects();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.text.size()));
}
BENCHMARK(BM_WrappedPage);

void BM_CountTextLines(benchmark::State& state) {
    Page& page = ThePage();
    for (auto _ : state) benchmark::DoNotOptimize(CountTextLines(page.text.c_str(), &page.pane));
}
BENCHMARK(BM_CountTextLines);

// The second page of a scrolled pane: the break after its first 10 lines.
void BM_PageBreak(benchmark::State& state) {
    Page& page = ThePage();
    for (auto _ : state) benchmark::DoNotOptimize(FindTextPageBreak(page.text.c_str(), 10, &page.pane));
}
BENCHMARK(BM_PageBreak);

}  // namespace
