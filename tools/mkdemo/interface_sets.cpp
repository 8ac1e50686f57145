// The interface shape sets that start-up opens, one painter per set in one
// table (name -> painter), so a later set is one more row. The screen
// pictures are 800 x 600 frames of stone, metal and parchment with bevelled
// panels where the screens put their buttons and texts; the small sets are
// cursors, plates, badges, highlights, effects and icons.
#include "tools/mkdemo/army_art.h"
#include "tools/mkdemo/interface_art.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/shape_set.h"

#include "foundation/shape_tables.h"

#include <cmath>
#include <functional>

namespace mkdemo {

namespace {

// Angles are in radians. A canvas's y grows downwards, so where a painter takes cos for x and sin
// for y, a growing angle turns clockwise on the screen and -kPi / 2 points straight up.
constexpr float kPi = 3.14159265f;

// These colours come from calls to Rgb, not from constants, so they are filled in while the
// program starts. The painters run later and can rely on them; a static initialiser in another
// source file could not.
const uint16_t kInk = Rgb(246, 232, 190);
const uint16_t kGold = Rgb(226, 184, 72);
const uint16_t kBlack = Rgb(0, 0, 0);

// Only 1 and 2 are tested, so every other number, not just 3, gets the red.
uint16_t RaceColour(int race) { return race == 1 ? Rgb(52, 150, 78) : race == 2 ? Rgb(44, 74, 170) : Rgb(170, 30, 34); }

// A full-screen backdrop: dark stone with a vignette and a carved border.
void Backdrop(Canvas& cv, uint16_t base, uint32_t seed) {
    // The stone covers the whole canvas, so it has to come first; the rings and the carved edge
    // below are drawn over it.
    StoneBlocks(cv, 0, 0, cv.Width(), cv.Height(), base, seed);
    // Ring i lies i pixels in from each side and is therefore 2 * i smaller both ways. The shade
    // climbs from -60 at the rim to -14 at i = 23, so the darkness fades inwards before the bare
    // stone starts.
    for (int i = 0; i < 24; ++i)
        FrameRect(cv, i, i, cv.Width() - 2 * i, cv.Height() - 2 * i, Shade(base, -60 + i * 2), 1);
    // Drawn after the rings because it lies on top of them: starting 6 pixels in and 2 thick, it
    // covers rings 6 and 7.
    Bevel(cv, 6, 6, cv.Width() - 12, cv.Height() - 12, Shade(base, 50), Shade(base, -80), 2);
}

// A titled panel: a bevelled face with a caption strip.
void TitledPanel(Canvas& cv, int x, int y, int w, int h, const std::string& title, uint16_t base) {
    // The seed comes from the panel's place, so panels at different places usually get different
    // grain while a rerun paints the same one. Moving a panel changes its grain as well.
    Panel(cv, x, y, w, h, base, 3, static_cast<uint32_t>(x * 7 + y));
    if (!title.empty()) {
        // The strip starts 4 pixels in, just inside the 3-pixel bevel, and ends 24 pixels below
        // the panel's top; callers put their wells below that when they give a title. With an
        // empty title there is no strip, and that space is free.
        Gradient(cv, x + 4, y + 4, w - 8, 20, Shade(base, -40), Shade(base, -70));
        Text(cv, x, y + 4, w, 20, title, 13, kInk, kBlack);
    }
}

// Draws the text twice. The dark copy, 2 pixels right and down, must come first so that the gold
// one covers it where they overlap. The gold copy brings its own shadow at 1 pixel, which fills
// the step between the two and makes the letters look thick.
void Title(Canvas& cv, int x, int y, int w, int h, const std::string& text, int size) {
    Text(cv, x + 2, y + 2, w, h, text, size, Rgb(20, 10, 0));
    Text(cv, x, y, w, h, text, size, kGold, Rgb(90, 50, 10));
}

// The hexagon stands on a point: w is its full width, h its full height, and the upright sides
// take the middle half of h. For w = 76, h = 90 around (38, 45) the top point is (38, 0) and the
// sides run from y = 22.5 to 67.5.
void Hexagon(Canvas& cv, float cx, float cy, float w, float h, uint16_t c) {
    FillPolygon(cv,
                {{cx, cy - h / 2},
                 {cx + w / 2, cy - h / 4},
                 {cx + w / 2, cy + h / 4},
                 {cx, cy + h / 2},
                 {cx - w / 2, cy + h / 4},
                 {cx - w / 2, cy - h / 4}},
                c);
}

// A landscape: sky, mountains, a plain of hexes (used behind several screens).
void Landscape(Canvas& cv, int x, int y, int w, int h, uint32_t seed) {
    // The sky fills the upper half only. The ridges are then drawn into it, and the plain comes
    // last to cover their feet.
    Gradient(cv, x, y, w, h * 5 / 10, Rgb(40, 60, 110), Rgb(210, 150, 100));
    // Works one pixel column at a time, so a ridge is the outline of two added sine waves. The
    // seed only shifts where on the waves the picture starts (seed 3 starts at t = 111, seed 7 at
    // t = 259), so two landscapes show different stretches of the same mountains.
    for (int i = 0; i < w; ++i) {
        float t = static_cast<float>(i + seed * 37);
        // Offset of the far ridge's top below y. For h = 600 it is 228 plus or minus 40, which
        // stays above the horizon at 300. The fixed wave heights do not shrink with h: the near
        // ridge swings 22 around 0.45 * h, so h has to be above 440 for each column to keep a
        // positive height. The callers pass 600 and 540.
        int m = static_cast<int>(h * 0.38f + 26 * std::sin(t * 0.013f) + 14 * std::sin(t * 0.041f + 2));
        FillRect(cv, x + i, y + m, 1, h / 2 - m + 1, Rgb(70, 70, 96));
        // The near ridge is lower and drawn second, so it hides the foot of the far one. Both
        // columns reach one row past the horizon, which leaves no gap of sky once the plain is
        // painted over that row.
        int n = static_cast<int>(h * 0.45f + 14 * std::sin(t * 0.021f + 1) + 8 * std::sin(t * 0.07f));
        FillRect(cv, x + i, y + n, 1, h / 2 - n + 1, Rgb(50, 66, 60));
    }
    // The plain takes h - h / 2 rows instead of h / 2, so an odd height does not leave an
    // unpainted row at the bottom.
    Gradient(cv, x, y + h / 2, w, h - h / 2, Rgb(80, 104, 60), Rgb(40, 56, 30));
    Texture(cv, x, y + h / 2, w, h - h / 2, 10, seed);
}

// --- Small shared emblems ---------------------------------------------------

}  // namespace

// The mask folds any number into the four entries: 4 gives entry 0 again and -1 gives entry 3, so
// no value reads outside the table.
uint16_t PlayerColour(int player) {
    static const uint16_t colours[4] = {Rgb(50, 90, 210), Rgb(200, 40, 40), Rgb(40, 170, 70), Rgb(220, 180, 40)};
    return colours[player & 3];
}

// All measures are for a 32-pixel emblem and are multiplied by s. At size 64, s is 2 and the outer
// disc has a radius of 30, still inside the square. Grey replaces both colours but keeps the
// shape, so a greyed emblem can still be recognised. A race other than 1 or 2 is drawn as claws.
void RaceEmblem(Canvas& cv, int x, int y, int size, int race, bool grey) {
    float s = size / 32.0f, cx = x + size / 2.0f, cy = y + size / 2.0f;
    uint16_t c = grey ? Rgb(150, 150, 150) : RaceColour(race);
    uint16_t t = grey ? Rgb(200, 200, 200) : race == 1 ? Rgb(214, 220, 228) : race == 2 ? kGold : Rgb(232, 212, 150);
    FillEllipse(cv, cx, cy, 15 * s, 15 * s, Shade(c, -60));
    FillEllipse(cv, cx, cy, 13 * s, 13 * s, c);
    if (race == 1) {  // a silver leaf
        FillPolygon(cv, {{cx, cy - 11 * s}, {cx + 6 * s, cy}, {cx, cy + 11 * s}, {cx - 6 * s, cy}}, t);
        // The vein would be thinner than a pixel on small emblems (s is 0.625 at size 20), so its
        // thickness is held at 1 or more.
        Line(cv, cx, cy - 9 * s, cx, cy + 9 * s, std::max(1.0f, s), Shade(c, -40));
    } else if (race == 2) {  // a golden star
        Burst(cv, cx, cy, 11 * s, 4, -kPi / 2, t, Shade(t, 40));
    } else {  // three claws
        // The strokes start 5 units apart at the top and end 3 apart at the bottom, so the claws
        // draw together downwards.
        for (int k = -1; k <= 1; ++k) Line(cv, cx + k * 5 * s, cy - 9 * s, cx + k * 3 * s, cy + 9 * s, 2.5f * s, t);
    }
}

void PowerIcon(Canvas& cv, int x, int y, int size, int power, bool grey) {
    float s = size / 28.0f, cx = x + size / 2.0f, cy = y + size / 2.0f;
    // The same twelve colours stand in PaintThaumerFx. Change both tables together, or a power's
    // icon and its effect no longer match. Row 0 is a filler that lets the power number be the
    // index.
    static const int colours[13][3] = {{0, 0, 0},       {250, 220, 90},  {230, 60, 60},   {120, 60, 160},
                                       {120, 200, 255}, {255, 140, 30},  {200, 230, 240}, {180, 220, 255},
                                       {255, 90, 20},   {200, 120, 220}, {140, 20, 60},   {240, 240, 150},
                                       {120, 230, 90}};
    // The clamp guards the table lookup only. The switch below uses the number as it came, and a
    // value outside 1..12 still ends in one of the four shapes, a negative remainder in the
    // default one.
    const int* k = colours[std::clamp(power, 1, 12)];
    uint16_t c = grey ? Rgb(150, 150, 150) : Rgb(k[0], k[1], k[2]);
    FillEllipse(cv, cx, cy, 13 * s, 13 * s, Rgb(20, 18, 30));
    RingEllipse(cv, cx, cy, 13 * s, 13 * s, 1.5f, Shade(c, -40));
    // Four shapes serve twelve powers, so three powers share each shape and differ by colour: 1, 5
    // and 9 are stars, 2, 6 and 10 bolts, 3, 7 and 11 an eye, 4, 8 and 12 rings. The stars also
    // differ in their points: 6, 7 and 5.
    switch ((power - 1) % 4) {
        case 0:
            Burst(cv, cx, cy, 10 * s, 5 + power % 3, power * 0.3f, c, Shade(c, 60));
            break;
        case 1:
            Line(cv, cx - 6 * s, cy - 8 * s, cx + 2 * s, cy, 3 * s, c);
            Line(cv, cx + 2 * s, cy, cx - 3 * s, cy + 9 * s, 3 * s, c);
            break;
        case 2:
            RingEllipse(cv, cx, cy, 9 * s, 9 * s, 2.5f * s, c);
            FillEllipse(cv, cx, cy, 3 * s, 3 * s, c);
            break;
        default:
            // Radii of 3, 6 and 9 units, each ring 30 steps darker than the one inside it.
            for (int i = 0; i < 3; ++i)
                RingEllipse(cv, cx, cy, (3 + i * 3) * s, (3 + i * 3) * s, 1.2f, Shade(c, -i * 30));
            break;
    }
}

void SpecialIcon(Canvas& cv, int x, int y, int size, int special, bool grey) {
    float s = size / 22.0f, cx = x + size / 2.0f, cy = y + size / 2.0f;
    // The ranges pick a row of the colour table, and the rows are not in the order of the ranges:
    // 1..33 take row 0, 34..45 row 3, 46..52 row 2, 53..69 row 1 and anything higher row 4.
    // Special 50, for instance, is gold.
    int group = special <= 33 ? 0 : special <= 45 ? 3 : special <= 52 ? 2 : special <= 69 ? 1 : 4;
    static const int colours[5][3] = {{200, 190, 160}, {140, 230, 200}, {230, 190, 70}, {220, 70, 60}, {190, 120, 240}};
    uint16_t c = grey ? Rgb(150, 150, 150) : Rgb(colours[group][0], colours[group][1], colours[group][2]);
    // Two diamonds, the darker one 2 units larger, leave a rim. The outer half diagonal is 11 * s,
    // exactly half of size, so the corners touch the edges of the square.
    FillPolygon(cv, {{cx, cy - 11 * s}, {cx + 11 * s, cy}, {cx, cy + 11 * s}, {cx - 11 * s, cy}}, Shade(c, -90));
    FillPolygon(cv, {{cx, cy - 9 * s}, {cx + 9 * s, cy}, {cx, cy + 9 * s}, {cx - 9 * s, cy}}, Shade(c, -50));
    // A mark of its own for each number: a star with as many points as the
    // number's last digit, turned by its tens.
    int points = 3 + special % 5;
    // The star has 3 to 7 points, repeating every five numbers, and the turn of 0.37 radians a
    // number sets the repeats apart. Specials 7 and 12 both have 5 points, but one is turned by
    // 2.59 and the other by 4.44.
    Burst(cv, cx, cy, 6.5f * s, points, special * 0.37f, c, Shade(c, 70));
}

namespace {

// --- The sets -----------------------------------------------------------------

void PaintMouse(ShapeSet& set) {
    // 0: the pointer.
    {
        // A canvas starts out transparent, so whatever the drawing leaves alone lets the screen
        // show through. Frame numbers in this function follow the order of the AddWhole calls, 0
        // to 84; a frame inserted in the middle moves all those after it.
        Canvas cv(20, 24);
        std::vector<Pt> arrow = {{0, 0}, {0, 18}, {4.5f, 14}, {8, 22}, {11, 20.5f}, {7.5f, 13}, {13, 13}};
        // The black shape is the larger one. The light one drawn inside it leaves a dark outline
        // that keeps the pointer visible on bright ground.
        FillPolygon(cv, arrow, kBlack);
        FillPolygon(cv, {{1, 2}, {1, 16}, {4.8f, 12.5f}, {8.4f, 20}, {9.6f, 19.4f}, {6.2f, 12}, {10.5f, 12}},
                    Rgb(250, 246, 230));
        // The tip is set by hand, so the corner pixel is opaque whatever the polygon fill does
        // with a single vertex.
        cv.Put(0, 0, kBlack);
        set.AddWhole(cv);
    }
    // 1-8: the combat cursor: crossed swords that swing.
    for (int f = 1; f <= 8; ++f) {
        Canvas cv(78, 44);
        // Over f = 1 to 8 the sine goes through one full turn and ends at 0, so the loop closes
        // without a jump. Each blade leans 0.8 radians from upright, give or take 0.25, and side
        // mirrors it.
        float a = std::sin(f * kPi / 4) * 0.25f;
        for (int side : {-1, 1}) {
            float ang = side * (0.8f + a);
            // (x0, y0) is the hilt, below the centre, and (x1, y1) the point, each 18 pixels from
            // the centre (39, 22). The blades therefore cross in the middle at every angle, which
            // is where the spark is drawn.
            float x0 = 39 - std::sin(ang) * 18, y0 = 22 + std::cos(ang) * 18;
            float x1 = 39 + std::sin(ang) * 18, y1 = 22 - std::cos(ang) * 18;
            Line(cv, x0, y0, x1, y1, 3, Rgb(220, 224, 232));
            Line(cv, x0, y0, x1, y1, 1, Rgb(255, 255, 255));
            Line(cv, x0 - 4, y0 - 2, x0 + 4, y0 + 2, 3, kGold);
        }
        Burst(cv, 39, 22, 4 + (f % 4), 6, f * 0.3f, Rgb(255, 200, 60), Rgb(255, 255, 200));
        set.AddWhole(cv);
    }
    // 9-16: the wait cursor, an hourglass turning.
    for (int f = 0; f < 8; ++f) {
        Canvas cv(22, 30);
        // The share of sand that has run through, from 0 in the first frame to 1 in the last. The
        // glass stays as it is; only the two heaps and the stream change.
        float sand = f / 7.0f;
        FillRect(cv, 1, 0, 20, 3, Rgb(120, 80, 40));
        FillRect(cv, 1, 27, 20, 3, Rgb(120, 80, 40));
        FillPolygon(cv, {{3, 3}, {19, 3}, {11.5f, 15}, {10.5f, 15}}, Rgb(200, 220, 240));
        FillPolygon(cv, {{3, 27}, {19, 27}, {11.5f, 15}, {10.5f, 15}}, Rgb(200, 220, 240));
        // Surface of the upper heap. It sinks from y = 3 to y = 13 while the neck is at 15, so a
        // little sand is left even in the last frame. The heap's sides move in by 8 pixels over
        // the 12 rows to the neck, which keeps the sand within the glass.
        float top = 3 + 10 * sand;
        FillPolygon(cv, {{3 + 8 * (top - 3) / 12, top}, {19 - 8 * (top - 3) / 12, top}, {11.5f, 15}, {10.5f, 15}},
                    Rgb(230, 190, 80));
        // Surface of the lower heap, rising from 27 to 17. In the first frame it equals the floor,
        // so the heap is flat and has no height.
        float bot = 27 - 10 * sand;
        FillPolygon(cv, {{3, 27}, {19, 27}, {19 - 8 * (27 - bot) / 12, bot}, {3 + 8 * (27 - bot) / 12, bot}},
                    Rgb(230, 190, 80));
        // The stream stops in the last frame, when the sand has run through.
        if (f < 7) Line(cv, 11, 15, 11, 26, 1, Rgb(230, 190, 80));
        set.AddWhole(cv);
    }
    // 17-32: the numbers 0 to 15.
    for (int n = 0; n <= 15; ++n) {
        // Two-digit numbers need a wider frame, so the frames are not all of one size: number 9 is
        // 9 pixels wide and number 10, in frame 27, is 14.
        int w = n < 10 ? 9 : 14;
        Canvas cv(w, 13);
        Text(cv, 0, 0, w, 13, std::to_string(n), 11, Rgb(255, 255, 255), kBlack);
        set.AddWhole(cv);
    }
    // 33-56: the three races' icons, 8 frames each.
    for (int race = 1; race <= 3; ++race)
        for (int f = 0; f < 8; ++f) {
            // The 32-pixel emblem at (3, 1) has its centre at (19, 17), the point that the light
            // dot circles at radius 15, along the emblem's rim. Frame 33 + (race - 1) * 8 + f
            // holds step f, so race 2 at step 3 is frame 44.
            Canvas cv(38, 34);
            RaceEmblem(cv, 3, 1, 32, race, /*grey=*/false);
            float a = f * kPi / 4;
            FillEllipse(cv, 19 + std::cos(a) * 15, 17 + std::sin(a) * 15, 2, 2, Rgb(255, 255, 200));
            set.AddWhole(cv);
        }
    // 57-59: pointers of the move, the scroll and the target.
    for (int k = 0; k < 3; ++k) {
        Canvas cv(24, 24);
        uint16_t c = k == 0 ? Rgb(120, 230, 120) : k == 1 ? Rgb(230, 230, 120) : Rgb(240, 80, 60);
        RingEllipse(cv, 12, 12, 10, 10, 2, c);
        Line(cv, 12, 0, 12, 24, 1, c);
        Line(cv, 0, 12, 24, 12, 1, c);
        set.AddWhole(cv);
    }
    // 60: the pointer over a labelled hex.
    {
        Canvas cv(30, 24);
        // The arrow has the same points as frame 0, so its tip stays in the same corner when the
        // pointer changes to this one. The label is placed to the right of it.
        FillPolygon(cv, {{0, 0}, {0, 18}, {4.5f, 14}, {8, 22}, {11, 20.5f}, {7.5f, 13}, {13, 13}}, kBlack);
        FillPolygon(cv, {{1, 2}, {1, 16}, {4.8f, 12.5f}, {8.4f, 20}, {9.6f, 19.4f}, {6.2f, 12}, {10.5f, 12}},
                    Rgb(250, 246, 230));
        FillRect(cv, 14, 8, 15, 12, Rgb(230, 215, 170));
        FrameRect(cv, 14, 8, 15, 12, Rgb(90, 70, 40));
        Text(cv, 14, 8, 15, 12, "?", 10, Rgb(60, 40, 20));
        set.AddWhole(cv);
    }
    // 61-76: scrolling arrows in eight directions, and eight pointer variants.
    for (int k = 0; k < 16; ++k) {
        Canvas cv(24, 24);
        // k = 0 points up and each step turns 45 degrees clockwise, so k = 2 points right and k =
        // 4 down. k = 8 to 15 go through the same directions in light blue.
        float a = (k % 8) * kPi / 4 - kPi / 2;
        float cx = 12, cy = 12;
        uint16_t c = k < 8 ? Rgb(250, 240, 200) : Rgb(160, 220, 250);
        // The tip is 11 pixels from the centre; the two rear corners lie 2.4 radians to either
        // side of it at 9 pixels, which makes a narrow arrowhead.
        FillPolygon(cv,
                    {{cx + std::cos(a) * 11, cy + std::sin(a) * 11},
                     {cx + std::cos(a + 2.4f) * 9, cy + std::sin(a + 2.4f) * 9},
                     {cx + std::cos(a - 2.4f) * 9, cy + std::sin(a - 2.4f) * 9}},
                    c);
        RingEllipse(cv, cx, cy, 4, 4, 1.5f, kBlack);
        set.AddWhole(cv);
    }
    // 77-84: the destination marker, a flag that waves.
    for (int f = 0; f < 8; ++f) {
        Canvas cv(31, 45);
        DitherEllipse(cv, 15, 41, 9, 3, kBlack);
        Line(cv, 9, 4, 9, 42, 2, Rgb(80, 60, 40));
        float wave = std::sin(f * kPi / 4) * 3;
        // The two corners at the pole stay fixed and only the outer ones follow the wave, so the
        // cloth swings from the pole instead of sliding up and down it.
        FillPolygon(cv, {{10, 4}, {28, 8 + wave}, {27, 12 + wave}, {10, 17}}, Rgb(240, 200, 60));
        FillPolygon(cv, {{10, 7}, {24, 9 + wave}, {10, 13}}, Rgb(250, 240, 160));
        set.AddWhole(cv);
    }
}

void PaintYesNo(ShapeSet& set) {
    Canvas cv(160, 136);
    TitledPanel(cv, 0, 0, 160, 136, "Velmar", Rgb(92, 80, 64));
    // The caption strip ends at row 24, so a well starting at row 27 stays clear of it.
    Well(cv, 11, 27, 138, 60, Rgb(228, 214, 176));
    set.AddWhole(cv);
}

void PaintTextBlock(ShapeSet& set) {
    Canvas cv(480, 180);
    TitledPanel(cv, 0, 0, 480, 180, "", Rgb(92, 80, 64));
    Well(cv, 29, 13, 419, 121, Rgb(228, 214, 176));
    Rivets(cv, 0, 0, 480, 180, 40, Rgb(150, 130, 90));
    set.AddWhole(cv);
}

// Twelve power effects of twelve frames: each grows, blazes and fades.
void PaintThaumerFx(ShapeSet& set) {
    struct Box {
        int w, h;
    };
    // Each power has its own frame size, and everything below is computed from b.w and b.h. Row 0
    // is a filler so that the power number is the index.
    const Box boxes[13] = {{0, 0},    {80, 80},   {96, 206},  {170, 169}, {90, 90},   {170, 169}, {170, 169},
                           {81, 600}, {178, 185}, {170, 169}, {170, 169}, {170, 169}, {170, 169}};
    static const int colours[13][3] = {{0, 0, 0},       {250, 220, 90},  {230, 60, 60},   {120, 60, 160},
                                       {120, 200, 255}, {255, 140, 30},  {200, 230, 240}, {180, 220, 255},
                                       {255, 90, 20},   {200, 120, 220}, {140, 20, 60},   {240, 240, 150},
                                       {120, 230, 90}};
    for (int power = 1; power <= 12; ++power) {
        const Box& b = boxes[power];
        uint16_t c = Rgb(colours[power][0], colours[power][1], colours[power][2]);
        for (int f = 0; f < 12; ++f) {
            Canvas cv(b.w, b.h);
            // t runs from 1/12 to 1 and is never 0, so the first frame already shows something.
            float t = (f + 1) / 12.0f;
            float cx = b.w / 2.0f, cy = b.h / 2.0f;
            switch (power) {
                case 2:    // a blade of judgement falling
                case 7: {  // lightning from the sky
                    // The strike comes down 2.5 times faster than the effect runs. At f = 3 it has
                    // covered 0.83 of the height, at f = 4 it reaches the ground, and for the rest
                    // it stands at full length.
                    float bottom = b.h * std::min(1.0f, t * 2.5f);
                    float x = cx;
                    for (int step = 0; static_cast<float>(step) * 12 < bottom; ++step) {
                        const auto y = static_cast<float>(step) * 12;
                        // The bend is -10 to 10 pixels and is measured from cx, not from the last
                        // point, so the bolt cannot wander off sideways. The remainder is made an
                        // int before 10 is taken off, because an unsigned value would wrap round
                        // below zero. Since f is part of the hash, the bolt jumps from frame to
                        // frame but is the same in every run.
                        float nx =
                            cx + static_cast<float>(static_cast<int>(Hash(static_cast<int>(y), f, power) % 21) - 10);
                        Line(cv, x, y, nx, y + 12, power == 7 ? 3.0f : 6.0f, c);
                        Line(cv, x, y, nx, y + 12, 1.0f, Rgb(255, 255, 255));
                        x = nx;
                    }
                    // t first passes 0.4 at f = 4, the very frame in which the strike reaches the
                    // ground, so the impact does not show too early.
                    if (t > 0.4f) Burst(cv, cx, b.h - 20.0f, 16 * t, 8, f * 0.4f, c, Rgb(255, 255, 230));
                    break;
                }
                case 8:  // a pillar of fire
                    for (int k = 0; k < 9; ++k) {
                        // Nine puffs, each 5 pixels wider than the one below; all of them reach
                        // full size once t passes 0.625, at f = 7. They start at one height and
                        // draw apart upwards as t grows, turning from yellow to the power's own
                        // colour.
                        float r = (12 + k * 5) * std::min(1.0f, t * 1.6f);
                        float y = b.h - 40.0f - k * 12 * t;
                        FillEllipse(cv, cx + std::sin(k + f * 0.8f) * 8, y, r, r * 0.7f,
                                    Mix(Rgb(255, 220, 80), c, k * 28));
                    }
                    break;
                default: {  // a ring of power spreading from the centre
                    // Goes from about 0.31 of the shorter half side in the first frame to all of
                    // it in the last, so the size of the box decides how far the ring spreads.
                    float r = std::min(cx, cy) * (0.25f + 0.75f * t);
                    RingEllipse(cv, cx, cy, r, r * 0.75f, 4, c);
                    RingEllipse(cv, cx, cy, r * 0.6f, r * 0.45f, 2, Shade(c, 60));
                    Burst(cv, cx, cy, r * 0.45f, 6 + power % 4, f * 0.35f, c, Rgb(255, 255, 230));
                    break;
                }
            }
            set.AddWhole(cv);
        }
    }
}

// Eleven maneuver effects of twelve frames (maneuvers 1 to 11), each drawn
// in a box of 169 x 104 around the hex centre.
void PaintManeuverFx(ShapeSet& set) {
    // Row 0 is a filler, as maneuvers count from 1. The frames lie in blocks of twelve, so
    // maneuver m starts at frame (m - 1) * 12, maneuver 7 at 72. Each case has to leave exactly
    // one canvas per step to keep that true.
    static const int colours[12][3] = {{0, 0, 0},       {200, 160, 60},  {240, 240, 240}, {255, 60, 40},
                                       {240, 240, 210}, {250, 210, 60},  {120, 200, 255}, {255, 190, 40},
                                       {255, 120, 30},  {170, 170, 180}, {110, 220, 60},  {170, 90, 230}};
    const int w = 169, h = 104;
    const float cx = w / 2.0f, cy = h / 2.0f;
    for (int maneuver = 1; maneuver <= 11; ++maneuver) {
        const uint16_t c = Rgb(colours[maneuver][0], colours[maneuver][1], colours[maneuver][2]);
        const uint16_t white = Rgb(255, 255, 230);
        for (int f = 0; f < 12; ++f) {
            Canvas cv(w, h);
            const float t = (f + 1) / 12.0f;
            switch (maneuver) {
                case 1:  // a mine buried in the hex, its fuse glinting
                    FillEllipse(cv, cx, cy + 10, 26, 10, Rgb(60, 50, 40));
                    FillEllipse(cv, cx, cy + 6, 14, 8, Shade(c, -60));
                    // A blink of three frames: radius 6, then 9, then nothing.
                    if (f % 3 != 2) Burst(cv, cx + 6, cy - 2, 6 + 3 * (f % 3), 6, f * 0.5f, c, white);
                    break;
                case 3: {  // cross hairs closing on the target
                    // The radius shrinks from about 49 to 8.8. Starting from 1.2 rather than 1
                    // keeps it above zero in the last frame, when t is 1.
                    const float r = 44 * (1.2f - t);
                    RingEllipse(cv, cx, cy, r, r * 0.8f, 3, c);
                    // Each hair runs from just outside the ring to 0.3 of the radius, which leaves
                    // the centre open. The upright hairs use 0.8 and 0.24, the same shares of the
                    // flattened ring.
                    Line(cv, cx - r - 8, cy, cx - r * 0.3f, cy, 2, c);
                    Line(cv, cx + r * 0.3f, cy, cx + r + 8, cy, 2, c);
                    Line(cv, cx, cy - r * 0.8f - 6, cx, cy - r * 0.24f, 2, c);
                    Line(cv, cx, cy + r * 0.24f, cx, cy + r * 0.8f + 6, 2, c);
                    break;
                }
                case 4:  // dust of a squad running off the field
                case 9:  // smoke rising from wrecked guns
                    // Both maneuvers use the same six puffs and differ in how they move. The dust
                    // of 4 drifts up to 30 pixels to the right, every second puff 6 higher; the
                    // smoke of 9 stays in its column and rises up to 30, with 3 more for each
                    // puff. In both the puffs swell as t grows.
                    for (int k = 0; k < 6; ++k) {
                        const float x = cx - 40 + k * 16 + (maneuver == 4 ? t * 30 : 0);
                        const float y = cy + 12 - (maneuver == 9 ? t * 30 + k * 3 : k % 2 * 6);
                        FillEllipse(cv, x, y, 8 + 10 * t, 6 + 6 * t, Mix(c, Rgb(90, 80, 70), k * 30));
                    }
                    if (maneuver == 9 && f < 6)
                        Burst(cv, cx, cy + 8, 10 + f * 2, 7, f * 0.6f, Rgb(255, 200, 60), white);
                    break;
                case 6:  // sparks jumping over a stalled machine
                    for (int k = 0; k < 5; ++k) {
                        // x and y use different seeds as well as swapped arguments, so the two do
                        // not move together, not even where k equals f. The start lies within 50
                        // pixels of the centre sideways and 30 up and down.
                        const float x0 = cx - 50 + static_cast<float>(Hash(k, f, 6) % 100);
                        const float y0 = cy - 30 + static_cast<float>(Hash(f, k, 7) % 60);
                        Line(cv, x0, y0, x0 + 14, y0 + 9, 4, c);
                        Line(cv, x0 + 14, y0 + 9, x0 + 6, y0 + 20, 3, white);
                    }
                    break;
                case 7:  // a golden aura rising around the squad
                    for (int k = 0; k < 3; ++k) {
                        const float r = 20 + 16 * k + 12 * t;
                        RingEllipse(cv, cx, cy + 10 - 20 * t, r, r * 0.45f, 3, Mix(c, white, k * 60));
                    }
                    break;
                case 8:  // shells bursting over the hexes
                    for (int k = 0; k < 4; ++k) {
                        // The shells start two frames apart. Each lasts while its age is at most
                        // 1.2, that is 8 frames: the first covers f = 0 to 7, the second 2 to 9.
                        // The fourth starts at 6 and is still bursting when the effect ends.
                        const int start = k * 2;
                        if (f < start) continue;
                        const float age = static_cast<float>(f - start) / 6.0f;
                        if (age > 1.2f) continue;
                        const float x = cx - 48 + k * 32;
                        const float y = cy - 10 + (k % 2) * 22;
                        Burst(cv, x, y, 8 + 18 * age, 9, k + age, c, white);
                    }
                    break;
                case 10:  // a green cloud spreading
                    for (int k = 0; k < 7; ++k) {
                        // The puffs start close together and move away from the centre as t grows,
                        // turning slightly on the way. They are dithered, so the unit in the hex
                        // stays visible through the cloud.
                        const float a = k * 0.9f + t;
                        DitherEllipse(cv, cx + std::cos(a) * 30 * t, cy + std::sin(a) * 16 * t, 14 + 20 * t,
                                      10 + 12 * t, Mix(c, Rgb(40, 90, 20), k * 20));
                    }
                    break;
                case 11:  // a vortex drawing everything in
                    for (int k = 0; k < 16; ++k) {
                        // Each spark further along the spiral is turned by 0.7 and lies nearer the
                        // centre, from radius 60 down to 3.75, and grows whiter. The f term turns
                        // the whole spiral, which gives the impression of a pull inwards.
                        const float a = k * 0.7f + f * 0.6f;
                        const float r = 60 * (1.0f - k / 16.0f);
                        FillEllipse(cv, cx + std::cos(a) * r, cy + std::sin(a) * r * 0.55f, 4, 3,
                                    Mix(c, white, k * 12));
                    }
                    RingEllipse(cv, cx, cy, 16 + 8 * t, 9 + 4 * t, 3, c);
                    break;
                // These two still need their twelve frames, because the blocks of the later
                // maneuvers are found by counting past them.
                default: {  // 2 and 5, which play nowhere: a banner's glow
                    const float r = 30 + 20 * t;
                    RingEllipse(cv, cx, cy, r, r * 0.6f, 3, c);
                    break;
                }
            }
            set.AddWhole(cv);
        }
    }
}

// Eleven hit effects of eight frames, placed like the unit picture they hit.
void PaintHitFx(ShapeSet& set) {
    // Effect e holds frames e * 8 to e * 8 + 7. Several effects share a drawing: 1 and 3 look the
    // same, 4, 5 and 8 differ in colour only, as do 6 and 7, and 9 alone reaches the default.
    for (int effect = 0; effect < 11; ++effect)
        for (int f = 0; f < 8; ++f) {
            Canvas cv(64, 60);
            float cx = 32, cy = 34;
            float t = (f + 1) / 8.0f;
            switch (effect) {
                case 0:  // rapid fire: tracer sparks
                case 10:
                    for (int k = 0; k < 6; ++k) {
                        // The effect number is the seed, so 0 and 10 share this code but scatter
                        // their sparks differently.
                        float x = 14 + static_cast<float>(Hash(k, f, effect) % 36),
                              y = 18 + static_cast<float>(Hash(f, k, effect) % 28);
                        Burst(cv, x, y, 3 + (k + f) % 3, 4, k * 0.5f, Rgb(255, 210, 80), Rgb(255, 255, 220));
                    }
                    break;
                case 1:  // an explosion
                case 3:
                    FillEllipse(cv, cx, cy, 22 * t, 18 * t, Rgb(240, 120, 30));
                    FillEllipse(cv, cx, cy, 14 * t, 11 * t, Rgb(255, 220, 90));
                    // Smoke joins in the last three frames, after the fire has nearly reached its
                    // full size.
                    if (f > 4) DitherEllipse(cv, cx, cy - 8, 20 * t, 14 * t, Rgb(80, 80, 80));
                    break;
                case 2:  // green bio-acid
                    for (int k = 0; k < 7; ++k) {
                        float a = k * 0.9f;
                        FillEllipse(cv, cx + std::cos(a) * 14 * t, cy + std::sin(a) * 10 * t, 4, 3, Rgb(90, 220, 60));
                    }
                    FillEllipse(cv, cx, cy, 8 * t, 6 * t, Rgb(160, 250, 100));
                    break;
                case 4:  // grinding blades
                case 5:  // power swords
                case 8:  // claws
                    for (int k = 0; k < 3; ++k) {
                        float o = (k - 1) * 9.0f;
                        // The left end drops 4 pixels a frame and the right end rises 2, so the
                        // stroke swings round. It slopes down to the right until f = 4, where it
                        // is almost level, and slopes up to the right from f = 5.
                        Line(cv, cx - 16 + o, cy - 16 + 4 * f, cx + 10 + o, cy + 10 - 2 * f, 2,
                             effect == 5   ? Rgb(140, 200, 255)
                             : effect == 8 ? Rgb(230, 60, 60)
                                           : Rgb(240, 240, 255));
                    }
                    break;
                case 6:  // a psychic blast
                case 7:  // distortion
                    RingEllipse(cv, cx, cy, 6 + 22 * t, 5 + 18 * t, 3,
                                effect == 6 ? Rgb(200, 120, 255) : Rgb(120, 240, 220));
                    RingEllipse(cv, cx, cy, 3 + 12 * t, 2 + 10 * t, 2, Rgb(255, 255, 255));
                    break;
                default:  // flame
                    for (int k = 0; k < 5; ++k)
                        FillEllipse(cv, cx - 12 + k * 6, cy + 6 - (k % 2) * 6 - f * 2, 5 + f, 7 + f,
                                    Mix(Rgb(255, 230, 90), Rgb(220, 60, 20), k * 50));
                    break;
            }
            set.AddWhole(cv);
        }
}

// Frames are ordered by gem and then by glow, so gem 2 at step 3 is frame 13. Disc, stone and the
// facet at its upper right all brighten with f, the facet staying the lightest. At f = 4 the
// disc's radius is 12 and fills the frame.
void PaintGemGlow(ShapeSet& set) {
    static const int hues[6][3] = {{220, 60, 60},  {60, 150, 230}, {90, 210, 110},
                                   {230, 200, 80}, {190, 90, 220}, {240, 140, 50}};
    for (int gem = 0; gem < 6; ++gem)
        for (int f = 0; f < 5; ++f) {
            Canvas cv(24, 24);
            uint16_t c = Rgb(hues[gem][0], hues[gem][1], hues[gem][2]);
            FillEllipse(cv, 12, 12, 8 + f, 8 + f, Shade(c, -80 + f * 15));
            FillPolygon(cv, {{12, 3}, {20, 12}, {12, 21}, {4, 12}}, Shade(c, f * 18 - 20));
            FillPolygon(cv, {{12, 3}, {20, 12}, {12, 12}}, Shade(c, 40 + f * 15));
            set.AddWhole(cv);
        }
}

void PaintVictory(ShapeSet& set) {
    Canvas cv(24, 64);
    DitherEllipse(cv, 12, 60, 10, 3, kBlack);
    FillRect(cv, 10, 2, 3, 60, Rgb(90, 70, 40));
    FillRect(cv, 10, 2, 1, 60, Rgb(150, 120, 80));
    FillEllipse(cv, 11.5f, 3, 3, 3, kGold);
    FillPolygon(cv, {{13, 6}, {23, 10}, {13, 15}}, Rgb(240, 240, 240));
    set.AddWhole(cv);
}

// Information plates: six frames per player (moves and attacks left, moves
// only, attacks only, neither, broken, spare).
// The unit plates, six frames a player: 0 may move and attack, 1 may only
// move, 2 may only attack, 3 neither (and every other player's unit), 4 the
// broken marker, 5 as 3 greyed. A plate is built of sections 16 pixels high
// from the top: the attack section (crossed blades) when the unit may
// attack, then the number box (the game draws the strength 16 pixels higher
// on a plate without the attack section), then the move section (a green
// arrow) when it may move, then the pointed foot.
void PaintPlates(ShapeSet& set) {
    for (int player = 0; player < 4; ++player)
        for (int k = 0; k < 6; ++k) {
            uint16_t c = PlayerColour(player);
            // This frame has its own size and place and leaves the loop early, but it still adds a
            // frame, so each player keeps six and frame player * 6 + k stays right. A plate placed
            // at 14 and 21 wide ends before 35, so the marker at 36 stands clear of it.
            if (k == 4) {  // the broken marker, beside the plate: a torn white flag
                Canvas cv(20, 14);
                FillPolygon(cv, {{1, 1}, {19, 2}, {15, 7}, {19, 12}, {1, 13}}, Rgb(240, 240, 230));
                Line(cv, 1, 0, 1, 14, 1.5f, Rgb(80, 60, 40));
                set.AddWhole(cv, 0, 0, 0, 0, 36, 0);
                continue;
            }
            const bool move = k == 0 || k == 1;
            const bool attack = k == 0 || k == 2;
            // The sections are stacked, so leaving one out moves those below it up. k = 0 gives
            // numberTop 16 and bottom 48; k = 1 gives 0 and 32; k = 2 gives 16 and 32; k = 3 gives
            // 0 and 16. The foot adds 6 rows, so the canvases are 54, 38, 38 and 22 high.
            const int numberTop = attack ? 16 : 0;
            const int bottom = numberTop + 16 + (move ? 16 : 0);  // where the foot starts
            Canvas cv(21, bottom + 6);
            // 150 of 256 parts of grey dull the player's colour without hiding whose unit it is.
            // Frames 3 and 5 get the same face and the same sections, so they are painted alike.
            uint16_t face = k == 3 || k == 5 ? Mix(c, Rgb(60, 60, 60), 150) : c;
            FillPolygon(cv, {{0, 0}, {20, 0}, {20, float(bottom)}, {10, float(bottom + 6)}, {0, float(bottom)}},
                        Shade(face, -70));
            FillPolygon(cv, {{2, 2}, {18, 2}, {18, float(bottom - 1)}, {10, float(bottom + 4)}, {2, float(bottom - 1)}},
                        face);
            FillRect(cv, 2, 2, 16, 2, Shade(face, 60));
            if (attack) {  // two crossed blades with their hilts
                const uint16_t blade = Rgb(255, 238, 160), ink = Rgb(40, 24, 16);
                // The thick dark strokes are both drawn before the thin bright ones. Finishing one
                // blade at a time would put a dark bar across the first where they cross.
                Line(cv, 4, 14, 16, 3, 3.2f, ink);
                Line(cv, 4, 3, 16, 14, 3.2f, ink);
                Line(cv, 5, 13, 15, 4, 1.6f, blade);
                Line(cv, 5, 4, 15, 13, 1.6f, blade);
                FillRect(cv, 3, 12, 4, 3, Rgb(200, 90, 40));
                FillRect(cv, 14, 12, 4, 3, Rgb(200, 90, 40));
            }
            FillRect(cv, 4, numberTop + 1, 14, 15, Shade(face, -50));
            if (move) {  // a green arrow pointing on
                // Two rows below the number section. The arrow is 12 high and ends at numberTop +
                // 30, two rows before the foot starts.
                const float top = static_cast<float>(numberTop + 18);
                const uint16_t green = Rgb(120, 255, 120), ink = Rgb(10, 40, 10);
                FillPolygon(cv,
                            {{3, top + 3},
                             {10, top + 3},
                             {10, top},
                             {18, top + 6},
                             {10, top + 12},
                             {10, top + 9},
                             {3, top + 9}},
                            ink);
                FillPolygon(cv,
                            {{4, top + 4},
                             {11, top + 4},
                             {11, top + 2},
                             {16, top + 6},
                             {11, top + 10},
                             {11, top + 8},
                             {4, top + 8}},
                            green);
            }
            // Placed with its left edge 14 pixels right of the hex's left edge.
            set.AddWhole(cv, 0, 0, 0, 0, 14, 0);
        }
}

// Emblems: three races, the same larger, six player banners; then the
// pressed and greyed faces of the badge buttons.
void PaintBadges(ShapeSet& set) {
    auto emblem = [&](int k, bool pressed, bool grey) {
        // The three large emblems are the only frames of 44 pixels. RaceEmblem scales to that
        // size, while the shields are drawn with fixed coordinates for 32.
        int size = (k >= 3 && k <= 5) ? 44 : 32;
        Canvas cv(size, size);
        if (k < 6) {
            RaceEmblem(cv, 0, 0, size, k % 3 + 1, grey);
        } else {
            // Nine shields: three colours, each with a star of 4, 5 or 6 points.
            uint16_t c = grey ? Rgb(150, 150, 150) : PlayerColour((k - 6) / 3 + (k >= 12 ? 1 : 0));
            // The colour index is 0 for k = 6 to 8, 1 for 9 to 11 and, through the extra step from
            // 12 on, 3 for 12 to 14, so the shields skip player colour 2. Within each group of
            // three the star gets 4, 5 and 6 points.
            FillPolygon(cv, {{2, 2}, {30, 2}, {30, 20}, {16, 30}, {2, 20}}, Shade(c, -60));
            FillPolygon(cv, {{4, 4}, {28, 4}, {28, 19}, {16, 27}, {4, 19}}, c);
            Burst(cv, 16, 14, 7, 4 + (k % 3), 0, grey ? Rgb(200, 200, 200) : kGold, Rgb(255, 250, 220));
        }
        // Darkens the finished picture, so race emblems and shields are treated alike. Transparent
        // pixels are left out: shading them would turn the ground around the emblem into an opaque
        // square.
        if (pressed)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (cv.Get(x, y) != kKey) cv.Put(x, y, Shade(cv.Get(x, y), -50));
        set.AddWhole(cv);
    };
    // 0-2 and 3-5 the races small and large, 6-14 shields: frames 3-14 are
    // the twelve banners a player chooses from, each also pressed (+12) and
    // greyed (+24).
    for (int k = 0; k < 15; ++k) emblem(k, false, false);
    // Starting at 3 leaves out the small races, which have no pressed or greyed form, and makes
    // the offsets come out: banner 7 is pressed in frame 19 and greyed in frame 31. The three
    // loops must stay in this order.
    for (int k = 3; k < 15; ++k) emblem(k, true, false);
    for (int k = 3; k < 15; ++k) emblem(k, false, true);
}

void PaintHilite(ShapeSet& set) {
    for (int k = 0; k < 2; ++k) {
        Canvas cv(76, 90);
        if (k == 0) {
            Hexagon(cv, 38, 45, 76, 90, Rgb(250, 240, 170));
        } else {  // a ring: the inner hexagon is cut out
            Hexagon(cv, 38, 45, 76, 90, Rgb(255, 255, 255));
            // A mask, which is not added to the set. Filling the hole with kKey would not cut it
            // out, since the drawing functions keep their colours off that value; the loop below
            // erases each pixel the mask covers.
            Canvas inner(76, 90);
            Hexagon(inner, 38, 45, 64, 76, Rgb(255, 255, 255));
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 76; ++x) {
                    // What is left is a band 6 pixels wide at the sides, and there every fourth
                    // diagonal turns gold. The test against kKey keeps the stripes off the corners
                    // outside the hexagon.
                    if (inner.Get(x, y) != kKey)
                        cv.Erase(x, y);
                    else if (cv.Get(x, y) != kKey && ((x + y) & 3) == 0)
                        cv.Put(x, y, kGold);
                }
        }
        set.AddWhole(cv);
    }
}

void PaintFileOptions(ShapeSet& set) {
    Canvas cv(310, 386);
    TitledPanel(cv, 0, 0, 310, 386, "File Options", Rgb(88, 76, 62));
    // The well holds the choices' boxes and their captions beside them.
    Well(cv, 68, 96, 222, 170, Rgb(60, 52, 44));
    Rivets(cv, 0, 0, 310, 386, 38, Rgb(150, 130, 90));
    set.AddWhole(cv);
}

void PaintBriefButtons(ShapeSet& set) {
    {
        // A small opaque square that only keeps number 0 occupied. Frames 3 to 13 are filled in
        // the same way, so that the pictures after them keep their numbers.
        Canvas cv(8, 8, Rgb(60, 50, 40));
        set.AddWhole(cv);
    }
    {  // 1 and 2: the bulletin board, its dark slate running from one frame
       // into the other behind the 11 lines the screen prints in light green
        const uint16_t slate = Rgb(28, 36, 32);
        Canvas cv(300, 245);
        Panel(cv, 0, 0, 300, 245, Rgb(110, 80, 50), 4, 5);
        Text(cv, 0, 16, 300, 30, "Bulletin", 18, kInk, kBlack);
        // The slate reaches the right and bottom edges of the frame exactly (10 + 290 = 300, 50 +
        // 195 = 245), so it can go on in the next one.
        FillRect(cv, 10, 50, 290, 195, slate);
        FrameRect(cv, 10, 50, 290, 195, Rgb(60, 44, 28), 2);
        set.AddWhole(cv);
        Canvas bar(296, 84);
        Panel(bar, 0, 0, 296, 84, Rgb(110, 80, 50), 3, 6);
        FillRect(bar, 9, 0, 289, 52, slate);
        // The border starts 2 rows above the canvas and ends 2 columns past its right side, so its
        // top and right sides fall outside. Only the left and bottom edges show.
        FrameRect(bar, 9, -2, 289, 54, Rgb(60, 44, 28), 2);
        set.AddWhole(bar);
    }
    for (int k = 3; k < 14; ++k) {
        Canvas cv(8, 8, Rgb(60, 50, 40));
        set.AddWhole(cv);
    }
    for (int f = 0; f < 15; ++f) {  // 14-28: a radar sweep in the top-left corner
        Canvas cv(120, 120);
        FillEllipse(cv, 60, 60, 56, 56, Rgb(10, 40, 20));
        for (int r = 14; r < 56; r += 14) RingEllipse(cv, 60, 60, r, r, 1, Rgb(40, 120, 60));
        // Fifteen steps of 24 degrees make a full turn, so the last frame leads back into the
        // first.
        float a = f * 2 * kPi / 15;
        // Eight spokes, each 0.08 radians behind the one before and closer to the background
        // colour, form the fading trail of the beam.
        for (int k = 0; k < 8; ++k) {
            float b = a - k * 0.08f;
            Line(cv, 60, 60, 60 + std::cos(b) * 54, 60 + std::sin(b) * 54, 1.5f,
                 Mix(Rgb(120, 255, 140), Rgb(10, 40, 20), k * 30));
        }
        RingEllipse(cv, 60, 60, 58, 58, 3, Rgb(120, 110, 90));
        set.AddWhole(cv);
    }
    for (int f = 0; f < 37; ++f) {  // 29-65: a turning globe on the right
        Canvas cv(130, 140);
        FillEllipse(cv, 65, 65, 58, 58, Rgb(30, 60, 120));
        // Six patches of land, 60 degrees apart and each 10 rows lower than the last. The globe
        // turns 10 degrees a frame, so frame 36 of the turn stands where frame 0 did. The cosine
        // tells whether a patch is on the near side; those behind are not drawn.
        for (int k = 0; k < 6; ++k) {
            float x = 65 + std::sin((f * 10 + k * 60) * kPi / 180) * 50;
            if (std::cos((f * 10 + k * 60) * kPi / 180) > 0) FillEllipse(cv, x, 40.0f + k * 10, 9, 6, Rgb(70, 130, 70));
        }
        RingEllipse(cv, 65, 65, 58, 58, 2, Rgb(200, 190, 150));
        FillRect(cv, 45, 124, 40, 14, Rgb(120, 100, 60));
        set.AddWhole(cv);
    }
    for (int f = 0; f < 28; ++f) {  // 66-93: blinking signal lamps
        Canvas cv(80, 110);
        Panel(cv, 0, 0, 80, 110, Rgb(70, 70, 76), 2, 8);
        for (int k = 0; k < 8; ++k) {
            // Each lamp is lit for 3 frames out of 7, and k * 3 shifts its start so that they do
            // not blink together. The 28 frames hold four whole cycles, so the loop closes evenly.
            bool on = ((f + k * 3) % 7) < 3;
            uint16_t c = k % 3 == 0 ? Rgb(255, 80, 60) : k % 3 == 1 ? Rgb(90, 255, 110) : Rgb(255, 220, 80);
            FillEllipse(cv, 20.0f + (k % 2) * 40, 16.0f + static_cast<float>(k >> 1) * 24, 6, 6,
                        on ? c : Shade(c, -150));
        }
        set.AddWhole(cv);
    }
    for (int kind = 0; kind < 8; ++kind)  // 94-117: the flashes of the eight places
        for (int step = 0; step < 3; ++step) {
            Canvas cv(60, 60);
            // The radius grows 10, 19, 28 and stays inside the 60-pixel frame. The number of
            // points, 6 to 13, tells the eight kinds apart.
            Burst(cv, 30, 30, 10.0f + step * 9, 6 + kind, step * 0.4f, Rgb(255, 240, 160), Rgb(255, 255, 255));
            set.AddWhole(cv);
        }
}

void PaintStart(ShapeSet& set) {
    Canvas cv(800, 600);
    Landscape(cv, 0, 0, 800, 600, 3);
    // Odd rows are shifted by 38, half the spacing of 76, so the hexes interlock. Rows 68 apart
    // match three quarters of the height of 88 plus 2 pixels, and the width of 74 also leaves 2,
    // which shows as thin lines between them. The last column and row run past the screen's edges
    // so that no gap is left there.
    for (int r = 0; r < 5; ++r)  // a field of hexes in the foreground
        for (int c = 0; c < 12; ++c) {
            float cx = c * 76.0f + (r % 2) * 38.0f, cy = 330.0f + r * 68;
            Hexagon(cv, cx, cy, 74, 88, Shade(Rgb(70, 96, 54), static_cast<int>(Hash(c, r, 5) % 30) - 15));
        }
    Title(cv, 0, 60, 800, 110, "VELMAR", 96);
    Text(cv, 0, 170, 800, 30, "The War of Three Races", 22, kInk, kBlack);
    for (int race = 1; race <= 3; ++race) RaceEmblem(cv, 260 + (race - 1) * 110, 215, 64, race, /*grey=*/false);
    // These plates lie where the screen puts its buttons and go on after the hexes, which would
    // otherwise cover them.
    Panel(cv, 180, 437, 441, 52, Rgb(70, 60, 50), 3, 2);
    Panel(cv, 364, 551, 76, 49, Rgb(70, 60, 50), 3, 4);
    set.AddWhole(cv);
}

void PaintBannerChoice(ShapeSet& set) {
    Canvas cv(406, 305);
    TitledPanel(cv, 0, 0, 406, 305, "A New Commander", Rgb(88, 76, 62));
    Text(cv, 20, 30, 366, 14, "Your name:", 11, kInk, kBlack, kAlignLeft);
    Well(cv, 126, 27, 155, 22, Rgb(34, 40, 34));  // the name, printed in light green
    Well(cv, 153, 43, 92, 132, Rgb(40, 36, 32));  // the banner stands here
    Text(cv, 0, 178, 406, 16, "Choose your banner", 12, kInk, kBlack);
    Well(cv, 46, 277, 314, 22, Rgb(60, 52, 44));  // the help line
    set.AddWhole(cv);
}

void PaintCampaign(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, Rgb(70, 62, 54), 11);
    Landscape(cv, 30, 30, 440, 540, 7);
    // Drawn after the landscape, which fills the same rectangle and would paint over the frame.
    FrameRect(cv, 30, 30, 440, 540, Rgb(30, 24, 20), 3);
    for (int k = 0; k < 6; ++k) Well(cv, 344, 98 + k * 48, 30, 30, Rgb(30, 26, 22));
    Title(cv, 490, 36, 290, 40, "Campaign", 30);
    set.AddWhole(cv);
    Canvas panel(270, 294);
    Panel(panel, 0, 0, 270, 294, Rgb(88, 76, 62), 3, 12);
    // The rows of the six campaign buttons, whose captions the screen prints.
    for (int k = 0; k < 6; ++k) Panel(panel, 0, k * 49, 270, 48, Rgb(100, 86, 70), 2, 20 + k);
    set.AddWhole(panel);
}

