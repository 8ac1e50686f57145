// The options screen: seven button tables sharing their first thirteen
// buttons (the tabs, done and the tab captions), a page routine per tab that
// sets its controls from the settings, and the clicks that change them.
#include "screens/options_screen.h"

#include "editors/scenario_editor.h"
#include "engine/audio.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/shape_drawing.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "screens/screen_state.h"

#include <iterator>

namespace {

// Each page is a static button table whose flags and frames are set from the global settings when
// its tab is opened. OpenPage makes the table current and records it in gOptionsShown, which the
// background callbacks read, so it must be set before anything is drawn. Click handlers find their
// control in gHotSpotIx, write the setting at once and ask for a redraw; closing the screen
// neither confirms nor reverts anything. Buttons are known by their position in the table: 0 to 12
// are common, 13 is the page picture and the page's own controls follow, so adding or moving an
// entry means changing the numbers in the page routines and handlers.
constexpr int16_t kPagePicture = 13;
constexpr int32_t kPageLeft = 445;
constexpr int32_t kPageTop = 182;
// The frames of the options pictures behind the page controls.
constexpr int32_t kScreenFrame = 0;
constexpr int32_t kLandingFrame = 1;
constexpr int32_t kDisplayFrame = 3;
constexpr int32_t kGloryFrame = 4;
constexpr int32_t kScrollingFrame = 7;
// The look of a chosen tab or radio button. It includes BTN_NO_HOVER, so the choice has to be
// removed with all three flags, as SelectOptionsTab does.
constexpr uint16_t kChoice = BTN_NO_HOVER | BTN_PRESSED | BTN_CHECKED;

// The table shown, drawn by the draw routine.
ButtonRecord* gOptionsShown = nullptr;

void OptionsRestoreBackground(int16_t button);
void NoOptionsOverlay(int16_t) {}
void DisplayPageBackground(int16_t button);
void ScrollPageBackground(int16_t button);
void GloryPageBackground(int16_t button);

constexpr uint16_t kTab = BTN_ON_PRESS | BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED;
// Captions are greyed and have no click handler. Their help number picks the text they show, which
// is how ShowSpeed changes the wording of one.
constexpr uint16_t kCaption = BTN_NO_HOVER | BTN_GREYED | BTN_PICTURE | BTN_LABEL;
constexpr uint16_t kPageCaption = BTN_PRE_DRAW | kCaption;
constexpr uint16_t kBox = BTN_ON_PRESS | BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED;
constexpr uint16_t kPlainRadio = kBox;

#define OPT(flags, l, t, r, b, frame, help, click, hover, pre) \
    { static_cast<uint16_t>(flags), l, t, r, b, frame, help, 0, pre, NoOptionsOverlay, click, nullptr, hover, nullptr }
// Tabs are 0 to 5, done is 6 and the tab captions are 7 to 12. There must be exactly thirteen,
// since kPagePicture counts on the page's first entry being number 13. Button 0 is pressed and
// greyed from the start, and SelectOptionsTab works only on 1 to 5.
#define COMMON_BUTTONS                                                                                      \
    OPT(BTN_NO_HOVER | BTN_PRESSED | BTN_GREYED, 129, 98, 182, 129, 361, -1, ShowMusicPage, ShowButtonHelp, \
        OptionsRestoreBackground),                                                                          \
        OPT(kTab, 93, 166, 146, 197, 362, -1, ShowSoundPage, ShowButtonHelp, OptionsRestoreBackground),     \
        OPT(kTab, 77, 242, 130, 273, 363, -1, ShowDisplayPage, ShowButtonHelp, OptionsRestoreBackground),   \
        OPT(kTab, 77, 323, 130, 354, 364, -1, ShowFogPage, ShowButtonHelp, OptionsRestoreBackground),       \
        OPT(kTab, 90, 400, 143, 431, 365, -1, ShowScrollingPage, ShowButtonHelp, OptionsRestoreBackground), \
        OPT(kTab, 129, 467, 182, 498, 366, -1, ShowGloryPage, ShowButtonHelp, OptionsRestoreBackground),    \
        OPT(BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED, 712, 523, 765, 554, 367, 227, CloseOptionsScreen,     \
            ShowButtonHelp, OptionsRestoreBackground),                                                      \
        OPT(kCaption, 256, 102, 429, 125, -1, 221, nullptr, nullptr, OptionsRestoreBackground),             \
        OPT(kCaption, 216, 170, 389, 193, -1, 222, nullptr, nullptr, OptionsRestoreBackground),             \
        OPT(kCaption, 197, 246, 370, 269, -1, 223, nullptr, nullptr, OptionsRestoreBackground),             \
        OPT(kCaption, 197, 327, 370, 350, -1, 224, nullptr, nullptr, OptionsRestoreBackground),             \
        OPT(kCaption, 216, 404, 389, 427, -1, 225, nullptr, nullptr, OptionsRestoreBackground),             \
        OPT(kCaption, 256, 472, 429, 495, -1, 226, nullptr, nullptr, OptionsRestoreBackground)
// Two entries that have to close each table: a greyed button over the whole screen, which supplies
// the help callback where no other button lies, and the BTN_END record at which ShownButton stops.
#define WHOLE_SCREEN                                                                                        \
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp, nullptr}, { \
        BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr                  \
    }
