// The title screen (mode 1), the information screen (mode 2), the intro
// movie (mode 41) and the help-text pop-up.
#include "screens/title_screen.h"

#include "editors/scenario_editor.h"
#include "engine/audio.h"
#include "engine/buttons.h"
#include "screens/screen_state.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/modal_loops.h"
#include "engine/movie.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "net/save_load_screen.h"
#include "net/saved_game.h"
#include "screens/campaign.h"
#include "screens/credits.h"
#include "world/turns.h"

#include <cstdio>
#include <cstring>
#include <iterator>

// Bit 0x1 is set by StartCredits and cleared by EndTitleCredits. Drawing does not look at it;
// CreditsRunning goes by the flags of record 9 instead.
uint16_t gTitleFlags = 0;

namespace {

constexpr uint16_t kTitleButtonFlags = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
// The title buttons that are shown but never act. Button 4, the single
// battle, leads to the war room: without it no battle outside a campaign
// could be reached from the title; button 3 opens the load screen, the only
// way back into a saved game once the program has restarted.
constexpr int16_t kDeadButtons[] = {1, 7};
constexpr int16_t kLastTitleButton = 8;
// This record covers the whole 800 by 600 screen and starts greyed. Once it is enabled, a click on
// it reaches StopCredits.
constexpr int16_t kCreditsButton = 9;

// The button the title's hover routine shows, -1 none.
int16_t gTitleHovered = -1;

void TitleButtonBackground(int16_t button);
void TitleButtonHighlight(int16_t button);
void TitleHover();
void InfoButtonBackground(int16_t button);

// The help text a button carries, or null.
const char* GuiText(int32_t index) {
    // Records without help text carry -1, which ends here as null, so callers must test the result
    // before printing it.
    if (index < 0 || index >= static_cast<int32_t>(sizeof gGuiText / sizeof gGuiText[0])) return nullptr;
    return gGuiText[index];
}

bool CreditsRunning() { return (gTitleButtons[kCreditsButton].flags & BTN_ENABLED) != 0; }

void DisableDeadButtons() {
    // Has to run again after anything that enables buttons 0 to 8 in one sweep, as EndTitleCredits
    // does.
    for (int16_t button : kDeadButtons) EnableTableButton(gTitleButtons, button, 0);
}

// Repaints a rectangle of the screen from the background picture.
void RepaintFromBackground(ShapeTable* table, int32_t frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Drawing positions count from the target's corner, so the picture is shifted by the negative
    // corner to line up with what was on the screen. For a rectangle starting at 185, 442 it is
    // drawn at -185, -442, and only the part inside the rectangle shows.
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, table, frame, -left, -top);
}

}  // namespace

// A record's place in the table is its identity: TitleButtonAction switches on the index, and the
// constants above name the last button and the credits record. The order is not that on the
// screen, where record 3 (x 251) stands between records 0 (x 190) and 2 (x 312). A new record in
// the middle would shift the cases.
ButtonRecord gTitleButtons[] = {
    {kTitleButtonFlags, 190, 447, 245, 478, 176, 57, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 373, 447, 428, 478, 179, 61, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 312, 447, 367, 478, 178, 60, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 251, 447, 306, 478, 177, 90, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 495, 447, 550, 478, 181, 63, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 434, 447, 489, 478, 180, 181, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 556, 447, 611, 478, 182, 59, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 374, 561, 429, 592, 183, 369, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {kTitleButtonFlags, 714, 550, 777, 599, 184, 64, 0, TitleButtonBackground, TitleButtonHighlight, TitleButtonAction,
     nullptr, ShowButtonHelp, nullptr},
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, StopCredits, StopCredits, TitleHover, nullptr},
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, TitleHover, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// The initializer does the registering. It stands below the table so that the records are filled
// in before they are copied; the count of 12 includes the end marker.
const bool kTitleButtonsRemembered = RememberTableStart(gTitleButtons, std::size(gTitleButtons));
}  // namespace

