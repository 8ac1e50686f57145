// The campaign file list.
#include "screens/campaign_list.h"

#include "engine/buttons.h"
#include "engine/page_output.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/scenario_text.h"
#include "foundation/text_draw.h"
#include "net/multiplayer_setup.h"
#include "screens/campaign.h"
#include "screens/campaign_screen.h"
#include "screens/scenario_select.h"

#include <cstring>
#include <strings.h>
#include <utility>

// Builds a list of campaign files with their titles and descriptions, and handles choosing an
// entry, scrolling its description and changing a glory percentage. OpenCampaignList clears the
// selection, has ListCampaignFiles fill the list, then sorts it. The entries own their strings,
// which FreeCampaignList releases. The click and scroll handlers share gCampaignListSel and
// gPaneScroll, and draw through the campaign screen's button table.
CampaignListEntry gCampaignList[kCampaignListCapacity] = {};
int16_t gCampaignListCount = 0;
int16_t gCampaignListSel = -1;

namespace {

constexpr int16_t kListButtons = 4;
constexpr int16_t kDescriptionBox = 89;
constexpr int16_t kPaneLines = 7;
constexpr int16_t kPrestigeModButton = 4;

// The caller owns the copy. Null comes back for null text and for a failed allocation, so a listed
// file name may be null.
char* Copy(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(MEM_CALLOC(length + 1, 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

// Takes the pointer by reference to null it, so that a list slot can be refilled or freed again
// without a stale pointer.
void FreeText(char*& text) {
    MemFree(text);
    text = nullptr;
}

// Measures against gPaneRect, which InitCampaignScreen sets. No selection, an index past the list
// or a missing description counts as 0 lines.
int16_t DescriptionLines() {
    if (gCampaignListSel < 0 || gCampaignListSel >= gCampaignListCount) return 0;
    const char* text = gCampaignList[gCampaignListSel].description;
    return text != nullptr ? CountTextLines(text, &gPaneRect) : 0;
}

}  // namespace

void OpenCampaignList() {
    gCampaignListSel = -1;
    ListCampaignFiles();
    SortCampaignList();
}

void ListCampaignFiles() {
    FreeCampaignList();
    gCampaignListCount = 0;
    static DirFileEntry files[kCampaignListCapacity];
    const int16_t found = ListDirectoryFiles(files, gScenarioDir, "*.cam", 0, kCampaignListCapacity);
    if (found <= 0) DebugLog(kLogNotes, "No *.cam files in current directory!\n");
    // Reading a campaign replaces the image of the campaign being played: it
    // is kept aside and put back afterwards.
    static CampaignImage running;
    running = gCampaignImage;
    for (int16_t i = 0; i < found && gCampaignListCount < kCampaignListCapacity; ++i) {
        char path[kPathMax];
        MakeScenarioPath(files[i].name, path);
        if (!ReadCampaignFile(path)) continue;
        // The count rises only when a file passes every check, so a skipped file leaves its slot
        // to the next one; the FreeText calls drop what it left there.
        CampaignListEntry& entry = gCampaignList[gCampaignListCount];
        FreeText(entry.fileName);
        entry.fileName = Copy(files[i].name);
        FreeText(entry.title);
        FreeText(entry.description);
        // One byte longer than the field and zeroed, so a name that fills all 100 bytes still ends
        // in a NUL.
        char description[sizeof gCampaignImage.campaignDescFName + 1] = {};
        std::memcpy(description, gCampaignImage.campaignDescFName, sizeof gCampaignImage.campaignDescFName);
        MakeScenarioPath(description, path);
        if (description[0] == '\0' || !LoadTitledText(path)) continue;
        // The entry takes over both loaded strings; nulling the globals leaves it their only
        // holder.
        entry.title = std::exchange(gTitledTextTitle, nullptr);
        entry.description = std::exchange(gTitledTextBody, nullptr);
        ++gCampaignListCount;
    }
    // A listed file that was not counted keeps no copy of its name.
    if (gCampaignListCount < kCampaignListCapacity) FreeText(gCampaignList[gCampaignListCount].fileName);
    FreeFileList(files, found);
    gCampaignImage = running;
    // ReadCampaignFile also marks the equipment, so the marks must be made again from the restored
    // image.
    MarkCampaignSteps();
}

// Bubble sort: each pass carries the greatest remaining name to the end, so the next pass stops
// one entry earlier. A null name sorts as an empty one.
void SortCampaignList() {
    for (int16_t pass = 0; pass + 1 < gCampaignListCount; ++pass) {
        for (int16_t i = 0; i + 1 < gCampaignListCount - pass; ++i) {
            const char* a = gCampaignList[i].fileName != nullptr ? gCampaignList[i].fileName : "";
            const char* b = gCampaignList[i + 1].fileName != nullptr ? gCampaignList[i + 1].fileName : "";
            if (strcasecmp(a, b) > 0) std::swap(gCampaignList[i], gCampaignList[i + 1]);
        }
    }
}

void FreeCampaignList() {
    for (int16_t i = 0; i < gCampaignListCount && i < kCampaignListCapacity; ++i) {
        FreeText(gCampaignList[i].title);
        FreeText(gCampaignList[i].fileName);
        FreeText(gCampaignList[i].description);
    }
    gCampaignListCount = 0;
}

void SelectCampaignEntry() {
    gCampaignListSel = gHotSpotIx;
    gPaneScroll = 0;
    // Serves as the redraw: the scroll goes from 0 to -1, is clamped back to 0, and the pane is
    // drawn.
    ScrollCampaignDescUp();
    MarkCampaignSelection();
}

// At most one of the four buttons ends up checked; a selection of -1 clears them all.
void MarkCampaignSelection() {
    for (int16_t button = 0; button < kListButtons; ++button) {
        if (button == gCampaignListSel) {
            gCampaignButtons[button].flags |= BTN_CHECKED;
        } else {
            gCampaignButtons[button].flags &= static_cast<uint16_t>(~BTN_CHECKED);
        }
        DrawHotSpot(gCampaignButtons, button);
    }
}

void DrawCampaignDescPane() { ClearTextBox(kDescriptionBox); }

void ScrollCampaignDescUp() {
    if (--gPaneScroll < 0) gPaneScroll = 0;
    DescriptionLines();
    DrawCampaignDescPane();
}

void ScrollCampaignDescDown() {
    const int16_t lines = DescriptionLines();
    ++gPaneScroll;
    // Ten lines allow a scroll of at most 3. Five lines give -2, which the next test raises to 0.
    if (gPaneScroll > lines - kPaneLines) gPaneScroll = static_cast<int16_t>(lines - kPaneLines);
    if (gPaneScroll < 0) gPaneScroll = 0;
    DrawCampaignDescPane();
}

void RaisePrestigeMod() {
    const int32_t before = gPrestigeMod[1];
    gPrestigeMod[1] += 25;
    if (gPrestigeMod[1] > 5000) gPrestigeMod[1] = 5000;
    if (gPrestigeMod[1] != before) DrawHotSpot(gCampaignButtons, kPrestigeModButton);
}

void LowerPrestigeMod() {
    const int32_t before = gPrestigeMod[1];
    gPrestigeMod[1] -= 25;
    // The floor is 100: 150 drops to 125 and stays there, while 140 would give 115 and becomes
    // 100.
    if (gPrestigeMod[1] < 125) gPrestigeMod[1] = 100;
    if (gPrestigeMod[1] != before) DrawHotSpot(gCampaignButtons, kPrestigeModButton);
}

void CampaignListRightClick() {}

void CampaignListRelease() {}
