// Text drawing, measuring and the text boxes. Lines are laid out here, in
// 18-pixel steps, from the advance of each byte in the current font, so that
// drawing, measuring and the page-break search agree to the pixel; the
// platform draws each finished line.
#include "foundation/text_draw.h"

#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Formats text, breaks it into lines and draws it with a shadow, mainly on the back buffer, and
// paints the backgrounds of text boxes. The formatting print functions write into the shared
// gTextFormatBuffer, so each call replaces the text of the one before. DrawTextWithShadow then
// draws it twice through DrawTextOnSurface. Drawing and measuring share LayOut and the advance
// table, which is filled when the fonts are made, so SelectedFont has to succeed before an advance
// is read. Colour and font are global state that the caller selects before printing.
int32_t gTextColor = 0;
// The same values as entry 0 of kTextColors, so that they agree with gTextColor before the first
// selection.
TextRgb gTextRgb = {31, 190, 206};
const char* const gFontNames[kFontCount] = {"Times New Roman", "Morpheus"};
plat::Font* gFonts[kFontCount] = {nullptr, nullptr};
int32_t gFontIx = 1;
char gTextFormatBuffer[kTextFormatBufferSize];
// The two blinking printers keep separate states and times, so using one does not disturb the
// rhythm of the other.
uint8_t gTextBlinkOn = 0;
uint8_t gWrappedBlinkOn = 0;
uint32_t gTextBlinkTime = 0;
uint32_t gWrappedBlinkTime = 0;

