// The unit pictures: for every icon name of the unit list, the map set
// (16 frames per animation step, 8 steps: facings 0-4 at rest, firing and
// fidgeting, and the loss animation), the panel portrait set "p" and the
// large picture set "b". Each race has its colours (Sylhari green and
// silver, Imperial blue and gold, Vrakkan red and black) and each class its
// silhouette: riders and wings for aerial units, blades for assault squads,
// heavy guns for devastators, hulls, walkers or beasts for war machines,
// rifle squads, fast skimmers, long guns on carriages and robed thaumers.
// Figures are drawn in an oblique view of the ground, so one description
// serves every facing and every scale.
#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/interface_art.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/shape_set.h"
#include "tools/mkdemo/unit_types.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mkdemo {

namespace {

// Most motions below use sin(step * kPi / 4). Eight steps make one full turn, so step 7 leads back
// into step 0 without a jump; the sine peaks at step 2 and is lowest at step 6.
constexpr float kPi = 3.14159265f;

// The colours of one race as 16-bit pixels. RacePalette fills them by position, so the order of
// the members matters. The shadow colour is also a marker: Outline recognises shadow pixels by
// this exact value, so it should not be used for solid parts of a figure.
struct Palette {
    uint16_t main, dark, light, trim, trimDark, accent, skin, metal, shadow;
};

// Any race number other than 1 and 2 gets the Vrakkan colours; an unknown number is not reported.
Palette RacePalette(int race) {
    switch (race) {
        case 1:  // Sylhari: green and silver, a pale cyan glow
            return {Rgb(52, 150, 78),   Rgb(24, 84, 44),    Rgb(120, 210, 140), Rgb(206, 214, 222), Rgb(130, 140, 150),
                    Rgb(150, 250, 230), Rgb(236, 226, 204), Rgb(170, 180, 190), Rgb(16, 24, 16)};
        case 2:  // Imperial: blue and gold
            return {Rgb(44, 74, 170),   Rgb(22, 36, 96),    Rgb(110, 140, 225), Rgb(228, 186, 64), Rgb(150, 110, 30),
                    Rgb(250, 250, 240), Rgb(226, 186, 150), Rgb(120, 124, 132), Rgb(16, 16, 24)};
        default:  // Vrakkan: red and black, bone
            return {Rgb(170, 30, 34),   Rgb(90, 12, 20),   Rgb(230, 90, 80), Rgb(44, 34, 40), Rgb(20, 14, 18),
                    Rgb(232, 212, 150), Rgb(150, 60, 110), Rgb(90, 70, 80),  Rgb(20, 10, 10)};
    }
}

// What the unit is doing. kRest, kFire and kFidget are poses the drawing functions act out
// themselves. The loss animation goes through DrawLoss, which starts from a kRest pose.
enum PoseKind { kRest, kFire, kFidget, kLoss };

struct Pose {
    PoseKind kind;
    // Has to stay in this range, because Muzzle uses it unchecked as an index into a table of
    // eight.
    int step;  // 0..7
};

// The oblique view: a ground point (u forward, v to the right) at height h.
struct View {
    // Borrowed, not owned: the canvas has to outlive the view.
    Canvas* cv;
    float cx, cy, s;
    // The facing as a unit vector on the ground, before the foreshortening. G derives the
    // direction to the right from it as (-fy, fx).
    float fx, fy;
    bool standard = false;  // squads carry their class standard (map pictures)
    // Turns the unit's own coordinates into a picture point: rotate by the facing, squash the
    // depth to 0.6, then lift by the height, which is not squashed. With facing 0, scale 1.5 and
    // the centre at (64, 80), the point 6 units ahead lands at (64, 74.6), and raising it by 10
    // units moves it up 15 pixels.
    Pt G(float u, float v, float h = 0) const {
        float rx = -fy, ry = fx;
        return {cx + (u * fx + v * rx) * s, cy + ((u * fy + v * ry) * 0.6f - h) * s};
    }
    // Scales a line width but keeps it at one pixel or more, so that thin parts do not vanish at
    // small scales: 0.8 becomes 1.2 at scale 1.5, while 0.5 becomes 1.
    float T(float t) const { return std::max(1.0f, t * s); }
};

// The five facings run from straight up the picture (0) by way of right (2) to straight down (4),
// in steps of 45 degrees. The index is not checked, so facing has to be 0 to 4. The standard flag
// is left at false for the caller to set.
View MakeView(Canvas& cv, float cx, float cy, float s, int facing) {
    static const float dirs[5][2] = {{0, -1}, {0.7071f, -0.7071f}, {1, 0}, {0.7071f, 0.7071f}, {0, 1}};
    return {&cv, cx, cy, s, dirs[facing][0], dirs[facing][1]};
}

// Always at ground level and with its depth squashed like G's. Callers draw it before the body so
// that the body covers it.
void Shadow(const View& w, float u, float v, float rx, float ry, const Palette& p) {
    Pt c = w.G(u, v);
    DitherEllipse(*w.cv, c.x, c.y, rx * w.s, ry * w.s * 0.6f, p.shadow);
}

// An extruded box on the ground plane: the faces that look at the viewer,
// then the top.
void Box(const View& w, float u0, float u1, float v0, float v1, float h0, float h1, uint16_t top, uint16_t side) {
    // The four ground corners go round the box in order, and t holds the corners above them under
    // the same indexes, so side i is the quadrilateral g[i], g[j], t[j], t[i].
    Pt g[4] = {w.G(u0, v0, h0), w.G(u1, v0, h0), w.G(u1, v1, h0), w.G(u0, v1, h0)};
    Pt t[4] = {w.G(u0, v0, h1), w.G(u1, v0, h1), w.G(u1, v1, h1), w.G(u0, v1, h1)};
    // The midpoint of two opposite corners is the centre of the base. Each side is then judged by
    // where the middle of its edge lies relative to that centre.
    float cx = (g[0].x + g[2].x) / 2, cy = (g[0].y + g[2].y) / 2;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        float mx = (g[i].x + g[j].x) / 2 - cx, my = (g[i].y + g[j].y) / 2 - cy;
        // A side whose edge lies lower in the picture than the centre faces the viewer. Sides
        // level with the centre are seen edge-on, as the left and right sides are at facing 0, and
        // shrink to a thin upright line. The tolerance of 0.01 absorbs rounding in the rotated
        // corners.
        if (my > 0.01f || (std::fabs(my) <= 0.01f && std::fabs(mx) > 0.01f)) {
            // Sides to the right of the centre get their own shade, which fits the highlights that
            // Figure sets at the upper left.
            uint16_t c = mx > 0 ? Shade(side, -20) : side;
            FillPolygon(*w.cv, {g[i], g[j], t[j], t[i]}, c);
        }
    }
    // Drawn last, so that it covers the upper edges of the sides.
    FillPolygon(*w.cv, {t[0], t[1], t[2], t[3]}, top);
}

