// The notice box and the message box: their button tables, drawing and
// waiting loops.
#include "engine/message_boxes.h"

#include "engine/button_drawing.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"

#include <cstdarg>
#include <cstdio>

// Shows a text box over the current screen and holds the caller until the player has answered.
// Each Show function formats its text, switches the game mode and waits in a nested loop; a button
// handler sets the box's end flag, and the interrupted mode then comes back. The enter routines
// clear the flag and install the button table, so they have to run before the wait starts. The dim
// switch and the repainting under buttons are shared, while text, colour and end flag are separate
// for the two boxes.
char gNoticeText[kNoticeTextSize];
int32_t gNoticeColour = 0;
int16_t gNoticeFirstLine = 0;
int16_t gNoticeLineCount = 0;
uint8_t gNoticeClosed = 0;
uint8_t gBoxDim = 0;
uint8_t gShowNoticeOverlay = 0;

const char* gMessageText = nullptr;
int32_t gMessageColour = 0;
uint8_t gMessageDone = 0;
uint8_t gMessageAnswer = 0;

namespace {

constexpr uint16_t kBoxButtonFlags = BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW;
constexpr int16_t kScrollDownButton = 0;
constexpr int16_t kScrollUpButton = 1;

// The notice box: frame 0 of textblok.s16 at (160, 150) and its text area.
constexpr int32_t kNoticeLeft = 160;
constexpr int32_t kNoticeTop = 150;
constexpr RECT kNoticeArea = {193, 167, 604, 279};
// The message box: frame 0 of yesno.s16 at (320, 200) and its text area.
constexpr int32_t kMessageLeft = 320;
constexpr int32_t kMessageTop = 200;
constexpr RECT kMessageArea = {333, 229, 466, 284};

// Built anew for each use, so that the area carries the back surface as it is at that moment.
SurfaceRect OnBack(const RECT& r) { return SurfaceRect{r.left, r.top, r.right, r.bottom, gBackSurface}; }

// Dims the screen under a box: the veil of viewunit.s16 blended over it.
void DimScreen() {
    if (gBoxDim) BltShapeTranslucent(&gScreenTarget, &gViewUnitShapes, 1, 0, 0, 0, 60);
}

void DrawNoticeText() {
    const SurfaceRect area = OnBack(kNoticeArea);
    SelectTextColor(gNoticeColour);
    PrintWrapped(gNoticeFirstLine, gNoticeText, &area, 0);
    SelectTextColor(0);
    ButtonRecord& up = gNoticeButtons[kScrollUpButton];
    if (gNoticeFirstLine == 0) {
        up.flags |= BTN_NO_HOVER;
    } else {
        up.flags &= static_cast<uint16_t>(~BTN_NO_HOVER);
    }
    // Counted with the same area as the printing, so both wrap at the same width.
    gNoticeLineCount = CountTextLines(gNoticeText, &area);
    ButtonRecord& down = gNoticeButtons[kScrollDownButton];
    if (gNoticeLineCount - gNoticeFirstLine > kNoticeVisibleLines) {
        down.flags &= static_cast<uint16_t>(~BTN_NO_HOVER);
    } else {
        down.flags |= BTN_NO_HOVER;
    }
}

// The box's picture inside the text area, which erases the text shown.
void RepaintNoticeArea() {
    SurfaceRect area = OnBack(kNoticeArea);
    // The offset is relative to the area's corner: 160 - 193 = -33 and 150 - 167 = -17, so the
    // picture lines up with the box already on screen.
    DrawShape(&area, &gTextBlokShapes, 0, kNoticeLeft - kNoticeArea.left, kNoticeTop - kNoticeArea.top);
}

void FormatNotice(int32_t dim, int32_t colour, const char* format, va_list args) {
    // A text that is too long still gives a non-negative result and stays, cut to the buffer; a
    // null format or a formatting error leaves an empty notice.
    if (format == nullptr || std::vsnprintf(gNoticeText, sizeof gNoticeText, format, args) < 0) gNoticeText[0] = '\0';
    gBoxDim = dim != 0;
    gNoticeColour = colour;
    gNoticeFirstLine = 0;
    const SurfaceRect area = OnBack(kNoticeArea);
    // NoticeScrollDown tests this count, so it is set here and does not depend on a first drawing.
    gNoticeLineCount = CountTextLines(gNoticeText, &area);
}

// The box picture under a button: the button's rectangle widened by 2 to
// the left and top and 6 to the right, with the box frame drawn into it at
// the box's place.
void RepaintUnderButton(const ButtonRecord& button, ShapeTable* table, int32_t boxLeft, int32_t boxTop) {
    // For the scroll-down button at (331, 291) the target starts at (329, 289), and the frame is
    // drawn at offset (160 - 329, 150 - 289) = (-169, -139).
    SurfaceRect target = {button.left - 2, button.top - 2, button.right + 6, button.bottom, gBackSurface};
    DDBLTFX effects = {};
    effects.dwSize = sizeof(effects);
    BltShape(&target, table, 0, boxLeft - target.left, boxTop - target.top, DDBLT_WAIT | DDBLT_KEYSRC, &effects);
}

// Waits in a nested loop until *done is set, playing network messages and
// keeping the screen up to date. False when the quit message ended the
// wait; it is posted again for the main loop.
bool WaitForBox(const uint8_t* done) {
    ModalLoop loop;
    // The flag is read through its pointer before each pass. If it is already set, the wait ends
    // without handling a message, so callers must have cleared it.
    loop.running = [done] { return !*done; };
    loop.drainNetwork = true;
    loop.output = ModalOutput::kRedrawOrPage;
    return !RunModalLoop(loop).quit;
}

}  // namespace