namespace {

constexpr TextRgb kTextColors[kTextColorCount] = {
    {31, 190, 206},  {234, 1, 254},   {255, 0, 0},    {211, 183, 3},   {255, 255, 128}, {255, 128, 64},
    {255, 0, 0},     {0, 0, 255},     {33, 235, 255}, {255, 255, 255}, {0, 0, 0},       {0, 50, 0},
    {125, 255, 100}, {100, 255, 170}, {255, 75, 0},   {255, 255, 0},   {184, 120, 150}, {200, 0, 255},
};

// The text drawn after a "%s|" cursor: at most 1,023 characters, as the
// formatting call that fills it allows.
constexpr int kCursorTextLimit = 1024;
// A separate buffer is needed because the page being copied may itself lie in gTextFormatBuffer,
// and snprintf must not read from the buffer it writes to.
char gCursorText[2000];

// Advance in pixels of every byte in each font, filled when the font is made.
int32_t gAdvance[kFontCount][256];

const char kEllipsis[] = "...";

// Drops the low bits of each part to fit a 16-bit pixel. {255, 128, 64} gives 31, 32, 8 with six
// green bits, which is 64520, and 31, 16, 8 with five, which is 32264.
uint16_t RgbToPixel(const TextRgb& rgb) {
    if (gIs555) return static_cast<uint16_t>(((rgb.red >> 3) << 10) | ((rgb.green >> 3) << 5) | (rgb.blue >> 3));
    return static_cast<uint16_t>(((rgb.red >> 3) << 11) | ((rgb.green >> 2) << 5) | (rgb.blue >> 3));
}

// Whether the surface can be drawn on now (the device context of the original).
bool SurfaceUsable(plat::Surface* surface) { return surface != nullptr && surface->IsLost() == DD_OK; }

// The selected font, created on first use; null when it cannot be had.
const plat::Font* SelectedFont() {
    // The range check also protects gAdvance, which is indexed by the same number. When
    // CreateFonts finds no usable back buffer the pointer stays null, and the next call tries
    // again.
    if (gFontIx < 0 || gFontIx >= kFontCount) return nullptr;
    if (gFonts[gFontIx] == nullptr) CreateFonts();
    return gFonts[gFontIx];
}

// Takes an unsigned byte, because a plain char above 127 could be negative and index before the
// table.
int32_t Advance(uint8_t byte) { return gAdvance[gFontIx][byte]; }

int32_t SpanWidth(const char* text, int32_t length) {
    int32_t width = 0;
    for (int32_t i = 0; i < length; ++i) width += Advance(static_cast<uint8_t>(text[i]));
    return width;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Lays `length` bytes of text out in lines and calls visit(start, length,
// width) for each: a line break (LF, CR or CR LF) ends a line, and with
// `wrap` a line also ends at the last blank before the words that do not fit
// in `width`. A word wider than the width stands alone on its line. Blanks
// at a wrap are dropped; a break at the very end adds no line. Returns the
// number of lines (0 for an empty text).
template <class Visit>
int32_t LayOut(const char* text, int32_t length, int32_t width, bool wrap, Visit&& visit) {
    if (length <= 0) return 0;
    int32_t lines = 0;
    int32_t pos = 0;
    for (;;) {
        // Wrapping works inside one paragraph at a time; `end` is its line break or the end of the
        // text.
        int32_t end = pos;
        while (end < length && !IsLineBreak(text[end])) ++end;
        if (!wrap) {
            visit(text + pos, end - pos, SpanWidth(text + pos, end - pos));
            ++lines;
        } else {
            int32_t lineStart = pos;
            int32_t lineEnd = -1;  // end of the words on the line, -1 while it has none
            int32_t lineWidth = 0;
            int32_t j = pos;
            while (j < end) {
                int32_t wordStart = j;
                int32_t blankWidth = 0;
                // The blanks before a word are measured apart from it: they count only if the word
                // joins the line. Blanks at the start of a paragraph therefore stay, while those
                // at a wrap disappear.
                while (wordStart < end && IsBlank(text[wordStart])) {
                    blankWidth += Advance(static_cast<uint8_t>(text[wordStart]));
                    ++wordStart;
                }
                if (wordStart == end) break;  // trailing blanks take no room
                int32_t wordEnd = wordStart;
                int32_t wordWidth = 0;
                while (wordEnd < end && !IsBlank(text[wordEnd])) {
                    wordWidth += Advance(static_cast<uint8_t>(text[wordEnd]));
                    ++wordEnd;
                }
                const int32_t candidate = lineWidth + blankWidth + wordWidth;
                // The first word is accepted whatever its width, so the loop always moves on. With
                // a width of 100, words of 60 and 50 and a blank of 5, the second word would make
                // 115; the line ends at 60 and the word starts the next one.
                if (lineEnd < 0 || candidate <= width) {
                    lineWidth = candidate;
                    lineEnd = wordEnd;
                    j = wordEnd;
                } else {
                    visit(text + lineStart, lineEnd - lineStart, lineWidth);
                    ++lines;
                    lineStart = wordStart;
                    lineEnd = -1;
                    lineWidth = 0;
                    // The same word is scanned again as the first of the new line, this time
                    // without blanks before it.
                    j = wordStart;
                }
            }
            // A paragraph that is empty or all blanks still gives one line of length 0, so blank
            // lines keep their height.
            visit(text + lineStart, lineEnd < 0 ? 0 : lineEnd - lineStart, lineEnd < 0 ? 0 : lineWidth);
            ++lines;
        }
        if (end >= length) break;
        // CR LF counts as one break. "a\n\nb" gives three lines, the middle one empty, whereas
        // "a\n" gives one because nothing follows the break.
        int32_t next = end + 1;
        if (text[end] == '\r' && next < length && text[next] == '\n') ++next;
        if (next >= length) break;
        pos = next;
    }
    return lines;
}

struct Extent {
    int32_t width;
    int32_t height;
};

// The extent of the text laid out (wrapped to `width` when `wrap`); 0, 0
// when no font can be had.
Extent Measure(const char* text, int32_t length, int32_t width, bool wrap) {
    // Besides testing for a font, this call fills the advance table that LayOut reads.
    if (SelectedFont() == nullptr) return Extent{0, 0};
    int32_t widest = 0;
    const int32_t lines =
        LayOut(text, length, width, wrap, [&](const char*, int32_t, int32_t w) { widest = std::max(widest, w); });
    return Extent{widest, lines * kTextLineHeight};
}

// Lines of the first `length` bytes wrapped to `width`, measured as
// MeasureText does (on the back buffer).
int32_t CountLines(const char* text, int32_t length, int32_t width) {
    if (!SurfaceUsable(gBackSurface)) return 0;
    return Measure(text, length, width, /*wrap=*/true).height / kTextLineHeight;
}

// Marks the part of the rectangle that lies on the screen dirty.
void MarkDrawn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, 800);
    bottom = std::min(bottom, 600);
    // The right and bottom edges come in exclusive and AddDirtyRect is given the last pixel: a
    // span from 790 to 820 is cut to 800 and marked as 790 to 799.
    if (left < right && top < bottom) AddDirtyRect(left, top, right - 1, bottom - 1);
}

// One laid-out line at (x, y), clipped to `clip`; a line wider than the clip
// is cut after the last character that fits with "...".
void DrawLaidOutLine(plat::Surface* surface, const plat::Font* font, const char* line, int32_t length, int32_t width,
                     int32_t y, const RECT& clip, UINT flags, uint16_t pixel) {
    const int32_t room = clip.right - clip.left;
    int32_t shown = length;
    int32_t dots = 0;
    // LayOut has already wrapped to the clip's width, so only a single word that is too wide gets
    // here. With a room of 50, dots of 12 and characters of 10, three characters fit (42) and a
    // fourth would make 52.
    if (width > room) {
        dots = SpanWidth(kEllipsis, 3);
        shown = 0;
        width = 0;
        while (shown < length) {
            const int32_t a = Advance(static_cast<uint8_t>(line[shown]));
            if (width + a + dots > room) break;
            width += a;
            ++shown;
        }
    }
    const int32_t total = width + dots;
    int32_t x = clip.left;
    if (flags & DT_CENTER) {
        x += (room - total) / 2;
    } else if (flags & DT_RIGHT) {
        x += room - total;
    }
    // When the room is narrower than the dots alone, centring or right alignment would start left
    // of the clip.
    x = std::max(x, static_cast<int32_t>(clip.left));
    RECT lineRect = {x, y, clip.right, std::min(y + kTextLineHeight, static_cast<int32_t>(clip.bottom))};
    if (lineRect.left >= lineRect.right || lineRect.top >= lineRect.bottom) return;
    // Alignment is already in x, so the platform draws from the left; DT_NOPREFIX keeps an
    // ampersand as an ordinary character.
    const UINT lineFlags = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
    if (shown > 0) plat::DrawText(surface, font, line, shown, &lineRect, lineFlags, pixel);
    if (dots > 0) {
        lineRect.left = x + width;
        if (lineRect.left < lineRect.right) plat::DrawText(surface, font, kEllipsis, 3, &lineRect, lineFlags, pixel);
    }
}

int32_t FormatInto(char* buffer, size_t size, const char* format, va_list args) {
    int n = std::vsnprintf(buffer, size, format, args);
    // Text that is too long is cut to the buffer, but a formatting error leaves an empty string,
    // which DrawTextWithShadow ignores.
    if (n < 0) buffer[0] = '\0';
    return n;
}

void FormatText(const char* format, va_list args) {
    FormatInto(gTextFormatBuffer, sizeof gTextFormatBuffer, format, args);
}

bool ValidBox(int16_t box) { return box >= 0 && box < kTextBoxCount; }

SurfaceRect BoxTarget(const TextBoxRecord& record) {
    return SurfaceRect{record.left, record.top, record.right, record.bottom, gBackSurface};
}

// A record's colour field has three uses: an index of a background record here, a text colour
// number in FillBox, and a picture kind in GetTextBoxBackground. The record's flags and frame
// decide which applies.
const TextBoxRecord* BackgroundRecordOf(const TextBoxRecord& box) {
    if (box.colour >= kTextBoxBackgroundCount) return nullptr;
    return &gTextBoxBackgrounds[box.colour];
}

// The box's picture from its own background kind, drawn clipped to the box.
void DrawBoxShape(int16_t box) {
    int32_t frame = -1;
    int32_t x = 0;
    int32_t y = 0;
    ShapeTable* table = GetTextBoxShape(box, &frame, &x, &y);
    SurfaceRect target = BoxTarget(gTextBoxes[box]);
    DrawShape(&target, table, frame, x, y);
}

void FillBox(int16_t box) {
    const TextBoxRecord& record = gTextBoxes[box];
    FillRectAndMark(record.left, record.top, record.right, record.bottom, TextColorToPixel(record.colour));
}

void LogNamedKind(const char* name) { DebugLog(kLogNotes, "WARNING!...text: %s...WARNING!\n", name); }

}  // namespace