// Does nothing outside the firing pose, so the drawing functions can call it unconditionally. The
// glow is strongest at steps 1 and 4, the same steps at which Figure's guns recoil.
void Muzzle(const View& w, Pt tip, const Pose& pose, float size) {
    if (pose.kind != kFire) return;
    static const float glow[8] = {0.5f, 1.0f, 0.85f, 0.6f, 1.0f, 0.8f, 0.45f, 0.2f};
    float r = size * glow[pose.step] * w.s;
    // Flashes smaller than a pixel are dropped: size 3 at step 7 and scale 1.5 gives 3 * 0.2 * 1.5
    // = 0.9 and draws nothing.
    if (r < 1) return;
    Burst(*w.cv, tip.x, tip.y, r, 6, pose.step * 0.4f, Rgb(255, 190, 40), Rgb(255, 255, 210));
}

// Chosen by DrawUnit from class and race. kNone is for the artillery's crewman, who carries
// nothing.
enum Weapon { kRifle, kBlade, kHeavyGun, kStaff, kClaws, kNone };

// One soldier standing at (u, v).
void Figure(const View& w, float u, float v, const Palette& p, int race, Weapon weapon, const Pose& pose,
            float size = 1.0f, uint16_t robe = 0) {
    Canvas& cv = *w.cv;
    float sz = size;
    float phase = std::sin(pose.step * kPi / 4);
    // Only the resting pose moves the legs: the feet swing in opposite directions, and bob lifts
    // the body twice per cycle because it takes the absolute value of the same wave.
    float walk = pose.kind == kRest ? phase * 1.6f * sz : 0;
    float bob = pose.kind == kRest ? std::fabs(phase) * 0.5f : 0;
    Shadow(w, u, v, 3.2f * sz, 2.4f * sz, p);
    // Legs.
    Pt hip = w.G(u, v, (5 + bob) * sz);
    Pt footA = w.G(u + walk, v - 1.1f * sz, 0), footB = w.G(u - walk, v + 1.1f * sz, 0);
    // A robe colour of 0 means no robe. Any other value replaces the legs by a tapering skirt and
    // also colours the torso.
    if (robe) {
        Pt a = w.G(u, v - 3.2f * sz, 0), b = w.G(u, v + 3.2f * sz, 0), c = w.G(u, v, 9 * sz);
        FillPolygon(cv, {a, b, {c.x + 1.5f * w.s * sz, c.y}, {c.x - 1.5f * w.s * sz, c.y}}, robe);
    } else {
        Line(cv, hip.x, hip.y, footA.x, footA.y, w.T(1.4f * sz), p.dark);
        Line(cv, hip.x, hip.y, footB.x, footB.y, w.T(1.4f * sz), p.dark);
    }
    // True for facings 0 and 1, which look up the picture; facing 2, with fy at 0, still counts as
    // turned to the viewer. It decides whether the weapon goes behind the body or in front, and
    // whether a face is visible.
    bool away = w.fy < -0.1f;
    float look = pose.kind == kFidget ? std::sin(pose.step * kPi / 4) * 1.2f : 0;
    // Pulls the guns back along the facing at the two brightest flashes. The flash moves with
    // them, because it is placed at the recoiled muzzle.
    float recoil = (pose.kind == kFire && (pose.step == 1 || pose.step == 4)) ? -0.8f : 0;
    // Kept as a closure because its place in the drawing order depends on the facing. One of the
    // two calls below runs for each figure, never both.
    auto drawWeapon = [&]() {
        float wh = (8 + bob) * sz;
        switch (weapon) {
            case kRifle: {
                Pt a = w.G(u - 1 + recoil, v + 1.6f * sz, wh), b = w.G(u + 6 * sz + recoil, v + 1.6f * sz, wh + 0.5f);
                Line(cv, a.x, a.y, b.x, b.y, w.T(1.1f * sz), p.metal);
                Muzzle(w, b, pose, 2.6f * sz);
                break;
            }
            case kHeavyGun: {
                Pt a = w.G(u - 2 + recoil, v + 2 * sz, wh), b = w.G(u + 8 * sz + recoil, v + 2 * sz, wh + 0.5f);
                Line(cv, a.x, a.y, b.x, b.y, w.T(2.6f * sz), Shade(p.metal, -40));
                Line(cv, a.x, a.y, b.x, b.y, w.T(1.0f * sz), p.metal);
                Muzzle(w, b, pose, 4.5f * sz);
                break;
            }
            case kBlade: {
                // The blade's tip sweeps from side to side during an attack: the swing is 5 at
                // step 2 and -5 at step 6, which puts the tip at 7 and at -3 figure units from the
                // middle line.
                float swing = pose.kind == kFire ? std::sin(pose.step * kPi / 4) * 5 : 0;
                Pt a = w.G(u + 1, v + 2 * sz, wh), b = w.G(u + 5 * sz, v + (2 + swing) * sz, wh + 5 * sz);
                Line(cv, a.x, a.y, b.x, b.y, w.T(1.3f * sz), p.trim);
                cv.Put(static_cast<int>(b.x), static_cast<int>(b.y), Rgb(255, 255, 255));
                break;
            }
            case kStaff: {
                Pt a = w.G(u + 1, v + 2.4f * sz, 0), b = w.G(u + 1, v + 2.4f * sz, 15 * sz);
                Line(cv, a.x, a.y, b.x, b.y, w.T(1.0f * sz), p.trimDark);
                // The staff's head flickers between 1.6 and 2.1 while the thaumer is idle, and
                // when firing it swells from 1.6 to 3.1 over four steps, twice per cycle.
                float glow = 1.6f + (pose.kind == kFire ? pose.step % 4 : pose.step % 2) * 0.5f;
                FillEllipse(cv, b.x, b.y, glow * w.s * sz, glow * w.s * sz, p.accent);
                break;
            }
            case kClaws: {
                // While attacking, the claws stretch to 4 at step 2 and draw back to 0 at step 6;
                // otherwise they are held at 1.
                float reach = pose.kind == kFire ? 2 + std::sin(pose.step * kPi / 4) * 2 : 1;
                for (int side : {-1, 1}) {
                    Pt a = w.G(u + 1, v + side * 2 * sz, wh),
                       b = w.G(u + (3 + reach) * sz, v + side * 2.8f * sz, wh - 1);
                    Line(cv, a.x, a.y, b.x, b.y, w.T(1.2f * sz), p.accent);
                }
                break;
            }
            case kNone:
                break;
        }
    };
    // Facing away, the body hides the weapon, so the weapon goes down before the torso.
    if (away) drawWeapon();
    // Torso and head.
    Pt chest = w.G(u, v, (8.2f + bob) * sz);
    FillEllipse(cv, chest.x, chest.y, 2.6f * w.s * sz, 3.3f * w.s * sz, robe ? robe : p.main);
    FillEllipse(cv, chest.x - 0.8f * w.s * sz, chest.y - 1.2f * w.s * sz, 0.9f * w.s * sz, 0.9f * w.s * sz, p.light);
    Pt belt = w.G(u, v, (6 + bob) * sz);
    Line(cv, belt.x - 2.2f * w.s * sz, belt.y, belt.x + 2.2f * w.s * sz, belt.y, w.T(0.8f * sz), p.trim);
    // When fidgeting, the head moves up to 1.2 units to either side, and the crest or plume and
    // the face use the same offset so that they move with it.
    Pt head = w.G(u + look * 0.3f, v + look, (12.3f + bob) * sz);
    uint16_t helm = race == 3 ? p.trim : race == 2 ? p.main : p.trim;
    FillEllipse(cv, head.x, head.y, 2.1f * w.s * sz, 2.1f * w.s * sz, helm);
    if (race == 3) {  // a bony crest
        Pt crest = w.G(u - 2, v + look, (15 + bob) * sz);
        Line(cv, head.x, head.y, crest.x, crest.y, w.T(1.2f * sz), p.accent);
    } else if (race == 1) {  // a tall plume
        Pt plume = w.G(u - 1.5f, v + look, (15.5f + bob) * sz);
        Line(cv, head.x, head.y - w.s * sz, plume.x, plume.y, w.T(0.9f * sz), p.accent);
    } else {  // a gold crest on the helmet
        Line(cv, head.x - 1.6f * w.s * sz, head.y - 0.8f * w.s * sz, head.x + 1.6f * w.s * sz, head.y - 0.8f * w.s * sz,
             w.T(0.8f * sz), p.trim);
    }
    if (!away) {
        Pt face = w.G(u + 1.2f, v + look, (12.3f + bob) * sz);
        FillEllipse(cv, face.x, face.y, 0.9f * w.s * sz, 0.8f * w.s * sz, race == 2 ? p.skin : p.accent);
        // Facing the viewer, the weapon is in front of the body and so comes last, over torso and
        // face.
        drawWeapon();
    }
}