void PaintBrief(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, Rgb(60, 64, 70), 13);
    Well(cv, 30, 190, 325, 345, Rgb(20, 30, 22));
    Well(cv, 380, 192, 290, 204, Rgb(20, 26, 34));
    Panel(cv, 600, 36, 196, 24, Rgb(80, 76, 70), 2, 3);
    Title(cv, 30, 40, 540, 60, "Briefing", 40);
    set.AddWhole(cv);
}

void PaintStats(ShapeSet& set) {
    {  // 0: the empty tab background
        Canvas cv(182, 300);
        Panel(cv, 0, 0, 182, 300, Rgb(84, 74, 62), 3, 21);
        Well(cv, 10, 10, 162, 240, Rgb(60, 54, 46));
        set.AddWhole(cv);
    }
    for (int k = 1; k <= 2; ++k) {  // 1, 2: squad of ten, other squads
        Canvas cv(22, 22);
        // Three figures stand for the squad of ten, one for the others. At 6 pixels apart, three
        // just fit into the 22-pixel frame.
        for (int m = 0; m < (k == 1 ? 3 : 1); ++m) {  // heads and bodies of a squad, or of one
            FillEllipse(cv, 5.0f + m * 6, 8, 3, 3, kInk);
            FillEllipse(cv, 5.0f + m * 6, 16, 3, 5, kInk);
        }
        set.AddWhole(cv);
    }
    for (int cls = 1; cls <= 8; ++cls) {  // 3-10: classes
        Canvas cv(20, 20);
        ClassMark(cv, 1, 1, cls, kGold);
        set.AddWhole(cv);
    }
    for (int race = 1; race <= 3; ++race) {  // 11-13: races
        Canvas cv(24, 24);
        RaceEmblem(cv, 0, 0, 24, race, /*grey=*/false);
        set.AddWhole(cv);
    }
    static const char* const modes[6] = {"Foot", "Form", "Hover", "Motor", "Fly", "Walk"};
    for (int m = 0; m < 6; ++m) {  // 14-19: ways of moving
        Canvas cv(40, 16);
        Panel(cv, 0, 0, 40, 16, Rgb(70, 64, 56), 1, m);
        Text(cv, 0, 0, 40, 16, modes[m], 9, kInk);
        set.AddWhole(cv);
    }
    // Level n is in frame 19 + n. The star is bronze up to level 5, silver up to 10 and gold
    // above.
    for (int level = 1; level <= 20; ++level) {  // 20-39: levels and ranks
        Canvas cv(26, 26);
        Burst(cv, 13, 13, 12, 5, -kPi / 2,
              level <= 5    ? Rgb(190, 140, 80)
              : level <= 10 ? Rgb(200, 200, 210)
                            : kGold,
              Rgb(255, 250, 220));
        Text(cv, 0, 0, 26, 26, std::to_string(level), 9, kBlack);
        set.AddWhole(cv);
    }
    // Has to stay last: the frames above take numbers 0 to 39, so the first one added here becomes
    // 40.
    PaintStatsSheet(set);  // 40: the statistics tab
}

