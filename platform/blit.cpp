// The two blits of the surfaces: Blt (colour fill, colour key, nearest-pixel
// stretch, mirror) and BltFast (unscaled copy, optional colour key). Every
// rectangle is checked before a pixel moves: an empty, inverted or
// out-of-surface one gives DDERR_INVALIDRECT.
#include "platform/internal.h"
#include "platform/surface.h"

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace plat {
namespace {

bool ValidRect(const RECT& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= width && r.bottom <= height;
}

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct Source {
    const uint16_t* pixels;  // first pixel of the source rectangle
    int stride;              // pixels per row
    int width;
    int height;
};

struct Effects {
    bool keyed;
    uint16_t key;
    bool mirrorLeftRight;
    bool mirrorUpDown;
};

// Rows of pixels. The keyed rows pick, pixel by pixel, the source unless it
// is the colour key, eight pixels at a time. The last block of a row may
// overlap the one before it: it is picked from the destination as it was
// before the row and stored last, so it writes what that block wrote (source
// and destination never overlap: see SourceOf).
#if defined(__SSE2__)
__m128i PickKeyed(__m128i source, __m128i target, __m128i keys) {
    const __m128i transparent = _mm_cmpeq_epi16(source, keys);
    return _mm_or_si128(_mm_and_si128(transparent, target), _mm_andnot_si128(transparent, source));
}
__m128i Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(uint16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
#endif

#if defined(__x86_64__)
// The same sixteen pixels at a time, on processors that can.
__attribute__((target("avx2"))) void KeyedRowWide(uint16_t* __restrict out, const uint16_t* __restrict in, int width,
                                                  uint16_t key) {
    const __m256i keys = _mm256_set1_epi16(static_cast<short>(key));
    const int last = width - 16;
    const __m256i lastSource = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + last));
    const __m256i lastTarget = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + last));
    const __m256i tail = _mm256_blendv_epi8(lastSource, lastTarget, _mm256_cmpeq_epi16(lastSource, keys));
    for (int x = 0; x < last; x += 16) {
        const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        const __m256i target = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_blendv_epi8(source, target, _mm256_cmpeq_epi16(source, keys)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + last), tail);
}

// Asked once, at start-up; the features are read here rather than relying on
// the order of the start-up routines.
const bool kWideRows = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void KeyedRow(uint16_t* __restrict out, const uint16_t* __restrict in, int width, uint16_t key) {
#if defined(__x86_64__)
    if (kWideRows && width >= 16) {
        KeyedRowWide(out, in, width, key);
        return;
    }
#endif
#if defined(__SSE2__)
    if (width >= 8) {
        const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
        const int last = width - 8;
        const __m128i tail = PickKeyed(Load(in + last), Load(out + last), keys);
        for (int x = 0; x < last; x += 8) Store(out + x, PickKeyed(Load(in + x), Load(out + x), keys));
        Store(out + last, tail);
        return;
    }
#endif
    for (int x = 0; x < width; ++x) out[x] = in[x] == key ? out[x] : in[x];
}

// Every other pixel of `in` (the half-size copy of the zoomed-out map): the
// even pixels of two blocks of eight, sign-extended to 32 bits and packed
// back without saturating.
void HalfRow(uint16_t* __restrict out, const uint16_t* __restrict in, int width) {
    ptrdiff_t x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= width; x += 8) {
        const __m128i low = _mm_srai_epi32(_mm_slli_epi32(Load(in + 2 * x), 16), 16);
        const __m128i high = _mm_srai_epi32(_mm_slli_epi32(Load(in + 2 * x + 8), 16), 16);
        Store(out + x, _mm_packs_epi32(low, high));
    }
#endif
    for (; x < width; ++x) out[x] = in[2 * x];
}

void KeyedHalfRow(uint16_t* __restrict out, const uint16_t* __restrict in, int width, uint16_t key) {
    ptrdiff_t x = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi16(static_cast<short>(key));
    for (; x + 8 <= width; x += 8) {
        const __m128i low = _mm_srai_epi32(_mm_slli_epi32(Load(in + 2 * x), 16), 16);
        const __m128i high = _mm_srai_epi32(_mm_slli_epi32(Load(in + 2 * x + 8), 16), 16);
        Store(out + x, PickKeyed(_mm_packs_epi32(low, high), Load(out + x), keys));
    }
#endif
    for (; x < width; ++x) {
        const uint16_t p = in[2 * x];
        if (p != key) out[x] = p;
    }
}

