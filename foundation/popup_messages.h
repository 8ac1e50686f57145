// Pop-up messages: short texts shown near the mouse (button help, a unit's
// name and details). Record 0 is the one the tooltip of the cursor thread
// shows; at most one pop-up is visible, and it stays until it is closed.
// Main thread only.
#pragma once

#include <cstdint>

constexpr int kPopupMessageCount = 10;
constexpr int kPopupTextLength = 128;  // at most 127 characters and the terminating zero

struct PopupMessage {
    uint8_t active;         // 1 while the record holds a message to show
    int16_t x, y;           // screen position, at least 2 each
    int16_t width, height;  // size of the rendered text, set by the tooltip renderer
    char text[kPopupTextLength];
};

extern PopupMessage gPopupMessages[kPopupMessageCount];

// Formats a message into pop-up record `slot` (negative: the first free one)
// at (x, y), cut to 127 characters, and has the tooltip render it in the
// caller's current text colour. Closes the visible pop-up first when the
// record is in use; nothing when no record is free or the slot is out of range.
void ShowPopupMessage(int32_t x, int32_t y, int32_t slot, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The first record that is not active, cleared and marked active; -1 when all are.
int16_t FindFreePopupSlot();
// Takes the tooltip (record 0) off the screen and marks its area dirty;
// nothing when it is not shown.
void ClosePopupMessage();
// An empty update hook the main loop calls before a partial page update.
void TextIdleHook();