// Banners: eight classes and three player banners, eight waving frames each.
void PaintBanners(ShapeSet& set) {
    // Paints one frame. A cls above 0 puts the class mark on the cloth and race is ignored; with
    // cls 0 the race emblem is used.
    auto banner = [&](uint16_t cloth, int cls, int race, int f) {
        Canvas cv(80, 120);
        Line(cv, 10, 2, 10, 118, 3, Rgb(90, 70, 40));
        FillEllipse(cv, 10, 3, 3, 3, kGold);
        std::vector<Pt> top, bottom;
        for (int x = 12; x <= 76; x += 4) {
            // The wave depends on x and on f, so it runs along the cloth, and eight steps of 45
            // degrees bring it back to its start.
            float wv = std::sin((x / 12.0f) + f * kPi / 4) * 4;
            top.push_back({static_cast<float>(x), 8 + wv});
            bottom.push_back({static_cast<float>(x), 96 + wv - (x - 12) * 0.1f});
        }
        // The outline follows the top edge to the right and then the bottom edge back to the left.
        // Adding the bottom points in their own order would make the outline cross itself.
        std::vector<Pt> poly = top;
        for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) poly.push_back(*it);
        FillPolygon(cv, poly, cloth);
        Canvas mark(20, 20);
        if (cls > 0)
            ClassMark(mark, 1, 1, cls, kGold);
        else
            RaceEmblem(mark, 0, 0, 20, race, /*grey=*/false);
        // The wave's value at x = 42 (42 / 12 = 3.5), near the middle of the mark, so the emblem
        // rises and falls with the cloth beneath it. It moves as a whole and is not bent.
        float wv = std::sin(3.5f + f * kPi / 4) * 4;
        BlitScaled(cv, mark, 26, static_cast<int>(30 + wv), 36, 36);
        set.AddWhole(cv);
    };
    // Class banners take frames 0 to 63 and race banners 64 to 87, eight each, so class 5 starts
    // at frame 32. The green part of the cloth grows with the class, which gives each a slightly
    // different red.
    for (int cls = 1; cls <= 8; ++cls)
        for (int f = 0; f < 8; ++f) banner(Rgb(120, 30 + cls * 12, 40), cls, 0, f);
    for (int b = 0; b < 3; ++b)
        for (int f = 0; f < 8; ++f) banner(RaceColour(b + 1), 0, b + 1, f);
}

