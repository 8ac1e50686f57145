// The campaign screen (mode 18) and its strategy panel.
#include "screens/campaign_screen.h"

#include "engine/audio.h"
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/dice.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/multiplayer_setup.h"
#include "rules/maneuvers.h"
#include "screens/campaign.h"
#include "screens/campaign_list.h"
#include "screens/screen_state.h"
#include "world/service_record.h"
#include "world/turns.h"
#include "world/units.h"

#include <iterator>

// Runs the campaign screen, where six labelled buttons lead to other modes, the battle or a
// strategy panel drawn over the same background. InitCampaignScreen prepares the state, and
// DrawCampaignScreen paints only while gPanelDirty is set. Two button tables take turns as the
// active one, and gHotSpotList tells the drawing code which panel to show. The strategy panel
// works on gStrategyChoice, a copy of the player's selected maneuver, and hands it to
// SelectManeuver only on accept.
uint8_t gCampaignHasArmy = 0;
int16_t gGemFrame[6] = {};
// The frame drawn last. Compared with gGemFrame it tells whether a gem is brightening or fading
// through its frames.
int16_t gGemPrevFrame[6] = {};
int16_t gStrategyChoice = 0;
// An item index, not a count of visible rows: forbidden items from here on are skipped when the
// rows are filled.
int16_t gStrategyFirstRow = 0;

namespace {

constexpr int kGems = 6;
constexpr int kStrategyRows = 6;
constexpr int kStrategyItems = 12;
constexpr int16_t kFirstLabelButton = 6;
constexpr int16_t kLastLabelButton = 11;
constexpr int16_t kBackdropButton = 12;
constexpr int32_t kPanelX = 507;  // the button panel (frame 1)
constexpr int32_t kPanelY = 99;
constexpr int32_t kStrategyX = 497;  // the strategy panel
constexpr int32_t kStrategyY = 44;
// The strategy set, drawn only by this screen.
const char kStrategySetFile[] = "campscrn.s16";

enum CampaignButtonIx : int16_t { kBriefing = 6, kManage, kStrategy, kIdle, kBattle, kTitle };
// These numbers overlap those of CampaignButtonIx but index gStrategyButtons, whose records 0 to 5
// are the item rows.
enum StrategyButtonIx : int16_t { kRowsUp = 6, kRowsDown, kCancel, kAccept };

constexpr uint16_t kGemArea = BTN_GREYED;
constexpr uint16_t kLabelButton = BTN_ENABLED | BTN_PLAIN_PICTURE | BTN_LABEL | BTN_PRE_DRAW | BTN_POST_DRAW;
constexpr uint16_t kStrategyPicture = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;

int16_t gCampaignHovered = -1;

// An item out of range, such as a choice of -1, costs 0, so the panel can subtract the result
// without a check of its own.
int16_t ItemCost(int16_t item) { return item >= 0 && item < kStrategyItems ? gManeuvers[item].cost : 0; }

}  // namespace

#define GEM_AREA(i)                                                                                                \
    {                                                                                                              \
        kGemArea, 348, static_cast<int16_t>(102 + 48 * (i)), 396, static_cast<int16_t>(141 + 48 * (i)), -1, -1, 0, \
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr                                                   \
    }
// The argument i must equal the record's position in the table, as it also sets the height: button
// 8 starts at 95 + 49 * 2 = 193.
#define LABEL_BUTTON(i, text)                                                                                          \
    {                                                                                                                  \
        kLabelButton, 503, static_cast<int16_t>(95 + 49 * ((i)-6)), 772, static_cast<int16_t>(143 + 49 * ((i)-6)), -1, \
            text, 0, CampaignButtonPreDraw, CampaignButtonPostDraw, CampaignScreenButton, nullptr, CampaignHover,      \
            nullptr                                                                                                    \
    }

