// Text on the screens: the current text colour from an 18-entry table, the
// two fonts, shadowed text drawn at a point, centred, right-aligned or
// word-wrapped in 18-pixel lines, the measuring of text, the search for where
// a wrapped line starts, and the 231 numbered text boxes of the screens, each
// with its own way of restoring the picture under it. Text goes to the back
// buffer (DrawTextOnSurface alone draws on the surface it is given) and marks
// the rectangle it drew dirty. Main thread only: the current colour, the
// format buffer and the blink states are shared by every routine here.
#pragma once

#include "platform/win32.h"

#include <cstdint>

struct SurfaceRect;
struct ShapeTable;
namespace plat {
class Surface;
struct Font;
}  // namespace plat

constexpr int kTextColorCount = 18;
constexpr int kShadowColor = 10;             // black, the shadow under every text
constexpr int32_t kTextLineHeight = 18;      // pixels per line of measured and wrapped text
constexpr int kTextFormatBufferSize = 1500;  // a formatted text holds at most 1,499 characters
constexpr int kFontCount = 2;
constexpr int32_t kFontHeight = 13;  // character height of both fonts, in pixels

struct TextRgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

extern int32_t gTextColor;  // index of the current colour
extern TextRgb gTextRgb;    // its red, green and blue
extern const char* const gFontNames[kFontCount];
extern plat::Font* gFonts[kFontCount];  // created together on first use
extern int32_t gFontIx;                 // the font every routine uses (1)
extern char gTextFormatBuffer[kTextFormatBufferSize];
// Each blinking routine's cursor state and the timeGetTime of its last toggle.
extern uint8_t gTextBlinkOn, gWrappedBlinkOn;
extern uint32_t gTextBlinkTime, gWrappedBlinkTime;

// TextBoxRecord::flags.
constexpr uint32_t TEXTBOX_ALIGN_MASK = 0x7;  // 2 centred, 3 right-aligned, else left
constexpr uint32_t TEXTBOX_CENTRED = 2;
constexpr uint32_t TEXTBOX_RIGHT = 3;
constexpr uint32_t TEXTBOX_WRAP = 0x4;               // word-wrapped and clipped inside the box
constexpr uint32_t TEXTBOX_BACKGROUND_RECORD = 0x8;  // background from gTextBoxBackgrounds[colour]
constexpr uint32_t TEXTBOX_NO_BACKGROUND = 0x10;

// A numbered rectangle of a screen that texts are printed into. Constant
// program data, never written to a file.
struct TextBoxRecord {
    int16_t left, top, right, bottom;  // on the screen
    int16_t frame;                     // background picture number; negative for none
    uint8_t colour;                    // by the flags: fill colour index, background kind, or background record number
    uint32_t flags;
};

constexpr int kTextBoxCount = 231;
constexpr int kTextBoxBackgroundCount = 135;
extern const TextBoxRecord gTextBoxes[kTextBoxCount];
extern const TextBoxRecord gTextBoxBackgrounds[kTextBoxBackgroundCount];

// Background kinds that carry a name (they log a warning line when used).
enum TextBoxBackgroundKind : int32_t {
    USE_PURCHASE_SHAPE = 1,
    USE_FORCES_SHAPE = 2,
    USE_LOADSAVE_SHAPE = 4,
    USE_CAREER_SHAPE = 7,
    USE_NEW_EQUIP_SHAPE = 8,
    USE_PURCHASE_CLASS_SHAPE = 16,
    USE_PURCHASE_MAIN_SHAPE = 17,
    USE_PURCHASE_UNIT_SHAPE = 18,
};

// --- Colours and fonts ------------------------------------------------------
void SelectTextColor(int32_t colour);
// The table's colour of an index (unknown indexes give colour 0); also makes
// the index the current one.
void GetTextColorRgb(int32_t colour, TextRgb* out);
// The table's colour as a pixel of the display (555 when gIs555); the current
// colour is left alone.
uint16_t TextColorToPixel(int32_t colour);
void CreateFonts();
void DeleteFonts();

