// The file-options panel: its button table, the slide over the map, the
// choices and what they lead to.
#include "screens/file_options.h"

#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/save_load_screen.h"
#include "net/senders.h"
#include "net/session.h"
#include "platform/clock.h"
#include "screens/battle_panel.h"
#include "screens/screen_state.h"
#include "world/turns.h"

#include <iterator>

// Runs a small panel over the game screen where the player picks quit, load, save or exit and
// confirms it. InitFileOptScreen resets the choice and slides the panel in. A click on a choice
// ticks it and enables OK, and OK or a quick second click carries it out through DoFileOptChoice.
// Cancel slides the panel out and changes the mode. The handlers share the chosen index, -1 for
// none, and the flags in the button table, which the drawing callbacks read to pick colours.
int16_t gFileOptChoice = -1;
// Button and time of the last choice click; button -1 matches no choice, so the next click counts
// as a first one.
FileOptClick gFileOptLastClick = {-1, 0};

namespace {

constexpr int32_t kPanelLeft = 257;
constexpr int32_t kPanelTop = 145;
constexpr int32_t kPanelRight = 566;
constexpr int32_t kPanelBottom = 530;
// These numbers are both the choice values and the indexes into gFileOptButtons, so the table's
// rows must keep this order.
constexpr int16_t kQuitChoice = 0;
constexpr int16_t kLoadChoice = 1;
constexpr int16_t kSaveChoice = 2;
constexpr int16_t kExitChoice = 3;
constexpr int16_t kOkButton = 4;
constexpr int16_t kCancelButton = 5;
// In milliseconds, the unit of timeGetTime.
constexpr uint32_t kDoubleClick = 500;
constexpr int32_t kExitQuestion = 107;

// The button last under the pointer, -1 none.
int16_t gFileOptHovered = -1;

void FileOptButtonBackground(int16_t button);
void FileOptButtonLabel(int16_t button);
void FileOptHover();

constexpr uint16_t kDrawn = BTN_POST_DRAW | BTN_PRE_DRAW | BTN_PICTURE;

#define FILE_OPT(flags, top, bottom, frame, help, click)                                              \
    {                                                                                                 \
        static_cast<uint16_t>(flags), 339, top, 452, bottom, frame, help, 0, FileOptButtonBackground, \
            FileOptButtonLabel, click, nullptr, FileOptHover, nullptr                                 \
    }

}  // namespace