// --- Colours and fonts ------------------------------------------------------------

void GetTextColorRgb(int32_t colour, TextRgb* out) {
    // The number is stored even when the caller only wants the values. DrawTextWithShadow takes
    // its colour from this number, so the next shadowed text uses it.
    gTextColor = colour;
    const TextRgb& rgb = colour >= 0 && colour < kTextColorCount ? kTextColors[colour] : kTextColors[0];
    if (out != nullptr) *out = rgb;
}

void SelectTextColor(int32_t colour) { GetTextColorRgb(colour, &gTextRgb); }

// Converts a colour without touching the current selection.
uint16_t TextColorToPixel(int32_t colour) {
    return RgbToPixel(colour >= 0 && colour < kTextColorCount ? kTextColors[colour] : kTextColors[0]);
}

// Makes every font again, not just the selected one, and deletes any that exist. Without a usable
// back buffer nothing changes. Font pointers held elsewhere are dead after a rebuild.
void CreateFonts() {
    if (!SurfaceUsable(gBackSurface)) return;
    DebugLog(kLogNotes, "font = %d \n", gFontIx);
    for (int i = 0; i < kFontCount; ++i) {
        if (gFonts[i] != nullptr) plat::DeleteFont(gFonts[i]);
        gFonts[i] = plat::CreateFont(kFontHeight, 400, gFontNames[i]);
        for (int c = 0; c < 256; ++c) {
            const char byte = static_cast<char>(c);
            // Bytes are measured one at a time because layout adds up single advances. A font that
            // could not be made gets zeros, so no widths of an earlier font remain.
            gAdvance[i][c] = gFonts[i] != nullptr ? plat::MeasureText(gFonts[i], &byte, 1).width : 0;
        }
    }
}

