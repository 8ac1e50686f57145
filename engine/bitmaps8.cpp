// The 8-bit library's further routines.
#include "engine/bitmaps8.h"

#include "engine/shapes8_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// Static storage starts as all zeros, not as an identity table, so SetShape8Translation has to run
// before DrawShape8Translated; until then each index maps to colour 0.
uint8_t gShape8Translation[256];

namespace {

// A copy of the host's calls, all null until SetFadeServices8 fills it; FadeBitmapColours8 returns
// at once while getColour or setColour is null.
FadeServices8 sFade = {};

// The view's bitmap is usable and the view holds pixels: 0, else the result.
int32_t ViewState(const View8* view) {
    // The bitmap keeps its width and height minus one, so 0 is a valid size of one pixel and only
    // negative values are refused. The view's edges are not compared with the bitmap's size, so
    // the code below relies on them lying inside it.
    if (view == nullptr || view->bitmap == nullptr || view->bitmap->pixels == nullptr || view->bitmap->widthM1 < 0 ||
        view->bitmap->heightM1 < 0) {
        return kDraw8NoBitmap;
    }
    // The edges are inclusive: left equal to right is a view one pixel wide, and only a smaller
    // right edge makes it empty.
    if (view->right < view->left || view->bottom < view->top) return kDraw8NoView;
    return kDraw8Done;
}

// Bytes from one row to the next. Rows follow each other without padding, so a widthM1 of 639
// gives 640.
int64_t Stride(const View8* view) { return int64_t{view->bitmap->widthM1} + 1; }

uint8_t* At(const View8* view, int64_t ax, int64_t ay) { return view->bitmap->pixels + ay * Stride(view) + ax; }

// A rectangle of view coordinates clipped to the view, in bitmap coordinates;
// false when nothing is left.
bool ClipRect(const View8* view, int64_t x1, int64_t y1, int64_t x2, int64_t y2, int64_t* l, int64_t* t, int64_t* r,
              int64_t* b) {
    // Corners may come in either order. They are sorted as 64-bit values, so adding the view's
    // origin below can't overflow for extreme 32-bit arguments. With a view from 10 to 19, x from
    // -3 to 4 becomes 7 to 14 and is clipped to 10 to 14.
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    *l = std::max<int64_t>(view->left + x1, view->left);
    *t = std::max<int64_t>(view->top + y1, view->top);
    *r = std::min<int64_t>(view->left + x2, view->right);
    *b = std::min<int64_t>(view->top + y2, view->bottom);
    // Edges that crossed while clipping mean no overlap. The four outputs have been written by
    // then, so callers use them only on true.
    return *l <= *r && *t <= *b;
}

int32_t Fill(View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour, bool checker) {
    if (const int32_t state = ViewState(view)) return state;
    int64_t l, t, r, b;
    if (!ClipRect(view, x1, y1, x2, y2, &l, &t, &r, &b)) return kDraw8Outside;
    for (int64_t y = t; y <= b; ++y) {
        for (int64_t x = l; x <= r; ++x) {
            // Parity counts from the view's corner, not the rectangle's, so neighbouring checker
            // fills join without a seam. A fill starting at view pixel (1, 0) first colours (2,
            // 0).
            if (!checker || ((x - view->left) + (y - view->top)) % 2 == 0) *At(view, x, y) = colour;
        }
    }
    return kDraw8Done;
}

// The quarter wave: sin of 0.0 to 90.0 degrees in tenths, 16.16.
const std::array<int32_t, 901>& QuarterWave() {
    // Built on the first call and shared from then on. Both ends are stored, so entry 900 is
    // 65536, which needs more than 16 bits, and entry 300 (30 degrees) is 32768.
    static const std::array<int32_t, 901> table = [] {
        std::array<int32_t, 901> t{};
        for (int i = 0; i <= 900; ++i) {
            t[static_cast<size_t>(i)] =
                static_cast<int32_t>(std::lround(std::sin(i * 3.14159265358979323846 / 1800.0) * 65536.0));
        }
        return t;
    }();
    return table;
}

// Appends the codes of one row of `w` pixels, `transparent` ones skipped.
void CodeRow(const uint8_t* row, int32_t w, uint8_t transparent, std::vector<uint8_t>* out) {
    // Four codes make up a row: 1 and a count skips pixels, an even byte of twice the length
    // repeats the one colour after it, an odd byte of twice the length plus one precedes that many
    // literal pixels, and 0 ends the row. With T transparent, the row 5 5 5 7 8 T T becomes 6 5, 5
    // 7 8, 0.
    int32_t x = 0;
    while (x < w) {
        if (row[x] == transparent) {
            int32_t skip = 0;
            while (x + skip < w && row[x + skip] == transparent) ++skip;
            // Transparent pixels at the end of a row need no skip, since the end code covers them;
            // a wholly transparent row is a single 0.
            if (x + skip == w) break;
            x += skip;
            while (skip > 0) {
                // The count is one byte, so a longer gap is split: 300 pixels become skips of 255
                // and 45.
                const int32_t n = std::min(skip, 255);
                out->push_back(1);
                out->push_back(static_cast<uint8_t>(n));
                skip -= n;
            }
            continue;
        }
        // A run stops at 127 because its doubled length, 254, must still fit a byte. Longer runs
        // continue as another code in the next pass.
        int32_t run = 1;
        while (x + run < w && run < 127 && row[x + run] == row[x]) ++run;
        // Only three or more equal pixels become a run; pairs go into the literals below.
        if (run >= 3) {
            out->push_back(static_cast<uint8_t>(run * 2));
            out->push_back(row[x]);
            x += run;
            continue;
        }
        int32_t n = 1;
        // Literals end at a transparent pixel, at 127 pixels, or where three equal pixels begin,
        // so that the next pass can code those as a run.
        while (x + n < w && n < 127 && row[x + n] != transparent) {
            int32_t ahead = 1;
            while (x + n + ahead < w && ahead < 3 && row[x + n + ahead] == row[x + n]) ++ahead;
            if (ahead >= 3) break;
            ++n;
        }
        // At least one pixel is taken, so the smallest literal code is 3 and can't be mistaken for
        // the skip code 1.
        out->push_back(static_cast<uint8_t>(n * 2 + 1));
        out->insert(out->end(), row + x, row + x + n);
        x += n;
    }
    out->push_back(0);
}

}  // namespace

