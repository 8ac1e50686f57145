// The nested message loops of the waits, the text and number entry, the
// pop-up text and the pop-up list, the in-game string prompt, and the
// message pumps of long operations.
#include "engine/modal_loops.h"

#include "engine/audio.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/memory.h"
#include "foundation/text_draw.h"
#include "net/messages.h"
#include "platform/clock.h"
#include "platform/window.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Lets a function wait for time, typing or a choice while the window goes on handling messages. A
// typical wait saves gPrevGameMode here, switches to its own mode and runs RunModalLoop until that
// mode's window procedure clears a running flag; LeaveLoop then brings the interrupted mode back.
// Window procedures and waiting functions exchange their results through the globals below. The
// pop-up text differs: it opens a mode and returns, and ClosePopupText ends it later. The saved
// mode is one slot shared by all of these.
int32_t gModalSavedPrevMode = 0;

uint8_t gWaitRunning = 0;
// Set by input during every kind of wait, but tested only by the interruptible ones; the timer
// clears gWaitRunning instead.
uint8_t gWaitSkipped = 0;

char gEditText[kEditTextSize];
int16_t gEditCaret = 0;
int16_t gEditLength = 0;
int16_t gEditMaxLength = 0;
int32_t gEditMin = 0;
int32_t gEditMax = 0;
uint8_t gEditNumberMode = 0;
uint8_t gEditRunning = 0;
uint8_t gEditLettersDigitsOnly = 0;
// Starts as aborted, so no text counts as entered before InputText has run.
uint8_t gEditAborted = 1;
uint8_t gEditEndedByClick = 0;
// The button-release message that ended the last entry, or 0 when no click is waiting to be
// replayed.
int32_t gPendingClick = 0;
int16_t gPendingClickX = 0;
int16_t gPendingClickY = 0;

