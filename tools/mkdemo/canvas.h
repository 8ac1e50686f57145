// The drawing board of the demo art: an RGB565 canvas with a few filled
// primitives (rectangles, polygons, ellipses, thick lines), textures that are
// a pure function of their position (so every run paints the same pixels),
// bevelled panels and text through the platform's FreeType text. Nothing here
// antialiases, and every colour that reaches a pixel is kept off the
// transparent value 0xF81F, which only Clear and Erase write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo {

constexpr uint16_t kKey = 0xF81F;

// An opaque 565 colour from 8-bit channels; never the transparent value.
uint16_t Rgb(int r, int g, int b);
uint16_t Safe(uint16_t c);
// t of 256 parts of b over a.
uint16_t Mix(uint16_t a, uint16_t b, int t);
// Lighter (amount > 0) or darker (amount < 0), in 8-bit steps per channel.
uint16_t Shade(uint16_t c, int amount);
// A value 0..255 that depends only on its arguments.
uint32_t Hash(int x, int y, uint32_t seed);

struct Pt {
    float x;
    float y;
};

class Canvas {
public:
    Canvas(int width, int height, uint16_t fill = kKey);
    int Width() const { return w_; }
    int Height() const { return h_; }
    uint16_t* Pixels() { return px_.data(); }
    const uint16_t* Pixels() const { return px_.data(); }
    uint16_t Get(int x, int y) const;
    void Put(int x, int y, uint16_t c);
    // Writes the transparent value (cut-outs).
    void Erase(int x, int y);
    void Clear(uint16_t c = kKey);

private:
    int w_;
    int h_;
    std::vector<uint16_t> px_;
};

void FillRect(Canvas& cv, int x, int y, int w, int h, uint16_t c);
void FrameRect(Canvas& cv, int x, int y, int w, int h, uint16_t c, int thickness = 1);
// Vertical gradient from `top` to `bottom`.
void Gradient(Canvas& cv, int x, int y, int w, int h, uint16_t top, uint16_t bottom);
// Light top-left edges and dark bottom-right edges.
void Bevel(Canvas& cv, int x, int y, int w, int h, uint16_t light, uint16_t dark, int thickness);
// A textured, bevelled panel of `base`: the usual face of the interface.
void Panel(Canvas& cv, int x, int y, int w, int h, uint16_t base, int bevel = 3, uint32_t seed = 1);
// A sunken well (text areas, lists).
void Well(Canvas& cv, int x, int y, int w, int h, uint16_t base);
// Grain over a rectangle: each pixel lightened or darkened by up to `amount`.
void Texture(Canvas& cv, int x, int y, int w, int h, int amount, uint32_t seed);
// Riveted metal or stone blocks, for the big screen pictures.
void Rivets(Canvas& cv, int x, int y, int w, int h, int step, uint16_t c);
void StoneBlocks(Canvas& cv, int x, int y, int w, int h, uint16_t base, uint32_t seed);

void FillPolygon(Canvas& cv, const std::vector<Pt>& pts, uint16_t c);
void FillEllipse(Canvas& cv, float cx, float cy, float rx, float ry, uint16_t c);
void RingEllipse(Canvas& cv, float cx, float cy, float rx, float ry, float thickness, uint16_t c);
// Every other pixel of an ellipse: a see-through shadow on any ground.
void DitherEllipse(Canvas& cv, float cx, float cy, float rx, float ry, uint16_t c);
void Line(Canvas& cv, float x0, float y0, float x1, float y1, float thickness, uint16_t c);
// A star burst (muzzle flashes, impacts, sparkles).
void Burst(Canvas& cv, float cx, float cy, float radius, int points, float turn, uint16_t outer, uint16_t inner);

// Text, drawn without antialiasing; bold for weight >= 700.
enum TextAlign { kAlignLeft, kAlignCenter, kAlignRight };
// Draws one line or, with wrap, a paragraph in the box; a shadow in `shadow`
// one pixel right and down unless it is kKey. Returns the text's height.
int Text(Canvas& cv, int x, int y, int w, int h, const std::string& text, int pixelHeight, uint16_t colour,
         uint16_t shadow = kKey, TextAlign align = kAlignCenter, bool bold = true, bool wrap = false);
int TextWidth(const std::string& text, int pixelHeight, bool bold = true);
// Releases the fonts and the drawing surface of Text.
void ShutdownText();

// Copies a rectangle of `src` (transparent pixels skipped) to (x, y).
void Blit(Canvas& dst, const Canvas& src, int sx, int sy, int w, int h, int x, int y);
// Nearest-pixel scaled copy of all of `src`, transparent pixels skipped.
void BlitScaled(Canvas& dst, const Canvas& src, int x, int y, int w, int h);

}  // namespace mkdemo