void DeleteFonts() {
    for (plat::Font*& font : gFonts) {
        if (font != nullptr) plat::DeleteFont(font);
        // The null pointer makes SelectedFont create the fonts again on the next use.
        font = nullptr;
    }
}

// --- Drawing --------------------------------------------------------------------

int32_t DrawTextOnSurface(const SurfaceRect* rect, int32_t x, int32_t y, plat::Surface* surface, const char* text,
                          UINT flags) {
    // With DT_SINGLELINE the text is drawn at (x, y) on the surface, the rectangle's values play
    // no part, and the result is the platform's success value. Otherwise the text wraps inside the
    // rectangle and the result is the height of all its lines, 54 for three.
    if (rect == nullptr || text == nullptr) return 0;
    const plat::Font* font = SelectedFont();
    if (font == nullptr || !SurfaceUsable(surface)) return 0;
    const uint16_t pixel = RgbToPixel(gTextRgb);
    const bool onBack = surface == gBackSurface;

    if (flags & DT_SINGLELINE) {
        // Text sits 4 pixels above the given y; the wrapped path below applies the same shift, so
        // both line up.
        const int32_t top = y - 4;
        const BOOL drawn = plat::TextOut(surface, font, x, top, text, -1, pixel);
        if (drawn && onBack) {
            const int32_t length = static_cast<int32_t>(std::strlen(text));
            MarkDrawn(x, top, x + Measure(text, length, 0, /*wrap=*/false).width, top + kTextLineHeight);
        }
        return drawn;
    }

    // x and y move the whole rectangle, its right and bottom edges included, so the room for a
    // line does not shrink as x grows.
    const RECT clip = {rect->left + x, rect->top + y - 4, rect->right + x, rect->bottom + y - 4};
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    int32_t lineTop = clip.top;
    const int32_t lines =
        LayOut(text, length, clip.right - clip.left, /*wrap=*/true, [&](const char* line, int32_t n, int32_t width) {
            // Lines below the clip are not drawn but still counted, so the returned height is that
            // of the whole text and not of the visible part.
            if (lineTop < clip.bottom && n > 0) {
                DrawLaidOutLine(surface, font, line, n, width, lineTop, clip, flags, pixel);
            }
            lineTop += kTextLineHeight;
        });
    if (onBack) {
        MarkDrawn(clip.left, clip.top, clip.right,
                  std::min(static_cast<int32_t>(clip.bottom), clip.top + lines * kTextLineHeight));
    }
    return lines * kTextLineHeight;
}

int16_t DrawTextWithShadow(int32_t x, int32_t y, const char* text, const SurfaceRect* rect, UINT flags) {
    if (text == nullptr || text[0] == '\0' || rect == nullptr) return 0;
    // Selecting the shadow colour replaces gTextColor, so the number is kept to bring the text's
    // own colour back for the second pass.
    const int32_t colour = gTextColor;
    SelectTextColor(kShadowColor);
    SurfaceRect shadow = *rect;
    // Both the rectangle and the position move by one. Wrapped text adds the two, so its shadow
    // falls 2 pixels right and down; single-line text uses only the position and gets 1. The width
    // is unchanged, so both passes break lines alike.
    shadow.left += 1;
    shadow.top += 1;
    shadow.right += 1;
    shadow.bottom += 1;
    DrawTextOnSurface(&shadow, x + 1, y + 1, gBackSurface, text, flags);
    SelectTextColor(colour);
    // Returns the number of lines the text takes in the rectangle's width, including lines cut off
    // at its bottom.
    if (DrawTextOnSurface(rect, x, y, gBackSurface, text, flags) != 0) return CountTextLines(text, rect);
    AddDirtyRect(rect->left, rect->top, rect->right, rect->bottom);
    return 0;
}

void PrintAt(int32_t x, int32_t y, const SurfaceRect* target, const char* format, ...) {
    if (format == nullptr) {
        DebugLog(0, "null string at %d,%d \n", x, y);
        return;
    }
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    DrawTextWithShadow(x, y, gTextFormatBuffer, target, DT_LEFT);
}