// Copies (and stretches by nearest pixel) `src` into the rectangle `d` of the
// destination pixels. The unscaled and the exact half-size copies, which
// every frame makes, take rows of their own.
void CopyPixels(uint16_t* dst, int dstStride, const RECT& d, const Source& src, const Effects& fx) {
    const int dw = d.right - d.left;
    const int dh = d.bottom - d.top;
    const bool mirrored = fx.mirrorLeftRight || fx.mirrorUpDown;
    uint16_t* first = dst + static_cast<size_t>(d.top) * dstStride + d.left;
    if (!mirrored && dw == src.width && dh == src.height) {
        for (int y = 0; y < dh; ++y) {
            const uint16_t* in = src.pixels + static_cast<size_t>(y) * src.stride;
            uint16_t* out = first + static_cast<size_t>(y) * dstStride;
            if (fx.keyed) {
                KeyedRow(out, in, dw, fx.key);
            } else {
                std::memcpy(out, in, static_cast<size_t>(dw) * 2);
            }
        }
        return;
    }
    if (!mirrored && 2 * dw == src.width && 2 * dh == src.height) {
        for (int y = 0; y < dh; ++y) {
            const uint16_t* in = src.pixels + static_cast<size_t>(2 * y) * src.stride;
            uint16_t* out = first + static_cast<size_t>(y) * dstStride;
            if (fx.keyed) {
                KeyedHalfRow(out, in, dw, fx.key);
            } else {
                HalfRow(out, in, dw);
            }
        }
        return;
    }
    std::vector<int> columns(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) {
        int sx = static_cast<int>(static_cast<int64_t>(x) * src.width / dw);
        columns[static_cast<size_t>(x)] = fx.mirrorLeftRight ? src.width - 1 - sx : sx;
    }
    for (int y = 0; y < dh; ++y) {
        int sy = static_cast<int>(static_cast<int64_t>(y) * src.height / dh);
        if (fx.mirrorUpDown) sy = src.height - 1 - sy;
        const uint16_t* in = src.pixels + static_cast<size_t>(sy) * src.stride;
        uint16_t* out = first + static_cast<size_t>(y) * dstStride;
        if (fx.keyed) {
            for (int x = 0; x < dw; ++x) {
                uint16_t p = in[columns[static_cast<size_t>(x)]];
                if (p != fx.key) out[x] = p;
            }
        } else {
            for (int x = 0; x < dw; ++x) out[x] = in[columns[static_cast<size_t>(x)]];
        }
    }
}

// The source rectangle as pixels to read; a copy when it overlaps the
// destination on the same surface, so the blit reads what was there before.
Source SourceOf(const Surface* src, const RECT& s, bool sameSurfaceOverlap, std::vector<uint16_t>* scratch) {
    const int w = s.right - s.left;
    const int h = s.bottom - s.top;
    const uint16_t* first = src->Pixels() + static_cast<size_t>(s.top) * src->Width() + s.left;
    if (!sameSurfaceOverlap) return Source{first, src->Width(), w, h};
    scratch->resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(scratch->data() + static_cast<size_t>(y) * w, first + static_cast<size_t>(y) * src->Width(),
                    static_cast<size_t>(w) * 2);
    }
    return Source{scratch->data(), w, w, h};
}

}  // namespace

HRESULT Surface::Blt(RECT* dstRect, Surface* src, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
    if ((flags & (DDBLT_COLORFILL | DDBLT_DDFX)) && !fx) return DDERR_INVALIDPARAMS;
    const bool colorFill = (flags & DDBLT_COLORFILL) != 0;
    if (!colorFill && !src) return DDERR_INVALIDPARAMS;
    std::unique_lock<std::recursive_mutex> lock;
    if (IsPage() || (!colorFill && src->IsPage())) lock = std::unique_lock<std::recursive_mutex>(PageMutex());
    if (Lost() || (!colorFill && src->Lost())) return DDERR_SURFACELOST;

    RECT d = dstRect ? *dstRect : RECT{0, 0, width_, height_};
    if (!ValidRect(d, width_, height_)) return DDERR_INVALIDRECT;
    if (colorFill) {
        const auto color = static_cast<uint16_t>(fx->dwFillColor);
        for (int y = d.top; y < d.bottom; ++y) {
            uint16_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
            std::fill(row + d.left, row + d.right, color);
        }
        if (IsPrimary()) detail::PageChanged();
        return DD_OK;
    }
    RECT s = srcRect ? *srcRect : RECT{0, 0, src->width_, src->height_};
    if (!ValidRect(s, src->width_, src->height_)) return DDERR_INVALIDRECT;

    Effects effects{};
    effects.keyed = (flags & DDBLT_KEYSRC) && src->hasColorKey_;
    effects.key = src->colorKey_;
    if (flags & DDBLT_DDFX) {
        effects.mirrorLeftRight = (fx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
        effects.mirrorUpDown = (fx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
    }
    std::vector<uint16_t> scratch;
    Source source = SourceOf(src, s, src == this && Overlap(s, d), &scratch);
    CopyPixels(pixels_.data(), width_, d, source, effects);
    if (IsPrimary()) detail::PageChanged();
    return DD_OK;
}

HRESULT Surface::BltFast(DWORD x, DWORD y, Surface* src, RECT* srcRect, DWORD flags) {
    if (!src) return DDERR_INVALIDPARAMS;
    std::unique_lock<std::recursive_mutex> lock;
    if (IsPage() || src->IsPage()) lock = std::unique_lock<std::recursive_mutex>(PageMutex());
    if (Lost() || src->Lost()) return DDERR_SURFACELOST;

    RECT s = srcRect ? *srcRect : RECT{0, 0, src->width_, src->height_};
    if (!ValidRect(s, src->width_, src->height_)) return DDERR_INVALIDRECT;
    const int64_t right = static_cast<int64_t>(x) + (s.right - s.left);
    const int64_t bottom = static_cast<int64_t>(y) + (s.bottom - s.top);
    if (right > width_ || bottom > height_) return DDERR_INVALIDRECT;
    RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right), static_cast<LONG>(bottom)};

    Effects effects{};
    effects.keyed = (flags & DDBLTFAST_SRCCOLORKEY) && src->hasColorKey_;
    effects.key = src->colorKey_;
    std::vector<uint16_t> scratch;
    Source source = SourceOf(src, s, src == this && Overlap(s, d), &scratch);
    CopyPixels(pixels_.data(), width_, d, source, effects);
    if (IsPrimary()) detail::PageChanged();
    return DD_OK;
}

}  // namespace plat
