// The pictures of the front-end screens that the screens open themselves:
// "scrnart.s16" holds the war room (frame 0), the scenario selection (1), the
// network set-up's connection (4), marker (6), new game (7), staging room (8)
// and banner panel (10), the scenario list of the editors and the network
// game list (11) with their highlights; the frames no screen draws are small
// plates, so that every later frame keeps its number. "maplist.s16" holds the
// map chooser of the scenario editor: a plate (frame 0), the screen (1) and
// its scroll thumb (2).
#include "tools/mkdemo/interface_art.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/shape_set.h"

#include <string>

namespace mkdemo {

namespace {

const uint16_t kInk = Rgb(246, 232, 190);
const uint16_t kGold = Rgb(226, 184, 72);
const uint16_t kBlack = Rgb(0, 0, 0);
const uint16_t kStone = Rgb(64, 60, 56);
const uint16_t kPaper = Rgb(228, 214, 176);
const uint16_t kDark = Rgb(30, 27, 24);

void Backdrop(Canvas& cv, uint16_t base, uint32_t seed) {
    StoneBlocks(cv, 0, 0, cv.Width(), cv.Height(), base, seed);
    for (int i = 0; i < 24; ++i)
        FrameRect(cv, i, i, cv.Width() - 2 * i, cv.Height() - 2 * i, Shade(base, -60 + i * 2), 1);
    Bevel(cv, 6, 6, cv.Width() - 12, cv.Height() - 12, Shade(base, 50), Shade(base, -80), 2);
}

// The caption plate across the top, where the screen prints its title.
void TitlePlate(Canvas& cv, int x, int y, int w, int h) {
    Panel(cv, x - 6, y - 5, w + 12, h + 10, Rgb(82, 70, 56), 2, 5);
    Well(cv, x, y, w, h, kDark);
}

// The plate under the Back and OK buttons and the help strip beside it.
void BottomBar(Canvas& cv) {
    Panel(cv, 596, 540, 162, 58, Rgb(78, 68, 56), 3, 9);
    Well(cv, 26, 552, 520, 32, kDark);
}

// An empty frame of a given size (frames no screen draws).
void AddPlate(ShapeSet& set, int w, int h) {
    Canvas cv(w, h);
    Panel(cv, 0, 0, w, h, Rgb(80, 72, 60), 2, 3);
    set.AddWhole(cv);
}

void PaintWarRoom(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, kStone, 41);
    TitlePlate(cv, 210, 18, 380, 24);
    // A map table under the six orders.
    Panel(cv, 240, 118, 328, 280, Rgb(96, 70, 44), 4, 43);
    Well(cv, 262, 138, 284, 244, Rgb(58, 44, 30));
    for (int k = 0; k < 6; ++k) Panel(cv, 277, 152 + 38 * k, 255, 26, Rgb(110, 96, 74), 2, 50 + k);
    for (int race = 1; race <= 3; ++race) RaceEmblem(cv, 300 + (race - 1) * 80, 420, 48, race, /*grey=*/false);
    Text(cv, 200, 480, 400, 20, "Choose an order, then Play", 14, kInk, kBlack);
    BottomBar(cv);
    set.AddWhole(cv);
}

void PaintScenarioSelect(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, kStone, 47);
    TitlePlate(cv, 210, 14, 380, 26);
    // The list of scenarios.
    Panel(cv, 66, 72, 220, 450, Rgb(84, 74, 60), 3, 48);
    Well(cv, 78, 78, 196, 26, kDark);
    for (int row = 0; row < 10; ++row) Well(cv, 80, 113 + 37 * row, 192, 29, Rgb(46, 42, 36));
    Panel(cv, 120, 486, 36, 30, Rgb(96, 86, 70), 2, 49);
    Panel(cv, 196, 486, 36, 30, Rgb(96, 86, 70), 2, 50);
    // The description pane and its caption.
    Panel(cv, 306, 72, 450, 258, Rgb(84, 74, 60), 3, 51);
    Well(cv, 418, 76, 228, 30, kDark);
    Well(cv, 320, 110, 422, 176, kPaper);
    // The four player slots.
    for (int s = 0; s < 4; ++s) {
        const int x = 311 + 113 * s;
        Panel(cv, x, 338, 105, 180, Rgb(90, 80, 66), 3, 60 + static_cast<uint32_t>(s));
        Well(cv, x + 7, 376, 91, 28, kDark);
        Well(cv, x + 35, 445, 35, 27, kDark);
        Text(cv, x, 345, 105, 20, "Player " + std::to_string(s + 1), 13, kInk, kBlack);
    }
    BottomBar(cv);
    set.AddWhole(cv);
}