// The class standard of a squad: a pole beside the squad, fixed on the
// picture whatever the facing, with the class's emblem on top (the emblem
// of the class buttons), so that squads that differ in little else tell
// their class at a glance.
void Standard(const View& w, int cls, const Palette& p) {
    // BuildMapSet and DrawLoss turn the flag on; the portrait functions leave it off.
    if (!w.standard) return;
    Canvas& cv = *w.cv;
    // Plain pixel offsets from the ground point, without G or the scale, which is what keeps the
    // pole in place for every facing.
    const float x = w.cx + 13;
    const float foot = w.cy + 3;
    const float top = w.cy - 30;
    Line(cv, x, foot, x, top, 1.6f, p.trimDark);
    // ClassMark takes the upper left corner of an emblem whose centre is 9 pixels further in, so
    // subtracting 9 centres it on the pole. It starts 16 pixels above the top and overlaps the
    // pole's end slightly.
    ClassMark(cv, static_cast<int>(x) - 9, static_cast<int>(top) - 16, cls, Rgb(250, 248, 236), Rgb(24, 22, 30));
}

// A squad in a loose formation, drawn back to front.
void Squad(const View& w, const std::vector<Pt>& spots, const Palette& p, int race, Weapon weapon, const Pose& pose,
           float size = 1.0f) {
    // Each spot holds u in x and v in y. It is paired with its row in the picture, and sorting by
    // that row draws the farther men first and lets the nearer ones overlap them. The order has to
    // be worked out for each view, since it changes with the facing. Men in the same row may come
    // out in either order.
    std::vector<std::pair<float, Pt>> order;
    for (const Pt& s : spots) order.push_back({w.G(s.x, s.y).y, s});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int i = 0;
    for (const auto& o : order) {
        Pose ps = pose;
        // Counted in drawing order, each man is three steps ahead of the one before: at step 0
        // four men show steps 0, 3, 6 and 1. The remainder keeps the step inside 0 to 7.
        ps.step = (pose.step + i++ * 3) % 8;  // squads do not march in lockstep
        // A volley is fired together, so the firing pose takes back the offset and the flashes
        // appear on the same frames.
        if (pose.kind == kFire) ps.step = pose.step;
        Figure(w, o.second.x, o.second.y, p, race, weapon, ps, size);
    }
}

// Draws both wings as four-cornered shapes from two points on the body to two swept-back points
// outside. flap lifts the tip by its full amount and the rear corner by 0.7 of it, so the wing
// twists a little as it beats; a negative value lowers both. The edge colour marks the leading
// edge.
void Wings(const View& w, float u, float v, float h, float span, float chord, float flap, uint16_t c, uint16_t edge) {
    for (int side : {-1, 1}) {
        Pt root1 = w.G(u + chord * 0.5f, v, h), root2 = w.G(u - chord * 0.5f, v, h);
        Pt tip = w.G(u - chord * 0.3f, v + side * span, h + flap);
        Pt tip2 = w.G(u - chord * 0.9f, v + side * span * 0.7f, h + flap * 0.7f);
        FillPolygon(*w.cv, {root1, tip, tip2, root2}, c);
        Line(*w.cv, root1.x, root1.y, tip.x, tip.y, w.T(0.8f), edge);
    }
}

void Aerial(const View& w, const Palette& p, int race, const Pose& pose) {
    float flap = std::sin(pose.step * kPi / 4) * (pose.kind == kFidget ? 8 : 5);
    // The body floats about 16 units up and drifts by 1.2, while its shadow stays on the ground;
    // the gap between them shows the height. Pictures of this class therefore need more room above
    // the ground point.
    float h = 16 + std::sin(pose.step * kPi / 4) * 1.2f;
    Shadow(w, 0, 0, 12, 8, p);
    if (race == 2) {  // a gyrocopter: hull, tail and a spinning rotor
        Box(w, -9, 9, -3.5f, 3.5f, h - 3, h + 3, p.main, p.dark);
        Box(w, -20, -9, -1, 1, h, h + 2, p.dark, p.dark);
        Box(w, 4, 9, -3, 3, h + 3, h + 5, p.accent, p.metal);
        Pt hub = w.G(0, 0, h + 6);
        // The rotor turns 22.5 degrees per step. It consists of two crossed bars, so after four
        // steps it looks the same again and the eight-step cycle closes without a jump.
        float a = pose.step * kPi / 8;
        for (int k = 0; k < 2; ++k) {
            float ang = a + k * kPi / 2;
            Pt b1 = w.G(std::cos(ang) * 16, std::sin(ang) * 16, h + 6),
               b2 = w.G(-std::cos(ang) * 16, -std::sin(ang) * 16, h + 6);
            Line(*w.cv, b1.x, b1.y, b2.x, b2.y, w.T(1.2f), p.trimDark);
        }
        FillEllipse(*w.cv, hub.x, hub.y, 1.5f * w.s, 1.5f * w.s, p.trim);
        for (int side : {-1, 1}) {
            Pt g = w.G(9, side * 4, h - 1), tip = w.G(15, side * 4, h - 1);
            Line(*w.cv, g.x, g.y, tip.x, tip.y, w.T(1.2f), p.metal);
            Muzzle(w, tip, pose, 3);
        }
        return;
    }
    // Sylhari hawks with riders, Vrakkan winged horrors.
    uint16_t wing = p.trim;
    uint16_t body = race == 1 ? Rgb(200, 190, 170) : p.main;
    // Two creatures flying staggered, one at (-3, -8) and the other at (3, 8).
    for (int k = -1; k <= 1; k += 2) {
        float v = k * 8.0f, u = k * 3.0f;
        const bool away = w.fy < -0.1f;
        if (race == 3) {
            Wings(w, u, v, h, 9, 6, flap, Shade(p.main, -30), p.accent);
            Pt c = w.G(u, v, h);
            Pt head = w.G(u + 6, v, h + 1);
            Pt tail = w.G(u - 9, v, h - 1);
            // The head is wrapped up so that it can be drawn before the body when the creature
            // flies away from the viewer and after it otherwise, the same rule as for Figure's
            // weapon.
            auto front = [&] {
                FillEllipse(*w.cv, head.x, head.y, 2.4f * w.s, 2 * w.s, p.accent);
                Pt eye = w.G(u + 7, v, h + 2);
                FillEllipse(*w.cv, eye.x, eye.y, 0.8f * w.s, 0.7f * w.s, Rgb(255, 230, 60));
            };
            if (away) front();
            FillEllipse(*w.cv, c.x, c.y, 3.5f * w.s, 2.5f * w.s, body);
            Line(*w.cv, c.x, c.y, tail.x, tail.y, w.T(1.6f), p.dark);
            if (!away) front();
            Muzzle(w, w.G(u + 8, v, h), pose, 3);
        } else {
            Wings(w, u, v, h, 10, 7, flap, wing, Rgb(255, 255, 255));
            Pt c = w.G(u, v, h);
            Pt head = w.G(u + 5.5f, v, h + 1);
            Pt beak = w.G(u + 8, v, h + 1);
            // Head and beak follow the same rule as the horror's head: under the body when flying
            // away, over it when facing the viewer.
            auto front = [&] {
                FillEllipse(*w.cv, head.x, head.y, 2.2f * w.s, 2 * w.s, Rgb(240, 236, 220));
                FillEllipse(*w.cv, beak.x, beak.y, 1.2f * w.s, 1 * w.s, Rgb(230, 180, 40));
            };
            // A fan of dark tail feathers behind.
            FillPolygon(*w.cv, {w.G(u - 2, v, h), w.G(u - 9, v - 3, h - 1), w.G(u - 9, v + 3, h - 1)},
                        Rgb(110, 80, 50));
            if (away) front();
            FillEllipse(*w.cv, c.x, c.y, 4 * w.s, 2.6f * w.s, body);
            if (!away) front();
            Pt rider = w.G(u, v, h + 4);
            FillEllipse(*w.cv, rider.x, rider.y, 1.8f * w.s, 2.6f * w.s, p.main);
            Pt lance0 = w.G(u - 3, v + 1, h + 4), lance1 = w.G(u + 10, v + 1, h + 5);
            Line(*w.cv, lance0.x, lance0.y, lance1.x, lance1.y, w.T(0.9f), p.accent);
            Muzzle(w, lance1, pose, 2.5f);
        }
    }
}

