// The map chooser (mode 19): a 17-line list of the scenario folder's maps
// with a scroll bar, and the loading of the chosen one into the scenario the
// editor works on.
#include "screens/map_chooser.h"

#include "screens/screen_state.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/small_ui.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "platform/files.h"
#include "world/map_file.h"
#include "world/scenario_list.h"
#include "world/scenario_file.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

int16_t gMapCount = 0;
int16_t gMapListTop = 0;
int16_t gSelectedMap = -1;

namespace {

constexpr int16_t kScrollUp = 17;
constexpr int16_t kScrollDown = 18;
constexpr int16_t kThumb = 19;
constexpr int16_t kTrack = 20;
constexpr int32_t kTrackTop = 62;
constexpr int32_t kTrackBottom = 405;
constexpr int16_t kHelpBox = 123;
constexpr RECT kHelpLine = {272, 520, 761, 539};
constexpr int32_t kBackgroundFrame = 1;
constexpr int32_t kThumbFrame = 2;

int16_t gHovered = -1;
// The scroll bar's metrics, kept by the scroll bar routines.
int32_t gStepX100 = 0;
int16_t gSteps = 0;

void MapListButtonBackground(int16_t button);
void DrawMapListLine(int16_t button);
void MapListHover();
void ChooseMapLine();
void MapListTrackClick();
void MapListThumbDrag();

constexpr uint16_t kLine = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;
constexpr uint16_t kArrow = BTN_ENABLED | BTN_ON_PRESS | BTN_PRE_DRAW;
constexpr uint16_t kThumbFlags = BTN_ENABLED | BTN_PRE_DRAW | BTN_POST_DRAW;
// The track is drawn after the thumb: it repaints nothing, so that the
// thumb stays on it.
constexpr uint16_t kTrackFlags = BTN_ENABLED;
constexpr uint16_t kPictured = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;

#define MAP_BUTTON(flags, l, t, r, b, shape, help, click, right, hover) \
    { flags, l, t, r, b, shape, help, 0, MapListButtonBackground, DrawMapListLine, click, right, hover, nullptr }
#define MAP_LINE(i) \
    MAP_BUTTON(kLine, 25, 38 + 23 * (i), 325, 61 + 23 * (i), 324, 40, ChooseMapLine, nullptr, MapListHover)

}  // namespace