// The encyclopedia: the class filters along the top, the list (or the open
// entry's large picture) at the left, the article beside it, the stage of
// the turning picture below the article, the unit information panel at the
// right and the race filters along the bottom. The texts are light on dark.
void PaintPedia(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, Rgb(72, 62, 50), 23);
    Well(cv, 10, 6, 556, 40, Rgb(48, 40, 32));            // the class filters
    Panel(cv, 18, 50, 266, 466, Rgb(84, 74, 62), 3, 24);  // the list
    Well(cv, 30, 92, 242, 368, Rgb(30, 34, 40));
    Panel(cv, 296, 72, 252, 238, Rgb(84, 74, 62), 3, 26);  // the article
    Well(cv, 303, 78, 208, 210, Rgb(26, 30, 36));
    Well(cv, 286, 312, 292, 204, Rgb(40, 46, 56));  // the stage
    // Sky and ground fill the well inside a 3-pixel margin: 120 and 78 rows make 198, which is 204
    // less 6. They meet at row 435, and the platform drawn next lies across that line.
    Gradient(cv, 289, 315, 286, 120, Rgb(58, 74, 104), Rgb(120, 126, 128));
    Gradient(cv, 289, 435, 286, 78, Rgb(84, 100, 62), Rgb(44, 56, 34));
    FillEllipse(cv, 407, 424, 96, 24, Rgb(64, 76, 48));
    RingEllipse(cv, 407, 424, 96, 24, 2, Rgb(120, 130, 90));
    // Starts at x = 566 while the stage reaches 578, so it has to be painted after the stage: it
    // covers the stage's last 12 columns.
    Panel(cv, 566, 10, 224, 530, Rgb(84, 74, 62), 3, 25);  // the unit information
    Well(cv, 572, 19, 80, 116, Rgb(40, 36, 30));
    Well(cv, 670, 28, 106, 78, Rgb(40, 36, 30));
    Well(cv, 10, 518, 250, 42, Rgb(48, 40, 32));   // the race filters
    Well(cv, 438, 518, 128, 42, Rgb(48, 40, 32));  // previous and next
    Title(cv, 20, 562, 600, 32, "Encyclopedia", 24);
    set.AddWhole(cv);
}