void WarMachine(const View& w, const Palette& p, int race, const Pose& pose) {
    // Used by the tank and the strider, whose guns slide back for two steps after the shot begins.
    // The behemoth opens its jaws instead.
    float recoil = (pose.kind == kFire && (pose.step == 1 || pose.step == 2)) ? -2.0f : 0;
    // Up to 0.35 radians, about 20 degrees, to either side, and only when fidgeting.
    float turret = pose.kind == kFidget ? std::sin(pose.step * kPi / 4) * 0.35f : 0;
    if (race == 2) {  // a tracked battle tank
        Shadow(w, 0, 0, 17, 12, p);
        // The tracks go down first, and the hull, which begins at height 3 and reaches over their
        // inner edges, covers part of them.
        Box(w, -14, 14, -10, -6, 0, 5, Rgb(50, 50, 54), Rgb(30, 30, 32));
        Box(w, -14, 14, 6, 10, 0, 5, Rgb(50, 50, 54), Rgb(30, 30, 32));
        Box(w, -13, 13, -7, 7, 3, 9, p.main, p.dark);
        Box(w, -13, -9, -7, 7, 9, 10, p.trim, p.trimDark);
        Pt c = w.G(-1, 0, 12);
        FillEllipse(*w.cv, c.x, c.y, 6 * w.s, 4.2f * w.s, p.light);
        // Slightly smaller and lower than the light ellipse beneath it, so that a bright rim
        // remains along the turret's upper edge.
        FillEllipse(*w.cv, c.x, c.y + 0.6f * w.s, 5 * w.s, 3.2f * w.s, p.main);
        float ca = std::cos(turret), sa = std::sin(turret);
        // Both ends of the barrel start from the turret's angle. Recoil and turning belong to
        // different poses, so when the gun kicks the angle is 0 and the whole barrel moves
        // straight back: from 3..20 to 1..18.
        Pt b0 = w.G(3 * ca + recoil, 3 * sa, 12), b1 = w.G((20 + recoil) * ca, (20 + recoil) * sa, 12.5f);
        Line(*w.cv, b0.x, b0.y, b1.x, b1.y, w.T(2.2f), p.metal);
        Muzzle(w, b1, pose, 6);
        return;
    }
    float phase = std::sin(pose.step * kPi / 4);
    if (race == 1) {  // a crystal strider on four legs
        Shadow(w, 0, 0, 15, 11, p);
        for (int k = 0; k < 4; ++k) {
            // Legs 0 and 1 are the front pair and odd numbers are on the right. The sign of the
            // swing depends on the side, so both legs of one side move together and against the
            // other side. Outside the resting pose the swing drops from 2.5 to 0.5.
            float lu = (k < 2 ? 7.0f : -7.0f) + (k % 2 ? phase : -phase) * (pose.kind == kRest ? 2.5f : 0.5f);
            float lv = (k % 2 ? 8.0f : -8.0f);
            // The knee is higher than the hip and farther out than the foot, which gives the legs
            // their spidery bend.
            Pt knee = w.G(lu * 0.7f, lv * 1.2f, 12), foot = w.G(lu, lv, 0), hip = w.G(lu * 0.4f, lv * 0.4f, 10);
            Line(*w.cv, hip.x, hip.y, knee.x, knee.y, w.T(1.8f), p.trim);
            Line(*w.cv, knee.x, knee.y, foot.x, foot.y, w.T(1.5f), p.trimDark);
        }
        Pt c = w.G(0, 0, 13);
        FillPolygon(*w.cv, {w.G(12, 0, 13), w.G(0, 7, 15), w.G(-11, 0, 13), w.G(0, -7, 11)}, p.main);
        FillPolygon(*w.cv, {w.G(12, 0, 13), w.G(0, 7, 15), w.G(0, 0, 20)}, p.light);
        FillEllipse(*w.cv, c.x, c.y - 6 * w.s, 2.5f * w.s, 3 * w.s, p.accent);
        for (int side : {-1, 1}) {
            Pt a = w.G(4, side * 4, 15), b = w.G(16 + recoil, side * 4, 15);
            Line(*w.cv, a.x, a.y, b.x, b.y, w.T(1.4f), p.accent);
            Muzzle(w, b, pose, 4);
        }
        // Lightning around the crystal.
        Pt l0 = w.G(-4, -6, 20 + phase * 2), l1 = w.G(2, 5, 22 - phase * 2);
        // The two ends move against each other: at heights 22 and 20 at step 2, and 18 and 24 at
        // step 6.
        Line(*w.cv, l0.x, l0.y, l1.x, l1.y, w.T(0.7f), Rgb(220, 255, 255));
        return;
    }
    // A Vrakkan behemoth: a hunched beast on six legs.
    Shadow(w, 0, 0, 17, 12, p);
    for (int k = 0; k < 6; ++k) {
        // k >> 1 gives the row, at -9, 0 or 9 along the body, and the lowest bit gives the side.
        // Sides swing against each other as the strider's do.
        float lu =
            -9.0f + static_cast<float>(k >> 1) * 9.0f + ((k % 2) ? phase : -phase) * (pose.kind == kRest ? 2.5f : 0.6f);
        float lv = (k % 2) ? 9.0f : -9.0f;
        Pt hip = w.G(lu * 0.8f, lv * 0.5f, 9), foot = w.G(lu, lv, 0);
        Line(*w.cv, hip.x, hip.y, foot.x, foot.y, w.T(2.0f), p.trim);
    }
    Pt c = w.G(-1, 0, 11);
    FillEllipse(*w.cv, c.x, c.y, 14 * w.s, 8 * w.s, p.main);
    FillEllipse(*w.cv, c.x - 3 * w.s, c.y - 3 * w.s, 6 * w.s, 3 * w.s, p.light);
    for (int k = -2; k <= 2; ++k) {  // dorsal spines
        Pt base = w.G(-1 + k * 4.0f, 0, 17), tip = w.G(-3 + k * 4.0f, 0, 22);
        Line(*w.cv, base.x, base.y, tip.x, tip.y, w.T(1.4f), p.accent);
    }
    // The jaws open and close around height 10: at step 2 they are at 6 and 14, at step 6 they
    // meet. In other poses they stay slightly open.
    float jaw = pose.kind == kFire ? 2 + phase * 2 : 1;
    Pt head = w.G(13, 0, 10);
    FillEllipse(*w.cv, head.x, head.y, 5 * w.s, 4 * w.s, p.dark);
    Pt j0 = w.G(16, -2, 10 - jaw), j1 = w.G(16, 2, 10 + jaw);
    Line(*w.cv, head.x, head.y, j0.x, j0.y, w.T(1.2f), p.accent);
    Line(*w.cv, head.x, head.y, j1.x, j1.y, w.T(1.2f), p.accent);
    Muzzle(w, w.G(19, 0, 10), pose, 5);
}

