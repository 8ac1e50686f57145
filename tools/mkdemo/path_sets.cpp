// The path of enlightenment: "path.s16" (frame 0, the whole screen: the
// title strip, a sanctum with a portal and four braziers, the plinth of the
// seven stones, the prompt strip and the information panel) and
// "pathscrn.s16" (frames 0..15 the four braziers, four flame frames each;
// 16..25 the portal's glow turning). The animated frames carry the sanctum
// behind them, so that each covers the one before.
#include "tools/mkdemo/army_art.h"
#include "tools/mkdemo/canvas.h"

#include <cmath>

namespace mkdemo {

namespace {

constexpr float kPi = 3.14159265f;
const uint16_t kBlack = Rgb(0, 0, 0);
const uint16_t kGold = Rgb(226, 184, 72);
const uint16_t kDark = Rgb(26, 24, 30);

// The braziers' places (the game draws their frames there) and size.
struct Place {
    int x, y;
};
constexpr Place kBraziers[4] = {{73, 78}, {472, 75}, {61, 380}, {475, 377}};
constexpr int kBrazierW = 44;
constexpr int kBrazierH = 74;
// The portal's place and size; the chosen type stands on its centre.
constexpr int kPortalX = 194;
constexpr int kPortalY = 133;
constexpr int kPortalSize = 182;

// The sanctum: a dark hall of the glades, lit green, with the path of stones
// leading up to the portal.
Canvas PaintPicture() {
    Canvas cv(800, 600);
    ArmyBackdrop(cv, Rgb(56, 62, 58), 131);
    Well(cv, 28, 6, 516, 40, kDark);  // the title line, room for two rows
    Panel(cv, 10, 48, 548, 464, Rgb(62, 70, 64), 3, 132);
    Well(cv, 20, 58, 528, 444, Rgb(24, 34, 30));
    // Flagstones of the hall floor, fading toward the portal.
    for (int row = 0; row < 8; ++row) {
        const int y = 330 + row * 21;
        const uint16_t line = Rgb(40 + row * 3, 56 + row * 3, 48 + row * 3);
        Line(cv, 22, static_cast<float>(y), 546, static_cast<float>(y), 1, line);
    }
    for (int k = -6; k <= 6; ++k) {
        Line(cv, 285.0f + k * 12.0f, 320, 285.0f + k * 60.0f, 500, 1, Rgb(44, 58, 50));
    }
    // The path itself: a pale road from the stones up to the portal.
    FillPolygon(cv, {{240, 500}, {330, 500}, {300, 318}, {270, 318}}, Rgb(84, 96, 82));
    for (int k = 0; k < 6; ++k) {
        const float y = 486.0f - k * 30.0f;
        const float half = 40.0f - k * 4.5f;
        FillEllipse(cv, 285, y, half, 6, Rgb(120 - k * 6, 134 - k * 6, 116 - k * 6));
        RingEllipse(cv, 285, y, half, 6, 1, Rgb(60, 70, 58));
    }
    // Pillars framing the portal.
    for (int side = 0; side < 2; ++side) {
        const int x = side == 0 ? 168 : 384;
        Panel(cv, x, 120, 20, 210, Rgb(92, 100, 90), 2, static_cast<uint32_t>(140 + side));
        FillRect(cv, x - 4, 112, 28, 10, Rgb(120, 128, 114));
        FillRect(cv, x - 4, 326, 28, 10, Rgb(120, 128, 114));
    }
    // Niches for the braziers.
    for (const Place& p : kBraziers) {
        Well(cv, p.x - 6, p.y - 6, kBrazierW + 12, kBrazierH + 12, Rgb(20, 28, 24));
    }
    // Words carved over the hall.
    Text(cv, 150, 64, 270, 22, "The Path of Enlightenment", 16, kGold, kBlack);
    // The plinth of the seven stones.
    Panel(cv, 140, 513, 297, 46, Rgb(80, 72, 60), 2, 133);
    for (int i = 0; i < 7; ++i) Well(cv, 157 + 38 * i, 519, 36, 38, Rgb(34, 30, 26));
    Well(cv, 20, 559, 532, 24, kDark);  // the prompt strip
    InfoPanelGround(cv);
    return cv;
}

// A brazier on its stand with a flame of the given step (0..3).
void PaintBrazier(Canvas& cv, int x, int y, int step) {
    const float cx = x + kBrazierW / 2.0f;
    const float bowl = static_cast<float>(y + 40);
    FillPolygon(cv, {{cx - 4, bowl}, {cx + 4, bowl}, {cx + 8, bowl + 30}, {cx - 8, bowl + 30}}, Rgb(70, 64, 58));
    FillRect(cv, static_cast<int>(cx) - 14, static_cast<int>(bowl) + 29, 28, 4, Rgb(90, 84, 76));
    FillEllipse(cv, cx, bowl, 18, 7, Rgb(110, 100, 86));
    FillEllipse(cv, cx, bowl - 2, 15, 5, Rgb(40, 30, 24));
    // The flame sways and flickers: its tip moves and its height changes.
    static const float kSway[4] = {-3, 1, 3, -1};
    static const float kHeight[4] = {30, 34, 28, 32};
    const float tip = cx + kSway[step];
    const float top = bowl - kHeight[step];
    FillPolygon(cv, {{cx - 13, bowl - 3}, {cx + 13, bowl - 3}, {tip + 4, top + 10}, {tip, top}, {tip - 5, top + 12}},
                Rgb(70, 200, 120));
    FillPolygon(cv, {{cx - 8, bowl - 3}, {cx + 8, bowl - 3}, {tip + 2, top + 14}, {tip, top + 6}}, Rgb(150, 250, 190));
    FillEllipse(cv, cx, bowl - 6, 5, 4, Rgb(230, 255, 240));
}

// The portal's ring of runes and its glow at step 0..9.
void PaintPortal(Canvas& cv, int step) {
    const float c = kPortalSize / 2.0f;
    FillEllipse(cv, c, c, 84, 84, Rgb(30, 60, 52));
    for (int ring = 0; ring < 5; ++ring) {
        // Light rings flow inward as the steps go by.
        const float r = 80.0f - static_cast<float>((ring * 16 + step * 2) % 80);
        const int glow = 60 + static_cast<int>((80.0f - r) * 1.4f);
        RingEllipse(cv, c, c, r, r, 2, Rgb(glow / 2, glow, glow * 4 / 5));
    }
    FillEllipse(cv, c, c + 20, 34, 9, Rgb(60, 110, 90));  // the ground the type stands on
    RingEllipse(cv, c, c, 86, 86, 6, Rgb(150, 160, 140));
    RingEllipse(cv, c, c, 86, 86, 1, Rgb(60, 66, 58));
    for (int k = 0; k < 12; ++k) {
        // Twelve runes, one of them lit, the light going round.
        const float a = (k * 30.0f + step * 3.0f) * kPi / 180.0f;
        const float rx = c + 86 * std::cos(a);
        const float ry = c + 86 * std::sin(a);
        const bool lit = k == step % 12 || k == (step + 6) % 12;
        FillEllipse(cv, rx, ry, 4, 4, lit ? Rgb(200, 255, 220) : Rgb(70, 120, 100));
    }
}

}  // namespace

void BuildPathSets(Output& out) {
    const Canvas picture = PaintPicture();
    ShapeSet pictureSet("path.s16");
    pictureSet.AddWhole(picture);
    AddToArchive(out, pictureSet);

    ShapeSet layers("pathscrn.s16");
    for (const Place& p : kBraziers) {
        for (int step = 0; step < 4; ++step) {
            Canvas cv(kBrazierW, kBrazierH);
            Blit(cv, picture, p.x, p.y, kBrazierW, kBrazierH, 0, 0);
            PaintBrazier(cv, 0, 0, step);
            layers.AddWhole(cv);
        }
    }
    for (int step = 0; step < 10; ++step) {
        Canvas cv(kPortalSize, kPortalSize);
        Blit(cv, picture, kPortalX, kPortalY, kPortalSize, kPortalSize, 0, 0);
        PaintPortal(cv, step);
        layers.AddWhole(cv);
    }
    AddToArchive(out, layers);
}

}  // namespace mkdemo
