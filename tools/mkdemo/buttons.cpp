// The button pictures of "kstbtns.s16": 239 buttons, each in four states
// (normal, hovered, pressed, greyed) at frame offsets 0, 239, 478 and 717.
// A button's size fits the rectangle of the screen that uses it, and its face
// carries a readable label or a symbol. Buttons that no screen shows are
// plain bevelled faces.
#include "tools/mkdemo/interface_art.h"
#include "tools/mkdemo/output.h"

#include <cmath>

namespace mkdemo {

namespace {

// Paints a picture for each shape number from 176 to 414 in four states. PaintButtonSet drives it:
// for each state and shape it asks Spec for the size, label and symbol, makes a canvas of that
// size and has PaintButton fill it. PaintButton lays the face for the state, then puts on an
// emblem, an icon, or a symbol from DrawSymbol, and the label. Nothing is kept between buttons,
// but the order in which frames are added fixes their numbers, so the loops and the shape range
// must stay in step with the users of the set.
enum Symbol {
    kNoSymbol,
    kArrowUp,
    kArrowDown,
    kArrowLeft,
    kArrowRight,
    kPlus,
    kMinus,
    kCheck,
    kCross,
    kCheckBox,
    kZoomIn,
    kZoomOut,
    kHexInfo,
    kScroll,
    kStone,
    kListBar,
    kSocket,
    // PaintButton paints kPower, kSpecial, kClass and kRace itself and returns before DrawSymbol
    // is reached. A new symbol of that kind needs a branch there, while the others need a case in
    // DrawSymbol.
    kPower,
    kSpecial,
    kClass,
    kRace,
    kStance,
};

struct ButtonSpec {
    // The size a shape keeps when Spec has no entry for it, which also makes it the size of the
    // plain faces.
    int w = 56, h = 32;
    std::string label;
    Symbol symbol = kNoSymbol;
    // Its meaning depends on the symbol: a power from 1 to 12, a special from 23 to 69, a class
    // from 0 to 8, a race from 0 to 3, a stone from 0 to 12 or a stance from 0 to 2. For a class
    // or a race, 0 means no emblem.
    int param = 0;
};

// Indexed by shape - 385, while the icon's param counts from 1, so entry 0 goes with power 1.
// Reordering the labels would put them under the wrong icons.
const char* kPowerLabels[12] = {"Fortune", "Execute", "Doom", "Storm",  "Fire",   "Wind",
                                "Bolt",    "Inferno", "Gaze", "Horror", "Scream", "Catalyst"};

// Maps a shape number to its description. A number without an entry is no error: it falls through
// to the default branch and, outside the ranges there, comes back as an unlabelled 56 by 32 face.
ButtonSpec Spec(int shape) {
    ButtonSpec b;
    // Writes all five fields at once, so an entry that omits symbol and param gets kNoSymbol and
    // 0. The label becomes a std::string, so a button without text passes "" and not a null
    // pointer.
    auto set = [&](int w, int h, const char* label, Symbol s = kNoSymbol, int param = 0) {
        b.w = w;
        b.h = h;
        b.label = label;
        b.symbol = s;
        b.param = param;
    };
    switch (shape) {
        // The title screen.
        case 176:
            set(56, 32, "Campaign");
            break;
        case 177:
            set(56, 32, "Load");
            break;
        case 178:
            set(56, 32, "Codex");
            break;
        case 179:
            set(56, 32, "Network");
            break;
        case 180:
            set(56, 32, "Options");
            break;
        case 181:
            set(56, 32, "Battle");
            break;
        case 182:
            set(56, 32, "Credits");
            break;
        case 183:
            set(56, 32, "Intro");
            break;
        case 184:
            set(64, 50, "Quit");
            break;
        // The network set-up.
        case 185:
            set(72, 43, "Next");
            break;
        case 186:
            set(72, 43, "Join");
            break;
        case 187:
            set(72, 43, "Start");
            break;
        case 188:
            set(72, 43, "OK");
            break;
        case 190:
            set(180, 28, "IPX");
            break;
        case 191:
            set(180, 28, "TCP/IP");
            break;
        case 192:
            set(180, 28, "Join a game");
            break;
        case 193:
            set(180, 28, "Host a game");
            break;
        case 197:
            set(72, 43, "Done");
            break;
        case 198:
            set(33, 25, "Boot");
            break;
        case 199:
            set(180, 28, "Own races");
            break;
        case 200:
            set(180, 28, "Any race");
            break;
        // The player-name screen.
        case 189:
            set(48, 55, "", kArrowLeft);
            break;
        case 194:
            set(48, 55, "", kArrowRight);
            break;
        case 195:
            set(50, 35, "Back");
            break;
        case 196:
            set(49, 35, "Start");
            break;
        // The briefing.
        case 201:
            set(57, 37, "Bulletin");
            break;
        case 202:
            set(57, 37, "Map");
            break;
        case 203:
            set(57, 37, "Done");
            break;
        case 204:
            set(36, 26, "", kArrowUp);
            break;
        case 205:
            set(35, 26, "", kArrowDown);
            break;
        // The encyclopedia's filters by class and race.
        case 206:
            set(56, 32, "All", kClass, 0);
            break;
        case 207:
            set(56, 32, "Air", kClass, 1);
            break;
        case 208:
            set(56, 32, "Assault", kClass, 2);
            break;
        case 209:
            set(56, 32, "Heavy", kClass, 3);
            break;
        case 210:
            set(56, 32, "Machine", kClass, 4);
            break;
        case 211:
            set(56, 32, "Tactical", kClass, 5);
            break;
        case 212:
            set(56, 32, "Scout", kClass, 6);
            break;
        case 213:
            set(56, 32, "Artillery", kClass, 7);
            break;
        case 214:
            set(56, 32, "Thaumer", kClass, 8);
            break;
        case 215:
            set(56, 32, "All", kRace, 0);
            break;
        // The race params do not follow the button order: shapes 216, 217 and 218 carry 2, 3 and
        // 1. They are the numbers handed to RaceEmblem, so they can't be derived from the shape.
        case 216:
            set(56, 32, "Imperial", kRace, 2);
            break;
        case 217:
            set(56, 32, "Vrakkan", kRace, 3);
            break;
        case 218:
            set(56, 32, "Sylhari", kRace, 1);
            break;
        // Army management, unit customisation and the career screen.
        case 230:
            set(56, 32, "Recall");
            break;
        case 231:
            set(56, 32, "Load");
            break;
        case 232:
            set(56, 32, "Save");
            break;
        case 233:
            set(56, 32, "Wargear");
            break;
        case 234:
            set(56, 32, "Path");
            break;
        case 235:
            set(56, 32, "Skills");
            break;
        case 236:
            set(56, 32, "Discard");
            break;
        case 237:
            set(56, 32, "Shop");
            break;
        case 243:
            set(56, 32, "Reserve");
            break;
        case 244:
            set(46, 25, "", kArrowUp);
            break;
        case 245:
            set(46, 25, "", kArrowDown);
            break;
        case 246:
            set(47, 40, "Add");
            break;
        case 247:
            set(47, 40, "Remove");
            break;
        case 248:
            set(54, 30, "Back");
            break;
        case 249:
            set(54, 30, "Open");
            break;
        // The path screen.
        case 228:
            set(68, 40, "Cancel");
            break;
        case 229:
            set(68, 40, "OK");
            break;
        case 312:
            set(52, 29, "Stats");
            break;
        case 313:
            set(52, 29, "Powers");
            break;
        case 314:
            set(52, 29, "Gear");
            break;
        case 315:
            set(33, 28, "", kArrowLeft);
            break;
        case 316:
            set(33, 28, "", kArrowDown);
            break;
        case 317:
            set(33, 28, "", kArrowUp);
            break;
        case 318:
            set(33, 28, "", kArrowRight);
            break;
        case 324:
            set(301, 24, "", kListBar);
            break;
        // Scenario lists, settings and editors.
        case 334:
            set(72, 43, "Play");
            break;
        case 335:
            set(25, 21, "", kArrowDown);
            break;
        case 336:
            set(25, 21, "", kMinus);
            break;
        case 337:
            set(72, 43, "Back");
            break;
        case 338:
            set(25, 21, "", kPlus);
            break;
        case 339:
            set(72, 43, "Save");
            break;
        case 340:
            set(140, 39, "Build");
            break;
        case 341:
            set(25, 21, "", kArrowUp);
            break;
        case 342:
            set(33, 25, "Army");
            break;
        case 343:
            set(17, 32, "", kScroll);
            break;
        case 345:
            set(24, 21, "", kZoomIn);
            break;
        case 346:
            set(24, 21, "", kZoomOut);
            break;
        case 347:
            set(14, 14, "", kCheckBox);
            break;
        // The three stances are out of order too: param 0 draws the shield, 1 one arrow and 2 two
        // arrows.
        case 348:
            set(21, 21, "", kStance, 1);
            break;
        case 349:
            set(21, 21, "", kStance, 0);
            break;
        case 350:
            set(21, 21, "", kStance, 2);
            break;
        case 351:
            set(56, 32, "Prev");
            break;
        case 352:
            set(56, 32, "Next");
            break;
        case 353:
            set(28, 28, "", kArrowDown);
            break;
        case 354:
            set(28, 28, "", kArrowUp);
            break;
        case 355:
            set(35, 31, "", kArrowUp);
            break;
        case 356:
            set(35, 31, "", kArrowDown);
            break;
        case 357:
            set(64, 40, "Back");
            break;
        // The options screen's tabs.
        case 361:
            set(54, 32, "Music");
            break;
        case 362:
            set(54, 32, "Sound");
            break;
        case 363:
            set(54, 32, "Display");
            break;
        case 364:
            set(54, 32, "Fog");
            break;
        case 365:
            set(54, 32, "Scroll");
            break;
        case 366:
            set(54, 32, "Glory");
            break;
        case 367:
            set(54, 32, "Done");
            break;
        // The battle screen's panel.
        case 368:
            set(56, 30, "Options");
            break;
        case 369:
            set(56, 30, "File");
            break;
        // Four shapes share one empty socket, so their frames are alike, but each still needs its
        // own place in the numbering.
        case 370:
        case 371:
        case 372:
        case 373:
            set(56, 30, "", kSocket);
            break;
        case 374:
            set(56, 30, "Maneuver");
            break;
        case 375:
            set(56, 30, "Next");
            break;
        case 376:
            set(56, 30, "Skip");
            break;
        case 377:
            set(56, 30, "Rest");
            break;
        case 378:
            set(56, 30, "Undo");
            break;
        case 379:
            set(56, 30, "End Turn");
            break;
        case 380:
            set(32, 27, "", kZoomOut);
            break;
        case 381:
            set(32, 27, "", kZoomIn);
            break;
        case 382:
        case 383:
            set(35, 27, "", kHexInfo);
            break;
        case 384:
            set(35, 27, "", kScroll);
            break;
        case 397:
            set(24, 20, "", kCheckBox);
            break;
        case 398:
            set(25, 25, "", kCross);
            break;
        case 399:
            set(26, 26, "", kCheck);
            break;
        // The map editor.
        case 400:
            set(56, 30, "Brush");
            break;
        case 401:
            set(56, 30, "Save");
            break;
        case 402:
            set(56, 30, "Load");
            break;
        case 403:
            set(56, 30, "Map");
            break;
        case 404:
            set(56, 30, "Labels");
            break;
        case 405:
            set(56, 30, "Roads");
            break;
        case 406:
            set(50, 41, "Codex");
            break;
        case 407:
            set(58, 35, "Close");
            break;
        case 408:
            set(58, 34, "No");
            break;
        case 409:
            set(58, 34, "Yes");
            break;
        case 410:
            set(37, 35, "", kArrowDown);
            break;
        case 412:
            set(37, 35, "", kArrowUp);
            break;
        // The save and load panel.
        case 411:
            set(58, 34, "Cancel");
            break;
        case 413:
            set(58, 34, "OK");
            break;
        default:
            // Runs of consecutive shapes are worked out instead of listed. Shape 385 gives label 0
            // and power 1, and 396 gives label 11 and power 12. Shapes 299 to 311 give stones 0 to
            // 12, and 252 to 298 give specials 23 to 69. The bounds keep the label index inside
            // its twelve entries.
            if (shape >= 385 && shape <= 396) {
                set(56, 30, kPowerLabels[shape - 385], kPower, shape - 384);
            } else if (shape >= 299 && shape <= 311) {
                set(30, 33, "", kStone, shape - 299);
            } else if (shape >= 252 && shape <= 298) {
                // The icons of the specials 23 and up (special + 229).
                set(30, 26, "", kSpecial, shape - 229);
            }
            break;
    }
    return b;
}

// Turns a 16-bit 5-6-5 colour into a muted grey. Each channel is widened to 0..255, the three are
// weighted 3:5:2 for brightness, and the result is squeezed into a middle range with slightly more
// blue. White gives 211, 211, 215 and black 20, 20, 24, so shades made from the result have room
// on both sides.
uint16_t Grey(uint16_t c) {
    int r = ((c >> 11) & 31) * 255 / 31, g = ((c >> 5) & 63) * 255 / 63, bl = (c & 31) * 255 / 31;
    int l = (r * 3 + g * 5 + bl * 2) / 10;
    return Rgb(l * 3 / 4 + 20, l * 3 / 4 + 20, l * 3 / 4 + 24);
}

// Draws the symbol centred in a button whose top left corner is at ox, oy. Most shapes scale with
// r, so one case serves buttons of several sizes. The ink colours the simple signs, while face is
// needed where a symbol has to blend with or be cut out of the ground.
void DrawSymbol(Canvas& cv, const ButtonSpec& b, int ox, int oy, uint16_t ink, uint16_t face) {
    float cx = ox + b.w / 2.0f, cy = oy + b.h / 2.0f;
    // The shorter side decides, so a wide button doesn't stretch its symbol: 56 by 30 gives r =
    // 9.6.
    float r = std::min(b.w, b.h) * 0.32f;
    switch (b.symbol) {
        case kArrowUp:
            // The tip lies r from the centre and the base 0.6 r behind it. At 25 by 21, r is 6.72,
            // so the tip is at y 3.78 and the base at about 14.5. The other three arrows are
            // turned copies of this one.
            FillPolygon(cv, {{cx, cy - r}, {cx + r, cy + r * 0.6f}, {cx - r, cy + r * 0.6f}}, ink);
            break;
        case kArrowDown:
            FillPolygon(cv, {{cx, cy + r}, {cx + r, cy - r * 0.6f}, {cx - r, cy - r * 0.6f}}, ink);
            break;
        case kArrowLeft:
            FillPolygon(cv, {{cx - r, cy}, {cx + r * 0.6f, cy - r}, {cx + r * 0.6f, cy + r}}, ink);
            break;
        case kArrowRight:
            FillPolygon(cv, {{cx + r, cy}, {cx - r * 0.6f, cy - r}, {cx - r * 0.6f, cy + r}}, ink);
            break;
        case kPlus:
            // Both bars are 3 pixels thick and start one pixel before the centre. The added 1
            // makes up for the fraction cut off the length: with r = 6.72, 13.44 becomes 14
            // pixels.
            FillRect(cv, static_cast<int>(cx - r), static_cast<int>(cy - 1), static_cast<int>(2 * r) + 1, 3, ink);
            FillRect(cv, static_cast<int>(cx - 1), static_cast<int>(cy - r), 3, static_cast<int>(2 * r) + 1, ink);
            break;
        case kMinus:
            FillRect(cv, static_cast<int>(cx - r), static_cast<int>(cy - 1), static_cast<int>(2 * r) + 1, 3, ink);
            break;
        case kCheck:
            // The two strokes share the point at cx - 0.2 r, cy + 0.8 r, so it must be changed in
            // both lines or the tick comes apart.
            Line(cv, cx - r, cy, cx - r * 0.2f, cy + r * 0.8f, 2.5f, ink);
            Line(cv, cx - r * 0.2f, cy + r * 0.8f, cx + r, cy - r, 2.5f, ink);
            break;
        case kCross:
            Line(cv, cx - r, cy - r, cx + r, cy + r, 2.5f, ink);
            Line(cv, cx - r, cy + r, cx + r, cy - r, 2.5f, ink);
            break;
        case kCheckBox:
            // On the smallest box, 14 by 14, r is 4.48: the well starts at 0, 0 and is 13 pixels
            // wide, and the mark inside starts at 4, 4 and is 5 wide. A larger margin would push
            // the well off the canvas.
            Well(cv, static_cast<int>(cx - r - 2), static_cast<int>(cy - r - 2), static_cast<int>(2 * r + 5),
                 static_cast<int>(2 * r + 5), Rgb(30, 30, 34));
            FillRect(cv, static_cast<int>(cx - r * 0.5f), static_cast<int>(cy - r * 0.5f), static_cast<int>(r) + 1,
                     static_cast<int>(r) + 1, ink);
            break;
        case kZoomIn:
        case kZoomOut:
            // The lens sits 2 pixels up and left of the centre to leave room for the handle at the
            // lower right. Both zoom signs share the lens, handle and horizontal bar, and zooming
            // in adds the upright one.
            RingEllipse(cv, cx - 2, cy - 2, r, r, 2, ink);
            Line(cv, cx + r * 0.5f, cy + r * 0.5f, cx + r * 1.3f, cy + r * 1.3f, 2.5f, ink);
            FillRect(cv, static_cast<int>(cx - 2 - r * 0.5f), static_cast<int>(cy - 2), static_cast<int>(r) + 1, 2,
                     ink);
            if (b.symbol == kZoomIn)
                FillRect(cv, static_cast<int>(cx - 2), static_cast<int>(cy - 2 - r * 0.5f), 2, static_cast<int>(r) + 1,
                         ink);
            break;
        case kHexInfo: {
            std::vector<Pt> hex;
            for (int k = 0; k < 6; ++k) {
                // The extra sixth of pi starts the corners at 30 degrees, which puts one at 90 and
                // one at 270, so the hexagon stands on a point.
                float a = k * 3.14159265f / 3 + 3.14159265f / 6;
                hex.push_back({cx + std::cos(a) * r * 1.2f, cy + std::sin(a) * r * 1.2f});
            }
            FillPolygon(cv, hex, ink);
            Text(cv, ox, oy, b.w, b.h, "i", 12, face, kKey, kAlignCenter, /*bold=*/true);
            break;
        }
        case kScroll:
            // The sheet and its lines have fixed colours and ignore ink, so only the ground around
            // them changes with the state.
            FillRect(cv, static_cast<int>(cx - r * 0.7f), static_cast<int>(cy - r * 1.1f),
                     static_cast<int>(r * 1.4f) + 1, static_cast<int>(r * 2.2f) + 1, Rgb(230, 215, 170));
            for (int k = 0; k < 3; ++k)
                FillRect(cv, static_cast<int>(cx - r * 0.45f), static_cast<int>(cy - r * 0.6f + k * r * 0.5f),
                         static_cast<int>(r * 0.9f) + 1, 1, Rgb(90, 70, 40));
            break;
        case kStone: {
            static const int hues[13][3] = {{200, 60, 60},  {60, 160, 220}, {240, 220, 90},  {80, 200, 110},
                                            {190, 90, 220}, {240, 140, 50}, {230, 230, 230}, {90, 220, 220},
                                            {220, 80, 160}, {140, 110, 80}, {120, 140, 240}, {170, 230, 90},
                                            {250, 180, 200}};
            // Spec gives params 0 to 12, one for each hue. The modulo keeps a larger param inside
            // the table by repeating colours.
            const int* h = hues[b.param % 13];
            uint16_t gem = Rgb(h[0], h[1], h[2]);
            // Painted from back to front: a dark rim, the body moved one pixel up and left so that
            // more rim shows at the lower right, then a small highlight.
            FillEllipse(cv, cx, cy, b.w * 0.42f, b.h * 0.44f, Shade(gem, -60));
            FillEllipse(cv, cx - 1, cy - 1, b.w * 0.36f, b.h * 0.38f, gem);
            FillEllipse(cv, cx - 4, cy - 5, 3, 2.5f, Shade(gem, 90));
            break;
        }
        case kListBar:
            Gradient(cv, ox + 2, oy + 2, b.w - 4, b.h - 4, Shade(face, 30), Shade(face, -10));
            break;
        case kSocket:
            FillEllipse(cv, cx, cy, r * 1.4f, r, Shade(face, -50));
            RingEllipse(cv, cx, cy, r * 1.4f, r, 1.5f, Shade(face, 40));
            break;
        case kStance: {
            uint16_t c = b.param == 0 ? Rgb(90, 160, 240) : b.param == 1 ? Rgb(240, 180, 60) : Rgb(240, 70, 60);
            if (b.param == 0) {  // a shield
                FillPolygon(cv, {{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy}, {cx, cy + r * 1.2f}, {cx - r, cy}},
                            c);
            } else {  // one or two arrows forward
                FillPolygon(cv, {{cx + r, cy}, {cx - r * 0.2f, cy - r}, {cx - r * 0.2f, cy + r}}, c);
                // The second arrow lies behind the first, its tip at the centre. Its base reaches
                // 1.2 r to the left, which at 21 by 21 is x 2.4, still inside the button.
                if (b.param == 2) FillPolygon(cv, {{cx, cy}, {cx - r * 1.2f, cy - r}, {cx - r * 1.2f, cy + r}}, c);
            }
            break;
        }
        // Reached by kNoSymbol and by the symbols that PaintButton draws itself.
        default:
            break;
    }
}

// One state of one button.
void PaintButton(Canvas& cv, const ButtonSpec& b, int state) {
    // state: 0 normal, 1 hover, 2 pressed, 3 greyed
    uint16_t face = Rgb(92, 86, 74);
    uint16_t ink = Rgb(246, 232, 190);
    // The tint has to be chosen before the state is applied, because the hovered, pressed and
    // greyed faces are all computed from it.
    if (b.symbol == kPower) face = Rgb(60, 56, 110);
    if (b.symbol == kSpecial) face = Rgb(70, 60, 50);
    if (state == 1) {
        face = Shade(face, 28);
        ink = Rgb(255, 250, 200);
    }
    if (state == 2) face = Shade(face, -26);
    if (state == 3) {
        face = Grey(face);
        ink = Rgb(150, 150, 150);
    }
    // The face below is inset by one pixel, so this black remains as the button's outline. On
    // hover the gold frame takes its place.
    cv.Clear(Rgb(0, 0, 0));
    // A stone is round, so it gets a dark ellipse instead of a rectangular face, except when
    // greyed, where it takes the ordinary bevelled face.
    if (b.symbol == kStone && state != 3) {
        cv.Clear();
        FillEllipse(cv, b.w / 2.0f, b.h / 2.0f + 1, b.w / 2.0f, b.h / 2.0f, Rgb(20, 20, 20));
    } else {
        Gradient(cv, 1, 1, b.w - 2, b.h - 2, Shade(face, 24), Shade(face, -24));
        // The seed depends on the size alone, 1768 for 56 by 32, so it stays the same in all four
        // states and the grain does not jump when the state changes.
        Texture(cv, 1, 1, b.w - 2, b.h - 2, 4, static_cast<uint32_t>(b.w * 31 + b.h));
        // Swapping the bright and dark edges makes the face look sunk in.
        if (state == 2)
            Bevel(cv, 1, 1, b.w - 2, b.h - 2, Shade(face, -60), Shade(face, 50), 2);
        else
            Bevel(cv, 1, 1, b.w - 2, b.h - 2, Shade(face, 60), Shade(face, -60), 2);
        if (state == 1) FrameRect(cv, 0, 0, b.w, b.h, Rgb(255, 220, 110), 1);
    }
    // Everything on the face moves one pixel right and down while pressed, so each drawing call
    // below has to add the shift.
    int shift = state == 2 ? 1 : 0;
    if (b.symbol == kPower || b.symbol == kClass || b.symbol == kRace) {
        // The emblem at the top, the label under it across the whole button,
        // so that the longest names ("Artillery", "Catalyst") fit.
        uint16_t mark = state == 3 ? Rgb(140, 140, 140) : Rgb(220, 200, 120);
        const int ex = (b.w - 18) / 2 + shift;
        if (b.symbol == kPower) {
            PowerIcon(cv, ex, 1 + shift, 18, b.param, state == 3);
        } else if (b.symbol == kClass) {
            if (b.param > 0) ClassMark(cv, ex, 1 + shift, b.param, mark);
        } else if (b.param > 0) {
            RaceEmblem(cv, ex, 1 + shift, 18, b.param, state == 3);
        }
        const bool emblem = b.param > 0 || b.symbol == kPower;
        // The emblem takes 18 rows from row 1, so the label starts at row 19 and has 12 rows left
        // on a button 32 high. Without an emblem it starts at the top.
        const int ty = emblem ? 19 : 0;
        int size = emblem ? 9 : 11;
        while (size > 7 && TextWidth(b.label, size) > b.w - 6) --size;
        // The loop aims for a margin of 6 pixels but stops at size 7 whatever the width. This
        // check then compares the label with its real text box, 52 pixels on a button 56 wide, so
        // that a label too long for it is reported instead of drawn.
        if (TextWidth(b.label, size) > b.w - 4) Fail("the label \"" + b.label + "\" does not fit its button");
        Text(cv, 2 + shift, ty + shift, b.w - 4, b.h - ty - 1, b.label, size, ink, Rgb(0, 0, 0));
        return;
    }
    if (b.symbol == kSpecial) {
        // The 22-pixel icon is centred, at 4, 2 on a button of 30 by 26. Returning here means a
        // special's button shows no label.
        SpecialIcon(cv, (b.w - 22) / 2 + shift, (b.h - 22) / 2 + shift, 22, b.param, state == 3);
        return;
    }
    if (b.symbol != kNoSymbol) {
        // The symbol is drawn unshifted on a canvas of its own, so that one Blit can move all its
        // parts together when the button is pressed.
        Canvas sym(b.w, b.h);
        DrawSymbol(sym, b, 0, 0, ink, face);
        Blit(cv, sym, 0, 0, b.w, b.h, shift, shift);
    }
    if (!b.label.empty()) {
        // The starting size follows the button: 13 for a height of 36 or more, otherwise 9 below a
        // width of 50 and 11 from there on. It then shrinks to 8 at the least, and unlike the
        // emblem buttons no width check follows.
        int size = b.h >= 36 ? 13 : b.w < 50 ? 9 : 11;
        while (size > 8 && TextWidth(b.label, size) > b.w - 6) --size;
        Text(cv, shift, shift, b.w, b.h, b.label, size, ink, Rgb(0, 0, 0));
    }
}

}  // namespace

void PaintButtonSet(ShapeSet& set) {
    // The state must be the outer loop: all 239 shapes of one state come before the next. Counted
    // from the first frame added here, a picture is at state * 239 + shape - 176, so shape 368
    // pressed is 478 + 192 = 670. Adding or skipping a shape would move every later frame.
    for (int state = 0; state < 4; ++state)
        for (int shape = 176; shape <= 414; ++shape) {
            // Each shape adds exactly one frame, even one without an entry in Spec, because a gap
            // would break the numbering.
            ButtonSpec b = Spec(shape);
            Canvas cv(b.w, b.h);
            PaintButton(cv, b, state);
            set.AddWhole(cv);
        }
}

}  // namespace mkdemo
