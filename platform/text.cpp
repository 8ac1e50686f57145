// Text on surfaces with FreeType and DejaVu Sans, rendered in monochrome so
// every pixel drawn has exactly the colour asked for. The game's texts are
// single bytes in the Windows Western code page. One mutex guards FreeType
// and the glyph caches; a caller takes the page lock first, then this one.
#include "platform/text.h"

#include "platform/internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

// One cached glyph, unpacked from FreeType's slot so that it outlives the next FT_Load_Char. The
// defaults describe a glyph with no ink and no advance, which is what a control character or a
// failed load leaves behind.
struct Glyph {
    bool loaded = false;
    int width = 0;
    int rows = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    int advance = 0;
    std::vector<uint8_t> bits;  // width x rows, 1 where the glyph is inked
};

// A size and weight over one of the two shared faces. The glyph cache is mutable because drawing
// and measuring take a const Font yet fill it, so it may be touched only with gTextMutex held.
struct Font {
    int pixelHeight = 0;
    bool bold = false;
    int ascent = 0;
    int lineHeight = 0;
    mutable std::array<Glyph, 256> glyphs;  // by byte of the text, filled on first use
};

namespace {

constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::mutex gTextMutex;
// Opened on the first request and kept open for later fonts. Fonts of one weight share a face, so
// the pixel size set on it is whatever the last user chose.
FT_Library gLibrary = nullptr;
FT_Face gFaces[2] = {nullptr, nullptr};  // regular, bold

// Windows-1252 bytes 0x80-0x9F; the other bytes are their Latin-1 code points.
constexpr uint16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Opens the library and the face on demand; the caller holds gTextMutex. A failure stores null
// again, so the next call makes a fresh attempt instead of using a half-made handle.
FT_Face FaceFor(bool bold) {
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
        gLibrary = nullptr;
        return nullptr;
    }
    // A reference into gFaces, so FT_New_Face writes its result straight into the cache.
    FT_Face& face = gFaces[bold ? 1 : 0];
    if (!face && FT_New_Face(gLibrary, bold ? kBoldFile : kRegularFile, 0, &face) != 0) face = nullptr;
    return face;
}

// Returns the cached glyph, rasterising it on first use; the caller holds gTextMutex. The
// reference points into the font's fixed array and stays valid until the font is deleted.
const Glyph& GlyphOf(const Font* font, uint8_t byte) {
    Glyph& glyph = font->glyphs[byte];
    if (glyph.loaded) return glyph;
    // Set before any step that can fail, so a glyph that cannot be loaded stays blank with zero
    // advance and is not tried again for each text.
    glyph.loaded = true;
    if (byte < 0x20 || byte == 0x7F) return glyph;  // control characters take no room
    FT_Face face = FaceFor(font->bold);
    // The size must be set before each load, because another Font with the same weight may have
    // left the shared face at its own height.
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font->pixelHeight)) != 0) return glyph;
    // Only 0x80-0x9F differ from Latin-1: byte 0x80 becomes 0x20AC, the euro sign, while 0xE9 is
    // already its own code point.
    FT_ULong code = byte >= 0x80 && byte < 0xA0 ? kCp1252High[byte - 0x80] : byte;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // The advance is in 1/64 pixel; adding 32 rounds to the nearest whole pixel. For 7.5 pixels,
    // (480 + 32) >> 6 gives 8.
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bm.width);
    glyph.rows = static_cast<int>(bm.rows);
    glyph.bits.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; ++y) {
        // Rows are pitch bytes apart, which can be more than the pixels need, so the offset cannot
        // be worked out from the width.
        const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            // Monochrome rows pack eight pixels to a byte, leftmost in the highest bit: x = 10
            // reads byte 1 with mask 0x20. A bitmap in another mode is read as one byte per pixel
            // and cut at half intensity.
            bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] & (0x80 >> (x & 7))) != 0 : row[x] >= 128;
            glyph.bits[static_cast<size_t>(y) * glyph.width + x] = on ? 1 : 0;
        }
    }
    return glyph;
}

// Sums the rounded advances, the same steps DrawLine moves its pen by, so measured and drawn
// widths agree. Line breaks count as control characters and add nothing.
int Width(const Font* font, const std::string& text) {
    int w = 0;
    for (unsigned char c : text) w += GlyphOf(font, c).advance;
    return w;
}

// Pixel bounds with right and bottom exclusive. DrawLine tests against nothing else, so a Clip
// must lie within the surface or writes would land outside its pixels.
struct Clip {
    int left, top, right, bottom;
};

