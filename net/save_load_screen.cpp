// The save and load panel: its button table, the file list of a save kind,
// entering and drawing, the picked line and the arrows. What a chosen file
// is used for lives in save_load_actions.cpp.
#include "net/save_load_screen.h"

#include "editors/scenario_editor.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/saved_game.h"
#include "net/session.h"
#include "platform/clock.h"
#include "screens/battle_panel.h"
#include "screens/campaign.h"
#include "screens/screen_state.h"
#include "world/turns.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

// Runs the panel that lists files of one or more save kinds and lets one line be picked. Entering
// the screen chooses the kind from the editing state, gSaveLoadTarget, the game flags and the
// mode, so the target must be set before the mode changes. The list, its first shown entry and the
// picked index are shared state: the button table's callbacks turn a button number into a list
// entry through them. Clicks and arrows change that state and redraw the buttons, and OK or a
// later click on the picked line hands over to RunSaveLoadAction.
int16_t gSaveKind = 0;
int16_t gSaveLoadTarget = kSaveTargetGames;
uint8_t gSaveLoadSaving = 0;
int16_t gSaveListTop = 0;
int16_t gSaveListSelected = -1;
uint32_t gSaveClickTime = 0;
// Both the mode that closing the panel goes back to and the screen drawn beneath the panel.
int32_t gSaveLoadReturnMode = GAME_TITLE;
int16_t gSaveLoadTitle = 11;
// RunModalPanel loops until this is set. Cancel sets it together with gFileCancelled, which tells
// a cancelled panel from a completed one.
uint8_t gFileActionDone = 0;
uint8_t gFileCancelled = 0;
uint8_t gPlayerSaved[4] = {};
// Names and descriptions are heap strings owned by the list, so a caller that needs a name after
// FreeSaveFileList must copy it first.
DirFileEntry gSaveFileList[kSaveFileListSize] = {};
int16_t gSaveListCount = 0;

// Defined with the actions; the panel's OK and the second click run it.
void RunSaveLoadAction();

namespace {

constexpr int32_t kPanelLeft = 194;
constexpr int32_t kPanelTop = 81;
constexpr int16_t kDescriptionBox = 7;
constexpr int16_t kDownArrow = 8;
constexpr int16_t kUpArrow = 9;
constexpr int16_t kCancel = 10;
constexpr int16_t kOk = 11;
// In milliseconds, the unit of timeGetTime.
constexpr uint32_t kSecondClickDelay = 300;
// Indexed by save kind. The order matters, since EnterSaveLoadScreen picks kinds by number, for
// example 5 for ".scn" and 6 for ".arm".
constexpr const char* kKindExtensions[kSaveKindCount] = {".sav", ".csv", ".msv", ".eml", ".rpy", ".scn", ".arm"};

// The line under the pointer, -1 none.
int16_t gHoveredLine = -1;

void SaveLineClick();
void SaveLineHover();
void SaveLineBackground(int16_t button);
void SaveLineText(int16_t button);
void DescriptionText(int16_t button);
void SaveOkButton() { RunSaveLoadAction(); }

constexpr uint16_t kLine = BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;
constexpr uint16_t kPictured = BTN_PICTURE | BTN_PRE_DRAW;

#define SAVE_LINE(i)                                                                                               \
    {                                                                                                              \
        BTN_GREYED | kLine, 228, 146 + 20 * (i), 538, 164 + 20 * (i), -1, -1, 0, SaveLineBackground, SaveLineText, \
            SaveLineClick, nullptr, SaveLineHover, nullptr                                                         \
    }

}  // namespace