void Scout(const View& w, const Palette& p, int race, const Pose& pose) {
    // Only the Sylhari jetbike floats, between 2 and 4 units up. For the Imperial bike this is 0,
    // so one set of body coordinates serves both.
    float hover = race == 1 ? 3 + std::sin(pose.step * kPi / 4) : 0;
    for (int k = -1; k <= 1; k += 2) {
        // Two riders in echelon, one at (3, -6) and one at (-3, 6).
        float v = k * 6.0f, u = -k * 3.0f;
        Shadow(w, u, v, 9, 4, p);
        if (race == 3) {  // a lizard beast with a rider
            float phase = std::sin(pose.step * kPi / 4) * (pose.kind == kRest ? 2 : 0.5f);
            for (int l = 0; l < 4; ++l) {
                float lu = u + (l < 2 ? 4 : -4) + ((l % 2) ? phase : -phase);
                Pt hip = w.G(lu, v + (l % 2 ? 1.5f : -1.5f), 4), foot = w.G(lu, v + (l % 2 ? 3.0f : -3.0f), 0);
                Line(*w.cv, hip.x, hip.y, foot.x, foot.y, w.T(1.1f), p.trim);
            }
            Pt c = w.G(u, v, 5);
            FillEllipse(*w.cv, c.x, c.y, 7 * w.s, 3 * w.s, p.main);
            Pt tail = w.G(u - 12, v, 3);
            Line(*w.cv, c.x, c.y, tail.x, tail.y, w.T(1.2f), p.dark);
            Pt head = w.G(u + 8, v, 6);
            FillEllipse(*w.cv, head.x, head.y, 2.4f * w.s, 1.8f * w.s, p.accent);
            Muzzle(w, w.G(u + 10, v, 6), pose, 3);
        } else {  // a jetbike (Sylhari, hovering) or a wheeled bike (Imperial)
            if (race == 2) {
                // The wheels are drawn before the body, which then covers their upper parts.
                for (float wu : {-5.0f, 5.0f}) {
                    Pt wc = w.G(u + wu, v, 2);
                    FillEllipse(*w.cv, wc.x, wc.y, 2.6f * w.s, 2.2f * w.s, Rgb(30, 30, 30));
                }
            }
            FillPolygon(*w.cv,
                        {w.G(u + 9, v, 4 + hover), w.G(u + 2, v + 2.5f, 5 + hover), w.G(u - 8, v + 2, 5 + hover),
                         w.G(u - 8, v - 2, 5 + hover), w.G(u + 2, v - 2.5f, 5 + hover)},
                        p.main);
            Box(w, u - 3, u + 3, v - 1.5f, v + 1.5f, 5 + hover, 6.5f + hover, p.trim, p.trimDark);
            Pt rider = w.G(u - 1, v, 10 + hover);
            FillEllipse(*w.cv, rider.x, rider.y, 1.8f * w.s, 2.6f * w.s, p.dark);
            Pt helmet = w.G(u - 0.5f, v, 13 + hover);
            FillEllipse(*w.cv, helmet.x, helmet.y, 1.6f * w.s, 1.6f * w.s, p.trim);
            Pt gun = w.G(u + 10, v + 1, 5 + hover);
            Muzzle(w, gun, pose, 3);
            if (race == 1) {
                Pt glow = w.G(u - 9, v, 5 + hover);
                FillEllipse(*w.cv, glow.x, glow.y, 1.4f * w.s, 1.2f * w.s, p.accent);
            }
        }
    }
}

void Artillery(const View& w, const Palette& p, int race, const Pose& pose) {
    // Three steps long, and so slower than the recoil of the other guns.
    float recoil = (pose.kind == kFire && (pose.step >= 1 && pose.step <= 3)) ? -3.0f : 0;
    Shadow(w, 0, 0, 16, 10, p);
    if (race == 3) {  // a rooted bio-cannon
        Pt c = w.G(-2, 0, 6);
        FillEllipse(*w.cv, c.x, c.y, 10 * w.s, 7 * w.s, p.main);
        for (int k = 0; k < 5; ++k) {
            // The five roots are spaced 4 units apart from -10 to 6 along the body and alternate
            // between its left and right sides.
            Pt root = w.G(-2 + (k - 2) * 4.0f, (k % 2 ? 8.0f : -8.0f), 0);
            Line(*w.cv, c.x, c.y, root.x, root.y, w.T(1.5f), p.trim);
        }
        // Only the muzzle of the bio-cannon gives way, so the barrel shortens from 16 to 13 at its
        // front end. The carriage gun further down adds the recoil to both ends and slides back
        // whole.
        Pt b0 = w.G(2, 0, 10), b1 = w.G(16 + recoil, 0, 17);
        Line(*w.cv, b0.x, b0.y, b1.x, b1.y, w.T(4.0f), p.dark);
        FillEllipse(*w.cv, b1.x, b1.y, 2.5f * w.s, 2 * w.s, p.accent);
        Muzzle(w, b1, pose, 6);
    } else {
        Box(w, -10, 6, -6, 6, 2, 6, race == 1 ? p.trim : p.dark, race == 1 ? p.trimDark : Shade(p.dark, -20));
        for (int side : {-1, 1}) {
            Pt wc = w.G(-2, side * 7.0f, 3);
            RingEllipse(*w.cv, wc.x, wc.y, 3.5f * w.s, 3.5f * w.s, w.T(1.2f), race == 1 ? p.accent : Rgb(60, 50, 40));
        }
        Pt b0 = w.G(-4 + recoil, 0, 8), b1 = w.G(22 + recoil, 0, 14);
        Line(*w.cv, b0.x, b0.y, b1.x, b1.y, w.T(3.4f), race == 1 ? p.main : p.metal);
        Line(*w.cv, b0.x, b0.y, b1.x, b1.y, w.T(1.0f), race == 1 ? p.light : Shade(p.metal, 40));
        Muzzle(w, b1, pose, 7);
    }
    Pose crew = pose;
    // The crewman has no weapon and hence nothing to show when firing; the resting pose keeps him
    // moving beside the gun.
    if (crew.kind == kFire) crew.kind = kRest;
    Figure(w, -10, -10, p, race, kNone, crew, 0.85f);
}

