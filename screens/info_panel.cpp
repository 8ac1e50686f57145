#include "screens/info_panel.h"

#include "engine/buttons.h"
#include "foundation/program.h"
#include "foundation/text_draw.h"

int16_t gInfoTab = 0;
int16_t gPowerPage = 0;
int16_t gWargearPage = 0;
int16_t gInfoTextLine = 0;
int16_t gInfoPaneLines = 0;
int16_t gInfoPanePage = 3;
SurfaceRect gInfoPaneRect = {0, 0, 0, 0, nullptr};

namespace {

InfoTabLayout gLayout = {};
int16_t gPaneUp = -1;
int16_t gPaneDown = -1;

constexpr uint16_t kTabFlags = BTN_CHECKED | BTN_PRESSED | BTN_GREYED;

void SetHover(ButtonRecord* table, int16_t first, int16_t last, bool on) {
    if (table == nullptr || first < 0) return;
    for (int16_t button = first; button <= last; ++button) {
        if (on) {
            table[button].flags &= static_cast<uint16_t>(~BTN_NO_HOVER);
        } else {
            table[button].flags |= BTN_NO_HOVER;
        }
    }
}

}  // namespace

void SetInfoTabLayout(const InfoTabLayout& layout) { gLayout = layout; }

void SetInfoTabButtons(ButtonRecord* table, int16_t firstButton, bool hasSubject) {
    if (table == nullptr || table != gHotSpotList) return;
    for (int16_t tab = 0; tab < 3; ++tab) {
        ButtonRecord& b = table[firstButton + tab];
        b.flags = static_cast<uint16_t>((b.flags & ~kTabFlags) | BTN_ENABLED);
        if (!hasSubject) {
            b.flags = static_cast<uint16_t>((b.flags & ~BTN_ENABLED) | BTN_GREYED);
        } else if (tab == gInfoTab) {
            b.flags |= BTN_CHECKED | BTN_PRESSED;
        }
    }
}

void ShowInfoTabControls() {
    ButtonRecord* table = gLayout.table;
    if (table == nullptr || table != gHotSpotList) return;
    SetHover(table, gLayout.statsFirst, gLayout.statsLast, gInfoTab == 0);
    SetHover(table, gLayout.powerFirst, gLayout.powerLast, gInfoTab == 1);
    SetHover(table, gLayout.wargearFirst, gLayout.wargearLast, gInfoTab == 2);
}

void SetupTextPane(const char* text, int16_t upButton, int16_t downButton, const SurfaceRect& pane, int16_t page) {
    gInfoTextLine = 0;
    gInfoPaneLines = 0;
    gInfoPanePage = page;
    gPaneUp = upButton;
    gPaneDown = downButton;
    gInfoPaneRect = pane;
    gInfoPaneRect.surface = gBackSurface;
    if (text != nullptr) gInfoPaneLines = CountTextLines(text, &gInfoPaneRect);
    UpdateTextPaneButtons();
}

void UpdateTextPaneButtons() {
    if (gHotSpotList == nullptr || gHotSpotList != gLayout.table) return;
    if (gPaneDown >= 0) EnableButton(gPaneDown, gInfoPaneLines >= gInfoTextLine + gInfoPanePage ? 1 : 0);
    if (gPaneUp >= 0) EnableButton(gPaneUp, gInfoTextLine > 0 ? 1 : 0);
}

void TextPaneScrollDown() {
    if (gInfoPaneLines >= gInfoTextLine + gInfoPanePage) ++gInfoTextLine;
    gPanelDirty = 1;
    gScreenDirty = 1;
    UpdateTextPaneButtons();
}

void TextPaneScrollUp() {
    if (gInfoTextLine > 0) --gInfoTextLine;
    gPanelDirty = 1;
    gScreenDirty = 1;
    UpdateTextPaneButtons();
}