namespace {

void PrintAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, const SurfaceRect* target, UINT flags,
                  const char* format, va_list args) {
    if (format == nullptr || target == nullptr) return;
    FormatText(format, args);
    // The edges are relative to the target's corner: 10 to 110 on a target starting at 200 becomes
    // 210 to 310. The result is not cut to the target's right or bottom edge.
    const SurfaceRect rect = {left + target->left, top + target->top, right + target->left, bottom + target->top,
                              target->surface};
    DrawTextWithShadow(0, 0, gTextFormatBuffer, &rect, flags);
}

}  // namespace

void PrintCentered(int32_t left, int32_t top, int32_t right, int32_t bottom, const SurfaceRect* target,
                   const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintAligned(left, top, right, bottom, target, DT_CENTER, format, args);
    va_end(args);
}

void PrintRightAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, const SurfaceRect* target,
                       const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintAligned(left, top, right, bottom, target, DT_RIGHT, format, args);
    va_end(args);
}

int16_t PrintWrapped(int32_t firstLine, const char* text, const SurfaceRect* target, uint8_t cursor) {
    // The first `firstLine` lines are skipped. When no page start is found nothing is drawn and
    // the result is 0.
    const char* page = FindTextPageBreak(text, firstLine, target);
    if (page == nullptr) return 0;
    if (cursor) {
        // The limit covers the cursor too: a page of up to 1,022 characters keeps its "|", while a
        // longer one is cut at 1,023 and loses it.
        std::snprintf(gCursorText, kCursorTextLimit, "%s|", page);
        page = gCursorText;
    }
    return DrawTextWithShadow(0, 0, page, target, DT_LEFT);
}

namespace {

void ToggleBlink(uint8_t* on, uint32_t* time) {
    const uint32_t now = plat::timeGetTime();
    // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFF0 to
    // 0x64 it is 116. The state changes at most once per call, so the blink is no faster than the
    // redraws.
    if (now - *time > 100) {
        *on = !*on;
        *time = now;
    }
}

}  // namespace

void PrintBlinking(const SurfaceRect* target, const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    ToggleBlink(&gTextBlinkOn, &gTextBlinkTime);
    PrintWrapped(0, gTextFormatBuffer, target, gTextBlinkOn);
}

// Takes finished text, not a format, so percent signs in it are drawn as they are.
void PrintWrappedBlinking(int32_t firstLine, const char* text, const SurfaceRect* target) {
    ToggleBlink(&gWrappedBlinkOn, &gWrappedBlinkTime);
    PrintWrapped(firstLine, text, target, gWrappedBlinkOn);
}

void PrintEditField(int32_t, const char* text, const SurfaceRect* target) {
    // The cursor is always shown, alone when text is null. The text must not lie in
    // gTextFormatBuffer, since that is the buffer being written.
    std::snprintf(gTextFormatBuffer, sizeof gTextFormatBuffer, "%s|", text != nullptr ? text : "");
    DrawTextWithShadow(0, 0, gTextFormatBuffer, target, DT_CENTER);
}

void FillRectAndMark(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t pixel) {
    if (gBackSurface == nullptr) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, gBackSurface->Width());
    bottom = std::min(bottom, gBackSurface->Height());
    // After clipping, an empty or fully hidden rectangle ends here, before the inclusive edges
    // passed to AddDirtyRect could turn inside out.
    if (left >= right || top >= bottom) return;
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    FillSurfaceRect(&target, pixel);
    AddDirtyRect(left, top, right - 1, bottom - 1);
}

// --- Measuring ------------------------------------------------------------------

uint8_t MeasureText(const char* text, int32_t* width, int32_t* height, int16_t* lines, const RECT* rect) {
    // The results are cleared first, so each early return leaves zeros in them. The return value
    // is 0 only for a null text; a missing font or surface gives 1 with zero sizes.
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
    if (lines != nullptr) *lines = 0;
    if (text == nullptr) return 0;
    if (SelectedFont() == nullptr || !SurfaceUsable(gBackSurface)) return 1;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    const int32_t room = rect != nullptr ? rect->right - rect->left : 0;
    // Wrapping is switched on by asking for the line count. Without it the rectangle has no
    // effect, and the width is that of the widest line between breaks.
    const Extent extent = Measure(text, length, room, lines != nullptr);
    if (width != nullptr) *width = extent.width;
    if (height != nullptr) *height = extent.height;
    if (lines != nullptr) *lines = static_cast<int16_t>(std::min(extent.height / kTextLineHeight, 0x7FFF));
    return 1;
}

// Passes no line count, so the text is not wrapped and the result may exceed 800.
int32_t GetTextWidth(const char* text) {
    const RECT rect = {0, 0, 800, 600};
    int32_t width = 0;
    int32_t height = 0;
    MeasureText(text, &width, &height, nullptr, &rect);
    return width;
}

