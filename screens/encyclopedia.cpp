/*
 * Shows the equipment types as a filtered list or as one open entry with its article, statistics
 * and turning picture. Each type has one node, linked into circular lists by name, race and class;
 * gPediaEntry points to the open node, and null means the list is on screen. OpenEncyclopedia
 * builds the lists once and has to run before anything is drawn, since it also sets the animation
 * frames. Clicks change the filters, the open entry or the pages and mark the screen dirty;
 * drawing then refills gPediaRows, which the next click on a row reads.
 */
#include "screens/encyclopedia.h"

#include "editors/scenario_editor.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "screens/army_manage.h"
#include "screens/clip_blit.h"
#include "screens/description_panes.h"
#include "screens/info_panel.h"
#include "screens/screen_state.h"
#include "screens/unit_info_screen.h"
#include "world/equipment.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// Frame numbers within one facing; gPediaFramePos walks through them.
const int16_t gObjectFrameTable[5] = {5, 6, 7, 8, 9};

// Heads of circular lists sorted by name, null when empty. A node is in the name list and in at
// most one race list and one class list.
PediaNode* gPediaByName = nullptr;
PediaNode* gPediaByRace[kPediaRaces] = {};
PediaNode* gPediaByClass[kPediaClasses] = {};
uint8_t gPediaBuilt = 0;

// The open entry. Null switches the screen to the list, and much of the code below tests it for
// that purpose.
PediaNode* gPediaEntry = nullptr;
uint8_t gPediaClassFilter = 0;
uint8_t gPediaRaceFilter = 0;
// Number of matching entries scrolled past, not a node, so it has to go back to 0 when a filter
// changes.
int16_t gPediaListTop = 0;
// What each visible row held when the list was last drawn; null for a blank row.
PediaNode* gPediaRows[kPediaListRows] = {};
int16_t gPediaTextTop = 0;
int16_t gPediaTextLines = 0;
int16_t gPediaTextIx = 0;
// A divisor: 2.0 draws the picture at half size.
float gPediaScale = 1.0f;
int16_t gPediaFacing = 0;
int16_t gPediaFramePos = 4;
const int16_t* gPediaFrames = nullptr;

