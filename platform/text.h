// Text on surfaces: our replacement for text drawn on a surface's device
// context. Faces map to DejaVu Sans (fonts-dejavu-core), rendered by FreeType
// at the pixel height asked for, without anti-aliasing so that 16-bit colour
// keys stay exact. The background is always transparent. Safe from any thread.
#pragma once

#include "platform/surface.h"
#include "platform/win32.h"

namespace plat {

struct Font;

struct TextSize {
    int width;
    int height;
};

// Weight 400 is regular, 700 or more bold. The face name picks nothing yet:
// every face is DejaVu Sans. Null when the font file cannot be loaded.
Font* CreateFont(int pixelHeight, int weight, const char* faceName);
void DeleteFont(Font* font);
// Distance between the baselines of two lines.
int FontLineHeight(const Font* font);

// Draws `text` (length bytes, or up to its NUL when length is -1) in `rect`
// with DT_* flags: DT_LEFT / DT_CENTER / DT_RIGHT, DT_VCENTER / DT_BOTTOM with
// DT_SINGLELINE, DT_WORDBREAK, DT_SINGLELINE, DT_WORD_ELLIPSIS, DT_END_ELLIPSIS,
// DT_NOCLIP; '\n' breaks a line unless DT_SINGLELINE. With DT_CALCRECT nothing
// is drawn and rect->right / rect->bottom receive the measured extent.
// Drawing is clipped to the rectangle (unless DT_NOCLIP) and to the surface.
// `color` is the pixel value written. Returns the height of the text.
int DrawText(Surface* surface, const Font* font, const char* text, int length, RECT* rect, UINT format, uint16_t color);
// One line at (x, y), the top of the line box at y.
BOOL TextOut(Surface* surface, const Font* font, int x, int y, const char* text, int length, uint16_t color);
// Width and height of one line.
TextSize MeasureText(const Font* font, const char* text, int length);

}  // namespace plat