void PaintGameOptions(ShapeSet& set) {
    {  // 0: the screen; 1: the landing picture behind the tabs and captions,
       // which the screen restores under them: the same picture
        Canvas cv(800, 600);
        Backdrop(cv, Rgb(62, 66, 72), 31);
        Panel(cv, 60, 80, 680, 440, Rgb(80, 80, 86), 3, 32);
        Title(cv, 0, 20, 800, 50, "Options", 36);
        set.AddWhole(cv);
        set.AddWhole(cv);
    }
    {  // 2
        Canvas cv(56, 32);
        Panel(cv, 0, 0, 56, 32, Rgb(80, 80, 86), 2, 34);
        set.AddWhole(cv);
    }
    // Builds one options page. An empty state gives a bare page for controls the screen puts
    // there; otherwise the word stands in a well, green for "On" and red for anything else.
    auto page = [&](const std::string& title, const std::string& state) {
        Canvas cv(225, 204);
        TitledPanel(cv, 0, 0, 225, 204, title, Rgb(76, 76, 84));
        if (!state.empty()) {
            Well(cv, 60, 80, 105, 50, Rgb(30, 30, 36));
            Text(cv, 60, 80, 105, 50, state, 20, state == "On" ? Rgb(120, 240, 120) : Rgb(240, 110, 100));
        }
        set.AddWhole(cv);
    };
    page("Display", "");    // 3
    page("Glory", "");      // 4
    page("Music", "On");    // 5
    page("Music", "Off");   // 6
    page("Scrolling", "");  // 7
    {                       // 8: a speed notch
        // Sits between the page calls because its number is 8; the order of the blocks here is the
        // order of the frames.
        Canvas cv(18, 23);
        Panel(cv, 0, 0, 18, 23, Rgb(200, 170, 80), 2, 35);
        set.AddWhole(cv);
    }
    page("Sound", "On");        // 9
    page("Sound", "Off");       // 10
    page("Fog of War", "On");   // 11
    page("Fog of War", "Off");  // 12
}

