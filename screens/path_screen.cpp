// The path upgrade screen (mode 46).
#include "screens/path_screen.h"

#include "editors/scenario_editor.h"
#include "editors/unit_creation.h"
#include "engine/button_drawing.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "screens/army_manage.h"
#include "screens/campaign.h"
#include "screens/description_panes.h"
#include "screens/info_panel.h"
#include "screens/screen_state.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/unit_names.h"
#include "world/units.h"

#include <cstdio>
#include <iterator>

// Lets the player pick one of up to seven types to convert the squad in gManageUnit to, then
// returns to army management with or without the change. Opening fills the stones from the squad's
// own upgrade options; a click on a stone sets gPathChoice, from which the title, the walking
// figure and the information panel are then drawn. Nothing happens to the squad until accept,
// which replaces its equipment and files it anew. The click and hover handlers learn their button
// from gHotSpotIx, and the indices in PathButtonIx tie them to the records of gPathButtons.
EquipRecord* gPathChoice = nullptr;
// Animation steps, moved on together by DrawPathScreen: this one runs 0..3, the portal's 0..9 and
// the unit's 0..7. Each is added to a base frame when drawn, so it must stay in its range or it
// runs into the next picture's frames.
int16_t gPathCornerFrame = 0;
int16_t gPathPortalFrame = 0;
int16_t gPathUnitFrame = 0;