void Thaumer(const View& w, const Palette& p, int race, const Pose& pose) {
    // Swings between 0 and 2, or 0 and 6 when a power is cast, and widens the ring and pushes out
    // the pointer with it. The ring comes first, so it lies on the ground beneath everything else.
    float pulse = (pose.kind == kFire ? 3 : 1) * (1 + std::sin(pose.step * kPi / 4));
    Pt c = w.G(0, 0);
    RingEllipse(*w.cv, c.x, c.y, (11 + pulse) * w.s, (7 + pulse) * w.s * 0.6f + 2, w.T(1.2f), p.accent);
    // The ring points where the thaumer faces.
    const float reach = 11 + pulse;
    // The pointer begins one unit inside the reach of the ring and ends six units beyond it. It
    // goes through G and so turns with the facing, which the ring alone could not show.
    FillPolygon(*w.cv, {w.G(reach + 6, 0), w.G(reach - 1, -3.5f), w.G(reach - 1, 3.5f)}, p.accent);
    uint16_t robe = race == 1 ? p.trim : race == 2 ? p.dark : Rgb(60, 20, 60);
    // A cape in the race's colour hangs from the shoulders behind.
    const bool away = w.fy < -0.1f;
    // The cape hangs behind the back, so the rule is the reverse of the weapon's: under the figure
    // when it faces the viewer, over it when it faces away.
    auto cape = [&] {
        FillPolygon(*w.cv, {w.G(-0.5f, -3, 14), w.G(-0.5f, 3, 14), w.G(-5, 5, 0), w.G(-5, -5, 0)}, p.main);
    };
    if (!away) cape();
    Figure(w, 0, 0, p, race, kStaff, pose, 1.35f, robe);
    if (away) cape();
    if (pose.kind == kFire) {
        // Just above the head of the staff: Figure puts that at height 15 * 1.35 = 20.25 and 2.4 *
        // 1.35 = 3.24 units to the right.
        Pt top = w.G(1, 3, 24);
        Burst(*w.cv, top.x, top.y, (3 + pose.step % 4) * w.s, 8, pose.step * 0.3f, p.accent, Rgb(255, 255, 255));
    }
    // Runes circling the thaumer.
    for (int k = 0; k < 3; ++k) {
        // Three runes a third of a circle apart make one full turn in eight steps, so the loop
        // closes.
        float a = pose.step * kPi / 4 + k * 2 * kPi / 3;
        Pt r = w.G(std::cos(a) * 10, std::sin(a) * 10, 8);
        FillEllipse(*w.cv, r.x, r.y, 1.1f * w.s, 1.1f * w.s, p.accent);
    }
}

void Avatar(const View& w, const Palette& p, const Pose& pose) {
    float flap = std::sin(pose.step * kPi / 4) * 4;
    Shadow(w, 0, 0, 12, 9, p);
    // The wings go down before the figure in every facing. The 6 added to the beat keeps the tips
    // between 2 and 10 units above the roots.
    Wings(w, -2, 0, 20, 17, 8, 6 + flap, Rgb(250, 240, 200), Rgb(255, 210, 80));
    Pose ps = pose;
    // Drawn with the race 1 plume at double size, in a robe that takes the place of the legs. The
    // head is then at about 2 * 12.3 = 24.6, which is why the halo is placed at 30.
    Figure(w, 0, 0, p, 1, kBlade, ps, 2.0f, Rgb(230, 200, 90));
    Pt halo = w.G(0, 0, 30);
    RingEllipse(*w.cv, halo.x, halo.y, 4.5f * w.s, 1.8f * w.s, w.T(1.0f), Rgb(255, 230, 120));
}

void Tyrant(const View& w, const Palette& p, const Pose& pose) {
    float phase = std::sin(pose.step * kPi / 4);
    Shadow(w, 0, 0, 14, 10, p);
    for (int side : {-1, 1}) {
        Pt hip = w.G(-2, side * 4.0f, 10),
           foot = w.G(-2 + side * phase * (pose.kind == kRest ? 2 : 0.5f), side * 6.0f, 0);
        Line(*w.cv, hip.x, hip.y, foot.x, foot.y, w.T(3.0f), p.trim);
    }
    Pt body = w.G(0, 0, 17);
    FillEllipse(*w.cv, body.x, body.y, 8 * w.s, 10 * w.s, p.main);
    FillEllipse(*w.cv, body.x - 2 * w.s, body.y - 3 * w.s, 3 * w.s, 4 * w.s, p.light);
    for (int k = 0; k < 4; ++k) {  // carapace plates
        Pt a = w.G(-3, -5 + k * 3.3f, 20 + k % 2), b = w.G(-6, -6 + k * 3.3f, 27);
        Line(*w.cv, a.x, a.y, b.x, b.y, w.T(1.6f), p.accent);
    }
    Pt head = w.G(4, 0, 27);
    FillEllipse(*w.cv, head.x, head.y, 4 * w.s, 3.5f * w.s, p.trim);
    FillEllipse(*w.cv, head.x + 1.5f * w.s, head.y, 1 * w.s, 0.8f * w.s, Rgb(255, 220, 60));
    // The talons lunge between 0 and 8 units in an attack and rest at 2 otherwise.
    float reach = pose.kind == kFire ? 4 + phase * 4 : 2;
    for (int side : {-1, 1}) {  // scything talons
        // Each talon has two parts: up and out from the shoulder to the joint, then forward and
        // down to the point. The reach moves joint and point but not the shoulder.
        Pt s0 = w.G(2, side * 6.0f, 20), s1 = w.G(6 + reach, side * 10.0f, 26), s2 = w.G(10 + reach, side * 8.0f, 16);
        Line(*w.cv, s0.x, s0.y, s1.x, s1.y, w.T(2.0f), p.trim);
        Line(*w.cv, s1.x, s1.y, s2.x, s2.y, w.T(1.6f), p.accent);
    }
    Muzzle(w, w.G(8, 0, 26), pose, 5);
}