// The order is fixed: the seven lines come first so that a button number is also a line number,
// and the rest must match kDescriptionBox to kOk. Only Cancel starts enabled; the others wait for
// a list or a pick.
ButtonRecord gSaveLoadButtons[13] = {
    SAVE_LINE(0),
    SAVE_LINE(1),
    SAVE_LINE(2),
    SAVE_LINE(3),
    SAVE_LINE(4),
    SAVE_LINE(5),
    SAVE_LINE(6),
    {BTN_GREYED | kLine, 215, 310, 583, 377, -1, -1, 0, SaveLineBackground, DescriptionText, nullptr, nullptr,
     SaveLineHover, nullptr},
    {BTN_GREYED | kPictured, 552, 215, 579, 243, 353, -1, 0, SaveLineBackground, nullptr, ScrollSaveListDown, nullptr,
     SaveLineHover, nullptr},
    {BTN_GREYED | kPictured, 552, 177, 579, 205, 354, -1, 0, SaveLineBackground, nullptr, ScrollSaveListUp, nullptr,
     SaveLineHover, nullptr},
    {BTN_ENABLED | kPictured, 341, 395, 398, 428, 411, 27, 0, SaveLineBackground, nullptr, CloseSaveLoadScreen, nullptr,
     SaveLineHover, nullptr},
    {BTN_GREYED | kPictured, 402, 395, 459, 428, 413, 150, 0, SaveLineBackground, nullptr, SaveOkButton, nullptr,
     SaveLineHover, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// The constant exists so that the call runs during static initialisation. It stands below the
// table in the same source, so the table is filled in before it is remembered.
const bool kSaveLoadButtonsRemembered = RememberTableStart(gSaveLoadButtons, std::size(gSaveLoadButtons));

// Repaints a piece of the panel picture (screen rectangle, right and bottom
// edges excluded).
void RestorePanel(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, &gLoadSaveShapes, 0, kPanelLeft - left, kPanelTop - top);
}

void SaveLineBackground(int16_t button) {
    if (button < 0 || button >= kOk + 1) return;
    const ButtonRecord& b = gSaveLoadButtons[button];
    // Button edges are inclusive while RestorePanel excludes right and bottom, hence the added 1.
    RestorePanel(b.left, b.top, b.right + 1, b.bottom + 1);
}

const DirFileEntry* EntryOfLine(int16_t line) {
    const int32_t index = gSaveListTop + line;
    if (line < 0 || line >= kSaveListLines || index < 0 || index >= gSaveListCount) return nullptr;
    return &gSaveFileList[index];
}

void SaveLineText(int16_t button) {
    const DirFileEntry* entry = EntryOfLine(button);
    if (entry == nullptr || entry->name == nullptr) return;
    const ButtonRecord& b = gSaveLoadButtons[button];
    const int32_t index = gSaveListTop + button;
    // The picked colour wins over the hover colour, so the pointer does not hide which line is
    // picked.
    SelectTextColor(index == gSaveListSelected ? 15 : button == gHoveredLine ? 16 : 12);
    SurfaceRect target = {b.left + 10, b.top, b.right, b.bottom + 1, gBackSurface};
    PrintAt(0, 0, &target, "%s", entry->name);
    SelectTextColor(0);
}

void DescriptionText(int16_t) {
    if (gSaveListSelected < 0 || gSaveListSelected >= gSaveListCount) return;
    const char* text = gSaveFileList[gSaveListSelected].description;
    if (text == nullptr || text[0] == '\0') return;
    const ButtonRecord& b = gSaveLoadButtons[kDescriptionBox];
    SurfaceRect target = {b.left + 6, b.top + 4, b.right - 6, b.bottom, gBackSurface};
    SelectTextColor(12);
    PrintWrapped(0, text, &target, 0);
    SelectTextColor(0);
}

void SaveLineHover() {
    // Buttons from 7 up are no list lines and count as no hover; a hot spot of -1 passes through
    // as -1.
    const int16_t hovered = gHotSpotIx < kSaveListLines ? gHotSpotIx.load() : -1;
    if (hovered == gHoveredLine) return;
    const int16_t before = gHoveredLine;
    // Set before the redraws, because SaveLineText reads it to choose the colour of both the line
    // left and the line entered.
    gHoveredLine = hovered;
    if (before >= 0) DrawHotSpot(gSaveLoadButtons, before);
    if (hovered >= 0) DrawHotSpot(gSaveLoadButtons, hovered);
}

// The lines that show an entry are enabled, the others greyed.
void EnableLines() {
    for (int16_t line = 0; line < kSaveListLines; ++line) {
        EnableTableButton(gSaveLoadButtons, line, EntryOfLine(line) != nullptr ? 1 : 0);
    }
}

// Drops the pick together with all that hangs on it: the typed description, the checked mark, the
// description box and OK. Callers that pick a new line must do so afterwards.
void ClearSelection() {
    gSaveListSelected = -1;
    gSaveDescription[0] = '\0';
    for (int16_t line = 0; line < kSaveListLines; ++line) {
        gSaveLoadButtons[line].flags &= static_cast<uint16_t>(~BTN_CHECKED);
    }
    EnableTableButton(gSaveLoadButtons, kDescriptionBox, 0);
    EnableTableButton(gSaveLoadButtons, kOk, 0);
}

void RedrawList() {
    for (int16_t button = 0; button <= kOk; ++button) DrawHotSpot(gSaveLoadButtons, button);
}

void SaveLineClick() {
    const int16_t line = gHotSpotIx;
    if (EntryOfLine(line) == nullptr) return;
    const int16_t index = static_cast<int16_t>(gSaveListTop + line);
    const uint32_t now = plat::timeGetTime();
    if (index == gSaveListSelected) {
        // The signed difference keeps the comparison right when the tick counter wraps. After a
        // pick at 1000 the limit is 1300; a click at 1200 gives -100 and moves the limit to 1500,
        // and a click at 1501 runs the action.
        if (static_cast<int32_t>(now - gSaveClickTime) > 0) {
            RunSaveLoadAction();
        } else {
            gSaveClickTime = now + kSecondClickDelay;
        }
        return;
    }
    // Must come before the new index is stored, since it sets the index to -1 and unchecks the
    // line picked before.
    ClearSelection();
    gSaveListSelected = index;
    gSaveLoadButtons[line].flags |= BTN_CHECKED;
    EnableTableButton(gSaveLoadButtons, kDescriptionBox, 1);
    EnableTableButton(gSaveLoadButtons, kOk, 1);
    gSaveClickTime = now + kSecondClickDelay;
    RedrawList();
}

bool IsSavedGameKind(int16_t kind) { return kind >= 0 && kind <= 3; }

// Case-blind order of the names; the new-file line never takes part.
bool NameBefore(const DirFileEntry& a, const DirFileEntry& b) {
    return strcasecmp(a.name ? a.name : "", b.name ? b.name : "") < 0;
}

// Coming back from one of these modes is no fresh opening, so EnterSaveLoadScreen keeps the list,
// the pick and the scroll position.
bool IsOverlayReturn(int32_t mode) {
    return mode == GAME_WAIT || mode == GAME_MESSAGE_BOX || mode == GAME_TEXT_INPUT || mode == GAME_POPUP_TEXT ||
           mode == GAME_NOTICE;
}

}  // namespace