// The page picture is itself the switch: a click anywhere on it toggles the setting, and its frame
// shows the state.
#define TOGGLE_PAGE(frame, click)                                                                               \
    OPT(BTN_PRE_DRAW | BTN_NO_HOVER | BTN_PICTURE | BTN_ENABLED, 445, 181, 669, 384, frame, -1, click, nullptr, \
        OptionsRestoreBackground)
// Here the picture is only a backdrop without a click handler; the controls lying on it are
// separate buttons.
#define STILL_PAGE(frame, pre) \
    OPT(BTN_NO_HOVER | BTN_GREYED | BTN_PICTURE, 445, 181, 669, 384, frame, -1, nullptr, nullptr, pre)
#define LINE_CAPTION(y, help, pre)     OPT(kPageCaption, 494, y, 650, (y) + 20, -1, help, nullptr, nullptr, pre)
// A box and its caption share the same y and are 20 high; successive lines are 24 apart, as in
// 273, 297, 321.
#define LINE_BOX(y, click, hover, pre) OPT(kBox, 456, y, 484, (y) + 20, 397, -1, click, hover, pre)

// clang-format off
ButtonRecord gLandingButtons[] = {COMMON_BUTTONS, WHOLE_SCREEN};
// The frame given here is only a start value, as ShowMusicPage sets it from gMusicOn whenever the
// page opens.
ButtonRecord gMusicButtons[] = {COMMON_BUTTONS, TOGGLE_PAGE(140, ToggleMusicOption), WHOLE_SCREEN};
ButtonRecord gSoundButtons[] = {COMMON_BUTTONS, TOGGLE_PAGE(144, ToggleSoundOption), WHOLE_SCREEN};
// Entries 14 to 18 are the captions and 19 to 23 their boxes in the same order, so box 21 belongs
// to caption 16. ShowDisplayPage and DisplayOptionClick rely on this.
ButtonRecord gDisplayButtons[] = {
    COMMON_BUTTONS,
    STILL_PAGE(138, OptionsRestoreBackground),
    LINE_CAPTION(273, 230, DisplayPageBackground),
    LINE_CAPTION(297, 231, DisplayPageBackground),
    LINE_CAPTION(321, 232, DisplayPageBackground),
    LINE_CAPTION(345, 233, DisplayPageBackground),
    LINE_CAPTION(369, 393, DisplayPageBackground),
    LINE_BOX(273, DisplayOptionClick, nullptr, DisplayPageBackground),
    LINE_BOX(297, DisplayOptionClick, nullptr, DisplayPageBackground),
    LINE_BOX(321, DisplayOptionClick, nullptr, DisplayPageBackground),
    LINE_BOX(345, DisplayOptionClick, nullptr, DisplayPageBackground),
    LINE_BOX(369, DisplayOptionClick, nullptr, DisplayPageBackground),
    WHOLE_SCREEN};
