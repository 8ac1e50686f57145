#include "screens/credits.h"

#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/text_draw.h"
#include "screens/title_screen.h"

#include <cstring>

char* gCreditLinesLeft[kCreditLineSlots];
char* gCreditLinesRight[kCreditLineSlots];
int16_t gCreditCount = 0;
CreditRow gCreditRowsLeft[kCreditRows];
CreditRow gCreditRowsRight[kCreditRows];
int16_t gCreditScroll = 0;

namespace {

// The step has to divide kRowPitch: 33 / 3 gives eleven draws per row, so the reset to 0 in
// DrawCredits loses no pixels.
constexpr int16_t kStepPixels = 3;
constexpr int16_t kRowPitch = 33;
constexpr int32_t kShadowColour = 10;

// A view of one column, built afresh by Left and Right at each use so that its count and back
// surface are current; it owns neither rows nor lines.
struct Column {
    CreditRow* rows;
    char** lines;
    int16_t count;
    SurfaceRect rect;
    int32_t offset;
};

int16_t gLeftCount = 0;
int16_t gRightCount = 0;

// The run-time character classes of a line: letters, digits, punctuation
// and blanks (space and tab), in the C locale.
bool InLine(uint8_t c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); }

void FreeSlots(char** slots) {
    for (int i = 0; i < kCreditLineSlots; ++i) {
        MemFree(slots[i]);
        slots[i] = nullptr;
    }
}

int16_t LoadColumn(const char* name, char** slots) {
    FreeSlots(slots);
    uint32_t size = 0;
    auto* image = static_cast<uint8_t*>(ReadWholeFile(name, READ_PROGRAM_DIR, &size, nullptr));
    if (image == nullptr) return -1;
    const int16_t count = SplitCreditLines(image, size, slots);
    MemFree(image);
    return count;
}

Column Left() { return Column{gCreditRowsLeft, gCreditLinesLeft, gLeftCount, {0, 0, 399, 600, gBackSurface}, 150}; }
Column Right() {
    return Column{gCreditRowsRight, gCreditLinesRight, gRightCount, {400, 0, 800, 600, gBackSurface}, 50};
}

// Null past this column's own end, which lets the shorter column go on counting lines while it
// draws nothing.
char* LineText(const Column& column, int16_t line) {
    return line >= 0 && line < column.count && line < kCreditLineSlots ? column.lines[line] : nullptr;
}

}  // namespace

int16_t SplitCreditLines(const uint8_t* image, size_t size, char** slots) {
    FreeSlots(slots);
    int16_t count = 0;
    size_t dropped = 0;
    size_t at = 0;
    while (at < size) {
        if (!InLine(image[at])) {
            ++at;
            continue;
        }
        // At least 1 after the loop, so the scan moves on. A run of 600 characters becomes lines
        // of 255, 255 and 90.
        size_t length = 0;
        while (at + length < size && length < kCreditLineMax && InLine(image[at + length])) ++length;
        if (count < kCreditLineSlots) {
            auto* line = static_cast<char*>(MEM_CALLOC(static_cast<uint32_t>(length) + 1, 1));
            if (line == nullptr) return -1;
            std::memcpy(line, image + at, length);
            slots[count++] = line;
        } else {
            ++dropped;
        }
        at += length;
    }
    if (dropped != 0)
        DebugLog(kLogNotes, "credits : %zu lines past the first %d left out\n", dropped, kCreditLineSlots);
    return count;
}

bool LoadCreditFile() {
    // Zeroed before loading, so that a failed load leaves no count reaching into freed slots.
    gCreditCount = 0;
    gLeftCount = 0;
    gRightCount = 0;
    const int16_t left = LoadColumn("credits.ylk", gCreditLinesLeft);
    if (left < 0) {
        DebugLog(kLogNotes, "credits : credits.ylk cannot be read\n");
        return false;
    }
    gLeftCount = left;
    const int16_t right = LoadColumn("credits.orv", gCreditLinesRight);
    if (right < 0) {
        DebugLog(kLogNotes, "credits : credits.orv cannot be read\n");
        // The left column stays usable: its count stands, and the right count of 0 makes LineText
        // return null for that side.
        gCreditCount = gLeftCount;
        return false;
    }
    gRightCount = right;
    gCreditCount = gLeftCount > gRightCount ? gLeftCount : gRightCount;
    return true;
}

void InitCredits() {
    for (const Column& column : {Left(), Right()}) {
        for (int r = 0; r < kCreditRows; ++r) {
            column.rows[r] = CreditRow{static_cast<int16_t>(3 + kRowPitch * r), -1, nullptr};
        }
        // The bottom row stands at y = 3 + 33 * 17 = 564; the rows above it are filled by
        // StepCredits as the text rises.
        column.rows[kCreditRows - 1].line = 0;
        column.rows[kCreditRows - 1].text = LineText(column, 0);
    }
    gCreditScroll = 0;
}

void DrawCredits() {
    for (int r = 0; r < kCreditRows; ++r) {
        for (const Column& column : {Left(), Right()}) {
            const CreditRow& row = column.rows[r];
            if (row.text == nullptr) continue;
            const int32_t colour = gTextColor;
            const int32_t y = row.y - gCreditScroll;
            SelectTextColor(kShadowColour);
            DrawTextOnSurface(&column.rect, column.offset + 1, y + 1, gBackSurface, row.text, 0);
            SelectTextColor(colour);
            DrawTextOnSurface(&column.rect, column.offset, y, gBackSurface, row.text, 0);
        }
    }
    gCreditScroll = static_cast<int16_t>(gCreditScroll + kStepPixels);
    // Dropping the 33 pixels while each line passes to the row above leaves the text where it was,
    // so the motion looks even.
    if (gCreditScroll >= kRowPitch) {
        gCreditScroll = 0;
        StepCredits();
    }
}

void StepCredits() {
    bool moved = false;
    bool hadText[2][kCreditRows];
    const Column columns[2] = {Left(), Right()};
    for (int c = 0; c < 2; ++c) {
        for (int r = 0; r < kCreditRows; ++r) hadText[c][r] = columns[c].rows[r].text != nullptr;
    }
    for (int r = 0; r < kCreditRows; ++r) {
        // Decided once for both columns, before either row changes, so that filling the left one
        // does not stop the right one from starting.
        const bool empty = columns[0].rows[r].line < 0 && columns[1].rows[r].line < 0;
        for (int c = 0; c < 2; ++c) {
            CreditRow& row = columns[c].rows[r];
            if (empty) {
                if (r < kCreditRows - 1 && hadText[c][r + 1]) {
                    row.line = 0;
                    row.text = LineText(columns[c], 0);
                    moved = true;
                }
            } else if (row.line >= 0) {
                ++row.line;
                // A line equal to gCreditCount still counts as movement, with null text; the row
                // turns empty one step later.
                if (row.line > gCreditCount) {
                    row.line = -1;
                    row.text = nullptr;
                } else {
                    row.text = LineText(columns[c], row.line);
                    moved = true;
                }
            }
        }
    }
    gCreditsTime = gNow;
    if (!moved) StopCredits();
}

void StopCredits() { EndTitleCredits(); }

void FreeCredits() {
    FreeSlots(gCreditLinesLeft);
    FreeSlots(gCreditLinesRight);
    gLeftCount = gRightCount = gCreditCount = 0;
    // The rows pointed at the lines just freed, so their pointers go too.
    for (int r = 0; r < kCreditRows; ++r) {
        gCreditRowsLeft[r] = CreditRow{0, -1, nullptr};
        gCreditRowsRight[r] = CreditRow{0, -1, nullptr};
    }
    gCreditScroll = 0;
}