const char* SaveKindExtension(int16_t kind) { return kKindExtensions[kind >= 0 && kind < kSaveKindCount ? kind : 0]; }

void FreeSaveFileList() {
    FreeFileList(gSaveFileList, kSaveFileListSize);
    // Leaves no stale pointers or flags behind; BuildSaveFileList reads the first entry's flag
    // even when the list is empty.
    std::memset(gSaveFileList, 0, sizeof gSaveFileList);
    gSaveListCount = 0;
}

// Fills the list in three steps: the new-file line when saving, the folder's matching files, then
// sorting and descriptions. Without `reset`, a loading screen appends to what is there, which lets
// several kinds share one list.
void BuildSaveFileList(int16_t kind, uint8_t reset) {
    if (kind < 0 || kind >= kSaveKindCount) kind = 0;
    if (reset || gSaveLoadSaving) FreeSaveFileList();
    if (gSaveLoadSaving && gSaveListCount == 0) {
        const char* label = gGuiText[108] != nullptr ? gGuiText[108] : "";
        DirFileEntry& line = gSaveFileList[0];
        // A heap copy, because AskNewName releases the name with MemFree when it puts the typed
        // one in. The zeroed extra byte ends the string.
        line.name = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(std::strlen(label)) + 1, 1));
        if (line.name != nullptr) std::memcpy(line.name, label, std::strlen(label));
        // Marks the new-file line: it stays out of the sort, has no description read, and makes
        // RunSaveLoadAction ask for a name.
        line.flag = 1;
        gSaveListCount = 1;
    }
    const char* folder = gSaveKindDirs[kind];
    if (folder != nullptr) {
        char pattern[16];
        std::snprintf(pattern, sizeof pattern, "*%s", SaveKindExtension(kind));
        // The list holds kSaveFileListSize entries; the folder's further files
        // are not shown.
        gSaveListCount =
            static_cast<int16_t>(gSaveListCount + ListDirectoryFiles(&gSaveFileList[gSaveListCount], folder, pattern, 0,
                                                                     kSaveFileListSize - gSaveListCount));
    }
    const int16_t sortFrom = gSaveFileList[0].flag ? 1 : 0;
    // Sorts the whole list and not just the files added, so kinds gathered by several calls end up
    // mixed by name.
    std::stable_sort(gSaveFileList + sortFrom, gSaveFileList + gSaveListCount, NameBefore);
    if (!IsSavedGameKind(kind) || folder == nullptr) return;
    // Only saved games carry a description; the other kinds' files would
    // give whatever bytes stand at its place.
    for (int16_t i = sortFrom; i < gSaveListCount; ++i) {
        DirFileEntry& entry = gSaveFileList[i];
        if (entry.flag || (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) || entry.name == nullptr) continue;
        char path[kPathMax];
        MakePathInDir(entry.name, folder, path);
        // An entry gathered by an earlier call may already hold a description, which would leak if
        // it were just overwritten.
        MemFree(entry.description);
        entry.description = ReadSaveDescription(path);
    }
}