ButtonRecord gFogButtons[] = {COMMON_BUTTONS, TOGGLE_PAGE(146, ToggleFogOption), WHOLE_SCREEN};
// After the picture come two captions (14 and 15, the second naming the current speed), the speed
// boxes 16 to 20, the two scrolling radio buttons 21 and 22, and their captions 23 and 24.
ButtonRecord gScrollingButtons[] = {
    COMMON_BUTTONS,
    OPT(BTN_PRE_DRAW | BTN_NO_HOVER | BTN_GREYED | BTN_PICTURE, 445, 181, 669, 384, 142, -1, nullptr, nullptr,
        OptionsRestoreBackground),
    OPT(kPageCaption, 551, 269, 651, 290, -1, 385, nullptr, nullptr, ScrollPageBackground),
    OPT(kPageCaption, 551, 294, 651, 315, -1, 388, nullptr, nullptr, ScrollPageBackground),
    OPT(BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED, 456, 279, 469, 301, 143, -1, ScrollOptionClick, nullptr, ScrollPageBackground),
    OPT(BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED, 474, 279, 487, 301, 143, -1, ScrollOptionClick, nullptr, ScrollPageBackground),
    OPT(BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED, 492, 279, 505, 301, 143, -1, ScrollOptionClick, nullptr, ScrollPageBackground),
    OPT(BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED, 510, 279, 523, 301, 143, -1, ScrollOptionClick, nullptr, ScrollPageBackground),
    OPT(BTN_PRE_DRAW | BTN_PICTURE | BTN_ENABLED, 528, 279, 541, 301, 143, -1, ScrollOptionClick, nullptr, ScrollPageBackground),
    LINE_BOX(321, ScrollOptionClick, nullptr, ScrollPageBackground),
    LINE_BOX(345, ScrollOptionClick, nullptr, ScrollPageBackground),
    LINE_CAPTION(321, 391, ScrollPageBackground),
    LINE_CAPTION(345, 392, ScrollPageBackground),
    WHOLE_SCREEN};
// Captions are 14 to 17 and boxes 18 to 20. The first caption has no box, so box 18 stands beside
// caption 15.
ButtonRecord gGloryButtons[] = {
    COMMON_BUTTONS,
    STILL_PAGE(139, OptionsRestoreBackground),
    LINE_CAPTION(273, 234, GloryPageBackground),
    LINE_CAPTION(297, 235, GloryPageBackground),
    LINE_CAPTION(321, 236, GloryPageBackground),
    LINE_CAPTION(345, 237, GloryPageBackground),
    LINE_BOX(297, GloryScaleClick, ShowButtonHelp, GloryPageBackground),
    LINE_BOX(321, GloryScaleClick, ShowButtonHelp, GloryPageBackground),
    LINE_BOX(345, GloryScaleClick, ShowButtonHelp, GloryPageBackground),
    WHOLE_SCREEN};
// clang-format on

const bool kOptionsTablesRemembered = RememberTableStart(gLandingButtons, std::size(gLandingButtons)) &&
                                      RememberTableStart(gMusicButtons, std::size(gMusicButtons)) &&
                                      RememberTableStart(gSoundButtons, std::size(gSoundButtons)) &&
                                      RememberTableStart(gDisplayButtons, std::size(gDisplayButtons)) &&
                                      RememberTableStart(gFogButtons, std::size(gFogButtons)) &&
                                      RememberTableStart(gScrollingButtons, std::size(gScrollingButtons)) &&
                                      RememberTableStart(gGloryButtons, std::size(gGloryButtons));

// Paints a frame of the options pictures with its top-left at (x, y) into a
// screen rectangle (right and bottom edges excluded).
void PaintFrame(int32_t frame, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Drawing is relative to the target's corner, so the frame is shifted back by it and only the
    // piece behind the rectangle appears. For a page frame at (445, 182) and a box at (456, 273)
    // the offset is (-11, -91).
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, &gGameOptShapes, frame, x - left, y - top);
}