namespace {

// Positions in gPathButtons, so a record added to or taken from the table shifts every later value
// here. The stones are 0..6 and need no name; 26..36 are the spots handed to the tab layout as the
// stats range.
enum PathButtonIx : int16_t {
    kFirstTab = 7,
    kCancel = 10,
    kAccept = 11,
    kPowerBack = 12,
    kPowerNext = 13,
    kWargearBack = 14,
    kWargearNext = 15,
    kPowerDown = 16,
    kPowerUp = 17,
    kSpecialDown = 18,
    kSpecialUp = 19,
    kFirstInfo = 20,
    kStatsFirst = 26,
    kStatsLast = 36,
    kBackdrop = 37,
};

// The two pictures have no file of the original game: the demo data gives
// them one each.
const char kPathPictureFile[] = "path.s16";
const char kPathLayersFile[] = "pathscrn.s16";

// The STONE macro repeats this number for its starting shapes, so the two must change together.
constexpr int16_t kFirstStoneFrame = 299;
constexpr uint32_t kStepPeriod = 200;  // ms per animation step
// The prompt strip, widened to the left over the place where the buttons'
// help appears on this screen, so that a help text leaves nothing behind.
constexpr SurfaceRect kPromptStrip = {20, 560, 537, 577, nullptr};
constexpr int32_t kPromptLeft = 36;
constexpr int32_t kPromptRight = 536;
constexpr int32_t kTitleTop = 19;
constexpr int32_t kTitleBottom = 35;
// The chosen type stands in the portal, centred on this point.
constexpr int32_t kUnitX = 285;
constexpr int32_t kUnitY = 224;
constexpr int32_t kStatsSheetX = 588;
constexpr int32_t kStatsSheetY = 198;

constexpr uint16_t kStoneOn = BTN_ON_PRESS | BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED;
// PathButton refuses a stone by its greyed flag and PathStoneHover by its no-hover flag, so an
// unused stone needs both.
constexpr uint16_t kStoneOff = BTN_NO_HOVER | BTN_GREYED;
constexpr uint16_t kOn = BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED;

// Stone frames 299..311: the two types each shows, the first the target
// when the squad's type is 37 and the second otherwise.
struct StoneTypes {
    uint8_t whenInitiate, otherwise;
};
// The row is the frame less 299. A type number may stand in one row only, since PathStoneFrame
// searches both columns and takes the first match. Rows with the same number twice lead to that
// type whatever the squad is.
constexpr StoneTypes kStoneTypes[] = {{40, 43}, {16, 17}, {38, 41}, {8, 10},  {9, 11},  {39, 42}, {2, 3},
                                      {67, 67}, {68, 68}, {69, 69}, {52, 52}, {18, 18}, {51, 51}};
constexpr uint16_t kInitiateType = 37;

// The stones n listed options use, in order.
constexpr int8_t kStoneLayouts[kPathStones + 1][kPathStones] = {
    {-1, -1, -1, -1, -1, -1, -1}, {3, -1, -1, -1, -1, -1, -1}, {2, 4, -1, -1, -1, -1, -1}, {1, 3, 5, -1, -1, -1, -1},
    {0, 2, 4, 6, -1, -1, -1},     {1, 2, 3, 4, 5, -1, -1},     {0, 1, 2, 4, 5, 6, -1},     {0, 1, 2, 3, 4, 5, 6},
};

UnitRecord* Squad() { return gManageUnit; }

// A unit type's name by its name index (text section 0), null none.
const char* TypeName(int16_t nameIx) {
    // An index outside the section, such as the -1 of an unused stone, gives null, and the callers
    // then print nothing.
    if (nameIx < 0 || nameIx >= kGlobalTextSlots) return nullptr;
    return gGlobalText[0][nameIx];
}

const EquipRecord* SquadType() {
    const UnitRecord* squad = Squad();
    return squad != nullptr ? squad->Equipment() : nullptr;
}

// The chosen type's place in the equipment table.
uint16_t ChoiceIx() { return static_cast<uint16_t>(gPathChoice - gEquipment); }

bool IsPathTableCurrent() { return gHotSpotList == gPathButtons; }

// Draws a frame of the path picture into a screen rectangle (exclusive edges).
void RestorePathPicture(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    // The target's origin is the rectangle's corner, so the full-screen pictures are shifted back
    // by it: for the prompt strip they are drawn at -20, -560. The path picture goes over the
    // management one, in the same order as the full redraw in DrawPathScreen.
    DrawShape(&target, &gManageShapes, 0, -left, -top);
    DrawShape(&target, &gPathShapes, 0, -left, -top);
}

void RestorePromptStrip() {
    RestorePathPicture(kPromptStrip.left, kPromptStrip.top, kPromptStrip.right, kPromptStrip.bottom);
}

// The line above the stones: what the choice does to the squad.
void DrawPathTitle() {
    SelectTextColor(8);
    const char* chosen = gPathChoice != nullptr ? GetEquipName(gPathChoice) : nullptr;
    // The name goes through a %s below, so it must not be null even when the table has no name for
    // the type.
    if (chosen == nullptr) chosen = "";
    const char* format = "Choose your path of enlightenment";
    if (gPathChoice != nullptr) {
        // The wording depends on the type the squad has now, not on the chosen one; a missing
        // squad counts as 0 and gets the default line.
        switch (Squad() != nullptr ? Squad()->equipIx : 0) {
            case 2:
            case 8:
            case 9:
            case 16:
            case 38:
            case 39:
            case 40:
            case 51:
                format = "Choosing this path will cost your squad 2 levels and generate a %s";
                break;
            case 37:
            case 50:
                format = "Choosing this path will cost your squad 2 levels and convert them to %s";
                break;
            case 66:
            case 67:
            case 68:
                format = "Choosing this path will convert your unit to %s";
                break;
            default:
                format = "Choosing this path will convert your squad to %s";
                break;
        }
    }
    char line[256];
    // With no choice the format has no %s and the extra argument is ignored. The finished line is
    // later printed through "%s", so a percent sign in a name is not read as a format.
    std::snprintf(line, sizeof line, format, chosen);
    // A line longer than the strip (a long type name) takes two rows of it.
    if (GetTextWidth(line) <= kPromptRight - kPromptLeft) {
        PrintCentered(kPromptLeft, kTitleTop, kPromptRight, kTitleBottom, &gScreenTarget, "%s", line);
    } else {
        // The box grows by half a text line above and below, which makes room for the second row
        // and keeps the text centred on the same height.
        PrintCentered(kPromptLeft, kTitleTop - kTextLineHeight / 2, kPromptRight, kTitleBottom + kTextLineHeight / 2,
                      &gScreenTarget, "%s", line);
    }
    SelectTextColor(0);
}

// The chosen type walking in the portal, centred on its point.
void DrawChosenType() {
    const uint16_t icon = gPathChoice->iconShapeIx;
    if (icon >= kMaxShapeNames) return;
    ShapeTable* set = &gUnitShapes[icon];
    // The shapes of a type are loaded the first time it is shown, so a choice the player never
    // makes costs no loading.
    if (set->count == 0) LoadUnitShapes(static_cast<int16_t>(ChoiceIx()));
    // The walk's steps lie 16 frames apart, one facing being used throughout: step 3 is 48 frames
    // past the base for that facing.
    const int32_t frame = FacingFrameBase(0, 4) + 16 * gPathUnitFrame;
    int32_t width = 0;
    int32_t height = 0;
    if (!GetShapeSize(set, frame, &width, &height)) return;
    DrawShape(&gScreenTarget, set, frame, kUnitX - width / 2, kUnitY - height / 2);
}

// The subject of the information panel: the chosen type alone, else the squad.
void SetPathInfoSubject() {
    if (gPathChoice != nullptr) {
        SetInfoSubject(gPathChoice, nullptr);
    } else {
        SetInfoSubject(SquadType(), Squad());
    }
}

// The subject is set before the buttons that depend on it. This has to run after each change of
// the choice or of the tab.
void RefreshInfoControls() {
    SetPathInfoSubject();
    SetInfoTabButtons(gPathButtons, kFirstTab, Squad() != nullptr);
    ShowInfoTabControls();
    SetPathWargearControls();
    SetPathPowerControls();
}

// The squad under its new type is filed anew in its list, whose orders go by
// class and name, and stays selected.
void RefileSquad(UnitRecord* squad, int16_t list) {
    // Only the reserve and army lists are refiled; a squad that came from anywhere else is left
    // where it is.
    if (list != kReserveList && list != kArmyList) return;
    RemoveFromManageList(squad, list);
    AddToManageList(squad, list);
    for (int16_t row : {kShopList, kReserveList, kArmyList}) FillManageRow(gManageRaceFilter, gManageClassFilter, row);
    gArmyRowOffset = 0;
    // The squad is looked up again after the refill, and if it is not in the list it is selected
    // with no list.
    SelectManageUnit(squad, IsUnitInManageList(squad, list) ? list : kNoList);
}

void LeavePathScreen(bool replace) {
    gFullUpdate = 1;
    SetCursorShape(0);
    ClosePopupMessage();
    UnitRecord* squad = Squad();
    // Read before the return to army management, so that the squad is refiled in the list it was
    // opened from.
    const int16_t list = gManageSource;
    if (replace && squad != nullptr && gPathChoice != nullptr) {
        // The squad's own owner: outside a battle the active player may be
        // nobody or someone else.
        ReplaceUnitEquipment(squad->player, squad->unitIx, ChoiceIx(), 1);
    } else {
        // Accept without a choice, or without a squad, ends as a cancel does: no replacement and
        // no refiling.
        replace = false;
    }
    // Cleared only after the replacement, because ChoiceIx works from this pointer.
    gPathChoice = nullptr;
    ReturnToManageScreen();
    if (replace) RefileSquad(squad, list);
}

}  // namespace