void EnterSaveLoadScreen() {
    SetButtonTable(gSaveLoadButtons);
    gHoveredLine = -1;
    if (!IsOverlayReturn(gPrevGameMode)) {
        gSaveListSelected = -1;
        // The file-options panel is itself opened from another screen, so closing goes back to
        // that screen, or to the hex editor while a scenario is edited.
        if (gPrevGameMode == GAME_FILE_OPTIONS) {
            gSaveLoadReturnMode = gScenarioEditing ? GAME_HEX_EDIT : gFileOptReturnMode;
        } else {
            gSaveLoadReturnMode = gPrevGameMode;
        }
        // Must be set before the list is built, since BuildSaveFileList reads it to decide on the
        // new-file line.
        gSaveLoadSaving = gGameMode != GAME_LOAD ? 1 : 0;
        if (gScenarioEditing || gSaveLoadTarget == kSaveTargetScenario) {
            gSaveKind = 5;
            BuildSaveFileList(gSaveKind, 1);
        } else if (gSaveLoadTarget == kSaveTargetArmy) {
            gSaveKind = 6;
            BuildSaveFileList(gSaveKind, 1);
        } else if (gEmailGame) {
            gSaveKind = 3;
            BuildSaveFileList(gSaveKind, 1);
        } else if (!gSaveLoadSaving) {
            // Loading offers kinds 0, 1 and 2 in one list: the first call empties it, the next two
            // append.
            BuildSaveFileList(0, 1);
            BuildSaveFileList(1, 0);
            BuildSaveFileList(2, 0);
            gSaveKind = 1;
        } else {
            gSaveKind = gNetworkGame ? 2 : gCampaignGame ? 1 : 0;
            BuildSaveFileList(gSaveKind, 1);
        }
        EnableTableButton(gSaveLoadButtons, kDownArrow, gSaveListCount > 4 ? 1 : 0);
        EnableTableButton(gSaveLoadButtons, kUpArrow, 0);
        // The button table outlives the panel, so checked marks from an earlier visit have to be
        // removed here.
        ClearSelection();
        gSaveListTop = 0;
        gPanelDirty = 1;
        gScreenDirty = 1;
    }
    // Needs the final gSaveListTop and list count, and also runs on the return from an overlay.
    EnableLines();
}