int16_t CountTextLines(const char* text, const SurfaceRect* target) {
    if (target == nullptr) return 0;
    // Only the width of this rectangle matters; the height of 1000 does not limit the count.
    const RECT rect = {target->left, 0, target->right, 1000};
    int32_t width = 0;
    int32_t height = 0;
    int16_t lines = 0;
    MeasureText(text, &width, &height, &lines, &rect);
    return lines;
}

// Finds where the text continues after its first n lines. It guesses a cut from the average line
// length, moves it word by word until the part before it measures n lines, then stretches it to
// the last word that still fits. Null means that no such place was found.
const char* FindTextPageBreak(const char* text, int32_t n, const SurfaceRect* target) {
    if (text == nullptr) return nullptr;
    const int32_t total = CountTextLines(text, target);
    // Text of n lines or fewer is returned whole. Past this point the total is at least 2, so the
    // division below is sound, and the target is not null, since a null one counts 0 lines.
    if (n <= 0 || n >= total) return text;
    const int32_t width = target->right - target->left;
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    const auto whitespace = [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == ' ' || (u >= '\t' && u <= '\r');
    };
    const auto shrinkStop = [](char c) { return c == ' ' || c == '\n' || c == '\r'; };
    // For 300 characters on 6 lines and n = 2, a line averages 50 characters, the first cut is
    // tried at 100, and the search gives up after 150 steps.
    const int32_t perLine = length / total;
    const int32_t stepLimit = 3 * perLine;

    int32_t cut = std::min(perLine * n, length);
    while (cut < length && !whitespace(text[cut])) ++cut;

    enum class Last { None, Grew, Shrank } last = Last::None;
    int32_t fewer = -1;  // the last cut that measured fewer than n lines while growing
    for (int32_t steps = 1;; ++steps) {
        const int32_t k = CountLines(text, cut, width);
        if (k > n) {
            // The previous cut measured too few lines and this one too many, so no cut between
            // words gives exactly n. The search starts again just after the shorter cut and skips
            // one line from there.
            if (last == Last::Grew) return FindTextPageBreak(text + fewer + 1, 1, target);
            int32_t back = cut - 1;
            while (back >= 0 && !shrinkStop(text[back])) --back;
            if (back < 0) return nullptr;
            cut = back;
            last = Last::Shrank;
        } else if (k < n) {
            // The same jump met while shrinking. In "x\n\ny z" with n = 2 and ample width, the cut
            // at 4 measures 3 lines and the cut at 2 only 1. The search restarts at "y z", which
            // is a single line and is returned whole.
            if (last == Last::Shrank) return FindTextPageBreak(text + cut + 1, 1, target);
            fewer = cut;
            int32_t next = cut + 1;
            while (next < length && !whitespace(text[next])) ++next;
            if (next >= length) return nullptr;
            cut = next;
            last = Last::Grew;
        } else {
            int32_t pageBreak = cut;
            int32_t stop = cut;
            // Several cuts can measure n lines, because words join the last line one by one. The
            // loop keeps the furthest, so that the next page does not repeat words.
            for (;;) {
                int32_t next = stop + 1;
                while (next < length && !whitespace(text[next])) ++next;
                if (next >= length) {
                    stop = length;
                    break;
                }
                stop = next;
                if (CountLines(text, stop, width) > n) break;
                pageBreak = stop;
            }
            if (stop < length && text[stop] == '\n') pageBreak = stop;
            if (pageBreak >= length) return nullptr;
            // Steps over the whitespace character on which the break stands.
            return text + pageBreak + 1;
        }
        if (steps >= stepLimit) return nullptr;
    }
}

// --- Text boxes -------------------------------------------------------------------