// clang-format off
ButtonRecord gMapListButtons[] = {
    MAP_LINE(0), MAP_LINE(1), MAP_LINE(2), MAP_LINE(3), MAP_LINE(4), MAP_LINE(5),
    MAP_LINE(6), MAP_LINE(7), MAP_LINE(8), MAP_LINE(9), MAP_LINE(10), MAP_LINE(11),
    MAP_LINE(12), MAP_LINE(13), MAP_LINE(14), MAP_LINE(15), MAP_LINE(16),
    MAP_BUTTON(kArrow, 325, 38, 349, 62, -1, -1, ScrollMapListUp, nullptr, MapListHover),
    MAP_BUTTON(kArrow, 325, 406, 349, 430, -1, -1, ScrollMapListDown, nullptr, MapListHover),
    MAP_BUTTON(kThumbFlags, 325, 62, 349, 86, -1, -1, nullptr, nullptr, MapListThumbDrag),
    MAP_BUTTON(kTrackFlags, 325, 62, 349, 405, -1, -1, MapListTrackClick, MapListTrackClick, MapListThumbDrag),
    MAP_BUTTON(BTN_ENABLED | BTN_PRE_DRAW, 579, 394, 603, 418, -1, 27, LeaveLoadMapScreen, nullptr, MapListHover),
    MAP_BUTTON(kPictured, 579, 431, 603, 455, 399, 150, OpenChosenMap, nullptr, MapListHover),
    MAP_BUTTON(BTN_GREYED, 0, 0, 800, 600, -1, -1, nullptr, nullptr, MapListHover),
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

namespace {

const bool kMapListButtonsRemembered = RememberTableStart(gMapListButtons, std::size(gMapListButtons));

void RepaintFromBackground(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, &gMapListShapes, kBackgroundFrame, -left, -top);
    AddDirtyRect(left, top, right, bottom);
}

void MapListButtonBackground(int16_t button) {
    if (button < 0 || button >= static_cast<int16_t>(std::size(gMapListButtons)) - 1) return;
    const ButtonRecord& b = gMapListButtons[button];
    if (b.right - b.left >= 799) return;  // the whole-screen button
    RepaintFromBackground(b.left, b.top, b.right + 1, b.bottom + 1);
}

const FileListRecord* LineEntry(int16_t line) {
    const int32_t entry = gMapListTop + line;
    if (line < 0 || line >= kMapListLines || entry < 0 || entry >= gMapCount) return nullptr;
    return &gFileList[entry];
}

void DrawMapListLine(int16_t button) {
    if (button == kThumb) {
        const ButtonRecord& b = gMapListButtons[kThumb];
        DrawShape(&gScreenTarget, &gMapListShapes, kThumbFrame, b.left, b.top);
        return;
    }
    const FileListRecord* entry = LineEntry(button);
    if (entry == nullptr || entry->fileName == nullptr) return;
    const ButtonRecord& b = gMapListButtons[button];
    // The name without its extension.
    std::string name = entry->fileName;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    SelectTextColor(button + gMapListTop == gSelectedMap ? 4 : 12);
    PrintAt(b.left + 44, b.top + 8, &gScreenTarget, "%s", name.c_str());
    SelectTextColor(0);
}

void RedrawMapListLines() {
    for (int16_t line = 0; line < kMapListLines; ++line) {
        ButtonRecord& b = gMapListButtons[line];
        if (gMapListTop + line == gSelectedMap) {
            b.flags |= BTN_CHECKED;
        } else {
            b.flags &= static_cast<uint16_t>(~BTN_CHECKED);
        }
        DrawHotSpot(gMapListButtons, line);
    }
    gScreenDirty = 1;
}

// The scroll bar works on the current table's thumb.
void PlaceThumb() {
    if (gHotSpotList != gMapListButtons) return;
    ScrollBarSetPosition(&gStepX100, &gSteps, gMapCount, kMapListLines, kTrackTop, kTrackBottom, kThumb, gMapListTop,
                         gMapCount);
}

void MapListHover() {
    const int16_t button = gHotSpotIx;
    if (button == gHovered || button < 0 || button >= static_cast<int16_t>(std::size(gMapListButtons)) - 1) return;
    gHovered = button;
    // The help line's box has no picture of its own: the screen's picture
    // goes under each new text, so that nothing of the last one stays.
    RepaintFromBackground(kHelpLine.left, kHelpLine.top, kHelpLine.right, kHelpLine.bottom);
    const int16_t help = gMapListButtons[button].helpText;
    if (help >= 0 && help < static_cast<int16_t>(std::size(gGuiText)) && gGuiText[help] != nullptr) {
        SelectTextColor(13);
        PrintInTextBox(kHelpBox, "%s", gGuiText[help]);
        SelectTextColor(0);
    } else {
        ClearTextBox(kHelpBox);
    }
    gScreenDirty = 1;
}

void ChooseMapLine() {
    const int16_t line = gHotSpotIx;
    // An empty line holds no map.
    if (LineEntry(line) == nullptr) return;
    gSelectedMap = static_cast<int16_t>(gMapListTop + line);
    RedrawMapListLines();
}

void MapListTrackClick() {
    gMapListTop =
        ScrollBarClick(&gStepX100, &gSteps, gMapCount, kMapListLines, kTrackTop, kTrackBottom, gHotSpotIx, kThumb, 1);
    // The thumb settles on the place of the line it chose (at the top when
    // the list has nothing to scroll).
    PlaceThumb();
    RedrawMapListLines();
}

void MapListThumbDrag() {
    const int16_t before = gMapListTop;
    ScrollBarDrag(&gMapListTop, &gStepX100, &gSteps, gMapCount, kMapListLines, kTrackTop, kTrackBottom, kThumb, 1);
    if (gMapListTop != before) RedrawMapListLines();
}

int CompareNames(const char* a, const char* b) { return strcasecmp(a != nullptr ? a : "", b != nullptr ? b : ""); }

void ReturnToSettings() {
    FreeMapList();
    SetGameMode(GAME_SCENARIO_SETTINGS, 1);
}

}  // namespace

