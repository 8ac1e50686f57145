// The pictures of the screens between battles: army management
// ("manage.s16": the screen, the bottom strip of its second table, the
// selection frame, the reserve's ground, the price plate and the open and
// closed army slots), and the labelled sheet of the statistics tab.
#include "tools/mkdemo/army_art.h"
#include "tools/mkdemo/interface_art.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/texts.h"

#include <string>

namespace mkdemo {

namespace {
const uint16_t kPanelDark = Rgb(30, 27, 24);
}  // namespace

void ArmyBackdrop(Canvas& cv, uint16_t base, uint32_t seed) {
    StoneBlocks(cv, 0, 0, cv.Width(), cv.Height(), base, seed);
    for (int i = 0; i < 20; ++i)
        FrameRect(cv, i, i, cv.Width() - 2 * i, cv.Height() - 2 * i, Shade(base, -50 + i * 2), 1);
    Bevel(cv, 4, 4, cv.Width() - 8, cv.Height() - 8, Shade(base, 50), Shade(base, -80), 2);
}

void InfoPanelGround(Canvas& cv) {
    Panel(cv, 564, 8, 228, 590, Rgb(84, 74, 62), 3, 73);
    Well(cv, 569, 16, 88, 124, kPanelDark);
    Well(cv, 668, 23, 108, 82, kPanelDark);
    Well(cv, 626, 146, 100, 48, Rgb(58, 52, 44));
    Well(cv, 585, 195, 188, 306, Rgb(58, 52, 44));
}

namespace {

const uint16_t kInk = Rgb(246, 232, 190);
const uint16_t kGold = Rgb(226, 184, 72);
const uint16_t kBlack = Rgb(0, 0, 0);
const uint16_t kDark = Rgb(30, 27, 24);

// The ground of one row of eight unit slots with the title strip above it.
void RowGround(Canvas& cv, int top, uint16_t well) {
    Well(cv, 10, top - 44, 540, 26, kDark);  // the titles and glory figures
    Panel(cv, 10, top - 12, 540, 198, Rgb(78, 68, 56), 3, static_cast<uint32_t>(top));
    Well(cv, 196, top - 6, 342, 186, well);
    for (int k = 0; k < 8; ++k) {
        const int x = 205 + (k % 4) * 90;
        const int y = top + (k / 4) * 90;
        Well(cv, x - 4, y - 2, 67, 83, Shade(well, 14));
    }
    Well(cv, 84, top - 2, 88, 126, Shade(well, -6));  // the banner's niche
}

void PaintScreen(ShapeSet& set) {
    Canvas cv(800, 600);
    ArmyBackdrop(cv, Rgb(66, 60, 52), 71);
    Panel(cv, 8, 6, 552, 40, Rgb(74, 66, 56), 2, 72);  // the class filters
    RowGround(cv, 97, Rgb(44, 40, 34));
    RowGround(cv, 336, Rgb(38, 44, 50));
    InfoPanelGround(cv);
    Well(cv, 20, 552, 530, 32, kDark);  // help strip
    set.AddWhole(cv);
}

void PaintBottomStrip(ShapeSet& set) {
    Canvas cv(800, 83);
    Panel(cv, 0, 0, 564, 83, Rgb(76, 68, 58), 3, 74);
    Well(cv, 194, 2, 248, 38, kDark);  // the race filters
    Well(cv, 20, 35, 530, 32, kDark);  // help strip (at 552)
    Panel(cv, 564, 0, 228, 83, Rgb(84, 74, 62), 3, 75);
    set.AddWhole(cv);
}

void PaintSelection(ShapeSet& set) {
    Canvas cv(71, 83);
    FrameRect(cv, 0, 0, 71, 83, kGold, 3);
    FrameRect(cv, 3, 3, 65, 77, Shade(kGold, -80), 1);
    for (int c = 0; c < 4; ++c) {  // corner studs
        const float x = c % 2 == 0 ? 4.0f : 66.0f;
        const float y = c < 2 ? 4.0f : 78.0f;
        FillEllipse(cv, x, y, 4, 4, Rgb(255, 236, 150));
    }
    set.AddWhole(cv);
}

void PaintReserveGround(ShapeSet& set) {
    Canvas cv(550, 220);
    ArmyBackdrop(cv, Rgb(54, 64, 50), 76);
    Canvas row(560, 600);
    RowGround(row, 97, Rgb(34, 46, 32));
    Blit(cv, row, 0, 83, 550, 220, 0, 0);
    set.AddWhole(cv);
}

void PaintPricePlate(ShapeSet& set) {
    Canvas cv(59, 16);
    Gradient(cv, 0, 0, 59, 16, Rgb(72, 58, 36), Rgb(40, 30, 20));
    FrameRect(cv, 0, 0, 59, 16, kGold, 1);
    FillEllipse(cv, 9, 8, 5, 5, kGold);  // a coin
    FillEllipse(cv, 9, 8, 3, 3, Shade(kGold, -50));
    set.AddWhole(cv);
}

void PaintArmySlot(ShapeSet& set, bool open) {
    Canvas cv(59, 71);
    if (open) {
        for (int i = 0; i < 59; i += 6) {
            FillRect(cv, i, 0, 3, 2, kInk);
            FillRect(cv, i, 69, 3, 2, kInk);
        }
        for (int i = 0; i < 71; i += 6) {
            FillRect(cv, 0, i, 2, 3, kInk);
            FillRect(cv, 57, i, 2, 3, kInk);
        }
        FillRect(cv, 27, 24, 5, 23, Shade(kInk, -60));
        FillRect(cv, 18, 33, 23, 5, Shade(kInk, -60));
    } else {
        Gradient(cv, 0, 0, 59, 71, Rgb(40, 34, 30), Rgb(22, 18, 16));
        FrameRect(cv, 0, 0, 59, 71, Rgb(90, 30, 26), 2);
        Line(cv, 8, 8, 51, 63, 4, Rgb(150, 40, 32));
        Line(cv, 51, 8, 8, 63, 4, Rgb(150, 40, 32));
    }
    set.AddWhole(cv);
}

void AddPlate(ShapeSet& set) {
    Canvas cv(40, 40);
    Panel(cv, 0, 0, 40, 40, Rgb(80, 72, 60), 2, 3);
    set.AddWhole(cv);
}

void PaintCareer(ShapeSet& set) {
    Canvas cv(800, 600);
    ArmyBackdrop(cv, Rgb(58, 56, 64), 81);
    Panel(cv, 200, 40, 400, 60, Rgb(82, 74, 62), 3, 82);
    Text(cv, 200, 48, 400, 44, "Career", 30, kGold, kBlack);
    Text(cv, 150, 120, 500, 30, "The armies of your campaigns, and the glory they cost", 14, kInk, kBlack);
    Panel(cv, 150, 166, 500, 240, Rgb(84, 76, 64), 3, 83);
    for (int r = 0; r < 5; ++r) Well(cv, 166, 177 + 37 * r, 270, 32, Rgb(38, 34, 30));
    Well(cv, 594, 242, 37, 62, kDark);  // the scroll arrows
    Panel(cv, 326, 440, 140, 56, Rgb(78, 68, 56), 3, 84);
    set.AddWhole(cv);
    Canvas lit(265, 26);  // 1: the chosen row
    Gradient(lit, 0, 0, 265, 26, Rgb(70, 96, 120), Rgb(36, 52, 70));
    FrameRect(lit, 0, 0, 265, 26, Rgb(150, 200, 240), 1);
    set.AddWhole(lit);
}

// The customisation screen (frame 0 of "cfgpanel.s16"): the titles, the
// offered specials with their names and the one chosen, the strip with the
// unit's type, cost and the add and remove buttons, the unit's picture with
// its specials and the one chosen, and the information panel.
void PaintCustomizeScreen(ShapeSet& set) {
    Canvas cv(800, 600);
    ArmyBackdrop(cv, Rgb(60, 58, 66), 91);
    const uint16_t ground = Rgb(78, 68, 56);
    const uint16_t socket = Rgb(26, 24, 22);
    const uint16_t field = Rgb(44, 40, 34);
    Well(cv, 18, 50, 538, 28, kDark);  // the titles
    Panel(cv, 10, 84, 548, 194, ground, 3, 92);
    Well(cv, 27, 89, 54, 176, field);  // the scroll arrows
    for (int k = 0; k < 4; ++k) {
        Well(cv, 84, 92 + 43 * k, 34, 30, socket);
        Well(cv, 128, 96 + 43 * k, 91, 35, field);
    }
    Well(cv, 236, 98, 300, 174, Rgb(40, 36, 32));  // the offered special chosen
    Panel(cv, 10, 279, 548, 47, ground, 2, 93);
    Well(cv, 20, 289, 168, 28, kDark);   // the unit's type
    Well(cv, 388, 289, 165, 28, kDark);  // its cost
    Panel(cv, 10, 327, 548, 192, ground, 3, 94);
    Well(cv, 31, 330, 151, 135, kDark);  // the unit's picture
    for (int k = 0; k < 3; ++k) Well(cv, 33 + 51 * k, 466, 34, 30, socket);
    Well(cv, 221, 341, 319, 172, Rgb(40, 36, 32));  // the held special chosen
    Well(cv, 20, 530, 530, 58, kDark);
    // A line of guidance above the strip where the buttons' help appears.
    Text(cv, 20, 532, 530, 18, "Add an ability chosen above; remove one the unit holds, chosen below.", 11, kGold,
         kBlack);
    InfoPanelGround(cv);
    set.AddWhole(cv);
}

// A badge of the groups: 1 skills, 2 mutations, 3 wargear and artefacts.
void PaintGroupBadge(ShapeSet& set, int group) {
    static const int kHues[3][3] = {{200, 190, 160}, {220, 70, 60}, {230, 190, 70}};
    static const char* const kLetters[3] = {"S", "M", "W"};
    const int* h = kHues[group - 1];
    const uint16_t c = Rgb(h[0], h[1], h[2]);
    Canvas cv(40, 40);
    FillPolygon(cv, {{2, 2}, {38, 2}, {38, 22}, {20, 39}, {2, 22}}, Shade(c, -90));
    FillPolygon(cv, {{5, 5}, {35, 5}, {35, 21}, {20, 35}, {5, 21}}, Shade(c, -30));
    Text(cv, 5, 4, 30, 26, kLetters[group - 1], 18, Rgb(255, 248, 220), kBlack);
    set.AddWhole(cv);
}

// "config.s16": the large picture of every special 23..69, its icon on a
// card with its name.
void PaintSpecialCards(ShapeSet& set) {
    const std::vector<std::string> names = SpecialNames();
    for (int special = 23; special <= 69; ++special) {
        Canvas cv(88, 110);
        Panel(cv, 0, 0, 88, 110, Rgb(70, 62, 52), 2, static_cast<uint32_t>(special));
        Well(cv, 8, 8, 72, 66, Rgb(34, 30, 28));
        SpecialIcon(cv, 12, 9, 64, special, /*grey=*/false);
        const std::string& name = names[static_cast<size_t>(special)];
        int size = 11;
        while (size > 8 && TextWidth(name, size) > 80) --size;
        Text(cv, 3, 76, 82, 32, name, size, kInk, kBlack);
        set.AddWhole(cv);
    }
}

}  // namespace

void BuildArmySets(Output& out) {
    ShapeSet career("career.s16");
    PaintCareer(career);
    AddToArchive(out, career);
    ShapeSet panel("cfgpanel.s16");
    PaintCustomizeScreen(panel);
    for (int group = 1; group <= 3; ++group) PaintGroupBadge(panel, group);
    AddToArchive(out, panel);
    ShapeSet cards("config.s16");
    PaintSpecialCards(cards);
    AddToArchive(out, cards);
    BuildPathSets(out);
}

void PaintManage(ShapeSet& set) {
    PaintScreen(set);                    // 0
    PaintBottomStrip(set);               // 1
    PaintSelection(set);                 // 2
    AddPlate(set);                       // 3
    AddPlate(set);                       // 4
    PaintReserveGround(set);             // 5
    PaintPricePlate(set);                // 6
    PaintArmySlot(set, /*open=*/true);   // 7
    PaintArmySlot(set, /*open=*/false);  // 8
}

void PaintStatsSheet(ShapeSet& set) {
    Canvas cv(182, 300);
    Panel(cv, 0, 0, 182, 300, Rgb(84, 74, 62), 3, 21);
    Well(cv, 10, 10, 162, 240, Rgb(60, 54, 46));
    static const char* const kLeft[5] = {"Men", "Def", "Lead", "Init", "Spot"};
    static const char* const kRight[5] = {"Shots", "Melee", "Long", "Range", "Move"};
    static const int kRows[5] = {30, 78, 126, 175, 223};
    for (int r = 0; r < 5; ++r) {
        Well(cv, 2, kRows[r] - 6, 80, 28, Rgb(44, 40, 34));
        Well(cv, 98, kRows[r] - 6, 80, 28, Rgb(44, 40, 34));
        Text(cv, 5, kRows[r] - 4, 32, 24, kLeft[r], 9, kGold, kBlack, kAlignLeft);
        Text(cv, 100, kRows[r] - 4, 36, 24, kRight[r], 9, kGold, kBlack, kAlignLeft);
    }
    set.AddWhole(cv);
}

}  // namespace mkdemo