ButtonRecord gInfoButtons[] = {
    {BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW, 750, 550, 776, 576, 399, 26, 0, InfoButtonBackground, nullptr,
     LeaveInfoScreen, nullptr, ShowButtonHelp, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
const bool kInfoButtonsRemembered = RememberTableStart(gInfoButtons, std::size(gInfoButtons));
}  // namespace

// Owned here: LoadHelpText frees the old text before reading a new one, and ShowDemoHelp frees it
// after showing it.
char* gHelpText = nullptr;

namespace {

void TitleButtonBackground(int16_t button) {
    // The limit is 10, so the two full-screen records pass as well as the nine buttons.
    if (button < 0 || button > kLastTitleButton + 2) return;
    const ButtonRecord& b = gTitleButtons[button];
    // The margin goes beyond the button itself: button 0, at 190, 447 to 245, 478, repaints 185,
    // 442 to 251, 484.
    RepaintFromBackground(&gStartShapes, 0, b.left - 5, b.top - 5, b.right + 6, b.bottom + 6);
}

// Not run: the title buttons lack the post-draw flag.
void TitleButtonHighlight(int16_t button) {
    if (button < 0 || button != gHotSpotIx || button > kLastTitleButton) return;
    const ButtonRecord& b = gTitleButtons[button];
    const int32_t frame = button + ((b.flags & BTN_ENABLED) ? 2 * gButtonHoverOffset : 0);
    DrawShape(&gScreenTarget, &gKstBtnsShapes, frame, b.left, b.top);
    if (const char* help = GuiText(b.helpText)) {
        PrintCentered(b.left, b.top + 14, b.right, b.bottom + 22, &gScreenTarget, "%s", help);
    }
}

void TitleHover() {
    const int16_t hovered = gHotSpotIx;
    // Work is done only when the hot spot changes. A negative index is ignored and leaves the
    // remembered one in place, so the next valid one still releases it.
    if (hovered == gTitleHovered || hovered < 0 || hovered > kCreditsButton + 1) return;
    ClosePopupMessage();
    if (gTitleHovered >= 0) {
        // The pressed flag is cleared before the redraw, so that the record left behind is drawn
        // released.
        gTitleButtons[gTitleHovered].flags &= static_cast<uint16_t>(~BTN_PRESSED);
        DrawHotSpot(gTitleButtons, gTitleHovered);
    }
    gTitleHovered = hovered;
}

void InfoButtonBackground(int16_t button) {
    if (button != 0) return;
    const ButtonRecord& b = gInfoButtons[0];
    RepaintFromBackground(&gStartShapes, 0, b.left, b.top, b.right + 1, b.bottom + 1);
}

void StartCredits() {
    LoadCreditFile();
    InitCredits();
    // From here on CreditsRunning is true, which makes DrawTitleScreen draw the credits and leave
    // out the version text.
    EnableTableButton(gTitleButtons, kCreditsButton, 1);
    for (int16_t button = 0; button <= kLastTitleButton; ++button) {
        EnableTableButton(gTitleButtons, button, 0);
        // The disabled buttons keep their pictures, so they stay visible beside the credits but do
        // not react to the mouse.
        gTitleButtons[button].flags |= BTN_PICTURE | BTN_NO_HOVER;
    }
    gTitleFlags |= 0x1;
    // A made-up mouse move at the current position makes the scan use the changed flags at once,
    // without waiting for the player to move the mouse.
    ScanButtons(WM_MOUSEMOVE, gMouseX, gMouseY);
    gPanelDirty = 1;
    ForceRedraw(1);
}

}  // namespace

void EndTitleCredits() {
    for (int16_t button = 0; button <= kLastTitleButton; ++button) {
        EnableTableButton(gTitleButtons, button, 1);
        gTitleButtons[button].flags =
            static_cast<uint16_t>((gTitleButtons[button].flags | BTN_PICTURE) & ~BTN_NO_HOVER);
    }
    // Must follow the loop, which has just enabled buttons 1 and 7 too.
    DisableDeadButtons();
    EnableTableButton(gTitleButtons, kCreditsButton, 0);
    // Record 9 has -1 for both its picture and its help text, so it must not keep the picture
    // flag.
    gTitleButtons[kCreditsButton].flags &= static_cast<uint16_t>(~BTN_PICTURE);
    gTitleFlags &= static_cast<uint16_t>(~0x1);
    gPanelDirty = 1;
    ForceRedraw(1);
}

void InitTitleScreen() {
    SetButtonTable(gTitleButtons);
    PlayMusicTrack(1);
    gScenarioEditing = 0;
    gCampaignGame = 0;
    SetCursorShape(0);
    // The old index belonged to the previous screen's table and would point at an unrelated record
    // in this one.
    gHotSpotIx = -1;
    // Coming back from a wait or a text input is not a fresh entry: the table, music and cursor
    // are set again, but gEmailGame keeps its value and nothing is redrawn here.
    if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return;
    DisableDeadButtons();
    gEmailGame = 0;
    gPanelDirty = 1;
    DrawTitleScreen();
}

void DrawTitleScreen() {
    if (gGameMode == GAME_TITLE) DisableDeadButtons();
    const bool credits = CreditsRunning();
    // A dirty panel gets the whole background. Otherwise only running credits need a repaint,
    // since their text changes from one draw to the next.
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, &gStartShapes, 0, 0, 0);
        gPanelDirty = 0;
        if (!credits) {
            if (const char* version = GuiText(163)) PrintAt(5, 5, &gScreenTarget, "%s", version);
        }
    } else if (credits) {
        // Wipes the strip from x 45 to 206 before the credits are drawn again. The strip cuts into
        // button 0, which starts at x 190, so the button table has to be drawn after it.
        RepaintFromBackground(&gStartShapes, 0, 45, 0, 206, 600);
    }
    SelectTextColor(0);
    DrawButtonTable(gTitleButtons);
    if (credits) DrawCredits();
}