char gPopupText[kPopupTextSize];
PopupTextRect gPopupTextRect = {0, 0, 0, 0};
ButtonRecord gPopupTextButtons[2] = {
    {BTN_ENABLED, 0, 0, 799, 599, -1, -1, 0, nullptr, nullptr, ClosePopupText, ClosePopupText, nullptr, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

PopupMenuItem gPopupMenuItems[kPopupMenuMaxItems];
int16_t gPopupMenuCount = 0;
ButtonRecord gPopupMenuButtons[kPopupMenuMaxItems + 1];
uint8_t gPopupMenuOpen = 0;
// Index of the chosen item, -1 for none.
int16_t gPopupMenuChoice = -1;

char* gDialogString = nullptr;

namespace {

constexpr UINT_PTR kWaitTimerId = 1;

// How the last loop ended: by the quit message, with its code.
bool gLoopQuit = false;
int32_t gLoopQuitCode = 0;

// The main loop's output step.
void OutputStep() {
    if (IsRedrawDue()) {
        // View origins are kept at 0 or above, so -1 matches none of them and neither page's
        // recorded view counts as current.
        if (gScreenDirty) gPageViewX[0] = gPageViewX[1] = -1;
        UpdateScreen();
    } else {
        UpdatePage(0);
    }
}

void IdleOutput(ModalOutput output) {
    switch (output) {
        case ModalOutput::kOutputStep:
            OutputStep();
            break;
        case ModalOutput::kRedrawOrPage:
            // Like the main loop's step, but the recorded page views stay as they are.
            if (IsRedrawDue()) {
                UpdateScreen();
            } else {
                UpdatePage(0);
            }
            break;
        case ModalOutput::kPageOnly:
            UpdatePage(0);
            break;
        case ModalOutput::kNone:
            break;
    }
}

// Runs a loop and notes how it ended for the callers that look afterwards.
ModalEnd RunNoted(const ModalLoop& loop) {
    // The message boxes call RunModalLoop directly, so their ends are not noted here.
    const ModalEnd end = RunModalLoop(loop);
    gLoopQuit = end.quit;
    gLoopQuitCode = end.code;
    return end;
}

// Back to the interrupted mode, unless something else has switched modes
// meanwhile (then that mode stays).
void LeaveLoop(int32_t mode) {
    if (gGameMode != mode) return;
    ReturnToPreviousGameMode();
    // Comes after the return, which still needs gPrevGameMode to name the interrupted mode.
    gPrevGameMode = gModalSavedPrevMode;
}

// Returns 0 when no wait took place, 1 after a wait, and the quit code when the quit message ended
// it. The end of the time arrives as WM_TIMER in WaitWndProc, which clears gWaitRunning.
int32_t RunWait(int32_t ms, uint8_t flipFirst, bool interruptible) {
    if (ms <= 0 || !CanRunModalLoop()) return 0;
    // Done before the timer starts, so the time for putting the page up is not taken from the
    // wait.
    if (flipFirst) UpdatePage(0);
    const UINT_PTR timer = plat::SetTimer(gMainWindow, kWaitTimerId, static_cast<UINT>(ms), nullptr);
    // Without a timer nothing would end an uninterruptible wait. An interruptible one goes on,
    // since a key or click can still end it.
    if (timer == 0 && !interruptible) return 0;
    // Saved before the switch: by the time the enter routine runs, the
    // switch has already put the interrupted mode into gPrevGameMode.
    gModalSavedPrevMode = gPrevGameMode;
    SetGameMode(GAME_WAIT, 0);
    gWaitRunning = 1;
    if (interruptible) gWaitSkipped = 0;
    ModalLoop loop;
    loop.running = [interruptible] {
        // The mode test ends the loop when a handler has switched to another mode and WaitWndProc
        // is no longer the one to clear the flag.
        return gWaitRunning && gGameMode == GAME_WAIT && !(interruptible && gWaitSkipped);
    };
    loop.eachPass = [interruptible] {
        gNow = plat::timeGetTime();
        if (!interruptible && gGameMode != GAME_SMACKER_MOVIE) KeepLoopSfxPlaying();
    };
    const ModalEnd end = RunNoted(loop);
    if (end.quit) gWaitRunning = 0;
    // A Windows timer repeats until it is killed, and further ticks would reach the mode that
    // follows or cut the next wait short.
    plat::KillTimer(gMainWindow, kWaitTimerId);
    LeaveLoop(GAME_WAIT);
    return end.quit ? end.code : 1;
}

bool IsTextCharacter(int c, bool lettersDigitsOnly) {
    // Keeps the value inside the range the character functions accept and limits entry to ASCII.
    // Control codes such as Enter and Backspace, which also arrive as WM_CHAR, fail the tests
    // below.
    if (c <= 0 || c >= 128) return false;
    if (lettersDigitsOnly) return std::isalnum(c) || c == '_';
    return std::isalnum(c) || c == ' ' || std::ispunct(c);
}

// Read in 64 bits, so that a typed number beyond the 32-bit range can still be compared with the
// maximum. Empty text counts as 0.
int64_t EditValue() { return std::strtoll(gEditText, nullptr, 10); }

void SetEditText(int64_t value) {
    std::memset(gEditText, 0, sizeof gEditText);
    std::snprintf(gEditText, sizeof gEditText, "%lld", static_cast<long long>(value));
}

// In number mode, a value above the maximum becomes the maximum.
void NumberClamp() {
    // The minimum is not applied while typing: with a minimum of 10, the 1 on the way to 15 must
    // be allowed to stand. With a maximum of 50, typing 75 turns into 50 with the caret behind it.
    if (!gEditNumberMode || EditValue() <= gEditMax) return;
    SetEditText(gEditMax);
    gEditCaret = gEditLength = static_cast<int16_t>(std::strlen(gEditText));
}

void TypeCharacter(WPARAM character) {
    // Codes of 256 and above become 0, which both branches below refuse.
    const int c = character < 256 ? static_cast<int>(character) : 0;
    if (gEditNumberMode) {
        if (c < '0' || c > '9' || gEditCaret >= kEditNumberDigits) return;
        gEditText[gEditCaret] = static_cast<char>(c);
        ++gEditCaret;
        // The end mark goes right behind the typed digit, so whatever stood after the caret is cut
        // off.
        gEditText[gEditCaret] = '\0';
        gEditLength = static_cast<int16_t>(std::min(gEditLength + 1, kEditTextSize - 1));
        NumberClamp();
        return;
    }
    if (!IsTextCharacter(c, gEditLettersDigitsOnly)) return;
    // Leaves at least one byte of the buffer for the end mark, whatever maximum was asked for.
    const int16_t limit = static_cast<int16_t>(std::clamp<int32_t>(gEditMaxLength, 0, kEditTextSize - 1));
    if (gEditCaret >= limit) return;
    gEditText[gEditCaret] = static_cast<char>(c);
    ++gEditCaret;
    gEditText[gEditCaret] = '\0';
    gEditLength = gEditCaret;
}

void Backspace() {
    if (gEditLength < 1) return;
    --gEditLength;
    gEditText[gEditLength] = '\0';
    gEditCaret = static_cast<int16_t>(std::max(gEditCaret - 1, 0));
    NumberClamp();
}

}  // namespace

// --- The nested loop ---------------------------------------------------------------

ModalEnd RunModalLoop(const ModalLoop& loop) {
    // The condition is tested before each message, so a handler that clears its flag stops the
    // loop with the remaining messages still queued for the next mode.
    while (loop.running()) {
        if (loop.eachPass) loop.eachPass();
        MSG msg;
        if (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                const int32_t code = static_cast<int32_t>(msg.wParam);
                // Peeking has removed the quit message. Posting it again lets every enclosing loop
                // see it and end in turn.
                plat::PostQuitMessage(code);
                return ModalEnd{true, code};
            }
            // Key presses become WM_CHAR only through this call, so the text and number entry ask
            // for it.
            if (loop.translate) plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
            if (loop.afterDispatch) loop.afterDispatch();
            // Waiting messages go first: network and output get their turn once the queue is
            // empty.
            continue;
        }
        if (loop.beforeIdle) loop.beforeIdle();
        if (loop.drainNetwork) ReceiveMessages();
        IdleOutput(loop.output);
        // Checked after the output, so a pump handles what is queued, outputs once and returns.
        if (loop.untilIdle) break;
    }
    return ModalEnd{false, 0};
}

// --- Waits ------------------------------------------------------------------------

bool CanRunModalLoop() { return gMainWindow != nullptr && plat::IsWindow(gMainWindow); }

int32_t WaitMs(int32_t ms, uint8_t flipFirst) { return RunWait(ms, flipFirst, /*interruptible=*/false); }

int32_t WaitSeconds(int32_t seconds, uint8_t flipFirst) {
    if (seconds <= 0) return 0;
    // The largest number of seconds that fits in milliseconds is 2147483; from 2147484 on the
    // product would overflow, so the longest possible wait is used.
    return RunWait(seconds > 0x7FFFFFFF / 1000 ? 0x7FFFFFFF : seconds * 1000, flipFirst, /*interruptible=*/true);
}

int32_t WaitMsOrInput(int32_t ms, uint8_t flipFirst) { return RunWait(ms, flipFirst, /*interruptible=*/true); }

// The wait has saved the previous-mode record before switching; nothing is
// left to do on entering.
void EnterWaitMode() {}

LRESULT WaitWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            plat::PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // Reacts to the release of a mouse button, so the button is already up when the
            // interrupted mode returns.
            gWaitSkipped = 1;
            return 0;
        case WM_TIMER:
            gWaitRunning = 0;
            return 0;
        case WM_CREATE:
        case WM_MOUSEMOVE:
            return 0;
        default:
            return plat::DefWindowProc(window, message, wParam, lParam);
    }
}

