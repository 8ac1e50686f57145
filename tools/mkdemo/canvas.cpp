/*
 * Paints 16-bit pictures in memory, with one colour value, kKey, standing for a transparent pixel.
 * Colours are packed by Rgb, and both Put and FillRect replace an accidental key colour, so holes
 * come from Erase, Clear or a canvas's first fill. The shapes end in Put or FillRect, which clip
 * to the canvas, so callers may draw across its edges. Text takes a detour: the platform draws it
 * on a shared scratch surface and the letters are copied over pixel by pixel. The device, surface
 * and fonts are made on first use, kept in one unlocked state and given back by ShutdownText.
 */
#include "tools/mkdemo/canvas.h"

#include "platform/surface.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace mkdemo {

// A painted colour equal to the key would turn into a hole, so it is swapped for a fixed magenta.
uint16_t Safe(uint16_t c) { return c == kKey ? static_cast<uint16_t>(0xF81E) : c; }

// Packs 5 bits of red, 6 of green and 5 of blue: (226, 184, 72) becomes 28, 46 and 9, or 0xE5C9.
// Clamping comes first because Shade passes sums below 0 or above 255, which would spill into the
// neighbouring channel's bits.
uint16_t Rgb(int r, int g, int b) {
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    return Safe(static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)));
}

// Stretches the channels back to 0 to 255. Rounding down loses nothing on the way back: red 28
// becomes 230, which Rgb packs as 28 again, so Shade by 0 returns the same colour unless it is the
// key.
static void Split(uint16_t c, int* r, int* g, int* b) {
    *r = ((c >> 11) & 31) * 255 / 31;
    *g = ((c >> 5) & 63) * 255 / 63;
    *b = (c & 31) * 255 / 31;
}

// t counts in 256ths and is clamped: 0 gives a, 128 the middle and 256 exactly b. The products
// stay signed, so a channel may fall as well as rise.
uint16_t Mix(uint16_t a, uint16_t b, int t) {
    int ar, ag, ab, br, bg, bb;
    Split(a, &ar, &ag, &ab);
    Split(b, &br, &bg, &bb);
    t = std::clamp(t, 0, 256);
    return Rgb(ar + (br - ar) * t / 256, ag + (bg - ag) * t / 256, ab + (bb - ab) * t / 256);
}

// Adds the same amount to all three channels; near black or white they stop at the limit, so
// strong shades of extreme colours flatten out.
uint16_t Shade(uint16_t c, int amount) {
    int r, g, b;
    Split(c, &r, &g, &b);
    return Rgb(r + amount, g + amount, b + amount);
}

// A repeatable noise value from 0 to 255. It keeps no state, so the same place and seed give the
// same result on each run. The casts to unsigned make negative coordinates and overflow well
// defined; StoneBlocks does pass column -1.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 255u;
}

Canvas::Canvas(int width, int height, uint16_t fill)
    : w_(width), h_(height), px_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

uint16_t Canvas::Get(int x, int y) const {
    // Reading outside the canvas gives the key, which Blit and BlitScaled skip, so a source
    // rectangle may hang over the edge.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return kKey;
    return px_[static_cast<size_t>(y) * w_ + x];
}

void Canvas::Put(int x, int y, uint16_t c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    px_[static_cast<size_t>(y) * w_ + x] = Safe(c);
}

void Canvas::Erase(int x, int y) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    // Writes the key directly, since Put would replace it with a visible colour.
    px_[static_cast<size_t>(y) * w_ + x] = kKey;
}

// Takes the colour as given, without the swap for the key, so clearing to kKey empties the canvas.
void Canvas::Clear(uint16_t c) { std::fill(px_.begin(), px_.end(), c); }