void PrintInTextBox(int16_t box, const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    FormatText(format, args);
    va_end(args);
    // The box is checked after formatting, so gTextFormatBuffer holds the new text even when the
    // box is invalid.
    if (!ValidBox(box)) return;
    const TextBoxRecord& record = gTextBoxes[box];
    // A record with a negative edge shows nothing at all, neither background nor text.
    if (record.left < 0 || record.top < 0 || record.right < 0 || record.bottom < 0) return;

    int32_t x = record.left;
    const uint32_t align = record.flags & TEXTBOX_ALIGN_MASK;
    if (align == TEXTBOX_CENTRED) {
        // In a box from 100 to 300, text 60 pixels wide starts at 100 + 100 - 30 = 170.
        x = record.left + (record.right - record.left) / 2 - GetTextWidth(gTextFormatBuffer) / 2;
    } else if (align == TEXTBOX_RIGHT) {
        x = record.right - GetTextWidth(gTextFormatBuffer);
    }
    const int32_t y = record.top;

    // The background goes down before the text. A background record takes precedence, and
    // DrawTextBoxBackground then also draws the box's own frame; next comes the box's own picture,
    // and last a plain fill.
    if (record.flags & TEXTBOX_BACKGROUND_RECORD) {
        DrawTextBoxBackground(box);
    } else if (record.frame >= 0) {
        DrawBoxShape(box);
    } else if (!(record.flags & TEXTBOX_NO_BACKGROUND)) {
        FillBox(box);
    }

    // Wrapped text starts at the box's left edge and is clipped to the box, so the alignment
    // worked out above applies only to the other branch. There the text is placed within
    // gScreenTarget and may run past the box.
    if (record.flags & TEXTBOX_WRAP) {
        const SurfaceRect target = BoxTarget(record);
        PrintWrapped(0, gTextFormatBuffer, &target, 0);
    } else {
        DrawTextWithShadow(x, y, gTextFormatBuffer, &gScreenTarget, DT_LEFT);
    }
}

void ClearTextBox(int16_t box) {
    if (!ValidBox(box) || gPanelDirty) return;
    const TextBoxRecord& record = gTextBoxes[box];
    // The frame is tested first here, unlike in PrintInTextBox: a box with a background record but
    // no frame of its own is filled with its colour, unless its flags forbid a fill.
    if (record.frame >= 0) {
        if (record.flags & TEXTBOX_BACKGROUND_RECORD) {
            DrawTextBoxBackground(box);
        } else {
            DrawBoxShape(box);
        }
    } else if (!(record.flags & TEXTBOX_NO_BACKGROUND)) {
        FillBox(box);
    }
}

ShapeTable* GetTextBoxBackground(const TextBoxRecord* record, int32_t* frame, int32_t* x, int32_t* y, uint8_t direct) {
    *frame = -1;
    *x = 0;
    *y = 0;
    if (record == nullptr) return nullptr;
    int32_t kind = record->colour;
    // With `direct` the record is itself a background and its colour field is the kind. Otherwise
    // a box that uses a background record takes the kind from the low byte of that record's flags.
    if (!direct && (record->flags & TEXTBOX_BACKGROUND_RECORD)) {
        const TextBoxRecord* background = BackgroundRecordOf(*record);
        if (background == nullptr) return nullptr;
        kind = static_cast<int32_t>(background->flags & 0xFF);
    }
    const int32_t f = record->frame;
    ShapeTable* table = nullptr;
    // Each kind picks a shape set, and many also subtract a base from the record's frame number to
    // get the frame within that set: for USE_LOADSAVE_SHAPE, 150 becomes frame 2.
    int32_t frameOut = f;
    int32_t pointX = 0;
    int32_t pointY = 0;
    // When set, the picture starts at the record's own corner; otherwise it stands at a fixed
    // screen point.
    bool atBox = false;
    switch (kind) {
        case USE_PURCHASE_SHAPE:
            LogNamedKind("USE_PURCHASE_SHAPE");
            table = &gStartShapes;
            if (f == 0) {
                pointX = 318;
                pointY = 37;
            } else {
                atBox = true;
            }
            break;
        case USE_FORCES_SHAPE:
            LogNamedKind("USE_FORCES_SHAPE");
            table = &gStartShapes;
            pointX = 105;
            pointY = 38;
            break;
        case 3:
            table = &gCampaignShapes;
            frameOut = f - 2;
            break;
        case USE_LOADSAVE_SHAPE:
            LogNamedKind("USE_LOADSAVE_SHAPE");
            table = &gFileOptShapes;
            frameOut = f - 148;
            pointX = 194;
            pointY = 81;
            break;
        case 5:
            table = &gMapListShapes;
            frameOut = f - 159;
            if (f == 0) {
                pointX = 272;
                pointY = 199;
            }
            break;
        case 6:
            table = &gTextBlokShapes;
            frameOut = f - 113;
            pointX = 160;
            pointY = 150;
            break;
        case USE_CAREER_SHAPE:
            LogNamedKind("USE_CAREER_SHAPE");
            table = &gCareerShapes;
            frameOut = f - 134;
            pointX = 120;
            pointY = 170;
            break;
        case USE_NEW_EQUIP_SHAPE:
            LogNamedKind("USE_NEW_EQUIP_SHAPE");
            table = &gStartShapes;
            pointX = 111;
            pointY = 64;
            break;
        case 9:
        case 11:
            table = &gScreenArtShapes;
            break;
        case 10:
            table = &gStartShapes;
            atBox = true;
            break;
        case 12:
            table = &gStartShapes;
            pointX = 218;
            pointY = 44;
            break;
        case 13:
            table = &gStartShapes;
            pointX = 264;
            pointY = 48;
            break;
        case 14:
            table = &gStartShapes;
            pointX = 257;
            pointY = 145;
            break;
        case 15:
            table = &gStartShapes;
            pointX = 193;
            pointY = 135;
            break;
        case USE_PURCHASE_CLASS_SHAPE:
            LogNamedKind("USE_PURCHASE_CLASS_SHAPE");
            table = &gStartShapes;
            pointX = 18;
            pointY = 40;
            break;
        case USE_PURCHASE_MAIN_SHAPE:
            LogNamedKind("USE_PURCHASE_MAIN_SHAPE");
            table = &gStartShapes;
            pointX = 103;
            pointY = 40;
            break;
        case USE_PURCHASE_UNIT_SHAPE:
            LogNamedKind("USE_PURCHASE_UNIT_SHAPE");
            table = &gStartShapes;
            pointX = 620;
            pointY = 40;
            break;
        case 19:
            table = &gScreenArtShapes;
            // This kind shows one fixed frame, whatever frame the record holds.
            frameOut = 114;
            break;
        case 20:
            table = &gScreenArtShapes;
            frameOut = f - 114;
            break;
        case 21:
            table = &gPediaShapes;
            frameOut = f - 133;
            break;
        default:  // 0 and 22 up: the battle bar
            table = &gBarBaseShapes;
            frameOut = f - 149;
            pointX = 0;
            pointY = 530;
            break;
    }
    *frame = frameOut;
    // Turns the screen point into an offset from the record's corner. For the point (194, 81) and
    // a record at (200, 90) it is (-6, -9), so the record shows the part of the larger picture
    // that lies beneath it.
    if (!atBox) {
        *x = pointX - record->left;
        *y = pointY - record->top;
    }
    return table;
}

