// The player-name screen (mode 50).
#include "screens/player_name.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/message_boxes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "screens/campaign.h"
#include "screens/screen_state.h"
#include "screens/title_screen.h"

#include <cstdio>
#include <cstring>
#include <iterator>

// Lays a name panel with an animated banner over the title picture and turns the player's choices
// there into a started campaign. InitPlayerNameScreen installs the button table and, on arrival
// from the title screen, paints both pages. Click handlers change the name or the banner and raise
// gPanelDirty, which DrawPlayerNameScreen counts down as it repaints. The switch in
// PlayerNameButton, the help line and the draw callbacks all go by a record's position in
// gPlayerNameButtons, so its order must not change alone.
int16_t gBannerChoice = 0;
int16_t gBannerFrame = 0;

namespace {

constexpr int32_t kPanelX = 197;  // the name panel's place on the screen
constexpr int32_t kPanelY = 115;
constexpr int32_t kBannerX = 356;
constexpr int32_t kBannerY = 164;
constexpr int16_t kHelpLine = 5;
constexpr int32_t kNameLength = 12;
constexpr int32_t kBannerPeriod = 300;  // ms per banner frame
// The misc text shown when the campaign cannot be started.
constexpr int kNoCampaignText = 39;
// StartNewCampaign knows an untouched name by comparing it with this text, so gPlayerName must
// have room for all 22 characters and the terminator.
const char kPlaceholderName[] = "Enter Player Name Here";
const char kDefaultName[] = "Kestrane Player";

constexpr uint16_t kPictureButton = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW;

// The button whose help the help line shows, -1 none.
int16_t gHelpShown = -1;

void SetName(const char* name) { std::snprintf(gPlayerName, sizeof gPlayerName, "%s", name); }

// The title screen, which this screen stands on; its drawing counts the
// panel clean, but this screen counts its own pages.
void DrawTitlePicture() {
    // If the count stayed cleared, the loop in DrawPlayerNameScreen would break off before it
    // flipped the first page.
    const int16_t dirty = gPanelDirty;
    gPanelDirty = 1;
    DrawTitleScreen();
    gPanelDirty = dirty;
}

// The name panel's picture over a screen rectangle (exclusive edges).
void RestorePanel(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The whole panel is drawn shifted into a target as small as the rectangle: for the name field
    // at 325, 144 the shift is 197 - 325 = -128 and 115 - 144 = -29.
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, &gBannerChShapes, 0, kPanelX - left, kPanelY - top);
}

}  // namespace