// The first zero and the nulls are fixed for these buttons; a null click makes a spot that only
// shows help.
#define PATH_BUTTON(flags, l, t, r, b, shape, help, click) \
    { flags, l, t, r, b, shape, help, 0, PathButtonBackground, nullptr, click, nullptr, ShowButtonHelp, nullptr }
#define STONE(i)                                                                                         \
    {                                                                                                    \
        kStoneOff, static_cast<int16_t>(160 + 38 * (i)), 522, static_cast<int16_t>(189 + 38 * (i)), 554, \
            static_cast<int16_t>(299 + (i)), -1, 0, PathButtonBackground, PathStoneCaption, PathButton,  \
            ClearPathChoice, PathStoneHover, nullptr                                                     \
    }
#define TAB(l, shape)                         PATH_BUTTON(BTN_ON_PRESS | kOn, l, 504, (l) + 51, 532, shape, -1, PathButton)
#define PAGE(l, r, shape, help, click)        PATH_BUTTON(BTN_GREYED, l, 453, r, 480, shape, help, click)
#define PANE_SCROLL(l, r, shape, help, click) PATH_BUTTON(kOn, l, 453, r, 480, shape, help, click)
// The information panel's picture, name box and labels. They take no right
// click: army management's reads the button number as one of its unit slots.
#define SPOT(l, t, r, b, help)                PATH_BUTTON(BTN_GREYED, l, t, r, b, -1, help, nullptr)