ShapeTable* GetTextBoxShape(int16_t box, int32_t* frame, int32_t* x, int32_t* y) {
    *frame = -1;
    *x = 0;
    *y = 0;
    // A negative frame means that the box has no picture; the caller gets null and frame -1.
    if (!ValidBox(box) || gTextBoxes[box].frame < 0) return nullptr;
    return GetTextBoxBackground(&gTextBoxes[box], frame, x, y, 0);
}

ShapeTable* GetBackgroundRecordShape(int16_t box, int32_t* frame, int32_t* x, int32_t* y) {
    *frame = -1;
    *x = 0;
    *y = 0;
    if (!ValidBox(box)) return nullptr;
    const TextBoxRecord* background = BackgroundRecordOf(gTextBoxes[box]);
    // Frame -1 marks a background that is a piece of the map instead of a shape, so there is no
    // table to return.
    if (background == nullptr || background->frame == -1) return nullptr;
    return GetTextBoxBackground(background, frame, x, y, 1);
}

void DrawTextBoxBackground(int16_t box) {
    if (!ValidBox(box)) return;
    const TextBoxRecord* background = BackgroundRecordOf(gTextBoxes[box]);
    if (background == nullptr) return;
    SurfaceRect target = BoxTarget(*background);
    if (background->frame == -1) {
        // Converts screen positions to positions in the map surface. With gViewX 500 and gViewLeft
        // 20 the shift is 480, so screen column 30 is read from column 510.
        const int32_t dx = gViewX - gViewLeft;
        const int32_t dy = gViewY - gViewTop;
        RECT source = {background->left + dx, background->top + dy, background->right + dx, background->bottom + dy};
        RECT destination = {background->left, background->top, background->right, background->bottom};
        // The area is marked dirty only when the copy succeeded, as otherwise nothing on the back
        // buffer has changed.
        if (gMapBackSurface != nullptr && BltToBack(gMapBackSurface, &source, &destination, nullptr, DDBLT_WAIT)) {
            MarkDrawn(destination.left, destination.top, destination.right, destination.bottom);
        }
    } else {
        int32_t frame = -1;
        int32_t x = 0;
        int32_t y = 0;
        ShapeTable* table = GetBackgroundRecordShape(box, &frame, &x, &y);
        DrawShape(&target, table, frame, x, y);
    }
    // The box's own frame is laid over the background just drawn, so this step must stay last. It
    // uses the background record's rectangle as its target, not the box's.
    if (gTextBoxes[box].frame >= 0) {
        int32_t frame = -1;
        int32_t x = 0;
        int32_t y = 0;
        ShapeTable* table = GetTextBoxShape(box, &frame, &x, &y);
        DrawShapeTranslucent(&target, table, frame, x, y, 0, 60);
    }
}