void TitleButtonAction() {
    switch (gHotSpotIx) {
        case 0:
            // Cleared before the player name screen opens, so that values left by an earlier game
            // do not carry over.
            gSaveEmail = 0;
            gTurnTimeLimit = 0;
            gZoomOut = 0;
            gStrategicMap = 0;
            SetGameMode(GAME_PLAYER_NAME, 1);
            break;
        case 2:
            SetGameMode(GAME_ENCYCLOPEDIA, 1);
            break;
        case 3:
            OpenLoadGameFromTitle();
            break;
        case 4:
            SetGameMode(GAME_WAR_ROOM, 1);
            break;
        case 5:
            SetGameMode(GAME_OPTIONS, 1);
            break;
        case 6:
            // The credits run inside the title mode, so unlike most other cases this one changes
            // no game mode.
            StartCredits();
            break;
        case 8:
            END_GAME();
            break;
        default:
            break;
    }
}

void ShowTitleScreen() { SetGameMode(GAME_TITLE, 1); }

void OpenLoadGameFromTitle() { EnterLoadGameScreen(); }

// --- The information screen --------------------------------------------------

void InitInfoScreen() {
    SetButtonTable(gInfoButtons);
    // As on the title screen, a return from a wait or a text input skips the full redraw.
    if (gPrevGameMode == GAME_WAIT || gPrevGameMode == GAME_TEXT_INPUT) return;
    gPanelDirty = 1;
    DrawInfoScreen();
}

void DrawInfoScreen() {
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, &gStartShapes, 0, 0, 0);
        gPanelDirty = 0;
    }
    DrawButtonTable(gInfoButtons);
    PrintInfoScreenTexts();
}

void PrintInfoScreenTexts() {
    // The text number is the box number less 27: box 170 shows text 143 and box 209 shows text
    // 182. Box 202 is left out, and text 155 appears twice, in box 182 and in box 210 below.
    for (int16_t box = 170; box <= 209; ++box) {
        if (box == 202) continue;
        if (const char* text = GuiText(box - 27)) PrintInTextBox(box, "%s", text);
    }
    if (const char* text = GuiText(155)) PrintInTextBox(210, "%s", text);
}

void LeaveInfoScreen() {
    ReturnToPreviousGameMode();
    ForceRedraw(1);
}

// --- The intro movie and the help text ---------------------------------------------

void PlayIntroMovie() {
    // The mode is assigned directly, without SetGameMode, so it already reads as the title while
    // the movie plays.
    gGameMode = GAME_TITLE;
    StopMusic();
    char path[kPathMax];
    MakeMoviePath("place.smk", path);
    PlaySmack(path, 1);
}

bool LoadHelpText(const char* name) {
    // A null or empty name returns before the free below, so the text loaded earlier stays.
    if (name == nullptr || name[0] == '\0') return false;
    char base[kPathMax];
    std::snprintf(base, sizeof base, "%s", name);
    StripExtension(base);
    char file[kPathMax];
    MakeLanguageFileName(base, file);
    // The old text is gone before the read, so a failed read leaves gHelpText null and the result
    // false.
    MemFree(gHelpText);
    gHelpText = static_cast<char*>(ReadWholeFile(file, READ_PROGRAM_DIR, nullptr, nullptr));
    return gHelpText != nullptr;
}

void ShowDemoHelp() {
    char name[kPathMax];
    MakeLanguageFileName("demohelp", name);
    if (!LoadHelpText(name)) return;
    const RECT area = {300, 200, 500, 400};
    int32_t width = 0;
    int32_t height = 0;
    int16_t lines = 0;
    // Measured within a box 200 wide and 200 high, and the pop-up then takes the measured size: a
    // text 180 by 64 gives corners 300, 200 and 480, 264.
    MeasureText(gHelpText, &width, &height, &lines, &area);
    ShowPopupText(gHelpText, 300, 200, 300 + width, 200 + height);
    DrawPopupText();
    MemFree(gHelpText);
    // Needed because LoadHelpText frees whatever this pointer holds on its next call.
    gHelpText = nullptr;
}