void PaintBarBase(ShapeSet& set) {
    {
        Canvas cv(800, 70);
        Panel(cv, 0, 0, 800, 70, Rgb(72, 64, 54), 3, 41);
        Well(cv, 18, 11, 302, 21, Rgb(22, 20, 18));
        Well(cv, 481, 11, 302, 21, Rgb(22, 20, 18));
        Rivets(cv, 0, 0, 800, 70, 50, Rgb(150, 130, 90));
        set.AddWhole(cv);
    }
    {
        Canvas cv(56, 30);
        Panel(cv, 0, 0, 56, 30, Rgb(60, 54, 46), 2, 42);
        set.AddWhole(cv);
    }
    {
        Canvas cv(10, 10);
        FillEllipse(cv, 5, 5, 4.5f, 4.5f, Rgb(255, 210, 90));
        set.AddWhole(cv);
    }
    {
        Canvas cv(56, 30);
        Panel(cv, 0, 0, 56, 30, Rgb(90, 80, 66), 2, 43);
        set.AddWhole(cv);
    }
}

void PaintViewUnit(ShapeSet& set) {
    {  // 0: the unit information panel
        Canvas cv(414, 283);
        TitledPanel(cv, 0, 0, 414, 283, "", Rgb(86, 76, 64));
        Well(cv, 22, 52, 150, 136, Rgb(40, 38, 34));
        Well(cv, 200, 96, 190, 92, Rgb(52, 48, 42));
        // Lies over the lower part of the well above it, from 50 rows down, so the two must be
        // drawn in this order to show as two fields.
        Well(cv, 200, 146, 190, 48, Rgb(52, 48, 42));
        set.AddWhole(cv);
    }
    {  // 1: the veil over the screen under a box
        // The fill colour makes the whole frame opaque from the start, so nothing needs to be
        // drawn on it.
        Canvas cv(800, 600, Rgb(10, 10, 20));
        set.AddWhole(cv);
    }
    {  // 2: the pane of the powers and abilities tabs
        Canvas cv(216, 112);
        Well(cv, 0, 0, 216, 112, Rgb(226, 212, 176));
        set.AddWhole(cv);
    }
    {  // 3: the combat result panel
        Canvas cv(200, 56);
        Panel(cv, 0, 0, 200, 56, Rgb(86, 76, 64), 2, 44);
        Well(cv, 58, 10, 36, 36, Rgb(30, 28, 26));
        Well(cv, 108, 10, 36, 36, Rgb(30, 28, 26));
        set.AddWhole(cv);
    }
    for (int k = 0; k < 2; ++k) {  // 4, 5: attacker and defender markers
        Canvas cv(18, 16);
        uint16_t c = k == 0 ? Rgb(240, 90, 60) : Rgb(90, 160, 240);
        if (k == 0)
            FillPolygon(cv, {{1, 2}, {17, 8}, {1, 14}}, c);
        else
            FillPolygon(cv, {{2, 1}, {16, 1}, {16, 8}, {9, 15}, {2, 8}}, c);
        set.AddWhole(cv);
    }
}