// The first two places must match kScrollDownButton and kScrollUpButton, which DrawNoticeText uses
// as indexes. The third record spans the screen and closes the notice with either of its
// callbacks.
ButtonRecord gNoticeButtons[4] = {
    {kBoxButtonFlags, 331, 291, 367, 325, 410, 25, 126, NoticeButtonBackground, nullptr, NoticeScrollDown, nullptr,
     ShowButtonHelp, nullptr},
    {kBoxButtonFlags, 433, 291, 469, 325, 412, 24, 126, NoticeButtonBackground, nullptr, NoticeScrollUp, nullptr,
     ShowButtonHelp, nullptr},
    {BTN_ENABLED, 0, 0, 799, 599, -1, -1, 0, nullptr, nullptr, NoticeOk, NoticeOk, ShowButtonHelp, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The record that spans the screen has no click callback here, so a click beside Yes and No leaves
// the question open.
ButtonRecord gMessageBoxButtons[4] = {
    {kBoxButtonFlags, 341, 291, 398, 324, 408, -1, 0, MessageButtonBackground, nullptr, MessageBoxNo, nullptr,
     ShowButtonHelp, nullptr},
    {kBoxButtonFlags, 402, 291, 459, 324, 409, -1, 0, MessageButtonBackground, nullptr, MessageBoxYes, nullptr,
     ShowButtonHelp, nullptr},
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowButtonHelp, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// --- Notice box ------------------------------------------------------------------

void ShowNoticeBox(int32_t dim, int32_t colour, const char* format, ...) {
    // The mode switch overwrites gPrevGameMode. A local copy lets the interrupted mode find its
    // own way back afterwards.
    const int32_t remembered = gPrevGameMode;
    va_list args;
    va_start(args, format);
    FormatNotice(dim, colour, format, args);
    va_end(args);
    if (!CanRunModalLoop()) return;
    // With the notice mode already current there is no switch to make; the flag and the buttons
    // are just set up again for the new text.
    if (gGameMode == GAME_NOTICE) {
        EnterNoticeScreen();
    } else {
        SetGameMode(GAME_NOTICE, 1);
    }
    if (!WaitForBox(&gNoticeClosed)) gNoticeClosed = 1;
    // Assigned directly, not through SetGameMode, which would overwrite the previous mode that the
    // next call returns to.
    gGameMode = GAME_MESSAGE_BOX;
    ReturnToPreviousGameMode();
    gPrevGameMode = remembered;
}

// Mode, button table and gNoticeClosed stay as they are; the new text starts at its first line.
void SetNoticeText(int32_t dim, int32_t colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatNotice(dim, colour, format, args);
    va_end(args);
}

void EnterNoticeScreen() {
    // Left at 1 by the last notice, the flag would end the next wait at once.
    gNoticeClosed = 0;
    // The old index belonged to the button table being replaced.
    gHotSpotIx = -1;
    SetButtonTable(gNoticeButtons);
}

void DrawNoticeBox() {
    DimScreen();
    if (DrawShape(&gScreenTarget, &gTextBlokShapes, 0, kNoticeLeft, kNoticeTop)) DrawNoticeText();
    // As an overlay over another mode, the notice must not draw buttons: the current table is then
    // that mode's own.
    if (gGameMode == GAME_NOTICE) DrawCurrentButtons();
}

void NoticeScrollUp() {
    if (gNoticeFirstLine == 0) return;
    --gNoticeFirstLine;
    // The old lines have to be erased first, or the shifted text would be printed over them.
    RepaintNoticeArea();
    DrawNoticeText();
    gScreenDirty = 1;
}

void NoticeScrollDown() {
    if (gNoticeFirstLine + kNoticeVisibleLines >= gNoticeLineCount) return;
    ++gNoticeFirstLine;
    RepaintNoticeArea();
    DrawNoticeText();
    gScreenDirty = 1;
}

void NoticeOk() { gNoticeClosed = 1; }

void NoticeButtonBackground(int16_t button) {
    // Accepts the three real buttons and keeps the end record out.
    if (button < 0 || button > 2) return;
    RepaintUnderButton(gNoticeButtons[button], &gTextBlokShapes, kNoticeLeft, kNoticeTop);
}

// --- Message box -------------------------------------------------------------------

uint8_t ShowMessageBox(int32_t dim, int32_t colour, const char* format, ...) {
    const int32_t remembered = gPrevGameMode;
    const char* outerText = gMessageText;  // a box waiting around this one
    char text[kMessageTextSize];
    va_list args;
    va_start(args, format);
    if (format == nullptr || std::vsnprintf(text, sizeof text, format, args) < 0) text[0] = '\0';
    va_end(args);
    gBoxDim = dim != 0;
    // Without a window nobody can answer, so the result is the same as No.
    if (!CanRunModalLoop()) return 0;
    // The global points at this function's local buffer, which stays valid because the function
    // does not return before the wait is over.
    gMessageText = text;
    gMessageColour = colour;
    SetGameMode(GAME_MESSAGE_BOX, 1);
    if (!WaitForBox(&gMessageDone)) {
        gMessageDone = 1;
        gMessageAnswer = 0;
    }
    ReturnToPreviousGameMode();
    gPrevGameMode = remembered;
    gMessageText = outerText;  // this call's text goes with it
    return gMessageAnswer;
}

// The answer is not cleared here; the Yes and No handlers and the quit path write it together with
// the flag.
void EnterMessageBoxMode() {
    gMessageDone = 0;
    gHotSpotIx = -1;
    SetButtonTable(gMessageBoxButtons);
}

void DrawMessageBox() {
    DimScreen();
    // The text is printed only on top of a picture that was drawn, and a null text leaves the box
    // empty.
    if (DrawShape(&gScreenTarget, &gYesNoShapes, 0, kMessageLeft, kMessageTop) && gMessageText != nullptr) {
        const SurfaceRect area = OnBack(kMessageArea);
        SelectTextColor(gMessageColour);
        PrintWrapped(0, gMessageText, &area, 0);
        SelectTextColor(0);
    }
    DrawCurrentButtons();
}

void MessageBoxYes() {
    gMessageDone = 1;
    gMessageAnswer = 1;
}

void MessageBoxNo() {
    gMessageDone = 1;
    gMessageAnswer = 0;
}

void MessageButtonBackground(int16_t button) {
    if (button < 0 || button > 2) return;
    RepaintUnderButton(gMessageBoxButtons[button], &gYesNoShapes, kMessageLeft, kMessageTop);
}
