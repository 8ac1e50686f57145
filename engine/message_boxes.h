// The game's own two boxes, drawn over the current screen: the notice box
// (mode 53), a scrollable text the player dismisses with a click, and the
// message box (mode 23), a short question answered Yes or No. Both wait in
// a nested message loop that keeps the screen alive and plays the network
// messages that arrive meanwhile; the notice box can also be drawn over any
// screen without waiting while gShowNoticeOverlay is set. Texts are cut to
// their buffers (1023 and 199 characters) and to the box's text area.
// Main thread only.
#pragma once

#include "engine/buttons.h"

#include <cstdint>

constexpr int kNoticeTextSize = 1024;
constexpr int kMessageTextSize = 200;
constexpr int16_t kNoticeVisibleLines = 7;

extern char gNoticeText[kNoticeTextSize];
extern int32_t gNoticeColour;     // text colour index
extern int16_t gNoticeFirstLine;  // first text line shown
extern int16_t gNoticeLineCount;  // 18-pixel lines the text needs in the text area
extern uint8_t gNoticeClosed;
extern uint8_t gBoxDim;             // dim the screen under the box (both boxes)
extern uint8_t gShowNoticeOverlay;  // the notice box is drawn over every mode
extern ButtonRecord gNoticeButtons[4];

extern const char* gMessageText;  // the text of the waiting message box, null when none waits
extern int32_t gMessageColour;
extern uint8_t gMessageDone;
extern uint8_t gMessageAnswer;  // 1 Yes, 0 No
extern ButtonRecord gMessageBoxButtons[4];

// Shows the formatted text and waits until the player dismisses it (a
// click anywhere but on the scroll buttons); then the screen that was
// current is back. A quit message ends the wait and is posted again.
void ShowNoticeBox(int32_t dim, int32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Prepares the notice text without showing it or waiting.
void SetNoticeText(int32_t dim, int32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
void EnterNoticeScreen();
// The overlay of mode 53, also drawn by the full redraw while gShowNoticeOverlay is set.
void DrawNoticeBox();
void NoticeScrollUp();
void NoticeScrollDown();
void NoticeOk();
void NoticeButtonBackground(int16_t button);

// Shows the formatted question and waits for Yes (1) or No (0). A quit
// message ends the wait with No and is posted again.
uint8_t ShowMessageBox(int32_t dim, int32_t colour, const char* format, ...) __attribute__((format(printf, 3, 4)));
void EnterMessageBoxMode();
// The overlay of mode 23.
void DrawMessageBox();
void MessageBoxYes();
void MessageBoxNo();
void MessageButtonBackground(int16_t button);