// The order must match PathButtonIx. The power and wargear page buttons share the same rectangles,
// as do the two pairs of scroll buttons, so only one set may be live at a time. The backdrop
// covers the whole 800 by 600 screen and comes last before the end mark; its hover handler wipes
// the prompt when the pointer is on none of the other buttons.
ButtonRecord gPathButtons[39] = {
    STONE(0),
    STONE(1),
    STONE(2),
    STONE(3),
    STONE(4),
    STONE(5),
    STONE(6),
    TAB(589, 312),
    TAB(650, 313),
    TAB(711, 314),
    PATH_BUTTON(kOn, 605, 549, 672, 588, 228, 218, PathButton),
    PATH_BUTTON(kOn, 682, 549, 749, 588, 229, 217, PathButton),
    PAGE(600, 632, 315, 368, PathPowerPageClick),
    PAGE(721, 753, 318, 367, PathPowerPageClick),
    PAGE(600, 632, 315, 366, PathWargearPageClick),
    PAGE(721, 753, 318, 365, PathWargearPageClick),
    PANE_SCROLL(647, 679, 316, 364, PowerPaneScrollDown),
    PANE_SCROLL(681, 713, 317, 363, PowerPaneScrollUp),
    PANE_SCROLL(647, 679, 316, 364, SpecialPaneScrollDown),
    PANE_SCROLL(681, 713, 317, 363, SpecialPaneScrollUp),
    SPOT(572, 19, 653, 136, -1),
    PATH_BUTTON(BTN_ENABLED, 671, 26, 772, 102, -1, 146, RenameManageUnit),
    SPOT(658, 99, 684, 125, 329),
    SPOT(635, 158, 659, 182, 22),
    SPOT(696, 155, 716, 175, 21),
    SPOT(665, 172, 687, 194, 23),
    SPOT(690, 266, 760, 296, 17),
    SPOT(592, 218, 662, 248, 13),
    SPOT(592, 266, 662, 296, 16),
    SPOT(592, 314, 662, 344, 14),
    SPOT(690, 218, 760, 248, 19),
    SPOT(690, 314, 760, 344, 15),
    SPOT(690, 363, 760, 393, 12),
    SPOT(690, 411, 760, 441, 20),
    SPOT(592, 411, 662, 441, 18),
    // The move mode's badge: its help follows the type shown.
    SPOT(717, 405, 757, 421, -1),
    SPOT(592, 363, 662, 393, 10),
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ClearPathPrompt, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef PATH_BUTTON
#undef STONE
#undef TAB
#undef PAGE
#undef PANE_SCROLL
#undef SPOT

namespace {
// The constant exists for its initializer, which passes the table on during static initialization,
// before BuildPathOptions and the tab code change its records.
const bool kPathButtonsRemembered = RememberTableStart(gPathButtons, std::size(gPathButtons));
}  // namespace

void ResetPathScreenGlobals() {
    gPathChoice = nullptr;
    gPathCornerFrame = gPathPortalFrame = gPathUnitFrame = 0;
}

// Finds the stone picture for a type from either column: 40 and 43 both give 299, and 17 gives
// 300. A type without a stone gives -1.
int16_t PathStoneFrame(uint8_t equipIx) {
    for (int16_t k = 0; k < static_cast<int16_t>(std::size(kStoneTypes)); ++k) {
        if (kStoneTypes[k].whenInitiate == equipIx || kStoneTypes[k].otherwise == equipIx) {
            return static_cast<int16_t>(kFirstStoneFrame + k);
        }
    }
    return -1;
}

// The way back from a picture to a type, which needs the squad's type to pick the column: frame
// 299 gives 40 for a squad of type 37 and 43 for any other. A frame outside 299..311 gives -1.
int16_t PathStoneTarget(int16_t frame, uint16_t currentEquipIx) {
    const int32_t k = frame - kFirstStoneFrame;
    if (k < 0 || k >= static_cast<int32_t>(std::size(kStoneTypes))) return -1;
    return currentEquipIx == kInitiateType ? kStoneTypes[k].whenInitiate : kStoneTypes[k].otherwise;
}

uint8_t OpenPathScreen() {
    if (Squad() == nullptr) {
        // Without a squad the screen does not open. The mode falls back to the previous one, which
        // must be read before the next line overwrites it with army management's own return mode.
        gGameMode = gPrevGameMode;
        gPrevGameMode = gManageReturnMode;
        return 0;
    }
    LoadShapeTable(kPathPictureFile, &gPathShapes, 1);
    LoadShapeTable(kPathLayersFile, &gPathScreenShapes, 1);
    // The table has to be current before RefreshInfoControls, whose power and wargear steps do
    // nothing under another table.
    SetButtonTable(gPathButtons);
    gScenarioEditing = 0;
    SetInfoTabLayout(InfoTabLayout{gPathButtons, kFirstTab, kStatsFirst, kStatsLast, -1, -1, -1, -1, kPowerBack,
                                   kPowerNext, kPowerDown, kPowerUp, kWargearBack, kWargearNext, kSpecialDown,
                                   kSpecialUp});
    gPathChoice = nullptr;
    RefreshInfoControls();
    gPathCornerFrame = gPathPortalFrame = gPathUnitFrame = 0;
    gPathScreenTime = 0;
    BuildPathOptions();
    // After a wait or a text input the screen is set up again but not drawn here.
    if (gPrevGameMode != GAME_WAIT && gPrevGameMode != GAME_TEXT_INPUT) {
        gPanelDirty = 1;
        DrawPathScreen();
    }
    return 1;
}

void BuildPathOptions() {
    for (int16_t stone = 0; stone < kPathStones; ++stone) {
        ButtonRecord& b = gPathButtons[stone];
        // All stones are switched off first, so that those the new layout skips keep nothing from
        // an earlier squad.
        b.flags = kStoneOff;
        b.shape = -1;
        b.helpText = -1;
    }
    const EquipRecord* current = SquadType();
    if (current == nullptr) return;
    // Options are checked against both the number of records in use and the size of the table, as
    // they index gEquipment directly.
    const int32_t records = gNumEquipment < kMaxEquipment ? gNumEquipment : kMaxEquipment;
    uint8_t listed[kPathStones] = {};
    int32_t count = 0;
    for (uint8_t option : current->upgradeOptions) {
        if (option == 0 || option >= records) continue;
        const EquipRecord& target = gEquipment[option];
        // Types up to one step ahead of the campaign are offered: with gCampaignIx at 3, a type of
        // step 4 passes and one of step 5 does not.
        if (target.campaignStep > gCampaignIx + 1) continue;
        // A cheaper type is always offered; a dearer one as far as the glory goes.
        const auto difference = static_cast<int16_t>(target.gloryCost - current->gloryCost);
        // With a current cost of 20 and a target of 35 the difference is 15, so the stone appears
        // only if at least 15 glory is available.
        if (difference >= 0 && difference > gGloryAvailable) continue;
        listed[count++] = option;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The row for the count spreads the stones evenly about the middle: two options use stones
        // 2 and 4, three use 1, 3 and 5. The loop stops at the count, so the -1 fillers are never
        // used as an index.
        ButtonRecord& b = gPathButtons[kStoneLayouts[count][i]];
        b.flags = kStoneOn;
        // The picture also stores where the stone leads, since PathButton turns it back into a
        // type. An option must therefore come from the column that fits the squad, or the click
        // would select its partner in the row.
        b.shape = PathStoneFrame(listed[i]);
        // For a stone this is the index of the type's name, not of a help text; PathStoneHover and
        // PathStoneCaption both look it up with TypeName.
        b.helpText = static_cast<int16_t>(gEquipment[listed[i]].equipIx);
    }
}

void DrawPathScreen() {
    // The pictures and the title are drawn only when the panel is dirty, so code that changes the
    // choice must set gPanelDirty or the old title stays. The animated parts below are drawn every
    // time.
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, &gManageShapes, 0, 0, 0);
        DrawShape(&gScreenTarget, &gPathShapes, 0, 0, 0);
        DrawPathTitle();
        gPanelDirty = 0;
    }
    // Each corner has four frames in a row, from 0, 4, 8 and 12, and the portal has ten from 16.
    // The chosen type follows the portal so that it stands in front of it.
    DrawShape(&gScreenTarget, &gPathScreenShapes, gPathCornerFrame, 73, 78);
    DrawShape(&gScreenTarget, &gPathScreenShapes, gPathCornerFrame + 4, 472, 75);
    DrawShape(&gScreenTarget, &gPathScreenShapes, gPathCornerFrame + 8, 61, 380);
    DrawShape(&gScreenTarget, &gPathScreenShapes, gPathCornerFrame + 12, 475, 377);
    DrawShape(&gScreenTarget, &gPathScreenShapes, gPathPortalFrame + 16, 194, 133);
    if (gPathChoice != nullptr) DrawChosenType();
    // A late call moves the animation by one step only; missed steps are not made up.
    if (gNow - gPathScreenTime >= kStepPeriod) {
        gPathCornerFrame = static_cast<int16_t>((gPathCornerFrame + 1) % 4);
        gPathPortalFrame = static_cast<int16_t>((gPathPortalFrame + 1) % 10);
        gPathUnitFrame = static_cast<int16_t>((gPathUnitFrame + 1) % 8);
        gPathScreenTime = gNow;
    }
    if (gPathChoice != nullptr) {
        DrawUnitInfoPanel(gPathChoice, nullptr, 1);
    } else if (Squad() != nullptr) {
        DrawUnitInfoPanel(SquadType(), Squad(), 0);
    } else if (gInfoTab == 1 || gInfoTab == 2) {
        // With no squad and no choice there is nothing to describe, but the empty sheet is still
        // needed behind tabs 1 and 2.
        DrawShape(&gScreenTarget, &gStatsShapes, 0, kStatsSheetX, kStatsSheetY);
    }
    DrawButtonTable(gPathButtons);
}