const ButtonRecord* ShownButton(int16_t button) {
    if (gOptionsShown == nullptr || button < 0) return nullptr;
    // The walk from the start keeps an index that is too large from reading past the table: it
    // ends at the BTN_END record, which is itself never returned.
    for (int16_t i = 0; i <= button; ++i) {
        if (gOptionsShown[i].flags & BTN_END) return nullptr;
    }
    return &gOptionsShown[button];
}

void OptionsRestoreBackground(int16_t button) {
    const ButtonRecord* b = ShownButton(button);
    if (b == nullptr) return;
    // Both frames are laid from the screen's corner. The rectangle reaches one pixel above the
    // button and, as right and bottom are excluded, one pixel beyond its right and bottom edges.
    PaintFrame(button <= kPagePicture ? kLandingFrame : kScreenFrame, 0, 0, b->left, b->top - 1, b->right + 2,
               b->bottom + 2);
}

void PageBackground(int16_t button, int32_t frame) {
    const ButtonRecord* b = ShownButton(button);
    if (b == nullptr) return;
    // These frames hold only the page area, so they are placed at its corner. The 1 added to right
    // and bottom takes in the button's last column and row, which PaintFrame would leave out.
    PaintFrame(frame, kPageLeft, kPageTop, b->left, b->top, b->right + 1, b->bottom + 1);
}
void DisplayPageBackground(int16_t button) { PageBackground(button, kDisplayFrame); }
void ScrollPageBackground(int16_t button) { PageBackground(button, kScrollingFrame); }
void GloryPageBackground(int16_t button) { PageBackground(button, kGloryFrame); }

void Redraw() {
    // With gPanelDirty set, DrawOptionsScreen paints the whole screen picture again before the
    // buttons.
    gPanelDirty = 1;
    gScreenDirty = 1;
    ForceRedraw(1);
}

void SetChecked(ButtonRecord* table, int16_t button, bool on) {
    if (on) {
        table[button].flags |= BTN_CHECKED;
    } else {
        // Switching off also clears BTN_PRESSED, as a box left pressed would still look chosen.
        table[button].flags &= static_cast<uint16_t>(~(BTN_CHECKED | BTN_PRESSED));
    }
}

// One of a group of radio buttons checked, the others unchecked and unpressed.
void CheckOneOf(ButtonRecord* table, int16_t first, int16_t last, int16_t chosen) {
    for (int16_t button = first; button <= last; ++button) SetChecked(table, button, button == chosen);
}

// The page's table becomes current, with its tab chosen.
void OpenPage(int16_t tab, ButtonRecord* table) {
    SelectOptionsTab(tab);
    // The button last shown in the old table loses its pressed look, so that it does not come back
    // with it when that page is reopened. This must happen before SetButtonTable, while
    // gHotSpotList is still the old table.
    const int16_t shown = gShownHotSpotIx;
    if (shown > 0 && gHotSpotList != nullptr && shown < gHotSpotCount) {
        gHotSpotList[shown].flags &= static_cast<uint16_t>(~(BTN_PRESSED | BTN_CHECKED));
    }
    SetButtonTable(table);
    gOptionsShown = table;
}

int16_t SpeedIndex() {
    // Turns the scroll step back into a box index from 0 to 4: a step of 24 gives 24 / 8 - 1 = 2.
    // Steps below 8 count as the slowest, and larger results are held at 4, so ShowSpeed stays
    // within its five boxes.
    const int16_t index = gScrollStep > 7 ? static_cast<int16_t>(gScrollStep / 8 - 1) : 0;
    return index > 4 ? 4 : index;
}

void ShowSpeed(int16_t index) {
    for (int16_t box = 16; box <= 20; ++box) ShowTableButton(gScrollingButtons, box, box == 16 + index ? 1 : 0);
    // Caption 15 takes text 386 to 390 according to the speed; the index must therefore be 0 to 4.
    SetTableButtonHelpText(gScrollingButtons, 15, static_cast<int16_t>(386 + index));
}

