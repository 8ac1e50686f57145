// Scenario selection (mode 17) and the scenario list of the editors (mode
// 16): the list, the description pane, the four player slots of mode 17 and
// the start of a battle.
#include "screens/scenario_select.h"

#include "editors/scenario_editor.h"
#include "engine/audio.h"
#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/scenario_text.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/multiplayer_setup.h"
#include "net/replay.h"
#include "net/session.h"
#include "screens/battle_panel.h"
#include "screens/war_room.h"
#include "world/equipment.h"
#include "world/hex_events.h"
#include "world/map_file.h"
#include "world/scenario_list.h"
#include "world/scenario_load.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstdio>
#include <cstring>
#include <iterator>

// Runs two screens over one scenario list: the selection screen with its player slots and the
// editors' list, told apart by InEditList. The init routine builds gFileList, a click on a row
// reads that scenario and fills the description and the slots, and BeginScenarioPlay turns the
// selection into a battle or the editor's sides screen. Rows are positions on the screen, while
// gSelectedScenario counts from the start of the list, so gScenarioListTop links the two. Outside
// the editor a battle needs the row click first, since it plays the data that click loaded.
int16_t gSelectedScenario = -1;
int16_t gScenarioListTop = 0;
// First wrapped line of the description that the pane shows; gPaneLineCount, set when a row is
// chosen, bounds it.
int16_t gPaneScroll = 0;
int16_t gPaneLineCount = 0;
int16_t gMySlot = 0;
// 1 for a slot the computer plays. BeginScenarioPlay copies the flags into gPlayers and finds the
// local player from them.
uint8_t gSlotComputer[4] = {0, 1, 1, 1};
// The slot whose panel is being dragged, -1 when no drag is under way.
int16_t gSwapSlot = -1;
uint8_t gEditingSlotName = 0;
// Set when the chosen scenario was read into the game's tables; outside the editor
// BeginScenarioPlay refuses to start without it.
uint8_t gSelectedScenarioLoaded = 0;

namespace {

constexpr int16_t kSelectRows = 10;
constexpr int16_t kEditRows = 5;
constexpr int16_t kListScrollDown = 10;
constexpr int16_t kListScrollUp = 11;
constexpr int16_t kFirstSlotButton = 14;  // army of slot 0; name 15, panel 16; slot s adds 3 s
constexpr int16_t kSelectBack = 26;
constexpr int16_t kSelectPlay = 27;
constexpr int16_t kEditBack = 5;
constexpr int16_t kEditPlay = 6;
constexpr int16_t kPaneLines = 11;

constexpr SurfaceRect kSelectPane = {324, 114, 738, 282, nullptr};
constexpr SurfaceRect kEditPane = {308, 377, 493, 482, nullptr};

// Slot 2 has its army button at 14 + 6 = 20 and its name field at 21.
int16_t ArmyButton(int slot) { return static_cast<int16_t>(kFirstSlotButton + 3 * slot); }
int16_t NameButton(int slot) { return static_cast<int16_t>(kFirstSlotButton + 3 * slot + 1); }

bool InEditList() { return gGameMode == GAME_SCENARIO_LIST; }
ShapeTable* Art() { return &gScreenArtShapes; }
// These are the frames the two draw routines paint over the full screen, so a part restored from
// here fits its surroundings.
int32_t BackgroundFrame() { return InEditList() ? 11 : 1; }

// An index outside the table, such as the -1 of a button without help, gives null, and the callers
// then print nothing.
const char* GuiText(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(sizeof gGuiText / sizeof gGuiText[0])) return nullptr;
    return gGuiText[index];
}

// The list entry of a row, or null when the row shows none.
const FileListRecord* RowEntry(int16_t row) {
    const int32_t entry = row + gScenarioListTop;
    if (row < 0 || entry < 0 || entry >= gScenarioCount) return nullptr;
    return &gFileList[entry];
}

const FileListRecord* SelectedEntry() {
    if (gSelectedScenario < 0 || gSelectedScenario >= gScenarioCount) return nullptr;
    return &gFileList[gSelectedScenario];
}

// The folder + file name of an entry.
void EntryPath(const FileListRecord& entry, char* out, size_t size) {
    const char* folder = entry.source == LIST_USER_SCENARIO_DIR ? gUserScenarioDir : gScenarioDir;
    // Folder and name are joined without a separator, so the folder strings must end in one.
    std::snprintf(out, size, "%s%s", folder, entry.fileName != nullptr ? entry.fileName : "");
}

void RepaintFromBackground(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, Art(), BackgroundFrame(), -left, -top);
}