void PathButton() {
    const int16_t button = gHotSpotIx;
    if (button >= 0 && button < kPathStones) {
        const ButtonRecord& stone = gPathButtons[button];
        if (stone.flags & BTN_GREYED) {
            DebugLog(kLogNotes, "Allowing clicks on inactive stones.\n");
            return;
        }
        const UnitRecord* squad = Squad();
        // The target is worked out from the stone's picture and the squad's present type. Zero
        // counts as no type, like the -1 for a picture without a row.
        const int16_t target = squad != nullptr ? PathStoneTarget(stone.shape, squad->equipIx) : -1;
        if (target <= 0 || target >= gNumEquipment || target >= kMaxEquipment) {
            DebugLog(kLogErrors, "PathButton : stone %d leads to no unit type\n", button);
            return;
        }
        gPathChoice = &gEquipment[target];
        gPanelDirty = 1;
        gScreenDirty = 1;
    } else if (button >= kFirstTab && button < kFirstTab + 3) {
        if (Squad() != nullptr) {
            // The tabs are buttons 7..9, so button 8 selects tab 1.
            gInfoTab = static_cast<int16_t>(button - kFirstTab);
            gPanelDirty = 1;
            gScreenDirty = 1;
        }
    } else if (button == kAccept || button == kCancel) {
        // Army management's controls are its own again.
        LeavePathScreen(button == kAccept);
        // RefreshInfoControls must not run after leaving, as it would set up this screen's
        // controls over those of army management.
        return;
    }
    RefreshInfoControls();
}