// --- Text and number entry ---------------------------------------------------------

bool InputText(int32_t maxLength, uint8_t lettersDigitsOnly, const char* initialText, EditDrawCallback draw) {
    // True means that the entry took place, not that a text was confirmed: it is also returned
    // after Escape, a click or the quit message. Callers tell these apart by gEditAborted,
    // gEditEndedByClick and gLoopQuit.
    if (draw == nullptr) return false;
    if (!CanRunModalLoop()) {
        gEditAborted = 1;
        return false;
    }
    // The initial text may lie in gEditText itself, which is cleared next, so it is copied first.
    char initial[kEditTextSize];
    std::snprintf(initial, sizeof initial, "%s", initialText != nullptr ? initialText : "");
    std::memset(gEditText, 0, sizeof gEditText);
    std::snprintf(gEditText, sizeof gEditText, "%s", initial);
    gEditLength = static_cast<int16_t>(std::strlen(gEditText));
    gEditCaret = gEditLength;

    gModalSavedPrevMode = gPrevGameMode;
    SetGameMode(GAME_TEXT_INPUT, 0);
    gEditLettersDigitsOnly = lettersDigitsOnly;
    gEditMaxLength = static_cast<int16_t>(std::clamp<int32_t>(maxLength, 0, kEditTextSize - 1));
    gEditRunning = 1;
    gEditAborted = 0;
    gEditEndedByClick = 0;
    ModalLoop loop;
    loop.running = [] { return gEditRunning && gGameMode == GAME_TEXT_INPUT; };
    loop.translate = true;
    loop.drainNetwork = true;
    // Drawing after each message shows a typed character at once; the idle drawing below keeps the
    // entry on screen when nothing is typed.
    loop.afterDispatch = [draw] { draw(gEditText); };
    loop.beforeIdle = [draw] { draw(gEditText); };
    RunNoted(loop);
    LeaveLoop(GAME_TEXT_INPUT);
    return true;
}