int32_t GetPixel8(const View8* view, int32_t x, int32_t y) {
    if (const int32_t state = ViewState(view)) return state;
    // Widened before adding, so an extreme coordinate falls outside the view instead of wrapping
    // back into it.
    const int64_t ax = int64_t{view->left} + x, ay = int64_t{view->top} + y;
    if (ax < view->left || ax > view->right || ay < view->top || ay > view->bottom) return kDraw8Outside;
    return *At(view, ax, ay);
}

int32_t PutPixel8(View8* view, int32_t x, int32_t y, uint8_t colour) {
    if (const int32_t state = ViewState(view)) return state;
    const int64_t ax = int64_t{view->left} + x, ay = int64_t{view->top} + y;
    if (ax < view->left || ax > view->right || ay < view->top || ay > view->bottom) return kDraw8Outside;
    *At(view, ax, ay) = colour;
    return kDraw8Done;
}

int32_t FillRect8(View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    return Fill(view, x1, y1, x2, y2, colour, /*checker=*/false);
}

int32_t CheckerFill8(View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    return Fill(view, x1, y1, x2, y2, colour, /*checker=*/true);
}

int32_t CopyView8(View8* dst, int32_t dx, int32_t dy, const View8* src, int32_t sx, int32_t sy, int32_t w, int32_t h,
                  const uint8_t* translation) {
    // With equal source and destination sizes the scaling ratio is 1, so each offset maps to
    // itself.
    return CopyView8Scaled(dst, dx, dy, w, h, src, sx, sy, w, h, translation);
}