void FillRect(Canvas& cv, int x, int y, int w, int h, uint16_t c) {
    // Cuts the rectangle to the canvas: x -5 with width 10 fills columns 0 to 4.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, cv.Width()), y1 = std::min(y + h, cv.Height());
    c = Safe(c);
    for (int yy = y0; yy < y1; ++yy) {
        uint16_t* row = cv.Pixels() + static_cast<size_t>(yy) * cv.Width();
        // With a zero or negative width, or a rectangle wholly off one side, x1 can be less than
        // x0. The max turns that into an empty range instead of an end before the start.
        std::fill(row + x0, row + std::max(x0, x1), c);
    }
}

// The border of thickness t lies inside the rectangle, so the outer size stays w by h.
void FrameRect(Canvas& cv, int x, int y, int w, int h, uint16_t c, int t) {
    FillRect(cv, x, y, w, t, c);
    FillRect(cv, x, y + h - t, w, t, c);
    FillRect(cv, x, y, t, h, c);
    FillRect(cv, x + w - t, y, t, h, c);
}

void Gradient(Canvas& cv, int x, int y, int w, int h, uint16_t top, uint16_t bottom) {
    // Dividing by h - 1 makes the last row exactly the bottom colour: five rows use 0, 64, 128,
    // 192 and 256. A single row takes the top colour, which avoids a division by zero.
    for (int i = 0; i < h; ++i) FillRect(cv, x, y + i, w, 1, Mix(top, bottom, h > 1 ? i * 256 / (h - 1) : 0));
}

// Draws t rings, each one pixel further in. The dark edges come after the light ones and so own
// the bottom left and top right corners.
void Bevel(Canvas& cv, int x, int y, int w, int h, uint16_t light, uint16_t dark, int t) {
    for (int i = 0; i < t; ++i) {
        FillRect(cv, x + i, y + i, w - 2 * i, 1, light);
        FillRect(cv, x + i, y + i, 1, h - 2 * i, light);
        FillRect(cv, x + i, y + h - 1 - i, w - 2 * i, 1, dark);
        FillRect(cv, x + w - 1 - i, y + i, 1, h - 2 * i, dark);
    }
}

void Texture(Canvas& cv, int x, int y, int w, int h, int amount, uint32_t seed) {
    if (amount <= 0) return;
    for (int yy = std::max(0, y); yy < std::min(y + h, cv.Height()); ++yy)
        for (int xx = std::max(0, x); xx < std::min(x + w, cv.Width()); ++xx) {
            uint16_t c = cv.Get(xx, yy);
            // Transparent pixels stay transparent, so a shape can be grained after it is cut out.
            if (c == kKey) continue;
            // Spreads the 0 to 255 noise over -amount to +amount: for 6, a noise of 0 gives -6 and
            // 255 gives 12 - 6 = 6.
            int n = static_cast<int>(Hash(xx, yy, seed)) * (2 * amount + 1) / 256 - amount;
            cv.Put(xx, yy, Shade(c, n));
        }
}

// Order matters: the grain goes on before the bevel and outline, so those edges stay even. The
// outline covers the outermost bevel ring, so a bevel of 3 shows two rings.
void Panel(Canvas& cv, int x, int y, int w, int h, uint16_t base, int bevel, uint32_t seed) {
    Gradient(cv, x, y, w, h, Shade(base, 18), Shade(base, -18));
    Texture(cv, x, y, w, h, 6, seed);
    Bevel(cv, x, y, w, h, Shade(base, 60), Shade(base, -70), bevel);
    FrameRect(cv, x, y, w, h, Rgb(10, 10, 12), 1);
}

void Well(Canvas& cv, int x, int y, int w, int h, uint16_t base) {
    FillRect(cv, x, y, w, h, base);
    Texture(cv, x, y, w, h, 3, 77);
    // The darker shade is passed as the light edge and the brighter one as the dark edge, which
    // makes the area look sunken.
    Bevel(cv, x, y, w, h, Shade(base, -40), Shade(base, 50), 2);
}

