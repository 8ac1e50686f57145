// The unit information screen (mode 26): one unit over the battle map with
// its name, level, picture and men, and three tabs: its figures against its
// type's, its thaumer powers and its special abilities.
#include "screens/unit_info_screen.h"

#include "editors/scenario_editor.h"
#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"
#include "screens/battle_screen.h"
#include "screens/encyclopedia.h"
#include "screens/info_panel.h"
#include "world/equipment.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/unit_names.h"
#include "world/units.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

// Shows one unit in a panel over the battle map and lets the player page through its figures,
// powers and specials. OpenUnitInfo stores the unit in these globals and switches the mode; the
// enter routine then installs the button table and resets the tab and both pages. Click handlers
// read gHotSpotIx to learn which button ran them, change gInfoTab, gPowerPage or gWargearPage, and
// mark the screen for redrawing. The draw routine picks the tab's contents from the same state.
// CloseUnitInfo clears the globals before it leaves.
UnitRecord* gUnitInfoPtr = nullptr;
uint8_t gUnitInfoPlayer = 255;
int16_t gUnitInfoUnitIx = -1;

namespace {

// Screen position of the panel's top left corner. The full draw and the erasing of single buttons
// both use it, so the two pictures line up.
constexpr int32_t kPanelLeft = 193;
constexpr int32_t kPanelTop = 135;
constexpr int16_t kNameButton = 0;
constexpr int16_t kPictureButton = 3;
// These numbers are row positions in gUnitInfoButtons. Moving a row there means changing them
// here, and each group has to stay contiguous because ShowControls walks it from first to last.
constexpr int16_t kFirstTab = 20;
constexpr int16_t kPowerPrev = 23, kPowerNext = 24, kPowerTextDown = 25, kPowerTextUp = 26;
constexpr int16_t kSpecialPrev = 27, kSpecialNext = 28, kSpecialTextDown = 29, kSpecialTextUp = 30;
// The description area. PrintPane also takes its right and bottom limits from here, whatever
// corner its text starts at.
constexpr SurfaceRect kPane = {398, 226, 585, 283, nullptr};
constexpr int16_t kPanePage = 3;
constexpr int kFirstIconSpecial = 23;

constexpr uint16_t kPic = BTN_PICTURE | BTN_PRE_DRAW;
constexpr uint16_t kOnPress = BTN_ON_PRESS | BTN_NO_HOVER;

void EraseUnitInfoButton(int16_t button);
void DrawUnitInfoButton(int16_t button);
void UnitInfoHover() { ShowButtonHelp(); }
void RenameShownUnit();
void OpenUnitEncyclopedia();
void SelectUnitInfoTab();
void ScrollUnitPower();
void ScrollUnitSpecial();

// Gives every row the same erase, draw and hover routines, so a row of the table lists only what
// differs.
#define INFO(flags, l, t, r, b, shape, help, click, right) \
    { flags, l, t, r, b, shape, help, 0, EraseUnitInfoButton, DrawUnitInfoButton, click, right, UnitInfoHover, nullptr }

// The race's first row of the power table, 0 for a unit of no known race.
int PowerBase(const UnitRecord* unit) {
    // Races 1, 2 and 3 start at rows 0, 4 and 8. Anything else, a null unit included, yields -1,
    // which callers must test before adding a page.
    if (unit == nullptr || unit->race < 1 || unit->race > 3) return -1;
    return unit->race * 4 - 4;
}

uint8_t PowerCount(const UnitRecord* unit) { return unit != nullptr ? CommandedPowerCount(unit) : 0; }

// The special in a slot of the shown unit, 0 none (or one outside the table).
int16_t SpecialAt(int16_t slot) {
    // Both checks matter: the slot may be one past the last page, and the stored number is used to
    // index the name and description tables. The result 0 also serves as the end mark when paging.
    if (gUnitInfoPtr == nullptr || slot < 0 || slot >= kUnitSpecialSlots) return 0;
    const int16_t special = gUnitInfoPtr->special_IX[slot];
    return special > 0 && special < kSpecialCount ? special : 0;
}

// Leaves exactly one tab pressed for a selection of 0 to 2. Only the bits named here change, so
// the tabs keep their enabled and picture flags.
void SetTabFlags(int16_t selected) {
    for (int16_t tab = 0; tab < 3; ++tab) {
        ButtonRecord& b = gUnitInfoButtons[kFirstTab + tab];
        if (tab == selected) {
            b.flags |= BTN_PRESSED | kOnPress;
        } else {
            b.flags &= static_cast<uint16_t>(~(BTN_PRESSED | kOnPress));
        }
    }
}

// Buttons 4, 5 and 6 lie over the race, life and class pictures that DrawUnitInfoStats paints at
// the same corners. Their flags are replaced whole, not merged, so any other bit set on them is
// lost.
void SetStatsControls(bool shown) {
    for (int16_t button : {4, 5, 6}) {
        ButtonRecord& b = gUnitInfoButtons[button];
        b.flags = shown ? static_cast<uint16_t>(BTN_ENABLED | kPic) : static_cast<uint16_t>(BTN_GREYED);
    }
}

// Every button in the range ends up disabled, even when shown; the caller then enables those that
// have something to do. The powers group and the specials group occupy the same rectangles, so
// only one of them may be shown at a time.
void ShowControls(int16_t first, int16_t last, bool on) {
    for (int16_t button = first; button <= last; ++button) {
        ShowTableButton(gUnitInfoButtons, button, on ? 1 : 0);
        EnableTableButton(gUnitInfoButtons, button, 0);
    }
}

void DrawStat(int32_t x, int32_t y, int32_t value, int32_t colour) {
    SelectTextColor(colour);
    // Moves a figure of two digits 6 pixels left to keep it centred under its picture: 12 at x 449
    // starts at 443, while 7 starts at 449.
    PrintAt(value >= 10 ? x - 6 : x, y, &gScreenTarget, "%d", value);
}

// Needs both records. Colours come from comparing the unit's own value with its type's, and the
// shape numbers are offsets into one shared table, so race 1 draws shape 11 and class 0 draws
// shape 2.
void DrawUnitInfoStats(const UnitRecord* unit, const EquipRecord* equipment) {
    DrawShape(&gScreenTarget, &gStatsShapes, unit->race + 10, 450, 195);
    DrawShape(&gScreenTarget, &gStatsShapes, equipment->classType + 2, 511, 192);
    DrawShape(&gScreenTarget, &gStatsShapes, equipment->life == 10 ? 1 : 2, 480, 209);
    DrawShape(&gScreenTarget, &gStatsShapes, equipment->moveMode + 14, 552, 291);
    int32_t x = 397;
    const int32_t men[3] = {unit->curStrength, unit->wounds, unit->casualties};
    const int32_t colours[3] = {12, 4, 6};
    for (int i = 0; i < 3; ++i) {
        SelectTextColor(colours[i]);
        char number[12];
        std::snprintf(number, sizeof number, "%d", men[i]);
        PrintAt(x, 267, &gScreenTarget, "%s", number);
        // The next figure keeps a gap after this one whatever the font's
        // digits measure: run together, 10 men and no wounds read "100".
        x += std::max(men[i] >= 10 ? 15 : 10, GetTextWidth(number) + 4);
    }
    // A single entity shows 10 here instead of its type's attack count.
    DrawStat(409, 312, (unit->flags & UF_SINGLE_ENTITY) ? 10 : equipment->attackCount, 0);
    DrawStat(449, 267, unit->defense, GetStatColour(unit->defense, equipment->defense));
    DrawStat(449, 312, unit->melee, GetStatColour(unit->melee, equipment->attackMelee));
    DrawStat(491, 267, unit->leadership, GetStatColour(unit->leadership, equipment->leadership));
    DrawStat(491, 312, unit->longRange, GetStatColour(unit->longRange, equipment->attackLong));
    // A unit without a long range value shows a range of 1, not the range of its type.
    DrawStat(529, 312, unit->longRange != 0 ? GetUnitRange(equipment) : 1, 0);
    DrawStat(529, 267, unit->initiative, GetStatColour(unit->initiative, equipment->initiative));
    DrawStat(567, 267, unit->spotRange, GetStatColour(unit->spotRange, equipment->spotRange));
    // Both sides of the comparison are divided by 3, so the colour compares like with like. The
    // division drops the remainder: 14 moves left show as 4. A unit that may not move shows 0
    // whatever it has left.
    const int32_t moves = (unit->flags & UF_MAY_MOVE) ? unit->movesLeft / 3 : 0;
    DrawStat(567, 312, moves, GetStatColour(moves, equipment->maxMove / 3));
    // Text drawn later relies on colour 0, so the colour of the last figure must not stay
    // selected.
    SelectTextColor(0);
}

void PrintPane(const char* text, int32_t left, int32_t top, int32_t firstLine) {
    if (text == nullptr) return;
    const SurfaceRect box = {left, top, kPane.right, kPane.bottom, gBackSurface};
    PrintWrapped(firstLine, text, &box, 0);
}

void DrawUnitInfoPowers(const UnitRecord* unit) {
    DrawShape(&gScreenTarget, &gViewUnitShapes, 2, 379, 180);
    const int base = PowerBase(unit);
    // Without powers, or without a known race, the message starts at the top of the tab, since no
    // icon or name is drawn above it.
    if (PowerCount(unit) == 0 || base < 0) {
        PrintPane(gThaumerText[12], 398, 196, 0);
        return;
    }
    // The name table runs one row ahead of the icons and texts. Race 2 on page 1 gives power 5:
    // icon 5, text 5, but the name in row 6.
    const int power = base + gPowerPage;
    if (power + 1 < kPowerRows) PrintAt(430, 202, &gScreenTarget, "%s", gThaumerPowers[power + 1].name);
    DrawShape(&gScreenTarget, &gPsyIconShapes, power, 398, 196);
    if (power < 12) PrintPane(gThaumerText[power], 398, 226, gInfoTextLine);
}

void DrawUnitInfoSpecials() {
    DrawShape(&gScreenTarget, &gViewUnitShapes, 2, 379, 180);
    const int16_t special = SpecialAt(gWargearPage);
    // An empty slot on the current page shows the message for no specials in place of name and
    // text.
    if (special == 0) {
        PrintPane(gThaumerText[13], 398, 196, 0);
        return;
    }
    int32_t nameX = 398;
    int32_t nameY = 202;
    // Only specials from 23 on have an icon, found 53 shapes further on: special 23 draws shape
    // 76.
    if (special >= kFirstIconSpecial) {
        DrawShape(&gScreenTarget, &gKstBtnsShapes, special + 53, 398, 190);
        // Beside the icon, as the information panel has it: the icon is as
        // tall as a line and a half, and the name under it would be covered.
        nameX = 443;
        nameY = 206;
    }
    if (gSpecialNames[special] != nullptr) PrintAt(nameX, nameY, &gScreenTarget, "%s", gSpecialNames[special]);
    PrintPane(gSpecialDescriptions[special], 398, 226, gInfoTextLine);
}

void EraseUnitInfoButton(int16_t button) {
    // Stops when another table is current, because the button number would then belong to that
    // table and not to a row here.
    if (button < 0 || button >= gHotSpotCount || gHotSpotList != gUnitInfoButtons) return;
    const ButtonRecord& b = gUnitInfoButtons[button];
    // Button edges are inclusive, hence the 1 added on the right and bottom. The whole panel
    // picture is drawn into this small target, shifted so that only the part behind the button
    // lands there: for the name at 209, 150 the shift is -16, -15.
    SurfaceRect target = {b.left, b.top, b.right + 1, b.bottom + 1, gBackSurface};
    DrawShape(&target, &gViewUnitShapes, 0, kPanelLeft - b.left, kPanelTop - b.top);
}

void DrawUnitInfoButton(int16_t button) {
    if (gUnitInfoPtr == nullptr || button < 0) return;
    ButtonRecord& b = gUnitInfoButtons[button];
    if (button == kNameButton) {
        const char* name = GetUnitName(gUnitInfoPtr);
        SelectTextColor(12);
        PrintAt(b.left, b.top, &gScreenTarget, "%s", name != nullptr ? name : "");
        SelectTextColor(0);
        return;
    }
    DrawUnitPictureButton(gUnitInfoPtr, &b);
}

// Passed to InputText as its drawing routine. It erases the name first, because a shorter text
// would otherwise leave the end of the longer one visible.
void DrawRenameText(const char* text) {
    EraseUnitInfoButton(kNameButton);
    const ButtonRecord& b = gUnitInfoButtons[kNameButton];
    SurfaceRect target = {b.left, b.top, b.right, b.bottom, gBackSurface};
    SelectTextColor(12);
    PrintBlinking(&target, "%s", text);
    SelectTextColor(0);
}

void RenameShownUnit() {
    // The pointer is copied before the input starts, so the name goes to the unit that was shown
    // at that moment even if gUnitInfoPtr changes meanwhile.
    UnitRecord* unit = gUnitInfoPtr;
    if (unit == nullptr) return;
    const bool ok = InputText(kCustomNameLength, 0, nullptr, DrawRenameText);
    // An aborted edit keeps the old name; the redraw below then removes the typed text.
    if (ok && !gEditAborted) SetCustomUnitName(unit, gEditText);
    ReplayPendingClick();
    ForceRedraw(1);
}

void OpenUnitEncyclopedia() {
    ClosePopupMessage();
    // Sets the mode variables directly instead of calling SetGameMode, and records this mode as
    // the previous one before overwriting it. With the two lines swapped, the previous mode would
    // be the encyclopedia itself.
    gPrevGameMode = gGameMode;
    gGameMode = GAME_ENCYCLOPEDIA;
    OpenEncyclopedia(gUnitInfoPtr != nullptr ? gUnitInfoPtr->Equipment() : nullptr);
    ForceRedraw(1);
}

void SelectUnitInfoTab() {
    // Buttons 20, 21 and 22 become tabs 0, 1 and 2; any other button is ignored.
    const int16_t tab = static_cast<int16_t>(gHotSpotIx - kFirstTab);
    if (tab < 0 || tab > 2) return;
    // Has to be set before the setup calls below, since they read it to decide whether their
    // controls appear.
    gInfoTab = tab;
    SetTabFlags(tab);
    SetStatsControls(tab == 0);
    // Buttons 10 to 19 cover the ten figures of the first tab and act only while it is open, so
    // that they give no help over the text of the other tabs.
    for (int16_t button = 10; button <= 19; ++button) {
        ButtonRecord& b = gUnitInfoButtons[button];
        b.flags = tab == 0 ? static_cast<uint16_t>(BTN_ENABLED | kPic) : static_cast<uint16_t>(BTN_GREYED);
    }
    SetInfoTabButtons(gUnitInfoButtons, kFirstTab, gUnitInfoPtr != nullptr);
    ShowInfoTabControls();
    // Both setups run whichever tab was chosen: each hides its own controls first and brings them
    // back only for its own tab. They also return both lists to page 0.
    SetupUnitPowerTab();
    SetupUnitSpecialTab();
    ForceRedraw(1);
}

void SetPowerPane() {
    const int base = PowerBase(gUnitInfoPtr);
    const int power = base + gPowerPage;
    // The base is tested on its own because -1 plus page 1 would otherwise pass as row 0 and show
    // another race's text.
    const char* text = base >= 0 && power >= 0 && power < 12 ? gThaumerText[power] : nullptr;
    SetupTextPane(text, kPowerTextUp, kPowerTextDown, kPane, kPanePage);
}

void SetSpecialPane() {
    const int16_t special = SpecialAt(gWargearPage);
    // An empty slot passes null as the text, so no description is looked up for special 0.
    SetupTextPane(special != 0 ? gSpecialDescriptions[special] : nullptr, kSpecialTextUp, kSpecialTextDown, kPane,
                  kPanePage);
}

// Serves both arrows. A step forward opens the way back, so the opposite arrow is enabled, and the
// pressed one stays enabled only while more pages follow. With 3 powers on page 1, the next arrow
// moves to page 2, enables the previous arrow and disables itself.
void ScrollUnitPower() {
    const int16_t button = gHotSpotIx;
    const int16_t count = PowerCount(gUnitInfoPtr);
    if (button == kPowerNext && gPowerPage < count - 1) ++gPowerPage;
    if (button == kPowerPrev && gPowerPage > 0) --gPowerPage;
    SetPowerPane();
    EnableTableButton(gUnitInfoButtons, button == kPowerNext ? kPowerPrev : kPowerNext, 1);
    gPanelDirty = 1;
    gScreenDirty = 1;
    const bool further = button == kPowerNext ? gPowerPage < count - 1 : gPowerPage > 0;
    EnableTableButton(gUnitInfoButtons, button, further ? 1 : 0);
}

// The slot is tested as well as the limit, so paging ends at the first slot that holds no usable
// special, even before the last slot.
bool HasNextSpecial() { return gWargearPage < kUnitSpecialSlots - 1 && SpecialAt(gWargearPage + 1) != 0; }
bool HasPrevSpecial() { return gWargearPage > 0 && SpecialAt(gWargearPage - 1) != 0; }

void ScrollUnitSpecial() {
    const int16_t button = gHotSpotIx;
    if (button == kSpecialNext && HasNextSpecial()) ++gWargearPage;
    if (button == kSpecialPrev && HasPrevSpecial()) --gWargearPage;
    SetSpecialPane();
    EnableTableButton(gUnitInfoButtons, button == kSpecialNext ? kSpecialPrev : kSpecialNext, 1);
    gPanelDirty = 1;
    gScreenDirty = 1;
    // Tested after the page has moved, so the arrow reflects the slot beyond the new page.
    EnableTableButton(gUnitInfoButtons, button, (button == kSpecialNext ? HasNextSpecial() : HasPrevSpecial()) ? 1 : 0);
}

}  // namespace