int32_t InputNumber(int32_t value, int32_t min, int32_t max, EditDrawCallback draw) {
    return InputNumberEx(value, min, max, draw, 0);
}

int32_t InputNumberEx(int32_t value, int32_t min, int32_t max, EditDrawCallback draw, uint8_t caretAtEnd) {
    // Nothing can be typed without a window, so the given value comes back, raised to the minimum.
    if (!CanRunModalLoop()) return value < min ? min : value;
    SetEditText(value);
    gEditLength = static_cast<int16_t>(std::strlen(gEditText));
    // Without caretAtEnd the caret stands on the last digit, and the first digit typed replaces
    // it: 5 becomes 7 when 7 is typed, and 120 becomes 125 when 5 is typed.
    gEditCaret = caretAtEnd ? gEditLength : static_cast<int16_t>(std::max(gEditLength - 1, 0));
    gEditMin = min;
    gEditMax = max;
    // A click kept from an earlier entry must not be replayed as if it had ended this one.
    gPendingClick = 0;
    gModalSavedPrevMode = gPrevGameMode;
    SetGameMode(GAME_TEXT_INPUT, 0);
    gEditNumberMode = 1;
    gEditRunning = 1;
    gEditEndedByClick = 0;
    ModalLoop loop;
    loop.running = [] { return gEditRunning && gGameMode == GAME_TEXT_INPUT; };
    loop.translate = true;
    loop.afterDispatch = [draw] {
        if (draw != nullptr) draw(gEditText);
    };
    RunNoted(loop);
    // TypeCharacter and NumberClamp test this flag, so left set it would make the next text entry
    // accept digits only.
    gEditNumberMode = 0;
    const int64_t typed = EditValue();
    // Brought into the 32-bit range before the cast. The minimum follows here, at the end, because
    // half-typed numbers may lie below it.
    int32_t result = static_cast<int32_t>(std::clamp<int64_t>(typed, INT32_MIN, INT32_MAX));
    if (result < min) result = min;
    LeaveLoop(GAME_TEXT_INPUT);
    return result;
}

LRESULT TextInputWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            // A click anywhere ends the entry. The message and the mouse position are kept so that
            // the caller can judge the click itself or pass it on with ReplayPendingClick.
            gEditEndedByClick = 1;
            gEditRunning = 0;
            gPendingClick = static_cast<int32_t>(message);
            gPendingClickX = gMouseX;
            gPendingClickY = gMouseY;
            return 0;
        case WM_KEYDOWN:
            // Enter leaves the abort and click flags alone; after InputText, both at 0 mean that
            // the text was confirmed.
            if (wParam == VK_RETURN) {
                gEditRunning = 0;
            } else if (wParam == VK_ESCAPE) {
                gEditAborted = 1;
                gEditRunning = 0;
            } else if (wParam == VK_BACK) {
                // Deleting happens on the key press; the WM_CHAR that follows it is refused by
                // TypeCharacter.
                Backspace();
            }
            return 0;
        case WM_CHAR:
            TypeCharacter(wParam);
            return 0;
        case WM_DESTROY:
            plat::PostQuitMessage(0);
            return 0;
        case WM_CREATE:
        case WM_MOUSEMOVE:
            return 0;
        default:
            return plat::DefWindowProc(window, message, wParam, lParam);
    }
}