void PaintScenarioList(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, Rgb(58, 62, 66), 53);
    TitlePlate(cv, 210, 15, 380, 24);
    Panel(cv, 290, 76, 222, 426, Rgb(80, 76, 70), 3, 54);
    Well(cv, 308, 84, 186, 24, kDark);
    for (int row = 0; row < 5; ++row) {
        static const int kTops[5] = {116, 153, 191, 228, 266};
        Well(cv, 306, kTops[row] - 2, 192, 30, Rgb(46, 44, 42));
    }
    Well(cv, 308, 345, 186, 24, kDark);
    Well(cv, 304, 373, 194, 114, kPaper);
    Well(cv, 26, 552, 520, 32, kDark);
    Panel(cv, 596, 540, 162, 58, Rgb(78, 74, 68), 3, 55);
    set.AddWhole(cv);
}

// The network set-up: the connection, with the choices on the left and the
// name and host address fields on the right.
void PaintConnection(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, kStone, 61);
    TitlePlate(cv, 210, 18, 380, 24);
    Panel(cv, 90, 96, 220, 240, Rgb(84, 74, 60), 3, 62);
    Panel(cv, 380, 96, 310, 280, Rgb(84, 74, 60), 3, 63);
    Well(cv, 400, 150, 270, 28, kDark);
    Well(cv, 400, 280, 270, 28, kDark);
    BottomBar(cv);
    set.AddWhole(cv);
}

// The host's new game: scenarios, description, the game's name and numbers,
// then the army rules and the alliances of the four players.
void PaintNewGame(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, kStone, 71);
    TitlePlate(cv, 210, 18, 380, 24);
    Panel(cv, 30, 70, 250, 220, Rgb(84, 74, 60), 3, 72);
    for (int row = 0; row < 5; ++row) Well(cv, 40, 104 + 30 * row, 230, 24, Rgb(46, 42, 36));
    Panel(cv, 300, 70, 260, 230, Rgb(84, 74, 60), 3, 73);
    Well(cv, 310, 100, 240, 160, kPaper);
    Panel(cv, 575, 70, 200, 230, Rgb(84, 74, 60), 3, 74);
    Well(cv, 585, 100, 180, 25, kDark);
    Panel(cv, 20, 310, 760, 170, Rgb(78, 70, 58), 3, 75);
    for (int p = 0; p < 4; ++p) Well(cv, 135 + 150 * p, 318, 124, 150, Rgb(62, 56, 48));
    BottomBar(cv);
    set.AddWhole(cv);
}

// The staging room: the scenario and its description, the chat, the race
// rule and the four player columns (banner, name, glory, ping, army).
void PaintStaging(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, kStone, 81);
    TitlePlate(cv, 210, 18, 380, 24);
    Panel(cv, 30, 54, 270, 280, Rgb(84, 74, 60), 3, 82);
    for (int row = 0; row < 4; ++row) Well(cv, 40, 80 + 26 * row, 250, 23, Rgb(46, 42, 36));
    Well(cv, 40, 214, 250, 87, kPaper);
    Panel(cv, 310, 80, 455, 215, Rgb(84, 74, 60), 3, 83);
    Well(cv, 320, 109, 424, 105, kDark);
    Well(cv, 320, 222, 424, 23, Rgb(46, 42, 36));
    for (int c = 0; c < 4; ++c) {
        const int x = 40 + 185 * c;
        Panel(cv, x, 335, 170, 195, Rgb(90, 80, 66), 3, 84 + static_cast<uint32_t>(c));
        Well(cv, x + 5, 340, 44, 44, kDark);
        Well(cv, x + 55, 348, 111, 23, kDark);
        Well(cv, x + 35, 412, 91, 21, kDark);
    }
    BottomBar(cv);
    set.AddWhole(cv);
}

void PaintScreenArt(ShapeSet& set) {
    PaintWarRoom(set);         // 0
    PaintScenarioSelect(set);  // 1
    AddPlate(set, 40, 40);     // 2
    {                          // 3: the slot the local player holds
        Canvas cv(105, 180);
        FrameRect(cv, 0, 0, 105, 180, kGold, 3);
        FrameRect(cv, 4, 4, 97, 172, Shade(kGold, -60), 1);
        set.AddWhole(cv);
    }
    PaintConnection(set);   // 4
    AddPlate(set, 40, 40);  // 5
    {                       // 6: the marker under the local player's column
        Canvas cv(50, 22);
        FillPolygon(cv, {{25, 2}, {47, 20}, {3, 20}}, kGold);
        FillPolygon(cv, {{25, 7}, {40, 18}, {10, 18}}, Shade(kGold, 60));
        set.AddWhole(cv);
    }
    PaintNewGame(set);  // 7
    PaintStaging(set);  // 8
    {                   // 9: the marked order of the war room
        Canvas cv(255, 26);
        Gradient(cv, 0, 0, 255, 26, Rgb(170, 130, 50), Rgb(110, 80, 30));
        FrameRect(cv, 0, 0, 255, 26, kGold, 2);
        set.AddWhole(cv);
    }
    {  // 10: the banner panel over the staging room
        Canvas cv(340, 230);
        Panel(cv, 0, 0, 340, 230, Rgb(96, 84, 66), 4, 91);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) Well(cv, 16 + 78 * c, 12 + 60 * r, 52, 52, kDark);
        set.AddWhole(cv);
    }
    PaintScenarioList(set);  // 11
    AddPlate(set, 40, 40);   // 12
    AddPlate(set, 40, 40);   // 13
    {                        // 14: the selected row of the scenario list
        Canvas cv(189, 27);
        Gradient(cv, 0, 0, 189, 27, Rgb(60, 90, 130), Rgb(30, 50, 80));
        FrameRect(cv, 0, 0, 189, 27, Rgb(150, 190, 240), 1);
        set.AddWhole(cv);
    }
}