// A record's position is its button number. CampaignButtonIx, the range tests in the handlers and
// the calls in InitCampaignScreen rely on this order, so inserting a record means changing them
// too.
ButtonRecord gCampaignButtons[] = {
    GEM_AREA(0),
    GEM_AREA(1),
    GEM_AREA(2),
    GEM_AREA(3),
    GEM_AREA(4),
    GEM_AREA(5),
    LABEL_BUTTON(6, 248),   // briefing
    LABEL_BUTTON(7, 249),   // army management
    LABEL_BUTTON(8, 262),   // strategy
    LABEL_BUTTON(9, -1),    // no action
    LABEL_BUTTON(10, 374),  // to battle
    LABEL_BUTTON(11, 91),   // back to the title
    {BTN_GREYED, 0, 0, 799, 599, -1, -1, 0, nullptr, nullptr, CampaignScreenButton, nullptr, CampaignHover, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#define STRATEGY_ROW(r)                                                                                              \
    {                                                                                                                \
        kStrategyPicture, 520, static_cast<int16_t>(105 + 32 * (r)), 567, static_cast<int16_t>(130 + 32 * (r)), 397, \
            -1, 0, StrategyButtonPreDraw, StrategyButtonPostDraw, StrategyButton, nullptr, StrategyHover, nullptr    \
    }

// The order must match StrategyButtonIx: six rows, up, down, cancel, accept, then the full-screen
// backdrop as record 10.
ButtonRecord gStrategyButtons[] = {
    STRATEGY_ROW(0),
    STRATEGY_ROW(1),
    STRATEGY_ROW(2),
    STRATEGY_ROW(3),
    STRATEGY_ROW(4),
    STRATEGY_ROW(5),
    {kStrategyPicture, 587, 297, 631, 322, 204, 24, 0, StrategyButtonPreDraw, StrategyButtonPostDraw, StrategyButton,
     nullptr, StrategyHover, nullptr},
    {kStrategyPicture, 648, 297, 692, 322, 205, 25, 0, StrategyButtonPreDraw, StrategyButtonPostDraw, StrategyButton,
     nullptr, StrategyHover, nullptr},
    {kStrategyPicture, 573, 438, 632, 471, 408, 27, 0, StrategyButtonPreDraw, StrategyButtonPostDraw, StrategyButton,
     nullptr, StrategyHover, nullptr},
    {kStrategyPicture, 647, 438, 706, 471, 409, 150, 0, StrategyButtonPreDraw, StrategyButtonPostDraw, StrategyButton,
     nullptr, StrategyHover, nullptr},
    {BTN_GREYED, 0, 0, 799, 599, -1, -1, 0, StrategyButtonPreDraw, StrategyButtonPostDraw, StrategyButton, nullptr,
     StrategyHover, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef GEM_AREA
#undef LABEL_BUTTON
#undef STRATEGY_ROW

namespace {
// These initialisers run at program start, after the tables above are filled and before any button
// flag is changed. The sizes include the BTN_END record.
const bool kCampaignButtonsRemembered = RememberTableStart(gCampaignButtons, std::size(gCampaignButtons));
const bool kStrategyButtonsRemembered = RememberTableStart(gStrategyButtons, std::size(gStrategyButtons));
}  // namespace

void ResetCampaignScreenGlobals() {
    gCampaignHasArmy = 0;
    for (int i = 0; i < kGems; ++i) gGemFrame[i] = gGemPrevFrame[i] = 0;
    gStrategyChoice = 0;
    gStrategyFirstRow = 0;
    gCampaignHovered = -1;
}

// With armyOnly set, just the units with status UNIT_ARMY count; otherwise all those with a status
// above UNIT_RESERVE do. A player out of range has 0.
int16_t CountPlayerUnits(int32_t player, uint8_t armyOnly) {
    if (player < 0 || player >= kMaxPlayers) return 0;
    int16_t count = 0;
    for (const UnitRecord& unit : gUnits[player]) {
        if (armyOnly ? unit.status == UNIT_ARMY : unit.status > UNIT_RESERVE) ++count;
    }
    return count;
}

void InitCampaignScreen() {
    gCampaignScreenTime = 0;
    for (int i = 0; i < kGems; ++i) {
        const auto start = static_cast<int16_t>(NextRandom(4));
        // The previous frame starts one below the current one, so each gem begins by glowing up.
        gGemPrevFrame[i] = start;
        gGemFrame[i] = static_cast<int16_t>(start + 1);
    }
    gStrategyChoice = gPlayerRecords[0].selectedManeuver;
    SetButtonTable(gCampaignButtons);
    gPaneRect = SurfaceRect{324, 114, 738, 282, gBackSurface};
    LoadShapeTable(kStrategySetFile, &gCampaignScreenShapes, 1);
    // Coming back from a wait or a text entry, the screen keeps its glory percentages, list
    // selection and enabled buttons; the steps above are done on every entry.
    if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return;
    gCampaignListSel = -1;
    for (int32_t& mod : gPrestigeMod) mod = 100;
    gCampaignHasArmy = CountPlayerUnits(0, 1) != 0 ? 1 : 0;
    EnableTableButton(gCampaignButtons, 1, 1);
    EnableTableButton(gCampaignButtons, kManage, 1);
    // Gem area i sits beside label button i + 6, so both are switched together: 4 with kBattle,
    // which needs at least one army unit.
    EnableTableButton(gCampaignButtons, 4, gCampaignHasArmy);
    EnableTableButton(gCampaignButtons, kBattle, gCampaignHasArmy);
    for (int16_t button : {2, 3, 8, 9}) EnableTableButton(gCampaignButtons, button, 0);
}

void DrawCampaignScreen() {
    // The gems advance one frame per repaint, so their speed depends on how often gPanelDirty is
    // set.
    if (!gPanelDirty) return;
    DrawShape(&gScreenTarget, &gCampaignShapes, 0, 0, 0);
    if (gHotSpotList == gStrategyButtons) {
        DrawStrategyPanel();
    } else {
        DrawShape(&gScreenTarget, &gCampaignShapes, 1, kPanelX, kPanelY);
        DrawButtonTable(gCampaignButtons);
    }
    for (int i = 0; i < kGems; ++i) {
        if (!gCampaignHasArmy && i >= 2 && i <= 4) continue;
        const ButtonRecord& area = gCampaignButtons[i];
        // Each gem has five consecutive shapes: gem 2 at frame 3 is shape 5 * 2 + 3 = 13.
        DrawShape(&gScreenTarget, &gGemGlowShapes, 5 * i + gGemPrevFrame[i], area.left, area.top);
        // Each gem glows up and down over its five frames.
        const int16_t current = gGemFrame[i];
        int16_t next;
        if (current == 0) {
            next = 1;
        } else if (current == 4) {
            next = 3;
        } else {
            // With previous 2 and current 3 the next is 4; after the turn at 4, previous 4 and
            // current 3 give 2. The frames run 0 1 2 3 4 3 2 1 0.
            next = static_cast<int16_t>(gGemPrevFrame[i] < current ? current + 1 : current - 1);
        }
        gGemPrevFrame[i] = current;
        gGemFrame[i] = next;
    }
    gCampaignScreenTime = gNow;
    gPanelDirty = 0;
}

// Restores the background under a button before it is drawn. The target starts at the button's
// corner, so the shape is shifted back by that corner: for button 6 the panel lands at 507 - 503 =
// 4 and 99 - 95 = 4.
void CampaignButtonPreDraw(int16_t button) {
    if (button < 0 || button > kBackdropButton) return;
    const ButtonRecord& b = gCampaignButtons[button];
    SurfaceRect target = {b.left, b.top, b.right + 1, b.bottom + 1, gBackSurface};
    if (button >= kFirstLabelButton && button <= kLastLabelButton) {
        DrawShape(&target, &gCampaignShapes, 1, kPanelX - b.left, kPanelY - b.top);
    } else {
        DrawShape(&target, &gCampaignShapes, 0, -b.left, -b.top);
    }
}

void CampaignButtonPostDraw(int16_t) { SelectTextColor(0); }

void CampaignHover() {
    const int16_t hovered = gHotSpotIx;
    // Acts only when the pointer reaches another button. Gem areas and the title button are
    // remembered but leave an open message alone.
    if (hovered == gCampaignHovered || hovered < 0 || hovered > kBackdropButton) return;
    if ((hovered >= kBriefing && hovered <= kBattle) || hovered == kBackdropButton) ClosePopupMessage();
    gCampaignHovered = hovered;
}

void CampaignScreenButton() {
    switch (gHotSpotIx) {
        case kBriefing:
            StopMusic();
            SetGameMode(GAME_BRIEFING, 1);
            break;
        case kManage:
            SetGameMode(GAME_MANAGE, 1);
            break;
        case kStrategy:
            SetButtonTable(gStrategyButtons);
            // Reloads the choice from the player's record, which discards whatever an earlier
            // visit changed and then cancelled.
            gStrategyChoice = gPlayerRecords[0].selectedManeuver;
            gStrategyFirstRow = 0;
            gPanelDirty = 1;
            break;
        case kBattle: {
            ShapeTable* const sets[] = {&gStartShapes,    &gBriefShapes,   &gBannerChShapes, &gBannersShapes,
                                        &gCampaignShapes, &gMapOpenShapes, &gBriefMapShapes, &gPediaShapes,
                                        &gBriefBtnShapes, &gStatsShapes};
            // The shape surfaces, this screen's own background among them, are released before the
            // scenario's turns begin.
            for (ShapeTable* table : sets) ReleaseShapeSurfaces(table);
            for (ShapeTable& table : gUnitBShapes) ReleaseShapeSurfaces(&table);
            BeginScenarioTurns(1);
            break;
        }
        case kTitle:
            SetGameMode(GAME_TITLE, 1);
            break;
        default:
            break;
    }
}

void LeaveCampaignSelect() {
    FreeCampaignList();
    SetGameMode(GAME_TITLE, 1);
}

// Walks the items from gStrategyFirstRow and counts the allowed ones. With first row 2 and item 3
// forbidden, rows 0, 1 and 2 hold items 2, 4 and 5. Returns -1 for a row left empty.
int16_t StrategyItemAtRow(int16_t row) {
    if (row < 0 || row >= kStrategyRows) return -1;
    int16_t shown = 0;
    for (int16_t item = gStrategyFirstRow; item < kStrategyItems; ++item) {
        if (item < 0 || IsManeuverForbidden(item)) continue;
        if (shown++ == row) return item;
    }
    return -1;
}

void StrategyButton() {
    const int16_t button = gHotSpotIx;
    if (button >= 0 && button < kStrategyRows) {
        const int16_t item = StrategyItemAtRow(button);
        // An item dearer than the player's glory cannot be chosen. No glory is taken here; the
        // panel merely shows what would remain.
        if (item >= 0 && item != gStrategyChoice && gPlayerRecords[0].glory >= ItemCost(item)) {
            gStrategyChoice = item;
        }
    } else if (button == kRowsUp) {
        if (gStrategyFirstRow > 0) --gStrategyFirstRow;
    } else if (button == kRowsDown) {
        // The first row stops at 6, where six rows reach the last of the twelve items, 11.
        if (gStrategyFirstRow <= 5) ++gStrategyFirstRow;
    } else if (button == kAccept || button == kCancel) {
        if (button == kAccept && gStrategyChoice >= 0) SelectManeuver(static_cast<uint16_t>(gStrategyChoice));
        SetButtonTable(gCampaignButtons);
        return;
    }
    gPanelDirty = 1;
}

void DrawStrategyPanel() {
    DrawShape(&gScreenTarget, &gCampaignScreenShapes, 0, kStrategyX, kStrategyY);
    SelectTextColor(8);
    const char* left = gGuiText[354] != nullptr ? gGuiText[354] : "";
    PrintAt(542, 72, &gScreenTarget, "%s %d", left, gPlayerRecords[0].glory - ItemCost(gStrategyChoice));
    DrawButtonTable(gStrategyButtons);
    for (int16_t row = 0; row < kStrategyRows; ++row) {
        const int16_t item = StrategyItemAtRow(row);
        // Allowed items fill the rows from the top, so the first empty row ends the list.
        if (item < 0) break;
        SelectTextColor(item == gStrategyChoice ? 12 : 8);
        const char* name = gStrategyNames[item] != nullptr ? gStrategyNames[item] : "";
        PrintAt(584, 112 + 32 * row, &gScreenTarget, "%s (%d Glory)", name, ItemCost(item));
    }
    // The choice may come from the player's record, so it is checked for range and against the
    // current block's forbidden items before its description is shown.
    if (gStrategyChoice >= 0 && gStrategyChoice < kStrategyItems && !IsManeuverForbidden(gStrategyChoice) &&
        gStrategyDescriptions[gStrategyChoice] != nullptr) {
        SelectTextColor(12);
        const SurfaceRect pane = {528, 344, 750, 420, gBackSurface};
        PrintWrapped(0, gStrategyDescriptions[gStrategyChoice], &pane, 0);
    }
    SelectTextColor(0);
}

// Works like CampaignButtonPreDraw with the strategy panel's shape: for row 0 it is shifted by 497
// - 520 = -23 and 44 - 105 = -61. The backdrop, record 10, is left out.
void StrategyButtonPreDraw(int16_t button) {
    if (button < 0 || button > kAccept) return;
    const ButtonRecord& b = gStrategyButtons[button];
    SurfaceRect target = {b.left, b.top, b.right + 1, b.bottom + 1, gBackSurface};
    DrawShape(&target, &gCampaignScreenShapes, 0, kStrategyX - b.left, kStrategyY - b.top);
}

void StrategyButtonPostDraw(int16_t) { SelectTextColor(0); }

void StrategyHover() {}
