// The unit inspect screen (mode 15): one squad over the battle map with its
// race badge, picture, names, campaign history and kills by category.
#include <iterator>
#include "screens/inspect_screen.h"

#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "screens/battle_screen.h"
#include "screens/campaign.h"
#include "screens/unit_info_screen.h"
#include "world/equipment.h"
#include "world/unit_names.h"
#include "world/units.h"

// A borrowed pointer; the routines that use it test for null first.
UnitRecord* gInspectUnitPtr = nullptr;

namespace {

// These are positions in gInspectButtons, so reordering the table means changing them too.
constexpr int16_t kPictureButton = 4;
constexpr int16_t kInfoButton = 13;
constexpr int16_t kBackButton = 14;
// Left and top edges of the eight kill boxes, four in a row. They match the rectangles of buttons
// 5 to 12, which carry the help texts.
constexpr int32_t kKillX[4] = {230, 298, 366, 434};
constexpr int32_t kKillY[2] = {482, 522};

// The button the hover routine saw last, -1 none.
int16_t gInspectHovered = -1;

// Declared ahead because the button table points at these routines, while some of their bodies
// need the table.
void InspectHover();
void OpenInspectedUnitInfo();
void DrawInspectUnitPicture(int16_t button);
// Fills the pre-draw slot of the information and back buttons with a routine that paints nothing.
void NoInspectButtonBackground(int16_t) {}
void ErasePicture(int16_t button) {
    if (button != kPictureButton) return;
    const ButtonRecord& b = gInspectButtons[button];
    // Button edges are inclusive and the target's right and bottom are not, hence the + 1.
    SurfaceRect target = {b.left, b.top, b.right + 1, b.bottom + 1, gBackSurface};
    // The offsets cancel the button's corner: from 295,184 they are -102,-49, which puts the
    // background shape back at 193,135 so the part under the picture lines up.
    DrawShape(&target, &gViewUnitShapes, 0, 193 - b.left, 135 - b.top);
}

// Gives each row the same hover routine, so InspectHover sees every move between buttons,
// including onto the full-screen one at the end.
#define INSPECT(flags, l, t, r, b, shape, help, pre, post, click, right) \
    { flags, l, t, r, b, shape, help, 0, pre, post, click, right, InspectHover, nullptr }

// The range test lets buttons without help use -1: they get null, which InspectHover takes as no
// text.
const char* GuiText(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(sizeof gGuiText / sizeof gGuiText[0])) return nullptr;
    return gGuiText[index];
}

}  // namespace