int32_t CopyView8Scaled(View8* dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const View8* src, int32_t sx,
                        int32_t sy, int32_t sw, int32_t sh, const uint8_t* translation) {
    if (const int32_t state = ViewState(dst)) return state;
    if (const int32_t state = ViewState(src)) return state;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return kDraw8EmptyBox;
    int64_t l, t, r, b;
    // The box's last pixel is dw - 1 and dh - 1 on from its first, because ClipRect takes
    // inclusive corners.
    if (!ClipRect(dst, dx, dy, int64_t{dx} + dw - 1, int64_t{dy} + dh - 1, &l, &t, &r, &b)) return kDraw8Outside;
    for (int64_t y = t; y <= b; ++y) {
        // The offset is measured from the unclipped box, so clipping the destination does not
        // shift the picture. It can't be negative here, and the division rounds down: 10 source
        // rows drawn on 4 take rows 0, 2, 5 and 7.
        const int64_t fy = int64_t{src->top} + sy + (y - dst->top - dy) * sh / dh;
        // A destination pixel whose source falls outside the source view keeps its old value, and
        // the result is still kDraw8Done.
        if (fy < src->top || fy > src->bottom) continue;
        for (int64_t x = l; x <= r; ++x) {
            const int64_t fx = int64_t{src->left} + sx + (x - dst->left - dx) * sw / dw;
            if (fx < src->left || fx > src->right) continue;
            const uint8_t c = *At(src, fx, fy);
            *At(dst, x, y) = translation != nullptr ? translation[c] : c;
        }
    }
    return kDraw8Done;
}

void SetShape8Translation(const uint8_t* table256) {
    for (int i = 0; i < 256; ++i) gShape8Translation[i] = table256 != nullptr ? table256[i] : static_cast<uint8_t>(i);
}

int32_t DrawShape8Translated(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y) {
    return DrawShape8Through(view, file, ix, x, y, gShape8Translation);
}