// Load and save start greyed and get their state in InitFileOptScreen. The seventh record spans
// the whole screen without pictures or a click handler; its hover callback lets the last lit
// button go dark when the pointer is over none of the six.
ButtonRecord gFileOptButtons[8] = {
    FILE_OPT(kDrawn | BTN_ENABLED, 251, 270, 397, 91, FileOptChoiceClick),
    FILE_OPT(kDrawn | BTN_GREYED, 276, 295, 397, 90, FileOptChoiceClick),
    FILE_OPT(kDrawn | BTN_GREYED, 301, 320, 397, 89, FileOptChoiceClick),
    FILE_OPT(kDrawn | BTN_ENABLED, 326, 345, 397, 64, FileOptChoiceClick),
    FILE_OPT(kDrawn | BTN_ENABLED, 355, 380, 399, 150, DoFileOptChoice),
    FILE_OPT(kDrawn | BTN_ENABLED, 384, 409, 398, 27, CloseFileOptPanel),
    {BTN_GREYED, 0, 0, 799, 529, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, FileOptHover, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

// The constant exists to make the call during static initialization, before the handlers change
// any flags; it must stand below the table so that the table is initialized first.
const bool kFileOptButtonsRemembered = RememberTableStart(gFileOptButtons, std::size(gFileOptButtons));

// The panel picture with its top edge at `top`, clipped to the panel's place.
void DrawPanelAt(int32_t top) {
    SurfaceRect target = {kPanelLeft, kPanelTop, kPanelRight + 1, kPanelBottom + 1, gBackSurface};
    // The offset is the distance from the resting place: top 530 shifts the picture down by 385,
    // top 145 by 0.
    DrawShape(&target, &gFileOptShapes, 0, 0, top - kPanelTop);
    AddDirtyRect(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
}

// The map under the panel, from the working map picture.
void RestoreMapUnderPanel() {
    const bool half = gZoomOut != 0;
    const int32_t scale = half ? 2 : 1;
    RECT source = {gViewX + 252 * scale, gViewY + 141 * scale, gViewX + 568 * scale, gViewY + 530 * scale};
    // At half zoom the source is 636 by 778 map pixels, which at 0.5 covers 318 by 389 on the
    // screen; the position is doubled along with it.
    if (half) source = RECT{gViewX + 504, gViewY + 282, gViewX + 1140, gViewY + 1060};
    const int32_t x = half ? 504 : 252;
    const int32_t y = half ? 282 : 141;
    BltScaledToBack(x, y, gMapBackSurface, &source, nullptr, 0, half ? 0.5f : 1.0f);
}

// The panel slides in over the map (or out of sight) in 8-pixel steps; the
// strategic map shows it at once.
void SlidePanel(bool in) {
    // Without a map picture to restore between steps there is nothing to slide over, so sliding
    // out does nothing here.
    if (gStrategicMap || gMapBackSurface == nullptr) {
        if (in) DrawPanelAt(kPanelTop);
        return;
    }
    for (int32_t p = 0;; p += 8) {
        // 385 is the panel's travel, 530 - 145. It is no multiple of 8, so after 384 the next
        // step, 392, is cut to 385 and the panel ends exactly in place.
        const int32_t step = p > 385 ? 385 : p;
        RestoreMapUnderPanel();
        DrawPanelAt(in ? kPanelBottom - step : kPanelTop + step);
        if (IsRedrawDue()) {
            if (gScreenDirty) {
                gPageViewX[0] = gPageViewX[1] = -1;
                gPageViewY[0] = gPageViewY[1] = -1;
            }
            UpdateScreen();
        } else {
            UpdatePage(0);
        }
        if (step == 385) break;
    }
}

void FileOptButtonBackground(int16_t button) {
    if (button < 0 || button > kCancelButton) return;
    const ButtonRecord& b = gFileOptButtons[button];
    // The panel picture is drawn shifted back by the button's position, so the clip shows just the
    // piece that belongs there and wipes the old label. For the first button the clip starts at
    // 337, 250 and the shift is -80, -105.
    SurfaceRect target = {b.left - 2, b.top - 1, b.right + 7, b.bottom + 7, gBackSurface};
    DrawShape(&target, &gFileOptShapes, 0, kPanelLeft - target.left, kPanelTop - target.top);
}

void FileOptButtonLabel(int16_t button) {
    if (button < 0 || button > kCancelButton) return;
    const ButtonRecord& b = gFileOptButtons[button];
    // The help text number also supplies the label; a negative number or a missing text leaves the
    // button unlabelled.
    const char* text = b.helpText >= 0 ? gGuiText[b.helpText] : nullptr;
    if (text == nullptr) return;
    const bool lit = button == gHotSpotIx || (b.flags & BTN_CHECKED) != 0;
    // Greyed wins over lit, so a disabled button keeps colour 13 even under the pointer.
    SelectTextColor((b.flags & BTN_GREYED) ? 13 : lit ? 15 : 12);
    PrintAt(b.left + 35, b.top + 2, &gScreenTarget, "%s", text);
    SelectTextColor(0);
}

void FileOptHover() {
    const int16_t hovered = gHotSpotIx;
    if (hovered == gFileOptHovered) return;
    const int16_t before = gFileOptHovered;
    gFileOptHovered = hovered;
    // The label takes its colour from gHotSpotIx, which has already moved on, so redrawing the
    // button left behind returns it to its unlit colour unless it is ticked.
    if (before >= 0 && before <= kCancelButton) DrawHotSpot(gFileOptButtons, before);
    if (hovered == kOkButton || hovered == kCancelButton) {
        DrawHoverButton();
    } else if (hovered >= 0 && hovered <= kExitChoice) {
        DrawHotSpot(gFileOptButtons, hovered);
    }
}

bool IsOverlayReturn(int32_t mode) {
    return mode == GAME_WAIT || mode == GAME_MESSAGE_BOX || mode == GAME_NOTICE || mode == GAME_POPUP_TEXT;
}

// A negative player number would wrap in the cast, -1 becoming 255, so it is sent as slot 0.
uint8_t LocalSlot() { return static_cast<uint8_t>(gWhichPlayerAmI >= 0 ? gWhichPlayerAmI : 0); }

}  // namespace

void InitFileOptScreen() {
    gHotSpotIx = -1;
    gShownHotSpotIx = -1;
    gFileOptHovered = -1;
    SetButtonTable(gFileOptButtons);
    // Coming back from a message box or another overlay, the panel is already open: the choice,
    // the ticks and the state of OK must survive, and it must not slide in again.
    if (IsOverlayReturn(gPrevGameMode)) return;
    gFileOptChoice = -1;
    // OK stays off until a choice is clicked, since there is nothing to carry out yet.
    EnableTableButton(gFileOptButtons, kOkButton, 0);
    for (int16_t choice = kQuitChoice; choice <= kExitChoice; ++choice) {
        gFileOptButtons[choice].flags &= static_cast<uint16_t>(~BTN_CHECKED);
    }
    // Saving is offered in every game (a network game is saved by every
    // player at once); loading replaces the battle, which the other players
    // of a network game could not follow.
    EnableTableButton(gFileOptButtons, kSaveChoice, 1);
    EnableTableButton(gFileOptButtons, kLoadChoice, gNetworkGame ? 0 : 1);
    SlidePanel(/*in=*/true);
    gScreenDirty = 1;
    gPanelDirty = 1;
    ForceRedraw(1);
}

void DrawFileOptScreen() {
    // The screen underneath redraws its objects every pass: the panel goes
    // back over them each time.
    DrawShape(&gScreenTarget, &gFileOptShapes, 0, kPanelLeft, kPanelTop);
    DrawButtonTable(gFileOptButtons);
}

void FileOptChoiceClick() {
    const int16_t button = gHotSpotIx;
    if (button < kQuitChoice || button > kExitChoice) return;
    EnableTableButton(gFileOptButtons, kOkButton, 1);
    DrawHotSpot(gFileOptButtons, kOkButton);
    gFileOptChoice = button;
    for (int16_t choice = kQuitChoice; choice <= kExitChoice; ++choice) {
        if (choice == button) {
            gFileOptButtons[choice].flags |= BTN_CHECKED;
        } else {
            gFileOptButtons[choice].flags &= static_cast<uint16_t>(~BTN_CHECKED);
        }
        DrawHotSpot(gFileOptButtons, choice);
    }
    const uint32_t now = plat::timeGetTime();
    // The unsigned difference stays right when the timer wraps to zero. Clicks on one choice at
    // 1000 and 1400 are 400 apart and count as double; at 1500 the second is a new first click.
    if (gFileOptLastClick.button == button && now - gFileOptLastClick.time < kDoubleClick) {
        // Cleared before acting, so a third quick click does not carry out the choice again.
        gFileOptLastClick = {-1, 0};
        DoFileOptChoice();
        return;
    }
    gFileOptLastClick = {button, now};
}

// Also the click handler of OK. With no choice made, -1 falls to the default and nothing happens.
void DoFileOptChoice() {
    switch (gFileOptChoice) {
        case kQuitChoice:
            DebugLog(kLogNotes, "quit 4 \n");
            // Sent before SetGameMode, because the message carries the mode being left.
            MessagePlayerQuit(LocalSlot(), gGameMode);
            SetGameMode(GAME_TITLE, 1);
            break;
        case kLoadChoice:
            EnterLoadGameScreen();
            break;
        case kSaveChoice:
            EnterSaveGameScreen();
            break;
        case kExitChoice: {
            const char* question = gGuiText[kExitQuestion] != nullptr ? gGuiText[kExitQuestion] : "";
            // The question is passed as an argument to "%s", so a percent sign in the text is not
            // read as a format.
            if (ShowMessageBox(0, 12, "%s", question)) {
                DebugLog(kLogNotes, "quit 5 \n");
                MessagePlayerQuit(LocalSlot(), gGameMode);
                END_GAME();
            } else {
                ForceRedraw(1);
            }
            break;
        }
        default:
            break;
    }
}

void CloseFileOptPanel() {
    // Slides out before the mode changes; the panel leaves while the current screen is still in
    // force.
    SlidePanel(/*in=*/false);
    // An e-mail game in save mode goes to the title instead of the stored return mode.
    if (gEmailGame && gGameMode == GAME_SAVE) {
        SetGameMode(GAME_TITLE, 1);
    } else {
        SetGameMode(gFileOptReturnMode, 1);
    }
}
