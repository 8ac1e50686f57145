// The two blits of the surfaces: Blt (colour fill, colour key, nearest-pixel
// stretch, mirror) and BltFast (unscaled copy, optional colour key). Every
// rectangle is checked before a pixel moves: an empty, inverted or
// out-of-surface one gives DDERR_INVALIDRECT.
#include "platform/internal.h"
#include "platform/surface.h"

#include <algorithm>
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

// One unscaled keyed row, written as a select so the compiler copies many
// pixels at once (source and destination never overlap: see SourceOf).
void KeyedRow(uint16_t* __restrict out, const uint16_t* __restrict in, int width, uint16_t key) {
    for (int x = 0; x < width; ++x) out[x] = in[x] == key ? out[x] : in[x];
}

// Copies (and stretches by nearest pixel) `src` into the rectangle `d` of the
// destination pixels.
void CopyPixels(uint16_t* dst, int dstStride, const RECT& d, const Source& src, const Effects& fx) {
    const int dw = d.right - d.left;
    const int dh = d.bottom - d.top;
    const bool unscaled = !fx.mirrorLeftRight && dw == src.width;
    const bool plain = unscaled && !fx.keyed;
    std::vector<int> columns;
    if (!unscaled) {
        columns.resize(static_cast<size_t>(dw));
        for (int x = 0; x < dw; ++x) {
            int sx = static_cast<int>(static_cast<int64_t>(x) * src.width / dw);
            columns[static_cast<size_t>(x)] = fx.mirrorLeftRight ? src.width - 1 - sx : sx;
        }
    }
    for (int y = 0; y < dh; ++y) {
        int sy = static_cast<int>(static_cast<int64_t>(y) * src.height / dh);
        if (fx.mirrorUpDown) sy = src.height - 1 - sy;
        const uint16_t* in = src.pixels + static_cast<size_t>(sy) * src.stride;
        uint16_t* out = dst + static_cast<size_t>(d.top + y) * dstStride + d.left;
        if (plain) {
            std::memcpy(out, in, static_cast<size_t>(dw) * 2);
        } else if (unscaled) {
            KeyedRow(out, in, dw, fx.key);
        } else if (fx.keyed) {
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