void DrawSaveLoadScreen() {
    if (gPanelDirty || gScreenDirty) {
        // The screen the panel was opened from, then the panel over it.
        const int32_t under = gSaveLoadReturnMode;
        // The panel's own mode, numbers outside the mode range and the file-options panel are not
        // drawn beneath.
        if (under != gGameMode && under >= 0 && under < kGameModeCount && under != GAME_FILE_OPTIONS) {
            gPanelDirty = 1;
            DrawGameModeScreen(under);
        }
        DrawShape(&gScreenTarget, &gLoadSaveShapes, 0, kPanelLeft, kPanelTop);
        const char* title = gSaveLoadTitle >= 0 && gSaveLoadTitle < 31 && gLoadSaveText[gSaveLoadTitle]
                                ? gLoadSaveText[gSaveLoadTitle]
                                : "";
        SelectTextColor(12);
        PrintCentered(337, 97, 462, 115, &gScreenTarget, "%s", title);
        SelectTextColor(0);
        gPanelDirty = 0;
    }
    DrawButtonTable(gSaveLoadButtons);
}

void ScrollSaveListDown() {
    // The checked mark belongs to a button and not to a file, so after a scroll it would point at
    // another entry.
    ClearSelection();
    if (gSaveListTop + kSaveListLines < gSaveListCount) {
        ++gSaveListTop;
        EnableTableButton(gSaveLoadButtons, kUpArrow, 1);
    }
    // With 9 files the last top is 2, as 2 + 7 reaches the count; the arrow is greyed there.
    if (gSaveListTop + kSaveListLines >= gSaveListCount) EnableTableButton(gSaveLoadButtons, kDownArrow, 0);
    EnableLines();
    RedrawList();
}

void ScrollSaveListUp() {
    ClearSelection();
    if (gSaveListTop > 0) {
        --gSaveListTop;
        EnableTableButton(gSaveLoadButtons, kDownArrow, 1);
    }
    if (gSaveListTop == 0) EnableTableButton(gSaveLoadButtons, kUpArrow, 0);
    EnableLines();
    RedrawList();
}

void CloseSaveLoadScreen() {
    FreeSaveFileList();
    gFileCancelled = 1;
    gFileActionDone = 1;
    // Only the games screen changes mode itself. For the modal targets RunModalPanel sees
    // gFileActionDone and puts the caller's mode and table back.
    if (gSaveLoadTarget == kSaveTargetGames) SetGameMode(gScenarioEditing ? GAME_HEX_EDIT : gSaveLoadReturnMode, 1);
}

void ResetSaveLoadGlobals() {
    // Comes first so that the strings are released while the list still points to them.
    FreeSaveFileList();
    gSaveKind = 0;
    gSaveLoadTarget = kSaveTargetGames;
    gSaveLoadSaving = 0;
    gSaveListTop = 0;
    gSaveListSelected = -1;
    gSaveClickTime = 0;
    gSaveLoadReturnMode = GAME_TITLE;
    gSaveLoadTitle = 11;
    gFileActionDone = 0;
    gFileCancelled = 0;
    std::memset(gPlayerSaved, 0, sizeof gPlayerSaved);
    gHoveredLine = -1;
}