// One line with the top of its line box at y.
void DrawLine(Surface* surface, const Font* font, int x, int y, const std::string& text, const Clip& clip,
              uint16_t color) {
    uint16_t* pixels = surface->Pixels();
    const int stride = surface->Width();
    const int baseline = y + font->ascent;
    int pen = x;
    for (unsigned char c : text) {
        const Glyph& g = GlyphOf(font, c);
        const int gx = pen + g.left;
        // Top counts upwards from the baseline while y grows downwards, hence the subtraction.
        // With the baseline at 50 and a top of 12, the first row is drawn at 38.
        const int gy = baseline - g.top;
        for (int row = 0; row < g.rows; ++row) {
            const int py = gy + row;
            if (py < clip.top || py >= clip.bottom) continue;
            const uint8_t* bits = g.bits.data() + static_cast<size_t>(row) * g.width;
            uint16_t* out = pixels + static_cast<size_t>(py) * stride;
            for (int col = 0; col < g.width; ++col) {
                const int px = gx + col;
                // Pixels without ink are left as they are, which keeps the background transparent.
                if (bits[col] && px >= clip.left && px < clip.right) out[px] = color;
            }
        }
        pen += g.advance;
    }
}

// Cuts a line that is too wide and ends it with "...": at a word boundary
// when `byWord` and a whole word fits, else after the last character that fits.
std::string WithEllipsis(const Font* font, const std::string& line, int width, bool byWord) {
    if (Width(font, line) <= width) return line;
    // The dots' width is reserved in every cut below. If the dots alone are wider than the space,
    // the result is still "...", and clipping has to trim it.
    const int dots = Width(font, "...");
    std::string best;
    if (byWord) {
        // Tries the text before each blank, shortest first: "one two three" offers "one", then
        // "one two". The whole line needs no try, as it is already known to be too wide.
        for (size_t pos = line.find(' '); pos != std::string::npos; pos = line.find(' ', pos + 1)) {
            std::string head = line.substr(0, pos);
            while (!head.empty() && head.back() == ' ') head.pop_back();
            if (head.empty()) continue;
            // Heads only grow wider from here on, so the first one that does not fit ends the
            // search and the last good one stands.
            if (Width(font, head) + dots > width) break;
            best = head;
        }
        if (!best.empty()) return best + "...";
    }
    // Reached for a plain end ellipsis, or when not even the first word fits beside the dots.
    int w = 0;
    size_t n = 0;
    while (n < line.size()) {
        int a = GlyphOf(font, static_cast<unsigned char>(line[n])).advance;
        if (w + a + dots > width) break;
        w += a;
        ++n;
    }
    return line.substr(0, n) + "...";
}

// Breaks a paragraph into lines no wider than `width` at blanks; a word wider
// than the width stands alone on its line.
void WrapParagraph(const Font* font, const std::string& text, int width, std::vector<std::string>* lines) {
    std::string line;
    size_t i = 0;
    bool any = false;
    while (i < text.size()) {
        size_t wordEnd = text.find(' ', i);
        if (wordEnd == std::string::npos) wordEnd = text.size();
        std::string word = text.substr(i, wordEnd - i);
        // Skips the whole run of blanks, so several blanks between words become one and leading or
        // trailing blanks vanish from wrapped text.
        size_t next = wordEnd;
        while (next < text.size() && text[next] == ' ') ++next;
        std::string candidate = line.empty() ? word : line + " " + word;
        // With a line already begun, a word that would overflow starts the next line. An empty
        // line accepts a word of whatever width, so each pass consumes a word and the loop ends.
        if (!line.empty() && Width(font, candidate) > width) {
            lines->push_back(line);
            any = true;
            line = word;
        } else {
            line = candidate;
        }
        i = next;
    }
    // A paragraph that is empty or all blanks still yields one empty line, so blank lines keep
    // their height.
    if (!line.empty() || !any) lines->push_back(line);
}

// Splits text into the lines to draw. DT_SINGLELINE wins over DT_WORDBREAK and drops line breaks
// without putting a blank in their place. Otherwise "a\r\nb" gives "a" and "b", a final '\n' adds
// an empty line, and empty text still counts as one line.
std::vector<std::string> BreakLines(const Font* font, const std::string& text, UINT format, int width) {
    std::vector<std::string> lines;
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : text) {
            if (c != '\n' && c != '\r') one += c;
        }
        lines.push_back(one);
        return lines;
    }
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (format & DT_WORDBREAK) {
            WrapParagraph(font, para, width, &lines);
        } else {
            lines.push_back(para);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// A negative length means the text ends at its NUL; otherwise exactly that many bytes are copied
// and no NUL is needed.
std::string TextOf(const char* text, int length) {
    return length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
}

}  // namespace