int32_t DrawShape8Transformed(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y, int32_t scaleX,
                              int32_t scaleY, int32_t angleTenths) {
    // Without scaling and with whole turns, such as 0, 3600 or -3600 tenths, the ordinary routine
    // draws the shape and the resampling below is skipped.
    if (scaleX == 0x10000 && scaleY == 0x10000 && angleTenths % 3600 == 0) return DrawShape8(view, file, ix, x, y);
    if (const int32_t state = ViewState(view)) return state;
    uint32_t offset = 0;
    Shape8Header h{};
    if (!shapes8::ShapeAt(file, ix, &offset, &h)) return kDraw8Damaged;
    if (shapes8::BoxEmpty(h) || scaleX <= 0 || scaleY <= 0) return kDraw8EmptyBox;
    // Limits each side to 4096 pixels, which keeps the buffer below at 32 MiB or less and the
    // width and height within 32 bits.
    if (int64_t{h.x2} - h.x1 >= 4096 || int64_t{h.y2} - h.y1 >= 4096) return kDraw8Damaged;
    // The shape's pixels and which of them are set.
    const int32_t w = h.x2 - h.x1 + 1, hh = h.y2 - h.y1 + 1;
    // 16-bit cells leave room for -1 as "not set", since all 256 byte values are possible colours.
    std::vector<int16_t> px(static_cast<size_t>(w) * hh, -1);
    // Unpacks the whole shape before the view is touched, so a damaged one leaves it unchanged. A
    // run passes one byte for all its n pixels, other codes a byte for each. Columns outside the
    // box are dropped; rows are taken to lie within y1 to y2.
    const bool read =
        shapes8::WalkRows(file, offset, h, [&](int32_t row, int32_t col, int32_t n, bool run, const uint8_t* b) {
            for (int32_t k = 0; k < n; ++k) {
                const int64_t cx = int64_t{col} + k - h.x1;
                if (cx >= 0 && cx < w)
                    px[static_cast<size_t>(row - h.y1) * w + static_cast<size_t>(cx)] = run ? b[0] : b[k];
            }
        });
    if (!read) return kDraw8Damaged;
    // The destination's box: the four corners turned and scaled.
    const int32_t s = Sin16(angleTenths), c = Cos16(angleTenths);
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    // The corners use x2 + 1 and y2 + 1, the outer edges of the last pixels, so that the last
    // column and row are covered.
    for (const auto& corner :
         {std::pair<int64_t, int64_t>{h.x1, h.y1}, {h.x2 + 1, h.y1}, {h.x1, h.y2 + 1}, {h.x2 + 1, h.y2 + 1}}) {
        // Scale first, then turn. The loop below undoes the two in the reverse order, so a change
        // to one needs the matching change to the other.
        const int64_t sx = corner.first * scaleX / 65536, sy = corner.second * scaleY / 65536;
        const int64_t tx = (sx * c - sy * s) / 65536, ty = (sx * s + sy * c) / 65536;
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    const int64_t ox = int64_t{view->left} + x, oy = int64_t{view->top} + y;
    // The divisions above cut towards zero, so the box gets one more pixel on each side before it
    // is clipped; surplus pixels are rejected in the loop.
    const int64_t l = std::max<int64_t>(ox + minX - 1, view->left), r = std::min<int64_t>(ox + maxX + 1, view->right);
    const int64_t t = std::max<int64_t>(oy + minY - 1, view->top), b = std::min<int64_t>(oy + maxY + 1, view->bottom);
    if (l > r || t > b) return kDraw8Outside;
    // Walks destination pixels and looks up the source of each, so enlarging or turning the shape
    // leaves no holes.
    for (int64_t dy = t; dy <= b; ++dy) {
        for (int64_t dx = l; dx <= r; ++dx) {
            // Back through the turn, then the scale, at the pixel's centre.
            const int64_t u = (dx - ox) * 2 + 1, v = (dy - oy) * 2 + 1;
            const int64_t rx = (u * c + v * s) / 2, ry = (v * c - u * s) / 2;  // 16.16
            const int64_t fx = rx * 65536 / scaleX, fy = ry * 65536 / scaleY;  // 16.16 shape coordinates
            // Rounds down for negative values too. Plain division would take everything between -1
            // and 1 to column 0 and draw that column twice as wide.
            const int64_t sxp = (fx >= 0 ? fx : fx - 65535) / 65536 - h.x1;
            const int64_t syp = (fy >= 0 ? fy : fy - 65535) / 65536 - h.y1;
            if (sxp < 0 || sxp >= w || syp < 0 || syp >= hh) continue;
            const int16_t p = px[static_cast<size_t>(syp) * w + static_cast<size_t>(sxp)];
            if (p >= 0) *At(view, dx, dy) = static_cast<uint8_t>(p);
        }
    }
    return kDraw8Done;
}

std::vector<uint8_t> EncodeShape8(const View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                  uint8_t transparent) {
    std::vector<uint8_t> out;
    int64_t l, t, r, b;
    if (ViewState(view) != kDraw8Done || !ClipRect(view, x1, y1, x2, y2, &l, &t, &r, &b)) return out;
    const auto w = static_cast<int32_t>(r - l + 1), h = static_cast<int32_t>(b - t + 1);
    // Each side minus one has to fit 16 bits of the size field, so 65536 is the largest side that
    // can be coded.
    if (w > 0x10000 || h > 0x10000) return out;
    Shape8Header header{};
    // Width minus one in the high half, height minus one in the low half: 32 by 20 pixels give
    // 0x001F0013.
    header.size = (static_cast<uint32_t>(w - 1) << 16) + static_cast<uint32_t>(h - 1);
    header.x2 = w - 1;
    header.y2 = h - 1;
    out.resize(sizeof header);
    std::memcpy(out.data(), &header, sizeof header);
    for (int64_t y = t; y <= b; ++y) CodeRow(At(view, l, y), w, transparent, &out);
    return out;
}

bool GetShape8OpaqueBounds(const ShapeFile8* file, int32_t ix, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
    uint32_t offset = 0;
    Shape8Header h{};
    if (!shapes8::ShapeAt(file, ix, &offset, &h) || shapes8::BoxEmpty(h)) return false;
    // The edges start inverted. If no pixels are reported they stay so, and the r < l test below
    // returns false with the caller's values untouched.
    int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
    const bool read =
        shapes8::WalkRows(file, offset, h, [&](int32_t row, int32_t col, int32_t n, bool, const uint8_t*) {
            l = std::min<int64_t>(l, col);
            r = std::max<int64_t>(r, int64_t{col} + n - 1);
            t = std::min<int64_t>(t, row);
            b = std::max<int64_t>(b, row);
        });
    if (!read || r < l || l < INT32_MIN || r > INT32_MAX) return false;
    if (x1) *x1 = static_cast<int32_t>(l);
    if (y1) *y1 = static_cast<int32_t>(t);
    if (x2) *x2 = static_cast<int32_t>(r);
    if (y2) *y2 = static_cast<int32_t>(b);
    return true;
}

bool TranslateShape8Colours(ShapeFile8* file, int32_t ix, const uint8_t* table256) {
    uint32_t offset = 0;
    Shape8Header h{};
    if (table256 == nullptr || !shapes8::ShapeAt(file, ix, &offset, &h)) return false;
    // An empty box has no pixels to change and counts as success.
    if (shapes8::BoxEmpty(h)) return true;
    return shapes8::WalkRows(file, offset, h, [&](int32_t, int32_t, int32_t n, bool run, const uint8_t* bytes) {
        // WalkRows hands out a read-only pointer into the file's data; its distance from the start
        // gives the same place through the writable pointer.
        uint8_t* p = file->data + (bytes - file->data);
        // A run stores its colour once, so only one byte is replaced however many pixels it
        // covers. The change is made in place, so a second call maps the already mapped values
        // again.
        for (int32_t k = 0; k < (run ? 1 : n); ++k) p[k] = table256[p[k]];
    });
}

int32_t Sin16(int32_t angleTenths) {
    // The remainder keeps the sign of the angle, so -100 stays -100 and becomes 3500 on the next
    // line.
    int32_t a = angleTenths % 3600;
    if (a < 0) a += 3600;
    const auto& q = QuarterWave();
    // The other three quadrants mirror or negate the first: 2100 tenths (210 degrees) reads entry
    // 300 and gives -32768, which is -0.5.
    if (a <= 900) return q[static_cast<size_t>(a)];
    if (a <= 1800) return q[static_cast<size_t>(1800 - a)];
    if (a <= 2700) return -q[static_cast<size_t>(a - 1800)];
    return -q[static_cast<size_t>(3600 - a)];
}

// Cosine is sine 90 degrees further on. The sum is 64-bit so that angles near the int32_t limit
// don't overflow.
int32_t Cos16(int32_t angleTenths) { return Sin16(static_cast<int32_t>((int64_t{angleTenths} + 900) % 3600)); }

// Adding half a unit before the shift rounds to nearest, with exact halves going up: 1 times
// 0x8000 gives 1, and -1 times 0x8000 gives 0. The product must fit 32 bits after the shift.
int32_t MulFixed16(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} * b + 0x8000) >> 16); }