void PaintMapOpen(ShapeSet& set) {
    for (int f = 0; f < 6; ++f) {
        Canvas cv(274, 188);
        FillRect(cv, 0, 0, 274, 188, Rgb(20, 26, 34));
        // Half the width of the opened map. Multiplying before dividing keeps the steps even: 22,
        // 45, 68, 91, 114, 137. In the last frame the parchment spans all 274 columns and both
        // rollers have moved off the canvas.
        int open = (f + 1) * 274 / 12;
        Gradient(cv, 137 - open, 10, open * 2, 168, Rgb(220, 205, 160), Rgb(190, 170, 120));
        FillRect(cv, 137 - open - 6, 4, 6, 180, Rgb(120, 90, 50));
        FillRect(cv, 137 + open, 4, 6, 180, Rgb(120, 90, 50));
        set.AddWhole(cv);
    }
}

void PaintThumbs(ShapeSet& set) {
    for (int map = 0; map < 24; ++map) {
        Canvas cv(150, 110);
        for (int y = 0; y < 110; y += 5)
            for (int x = 0; x < 150; x += 5) {
                // Squares of 5 pixels take their terrain from cells of 15, so three by three of
                // them agree and form patches instead of noise. The map number shifts the cells
                // and is the seed too, so each thumbnail gets its own country.
                uint32_t h = Hash(x / 15 + map, y / 15, static_cast<uint32_t>(map));
                uint16_t c = h < 60    ? Rgb(40, 90, 40)
                             : h < 90  ? Rgb(110, 100, 80)
                             : h < 110 ? Rgb(60, 90, 160)
                                       : Rgb(110, 140, 70);
                FillRect(cv, x, y, 5, 5, c);
            }
        Bevel(cv, 0, 0, 150, 110, Rgb(230, 220, 190), Rgb(60, 50, 40), 2);
        set.AddWhole(cv);
    }
}