// Sets a row along the top and one along the bottom, starting half a step in. The step must be
// positive for the loop to end. Each rivet gets a bright pixel up and left of its centre, as if
// lit from that corner.
void Rivets(Canvas& cv, int x, int y, int w, int h, int step, uint16_t c) {
    for (int xx = x + step / 2; xx < x + w; xx += step) {
        FillEllipse(cv, xx, y + 5, 2, 2, c);
        FillEllipse(cv, xx, y + h - 6, 2, 2, c);
        cv.Put(xx - 1, y + 4, Shade(c, 80));
        cv.Put(xx - 1, y + h - 7, Shade(c, 80));
    }
}

void StoneBlocks(Canvas& cv, int x, int y, int w, int h, uint16_t base, uint32_t seed) {
    const int bh = 24;
    for (int row = 0; row * bh < h; ++row) {
        int offset = (row & 1) ? 28 : 0;
        // Odd rows are shifted by 28, half a block, so column -1 fills the gap at their left end.
        // In even rows that block lies wholly outside and is skipped below.
        for (int col = -1; col * 56 < w; ++col) {
            int bx = x + col * 56 + offset, by = y + row * bh;
            // Gives each block its own tone between -15 and 14.
            int tone = static_cast<int>(Hash(col, row, seed)) % 30 - 15;
            int x0 = std::max(bx, x), x1 = std::min(bx + 56, x + w);
            int y1 = std::min(by + bh, y + h);
            if (x1 <= x0 || y1 <= by) continue;
            FillRect(cv, x0, by, x1 - x0, y1 - by, Shade(base, tone));
            FillRect(cv, x0, by, x1 - x0, 1, Shade(base, tone + 30));
            FillRect(cv, x0, y1 - 1, x1 - x0, 1, Shade(base, -60));
            // A block cut off by the left edge gets no upright joint, because its real side lies
            // outside the area.
            if (bx >= x) FillRect(cv, bx, by, 1, y1 - by, Shade(base, -60));
        }
    }
    Texture(cv, x, y, w, h, 8, seed);
}

// Fills row by row between pairs of edge crossings, so concave outlines such as Burst's star work
// too. The outline closes itself from the last point to the first.
void FillPolygon(Canvas& cv, const std::vector<Pt>& pts, uint16_t c) {
    if (pts.size() < 3) return;
    float minY = pts[0].y, maxY = pts[0].y;
    for (const Pt& p : pts) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    int y1 = std::min(cv.Height() - 1, static_cast<int>(std::ceil(maxY)));
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        // Rows are tested at the middle of the pixel.
        float sy = y + 0.5f;
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % pts.size()];
            // One end of an edge counts and the other does not, so a corner lying on the row is
            // not counted twice where the outline passes through it. Level edges fail both tests,
            // which also keeps the division below from dividing by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            int xa = static_cast<int>(std::lround(xs[i])), xb = static_cast<int>(std::lround(xs[i + 1]));
            FillRect(cv, xa, y, xb - xa, 1, c);
        }
    }
}

// Measures each row at its pixel centre and fills the width of the ellipse there. Radius 2 around
// a whole-numbered centre gives rows of 2, 4, 4 and 2 pixels.
void FillEllipse(Canvas& cv, float cx, float cy, float rx, float ry, uint16_t c) {
    if (rx <= 0 || ry <= 0) return;
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        float dy = (y + 0.5f - cy) / ry;
        if (dy * dy > 1) continue;
        float half = rx * std::sqrt(1 - dy * dy);
        int xa = static_cast<int>(std::lround(cx - half)), xb = static_cast<int>(std::lround(cx + half));
        FillRect(cv, xa, y, xb - xa, 1, c);
    }
}

void RingEllipse(Canvas& cv, float cx, float cy, float rx, float ry, float t, uint16_t c) {
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f - cx), dy = (y + 0.5f - cy);
            float outer = (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry);
            // The inner radii stop at half a pixel, so a ring thicker than its radius does not
            // divide by zero and comes out nearly solid.
            float irx = std::max(0.5f, rx - t), iry = std::max(0.5f, ry - t);
            float inner = (dx * dx) / (irx * irx) + (dy * dy) / (iry * iry);
            if (outer <= 1 && inner >= 1) cv.Put(x, y, c);
        }
}