// Declared ahead because the button tables take these addresses, while several of the bodies read
// the tables and so have to follow them.
void ScenarioButtonBackground(int16_t button);
void DrawScenarioRow(int16_t button);
void DrawScenarioListRow(int16_t button);
void ScenarioSelectHover();
void ScenarioListHover();
void SelectScenarioRow();
void ScrollDescriptionUp();
void ScrollDescriptionDown();
void ScrollEditListUp();
void ScrollEditListDown();
void SlotArmyButton();
void SlotNameButton();
void PickSwapSlot();
void DropSwapSlot();
void ScenarioPlayButton();
void BackButton();

constexpr uint16_t kRow = BTN_ENABLED | BTN_PRE_DRAW | BTN_POST_DRAW;
constexpr uint16_t kArrow = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_ON_PRESS;
constexpr uint16_t kPictured = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
constexpr uint16_t kName = BTN_ENABLED | BTN_PRE_DRAW | BTN_POST_DRAW;
// Acts on the press, so that PickSwapSlot notes the slot at the start of a drag; the release then
// decides where it lands.
constexpr uint16_t kPanel = BTN_ENABLED | BTN_ON_PRESS;

// DropSwapSlot goes into the last field of each record here, while EDIT_BUTTON leaves that field
// null because the editors' list has no panels to drag.
#define SELECT_BUTTON(flags, l, t, r, b, shape, help, click)                                          \
    {                                                                                                 \
        flags, l, t, r, b, shape, help, 0, ScenarioButtonBackground, DrawScenarioRow, click, nullptr, \
            ScenarioSelectHover, DropSwapSlot                                                         \
    }
#define SELECT_ROW(i) SELECT_BUTTON(kRow, 83, 116 + 37 * (i), 268, 116 + 37 * (i) + 23, -1, 266, SelectScenarioRow)
// SlotOfButton divides by three, so a slot must keep exactly these three records in a row. The
// panel's rectangle encloses the other two.
#define SELECT_SLOT(s)                                                                              \
    SELECT_BUTTON(kPictured, 348 + 113 * (s), 488, 380 + 113 * (s), 512, 342, 291, SlotArmyButton), \
        SELECT_BUTTON(kName, 320 + 113 * (s), 378, 407 + 113 * (s), 401, -1, 84, SlotNameButton),   \
        SELECT_BUTTON(kPanel, 311 + 113 * (s), 338, 415 + 113 * (s), 517, -1, -1, PickSwapSlot)

#define EDIT_BUTTON(flags, l, t, r, b, shape, help, click)                                                \
    {                                                                                                     \
        flags, l, t, r, b, shape, help, 0, ScenarioButtonBackground, DrawScenarioListRow, click, nullptr, \
            ScenarioListHover, nullptr                                                                    \
    }

}  // namespace

// clang-format off
ButtonRecord gScenarioSelectButtons[] = {
    SELECT_ROW(0), SELECT_ROW(1), SELECT_ROW(2), SELECT_ROW(3), SELECT_ROW(4),
    SELECT_ROW(5), SELECT_ROW(6), SELECT_ROW(7), SELECT_ROW(8), SELECT_ROW(9),
    SELECT_BUTTON(kArrow, 125, 491, 149, 511, 335, 268, ScrollScenarioListDown),
    SELECT_BUTTON(kArrow, 201, 491, 225, 511, 341, 267, ScrollScenarioListUp),
    SELECT_BUTTON(kArrow, 501, 302, 525, 322, 335, 270, ScrollDescriptionDown),
    SELECT_BUTTON(kArrow, 538, 302, 562, 322, 341, 269, ScrollDescriptionUp),
    SELECT_SLOT(0), SELECT_SLOT(1), SELECT_SLOT(2), SELECT_SLOT(3),
    SELECT_BUTTON(kPictured, 605, 548, 676, 590, 337, 26, BackButton),
    SELECT_BUTTON(kPictured, 678, 548, 749, 590, 334, 58, ScenarioPlayButton),
    SELECT_BUTTON(BTN_ENABLED, 0, 0, 800, 600, -1, -1, nullptr),
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// std::size counts the closing BTN_END record as well.
const bool kScenarioSelectButtonsRemembered = RememberTableStart(gScenarioSelectButtons, std::size(gScenarioSelectButtons));
}  // namespace