void PaintAnim11(ShapeSet& set) {
    for (int group = 0; group < 2; ++group)
        for (int f = 0; f < 8; ++f) {
            Canvas cv(40, 48);
            if (group == 0) {  // a camp fire
                FillRect(cv, 8, 40, 24, 4, Rgb(80, 50, 30));
                // Each flame's height steps through four values and its length through three, with
                // neighbours out of step, so the fire flickers instead of moving as one piece.
                for (int k = 0; k < 4; ++k)
                    FillEllipse(cv, 14.0f + k * 4, 32.0f - (k + f) % 4 * 2, 5.0f - k % 2, 9.0f - (f + k) % 3,
                                Mix(Rgb(255, 220, 80), Rgb(230, 70, 20), k * 60));
            } else {  // a banner on a pole
                Line(cv, 8, 4, 8, 46, 2, Rgb(90, 70, 40));
                float wv = std::sin(f * kPi / 4) * 3;
                FillPolygon(cv, {{9, 5}, {36, 8 + wv}, {36, 20 + wv}, {9, 18}}, Rgb(200, 40, 40));
            }
            set.AddWhole(cv);
        }
}

void PaintLoadSave(ShapeSet& set) {
    Canvas cv(412, 360);
    // Dark wells: the list and the description print in the light text colours.
    TitledPanel(cv, 0, 0, 412, 360, "", Rgb(88, 76, 62));
    Well(cv, 30, 61, 316, 146, Rgb(34, 30, 26));
    Well(cv, 18, 226, 373, 70, Rgb(34, 30, 26));
    set.AddWhole(cv);
}

void PaintPsyIcons(ShapeSet& set) {
    for (int power = 1; power <= 12; ++power) {
        // 28 is the size PowerIcon's measures are made for, so the icon is drawn unscaled. Power p
        // is in frame p - 1.
        Canvas cv(28, 28);
        PowerIcon(cv, 0, 0, 28, power, /*grey=*/false);
        set.AddWhole(cv);
    }
}

// One row of the table: the set's name and the function that adds all its frames, in order, to the
// empty set it is given.
struct SetDef {
    const char* name;
    std::function<void(ShapeSet&)> paint;
};

const std::vector<SetDef>& InterfaceSets() {
    // Built on the first call and kept for the rest of the run. The painters are only stored here;
    // nothing is drawn until BuildInterfaceSets calls them.
    static const std::vector<SetDef> sets = {
        {"mouse.s16", PaintMouse},         {"yesno.s16", PaintYesNo},           {kThaumerFxFile, PaintThaumerFx},
        {"hitfx.s16", PaintHitFx},         {"gemglow.s16", PaintGemGlow},       {"victory.s16", PaintVictory},
        {"splate.s16", PaintPlates},       {"badges.s16", PaintBadges},         {"hilite.s16", PaintHilite},
        {"fileopt.s16", PaintFileOptions}, {"briefbtn.s16", PaintBriefButtons}, {"textblok.s16", PaintTextBlock},
        {"start.s16", PaintStart},         {"bannerch.s16", PaintBannerChoice}, {"campaign.s16", PaintCampaign},
        {"brief.s16", PaintBrief},         {"manage.s16", PaintManage},         {"stats.s16", PaintStats},
        {"banners.s16", PaintBanners},     {"pedia.s16", PaintPedia},           {"gameopt.s16", PaintGameOptions},
        {"barbase.s16", PaintBarBase},     {"viewunit.s16", PaintViewUnit},     {"mapopen.s16", PaintMapOpen},
        {"kstbtns.s16", PaintButtonSet},   {"thumbs.s16", PaintThumbs},         {"anim11.s16", PaintAnim11},
        {"loadsave.s16", PaintLoadSave},   {"psyicon.s16", PaintPsyIcons},      {kManeuverFxFile, PaintManeuverFx},
    };
    return sets;
}

}  // namespace

// Each row gets a fresh set, which is painted in full before it goes to the archive and ends with
// its turn of the loop. Painters therefore share no frames, and the sets are added in the order of
// the table.
void BuildInterfaceSets(Output& out) {
    for (const SetDef& def : InterfaceSets()) {
        ShapeSet set(def.name);
        def.paint(set);
        AddToArchive(out, set);
    }
}

}  // namespace mkdemo