// Paints every second pixel in a checkerboard, so what lies beneath shows through. The pattern
// follows canvas coordinates, so overlapping ellipses hit the same pixels and do not add up to a
// solid patch.
void DitherEllipse(Canvas& cv, float cx, float cy, float rx, float ry, uint16_t c) {
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        float dy = (y + 0.5f - cy) / ry;
        if (dy * dy > 1) continue;
        float half = rx * std::sqrt(1 - dy * dy);
        int xa = static_cast<int>(std::lround(cx - half)), xb = static_cast<int>(std::lround(cx + half));
        for (int x = xa; x < xb; ++x)
            if (((x + y) & 1) == 0) cv.Put(x, y, c);
    }
}

void Line(Canvas& cv, float x0, float y0, float x1, float y1, float t, uint16_t c) {
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction to divide by, so it becomes a dot as wide as the
    // line.
    if (len < 0.01f) {
        FillEllipse(cv, x0, y0, t / 2, t / 2, c);
        return;
    }
    float nx = -dy / len * t / 2, ny = dx / len * t / 2;
    // Thin lines are walked in steps shorter than a pixel, which leaves no gaps; as a polygon, a
    // sliver could slip between pixel centres.
    if (t <= 1.2f) {
        int steps = static_cast<int>(len) + 1;
        for (int i = 0; i <= steps; ++i)
            cv.Put(static_cast<int>(std::floor(x0 + dx * i / steps)), static_cast<int>(std::floor(y0 + dy * i / steps)),
                   c);
        return;
    }
    FillPolygon(cv, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

// Alternates tips at the full radius with notches at 0.45 of it, so 4 points make 8 corners 45
// degrees apart. Turn is in radians, and at 0 the first tip points right. The inner disc, 0.35 of
// the radius, stays within the notches.
void Burst(Canvas& cv, float cx, float cy, float radius, int points, float turn, uint16_t outer, uint16_t inner) {
    std::vector<Pt> star;
    for (int i = 0; i < points * 2; ++i) {
        float a = turn + static_cast<float>(i) * 3.14159265f / points;
        float r = (i & 1) ? radius * 0.45f : radius;
        star.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    FillPolygon(cv, star, outer);
    FillEllipse(cv, cx, cy, radius * 0.35f, radius * 0.35f, inner);
}

// --- Text ------------------------------------------------------------------

namespace {

struct TextState {
    plat::DirectDraw* dd = nullptr;
    plat::Surface* surface = nullptr;
    int sw = 0, sh = 0;
    std::map<std::pair<int, bool>, plat::Font*> fonts;
};

TextState& State() {
    static TextState state;
    return state;
}

// Fonts are cached by height and weight and belong to the shared state, so callers must not delete
// them. A font that cannot be made ends the program.
plat::Font* GetFont(int pixelHeight, bool bold) {
    TextState& st = State();
    auto key = std::make_pair(pixelHeight, bold);
    auto it = st.fonts.find(key);
    if (it != st.fonts.end()) return it->second;
    plat::Font* font = plat::CreateFont(pixelHeight, bold ? 700 : 400, "DejaVu Sans");
    if (!font) {
        std::fprintf(stderr, "mkdemo: no font of %d pixels\n", pixelHeight);
        std::exit(1);
    }
    st.fonts[key] = font;
    return font;
}

// Returns a surface at least w by h, often larger and still holding earlier text, so the caller
// clears what it uses. Growing releases the old surface, so a pointer from an earlier call must
// not be kept.
plat::Surface* Scratch(int w, int h) {
    TextState& st = State();
    if (!st.dd && plat::DirectDrawCreate(nullptr, &st.dd, nullptr) != DD_OK) {
        std::fprintf(stderr, "mkdemo: no drawing device for text\n");
        std::exit(1);
    }
    if (st.surface && st.sw >= w && st.sh >= h) return st.surface;
    if (st.surface) st.surface->Release();
    // Neither side shrinks: 100 by 20 followed by 50 by 60 gives 100 by 60, which then serves both
    // sizes.
    st.sw = std::max(w, st.sw);
    st.sh = std::max(h, st.sh);
    if (plat::CreatePlainSurface(st.dd, st.sw, st.sh, &st.surface) != DD_OK) {
        std::fprintf(stderr, "mkdemo: no surface for text\n");
        std::exit(1);
    }
    return st.surface;
}

}  // namespace

// Measures with the same cached font that Text draws with, so layouts based on this width agree
// with the drawing.
int TextWidth(const std::string& text, int pixelHeight, bool bold) {
    return plat::MeasureText(GetFont(pixelHeight, bold), text.c_str(), -1).width;
}

int Text(Canvas& cv, int x, int y, int w, int h, const std::string& text, int pixelHeight, uint16_t colour,
         uint16_t shadow, TextAlign align, bool bold, bool wrap) {
    if (w <= 0 || h <= 0 || text.empty()) return 0;
    plat::Font* font = GetFont(pixelHeight, bold);
    plat::Surface* s = Scratch(w + 2, h + 2);
    uint16_t* px = s->Pixels();
    // Rows are stepped by the surface's own width, which may exceed w + 2.
    int sw = s->Width();
    // DT_NOPREFIX keeps an ampersand as a plain letter instead of an underline mark.
    UINT flags = (align == kAlignCenter ? DT_CENTER : align == kAlignRight ? DT_RIGHT : DT_LEFT) | DT_NOPREFIX;
    // Vertical centring works on single lines alone, so wrapped text starts at the top of the box.
    flags |= wrap ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    int height = 0;
    // Passing the key as the shadow means no shadow; otherwise the shadow is drawn first and the
    // letters go over it.
    const int passes = shadow == kKey ? 1 : 2;
    for (int pass = 0; pass < passes; ++pass) {
        bool isShadow = passes == 2 && pass == 0;
        // Cleared before each pass, or the shadow's pixels would be copied again with the letters.
        for (int yy = 0; yy < h + 2; ++yy)
            std::fill(px + static_cast<ptrdiff_t>(yy) * sw, px + static_cast<ptrdiff_t>(yy) * sw + w + 2, kKey);
        RECT r{0, 0, w, h};
        uint16_t c = Safe(isShadow ? shadow : colour);
        height = plat::DrawText(s, font, text.c_str(), -1, &r, flags, c);
        int d = isShadow ? 1 : 0;
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                uint16_t p = px[yy * sw + xx];
                // Copies just the letters. The shadow goes one pixel right and down, so it can
                // reach one pixel beyond the box.
                if (p != kKey) cv.Put(x + xx + d, y + yy + d, p);
            }
    }
    return height;
}

// Gives back the surface before the device that made it. The pointers are reset, so a second call
// does nothing and a later Text call sets everything up again.
void ShutdownText() {
    TextState& st = State();
    for (auto& f : st.fonts) plat::DeleteFont(f.second);
    st.fonts.clear();
    if (st.surface) st.surface->Release();
    st.surface = nullptr;
    if (st.dd) st.dd->Release();
    st.dd = nullptr;
}

void Blit(Canvas& dst, const Canvas& src, int sx, int sy, int w, int h, int x, int y) {
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            uint16_t p = src.Get(sx + xx, sy + yy);
            if (p != kKey) dst.Put(x + xx, y + yy, p);
        }
}

void BlitScaled(Canvas& dst, const Canvas& src, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            // Picks the nearest source pixel without blending, so no mixed colours appear around
            // transparent parts. Ten columns drawn into four read columns 0, 2, 5 and 7.
            uint16_t p = src.Get(xx * src.Width() / w, yy * src.Height() / h);
            if (p != kKey) dst.Put(x + xx, y + yy, p);
        }
}

}  // namespace mkdemo