void SetSmoothRadios(bool smooth) {
    constexpr uint16_t kPlain = BTN_ON_PRESS | BTN_PICTURE | BTN_ENABLED;
    // Both flag words are written whole, which removes whatever was pressed or checked before.
    // BTN_PRE_DRAW is not part of kPlain and has to be added again below, or the background would
    // not be restored under the buttons.
    gScrollingButtons[21].flags = static_cast<uint16_t>(smooth ? kPlain | kChoice : kPlain);
    gScrollingButtons[22].flags = static_cast<uint16_t>(smooth ? kPlain : kPlain | kChoice);
    gScrollingButtons[21].flags |= BTN_PRE_DRAW;
    gScrollingButtons[22].flags |= BTN_PRE_DRAW;
}

}  // namespace

// A page's table stands one place after its tab number, because the landing table comes first: tab
// 2 opens the display table at index 3.
ButtonRecord* const gOptionsTables[kOptionsTableCount] = {
    gLandingButtons, gMusicButtons, gSoundButtons, gDisplayButtons, gFogButtons, gScrollingButtons, gGloryButtons};

void SelectOptionsTab(int16_t tab) {
    for (int16_t t = kOptionsMusic; t < kOptionsTableCount; ++t) {
        ButtonRecord* table = gOptionsTables[t];
        // Every page table has its own copy of the tabs, so the choice is written into all of them
        // and not just the one about to be shown. A tab of 0 or -1 matches none of these buttons
        // and leaves 1 to 5 unchosen.
        for (int16_t button = 1; button <= 5; ++button) {
            if (button == tab) {
                table[button].flags |= kChoice;
            } else {
                table[button].flags &= static_cast<uint16_t>(~kChoice);
            }
        }
    }
}

void EnterOptionsScreen() {
    SetButtonTable(gLandingButtons);
    gOptionsShown = gLandingButtons;
    SelectOptionsTab(-1);
    gScenarioEditing = 0;
    gPanelDirty = 1;
    gScreenDirty = 1;
}

void DrawOptionsScreen() {
    if (gPanelDirty) {
        DrawShape(&gScreenTarget, &gGameOptShapes, kScreenFrame, 0, 0);
        gPanelDirty = 0;
    }
    // The buttons are drawn on every call, the screen picture only when the panel is dirty.
    if (gOptionsShown != nullptr) DrawButtonTable(gOptionsShown);
}

void ShowMusicPage() {
    OpenPage(0, gMusicButtons);
    // The setting must be 0 or 1, as it picks the frame directly: 140 when on, 141 when off. The
    // sound and fog pages work the same way with their own pairs.
    gMusicButtons[kPagePicture].shape = static_cast<int16_t>(141 - gMusicOn);
    Redraw();
}

void ShowSoundPage() {
    OpenPage(1, gSoundButtons);
    gSoundButtons[kPagePicture].shape = static_cast<int16_t>(145 - gSoundOn);
    Redraw();
}

void ShowDisplayPage() {
    OpenPage(2, gDisplayButtons);
    gDisplayButtons[kPagePicture].shape = 138;
    SetChecked(gDisplayButtons, 19, gFidgetsOn != 0);
    // gShowMoves holds two options: bit 0 belongs to box 20 and bit 1 to box 23.
    SetChecked(gDisplayButtons, 20, (gShowMoves & 1) != 0);
    SetChecked(gDisplayButtons, 21, gCombatAnimations != 0);
    SetChecked(gDisplayButtons, 22, gMapAnimations != 0);
    SetChecked(gDisplayButtons, 23, (gShowMoves & 2) != 0);
    Redraw();
}

void ShowFogPage() {
    OpenPage(3, gFogButtons);
    gFogButtons[kPagePicture].shape = static_cast<int16_t>(147 - gFogOfWar);
    Redraw();
}

void ShowScrollingPage() {
    OpenPage(4, gScrollingButtons);
    gScrollingButtons[kPagePicture].shape = 142;
    ShowSpeed(SpeedIndex());
    SetSmoothRadios(gSmoothScroll != 0);
    ForceRedraw(1);
}

