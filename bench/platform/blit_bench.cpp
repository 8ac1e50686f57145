// A full-screen BltFast (plain and colour-keyed) and a 2:1 stretched Blt,
// each beside a memcpy of the same 960,000 bytes.
#include "platform/surface.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// The two surfaces of one benchmark: a keyed source of a chosen size and an 800 x 600 target
// without a key.
struct Pair {
    plat::DirectDraw* dd = nullptr;
    plat::Surface* src = nullptr;
    plat::Surface* dst = nullptr;

    Pair(int srcWidth, int srcHeight) {
        plat::DirectDrawCreate(nullptr, &dd, nullptr);
        src = Make(srcWidth, srcHeight, true);
        dst = Make(800, 600, false);
        // Every seventh pixel gets the key colour. Since 800 leaves 2 when divided by 7, the keyed
        // columns shift from row to row. A few others match it by value, such as i = 63519, which
        // is 0xF81F itself. The single index relies on rows lying end to end.
        for (int i = 0; i < srcWidth * srcHeight; ++i)
            src->Pixels()[i] = i % 7 == 0 ? 0xF81F : static_cast<uint16_t>(i);
    }
    ~Pair() {
        src->Release();
        dst->Release();
        dd->Release();
    }
    plat::Surface* Make(int w, int h, bool keyed) {
        DDSURFACEDESC desc{};
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (keyed ? DDSD_CKSRCBLT : 0);
        desc.dwWidth = static_cast<DWORD>(w);
        desc.dwHeight = static_cast<DWORD>(h);
        // Low and high are equal, so one colour is the key; it counts only when DDSD_CKSRCBLT is
        // set above.
        desc.ddckCKSrcBlt = DDCOLORKEY{0xF81F, 0xF81F};
        plat::Surface* s = nullptr;
        dd->CreateSurface(&desc, &s, nullptr);
        return s;
    }
};

constexpr int64_t kScreenBytes = 800 * 600 * 2;

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint16_t> a(800 * 600, 1), b(800 * 600);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kScreenBytes);
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_Memcpy);

void BM_BltFastFullScreen(benchmark::State& state) {
    Pair p(800, 600);
    // The benchmark's argument picks the mode: 0 copies all pixels, 1 skips those in the key
    // colour. Both report the full screen's bytes.
    const DWORD flags = state.range(0) ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY;
    for (auto _ : state) {
        p.dst->BltFast(0, 0, p.src, nullptr, flags | DDBLTFAST_WAIT);
        benchmark::DoNotOptimize(p.dst->Pixels());
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_BltFastFullScreen)->ArgName("keyed")->Arg(0)->Arg(1);

void BM_BltHalfSizeFullScreen(benchmark::State& state) {
    Pair p(1600, 1200);
    for (auto _ : state) {
        // Null rectangles mean the whole surfaces, so 1600 x 1200 shrinks to 800 x 600. The rate
        // counts the bytes written, a quarter of the source's.
        p.dst->Blt(nullptr, p.src, nullptr, DDBLT_WAIT, nullptr);
        benchmark::DoNotOptimize(p.dst->Pixels());
    }
    state.SetBytesProcessed(state.iterations() * kScreenBytes);
}
BENCHMARK(BM_BltHalfSizeFullScreen);

}  // namespace