// The sign of the height is ignored, so -16 and 16 give the same font, held to 1-512 pixels. The
// caller owns the result and gives it back with DeleteFont.
Font* CreateFont(int pixelHeight, int weight, const char*) {
    std::lock_guard<std::mutex> lock(gTextMutex);
    const bool bold = weight >= 700;
    FT_Face face = FaceFor(bold);
    if (!face) return nullptr;
    auto* font = new Font();
    font->pixelHeight = std::clamp(pixelHeight < 0 ? -pixelHeight : pixelHeight, 1, 512);
    font->bold = bold;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font->pixelHeight)) != 0) {
        delete font;
        return nullptr;
    }
    const FT_Size_Metrics& m = face->size->metrics;
    // Metrics are in 1/64 pixel and are rounded up so that no part of a pixel is lost: 14.25
    // pixels is 912, and (912 + 63) >> 6 gives 15. The descender is negative below the baseline,
    // so it is negated first.
    font->ascent = static_cast<int>((m.ascender + 63) >> 6);
    const int descent = static_cast<int>((-m.descender + 63) >> 6);
    // After rounding, ascent plus descent can exceed the face's own line height; the larger value
    // keeps neighbouring line boxes from overlapping.
    font->lineHeight = std::max(static_cast<int>((m.height + 63) >> 6), font->ascent + descent);
    return font;
}

void DeleteFont(Font* font) {
    std::lock_guard<std::mutex> lock(gTextMutex);
    delete font;
}

int FontLineHeight(const Font* font) { return font ? font->lineHeight : 0; }

// Breaks the text, shortens lines if asked, then either measures or draws. Measuring needs no
// surface, and it keeps left and top while replacing right and bottom.
int DrawText(Surface* surface, const Font* font, const char* text, int length, RECT* rect, UINT format,
             uint16_t color) {
    if (!font || !text || !rect) return 0;
    const bool measureOnly = (format & DT_CALCRECT) != 0;
    if (!measureOnly && !surface) return 0;
    std::unique_lock<std::recursive_mutex> page(PageMutex());
    std::lock_guard<std::mutex> lock(gTextMutex);

    const int width = rect->right - rect->left;
    std::vector<std::string> lines = BreakLines(font, TextOf(text, length), format, width);
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
        // After word wrapping, only a line holding a single overwide word can still be too wide
        // and get dots here.
        for (auto& line : lines) line = WithEllipsis(font, line, width, (format & DT_WORD_ELLIPSIS) != 0);
    }
    const int height = static_cast<int>(lines.size()) * font->lineHeight;
    if (measureOnly) {
        int widest = 0;
        for (const auto& line : lines) widest = std::max(widest, Width(font, line));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    // The surface bounds apply even with DT_NOCLIP, because DrawLine relies on the clip to stay
    // inside the pixel memory.
    Clip clip{0, 0, surface->Width(), surface->Height()};
    if (!(format & DT_NOCLIP)) {
        clip.left = std::max(clip.left, static_cast<int>(rect->left));
        clip.top = std::max(clip.top, static_cast<int>(rect->top));
        clip.right = std::min(clip.right, static_cast<int>(rect->right));
        clip.bottom = std::min(clip.bottom, static_cast<int>(rect->bottom));
    }
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        // For a rectangle from 100 to 130 and a line height of 16, y is 100 + (30 - 16) / 2 = 107.
        // If DT_BOTTOM is given too, it overrides this.
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - font->lineHeight) / 2;
        if (format & DT_BOTTOM) y = rect->bottom - font->lineHeight;
    }
    for (const auto& line : lines) {
        int x = rect->left;
        if (format & (DT_CENTER | DT_RIGHT)) {
            // Free space beside the line: width 100 and text 60 leave 40, so centred text moves 20
            // and right-aligned text 40. Slack is negative for an overwide line, which then starts
            // left of the rectangle.
            const int slack = width - Width(font, line);
            x += (format & DT_CENTER) ? slack / 2 : slack;
        }
        if (clip.left < clip.right && clip.top < clip.bottom) DrawLine(surface, font, x, y, line, clip, color);
        y += font->lineHeight;
    }
    // Reported while the page lock is still held, after the last line is drawn.
    if (surface->IsPrimary()) detail::PageChanged();
    return height;
}

// Draws from x without alignment or wrapping, clipped to the surface only. Line breaks are
// dropped, so the text stays on one line.
BOOL TextOut(Surface* surface, const Font* font, int x, int y, const char* text, int length, uint16_t color) {
    if (!surface || !font || !text) return FALSE;
    std::unique_lock<std::recursive_mutex> page(PageMutex());
    std::lock_guard<std::mutex> lock(gTextMutex);
    std::string line;
    for (char c : TextOf(text, length)) {
        if (c != '\n' && c != '\r') line += c;
    }
    DrawLine(surface, font, x, y, line, Clip{0, 0, surface->Width(), surface->Height()}, color);
    if (surface->IsPrimary()) detail::PageChanged();
    return TRUE;
}

// Touches no surface, so it takes only the text lock. Empty text has width 0 but still the full
// line height.
TextSize MeasureText(const Font* font, const char* text, int length) {
    if (!font || !text) return TextSize{0, 0};
    std::lock_guard<std::mutex> lock(gTextMutex);
    return TextSize{Width(font, TextOf(text, length)), font->lineHeight};
}

}  // namespace plat