// True when no click was waiting; otherwise the result tells whether ScanButtons reported a button
// for it.
bool ReplayPendingClick() {
    if (gPendingClick == 0) return true;
    const auto release = static_cast<UINT>(gPendingClick);
    // Cleared before the scan, because a button's handler may open another entry that stores a
    // click of its own here.
    gPendingClick = 0;
    // The entry swallowed the press: a button acts on a release only after
    // its own press, and on a right click at the press, so the whole click
    // is passed on.
    if (release == WM_RBUTTONUP) return ScanButtons(WM_RBUTTONDOWN, gPendingClickX, gPendingClickY) != 0;
    ScanButtons(WM_LBUTTONDOWN, gPendingClickX, gPendingClickY);
    return ScanButtons(release, gPendingClickX, gPendingClickY) != 0;
}

// --- Pop-up text -------------------------------------------------------------------

namespace {

// The stored box is 10 pixels larger on each side and kept on the screen; DrawPopupText takes the
// 10 off again. A text asked for at x 300 is stored as 290 and drawn at 300, while one at x 5 is
// stored as 0 and drawn at 10.
void SetPopupTextBox(const char* text, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gPopupTextRect.left = static_cast<int16_t>(std::clamp(x1 - 10, 0, 799));
    gPopupTextRect.top = static_cast<int16_t>(std::clamp(y1 - 10, 0, 599));
    gPopupTextRect.right = static_cast<int16_t>(std::clamp(x2 + 10, 0, 799));
    gPopupTextRect.bottom = static_cast<int16_t>(std::clamp(y2 + 10, 0, 599));
    std::snprintf(gPopupText, sizeof gPopupText, "%s", text != nullptr ? text : "");
}

}  // namespace

// Returns at once and leaves the pop-up mode current. The saved previous mode has to stay
// untouched until ClosePopupText puts it back.
void ShowPopupText(const char* text, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    SetPopupTextBox(text, x1, y1, x2, y2);
    gModalSavedPrevMode = gPrevGameMode;
    SetGameMode(GAME_POPUP_TEXT, 1);
    SetButtonTable(gPopupTextButtons);
    AddDirtyRect(x1, y1, x2, y2);
}

void DrawPopupText() {
    if (gPopupText[0] == '\0') return;
    SelectTextColor(9);
    const SurfaceRect inside = {gPopupTextRect.left + 10, gPopupTextRect.top + 10, gPopupTextRect.right - 10,
                                gPopupTextRect.bottom - 10, gBackSurface};
    PrintWrapped(0, gPopupText, &inside, 0);
    SelectTextColor(0);
}

void ClosePopupText() {
    ReturnToPreviousGameMode();
    gPrevGameMode = gModalSavedPrevMode;
    gScreenDirty = 1;
    // The text was painted straight into the back buffer, so the screen below has to be drawn
    // again to remove it.
    ForceRedraw(1);
    if (gVoicePlaying) StopMusic();
}

void ShowCenteredPopupText(const char* text) {
    const RECT screen = {0, 0, 800, 600};
    int32_t width = 0;
    int32_t height = 0;
    int16_t lines = 0;
    MeasureText(text, &width, &height, &lines, &screen);
    // A text without size opens nothing and leaves the mode alone, so ShowTimedPopupText does not
    // wait for it either.
    if (width <= 0 || height <= 0) return;
    // The extra pixel makes up for the halving: a width of 101 gives 102 and a box from 349 to
    // 451, where 101 / 2 twice would leave just 100 pixels.
    const int32_t w = width + 1;
    ShowPopupText(text, 400 - w / 2, 300 - height / 2, 400 + w / 2, 300 + height / 2);
    DrawPopupText();
}

void ShowTimedPopupText(const char* text, uint8_t redrawAfter) {
    const uint32_t shown = plat::timeGetTime();
    ShowCenteredPopupText(text);
    while (gGameMode == GAME_POPUP_TEXT) {
        PumpMessagesOnce();
        // The mode is tested again because a click handled by the pump may already have closed the
        // text, and a second close would leave the mode below it too. The unsigned difference
        // stays right when the clock wraps around.
        if (gGameMode == GAME_POPUP_TEXT && (gLoopQuit || plat::timeGetTime() - shown > 1000)) ClosePopupText();
    }
    if (redrawAfter) ForceRedraw(1);
}