// An arrow on a small bevelled face, pointing up or down.
void ArrowFace(Canvas& cv, int x, int y, int size, bool up) {
    Panel(cv, x, y, size, size, Rgb(96, 86, 70), 2, up ? 101u : 102u);
    const float cx = x + size / 2.0f;
    const float top = y + size * 0.3f;
    const float bottom = y + size * 0.7f;
    if (up) {
        FillPolygon(cv, {{cx, top}, {cx + 7, bottom}, {cx - 7, bottom}}, kGold);
    } else {
        FillPolygon(cv, {{cx - 7, top}, {cx + 7, top}, {cx, bottom}}, kGold);
    }
}

// The map chooser: the list of 17 lines with its scroll bar on the left, a
// map-table picture on the right, Cancel and OK beside their labels and the
// help line at the bottom.
void PaintMapList(ShapeSet& set) {
    Canvas cv(800, 600);
    Backdrop(cv, Rgb(60, 64, 58), 97);
    TitlePlate(cv, 30, 8, 314, 22);
    Text(cv, 30, 8, 314, 22, "Maps of the scenario folder", 14, kGold, kBlack);
    Panel(cv, 14, 32, 346, 406, Rgb(84, 74, 60), 3, 98);
    Well(cv, 22, 36, 304, 397, Rgb(40, 38, 34));
    for (int line = 0; line < 17; ++line) FillRect(cv, 25, 60 + 23 * line, 301, 1, Rgb(60, 56, 48));
    // The scroll bar: arrows at both ends, the groove between them.
    ArrowFace(cv, 325, 38, 25, /*up=*/true);
    ArrowFace(cv, 325, 406, 25, /*up=*/false);
    Well(cv, 325, 62, 25, 344, Rgb(34, 30, 26));
    Line(cv, 337, 66, 337, 401, 1, Rgb(64, 58, 50));
    // A map table with a rolled chart, for the empty right side.
    Panel(cv, 400, 60, 360, 300, Rgb(96, 70, 44), 4, 99);
    Well(cv, 420, 80, 320, 260, Rgb(196, 180, 140));
    for (int k = 0; k < 8; ++k) {
        for (int j = 0; j < 7; ++j) {
            const float hx = 448.0f + k * 33.0f + (j % 2) * 16.0f;
            const float hy = 104.0f + j * 33.0f;
            RingEllipse(cv, hx, hy, 17, 17, 1, Rgb(150, 134, 100));
        }
    }
    FillEllipse(cv, 520, 170, 46, 30, Rgb(110, 150, 110));
    FillEllipse(cv, 640, 250, 40, 24, Rgb(90, 120, 170));
    Line(cv, 440, 300, 720, 120, 3, Rgb(150, 110, 70));
    // The two orders: a cross for Cancel, the OK button brings its own face.
    Panel(cv, 400, 384, 214, 82, Rgb(78, 68, 56), 3, 100);
    Text(cv, 410, 394, 160, 24, "Cancel", 14, kInk, kBlack);
    Text(cv, 410, 431, 160, 24, "Load the map", 14, kInk, kBlack);
    Panel(cv, 579, 394, 25, 25, Rgb(120, 60, 50), 2, 103);
    Line(cv, 585, 400, 597, 412, 3, kInk);
    Line(cv, 597, 400, 585, 412, 3, kInk);
    Well(cv, 268, 516, 496, 26, kDark);
    set.AddWhole(cv);
}

void PaintMapListSet(ShapeSet& set) {
    AddPlate(set, 40, 40);  // 0
    PaintMapList(set);      // 1
    {                       // 2: the scroll thumb
        Canvas cv(25, 25);
        Panel(cv, 0, 0, 25, 25, Rgb(176, 146, 80), 2, 104);
        for (int k = 0; k < 3; ++k) FillRect(cv, 6, 8 + 4 * k, 13, 1, Rgb(90, 70, 30));
        set.AddWhole(cv);
    }
}

}  // namespace

void BuildScreenSets(Output& out) {
    ShapeSet set("scrnart.s16");
    PaintScreenArt(set);
    AddToArchive(out, set);
    ShapeSet maps("maplist.s16");
    PaintMapListSet(maps);
    AddToArchive(out, maps);
}

}  // namespace mkdemo