// The stones' right click. The panel goes back to the squad, and the dirty flag brings back the
// opening title.
void ClearPathChoice() {
    gPathChoice = nullptr;
    gPanelDirty = 1;
    gScreenDirty = 1;
    RefreshInfoControls();
}

void PathStoneHover() {
    const int16_t button = gHotSpotIx;
    // Acts only when the pointer reaches another button, so resting on a stone does not redraw the
    // prompt over and over.
    if (button == gShownHotSpotIx) return;
    SetCursorShape(0);
    DrawButton(gShownHotSpotIx);
    RestorePromptStrip();
    // Recorded before the tests below, so a stone without a prompt still counts as shown and the
    // next call returns at once.
    gShownHotSpotIx = button;
    if (button < 0 || button >= kPathStones) return;
    const ButtonRecord& stone = gPathButtons[button];
    if (stone.helpText < 0 || (stone.flags & BTN_NO_HOVER)) return;
    const char* name = TypeName(stone.helpText);
    if (name == nullptr) return;
    SelectTextColor(8);
    PrintCentered(kPromptLeft, kPromptStrip.top, kPromptRight, kPromptStrip.bottom - 1, &gScreenTarget,
                  "Click to select %s, right click to deselect", name);
    SelectTextColor(0);
}

// The backdrop's hover handler: it redraws the button last shown and wipes the strip once, then
// waits for the pointer to move on.
void ClearPathPrompt() {
    if (gHotSpotIx == gShownHotSpotIx) return;
    DrawButton(gShownHotSpotIx);
    RestorePromptStrip();
    gShownHotSpotIx = gHotSpotIx;
}