void ListMapFiles() {
    std::vector<plat::FindData> files;
    plat::FindFiles(gScenarioDir, "*.map", &files);
    gMapCount = 0;
    for (const plat::FindData& found : files) {
        // The list holds 200 entries: further files are not listed.
        if (gMapCount >= kFileListSize) break;
        if (found.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        FileListRecord& entry = gFileList[gMapCount];
        MemFree(entry.fileName);
        entry.fileName = static_cast<char*>(MEM_CALLOC(found.name.size() + 1, 1));
        if (entry.fileName == nullptr) break;
        std::memcpy(entry.fileName, found.name.c_str(), found.name.size());
        ++gMapCount;
    }
    if (gMapCount == 0) {
        DebugLog(kLogNotes, "No *.map files in current directory!\n");
        return;
    }
    for (int pass = gMapCount; pass >= 1; --pass) {
        for (int q = 0; q <= pass && q + 1 < gMapCount; ++q) {
            if (CompareNames(gFileList[q].fileName, gFileList[q + 1].fileName) > 0) {
                std::swap(gFileList[q], gFileList[q + 1]);
            }
        }
    }
}

void FreeMapList() { FreeScenarioList(); }

void EnterLoadMapScreen() {
    LoadShapeTable(kMapListShapeFile, &gMapListShapes, 1);
    SetButtonTable(gMapListButtons);
    gHovered = -1;
    // Back from an overlay (also the notice of a refused map name, which
    // returns through the message box mode) the list and choice stay.
    if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT || gPrevGameMode == GAME_MESSAGE_BOX) return;
    ListMapFiles();
    gSelectedMap = -1;
    // A list shorter than the last visit's keeps its top in range.
    if (gMapListTop + kMapListLines > gMapCount) gMapListTop = static_cast<int16_t>(gMapCount - kMapListLines);
    if (gMapListTop < 0) gMapListTop = 0;
}

void DrawLoadMapScreen() {
    if (!gPanelDirty) return;
    if (!DrawShape(&gScreenTarget, &gMapListShapes, kBackgroundFrame, 0, 0)) return;
    DrawButtonTable(gMapListButtons);
    gPanelDirty = 0;
    PlaceThumb();
    RedrawMapListLines();
}

void LeaveLoadMapScreen() { ReturnToSettings(); }

void OpenChosenMap() {
    if (gSelectedMap < 0 || gSelectedMap >= gMapCount) return;
    const char* name = gFileList[gSelectedMap].fileName;
    if (name == nullptr) return;
    // The scenario keeps the name with its closing zero: a longer one would
    // be cut to a file that does not exist.
    if (std::strlen(name) >= sizeof gScenario.mapName) {
        ShowNoticeBox(0, 0, "The map file name %s is too long: a scenario can name a map of at most %zu letters.", name,
                      sizeof gScenario.mapName - 1);
        return;
    }
    if (!LoadMapFile(name, 1)) return;
    std::memset(gScenario.mapName, 0, sizeof gScenario.mapName);
    std::memcpy(gScenario.mapName, name, std::strlen(name));
    ReturnToSettings();
}

void ScrollMapListUp() {
    if (gMapListTop > 0) --gMapListTop;
    PlaceThumb();
    RedrawMapListLines();
}

void ScrollMapListDown() {
    if (gMapListTop + kMapListLines < gMapCount) {
        ++gMapListTop;
        if (gMapListTop > gMapCount - kMapListLines) gMapListTop = static_cast<int16_t>(gMapCount - kMapListLines);
    }
    PlaceThumb();
    RedrawMapListLines();
}