// clang-format off
ButtonRecord gUnitInfoButtons[] = {
    INFO(BTN_ENABLED | kPic | BTN_POST_DRAW, 209, 150, 370, 175, -1, 146, RenameShownUnit, nullptr),
    INFO(BTN_GREYED | kPic, 386, 138, 512, 177, -1, 329, nullptr, nullptr),
    INFO(BTN_ENABLED | kPic, 551, 138, 600, 178, 406, 60, OpenUnitEncyclopedia, nullptr),
    INFO(BTN_GREYED | kPic | BTN_POST_DRAW, 219, 190, 361, 320, -1, -1, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 450, 192, 473, 215, -1, 22, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 480, 209, 503, 232, -1, 23, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 511, 192, 534, 215, -1, 21, nullptr, nullptr),
    INFO(BTN_ENABLED | kPic, 219, 325, 259, 365, -1, -1, nullptr, nullptr),
    INFO(BTN_ENABLED | kPic, 270, 325, 310, 365, -1, -1, nullptr, nullptr),
    INFO(BTN_ENABLED | kPic, 321, 325, 361, 365, -1, -1, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 399, 237, 422, 275, -1, 17, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 439, 237, 462, 275, -1, 16, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 481, 237, 504, 275, -1, 19, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 519, 237, 542, 275, -1, 12, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 557, 237, 580, 275, -1, 18, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 399, 282, 422, 320, -1, 13, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 439, 282, 462, 320, -1, 14, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 481, 282, 504, 320, -1, 15, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 519, 282, 542, 320, -1, 20, nullptr, nullptr),
    INFO(BTN_GREYED | kPic, 557, 282, 580, 320, -1, 10, nullptr, nullptr),
    INFO(BTN_ENABLED | kPic | BTN_PRESSED | BTN_ON_PRESS, 404, 337, 455, 365, 312, 243, SelectUnitInfoTab, nullptr),
    INFO(BTN_ENABLED | kPic, 465, 337, 516, 365, 313, 244, SelectUnitInfoTab, nullptr),
    INFO(BTN_ENABLED | kPic, 526, 337, 577, 365, 314, 245, SelectUnitInfoTab, nullptr),
    INFO(BTN_GREYED, 411, 301, 443, 328, 315, 368, ScrollUnitPower, nullptr),
    INFO(BTN_GREYED, 532, 301, 564, 328, 318, 367, ScrollUnitPower, nullptr),
    INFO(BTN_GREYED, 458, 301, 490, 328, 316, 364, TextPaneScrollDown, nullptr),
    INFO(BTN_GREYED, 492, 301, 524, 328, 317, 363, TextPaneScrollUp, nullptr),
    INFO(BTN_GREYED, 411, 301, 443, 328, 315, 366, ScrollUnitSpecial, nullptr),
    INFO(BTN_GREYED, 532, 301, 564, 328, 318, 365, ScrollUnitSpecial, nullptr),
    INFO(BTN_GREYED, 458, 301, 490, 328, 316, 364, TextPaneScrollDown, nullptr),
    INFO(BTN_GREYED, 492, 301, 524, 328, 317, 363, TextPaneScrollUp, nullptr),
    INFO(BTN_ENABLED | kPic, 371, 378, 428, 412, 407, 150, CloseUnitInfo, CloseUnitInfo),
    INFO(BTN_ENABLED, 0, 0, 800, 600, -1, -1, nullptr, CloseUnitInfo),
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

namespace {
// Runs during static initialization, when the rows still hold the values written above. The size
// counts the end row too.
const bool kUnitInfoButtonsRemembered = RememberTableStart(gUnitInfoButtons, std::size(gUnitInfoButtons));
}  // namespace

// The three values are stored before the mode switch because the enter routine reads the unit. A
// null unit is stored as well, but the mode stays as it is.
void OpenUnitInfo(UnitRecord* unit, uint8_t player, int16_t unitIx) {
    gUnitInfoPtr = unit;
    gUnitInfoPlayer = player;
    gUnitInfoUnitIx = unitIx;
    if (unit == nullptr) return;
    EnableTableButton(gUnitInfoButtons, kNameButton, player == gWhichPlayerAmI ? 1 : 0);
    SetGameMode(GAME_UNIT_INFO, 1);
}

void InitUnitInfoScreen() {
    // Comes first: the two tab setups below return at once unless this table is the current one.
    SetButtonTable(gUnitInfoButtons);
    SetInfoTabLayout(
        InfoTabLayout{gUnitInfoButtons, kFirstTab, 10, 19, kPowerPrev, kPowerTextUp, kSpecialPrev, kSpecialTextUp});
    // With tab 0 set here, both setups at the end only hide their controls and reset their pages.
    gInfoTab = 0;
    SetTabFlags(0);
    SetStatsControls(/*shown=*/true);
    gPowerPage = 0;
    gWargearPage = 0;
    SetInfoTabButtons(gUnitInfoButtons, kFirstTab, gUnitInfoPtr != nullptr);
    ShowInfoTabControls();
    SetupUnitSpecialTab();
    SetupUnitPowerTab();
}

void DrawUnitInfoScreen() {
    ClearMainPanel();
    DrawMainPanel();
    const int16_t page = gCurrentPage;
    // Each page remembers the map position last copied to it, so the map is copied again only
    // after a change or when this page still holds another position.
    if (gScreenDirty || gPageViewX[page] != gViewX || gPageViewY[page] != gViewY) {
        gPageViewX[page] = gViewX;
        gPageViewY[page] = gViewY;
        CopyMapViewToBack(gViewX, gViewY, 0);
    }
    DrawActiveObjects();
    // The panel goes over the map and its objects, and the tab's contents and buttons go over the
    // panel, so this order has to stay.
    DrawShape(&gScreenTarget, &gViewUnitShapes, 0, kPanelLeft, kPanelTop);
    const UnitRecord* unit = gUnitInfoPtr;
    if (unit == nullptr) return;
    // Level 0 has no picture; level 1 draws shape 20.
    if (unit->level > 0) DrawShape(&gScreenTarget, &gStatsShapes, unit->level + 19, 386, 138);
    if (gInfoTab == 0) {
        DrawUnitInfoStats(unit, unit->Equipment());
    } else if (gInfoTab == 1) {
        DrawUnitInfoPowers(unit);
    } else {
        DrawUnitInfoSpecials();
    }
    DrawButtonTable(gUnitInfoButtons);
}

void CloseUnitInfo() {
    gUnitInfoPtr = nullptr;
    gUnitInfoPlayer = 255;
    gUnitInfoUnitIx = -1;
    // The editor is tested first, so gRoundOver has no say while a scenario is being edited.
    if (gScenarioEditing) {
        SetGameMode(GAME_SCENARIO_EDIT, 1);
    } else {
        SetGameMode(gRoundOver ? GAME_MAIN : GAME_DEPLOY_UNITS, 1);
    }
}

void SetupUnitPowerTab() {
    if (gHotSpotList != gUnitInfoButtons) return;
    gPowerPage = 0;
    ShowControls(kPowerPrev, kPowerTextUp, /*on=*/false);
    if (gUnitInfoPtr == nullptr || gInfoTab != 1) return;
    ShowControls(kPowerPrev, kPowerTextUp, /*on=*/true);
    const uint8_t count = PowerCount(gUnitInfoPtr);
    // A unit without powers keeps its controls visible but disabled, and its text pane is left
    // alone.
    if (count == 0) return;
    EnableTableButton(gUnitInfoButtons, kPowerPrev, gPowerPage > 0 ? 1 : 0);
    EnableTableButton(gUnitInfoButtons, kPowerNext, gPowerPage < count - 1 ? 1 : 0);
    SetPowerPane();
}

void SetupUnitSpecialTab() {
    if (gHotSpotList != gUnitInfoButtons) return;
    gWargearPage = 0;
    ShowControls(kSpecialPrev, kSpecialTextUp, /*on=*/false);
    if (gUnitInfoPtr == nullptr || gInfoTab != 2) return;
    ShowControls(kSpecialPrev, kSpecialTextUp, /*on=*/true);
    SetSpecialPane();
    // The previous arrow needs no test here, since page 0 has nothing before it and ShowControls
    // has already disabled it.
    if (HasNextSpecial()) {
        EnableTableButton(gUnitInfoButtons, kSpecialNext, 1);
        gPanelDirty = 1;
    }
}

bool RestShownUnit() {
    UnitRecord* unit = gUnitInfoPtr;
    // The action is ended only after the rest succeeded; a refused rest changes neither the unit's
    // action nor the mode here.
    if (unit == nullptr || !RestUnit(unit, gUnitInfoPlayer, gUnitInfoUnitIx, 0)) return false;
    EndUnitAction(unit, 0, 1, 0);
    ReturnToPreviousGameMode();
    return true;
}

void ToggleStrategicOwnOnly() {
    gStrategicOwnOnly = gStrategicOwnOnly ? 0 : 1;
    const int16_t button = gHotSpotIx;
    // Flips the check mark in whatever table is current, not in this screen's own. The mark and
    // the setting agree only if they agreed before the click.
    if (button >= 0 && button < gHotSpotCount) gHotSpotList[button].flags ^= BTN_CHECKED;
    RedrawObjectHexes();
}