// The order differs from the selection table: back and play follow the five rows at 5 and 6, the
// arrows are 7 to 10, and DrawScenarioListRow expects the three captions at 11 to 13.
ButtonRecord gScenarioListButtons[] = {
    EDIT_BUTTON(kRow, 308, 116, 496, 142, -1, 266, SelectScenarioRow),
    EDIT_BUTTON(kRow, 308, 153, 496, 179, -1, 266, SelectScenarioRow),
    EDIT_BUTTON(kRow, 308, 191, 496, 217, -1, 266, SelectScenarioRow),
    EDIT_BUTTON(kRow, 308, 228, 496, 254, -1, 266, SelectScenarioRow),
    EDIT_BUTTON(kRow, 308, 266, 496, 292, -1, 266, SelectScenarioRow),
    EDIT_BUTTON(kPictured, 605, 548, 676, 590, 337, 26, BackButton),
    EDIT_BUTTON(kPictured, 678, 548, 749, 590, 334, 33, ScenarioPlayButton),
    EDIT_BUTTON(kPictured, 426, 304, 450, 324, 341, 267, ScrollEditListUp),
    EDIT_BUTTON(kPictured, 351, 304, 375, 324, 335, 268, ScrollEditListDown),
    EDIT_BUTTON(kPictured, 426, 490, 450, 510, 341, 269, ScrollDescriptionUp),
    EDIT_BUTTON(kPictured, 351, 490, 375, 510, 335, 270, ScrollDescriptionDown),
    EDIT_BUTTON(BTN_GREYED | BTN_NO_HOVER | BTN_POST_DRAW, 210, 15, 589, 38, -1, 264, nullptr),
    EDIT_BUTTON(BTN_GREYED | BTN_NO_HOVER | BTN_POST_DRAW, 308, 84, 493, 107, -1, 265, nullptr),
    EDIT_BUTTON(BTN_GREYED | BTN_NO_HOVER | BTN_POST_DRAW, 308, 345, 493, 368, -1, 95, nullptr),
    EDIT_BUTTON(BTN_GREYED, 0, 0, 800, 600, -1, -1, nullptr),
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

namespace {
const bool kScenarioListButtonsRemembered = RememberTableStart(gScenarioListButtons, std::size(gScenarioListButtons));
}  // namespace

namespace {

ButtonRecord* Table() { return InEditList() ? gScenarioListButtons : gScenarioSelectButtons; }

// The button under the mouse as this screen last saw it.
int16_t gHovered = -1;

void ScenarioButtonBackground(int16_t button) {
    const ButtonRecord* table = Table();
    if (button < 0) return;
    const ButtonRecord& b = table[button];
    // Restoring this one would paint the background over everything already drawn.
    if (b.right - b.left >= 799) return;  // the whole-screen button
    RepaintFromBackground(b.left, b.top, b.right + 1, b.bottom + 1);
}

// Prints the title without touching the background, so the hover routine can recolour a row in
// place. It reads the selection table and does not suit the editors' list.
void PrintRowTitle(int16_t row, int32_t colour) {
    const FileListRecord* entry = RowEntry(row);
    if (entry == nullptr || entry->title == nullptr) return;
    const ButtonRecord& b = gScenarioSelectButtons[row];
    SelectTextColor(colour);
    PrintAt(b.left + 11, b.top + 7, &gScreenTarget, "%s", entry->title);
    SelectTextColor(0);
}

void DrawScenarioRow(int16_t button) {
    if (button < 0 || button >= kSelectRows) return;
    const FileListRecord* entry = RowEntry(button);
    if (entry == nullptr) return;
    int32_t colour = 12;
    // The selected row keeps its colour under the pointer, since this test comes before the hover
    // test. With the list scrolled to 10, row 3 stands for entry 13.
    if (button + gScenarioListTop == gSelectedScenario) {
        colour = 4;
    } else if (button == gHotSpotIx) {
        colour = 13;
    }
    PrintRowTitle(button, colour);
}

void DrawScenarioListRow(int16_t button) {
    const ButtonRecord& b = gScenarioListButtons[button];
    if (button >= 0 && button < kEditRows) {
        const FileListRecord* entry = RowEntry(button);
        if (entry == nullptr || entry->title == nullptr) return;
        const bool hovered = button == gHotSpotIx;
        int32_t colour = 0;
        if (button + gScenarioListTop == gSelectedScenario) {
            // The editors' list marks its selection with this bar instead of BTN_CHECKED, and it
            // has to be drawn before the title that stands on it.
            DrawShape(&gScreenTarget, Art(), 14, b.left, b.top);
            colour = hovered ? 16 : 17;
        } else {
            colour = hovered ? 16 : 13;
            // Comes after the hover colour and replaces it, so an unselected scenario from the
            // user's folder looks the same with and without the pointer.
            if (entry->source == LIST_USER_SCENARIO_DIR) colour = 4;
        }
        SelectTextColor(colour);
        PrintCentered(b.left, b.top + 7, b.right, b.bottom, &gScreenTarget, "%s", entry->title);
        SelectTextColor(0);
        return;
    }
    // The captions are greyed and take no hover; their help index serves as the number of the text
    // to print.
    if (button >= 11 && button <= 13) {
        if (const char* text = GuiText(b.helpText)) {
            SelectTextColor(17);
            PrintCentered(b.left, b.top, b.right, b.bottom, &gScreenTarget, "%s", text);
            SelectTextColor(0);
        }
    }
}

void RedrawScenarioRows() {
    const int16_t rows = InEditList() ? kEditRows : kSelectRows;
    for (int16_t row = 0; row < rows; ++row) {
        if (!InEditList()) {
            ButtonRecord& b = gScenarioSelectButtons[row];
            // The check mark belongs to the entry, not the row, so it is worked out anew at each
            // redraw: with entry 12 selected, row 2 carries it at top 10, and no row does at top
            // 0.
            if (row + gScenarioListTop == gSelectedScenario) {
                b.flags |= BTN_CHECKED;
            } else {
                b.flags &= static_cast<uint16_t>(~BTN_CHECKED);
            }
        }
        DrawButton(row);
    }
}

void DrawScenarioDescription() {
    // The target is taken anew for each drawing, so the pane does not keep a surface from an
    // earlier one.
    gPaneRect.surface = gBackSurface;
    // The pane is cleared before the tests below, which leaves it blank when nothing is selected
    // or the entry has no description.
    RepaintFromBackground(gPaneRect.left, gPaneRect.top, gPaneRect.right, gPaneRect.bottom);
    const FileListRecord* entry = SelectedEntry();
    if (entry == nullptr || entry->description == nullptr) return;
    SelectTextColor(12);
    PrintWrapped(gPaneScroll, entry->description, &gPaneRect, 0);
    SelectTextColor(0);
}

void DrawPlayerSlots() {
    const FileListRecord* entry = SelectedEntry();
    for (int s = 0; s < 4; ++s) {
        // Slots stand 113 pixels apart, so the panel of slot 2 begins at 311 + 226 = 537.
        const int32_t x = 113 * s;
        RepaintFromBackground(311 + x, 338, 416 + x, 518);
        if (const char* caption = GuiText(288)) {
            PrintCentered(315 + x, 417, 411 + x, 440, &gScreenTarget, "%s", caption);
        }
        // Without a selection there is no budget to show, and the panel holds just its caption.
        if (entry == nullptr) continue;
        if (s == gMySlot) {
            DrawShape(&gScreenTarget, Art(), 3, 311 + x, 338);
            PrintCentered(320 + x, 378 + 7, 407 + x, 401, &gScreenTarget, "%s", gPlayerName);
        }
        // Centred on the budget's box, with room for four digits.
        PrintCentered(338 + x, 447 + 4, 389 + x, 469, &gScreenTarget, "%d", entry->sides[s].gloryBudget);
    }
    for (int s = 0; s < 4; ++s) {
        DrawButton(ArmyButton(s));
        DrawButton(NameButton(s));
    }
}

// The army and name buttons work for the player's own slot alone; call this after gMySlot changes
// and before the slots are drawn.
void UpdateSlotButtons() {
    if (InEditList()) return;
    for (int s = 0; s < 4; ++s) {
        const uint8_t mine = s == gMySlot ? 1 : 0;
        EnableTableButton(gScenarioSelectButtons, NameButton(s), mine);
        EnableTableButton(gScenarioSelectButtons, ArmyButton(s), mine);
    }
}

// The text's row starts at 559; tall letters reach a few lines above it.
void RepaintHelpStrip() { RepaintFromBackground(30, 554, 542, 578); }

void ScenarioSelectHover() {
    const int16_t button = gHotSpotIx;
    // Acts on a change of button alone. The whole-screen button at the end of the table has no
    // help, so moving onto it resets the old button and empties the strip.
    if (button == gHovered || button < 0) return;
    const int16_t old = gHovered;
    gHovered = button;
    // Rows, back and play are the ones that get a hover look below, so they are the ones to put
    // back.
    if ((old >= 0 && old < kSelectRows) || old == kSelectBack || old == kSelectPlay) DrawButton(old);
    if (button < kSelectRows && RowEntry(button) != nullptr) PrintRowTitle(button, 17);
    if (button == kSelectBack || button == kSelectPlay) DrawHoverButton();
    RepaintHelpStrip();
    if (const char* help = GuiText(gScenarioSelectButtons[button].helpText)) {
        PrintAt(30, 559, &gScreenTarget, "%s", help);
    }
}

void ScenarioListHover() {
    const int16_t button = gHotSpotIx;
    if (button == gHovered || button < 0) return;
    const int16_t old = gHovered;
    gHovered = button;
    if (old >= 0 && old <= kEditPlay) DrawButton(old);
    if (button <= kEditPlay) DrawHoverButton();
    if (const char* help = GuiText(gScenarioListButtons[button].helpText)) {
        SelectTextColor(13);
        PrintInTextBox(93, "%s", help);
        SelectTextColor(0);
    } else {
        ClearTextBox(93);
    }
    gScreenDirty = 1;
}

// A release that ends a drag of a slot panel is a drop, whatever button it
// lands on: the drag must not press the button under it.
bool FinishDrag() {
    // Handlers that run on a release call this first and stop when it returns true.
    if (gSwapSlot == -1) return false;
    DropSwapSlot();
    return true;
}

// Reads the clicked scenario and refreshes all that depends on it. The play button is wiped first
// and drawn again after a successful read, so it stays away when the file cannot be read.
void SelectScenarioRow() {
    if (FinishDrag()) return;
    const int16_t row = gHotSpotIx;
    // An empty row selects nothing: its entry holds no scenario.
    if (RowEntry(row) == nullptr) return;
    ScenarioButtonBackground(InEditList() ? kEditPlay : kSelectPlay);
    gSelectedScenario = static_cast<int16_t>(row + gScenarioListTop);
    // Cleared before the read, so a failure cannot leave the mark of the scenario chosen before.
    gSelectedScenarioLoaded = 0;
    gWhichPlayerAmI = 0;
    gMySlot = 0;
    FileListRecord& entry = gFileList[gSelectedScenario];
    char path[kPathMax];
    EntryPath(entry, path, sizeof path);
    bool loaded = false;
    if (gScenarioEditing) {
        uint8_t userDir = 0;
        // The text is freed at once: in the editor this call merely shows whether the file can be
        // read, and the pane prints the entry's own description.
        char* text = LoadScenarioInfoText(path, &userDir);
        loaded = text != nullptr;
        MemFree(text);
    } else {
        SetWaitCursor();
        // The flag is up just for the duration of LoadScenario. Left at 1 it would send the next
        // row click and BeginScenarioPlay down their editor branches.
        gScenarioEditing = 1;
        loaded = LoadScenario(path, 0, 0, 1, 0);
        gScenarioEditing = 0;
        gSelectedScenarioLoaded = loaded ? 1 : 0;
    }
    gPaneRect.surface = gBackSurface;
    // Counted with the pane's own rectangle, because the wrapping depends on it;
    // ScrollDescriptionDown takes its limit from the result.
    gPaneLineCount = entry.description != nullptr ? CountTextLines(entry.description, &gPaneRect) : 0;
    if (loaded) DrawButton(InEditList() ? kEditPlay : kSelectPlay);
    DrawScenarioDescription();
    RedrawScenarioRows();
    UpdateSlotButtons();
    if (!InEditList()) DrawPlayerSlots();
    SetCursorShape(0);
    gScreenDirty = 1;
}

// Moves the list by a whole page; a negative step goes towards the start. The selection is left
// alone and may scroll out of view.
void ScrollList(int16_t step) {
    if (step < 0) {
        gScenarioListTop = static_cast<int16_t>(gScenarioListTop + step);
    } else {
        gScenarioListTop = static_cast<int16_t>(gScenarioListTop + step);
        // Keeps the last page full: with 23 entries and a step of 10 the top goes 0, 10, then 20,
        // which is pulled back to 13. With 6 entries it becomes -4, and the test below makes that
        // 0.
        if (gScenarioListTop + step >= gScenarioCount) gScenarioListTop = static_cast<int16_t>(gScenarioCount - step);
    }
    if (gScenarioListTop < 0) gScenarioListTop = 0;
    RedrawScenarioRows();
    gScreenDirty = 1;
}

void ScrollEditListUp() {
    if (!FinishDrag()) ScrollList(-kEditRows);
}
void ScrollEditListDown() {
    if (!FinishDrag()) ScrollList(kEditRows);
}

void ScrollDescriptionUp() {
    if (FinishDrag()) return;
    gPaneScroll = static_cast<int16_t>(gPaneScroll - 1);
    if (gPaneScroll < 0) gPaneScroll = 0;
    DrawScenarioDescription();
    gScreenDirty = 1;
}

void ScrollDescriptionDown() {
    if (FinishDrag()) return;
    gPaneScroll = static_cast<int16_t>(gPaneScroll + 1);
    // Stops when the last line reaches the foot of the pane: 15 lines allow a scroll of at most 4.
    // A text shorter than the pane gives a negative value, which the next test turns into 0.
    if (gPaneScroll + kPaneLines > gPaneLineCount) gPaneScroll = static_cast<int16_t>(gPaneLineCount - kPaneLines);
    if (gPaneScroll < 0) gPaneScroll = 0;
    DrawScenarioDescription();
    gScreenDirty = 1;
}

// The slot whose army button, name field or panel holds the button, -1 none.
int SlotOfButton(int16_t button) {
    // Slots hold the buttons 14 to 25: button 20 gives (20 - 14) / 3 = 2, while 26, the back
    // button, gives -1.
    if (button < kFirstSlotButton || button >= kFirstSlotButton + 12) return -1;
    return (button - kFirstSlotButton) / 3;
}

void SlotArmyButton() {
    if (FinishDrag()) return;
    const int slot = SlotOfButton(gHotSpotIx);
    if (slot < 0) return;
    // Set before the mode changes, so army management opens for this slot.
    // InitScenarioSelectScreen returns early when coming back from there, which keeps the list and
    // the selection.
    gWhichPlayerAmI = static_cast<int8_t>(slot);
    gMultiPlayerTable[slot].army = 2;
    SetGameMode(GAME_MANAGE, 1);
}

// Draws the name both while it is typed, as the callback of InputText, and once after the entry;
// gEditingSlotName decides between the edit field and the plain centred text.
void DrawSlotNameField(const char* text) {
    const int16_t button = NameButton(gMySlot);
    const ButtonRecord& b = gScenarioSelectButtons[button];
    ScenarioButtonBackground(button);
    SurfaceRect field = {b.left, b.top + 7, b.right, b.bottom, gBackSurface};
    if (gEditingSlotName) {
        PrintEditField(0, text, &field);
    } else {
        PrintCentered(b.left, b.top + 7, b.right, b.bottom, &gScreenTarget, "%s", text);
    }
    AddDirtyRect(b.left, b.top, b.right, b.bottom);
}

void SlotNameButton() {
    if (FinishDrag()) return;
    if (SlotOfButton(gHotSpotIx) != gMySlot) return;
    // Raised before InputText, whose callback reads it, and lowered again before the last drawing
    // so that the name appears in its plain form.
    gEditingSlotName = 1;
    const bool ok = InputText(12, 0, nullptr, DrawSlotNameField);
    if (ok && gEditText[0] != '\0' && !gEditAborted) {
        std::snprintf(gPlayerName, sizeof gPlayerName, "%s", gEditText);
    }
    gEditingSlotName = 0;
    DrawSlotNameField(gPlayerName);
    // Comes last, when the name is stored and the editing flag is down, because the click may act
    // on another button.
    ReplayPendingClick();
}

void PickSwapSlot() {
    const int slot = SlotOfButton(gHotSpotIx);
    if (slot >= 0) gSwapSlot = static_cast<int16_t>(slot);
}

// Ends a drag: over a slot the two are swapped, anywhere else nothing moves. Setting gSwapSlot
// back to -1 makes a second call for the same release harmless, since both a button's record and
// FinishDrag can lead here.
void DropSwapSlot() {
    const int target = SlotOfButton(gHotSpotIx);
    if (gSwapSlot != -1 && target >= 0) SwapPlayerSlots(gSwapSlot, static_cast<int16_t>(target));
    gSwapSlot = -1;
}

void ScenarioPlayButton() {
    if (FinishDrag()) return;
    BeginScenarioPlay();
}

void BackButton() {
    if (FinishDrag()) return;
    LeaveScenarioSelectScreen();
}

// The map of a scenario: the ".map" beside it, else the map its header names,
// from the scenario folder. The header's name comes from a file: it is cut
// to its field and refused when it would lead out of the folder.
bool LoadScenarioMap(const char* scenarioPath) {
    if (LoadMapFile(scenarioPath, 0)) return true;
    // The header's field may be filled to its last byte without a terminator; the extra zero byte
    // ends the string in that case.
    char name[sizeof gScenario.mapName + 1] = {};
    std::memcpy(name, gScenario.mapName, sizeof gScenario.mapName);
    if (name[0] == '\0' || std::strpbrk(name, "/\\:") != nullptr || std::strstr(name, "..") != nullptr) return false;
    return LoadMapFile(name, 1);
}

// Frees the unit picture sets no unit of the battle uses; the used ones are
// flagged in `used` (by their position in the icon-name dictionary).
void MarkUsedUnitShapes(uint8_t used[kMaxShapeNames]) {
    // The caller hands over an uninitialised array, so it must be cleared before the marks are
    // set.
    std::memset(used, 0, kMaxShapeNames);
    for (auto& units : gUnits) {
        for (UnitRecord& unit : units) {
            // Units below this status take no part in the battle, and their pictures do not count
            // as used.
            if (unit.status < UNIT_ARMY) continue;
            const EquipRecord* equipment = unit.Equipment();
            char name[sizeof equipment->iconName + 1] = {};
            std::memcpy(name, equipment->iconName, sizeof equipment->iconName);
            int16_t position = 0;
            if (FindShapeName(name, &position) && position >= 0 && position < kMaxShapeNames) used[position] = 1;
        }
    }
    for (int i = 0; i < kMaxShapeNames; ++i) {
        if (!used[i]) FreeShapeTable(&gUnitShapes[i]);
    }
}

}  // namespace

void RefreshScenarioRows() { RedrawScenarioRows(); }

void InitScenarioSelectScreen() {
    gNetworkGame = 0;
    SetButtonTable(Table());
    // The pane rectangle is shared by all drawing and counting of the description, so it is set on
    // every entry, even when the early return below keeps the rest.
    gPaneRect = InEditList() ? kEditPane : kSelectPane;
    gPaneRect.surface = gBackSurface;
    gHovered = -1;
    const int32_t prev = gPrevGameMode;
    // These modes interrupt the screen and come back to it; rebuilding here would throw away the
    // list, the selection and the swapped slots.
    if (prev == GAME_WAIT || prev == GAME_MESSAGE_BOX || prev == GAME_TEXT_INPUT || prev == GAME_SAVE ||
        prev == GAME_LOAD || prev == GAME_MANAGE) {
        return;
    }
    // The value -1 is left by a battle with more than one human player; the first slot is taken
    // again then.
    if (gWhichPlayerAmI == -1) {
        gWhichPlayerAmI = 0;
        gMySlot = 0;
    } else {
        gWhichPlayerAmI = static_cast<int8_t>(gMySlot);
    }
    UpdateSlotButtons();
    gSlotComputer[0] = 0;
    gSlotComputer[1] = gSlotComputer[2] = gSlotComputer[3] = 1;
    for (MultiPlayerEntry& entry : gMultiPlayerTable) entry.army = 0;
    gScenarioListTop = 0;
    gSelectedScenario = -1;
    gSelectedScenarioLoaded = 0;
    gSwapSlot = -1;
    for (int32_t& mod : gPrestigeMod) mod = 100;
    // Comes after the selection is cleared, because an index into the previous list means nothing
    // in the new one.
    BuildScenarioList(InEditList() ? 0 : 2);
}

void DrawScenarioSelectScreen() {
    // Later changes are painted by the handlers that make them, so a clean panel needs no work
    // here.
    if (!gPanelDirty) return;
    DrawShape(&gScreenTarget, Art(), 1, 0, 0);
    const std::pair<int, RECT> captions[] = {
        {252, {210, 18, 589, 38}}, {266, {83, 81, 268, 101}}, {95, {422, 79, 641, 103}}};
    SelectTextColor(17);
    for (const auto& [text, r] : captions) {
        if (const char* caption = GuiText(text)) {
            PrintCentered(r.left, r.top + 3, r.right, r.bottom, &gScreenTarget, "%s", caption);
        }
    }
    SelectTextColor(0);
    DrawButtonTable(gScenarioSelectButtons);
    gPanelDirty = 0;
    // The table was drawn with the check marks of the last redraw; this pass brings them in line
    // with the selection.
    RedrawScenarioRows();
    DrawScenarioDescription();
    DrawPlayerSlots();
}

void DrawScenarioListScreen() {
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, Art(), 11, 0, 0);
        gPanelDirty = 0;
    }
    DrawButtonTable(gScenarioListButtons);
    RedrawScenarioRows();
    DrawScenarioDescription();
}