ButtonRecord gPlayerNameButtons[] = {
    {BTN_ENABLED | BTN_PLAIN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW, 325, 144, 476, 160, -1, 84, 0,
     PlayerNameButtonPreDraw, PlayerNameButtonPostDraw, PlayerNameButton, nullptr, ShowButtonHelp, nullptr},
    {kPictureButton, 306, 220, 354, 275, 189, 229, 0, PlayerNameButtonPreDraw, PlayerNameButtonPostDraw,
     PlayerNameButton, nullptr, ShowButtonHelp, nullptr},
    {kPictureButton, 444, 220, 492, 275, 194, 228, 0, PlayerNameButtonPreDraw, PlayerNameButtonPostDraw,
     PlayerNameButton, nullptr, ShowButtonHelp, nullptr},
    {kPictureButton, 349, 323, 399, 358, 195, 27, 0, PlayerNameButtonPreDraw, PlayerNameButtonPostDraw,
     PlayerNameButton, nullptr, ShowButtonHelp, nullptr},
    {kPictureButton, 401, 323, 450, 358, 196, 150, 0, PlayerNameButtonPreDraw, PlayerNameButtonPostDraw,
     PlayerNameButton, nullptr, ShowButtonHelp, nullptr},
    {BTN_GREYED, 245, 394, 553, 410, -1, -1, 0, PlayerNameButtonPreDraw, PlayerNameButtonPostDraw, PlayerNameButton,
     nullptr, ShowButtonHelp, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// The constant exists to run the call during static initialisation; it stands below the table
// because objects of one source file are initialised in order.
const bool kPlayerNameButtonsRemembered = RememberTableStart(gPlayerNameButtons, std::size(gPlayerNameButtons));
}  // namespace

void ResetPlayerNameGlobals() {
    gBannerChoice = 0;
    gBannerFrame = 0;
    gHelpShown = -1;
}

void InitPlayerNameScreen() {
    SetButtonTable(gPlayerNameButtons);
    gHotSpotIx = -1;
    gHelpShown = -1;
    // Coming back from another mode keeps the name and the picture as they are; the prefilled name
    // and the double repaint belong to a fresh arrival.
    if (gPrevGameMode != GAME_TITLE) return;
    if (gPlayerName[0] == '\0') SetName(kPlaceholderName);
    gPanelDirty = 2;
    DrawPlayerNameScreen();
}

// Eight frames per banner, from frame 64 on: banner 2 at step 5 gives 64 + 16 + 5 = 85, and the
// range is 64 to 87.
int16_t BannerFrame() { return static_cast<int16_t>(64 + 8 * gBannerChoice + gBannerFrame); }

// With gPanelDirty at 2 two passes paint everything and flip, and a third finds the count at 0,
// leaves the loop and draws the buttons without a flip. With nothing dirty a single pass refreshes
// the panel and the banner.
void DrawPlayerNameScreen() {
    for (;;) {
        if (gPanelDirty) DrawTitlePicture();
        if (gNow - gPlayerNameTime >= kBannerPeriod) {
            gBannerFrame = static_cast<int16_t>((gBannerFrame + 1) % 8);
            // The clock restarts from now, so a late draw moves the banner one frame on instead of
            // catching up.
            gPlayerNameTime = gNow;
        }
        // The panel first: the banner stands in its window, and the panel
        // wipes the banner's last frame.
        DrawShape(&gScreenTarget, &gBannerChShapes, 0, kPanelX, kPanelY);
        DrawShape(&gScreenTarget, &gBannersShapes, BannerFrame(), kBannerX, kBannerY);
        PlayerNameHelp();
        if (!gPanelDirty) break;
        // Both pages get the whole picture.
        --gPanelDirty;
        DrawButtonTable(gPlayerNameButtons);
        FlipPage();
    }
    DrawButtonTable(gPlayerNameButtons);
}

void PlayerNameHelp() {
    const int16_t hovered = gHotSpotIx;
    if (hovered < 0 || hovered >= kHelpLine) return;
    const int16_t index = gPlayerNameButtons[hovered].helpText;
    if (index < 0 || index >= static_cast<int16_t>(std::size(gGuiText)) || gGuiText[index] == nullptr) return;
    const ButtonRecord& line = gPlayerNameButtons[kHelpLine];
    // The line's background is restored first, so that a longer text leaves no remains beside a
    // shorter one.
    PlayerNameButtonPreDraw(kHelpLine);
    SelectTextColor(0);
    PrintCentered(line.left, line.top + 1, line.right, line.bottom, &gScreenTarget, "%s", gGuiText[index]);
    gHelpShown = hovered;
}

void PlayerNameButtonPreDraw(int16_t button) {
    if (button < 0 || button > kHelpLine) return;
    const ButtonRecord& b = gPlayerNameButtons[button];
    RestorePanel(b.left, b.top, b.right + 3, b.bottom + 3);
}

void PlayerNameButtonPostDraw(int16_t button) {
    if (button != 0) return;
    const ButtonRecord& b = gPlayerNameButtons[0];
    SelectTextColor(12);
    PrintCentered(b.left, b.top + 1, b.right, b.bottom, &gScreenTarget, "%s", gPlayerName);
    SelectTextColor(0);
}

// InputText calls this while the player types; the field starts one pixel below the button's top,
// as in PlayerNameButtonPostDraw, so the name keeps its height when editing ends.
void DrawNameField(const char* text) {
    PlayerNameButtonPreDraw(0);
    const ButtonRecord& b = gPlayerNameButtons[0];
    const SurfaceRect field = {b.left, b.top + 1, b.right, b.bottom, gBackSurface};
    SelectTextColor(12);
    PrintEditField(0, text, &field);
    SelectTextColor(0);
}

void PlayerNameButton() {
    switch (gHotSpotIx) {
        case 0:
            InputText(kNameLength, 0, nullptr, DrawNameField);
            // An aborted or empty entry keeps the old name. The name is stored before
            // ReplayPendingClick, so whatever that sets off finds the new one.
            if (!gEditAborted && gEditText[0] != '\0') SetName(gEditText);
            gPanelDirty = 1;
            ReplayPendingClick();
            break;
        case 1:
            // Adding 2 modulo 3 steps back without going negative: 0 becomes 2, 2 becomes 1.
            gBannerChoice = static_cast<int16_t>((gBannerChoice + 2) % 3);
            gPanelDirty = 1;
            break;
        case 2:
            gBannerChoice = static_cast<int16_t>((gBannerChoice + 1) % 3);
            gPanelDirty = 1;
            break;
        case 3:
            SetGameMode(GAME_TITLE, 1);
            break;
        case 4:
            StartNewCampaign();
            break;
        default:
            break;
    }
}

void StartNewCampaign() {
    if (gPlayerName[0] == '\0' || std::strcmp(gPlayerName, kPlaceholderName) == 0) SetName(kDefaultName);
    SetWaitCursor();
    // Both pages get the bare title picture, so the name panel is gone from either page while the
    // campaign loads.
    for (int page = 0; page < 2; ++page) {
        DrawTitlePicture();
        FlipPage();
    }
    SetButtonTable(gTitleButtons);
    const bool read = LoadCampaignFile(1) != 0;
    SetCursorShape(0);
    if (!read || !gCampaignGame) {
        // Without its campaign file or its first scenario the briefing would
        // have nothing to show: the player stays here and is told.
        SetGameMode(GAME_PLAYER_NAME, 1);
        const char* text = gGlobalText[3][kNoCampaignText];
        ShowNoticeBox(0, 0, "%s", text != nullptr ? text : "");
        return;
    }
    SetGameMode(GAME_BRIEFING, 1);
}