// Draws the text without changing the mode or waiting, so it stays until something paints over it.
// It wraps at 400 pixels, is centred on (400, 400), and replaces the text and box of the pop-up.
void DrawCenteredText(const char* text) {
    const RECT column = {0, 0, 400, 600};
    int32_t width = 0;
    int32_t height = 0;
    int16_t lines = 0;
    MeasureText(text, &width, &height, &lines, &column);
    const int32_t w = width + 1;
    const int32_t x1 = 400 - w / 2;
    const int32_t y1 = 400 - height / 2;
    const int32_t x2 = 400 + w / 2;
    const int32_t y2 = 400 + height / 2;
    SetPopupTextBox(text, x1, y1, x2, y2);
    AddDirtyRect(x1, y1, x2, y2);
    DrawPopupText();
}

// --- Pop-up list --------------------------------------------------------------------

namespace {

constexpr ButtonRecord kEndRecord = [] {
    ButtonRecord record{};
    record.flags = BTN_END;
    return record;
}();
constexpr ColorRef kListFrameColour = MakeColorRef(211, 183, 3);

struct MenuSize {
    int32_t width;
    int32_t height;
};

// Three items, the widest 120 pixels, give a list of 160 by 80.
MenuSize GetPopupMenuSize() {
    int32_t widest = 0;
    for (int16_t i = 0; i < gPopupMenuCount; ++i) widest = std::max<int32_t>(widest, gPopupMenuItems[i].width);
    return MenuSize{widest + 40, gPopupMenuCount * 20 + 20};
}

// The clickable areas come from the drawing, so a list has to be drawn before it can be used.
void SetPopupItemRect(int16_t item, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    ButtonRecord& button = gPopupMenuButtons[item];
    button.left = static_cast<int16_t>(left);
    button.top = static_cast<int16_t>(top);
    button.right = static_cast<int16_t>(right);
    button.bottom = static_cast<int16_t>(bottom);
}

// The right and bottom edges are drawn at the given coordinates, so callers with an exclusive edge
// pass it minus 1.
void Outline(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    DrawLine(gBackSurface, left, top, right, top, kListFrameColour);
    DrawLine(gBackSurface, right, top, right, bottom, kListFrameColour);
    DrawLine(gBackSurface, right, bottom, left, bottom, kListFrameColour);
    DrawLine(gBackSurface, left, bottom, left, top, kListFrameColour);
}

void PopupMenuLoop() {
    gModalSavedPrevMode = gPrevGameMode;
    SetGameMode(GAME_POPUP_MENU, 0);
    gPopupMenuChoice = -1;
    gPopupMenuOpen = 1;
    ModalLoop loop;
    loop.running = [] { return gPopupMenuOpen && gGameMode == GAME_POPUP_MENU; };
    // The list was drawn once before the loop, and the loop does not draw it again; a screen
    // redraw here could paint over it.
    loop.output = ModalOutput::kPageOnly;
    RunNoted(loop);
    LeaveLoop(GAME_POPUP_MENU);
}

}  // namespace

// Frees the text copies made by AddPopupMenuItem and empties the list. Building a new list starts
// with this call, or its items would be added behind the old ones.
void ClearPopupMenu() {
    static bool used = false;
    if (!used) {
        std::memset(gPopupMenuItems, 0, sizeof gPopupMenuItems);
        used = true;
    }
    for (PopupMenuItem& item : gPopupMenuItems) {
        MemFree(item.text);
        item.text = nullptr;
        item.width = 0;
    }
    for (ButtonRecord& button : gPopupMenuButtons) button = kEndRecord;
    gPopupMenuCount = 0;
}

void AddPopupMenuItem(const char* text, ButtonCallback callback) {
    // Items that cannot be added are dropped without a sign, here or when memory runs out, and
    // later items then move up. The choice counts the items really in the list.
    if (text == nullptr || text[0] == '\0' || gPopupMenuCount >= kPopupMenuMaxItems) return;
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
    if (copy == nullptr) return;
    std::memcpy(copy, text, length + 1);
    PopupMenuItem& item = gPopupMenuItems[gPopupMenuCount];
    item.text = copy;
    item.width = static_cast<int16_t>(std::min(GetTextWidth(copy), 0x7FFF));
    ButtonRecord& button = gPopupMenuButtons[gPopupMenuCount];
    button = kEndRecord;
    button.flags = BTN_ENABLED;
    button.shape = -1;
    button.helpText = -1;
    // The callback has to end the menu itself, as PopupItemChosen does; the loop watches
    // gPopupMenuOpen.
    button.onClick = callback;
    button.onRightClick = callback;
    ++gPopupMenuCount;
    // The table has one record more than the largest number of items, so the end mark fits behind
    // a full list.
    gPopupMenuButtons[gPopupMenuCount] = kEndRecord;
}