// Chooses the drawing in two stages: the two special icon names win over race and class and bring
// their own palettes, and after that the class decides. Each path draws onto the view's canvas
// without clearing it, so the background is the caller's business.
void DrawUnit(const View& w, const std::string& icon, int race, int cls, const Pose& pose) {
    Palette p = RacePalette(race);
    if (icon == "avtar") return Avatar(w, RacePalette(1), pose);
    if (icon == "tyrnt") return Tyrant(w, RacePalette(3), pose);
    switch (cls) {
        case 1:
            return Aerial(w, p, race, pose);
        case 2:
            // Before the squad, so that men standing in front of the pole cover it.
            Standard(w, cls, p);
            // Spots are given as (forward, right) in ground units. The fewer men a class has, the
            // larger they are drawn: four rifles at 1.35, three assault troops at 1.45, two
            // devastators at 1.6.
            return Squad(w, {{6, -7.5f}, {6, 7.5f}, {-6, 0}}, p, race, race == 3 ? kClaws : kBlade, pose, 1.45f);
        case 3:
            Standard(w, cls, p);
            return Squad(w, {{3, -7.5f}, {-3, 7.5f}}, p, race, race == 3 ? kRifle : kHeavyGun, pose, 1.6f);
        case 4:
            return WarMachine(w, p, race, pose);
        case 5:
            Standard(w, cls, p);
            return Squad(w, {{8.5f, 0}, {0, -8.5f}, {0, 8.5f}, {-8.5f, 0}}, p, race, race == 3 ? kClaws : kRifle, pose,
                         1.35f);
        case 6:
            return Scout(w, p, race, pose);
        case 7:
            return Artillery(w, p, race, pose);
        // Every class number not listed above is drawn as a thaumer.
        default:
            return Thaumer(w, p, race, pose);
    }
}

// The loss picture: the unit falls, burns and fades into smoke.
void DrawLoss(Canvas& cv, float cx, float cy, float s, const std::string& icon, int race, int cls, int step) {
    // The unit gets a canvas of its own, so that its pixels can be shifted and darkened before
    // they reach the picture, and so that flames and smoke are not darkened with it.
    Canvas body(cv.Width(), cv.Height());
    View w = MakeView(body, cx, cy, s, 3);
    w.standard = true;
    DrawUnit(w, icon, race, cls, {kRest, 0});
    // Darken towards charred remains and sink the picture.
    int sink = step * 3;
    for (int y = cv.Height() - 1; y >= 0; --y)
        for (int x = 0; x < cv.Width(); ++x) {
            uint16_t c = body.Get(x, y - sink);
            if (c == kKey || y - sink < 0) continue;
            // Rows more than 8 units below the ground point are not copied, so the sinking unit
            // disappears into the ground there: with the map's scale of 1.5 and centre at 80,
            // below row 92.
            if (y > cy + 8 * s) continue;
            // The charring gains 40 per step, from 0 at step 0 to 240 at step 6; step 7 would give
            // 280 and is held at 256.
            cv.Put(x, y, Mix(c, Rgb(40, 30, 25), std::min(256, step * 40)));
        }
    // The fire burns in the first four steps only, its radius growing from 4 to 13 units, and then
    // leaves the picture to the smoke.
    if (step <= 3) {
        float r = (4 + step * 3) * s;
        Burst(cv, cx, cy - 8 * s, r, 8, step * 0.5f, Rgb(255, 140, 20), Rgb(255, 240, 140));
    }
    // Solid puffs of smoke rising, lighter as they thin; they stay low, so
    // that the loss is no taller than the unit (the map keeps a save-under
    // of every unit as large as its largest picture).
    for (int k = 0; k < 3; ++k) {
        float r = (2 + step * 0.5f + k * 0.8f) * s;
        // Each step lifts the puffs by 1.5 units. The highest, puff 2 at step 7, is centred 6 +
        // 10.5 + 8 = 24.5 units up, or 36.75 pixels at the map's scale.
        float y = cy - (6 + step * 1.5f + k * 4) * s;
        float x = cx + (k - 1) * 5 * s + std::sin(step * 0.7f + k) * 2 * s;
        const uint16_t smoke = Shade(Rgb(78, 76, 74), k * 14 + step * 6);
        FillEllipse(cv, x, y, r, r * 0.8f, smoke);
        FillEllipse(cv, x - r * 0.3f, y - r * 0.3f, r * 0.45f, r * 0.35f, Shade(smoke, 24));
    }
}

// What the pictures of one icon depend on besides its name. The members are filled by position,
// the race first.
struct IconInfo {
    int race;
    int cls;
};

// A dark edge around the picture: every transparent pixel that touches a
// drawn one (other than the see-through shadow) is inked, so that a unit
// stands out from any ground, its own colour's included.
void Outline(Canvas& cv, uint16_t shadow) {
    const uint16_t ink = Rgb(14, 12, 10);
    // Neighbours are read from this untouched copy. Testing the canvas while inking it would count
    // fresh ink as drawn, and the edge would spread on across the transparent area.
    const Canvas before = cv;
    for (int y = 0; y < cv.Height(); ++y)
        for (int x = 0; x < cv.Width(); ++x) {
            if (before.Get(x, y) != kKey) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= cv.Width() || ny >= cv.Height()) continue;
                    const uint16_t n = before.Get(nx, ny);
                    // The shadow is told apart by its colour alone, so the caller has to pass the
                    // value the figure was drawn with. The gaps between the shadow's dots then
                    // stay open.
                    touches = n != kKey && n != shadow;
                }
            if (touches) cv.Put(x, y, ink);
        }
}

// Draws the 128 frames of one icon on a single reused canvas and hands them to the set in order.
// The order of the loops is the numbering: frame = step * 16 + base, so firing (5) towards facing
// 3 at step 2 is base 8 and frame 40.
void BuildMapSet(Output& out, const std::string& icon, const IconInfo& info) {
    ShapeSet set(icon + ".s16");
    const int W = 128, H = 120;
    const float cx = 64, cy = 80;  // the ground point under the unit: the hex centre
    const float scale = 1.5f;      // a squad fills its hex
    Canvas cv(W, H);
    for (int step = 0; step < 8; ++step)
        for (int base = 0; base < 16; ++base) {
            cv.Clear();
            if (base < 15) {
                // Bases 0 to 4 rest, 5 to 9 fire and 10 to 14 fidget, with the facing as the
                // remainder by 5. Base 15 is the single loss picture, which has no facing of its
                // own.
                PoseKind kind = base < 5 ? kRest : base < 10 ? kFire : kFidget;
                View w = MakeView(cv, cx, cy, scale, base % 5);
                w.standard = true;
                DrawUnit(w, icon, info.race, info.cls, {kind, step});
            } else {
                DrawLoss(cv, cx, cy, scale, icon, info.race, info.cls, step);
            }
            // Repeats DrawUnit's choice of palette for the two special icons, because Outline has
            // to know the shadow colour that was really used. It runs after the drawing and before
            // the cropping, so the dark edge is part of the stored frame.
            Outline(cv, RacePalette(icon == "avtar" ? 1 : icon == "tyrnt" ? 3 : info.race).shadow);
            // Placed on an 800 x 600 canvas whose point (399, 289) is the hex centre.
            set.AddCropped(cv, static_cast<int>(cx), static_cast<int>(cy), 399, 289);
        }
    AddToArchive(out, set);
}