void PathButtonBackground(int16_t button) {
    // The backdrop is left out, as its rectangle is the whole screen and restoring it would cover
    // everything drawn.
    if (button < 0 || button >= kBackdrop) return;
    const ButtonRecord& b = gPathButtons[button];
    const int32_t left = b.left - 5;
    const int32_t top = b.top - 5;
    const int32_t right = b.right + 6;
    const int32_t bottom = b.bottom + 6;
    // The page and scroll buttons, 12..19, stand on the stats sheet, so their background comes
    // from it. For button 12 the target starts at 595, 448 and the sheet is drawn at -7, -250
    // within it; the other buttons get the screen's own pictures.
    if (button >= kPowerBack && button < kFirstInfo) {
        SurfaceRect target = {left, top, right, bottom, gBackSurface};
        DrawShape(&target, &gStatsShapes, 0, kStatsSheetX - left, kStatsSheetY - top);
    } else {
        RestorePathPicture(left, top, right, bottom);
    }
}

void PathStoneCaption(int16_t button) {
    if (button < 0 || button >= kPathStones) return;
    const char* name = TypeName(gPathButtons[button].helpText);
    if (name == nullptr) return;
    // The strip is restored first so that the name does not print over an earlier, longer prompt.
    RestorePromptStrip();
    SelectTextColor(8);
    PrintCentered(kPromptLeft, kPromptStrip.top, kPromptRight, kPromptStrip.bottom - 1, &gScreenTarget, "%s", name);
    SelectTextColor(0);
}

void PathPowerPageClick() {
    // The two page buttons share this handler: the next button steps forward and any other index
    // steps back.
    StepPowerPage(gHotSpotIx == kPowerNext ? 1 : -1);
    ForceRedraw(0);
}

void PathWargearPageClick() {
    StepWargearPage(gHotSpotIx == kWargearNext ? 1 : -1);
    ForceRedraw(0);
}

void SetPathPowerControls() {
    // Does nothing while another screen's table is current, so a call from outside this screen
    // cannot update the page buttons of the wrong table.
    if (IsPathTableCurrent()) UpdatePowerPageButtons();
}

void SetPathWargearControls() {
    if (IsPathTableCurrent()) UpdateWargearPageButtons();
}