// A coordinate of -1 centres the list on (320, 240) along that axis. An empty list is refused,
// which also keeps the row height below from dividing by zero.
bool DrawPopupMenu(int32_t x, int32_t y, uint8_t flip) {
    if (gPopupMenuCount <= 0) return false;
    const MenuSize size = GetPopupMenuSize();
    const int32_t w = size.width;
    const int32_t h = size.height;
    if (x == -1) x = 320 - w / 2;
    if (y == -1) y = 240 - h / 2;
    FillRectAndMark(x, y, x + w, y + h, TextColorToPixel(kShadowColor));
    Outline(x, y, x + w - 1, y + h - 1);
    Outline(x + 2, y + 2, x + w - 3, y + h - 3);
    // Three items in a height of 80 get (80 - 10) / 3 = 23 pixels each, starting at y + 5, y + 28
    // and y + 51; each frame ends 2 pixels short of the next.
    const int32_t row = (h - 10) / gPopupMenuCount;
    for (int16_t i = 0; i < gPopupMenuCount; ++i) {
        const int32_t top = y + 5 + i * row;
        SetPopupItemRect(i, x + 5, top, x + w - 5, top + row - 2);
        Outline(x + 5, top, x + w - 5, top + row - 2);
        const PopupMenuItem& item = gPopupMenuItems[i];
        PrintAt(x + 5 + (w - 10 - item.width) / 2, top + (row - 10) / 2, &gScreenTarget, "%s", item.text);
    }
    if (flip) FlipPage();
    return true;
}

int16_t RunPopupMenu(int32_t x, int32_t y) {
    gPopupMenuChoice = -1;
    // The page is flipped as part of the drawing, so the list is visible before the loop starts;
    // an empty list skips the loop.
    if (CanRunModalLoop() && DrawPopupMenu(x, y, 1)) PopupMenuLoop();
    ForceRedraw(1);
    return gPopupMenuChoice;
}

void PopupItemChosen() {
    // The buttons stand in the same order as the items, so the index of the button under the mouse
    // is the item's index.
    gPopupMenuChoice = gHotSpotIx;
    gPopupMenuOpen = 0;
}

void EnterPopupMenuMode() { SetButtonTable(gPopupMenuButtons); }

LRESULT PopupMenuWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_KEYDOWN:
            // Any key closes the list, and Escape also discards a choice already made.
            if (wParam == VK_ESCAPE) gPopupMenuChoice = -1;
            gPopupMenuOpen = 0;
            return 0;
        case WM_MOUSEMOVE:
            ScanButtons(message, gMouseX, gMouseY);
            return 0;
        case WM_LBUTTONDOWN:
            gLeftButtonDown = 1;
            ScanButtons(message, gMouseX, gMouseY);
            return 0;
        case WM_RBUTTONDOWN:
            gRightButtonDown = 1;
            ScanButtons(message, gMouseX, gMouseY);
            return 0;
        case WM_LBUTTONUP:
            gLeftButtonDown = 0;
            return 0;
        case WM_RBUTTONUP:
            gRightButtonDown = 0;
            return 0;
        default:
            return plat::DefWindowProc(window, message, wParam, lParam);
    }
}

// --- The string prompt ----------------------------------------------------------------