void RotatePoint16(int32_t* x, int32_t* y, int32_t angleTenths) {
    if (x == nullptr || y == nullptr) return;
    const int32_t s = Sin16(angleTenths), c = Cos16(angleTenths);
    // Both results are computed before either is stored, since each needs the old x and y. At 900
    // tenths the point (1.0, 0) becomes (0, 1.0).
    const int32_t nx = MulFixed16(*x, c) - MulFixed16(*y, s);
    const int32_t ny = MulFixed16(*x, s) + MulFixed16(*y, c);
    *x = nx;
    *y = ny;
}

int32_t ListColours8(const View8* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t* out) {
    if (const int32_t state = ViewState(view)) return state;
    int64_t l, t, r, b;
    if (!ClipRect(view, x1, y1, x2, y2, &l, &t, &r, &b)) return kDraw8Outside;
    // One flag for each index makes the list distinct and ascending, whatever order the pixels
    // come in.
    bool used[256] = {};
    for (int64_t y = t; y <= b; ++y) {
        for (int64_t x = l; x <= r; ++x) used[*At(view, x, y)] = true;
    }
    int32_t n = 0;
    for (int i = 0; i < 256; ++i) {
        // A null `out` only counts. Otherwise up to 256 bytes may be written.
        if (used[i] && out != nullptr) out[n] = static_cast<uint8_t>(i);
        if (used[i]) ++n;
    }
    return n;
}

