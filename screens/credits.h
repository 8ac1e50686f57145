// The credits that scroll over the title screen: two plain text files in the
// program folder, "credits.ylk" (left column) and "credits.orv" (right),
// rise side by side with a one-pixel shadow until the last line has left the
// screen or the player clicks. A line is a run of printable characters
// (spaces and tabs included) of at most 255; a longer run goes on as the next
// line, and empty runs make no line. A file holds at most 500 lines.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCreditLineSlots = 500;
constexpr int kCreditRows = 18;
constexpr int kCreditLineMax = 255;

struct CreditRow {
    int16_t y;
    int16_t line;  // -1 empty
    char* text;    // null when the line has no text in this column
};

extern char* gCreditLinesLeft[kCreditLineSlots];
extern char* gCreditLinesRight[kCreditLineSlots];
extern int16_t gCreditCount;  // the larger of the two files' line counts
extern CreditRow gCreditRowsLeft[kCreditRows];
extern CreditRow gCreditRowsRight[kCreditRows];
extern int16_t gCreditScroll;  // pixels the rows have risen, 0..30

// Splits a file image into lines in the slots (freed and nulled first); the
// number stored, or -1 when an allocation failed (the lines stored so far
// stay). Lines past the slots are dropped and logged.
int16_t SplitCreditLines(const uint8_t* image, size_t size, char** slots);
// Loads both files; false when either cannot be read (a missing first file
// leaves the second unread) or a line cannot be allocated.
bool LoadCreditFile();
// Empties both columns and puts line 0 into their bottom rows.
void InitCredits();
// Draws both columns and advances the scroll.
void DrawCredits();
// Moves the lines one row up; stops the credits when nothing moved.
void StepCredits();
// Ends the credits and gives the title its buttons back.
void StopCredits();
// Frees the lines (shut-down, and between tests).
void FreeCredits();