void LeaveScenarioSelectScreen() {
    // Entries and their strings are not to be used after this; a new arrival from the war room
    // builds the list again.
    FreeScenarioList();
    SetGameMode(GAME_WAR_ROOM, 1);
}

// Needs no FinishDrag, unlike the editors' arrows: the selection table's arrows act on the press,
// and a drag ends with a release.
void ScrollScenarioListUp() { ScrollList(-kSelectRows); }

void ScrollScenarioListDown() { ScrollList(kSelectRows); }

void SwapPlayerSlots(int16_t a, int16_t b) {
    if (a == b || a < 0 || a > 3 || b < 0 || b > 3) return;
    // An unused side cannot trade places, and before a scenario is loaded this depends on what
    // gPlayers still holds.
    if (!gPlayers[a].active || !gPlayers[b].active) return;
    // The player follows his panel: in slot 0, a swap of 0 and 2 takes him to slot 2, and the
    // computer flags become 1, 1, 0, 1. The budgets on the panels come from the scenario entry by
    // position and stay where they are.
    if (gMySlot == a) {
        gMySlot = b;
    } else if (gMySlot == b) {
        gMySlot = a;
    }
    const PlayerSlot held = gPlayers[a];
    gPlayers[a] = gPlayers[b];
    gPlayers[b] = held;
    const uint8_t computer = gSlotComputer[a];
    gSlotComputer[a] = gSlotComputer[b];
    gSlotComputer[b] = computer;
    UpdateSlotButtons();
    DrawPlayerSlots();
    gScreenDirty = 1;
}