void BuildPortraitSets(Output& out, const std::string& icon, const IconInfo& info) {
    // The backdrop and frame follow the palette DrawUnit will use, so the two special icons get
    // their fixed race here as well.
    Palette p = RacePalette(icon == "avtar" ? 1 : icon == "tyrnt" ? 3 : info.race);
    {
        ShapeSet set(icon + "p.s16");
        Canvas cv(80, 116);
        Gradient(cv, 0, 0, 80, 116, Shade(p.dark, 30), Shade(p.dark, -20));
        Texture(cv, 0, 0, 80, 116, 5, 9);
        FillEllipse(cv, 40, 86, 34, 10, Shade(p.dark, 40));
        // Facing 4 looks straight at the viewer. The backdrop fills the whole canvas, so no
        // outline is needed and the picture is stored uncropped.
        View w = MakeView(cv, 40, 88, 2.2f, 4);
        // Broad machines, guns and the two great creatures are drawn smaller, to fit the narrow
        // panel.
        if (info.cls == 4 || info.cls == 7 || icon == "avtar" || icon == "tyrnt") w.s = 1.6f;
        // Flyers hover about 16 units up, some 35 pixels at scale 2.2, so their ground point is
        // lowered to bring them back towards the middle.
        if (info.cls == 1) w.cy = 96;
        DrawUnit(w, icon, info.race, info.cls, {kRest, 0});
        ClassMark(cv, 4, 4, info.cls, p.trim);
        // The frame is drawn after the unit, so it stays whole even where wings or weapons reach
        // the border.
        Bevel(cv, 0, 0, 80, 116, p.trim, p.trimDark, 2);
        set.AddWhole(cv);
        AddToArchive(out, set);
    }
    {
        ShapeSet set(icon + "b.s16");
        Canvas cv(236, 220);
        Gradient(cv, 0, 0, 236, 140, Rgb(70, 100, 150), Rgb(200, 190, 170));
        for (int x = 0; x < 236; ++x) {  // distant hills
            // The two waves add up to at most 16 either way, so the crest stays between rows 104
            // and 136 and each column down to the horizon at 140 has a positive height.
            int hh = 120 + static_cast<int>(10 * std::sin(x * 0.05f) + 6 * std::sin(x * 0.13f + 1));
            FillRect(cv, x, hh, 1, 140 - hh, Rgb(80, 100, 90));
        }
        Gradient(cv, 0, 140, 236, 80, Rgb(96, 120, 70), Rgb(50, 70, 40));
        Texture(cv, 0, 140, 236, 80, 10, 4);
        // More than twice the panel's scale and turned half to the right. The standard flag stays
        // off, so the picture shows no pole.
        View w = MakeView(cv, 118, 184, 5.0f, 3);
        if (info.cls == 4 || info.cls == 7 || icon == "avtar" || icon == "tyrnt") w.s = 3.6f;
        // At scale 5 the hover height is about 80 pixels, which puts a flyer's body near row 120.
        if (info.cls == 1) w.cy = 200;
        DrawUnit(w, icon, info.race, info.cls, {kRest, 0});
        Bevel(cv, 0, 0, 236, 220, p.trim, p.trimDark, 3);
        set.AddWhole(cv);
        AddToArchive(out, set);
    }
}

}  // namespace

// A small emblem of each class, shared with the interface sets.
void ClassMark(Canvas& cv, int x, int y, int cls, uint16_t c, uint16_t disc) {
    // kKey as the disc colour asks for one derived from the emblem's own colour. The eye and the
    // star use the same disc colour for their inner parts.
    uint16_t d = disc == kKey ? Shade(c, -90) : disc;
    FillEllipse(cv, x + 9, y + 9, 9, 9, d);
    RingEllipse(cv, x + 9, y + 9, 9, 9, 1.5f, c);
    // The emblem fills a circle of radius 9, so x and y are the upper left corner of its box and
    // the centre is 9 pixels further in.
    float cx = x + 9, cy = y + 9;
    // The class numbers are those of DrawUnit, and here too any number not listed falls to the
    // thaumers. A new class needs a case in both places.
    switch (cls) {
        case 1:  // wings
            FillPolygon(cv, {{cx, cy}, {cx - 7, cy - 4}, {cx - 5, cy + 1}}, c);
            FillPolygon(cv, {{cx, cy}, {cx + 7, cy - 4}, {cx + 5, cy + 1}}, c);
            break;
        case 2:  // a blade
            Line(cv, cx - 5, cy + 5, cx + 5, cy - 5, 2, c);
            Line(cv, cx - 5, cy + 1, cx - 1, cy + 5, 1.5f, c);
            break;
        case 3:  // a big gun
            FillRect(cv, static_cast<int>(cx) - 6, static_cast<int>(cy) - 2, 12, 4, c);
            FillRect(cv, static_cast<int>(cx) - 6, static_cast<int>(cy) + 2, 4, 4, c);
            break;
        case 4:  // a tracked hull
            FillRect(cv, static_cast<int>(cx) - 6, static_cast<int>(cy) - 2, 12, 6, c);
            FillRect(cv, static_cast<int>(cx) - 2, static_cast<int>(cy) - 5, 5, 3, c);
            break;
        case 5:  // crossed rifles
            Line(cv, cx - 6, cy + 5, cx + 6, cy - 5, 1.5f, c);
            Line(cv, cx - 6, cy - 5, cx + 6, cy + 5, 1.5f, c);
            break;
        case 6:  // an eye
            FillEllipse(cv, cx, cy, 6, 3.5f, c);
            // In the disc's colour, so that the pupil looks like a hole in the eye.
            FillEllipse(cv, cx, cy, 2, 2, d);
            break;
        case 7:  // a shell
            FillEllipse(cv, cx, cy + 1, 3, 5, c);
            FillRect(cv, static_cast<int>(cx) - 3, static_cast<int>(cy) + 4, 7, 2, c);
            break;
        default:  // a star of power
            // The start angle of minus a quarter turn points upwards in picture coordinates, where
            // y grows downwards.
            Burst(cv, cx, cy, 6.5f, 5, -kPi / 2, c, d);
            break;
    }
}

// Gathers the distinct icons first and draws afterwards, so an icon shared by several unit types
// is built once. Each icon yields three sets: the map set, the p set and the b set.
void BuildUnitSets(Output& out) {
    std::map<std::string, IconInfo> icons;
    // emplace leaves an existing entry alone, so the first unit type that names an icon decides
    // the race and class it is drawn with.
    for (const UnitType& t : UnitTypes()) icons.emplace(t.icon, IconInfo{t.race, t.cls});
    // The names the game falls back on for pictures it cannot find.
    icons.emplace("avtar", IconInfo{1, 2});
    // Added after the unit list, so these two take effect only if no unit type has already named
    // the icon. The drawing ignores their class 2, but the emblem on the small portrait uses it.
    icons.emplace("tyrnt", IconInfo{3, 2});
    // The map is ordered by key, so the sets reach the archive in the order of the icon names,
    // whatever the order of the unit list.
    for (const auto& [icon, info] : icons) {
        BuildMapSet(out, icon, info);
        BuildPortraitSets(out, icon, info);
    }
}

}  // namespace mkdemo