int32_t CountPaletteBlocks8(const ShapeFile8* file) {
    const uint32_t count = std::min(GetShape8Count(file), kMaxShapes8);
    std::vector<uint32_t> seen;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0, n = 0;
        // Blocks are told apart by the offset PaletteAt reports, so shapes sharing a block count
        // once, and shapes for which it fails are left out.
        if (shapes8::PaletteAt(file, static_cast<int32_t>(i), &at, &n) &&
            std::find(seen.begin(), seen.end(), at) == seen.end()) {
            seen.push_back(at);
        }
    }
    return static_cast<int32_t>(seen.size());
}

// The struct is copied but the context pointer is passed on as it is, so what it points to must
// outlive any fade. Null clears the calls and turns fades off.
void SetFadeServices8(const FadeServices8* services) { sFade = services != nullptr ? *services : FadeServices8{}; }

void FadeBitmapColours8(const Bitmap8* bitmap, const uint8_t* target768, int32_t steps) {
    if (bitmap == nullptr || bitmap->pixels == nullptr || target768 == nullptr || sFade.getColour == nullptr ||
        sFade.setColour == nullptr || bitmap->widthM1 < 0 || bitmap->heightM1 < 0) {
        return;
    }
    // Zero or negative steps become one, which avoids dividing by zero below and goes straight to
    // the target.
    steps = std::max(steps, 1);
    bool used[256] = {};
    const int64_t count = (int64_t{bitmap->widthM1} + 1) * (int64_t{bitmap->heightM1} + 1);
    for (int64_t i = 0; i < count; ++i) used[bitmap->pixels[i]] = true;
    uint8_t start[768] = {};
    for (int i = 0; i < 256; ++i) {
        // Start colours are read once, before any colour is set, so each step is worked out from
        // the originals and rounding does not add up.
        if (used[i]) sFade.getColour(sFade.context, i, start + static_cast<ptrdiff_t>(i) * 3);
    }
    for (int32_t step = 1; step <= steps; ++step) {
        for (int i = 0; i < 256; ++i) {
            if (!used[i]) continue;
            uint8_t rgb[3];
            for (int k = 0; k < 3; ++k) {
                const int from = start[i * 3 + k], to = target768[i * 3 + k];
                // Multiplying before dividing makes the last step land exactly on the target: 10
                // to 20 in 4 steps shows 12, 15, 17 and 20.
                rgb[k] = static_cast<uint8_t>(from + (to - from) * step / steps);
            }
            sFade.setColour(sFade.context, i, rgb);
        }
        // The whole fade runs inside this call, so the pace call is what spreads it over time;
        // without one the steps follow each other at once.
        if (sFade.pace != nullptr) sFade.pace(sFade.context, step);
    }
}