// --- Drawing ---------------------------------------------------------------
// One pass of text in the current colour on `surface`: into `rect` moved by
// (x, y - 4), word-wrapped (a word too long for a line is cut and ends in
// "..."), aligned by DT_CENTER / DT_RIGHT and clipped to the moved rectangle;
// with DT_SINGLELINE one unclipped line at the point (x, y - 4). Returns the
// drawn height, non-zero for a single line, 0 when nothing was drawn.
int32_t DrawTextOnSurface(const SurfaceRect* rect, int32_t x, int32_t y, plat::Surface* surface, const char* text,
                          UINT flags);
// Black shadow 2 pixels right and down, then the text, on the back buffer.
// Returns the text's line count in the rectangle; 0 when nothing was drawn.
int16_t DrawTextWithShadow(int32_t x, int32_t y, const char* text, const SurfaceRect* rect, UINT flags);
// Formats and draws at (x, y) inside the target, left-aligned.
void PrintAt(int32_t x, int32_t y, const SurfaceRect* target, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Formats and draws centred (right-aligned) in the rectangle, taken relative
// to the target's top-left corner.
void PrintCentered(int32_t left, int32_t top, int32_t right, int32_t bottom, const SurfaceRect* target,
                   const char* format, ...) __attribute__((format(printf, 6, 7)));
void PrintRightAligned(int32_t left, int32_t top, int32_t right, int32_t bottom, const SurfaceRect* target,
                       const char* format, ...) __attribute__((format(printf, 6, 7)));
// The text word-wrapped in the target from wrapped line `firstLine` on, with
// a "|" after it when `cursor` is set. The line count drawn, 0 for none.
int16_t PrintWrapped(int32_t firstLine, const char* text, const SurfaceRect* target, uint8_t cursor);
// PrintWrapped from line 0 of the formatted text, with a cursor that toggles
// when more than 100 ms passed since its last toggle.
void PrintBlinking(const SurfaceRect* target, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintWrappedBlinking(int32_t firstLine, const char* text, const SurfaceRect* target);
// "%s|" centred in the target; the first argument is not used.
void PrintEditField(int32_t ignored, const char* text, const SurfaceRect* target);
// Fills the back-buffer rectangle with one pixel value (clipped to the
// screen) and marks it dirty.
void FillRectAndMark(int32_t left, int32_t top, int32_t right, int32_t bottom, uint16_t pixel);

// --- Measuring -------------------------------------------------------------
// Width and height of the text in the current font; with `lines` wrapped to
// the rectangle's width (lines = height / 18), without it as one line. 0 only
// for a null text.
uint8_t MeasureText(const char* text, int32_t* width, int32_t* height, int16_t* lines, const RECT* rect);
int32_t GetTextWidth(const char* text);
// Lines the text needs wrapped to the target's width.
int16_t CountTextLines(const char* text, const SurfaceRect* target);
// Where the text continues after its first n wrapped lines: the text itself
// for n <= 0 or n not below its line count; null when no break is found.
// The result always lies inside the text.
const char* FindTextPageBreak(const char* text, int32_t n, const SurfaceRect* target);

// --- Text boxes ------------------------------------------------------------
// Formats and draws into box 0..230 over a freshly drawn background, in the
// colour the caller selected.
void PrintInTextBox(int16_t box, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Redraws only the box's background; nothing while gPanelDirty is set.
void ClearTextBox(int16_t box);
// The record's background: its shape table, the frame to draw and the offset
// from the record's top-left corner to draw it at. With `direct` the colour
// byte is the kind even for a record with TEXTBOX_BACKGROUND_RECORD.
ShapeTable* GetTextBoxBackground(const TextBoxRecord* record, int32_t* frame, int32_t* x, int32_t* y, uint8_t direct);
// The box's own background; null when its frame is negative.
ShapeTable* GetTextBoxShape(int16_t box, int32_t* frame, int32_t* x, int32_t* y);
// The background of the box's background record; null (frame -1) when that
// record's frame is -1.
ShapeTable* GetBackgroundRecordShape(int16_t box, int32_t* frame, int32_t* x, int32_t* y);
// The background of a box with TEXTBOX_BACKGROUND_RECORD.
void DrawTextBoxBackground(int16_t box);
