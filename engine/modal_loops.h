// Modal loops: when a routine must wait (for a time, for typed text, for a
// choice) it runs a nested message loop of its own in a game mode of its own
// (wait 22, text entry 24, pop-up text 28, pop-up list 9), keeps the screen
// alive with the main loop's output step, and on its way out returns to the
// mode it interrupted and restores the previous-mode record. A quit message
// taken inside a loop ends the loop and is posted again, so that the main
// loop ends the program. Also the message pumps of long operations. Main
// thread only; the loops do not nest.
#pragma once

#include "engine/buttons.h"
#include "platform/win32.h"

#include <cstdint>
#include <functional>

// How an idle pass of a modal loop (no message waiting) keeps the screen alive.
enum class ModalOutput : uint8_t {
    kOutputStep,    // the main loop's output step: a full redraw when due (the map pages
                    // forgotten when the screen is dirty), else the dirty rectangles
    kRedrawOrPage,  // a full redraw when due, else the dirty rectangles (the boxes)
    kPageOnly,      // only the dirty rectangles (the pop-up list)
    kNone,          // nothing (the message pump without output)
};

// One nested message loop: it takes the next message, translates it (keys to
// characters) when asked, dispatches it, and with no message waiting runs
// its idle steps. The loops differ only in what is given here.
struct ModalLoop {
    std::function<bool()> running;  // checked before every pass; the loop ends when it fails
    bool untilIdle = false;         // also ends after the first idle pass (a pump)
    bool translate = false;         // key messages give character messages (text entry)
    bool drainNetwork = false;      // an idle pass plays the peers' messages first
    ModalOutput output = ModalOutput::kOutputStep;
    std::function<void()> eachPass;       // before every take
    std::function<void()> afterDispatch;  // after a dispatched message
    std::function<void()> beforeIdle;     // at the start of an idle pass
};
// How a modal loop ended. A quit message ends it at once, undispatched, and
// is posted again, so that the loops around it and the main loop end too.
struct ModalEnd {
    bool quit;
    int32_t code;  // the quit code
};
ModalEnd RunModalLoop(const ModalLoop& loop);

extern int32_t gModalSavedPrevMode;  // gPrevGameMode when the current loop began

// Waits (mode 22).
extern uint8_t gWaitRunning;
extern uint8_t gWaitSkipped;  // a key or a mouse-button release arrived

// Text and number entry (mode 24).
constexpr int kEditTextSize = 256;     // 255 characters and the terminating zero
constexpr int kEditNumberDigits = 10;  // digits a number entry takes
extern char gEditText[kEditTextSize];  // the edit buffer callers read afterwards
extern int16_t gEditCaret;
extern int16_t gEditLength;
extern int16_t gEditMaxLength;      // the text entry's limit
extern int32_t gEditMin, gEditMax;  // the number entry's range
extern uint8_t gEditNumberMode, gEditRunning, gEditLettersDigitsOnly;
extern uint8_t gEditAborted;  // Esc ended the text entry
extern uint8_t gEditEndedByClick;
extern int32_t gPendingClick;  // the mouse release that ended an entry, 0 none
extern int16_t gPendingClickX, gPendingClickY;

// Pop-up text (mode 28).
constexpr int kPopupTextSize = 1500;
struct PopupTextRect {
    int16_t left, top, right, bottom;
};
extern char gPopupText[kPopupTextSize];
extern PopupTextRect gPopupTextRect;
extern ButtonRecord gPopupTextButtons[2];

// Pop-up list (mode 9).
constexpr int kPopupMenuMaxItems = 15;
struct PopupMenuItem {
    int16_t width;  // of the text, in pixels
    char* text;     // a counted copy
};
extern PopupMenuItem gPopupMenuItems[kPopupMenuMaxItems];
extern int16_t gPopupMenuCount;
extern ButtonRecord gPopupMenuButtons[kPopupMenuMaxItems + 1];
extern uint8_t gPopupMenuOpen;
extern int16_t gPopupMenuChoice;  // -1 none

extern char* gDialogString;  // the string AskStringDialog last returned

// Draws the entry field with the current gEditText, gEditCaret and
// gEditLength into the back buffer (and marks it dirty).
using EditDrawCallback = void (*)(const char* text);

// A wait of ms ended only by its timer: 0 at once for ms <= 0 or when the
// timer cannot be started, 1 after the wait, the quit code when the quit
// message came. With flipFirst the page is updated first.
int32_t WaitMs(int32_t ms, uint8_t flipFirst);
// A wait of seconds x 1000 ms (ms), ended early by a key or a mouse-button release.
int32_t WaitSeconds(int32_t seconds, uint8_t flipFirst);
int32_t WaitMsOrInput(int32_t ms, uint8_t flipFirst);
// The enter routine of mode 22.
void EnterWaitMode();

// Modal text entry of at most maxLength (and 255) characters into gEditText,
// starting from initialText (cut to 255 characters); with lettersDigitsOnly
// only letters, digits and "_". Ends on Enter, Esc (gEditAborted) or a mouse
// release (gEditEndedByClick, kept in gPendingClick). Drains the network
// queue while it waits. False only without a draw callback.
bool InputText(int32_t maxLength, uint8_t lettersDigitsOnly, const char* initialText, EditDrawCallback draw);
// Modal entry of a number in min..max with the caret on the last digit;
// returns it, raised to min when below.
int32_t InputNumber(int32_t value, int32_t min, int32_t max, EditDrawCallback draw);
int32_t InputNumberEx(int32_t value, int32_t min, int32_t max, EditDrawCallback draw, uint8_t caretAtEnd);
// Passes the click that ended an entry to the buttons of the screen
// underneath, press and release, and clears it; whether a button took the
// release (a right click: the press), or 1 when there was none.
bool ReplayPendingClick();

// Shows a text in a box 10 pixels larger than the rectangle, over the
// previous screen, until a click anywhere.
void ShowPopupText(const char* text, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void DrawPopupText();
void ClosePopupText();
void ShowCenteredPopupText(const char* text);
// The centred pop-up text for one second (or until a click).
void ShowTimedPopupText(const char* text, uint8_t redrawAfter);
// Draws a text in a box centred on (400, 400) at once, without a mode change.
void DrawCenteredText(const char* text);

// The pop-up list: items chosen by a right press, Esc closes without a choice.
void ClearPopupMenu();
void AddPopupMenuItem(const char* text, ButtonCallback callback);
// Draws the list with its top-left at (x, y) (-1 centres it) and runs it;
// the chosen item, -1 none.
int16_t RunPopupMenu(int32_t x, int32_t y);
void PopupItemChosen();
void EnterPopupMenuMode();
// Draws the list; false without items.
bool DrawPopupMenu(int32_t x, int32_t y, uint8_t flip);

// Asks for a line of text in a small box over the screen ("Dialog", an edit
// field, "OK" and "Cancel"): OK (Enter or a click on it) gives a new counted
// copy of the text, null when it is empty; Cancel (Esc or a click on it) null.
char* AskStringDialog();

// A modal loop needs the game window: without it no timer fires and no input
// comes, so every loop refuses at once (waits 0, entries false or their
// value unchanged, lists no choice, boxes no answer).
bool CanRunModalLoop();

// Dispatches every waiting message, then runs the output step once; 0, or
// the quit code when the quit message arrived (it is posted again).
int32_t PumpMessagesOnce();
// The same without the output step.
int32_t PumpAllMessages();