namespace {

// Button numbers.
constexpr int16_t kClassFirst = 0, kClassLast = 8;
// These numbers are positions in gPediaButtons, and ranges such as the tabs, statistics and rows
// are walked by number. A record inserted in the table shifts all that follow it.
constexpr int16_t kNext = 9, kPrev = 10, kBack = 11;
constexpr int16_t kRaceAll = 12, kRaceImperial = 13, kRaceVrakkan = 14, kRaceSylhari = 15;
constexpr int16_t kFirstTab = 16;
constexpr int16_t kStatsFirst = 23, kStatsLast = 32;
constexpr int16_t kRowFirst = 33, kRowLast = 50;
constexpr int16_t kListUp = 51, kListDown = 52;
// Power and special buttons lie on the same places of the screen, so no more than one set may be
// shown at a time.
constexpr int16_t kPowerPrev = 53, kPowerNext = 54, kSpecialPrev = 55, kSpecialNext = 56;
constexpr int16_t kPowerTextDown = 57, kPowerTextUp = 58, kSpecialTextDown = 59, kSpecialTextUp = 60;
constexpr int16_t kTextUp = 61, kTextDown = 62;

constexpr int kSpecialSlots = 4;
constexpr int16_t kTextBox = 229;
constexpr SurfaceRect kTextPane = {307, 82, 508, 283, nullptr};
constexpr int16_t kTextPage = 11;
constexpr int32_t kPictureLeft = 286, kPictureTop = 310, kPictureRight = 578, kPictureBottom = 523;
// One facing lasts at least 200 ms, so a full turn of eight takes about 1.6 seconds before the
// frame position moves on.
constexpr uint32_t kTurnMs = 200;
constexpr int kFacings = 8;
constexpr int kFramePositions = 5;
constexpr int kFramesPerFacing = 16;
constexpr uint8_t kAssaultClass = 2;
// Race filter values by button 12..15 (13, the Imperial race, never acts).
constexpr uint8_t kRaceOfButton[4] = {0, 2, 3, 1};

constexpr uint16_t kPic = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
constexpr uint16_t kOff = BTN_GREYED | BTN_PRE_DRAW;

void PediaButtonBackground(int16_t button);
void PediaHover() { ShowButtonHelp(); }

#define PEDIA(flags, l, t, r, b, shape, help, click)                                                              \
    {                                                                                                             \
        static_cast<uint16_t>(flags), l, t, r, b, shape, help, 0, PediaButtonBackground, nullptr, click, nullptr, \
            PediaHover, nullptr                                                                                   \
    }
// Rows are 20 pixels apart: row 3 runs from 157 to 175.
#define ROW(i) PEDIA(BTN_ENABLED, 44, 97 + 20 * (i), 268, 115 + 20 * (i), -1, -1, PediaButton)

// --- The lists ---------------------------------------------------------------

const char* NameOf(const EquipRecord* equipment) {
    // Never null, so the result can go straight to strcmp and the print calls; a type without a
    // name sorts first as "".
    if (equipment == nullptr || equipment->equipIx >= kGlobalTextSlots) return "";
    const char* name = gGlobalText[0][equipment->equipIx];
    return name != nullptr ? name : "";
}

bool Below(const PediaNode* a, const PediaNode* b) {
    // Strictly below: equal names give false, so a new node goes in front of those with the same
    // name.
    return std::strcmp(NameOf(a->equipment), NameOf(b->equipment)) < 0;
}

// The links of one of the three lists.
struct Links {
    // Pointers to members let one set of list functions serve all three pairs of links.
    PediaNode* PediaNode::*prev;
    PediaNode* PediaNode::*next;
};
constexpr Links kByName = {&PediaNode::namePrev, &PediaNode::nameNext};
constexpr Links kByRace = {&PediaNode::racePrev, &PediaNode::raceNext};
constexpr Links kByClass = {&PediaNode::classPrev, &PediaNode::classNext};

// Into the circular list before the first entry whose name is not below the
// new one; before the head (and so the new head) when that is the head.
void Link(PediaNode** head, PediaNode* node, const Links& l) {
    if (*head == nullptr) {
        // A single node points to itself in both directions, so the walks below need no test for
        // an end.
        node->*l.prev = node;
        node->*l.next = node;
        *head = node;
        return;
    }
    PediaNode* at = *head;
    bool passed = false;
    // Stops at the first name not below the new one, or back at the head after a full circle. With
    // A and C in the list, B stops at C; D goes all the way round and stops at A.
    while (Below(at, node)) {
        at = at->*l.next;
        passed = true;
        if (at == *head) break;
    }
    PediaNode* before = at->*l.prev;
    node->*l.prev = before;
    node->*l.next = at;
    before->*l.next = node;
    at->*l.prev = node;
    // Stopping at the head has two meanings, told apart by passed. If nothing was passed, the new
    // name is the lowest and becomes the head; after a full circle it is the highest, and being
    // linked before the head makes it last.
    if (at == *head && !passed) *head = node;
}

// Out of its circle; a head that held it moves to its next (null when it
// was alone). The heads are searched, not chosen by the type's race or class,
// which may have changed since the node was linked.
void Unlink(PediaNode** heads, int headCount, PediaNode* node, const Links& l) {
    PediaNode* next = node->*l.next;
    PediaNode* prev = node->*l.prev;
    // Null links mean the node isn't in this list, as for a type whose race or class has no list.
    if (next == nullptr || prev == nullptr) return;
    prev->*l.next = next;
    next->*l.prev = prev;
    for (int i = 0; i < headCount; ++i) {
        // A lone node is its own next, in which case the list becomes empty. The next pointer was
        // taken before the links are cleared below.
        if (heads[i] == node) heads[i] = next == node ? nullptr : next;
    }
    node->*l.next = nullptr;
    node->*l.prev = nullptr;
}

// Null for a race outside the table, and such a type is left out of the race lists.
PediaNode** RaceHead(const EquipRecord* e) { return e->race < kPediaRaces ? &gPediaByRace[e->race] : nullptr; }
PediaNode** ClassHead(const EquipRecord* e) {
    return e->classType < kPediaClasses ? &gPediaByClass[e->classType] : nullptr;
}

// Walks one list from the open entry, skipping entries the test refuses;
// back at the open entry when there is no other.
template <typename Accept>
PediaNode* Step(const Links& l, bool forward, Accept accept) {
    PediaNode* from = gPediaEntry;
    // The open entry may not be in this list at all; it is then returned unchanged.
    if (from == nullptr || from->*l.next == nullptr) return from;
    PediaNode* at = from;
    // Moves before testing, so the open entry itself isn't accepted until the circle closes, which
    // also ends the loop when no other entry passes.
    do {
        at = forward ? at->*l.next : at->*l.prev;
    } while (at != from && !accept(at));
    return at;
}

// Reads gPediaEntry unchecked; Step calls it only after finding an entry open.
bool SameRace(const PediaNode* n) { return n->equipment->race == gPediaEntry->equipment->race; }
bool SameClass(const PediaNode* n) { return n->equipment->classType == gPediaEntry->equipment->classType; }

// --- Pictures ----------------------------------------------------------------

ShapeTable* PictureSet(const EquipRecord* e, ShapeTable* sets) {
    if (e == nullptr || e->iconShapeIx >= kMaxShapeNames) return nullptr;
    ShapeTable* table = &sets[e->iconShapeIx];
    // An empty set is loaded on first use. If it is still empty afterwards the result is null and
    // callers draw no picture.
    if (table->count == 0) LoadUnitShapes(static_cast<int16_t>(e->equipIx));
    return table->count != 0 ? table : nullptr;
}

float ScaleFor(const ShapeTable* table) {
    int32_t widest = 0;
    if (table != nullptr && table->entries != nullptr) {
        for (uint32_t i = 0; i < table->count; ++i) widest = std::max(widest, table->entries[i].width);
    }
    // Scaled so that the widest frame comes out 239 pixels wide: 478 gives 2.0, while anything
    // below 240 stays at 1.0. Using the widest of the whole set keeps the size steady while the
    // unit turns.
    return widest >= 240 ? static_cast<float>(widest) / 239.0f : 1.0f;
}

void RepaintFromBackground(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    // Negative offsets shift the full page picture so that the part under the rectangle lands in
    // its own place.
    DrawShape(&target, &gPediaShapes, 0, -left, -top);
}

void PediaButtonBackground(int16_t button) {
    if (button < 0 || button >= kPediaButtonCount) return;
    const ButtonRecord& b = gPediaButtons[button];
    // Button edges are inclusive and the rectangle's far edges are not, hence the added 1.
    SurfaceRect target = {b.left, b.top, b.right + 1, b.bottom + 1, gBackSurface};
    // The power and special buttons stand on the statistics panel, whose picture starts at 588,
    // 198. For a button at 600, 453 the picture is drawn at -12, -255 relative to the button.
    if (button >= kPowerPrev && button <= kSpecialTextUp) {
        DrawShape(&target, &gStatsShapes, 0, 588 - b.left, 198 - b.top);
    } else {
        DrawShape(&target, &gPediaShapes, 0, -b.left, -b.top);
    }
}

// --- Controls ----------------------------------------------------------------

void ShowAndEnable(int16_t button, bool shown, bool enabled) {
    ShowTableButton(gPediaButtons, button, shown ? 1 : 0);
    EnableTableButton(gPediaButtons, button, enabled ? 1 : 0);
}

void SetListControls(bool on) {
    for (int16_t row = kRowFirst; row <= kRowLast; ++row) EnableTableButton(gPediaButtons, row, on ? 1 : 0);
}

bool HasSubject() { return gPediaEntry != nullptr || gManageUnit != nullptr || gUnitInfoPtr != nullptr; }

// Makes a group behave like radio buttons. A chosen number outside the range, such as -1, clears
// them all.
void MarkOnly(int16_t first, int16_t last, int16_t chosen) {
    for (int16_t b = first; b <= last; ++b) {
        gPediaButtons[b].flags &= static_cast<uint16_t>(~(BTN_CHECKED | BTN_PRESSED));
        if (b == chosen) gPediaButtons[b].flags |= BTN_CHECKED | BTN_PRESSED;
    }
}

int16_t RaceButton(uint8_t race) {
    for (int16_t i = 0; i < 4; ++i) {
        if (kRaceOfButton[i] == race) return static_cast<int16_t>(kRaceAll + i);
    }
    // A race without a button falls back to the one for all races.
    return kRaceAll;
}

void RefreshTabs() {
    SetInfoTabButtons(gPediaButtons, kFirstTab, HasSubject());
    ShowInfoTabControls();
}

void Redraw() {
    gPanelDirty = 1;
    gScreenDirty = 1;
}

// Redraw only sets the dirty flags. The tabs and both panels are then brought up to date with the
// new entry before the screen is forced to draw.
void AfterStep() {
    Redraw();
    RefreshTabs();
    RefreshSpecialPanel();
    RefreshPowerPanel();
    ForceRedraw(1);
}

void ChooseFilter(uint8_t* filter, uint8_t value, int16_t first, int16_t last, int16_t button) {
    // Choosing a filter closes the open entry and returns to the top of the list, because the old
    // scroll position counted entries under the old filter.
    gPediaEntry = nullptr;
    SetListControls(/*on=*/true);
    gPediaListTop = 0;
    *filter = value;
    MarkOnly(first, last, button);
    AfterStep();
}

// --- Drawing -----------------------------------------------------------------

bool Matches(const PediaNode* n) {
    // A filter value of 0 accepts everything.
    return (gPediaClassFilter == 0 || n->equipment->classType == gPediaClassFilter) &&
           (gPediaRaceFilter == 0 || n->equipment->race == gPediaRaceFilter);
}

// Draws one page of names and records in gPediaRows which node each row shows. It also sets the
// list buttons, so PediaButton can call it to find out whether a scroll step leaves a full page.
void DrawPediaList() {
    EnableTableButton(gPediaButtons, kNext, 0);
    EnableTableButton(gPediaButtons, kPrev, 0);
    EnableTableButton(gPediaButtons, kListUp, gPediaListTop > 0 ? 1 : 0);
    EnableTableButton(gPediaButtons, kListDown, 0);
    // Cleared first, so that a click on a row left blank finds no node even when the list turns
    // out empty.
    std::fill(std::begin(gPediaRows), std::end(gPediaRows), nullptr);

    PediaNode* start = nullptr;
    Links links = kByName;
    // With one filter its own list holds just the wanted entries. With both there is no ready
    // list, so the name list is walked and each node tested.
    const bool both = gPediaClassFilter != 0 && gPediaRaceFilter != 0;
    if (both) {
        PediaNode* at = gPediaByName;
        if (at != nullptr) {
            do {
                // The first match becomes the start, and the loop further down ends on coming back
                // to it. Without a match start stays null and the page stays blank.
                if (Matches(at)) {
                    start = at;
                    break;
                }
                at = at->nameNext;
            } while (at != gPediaByName);
        }
    } else if (gPediaRaceFilter != 0) {
        start = gPediaRaceFilter < kPediaRaces ? gPediaByRace[gPediaRaceFilter] : nullptr;
        links = kByRace;
    } else if (gPediaClassFilter != 0) {
        start = gPediaClassFilter < kPediaClasses ? gPediaByClass[gPediaClassFilter] : nullptr;
        links = kByClass;
    } else {
        start = gPediaByName;
    }
    if (start == nullptr) return;

    int filled = 0;
    int count = 0;
    PediaNode* at = start;
    do {
        if (!both || Matches(at)) {
            // count numbers the matches from 0. With gPediaListTop at 2, the first two matches are
            // only counted and the third fills row 0.
            if (count >= gPediaListTop) {
                const ButtonRecord& b = gPediaButtons[kRowFirst + filled];
                // The row under the pointer is printed in the highlight colour.
                SelectTextColor(gHotSpotIx == kRowFirst + filled ? 1 : 0);
                PrintCentered(b.left, b.top, b.right, b.bottom, &gScreenTarget, "%s", NameOf(at->equipment));
                gPediaRows[filled++] = at;
            }
            ++count;
        }
        at = at->*links.next;
    } while (filled < kPediaListRows && at != start);
    SelectTextColor(0);
    // A full page enables the button even when nothing follows; the click handler then undoes the
    // step.
    if (filled == kPediaListRows) EnableTableButton(gPediaButtons, kListDown, 1);
}

void DrawPediaEntry() {
    EquipRecord* type = gPediaEntry->equipment;
    // Needs an open entry and gPediaFrames set, and checks neither. The large picture is left out
    // if it can't be loaded.
    if (ShapeTable* big = PictureSet(type, gUnitBShapes)) DrawShape(&gScreenTarget, big, 0, 27, 58);

    gPediaTextIx = static_cast<int16_t>(type->equipIx);
    ClearTextBox(kTextBox);
    SurfaceRect pane = kTextPane;
    pane.surface = gBackSurface;
    const char* article =
        gPediaTextIx < static_cast<int16_t>(std::size(gEncyclopediaText)) ? gEncyclopediaText[gPediaTextIx] : nullptr;
    // Zero when there is no article, which keeps PediaTextDown from scrolling an empty pane.
    gPediaTextLines = 0;
    if (article != nullptr) {
        SelectTextColor(12);
        gPediaTextLines = CountTextLines(article, &pane);
        PrintWrapped(gPediaTextTop, article, &pane, 0);
        SelectTextColor(0);
    }

    UnitRecord* shown = gUnitInfoPtr;
    // A unit's own figures appear only while the open entry is that unit's type. After paging to
    // another type the panel shows the plain type.
    if (shown != nullptr && shown->Equipment() == type) {
        DrawUnitInfoPanel(type, shown, 0);
    } else {
        DrawUnitInfoPanel(type, nullptr, 1);
    }
    // The move-mode icon sits in the moves field, the last of the stats.
    SetTableButtonHelpText(gPediaButtons, kStatsLast - 1, 18);
    // Move-mode help texts follow each other from 377 on, so move mode 2 gets text 379.
    SetTableButtonHelpText(gPediaButtons, kStatsLast, static_cast<int16_t>(377 + type->moveMode));

    RepaintFromBackground(kPictureLeft, kPictureTop, kPictureRight, kPictureBottom);
    ShapeTable* set = PictureSet(type, gUnitShapes);
    // For this class the standard frame table is limited to positions 1 to 3. Both ends are moved
    // to 1, so after 3 the cycle goes on at 1.
    if (type->classType == kAssaultClass && gPediaFrames == gObjectFrameTable &&
        (gPediaFramePos == 0 || gPediaFramePos == 4)) {
        gPediaFramePos = 1;
    }
    // Sixteen frames belong to each facing: position 4 of the standard table at facing 3 is 9 + 48
    // = 57. An index beyond the set draws nothing.
    const int32_t index = gPediaFrames[gPediaFramePos] + kFramesPerFacing * gPediaFacing;
    if (set != nullptr && index >= 0 && static_cast<uint32_t>(index) < set->count) {
        const ShapeEntry& entry = set->entries[index];
        const float scale = gPediaScale;
        // Shrinks the frame's offset and moves the point 399, 299 of its canvas to 407, 430 on the
        // screen. At scale 1 this adds 8 to xOffset; at scale 2 it halves xOffset and adds 208.
        const auto x = static_cast<int32_t>(static_cast<float>(entry.xOffset) / scale) -
                       static_cast<int32_t>(399.0f / scale) + 407;
        const auto y = static_cast<int32_t>(static_cast<float>(entry.yOffset) / scale) -
                       static_cast<int32_t>(299.0f / scale) + 430;
        BlitShapeScaled(&gScreenTarget, set, index, x, y, scale, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
    }
    // The step comes after drawing and happens at most once a draw, so slow drawing slows the
    // animation instead of skipping facings.
    if (gNow - gEncyclopediaTime >= kTurnMs) {
        gEncyclopediaTime = gNow;
        if (++gPediaFacing >= kFacings) {
            // A whole turn is finished before the next frame position is shown.
            gPediaFacing = 0;
            if (++gPediaFramePos >= kFramePositions) gPediaFramePos = 0;
        }
    }
}

}  // namespace

// clang-format off
ButtonRecord gPediaButtons[kPediaButtonCount + 1] = {
    PEDIA(kPic | BTN_ON_PRESS | BTN_CHECKED | BTN_PRESSED, 16, 10, 71, 41, 206, 199, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 78, 10, 133, 41, 207, 200, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 139, 10, 194, 41, 208, 203, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 199, 10, 254, 41, 209, 204, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 259, 10, 314, 41, 210, 201, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 319, 10, 374, 41, 211, 207, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 380, 10, 435, 41, 212, 206, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 443, 10, 498, 41, 213, 202, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 504, 10, 559, 41, 214, 205, PediaButton),
    PEDIA(kPic, 504, 524, 559, 555, 352, 371, PediaButton),
    PEDIA(kPic, 444, 524, 499, 555, 351, 370, PediaButton),
    PEDIA(kPic, 645, 549, 708, 588, 357, 150, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS | BTN_CHECKED | BTN_PRESSED, 17, 524, 72, 555, 215, 208, PediaButton),
    PEDIA(BTN_GREYED | BTN_PICTURE | BTN_PRE_DRAW, 77, 524, 132, 555, 216, 210, nullptr),
    PEDIA(kPic | BTN_ON_PRESS, 137, 524, 192, 555, 217, 211, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 197, 524, 252, 555, 218, 209, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 589, 504, 640, 532, 312, 243, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 650, 504, 701, 532, 313, 244, PediaButton),
    PEDIA(kPic | BTN_ON_PRESS, 711, 504, 762, 532, 314, 245, PediaButton),
    // Help-only areas of the info panel: the level badge, race, class, life.
    PEDIA(BTN_GREYED, 658, 99, 690, 131, -1, 329, nullptr),
    PEDIA(BTN_GREYED, 635, 158, 658, 181, -1, 22, nullptr),
    PEDIA(BTN_GREYED, 696, 155, 719, 178, -1, 21, nullptr),
    PEDIA(BTN_GREYED, 665, 172, 688, 195, -1, 23, nullptr),
    // The info panel's value fields.
    PEDIA(BTN_GREYED, 607, 208, 649, 241, -1, 17, nullptr),
    PEDIA(BTN_GREYED, 705, 208, 747, 241, -1, 13, nullptr),
    PEDIA(BTN_GREYED, 607, 256, 649, 289, -1, 16, nullptr),
    PEDIA(BTN_GREYED, 705, 256, 747, 289, -1, 14, nullptr),
    PEDIA(BTN_GREYED, 607, 304, 649, 337, -1, 19, nullptr),
    PEDIA(BTN_GREYED, 705, 304, 747, 337, -1, 15, nullptr),
    PEDIA(BTN_GREYED, 607, 353, 649, 386, -1, 12, nullptr),
    PEDIA(BTN_GREYED, 705, 353, 747, 386, -1, 20, nullptr),
    PEDIA(BTN_GREYED, 607, 401, 649, 434, -1, 18, nullptr),
    PEDIA(BTN_GREYED, 705, 401, 747, 434, -1, 10, nullptr),
    ROW(0), ROW(1), ROW(2), ROW(3), ROW(4), ROW(5), ROW(6), ROW(7), ROW(8),
    ROW(9), ROW(10), ROW(11), ROW(12), ROW(13), ROW(14), ROW(15), ROW(16), ROW(17),
    PEDIA(kPic, 138, 56, 172, 86, 355, 24, PediaButton),
    PEDIA(kPic, 138, 481, 172, 511, 356, 25, PediaButton),
    PEDIA(kOff, 600, 453, 632, 480, 315, 368, PowerPageButton),
    PEDIA(kOff, 721, 453, 753, 480, 318, 367, PowerPageButton),
    PEDIA(kOff, 600, 453, 632, 480, 315, 366, SpecialPageButton),
    PEDIA(kOff, 721, 453, 753, 480, 318, 365, SpecialPageButton),
    PEDIA(kOff, 647, 453, 679, 480, 316, 364, PowerPaneScrollDown),
    PEDIA(kOff, 681, 453, 713, 480, 317, 363, PowerPaneScrollUp),
    PEDIA(kOff, 647, 453, 679, 480, 316, 364, SpecialPaneScrollDown),
    PEDIA(kOff, 681, 453, 713, 480, 317, 363, SpecialPaneScrollUp),
    PEDIA(kOff, 512, 248, 539, 275, 354, 363, PediaTextUp),
    PEDIA(kOff, 512, 277, 539, 304, 353, 364, PediaTextDown),
    PEDIA(BTN_GREYED, 0, 0, 800, 600, -1, -1, nullptr),
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

namespace {
// Runs during static initialisation, after the table above it has been set up.
const bool kPediaButtonsRemembered = RememberTableStart(gPediaButtons, std::size(gPediaButtons));
}  // namespace

// --- Lists -------------------------------------------------------------------

uint8_t InsertPediaNode(EquipRecord* equipment) {
    // Returns 0 on a null type or when memory runs out, before any list is touched.
    if (equipment == nullptr) return 0;
    auto* node = static_cast<PediaNode*>(MEM_ALLOC(sizeof(PediaNode)));
    if (node == nullptr) return 0;
    *node = PediaNode{equipment, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    // The name list takes every node; the other two take it only if the type's race and class have
    // a list.
    Link(&gPediaByName, node, kByName);
    if (PediaNode** head = RaceHead(equipment)) Link(head, node, kByRace);
    if (PediaNode** head = ClassHead(equipment)) Link(head, node, kByClass);
    return 1;
}

void RemovePediaNode(PediaNode* node) {
    if (node == nullptr) return;
    Unlink(&gPediaByName, 1, node, kByName);
    Unlink(gPediaByRace, kPediaRaces, node, kByRace);
    Unlink(gPediaByClass, kPediaClasses, node, kByClass);
    // The open entry and the visible rows may still point to the node, so they are cleared before
    // the memory is released.
    if (gPediaEntry == node) gPediaEntry = nullptr;
    for (PediaNode*& row : gPediaRows) {
        if (row == node) row = nullptr;
    }
    MemFree(node);
}

void FreePediaLists() {
    while (gPediaByName != nullptr) RemovePediaNode(gPediaByName);
    // Removing the nodes already empties these heads; the fill leaves them null in any case.
    std::fill(std::begin(gPediaByRace), std::end(gPediaByRace), nullptr);
    std::fill(std::begin(gPediaByClass), std::end(gPediaByClass), nullptr);
    gPediaBuilt = 0;
}

bool BuildPediaLists() {
    // Starts at 1, so record 0 gets no entry. Call it with empty lists: nothing here looks for
    // duplicates, and a second call would add each type again.
    for (uint16_t i = 1; i < gNumEquipment && i < kMaxEquipment; ++i) {
        if (!InsertPediaNode(&gEquipment[i])) {
            DebugLog(0, "Error inserting equipment #%d\n", i);
            // A failure part of the way frees what was inserted, so the lists are either complete
            // or empty and gPediaBuilt stays 0.
            FreePediaLists();
            return false;
        }
    }
    gPediaBuilt = 1;
    gPediaEntry = gPediaByName;
    return true;
}

PediaNode* FindPediaEntry(const EquipRecord* equipment) {
    // Starting from the open entry shortens the walk when the wanted type is close by name.
    PediaNode* from = gPediaEntry != nullptr ? gPediaEntry : gPediaByName;
    if (from == nullptr || equipment == nullptr) return nullptr;
    // The type's one node, walked to by name from the open entry.
    const bool forward = std::strcmp(NameOf(from->equipment), NameOf(equipment)) < 0;
    PediaNode* at = from;
    // The direction is only a shortcut: the list is circular, so the walk meets each node either
    // way and gives null only when the type has none.
    do {
        if (at->equipment == equipment) return at;
        at = forward ? at->nameNext : at->namePrev;
    } while (at != from);
    return nullptr;
}

void ShowPediaEntry(PediaNode* node) {
    // Null leaves the screen as it was, which lets callers pass on the result of a search
    // unchecked.
    if (node == nullptr) return;
    gPediaTextTop = 0;
    gPediaEntry = node;
    // An open entry replaces the list, so the rows and list arrows must stop taking clicks.
    SetListControls(/*on=*/false);
    ShowAndEnable(kListUp, /*shown=*/false, /*enabled=*/false);
    ShowAndEnable(kListDown, /*shown=*/false, /*enabled=*/false);
    EnableTableButton(gPediaButtons, kNext, 1);
    EnableTableButton(gPediaButtons, kPrev, 1);
    // Worked out once per entry here, as it has to look through all the frames of the set.
    gPediaScale = ScaleFor(PictureSet(node->equipment, gUnitShapes));
}

PediaNode* NextInClass(uint8_t sameRace) {
    // With sameRace at 0 the test accepts any node, so the step is simply to the next of the
    // class.
    return Step(kByClass, /*forward=*/true, [&](const PediaNode* n) { return !sameRace || SameRace(n); });
}
PediaNode* PrevInClass(uint8_t sameRace) {
    return Step(kByClass, /*forward=*/false, [&](const PediaNode* n) { return !sameRace || SameRace(n); });
}
PediaNode* NextInRace(uint8_t sameClass) {
    return Step(kByRace, /*forward=*/true, [&](const PediaNode* n) { return !sameClass || SameClass(n); });
}
PediaNode* PrevInRace(uint8_t sameClass) {
    return Step(kByRace, /*forward=*/false, [&](const PediaNode* n) { return !sameClass || SameClass(n); });
}
PediaNode* NextByName() {
    return Step(kByName, /*forward=*/true, [](const PediaNode*) { return true; });
}
PediaNode* PrevByName() {
    return Step(kByName, /*forward=*/false, [](const PediaNode*) { return true; });
}

// --- The screen --------------------------------------------------------------

uint8_t OpenEncyclopedia(EquipRecord* equipment) {
    SetButtonTable(gPediaButtons);
    // Hands over the positions of the tabs, the statistics and the paging buttons in this table;
    // the fields given as -1 are filled in just below.
    InfoTabLayout layout{gPediaButtons, kFirstTab, kStatsFirst, kStatsLast, -1, -1, -1, -1};
    layout.powerBack = kPowerPrev;
    layout.powerNext = kPowerNext;
    layout.powerDown = kPowerTextDown;
    layout.powerUp = kPowerTextUp;
    layout.wargearBack = kSpecialPrev;
    layout.wargearNext = kSpecialNext;
    layout.specialDown = kSpecialTextDown;
    layout.specialUp = kSpecialTextUp;
    SetInfoTabLayout(layout);
    if (!gPediaBuilt) {
        // The first opening shows the first type by name.
        if (BuildPediaLists()) ShowPediaEntry(gPediaEntry);
        InitEncyclopediaText();
    }
    if (gPediaFrames == nullptr) gPediaFrames = gObjectFrameTable;
    EnableTableButton(gPediaButtons, kRaceImperial, 0);

    EquipRecord* subject = equipment;
    // Without a type given, the type of the selected unit is opened, if there is one.
    if (subject == nullptr && gManageUnit != nullptr) subject = gManageUnit->Equipment();
    if (subject != nullptr) {
        // The first entry of the race is opened before the search. It becomes the start of the
        // search and stays open if the type has no entry of its own.
        if (PediaNode** head = RaceHead(subject)) ShowPediaEntry(*head);
        ShowPediaEntry(FindPediaEntry(subject));
    } else {
        // Coming from one of these modes with no subject reports 0 and skips the setup that
        // follows, although the button table and lists are already in place.
        if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return 0;
        gEmailGame = 0;
        // The filter buttons show the filters in force.
        MarkOnly(kRaceAll, kRaceSylhari, RaceButton(gPediaRaceFilter));
        MarkOnly(kClassFirst, kClassLast,
                 static_cast<int16_t>(gPediaClassFilter <= kClassLast ? gPediaClassFilter : 0));
        if (gPediaEntry == nullptr) SetListControls(/*on=*/true);
        Redraw();
    }
    gScenarioEditing = 0;
    gPediaFacing = 0;
    // With the time at 0 the first draw normally counts as overdue and turns the picture one
    // facing on.
    gEncyclopediaTime = 0;
    RefreshTabs();
    RefreshSpecialPanel();
    RefreshPowerPanel();
    return 1;
}

void DrawEncyclopediaScreen() {
    // The page picture covers the whole screen, so it is drawn only when marked dirty and before
    // anything else.
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, &gPediaShapes, 0, 0, 0);
        gPanelDirty = 0;
    }
    if (gPediaEntry != nullptr) {
        ShowAndEnable(kListUp, /*shown=*/false, /*enabled=*/false);
        ShowAndEnable(kListDown, /*shown=*/false, /*enabled=*/false);
        // The article arrows and the list arrows change places: one pair is hidden and disabled
        // while the other is in use.
        ShowAndEnable(kTextUp, /*shown=*/true, /*enabled=*/true);
        ShowAndEnable(kTextDown, /*shown=*/true, /*enabled=*/true);
        SetTableButtonHelpText(gPediaButtons, kTextUp, 363);
        SetTableButtonHelpText(gPediaButtons, kTextDown, 364);
        DrawPediaEntry();
    } else {
        ShowTableButton(gPediaButtons, kListUp, 1);
        ShowTableButton(gPediaButtons, kListDown, 1);
        ShowAndEnable(kTextUp, /*shown=*/false, /*enabled=*/false);
        ShowAndEnable(kTextDown, /*shown=*/false, /*enabled=*/false);
        SetTableButtonHelpText(gPediaButtons, kTextUp, -1);
        SetTableButtonHelpText(gPediaButtons, kTextDown, -1);
        DrawPediaList();
        // With no entry open, the power and special tabs have nothing to describe, so the bare
        // panel picture is drawn there.
        if (gInfoTab == 1 || gInfoTab == 2) DrawShape(&gScreenTarget, &gStatsShapes, 0, 588, 198);
    }
    DrawButtonTable(gPediaButtons);
}

void PediaButton() {
    const int16_t button = gHotSpotIx;
    if (button >= kClassFirst && button <= kClassLast) {
        // The class buttons start at 0, so the button number is itself the filter value and button
        // 0 shows all classes.
        ChooseFilter(&gPediaClassFilter, static_cast<uint8_t>(button), kClassFirst, kClassLast, button);
        return;
    }
    switch (button) {
        case kRaceAll:
        case kRaceVrakkan:
        case kRaceSylhari:
            // Race values don't follow the order of the buttons: button 14 stands for race 3 and
            // button 15 for race 1.
            ChooseFilter(&gPediaRaceFilter, kRaceOfButton[button - kRaceAll], kRaceAll, kRaceSylhari, button);
            return;
        case kNext:
        case kPrev: {
            if (gPediaEntry == nullptr) return;
            RefreshSpecialPanel();
            const bool next = button == kNext;
            PediaNode* to = nullptr;
            // The step follows the filters in force. With a class filter the class list is walked,
            // kept to the open entry's race if a race filter is set too; with a race filter alone,
            // the race list; with none, all by name.
            if (gPediaClassFilter != 0) {
                to = next ? NextInClass(gPediaRaceFilter != 0) : PrevInClass(gPediaRaceFilter != 0);
            } else if (gPediaRaceFilter != 0) {
                to = next ? NextInRace(0) : PrevInRace(0);
            } else {
                to = next ? NextByName() : PrevByName();
            }
            ShowPediaEntry(to);
            AfterStep();
            return;
        }
        case kBack:
            SetGameMode(gPrevGameMode, 1);
            return;
        case kFirstTab:
        case kFirstTab + 1:
        case kFirstTab + 2:
            // The tab changes only while an entry is open; otherwise the click just refreshes the
            // tabs.
            if (gPediaEntry != nullptr) {
                gInfoTab = static_cast<int16_t>(button - kFirstTab);
                RefreshSpecialPanel();
                RefreshPowerPanel();
            }
            RefreshTabs();
            ForceRedraw(1);
            return;
        case kListUp:
            if (gPediaEntry == nullptr && gPediaListTop > 0) --gPediaListTop;
            Redraw();
            return;
        case kListDown:
            if (gPediaEntry != nullptr) return;
            // Steps down on trial and redraws to refill the rows. If the last row comes out blank
            // the step is undone: with exactly 18 matches, top goes from 0 to 1, only 17 rows
            // fill, and it returns to 0.
            ++gPediaListTop;
            DrawPediaList();
            if (gPediaRows[kPediaListRows - 1] == nullptr) --gPediaListTop;
            Redraw();
            return;
        default:
            break;
    }
    if (button >= kRowFirst && button <= kRowLast) {
        // Rows refer to the last drawn page, and a blank row opens nothing.
        if (PediaNode* node = gPediaRows[button - kRowFirst]) {
            SetListControls(/*on=*/false);
            ShowPediaEntry(node);
            RefreshSpecialPanel();
            RefreshPowerPanel();
        }
        RefreshTabs();
        ForceRedraw(1);
    }
}

void PediaTextUp() {
    if (gPediaTextTop > 0) --gPediaTextTop;
    Redraw();
}

void PediaTextDown() {
    // Stops with the last line at the bottom: 30 lines and a page of 11 let the top reach 19.
    if (gPediaTextTop + kTextPage < gPediaTextLines) ++gPediaTextTop;
    Redraw();
}

// --- Power and special pages -------------------------------------------------

void RefreshPowerPanel() {
    // Leaves the buttons alone while another screen's table is current.
    if (gHotSpotList != gPediaButtons) return;
    // The page is reset before the pane is set up, since the pane's text is chosen by gPowerPage.
    gPowerPage = 0;
    for (int16_t b : {kPowerPrev, kPowerNext, kPowerTextDown, kPowerTextUp})
        ShowAndEnable(b, /*shown=*/false, /*enabled=*/false);
    // The buttons were hidden above and come back only for an open entry on tab 1, which keeps
    // them clear of the special buttons in the same places.
    if (gPediaEntry == nullptr || gInfoTab != 1) return;
    for (int16_t b : {kPowerPrev, kPowerNext, kPowerTextDown, kPowerTextUp}) ShowTableButton(gPediaButtons, b, 1);
    const uint8_t count = EquipPowerCount(gPediaEntry->equipment);
    // A type without powers keeps the buttons visible but greyed.
    if (count == 0) return;
    EnableTableButton(gPediaButtons, kPowerNext, gPowerPage < count - 1 ? 1 : 0);
    EnableTableButton(gPediaButtons, kPowerPrev, gPowerPage > 0 ? 1 : 0);
    SetupPowerTextPane(kPowerTextUp, kPowerTextDown);
}

void PowerPageButton() {
    if (gHotSpotList != gPediaButtons || gPediaEntry == nullptr) return;
    const uint8_t count = EquipPowerCount(gPediaEntry->equipment);
    // With no powers count - 1 is -1, so the page can't move forward.
    if (gHotSpotIx == kPowerNext && gPowerPage < count - 1) ++gPowerPage;
    if (gHotSpotIx == kPowerPrev && gPowerPage > 0) --gPowerPage;
    // The new page has its own text, so the pane is set up again and starts at its first line.
    SetupPowerTextPane(kPowerTextUp, kPowerTextDown);
    EnableTableButton(gPediaButtons, kPowerNext, gPowerPage < count - 1 ? 1 : 0);
    EnableTableButton(gPediaButtons, kPowerPrev, gPowerPage > 0 ? 1 : 0);
    Redraw();
}

namespace {

bool SpecialInSlot(int slot) {
    // The bounds are checked here, so callers may ask for the slot before or after the current one
    // without checking first.
    return gPediaEntry != nullptr && slot >= 0 && slot < kSpecialSlots && gPediaEntry->equipment->specials[slot] != 0;
}

void UpdateSpecialPageButtons() {
    EnableTableButton(gPediaButtons, kSpecialNext, SpecialInSlot(gWargearPage + 1) ? 1 : 0);
    EnableTableButton(gPediaButtons, kSpecialPrev, gWargearPage > 0 && SpecialInSlot(gWargearPage - 1) ? 1 : 0);
}

}  // namespace

void RefreshSpecialPanel() {
    if (gHotSpotList != gPediaButtons) return;
    // gWargearPage picks the slot for the pane's text, so it too is reset before the setup below.
    gWargearPage = 0;
    for (int16_t b : {kSpecialPrev, kSpecialNext, kSpecialTextDown, kSpecialTextUp})
        ShowAndEnable(b, /*shown=*/false, /*enabled=*/false);
    if (gPediaEntry == nullptr || gInfoTab != 2) return;
    for (int16_t b : {kSpecialPrev, kSpecialNext, kSpecialTextDown, kSpecialTextUp})
        ShowTableButton(gPediaButtons, b, 1);
    UpdateSpecialPageButtons();
    SetupSpecialTextPane(kSpecialTextUp, kSpecialTextDown);
    if (SpecialInSlot(gWargearPage + 1)) {
        EnableTableButton(gPediaButtons, kSpecialNext, 1);
        Redraw();
    }
}

void SpecialPageButton() {
    if (gHotSpotList != gPediaButtons || gPediaEntry == nullptr) return;
    // Paging ends at the first empty slot: with slots 0 and 2 filled and slot 1 empty, slot 2
    // can't be reached.
    if (gHotSpotIx == kSpecialNext && SpecialInSlot(gWargearPage + 1)) ++gWargearPage;
    if (gHotSpotIx == kSpecialPrev && gWargearPage > 0 && SpecialInSlot(gWargearPage - 1)) --gWargearPage;
    SetupSpecialTextPane(kSpecialTextUp, kSpecialTextDown);
    UpdateSpecialPageButtons();
    Redraw();
}

void ClearPediaFilterButtons() {
    // No button has the number -1, so both groups end up with nothing marked.
    MarkOnly(kClassFirst, kClassLast, -1);
    MarkOnly(kRaceAll, kRaceSylhari, -1);
}

void SetPediaStatsHover() {
    for (int16_t b = kStatsFirst; b <= kStatsLast; ++b) {
        if (gInfoTab == 0) {
            // Help for the value fields makes sense only on tab 0; the other tabs cover the same
            // area, so hovering is switched off there.
            gPediaButtons[b].flags &= static_cast<uint16_t>(~BTN_NO_HOVER);
        } else {
            gPediaButtons[b].flags |= BTN_NO_HOVER;
        }
    }
}

void ResetEncyclopedia() {
    // The nodes are freed first, while the lists still lead to them; the remaining state then
    // returns to its starting values. Clearing gPediaFrames makes the next opening choose the
    // standard table again.
    FreePediaLists();
    gPediaEntry = nullptr;
    gPediaClassFilter = 0;
    gPediaRaceFilter = 0;
    gPediaListTop = 0;
    std::fill(std::begin(gPediaRows), std::end(gPediaRows), nullptr);
    gPediaTextTop = 0;
    gPediaTextLines = 0;
    gPediaTextIx = 0;
    gPediaScale = 1.0f;
    gPediaFacing = 0;
    gPediaFramePos = 4;
    gPediaFrames = nullptr;
}