void ShowGloryPage() {
    OpenPage(5, gGloryButtons);
    gGloryButtons[kPagePicture].shape = 139;
    // A stored scale above 2 is shown as the first choice, but the setting itself is not changed
    // until a box is clicked.
    CheckOneOf(gGloryButtons, 18, 20, static_cast<int16_t>(18 + (gGloryScale <= 2 ? gGloryScale : 0)));
    Redraw();
}

void ToggleMusicOption() {
    gMusicOn = gMusicOn ? 0 : 1;
    gMusicButtons[kPagePicture].shape = static_cast<int16_t>(141 - gMusicOn);
    // Switching off stops the music at once; switching on only changes the setting here and starts
    // nothing.
    if (!gMusicOn) StopMusic();
    Redraw();
}

void ToggleSoundOption() {
    gSoundOn = gSoundOn ? 0 : 1;
    gSoundButtons[kPagePicture].shape = static_cast<int16_t>(145 - gSoundOn);
    Redraw();
}

void ToggleFogOption() {
    gFogOfWar = gFogOfWar ? 0 : 1;
    gFogButtons[kPagePicture].shape = static_cast<int16_t>(147 - gFogOfWar);
    Redraw();
}

void DisplayOptionClick() {
    const int16_t button = gHotSpotIx;
    if (button < 19 || button > 23) return;
    // The new state is the opposite of the box's check mark, which ShowDisplayPage took from the
    // setting, so the two stay in step.
    const bool on = (gDisplayButtons[button].flags & BTN_CHECKED) == 0;
    SetChecked(gDisplayButtons, button, on);
    const uint8_t value = on ? 1 : 0;
    switch (button) {
        case 19:
            gFidgetsOn = value;
            break;
        case 20:
            // Only bit 0 is replaced, so the option of box 23 survives: with gShowMoves at 3,
            // switching this one off leaves 2.
            gShowMoves = static_cast<uint8_t>((gShowMoves & ~1) | value);
            break;
        case 21:
            gCombatAnimations = value;
            break;
        case 22:
            gMapAnimations = value;
            break;
        default:
            // Box 23, the only one left after the range test above, has its value moved to bit 1:
            // switching it on with gShowMoves at 1 gives 3.
            gShowMoves = static_cast<uint8_t>((gShowMoves & ~2) | (value << 1));
            break;
    }
    Redraw();
}

void ScrollOptionClick() {
    const int16_t button = gHotSpotIx;
    if (button >= 16 && button <= 20) {
        // Box 16 gives a step of 8, box 18 gives 24 and box 20 gives 40. SpeedIndex is the
        // inverse, so the same box is marked when the page is opened again.
        gScrollStep = static_cast<uint8_t>(8 * button - 120);
        ShowSpeed(static_cast<int16_t>(button - 16));
    } else if (button == 21 || button == 22) {
        gSmoothScroll = button == 21 ? 1 : 0;
        SetSmoothRadios(button == 21);
    } else {
        return;
    }
    Redraw();
}

void GloryScaleClick() {
    const int16_t button = gHotSpotIx;
    if (button < 18 || button > 20) return;
    // The scale is the box's place in the group, 0 to 2, matching the 18 + gGloryScale of
    // ShowGloryPage.
    gGloryScale = static_cast<uint8_t>(button - 18);
    CheckOneOf(gGloryButtons, 18, 20, button);
    Redraw();
}

void CloseOptionsScreen() {
    // The wait pointer stays up while the map picture is loaded and the map redrawn; the last line
    // puts the plain one back.
    SetWaitCursor();
    LoadMapPicture(gCurrentMap, 0);
    RedrawMap(1, 1);
    gScreenDirty = 1;
    SetGameMode(gPrevGameMode, 1);
    // Set after the change of mode, so that the panel is marked for drawing in the mode returned
    // to.
    gPanelDirty = 1;
    SetCursorShape(0);
}