namespace {

constexpr RECT kPromptBox = {150, 230, 650, 370};
constexpr RECT kPromptField = {165, 262, 635, 292};
constexpr RECT kPromptOk = {400, 318, 470, 348};
constexpr RECT kPromptCancel = {490, 318, 590, 348};

// The right and bottom edges lie outside, matching the outlines, which are drawn one pixel further
// in.
bool Inside(const RECT& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void PromptButton(const RECT& r, const char* label) {
    Outline(r.left, r.top, r.right - 1, r.bottom - 1);
    PrintCentered(r.left, r.top + 10, r.right, r.bottom, &gScreenTarget, "%s", label);
}

// Draws the prompt with the end of the text that fits the field.
void DrawPrompt(const char* text) {
    FillRectAndMark(kPromptBox.left, kPromptBox.top, kPromptBox.right, kPromptBox.bottom,
                    TextColorToPixel(kShadowColor));
    Outline(kPromptBox.left, kPromptBox.top, kPromptBox.right - 1, kPromptBox.bottom - 1);
    // The prompt is drawn again and again as a callback, so the colour in use before is put back
    // at the end.
    const int32_t colour = gTextColor;
    SelectTextColor(9);
    PrintAt(kPromptBox.left + 10, kPromptBox.top + 10, &gScreenTarget, "Dialog");
    Outline(kPromptField.left, kPromptField.top, kPromptField.right - 1, kPromptField.bottom - 1);
    // 635 - 165 - 10 leaves 460 pixels for the text and its cursor bar.
    const int32_t room = kPromptField.right - kPromptField.left - 10;
    const char* shown = text;
    // One byte more than the entry buffer, for the bar added to a text of full length.
    char line[kEditTextSize + 1];
    for (;;) {
        std::snprintf(line, sizeof line, "%s|", shown);
        // Characters are dropped from the front until the rest fits, so the end being typed stays
        // visible. The test for the end mark stops the pointer from running past the text.
        if (shown[0] == '\0' || GetTextWidth(line) <= room) break;
        ++shown;
    }
    PrintAt(kPromptField.left + 5, kPromptField.top + 10, &gScreenTarget, "%s", line);
    PromptButton(kPromptOk, "OK");
    PromptButton(kPromptCancel, "Cancel");
    SelectTextColor(colour);
}

}  // namespace

// Each click ends InputText, so the entry is started again with the text so far until Enter,
// Escape, OK, Cancel or the quit message settles it. Null means cancelled, empty or out of memory;
// otherwise the result and gDialogString point to the same allocated copy.
char* AskStringDialog() {
    char text[kEditTextSize] = "";
    bool ok = false;
    for (;;) {
        if (!InputText(kEditTextSize - 1, 0, text, DrawPrompt)) break;
        // Taken over before the next round, because InputText clears its buffer when it starts.
        std::snprintf(text, sizeof text, "%s", gEditText);
        if (gLoopQuit || gEditAborted) break;
        if (!gEditEndedByClick) {
            ok = true;
            break;
        }
        // The prompt judges the click itself, so it must not be left for ReplayPendingClick to
        // hand to the screen below.
        gPendingClick = 0;
        if (Inside(kPromptOk, gPendingClickX, gPendingClickY)) {
            ok = true;
            break;
        }
        if (Inside(kPromptCancel, gPendingClickX, gPendingClickY)) break;
    }
    ForceRedraw(1);
    gDialogString = nullptr;
    const size_t length = std::strlen(text);
    if (!ok || length == 0) return nullptr;
    auto* copy = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(length + 1)));
    if (copy == nullptr) {
        DebugLog(0, "could not allocate memory for string \n");
        return nullptr;
    }
    std::memcpy(copy, text, length + 1);
    gDialogString = copy;
    return copy;
}

// --- Message pumps ---------------------------------------------------------------------

namespace {

// The condition is always true, so the loop ends when the queue is empty or the quit message
// comes. A quit with code 0 returns the same 0 as a normal end; gLoopQuit tells them apart.
int32_t PumpWaiting(ModalOutput output) {
    if (gGameMode != GAME_SMACKER_MOVIE) KeepLoopSfxPlaying();
    ModalLoop loop;
    loop.running = [] { return true; };
    loop.untilIdle = true;
    loop.output = output;
    const ModalEnd end = RunNoted(loop);
    return end.quit ? end.code : 0;
}

}  // namespace

// Handles all waiting messages, just like PumpAllMessages; the difference is the one output step
// that follows.
int32_t PumpMessagesOnce() { return PumpWaiting(ModalOutput::kOutputStep); }

// Draws and flips nothing itself, so a long operation can keep its own picture on the screen.
int32_t PumpAllMessages() { return PumpWaiting(ModalOutput::kNone); }