// Starts the selected scenario and returns 1, or returns 0 with the screen still usable. In the
// editor the whole scenario is loaded here; otherwise the row click has loaded it and just the map
// and the unit pictures remain.
uint8_t BeginScenarioPlay() {
    if (gSelectedScenario < 0 || gSelectedScenario >= gScenarioCount) return 0;
    // Kept in a local because the flag itself is changed further down, while the choice of branch
    // must hold to the end.
    const bool editing = gScenarioEditing != 0;
    // A scenario whose file could not be read when its row was chosen has
    // nothing in the tables to play.
    if (!editing && !gSelectedScenarioLoaded) return 0;
    const uint8_t editingOnEntry = gScenarioEditing;
    SetWaitCursor();
    StopMusic();
    // Picture surfaces of the screens before the battle are released before the map and the unit
    // pictures are loaded.
    ShapeTable* const released[] = {&gStartShapes,    &gBriefShapes,    &gBannerChShapes,
                                    &gBannersShapes,  &gCampaignShapes, &gMapOpenShapes,
                                    &gBriefMapShapes, &gPediaShapes,    &gBriefBtnShapes};
    for (ShapeTable* table : released) ReleaseShapeSurfaces(table);

    FileListRecord& entry = gFileList[gSelectedScenario];
    char path[kPathMax];
    EntryPath(entry, path, sizeof path);
    if (editing && entry.description != nullptr) {
        std::snprintf(gScenarioDescription, sizeof gScenarioDescription, "%.500s", entry.description);
    }
    ScenarioPlayer sides[kScenarioPlayers];
    // The path, the sides, the name and the description are copied while the entry exists;
    // FreeScenarioList below ends its life, and the reference must not be used after it.
    std::memcpy(sides, entry.sides, sizeof sides);
    std::snprintf(gBattleScenarioName, sizeof gBattleScenarioName, "%s",
                  entry.fileName != nullptr ? entry.fileName : "");
    FreeScenarioList();

    bool ok = false;
    if (editing) {
        ok = LoadScenario(path, 0, 1, 1, 1);
    } else {
        gScenarioEditing = 1;
        uint8_t used[kMaxShapeNames];
        // Runs before the map load, so that unused picture sets are gone before new ones come in;
        // the marked sets are preloaded once the map is there.
        MarkUsedUnitShapes(used);
        if (LoadScenarioMap(path)) {
            BuildObjectiveHexList();
            for (int i = 0; i < kMaxShapeNames; ++i) {
                if (used[i]) PreloadShapeTable(&gUnitShapes[i]);
            }
            ok = true;
            // Cleared on success alone; when the map fails, the failure path at the end puts the
            // entry value back.
            gScenarioEditing = 0;
        }
    }
    if (ok) {
        std::memset(gPlayerRecords, 0, sizeof gPlayerRecords);
        PlayScenarioMusic();
        bool humanSeen = false;
        for (int slot = 0; slot < 4; ++slot) {
            // A side without a race is not in the scenario: its slot is switched off and does not
            // count as a human one.
            if (sides[slot].race == 0) {
                gPlayers[slot].active = 0;
                continue;
            }
            gPlayers[slot].computer = gNetworkGame ? 0 : gSlotComputer[slot];
            if (gPlayers[slot].computer) continue;
            // A single human becomes the local player: flags 1, 1, 0, 1 give 2. From the second
            // human on the value is -1, and with none it keeps what it had.
            gWhichPlayerAmI = humanSeen ? -1 : static_cast<int8_t>(slot);
            humanSeen = true;
        }
        if (editing) {
            // The editor goes on to set up the sides, while a battle begins its first turn
            // straight away.
            SetGameMode(GAME_SCENARIO_SIDES, 1);
        } else {
            BeginScenarioTurns(1);
        }
        NewReplay();
        SetCursorShape(0);
        return 1;
    }
    gScenarioEditing = editingOnEntry;
    // The list was freed before the load, so it has to be built again, and the old selection no
    // longer points to anything. The loaded mark goes too, so play needs a new row click.
    BuildScenarioList(2);
    gSelectedScenario = -1;
    gSelectedScenarioLoaded = 0;
    gPanelDirty = 1;
    gScreenDirty = 1;
    SetCursorShape(0);
    return 0;
}