// clang-format off
ButtonRecord gInspectButtons[] = {
    INSPECT(BTN_GREYED, 299, 190, 317, 207, -1, -1, nullptr, nullptr, nullptr, nullptr),
    INSPECT(BTN_GREYED, 299, 215, 317, 232, 0, -1, nullptr, nullptr, nullptr, nullptr),
    INSPECT(BTN_GREYED, 390, 190, 408, 207, 0, -1, nullptr, nullptr, nullptr, nullptr),
    INSPECT(BTN_GREYED, 390, 215, 408, 232, 0, -1, nullptr, nullptr, nullptr, nullptr),
    INSPECT(BTN_POST_DRAW | BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED, 295, 184, 412, 239, -1, 9, ErasePicture, DrawInspectUnitPicture, OpenInspectedUnitInfo, nullptr),
    INSPECT(0, 230, 482, 267, 507, -1, 170, nullptr, nullptr, nullptr, nullptr),
    INSPECT(0, 298, 482, 335, 507, -1, 171, nullptr, nullptr, nullptr, nullptr),
    INSPECT(0, 366, 482, 403, 507, -1, 172, nullptr, nullptr, nullptr, nullptr),
    INSPECT(0, 434, 482, 471, 507, -1, 173, nullptr, nullptr, nullptr, nullptr),
    INSPECT(0, 230, 522, 267, 547, -1, 174, nullptr, nullptr, nullptr, nullptr),
    INSPECT(0, 298, 522, 335, 547, -1, 175, nullptr, nullptr, nullptr, nullptr),
    INSPECT(0, 366, 522, 403, 547, -1, 176, nullptr, nullptr, nullptr, nullptr),
    INSPECT(0, 434, 522, 471, 547, -1, 177, nullptr, nullptr, nullptr, nullptr),
    INSPECT(BTN_PICTURE | BTN_ENABLED, 401, 585, 426, 610, -1, 9, NoInspectButtonBackground, nullptr, OpenInspectedUnitInfo, nullptr),
    INSPECT(BTN_PICTURE | BTN_ENABLED, 443, 585, 468, 610, 399, 26, NoInspectButtonBackground, nullptr, LeaveInspectScreen, nullptr),
    INSPECT(BTN_ENABLED, 0, 0, 800, 600, -1, 159, nullptr, nullptr, nullptr, LeaveInspectScreen),
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// clang-format on

namespace {
// The constant exists for the call, which runs during static initialisation, before
// EnterInspectScreen can change any help text. The size includes the end marker.
const bool kInspectButtonsRemembered = RememberTableStart(gInspectButtons, std::size(gInspectButtons));
}  // namespace

namespace {

// Post-draw routine of the picture button; the pre-draw ErasePicture has put the background back
// by then.
void DrawInspectUnitPicture(int16_t button) {
    if (gInspectUnitPtr == nullptr || button < 0) return;
    DrawUnitPictureButton(gInspectUnitPtr, &gInspectButtons[button]);
}

void InspectHover() {
    const int16_t button = gHotSpotIx;
    // Work is done only when the button changes, which avoids redrawing on every mouse move. Off
    // all buttons the last one stays remembered.
    if (button == gInspectHovered || button < 0) return;
    const int16_t old = gInspectHovered;
    gInspectHovered = button;
    // Buttons 0 to 3 lie inside the picture's rectangle, so moving among 0 to 4 keeps the picture,
    // and only leaving the whole group redraws it.
    if (old >= 0 && old <= kPictureButton && button > kPictureButton) DrawHotSpot(gInspectButtons, kPictureButton);
    // The button left behind is drawn normally before the new one is highlighted.
    if (old == kInfoButton || old == kBackButton) DrawHotSpot(gInspectButtons, old);
    if (button == kInfoButton || button == kBackButton) DrawHoverButton();
    const ButtonRecord& b = gInspectButtons[button];
    const char* help = GuiText(b.helpText);
    if (help == nullptr || (b.flags & BTN_NO_HOVER)) {
        ClosePopupMessage();
        return;
    }
    SelectTextColor(15);
    // Button 0 adds the unit's experience after its help text, as in the text followed by 250.
    if (button == 0 && gInspectUnitPtr != nullptr) {
        ShowPopupMessage(193, 149, 0, "%s %d", help, gInspectUnitPtr->experience);
    } else {
        ShowPopupMessage(193, 149, 0, "%s", help);
    }
    SelectTextColor(0);
}

void OpenInspectedUnitInfo() {
    if (gInspectUnitPtr == nullptr) {
        // Clears the other screen's unit too, so an earlier one does not linger there.
        gUnitInfoPtr = nullptr;
        return;
    }
    // The information screen returns past the inspect screen.
    gGameMode = gPrevGameMode;
    OpenUnitInfo(gInspectUnitPtr, gInspectUnitPtr->player, gInspectUnitPtr->unitIx);
}

}  // namespace

void EnterInspectScreen() {
    SetButtonTable(gInspectButtons);
    // Forgets the last button, so the first hover after entering counts as a change.
    gInspectHovered = -1;
    // Coming back from a wait or a text input keeps the help texts set at the first entry.
    if (gInspectUnitPtr == nullptr || gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return;
    // A unit above level 0 gets a help text on button 0; otherwise -1 keeps the popup closed
    // there.
    gInspectButtons[0].helpText = gInspectUnitPtr->level > 0 ? 69 : -1;
    for (int16_t button = 1; button <= 3; ++button) gInspectButtons[button].helpText = -1;
}

void DrawInspectScreen() {
    DebugLog(kLogNotes, "draw inspect screen \n");
    const UnitRecord* unit = gInspectUnitPtr;
    if (unit == nullptr) {
        DebugLog(kLogNotes, "gInspectUnitPtr is null \n");
        return;
    }
    ClearMainPanel();
    DrawMainPanel();
    const int16_t page = gCurrentPage;
    // Each output page remembers the view it was last filled with, so the map is copied only if
    // the screen is dirty or this page shows another position.
    if (gScreenDirty || gPageViewX[page] != gViewX || gPageViewY[page] != gViewY) {
        gPageViewX[page] = gViewX;
        gPageViewY[page] = gViewY;
        CopyMapViewToBack(gViewX, gViewY, 1);
    }
    DrawActiveObjects();
    if (unit->race != 0) {
        const ShapeEntry* badge = GetShape(&gBadgesShapes, static_cast<int16_t>(unit->race + 2));
        // The width is needed to centre the badge on x 253: one 40 pixels wide starts at 233. A
        // missing shape counts as width 0.
        const int32_t width = badge != nullptr ? badge->width : 0;
        DrawShape(&gScreenTarget, &gBadgesShapes, unit->race + 2, 253 - width / 2, 184);
    }
    SelectTextColor(12);
    const char* equipName = GetEquipName(unit->Equipment());
    const char* className = GetUnitClassName(unit);
    const char* unitName = GetUnitName(unit);
    PrintAt(298, 247, &gScreenTarget, "%s", equipName != nullptr ? equipName : "");
    PrintAt(298, 260, &gScreenTarget, "%s", className != nullptr ? className : "");
    PrintAt(298, 273, &gScreenTarget, "%s", unitName != nullptr ? unitName : "");
    // Campaign history is looked up by unit index for player 0's regular units; auxiliaries are
    // left out.
    if (gCampaignGame && unit->player == 0 && !(unit->flags & UF_AUXILIARY)) {
        int32_t y = 341;
        for (int i = 0; i < kUnitHistoryEntries; ++i) {
            const int16_t block = static_cast<int16_t>(CampaignUnitHistory(unit->unitIx, i) - 1);
            // A history byte names a block + 1; anything outside the 24 blocks is ignored.
            if (block < 0 || block >= kCampaignBlocks) continue;
            const char* description = CampaignBlockDescription(block);
            if (description == nullptr) continue;
            PrintAt(278, y, &gScreenTarget, "%s", description);
            y += 16;
        }
        // y moves only when a line was printed, so the heading appears above the list just when
        // there is something in it.
        if (y != 341 && GuiText(147) != nullptr) PrintAt(298, 321, &gScreenTarget, "%s", GuiText(147));
    }
    SelectTextColor(15);
    if (GuiText(178) != nullptr) PrintCentered(242, 467, 459, 479, &gScreenTarget, "%s", GuiText(178));
    for (int category = 0; category < 8; ++category) {
        // Category 5 falls in column 1 of the second row, at 298,522, and its count is printed
        // under the box from y 549 to 562.
        const int32_t x = kKillX[category % 4];
        const int32_t y = kKillY[category / 4];
        PrintCentered(x, y + 27, x + 37, y + 40, &gScreenTarget, "%d", unit->kills[category]);
    }
    SelectTextColor(0);
    // Buttons come last, so they lie over the map and panel drawn above.
    DrawButtonTable(gInspectButtons);
}

void LeaveInspectScreen() {
    ReturnToPreviousGameMode();
    // This screen has painted over the battle map, so the mode returned to has to draw everything
    // again.
    ForceRedraw(1);
}
