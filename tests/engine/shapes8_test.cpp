// The 8-bit library: row codes drawn and clipped, the drawing results, the
// accessors and palette blocks, damaged files refused for what is wrong,
// the conversion of small hand-made shapes to 16-bit ones (colours through
// the palette, a shape without a block keeping the colours before, a shape
// outside the canvas), and the further routines.
#include "engine/bitmaps8.h"
#include "engine/shape_converter8.h"
#include "engine/shapes16.h"
#include "engine/shapes8.h"
#include "foundation/memory.h"
#include "tests/support/log_check.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One shape as a test writes it down. The box corners x1, y1, x2, y2 are inclusive and relative to
// the shape's origin, so (1, 1)-(3, 3) is 3 x 3 and an x2 below x1 makes an empty box. Nothing
// here is validated, which lets tests describe unusual shapes.
struct HandShape {
    int32_t w, h;  // the full frame
    int32_t hotX, hotY;
    int32_t x1, y1, x2, y2;
    std::vector<std::vector<uint8_t>> rows;  // codes of each row, without the ending 0
    std::vector<uint8_t> palette;            // n x 4 bytes; empty: no block
};

// Overwrites four bytes in the machine's byte order without growing the vector, so at + 4 must not
// exceed its size.
void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); }
void AddU32(std::vector<uint8_t>& f, uint32_t v) {
    f.resize(f.size() + 4);
    PutU32(f, f.size() - 4, v);
}

// The image of a ".shp" file of these shapes.
std::vector<uint8_t> ShapeFileImage(const std::vector<HandShape>& shapes) {
    // The 8-byte header keeps its first four bytes zero and holds the shape count at offset 4.
    // Then come 8 bytes per shape: the record's offset and the palette block's offset. With one
    // shape the first record therefore starts at 16.
    std::vector<uint8_t> f(8 + shapes.size() * 8, 0);
    PutU32(f, 4, static_cast<uint32_t>(shapes.size()));
    for (size_t i = 0; i < shapes.size(); ++i) {
        const HandShape& s = shapes[i];
        // The offset must be taken before the record is appended, while the file's size still
        // equals the place where the record will begin.
        PutU32(f, 8 + i * 8, static_cast<uint32_t>(f.size()));
        // Sizes are stored less one with the width in the high half: a 5 x 5 frame becomes (4 <<
        // 16) + 4.
        AddU32(f, (static_cast<uint32_t>(s.w - 1) << 16) + static_cast<uint32_t>(s.h - 1));
        AddU32(f, (static_cast<uint32_t>(s.hotX) << 16) + static_cast<uint32_t>(s.hotY));
        // The box takes four full words, so a negative corner such as -1 is stored as 0xFFFFFFFF.
        // They complete a 24-byte record header, and the row codes follow at once.
        for (int32_t v : {s.x1, s.y1, s.x2, s.y2}) AddU32(f, static_cast<uint32_t>(v));
        for (const auto& row : s.rows) {
            f.insert(f.end(), row.begin(), row.end());
            // A 0 in code position ends the row, and pixels of the box not yet reached stay
            // transparent. A 0 used as a skip length or a literal colour is not an ending.
            f.push_back(0);
        }
        // Without a palette the directory's second word stays 0, which marks a missing block.
        // Otherwise the block is an entry count followed by four bytes per entry: the colour index
        // and its three components.
        if (!s.palette.empty()) {
            PutU32(f, 8 + i * 8 + 4, static_cast<uint32_t>(f.size()));
            AddU32(f, static_cast<uint32_t>(s.palette.size() / 4));
            f.insert(f.end(), s.palette.begin(), s.palette.end());
        }
    }
    return f;
}

// A 3 x 3 shape at box (1, 1)-(3, 3): a run, a skip and a literal.
HandShape Sample() {
    // An even code n is a run of n / 2 pixels of the next byte: 6, 7 gives three 7s. Code 1 skips
    // as many pixels as the next byte says. A larger odd n copies n / 2 bytes, rounded down: 7
    // copies 1, 2, 3. The record fills bytes 16 to 52 of a one-shape file and the palette block
    // begins at 53.
    return HandShape{5, 5, 2, 3, 1, 1, 3, 3, {{6, 7}, {1, 1, 4, 8}, {7, 1, 2, 3}}, {7, 10, 20, 30, 8, 40, 50, 60}};
}

// A bitmap with a view over its full area, prefilled with 0xEE so that untouched pixels can be
// told from drawn ones. The bitmap points into px_ and the view is set on bitmap_, so a copied
// object would still refer to the first one's pixels.
class Canvas8 {
public:
    // px_ must stay declared before bitmap_, since members are initialised in declaration order
    // and bitmap_ takes the address of the pixel buffer. The bitmap stores its width and height
    // less one.
    Canvas8(int w, int h) : px_(static_cast<size_t>(w) * h, 0xEE), bitmap_{px_.data(), w - 1, h - 1} {
        SetView8(&view_, &bitmap_, 0, 0, w - 1, h - 1);
    }
    View8* View() { return &view_; }
    Bitmap8* Bitmap() { return &bitmap_; }
    uint8_t At(int x, int y) const { return px_[static_cast<size_t>(y) * (bitmap_.widthM1 + 1) + x]; }
    // Gives a row as text for comparison: '.' for 0xEE, otherwise one character counted up from
    // '0'. This reads as a digit for colours 0 to 9, so tests that compare rows keep to those.
    std::string Row(int y) const {
        std::string s;
        for (int x = 0; x <= bitmap_.widthM1; ++x) s += At(x, y) == 0xEE ? '.' : static_cast<char>('0' + At(x, y));
        return s;
    }

private:
    std::vector<uint8_t> px_;
    Bitmap8 bitmap_;
    View8 view_{};
};

TEST(Shapes8, RowCodesDrawRunsSkipsAndLiterals) {
    std::vector<uint8_t> image = ShapeFileImage({Sample()});
    ShapeFile8 file{image.data(), static_cast<uint32_t>(image.size())};
    ASSERT_EQ(CheckShapeFile8(&file), nullptr);
    Canvas8 cv(6, 6);
    // The box is added to the drawing position: origin (1, 1) plus box corner (1, 1) puts the
    // first pixel at (2, 2).
    EXPECT_EQ(DrawShape8(cv.View(), &file, 0, 1, 1), kDraw8Done);
    EXPECT_EQ(cv.Row(1), "......");
    EXPECT_EQ(cv.Row(2), "..777.") << "a run of 3 from the box's left";
    EXPECT_EQ(cv.Row(3), "...88.") << "a skip of 1, then a run of 2; the rest is transparent";
    EXPECT_EQ(cv.Row(4), "..123.") << "three pixels copied";

    // A skip of 0 skips nothing; a run may be 127 pixels long.
    HandShape wide{130, 1, 0, 0, 0, 0, 128, 0, {{1, 0, 254, 5, 3, 9}}, {}};
    image = ShapeFileImage({wide});
    // The view of the file is built again because assigning image may have replaced the buffer
    // that the earlier pointer referred to.
    file = ShapeFile8{image.data(), static_cast<uint32_t>(image.size())};
    ASSERT_EQ(CheckShapeFile8(&file), nullptr);
    Canvas8 long_(130, 1);
    EXPECT_EQ(DrawShape8(long_.View(), &file, 0, 0, 0), kDraw8Done);
    EXPECT_EQ(long_.At(0, 0), 5);
    EXPECT_EQ(long_.At(126, 0), 5);
    EXPECT_EQ(long_.At(127, 0), 9);
    EXPECT_EQ(long_.At(128, 0), 0xEE);
}

TEST(Shapes8, ClippingAndTheResults) {
    std::vector<uint8_t> image = ShapeFileImage({Sample(), HandShape{1, 1, 0, 0, 2, 2, 1, 1, {}, {}}});
    ShapeFile8 file{image.data(), static_cast<uint32_t>(image.size())};
    Canvas8 cv(8, 8);
    View8 inner{};
    // The inner view covers columns and rows 2 to 4 of the bitmap, and drawing positions count
    // from its corner. Drawing at (1, 0) puts the box's left at 2 + 1 + 1 = 4 and its top at 2 + 0
    // + 1 = 3, so one pixel of the first run is inside.
    SetView8(&inner, cv.Bitmap(), 2, 2, 4, 4);
    EXPECT_EQ(DrawShape8(&inner, &file, 0, 1, 0), kDraw8Done);
    EXPECT_EQ(cv.Row(2), "........") << "the shape's box begins a row below its origin";
    EXPECT_EQ(cv.Row(3), "....7...") << "clipped to the view's right edge";
    EXPECT_EQ(cv.Row(4), "........") << "the run of 8s lies right of the view";
    EXPECT_EQ(cv.Row(5), "........") << "nothing below the view";

    struct Case {
        const char* name;
        View8 view;
        int32_t ix, x, y, result;
    };
    Bitmap8 empty{nullptr, -1, -1};
    // The inner view spans 0 to 2 in its own coordinates. At x = -4 the box covers columns -3 to
    // -1, and at y = 3 it covers rows 4 to 6, so both miss it entirely. The view without pixels
    // has its right edge, 3, before its left edge, 4.
    const Case cases[] = {
        {"no bitmap", View8{&empty, 0, 0, 3, 3}, 0, 0, 0, kDraw8NoBitmap},
        {"a view without pixels", View8{cv.Bitmap(), 4, 4, 3, 4}, 0, 0, 0, kDraw8NoView},
        {"wholly left of the view", inner, 0, -4, 0, kDraw8Outside},
        {"wholly below the view", inner, 0, 0, 3, kDraw8Outside},
        {"an empty box", inner, 1, 0, 0, kDraw8EmptyBox},
        {"a shape number past the count", inner, 2, 0, 0, kDraw8Damaged},
        {"a negative shape number", inner, -1, 0, 0, kDraw8Damaged},
    };
    for (const Case& c : cases) {
        View8 v = c.view;
        EXPECT_EQ(DrawShape8(&v, &file, c.ix, c.x, c.y), c.result) << c.name;
    }
}

TEST(Shapes8, AccessorsAndPaletteBlocks) {
    std::vector<uint8_t> image = ShapeFileImage({Sample(), HandShape{2, 2, 0, 0, -1, 0, 0, 1, {{3, 4}, {3, 5}}, {}}});
    ShapeFile8 file{image.data(), static_cast<uint32_t>(image.size())};
    EXPECT_EQ(GetShape8Count(&file), 2u);
    EXPECT_EQ(GetShape8Size(&file, 0), (4u << 16) + 4u);
    EXPECT_EQ(GetShape8Hotspot(&file, 0), (2u << 16) + 3u);
    EXPECT_EQ(GetShape8Extent(&file, 0), (3u << 16) + 3u);
    EXPECT_EQ(GetShape8Origin(&file, 0), (1u << 16) + 1u);
    EXPECT_EQ(GetShape8Origin(&file, 1), 0xFFFF0000u) << "x1 of -1 in the high half";
    EXPECT_EQ(GetShape8Size(&file, 2), 0u) << "past the count";

    uint8_t palette[768] = {};
    // The block's entries are spread into a table of three bytes per colour: entry 7, 10, 20, 30
    // fills bytes 21 to 23. In the raw block read below, the entries keep their four-byte form, so
    // raw[4] is the second entry's index.
    GetShape8Palette(&file, 0, palette);
    EXPECT_EQ(palette[7 * 3], 10);
    EXPECT_EQ(palette[8 * 3 + 2], 60);
    uint8_t raw[8] = {};
    EXPECT_EQ(ReadShape8PaletteBlock(&file, 0, raw), 2);
    EXPECT_EQ(raw[4], 8);
    EXPECT_EQ(ReadShape8PaletteBlock(&file, 1, raw), 0) << "no block";
    const uint8_t replaced[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(WriteShape8PaletteBlock(&file, 0, replaced), 2);
    // Cleared first so that the values found next can come from nowhere but the rewritten block.
    // Its entries are now colour 1 = (2, 3, 4) and colour 5 = (6, 7, 8).
    std::memset(palette, 0, sizeof palette);
    GetShape8Palette(&file, 0, palette);
    EXPECT_EQ(palette[1 * 3 + 2], 4);
    EXPECT_EQ(palette[5 * 3], 6);
}

// Each case damages its own copy of a good file and expects a refusal whose text contains the
// given reason. The offsets used are 4 for the count, 8 for the record offset, 12 for the palette
// offset and 40 for the first row code.
TEST(Shapes8, DamagedFilesAreRefusedForWhatIsWrong) {
    const std::vector<uint8_t> good = ShapeFileImage({Sample()});
    struct Case {
        const char* name;
        void (*change)(std::vector<uint8_t>&);
        const char* reason;
    };
    // Cutting the file to 45 bytes also leaves the palette offset, 53, outside, so the rows must
    // be reported before the palette. Code 10 is a run of 5 in a box 3 wide. A palette count of
    // 0x40000000 times 4 bytes wraps to 0 in 32 bits, so the size check must not be fooled by that
    // product.
    const Case cases[] = {
        {"short", [](std::vector<uint8_t>& f) { f.resize(6); }, "shorter than its header"},
        {"too many shapes", [](std::vector<uint8_t>& f) { PutU32(f, 4, 1001); }, "more than 1000"},
        {"directory past the end", [](std::vector<uint8_t>& f) { PutU32(f, 4, 200); }, "directory runs past"},
        {"shape past the end", [](std::vector<uint8_t>& f) { PutU32(f, 8, 0xFFFFFFF0u); }, "header lies outside"},
        {"rows cut short", [](std::vector<uint8_t>& f) { f.resize(8 + 8 + 24 + 5); }, "rows run past"},
        {"a row past its box", [](std::vector<uint8_t>& f) { f[8 + 8 + 24] = 10; }, "passes its box"},
        {"palette past the end", [](std::vector<uint8_t>& f) { PutU32(f, 12, static_cast<uint32_t>(f.size() - 2)); },
         "palette block lies outside"},
        {"palette count too large",
         [](std::vector<uint8_t>& f) {
             uint32_t at;
             std::memcpy(&at, f.data() + 12, 4);
             PutU32(f, at, 0x40000000u);
         },
         "palette block lies outside"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> f = good;
        c.change(f);
        ShapeFile8 file{f.data(), static_cast<uint32_t>(f.size())};
        const char* why = CheckShapeFile8(&file);
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.name << ": " << why;
        // The accessors and the drawing stay within the damaged file.
        Canvas8 cv(8, 8);
        // The results are not compared: whatever the damage, these calls have to come back.
        DrawShape8(cv.View(), &file, 0, 0, 0);
        uint8_t palette[768];
        GetShape8Palette(&file, 0, palette);
    }
}

// Sets up the converter's shared canvas, view and shape slots before each test and releases them
// afterwards, so tests start with a fresh converter.
class Converter8 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitShapeConverter()); }
    void TearDown() override { FreeShapeConverter(); }
};

TEST_F(Converter8, ColoursGoThroughThePaletteAndAShapeWithoutOneKeepsTheColoursBefore) {
    // Shape 0 sets colour 7 to (c0, c1, c2) = (8, 16, 248): blue in c0 ends
    // in the low bits, c2 in the red ones.
    HandShape first{3, 1, 0, 0, 0, 0, 2, 0, {{7, 7, 255, 8}}, {7, 8, 16, 248, 8, 0, 0, 0}};
    HandShape second{2, 1, 0, 0, 0, 0, 1, 0, {{5, 7, 8}}, {}};
    std::vector<uint8_t> image = ShapeFileImage({first, second});
    ShapeFile8 file{image.data(), static_cast<uint32_t>(image.size())};

    // Conversion reads what was drawn on the shared canvas, so the order is clear, draw, convert.
    // Without the clearing, pixels of an earlier shape would show through wherever this one is
    // transparent.
    std::memset(gConvertCanvas8, kTransparent8, 1000 * 1000);
    ASSERT_EQ(DrawShape8(&gConvertView, &file, 0, 0, 0), kDraw8Done);
    ASSERT_TRUE(ConvertShape8(&file, 0, 3, 1));
    const ShapeImage16& a = gConvertedShapes[0];
    EXPECT_EQ(a.header.width, 3);
    ASSERT_EQ(a.header.compressed, 0);
    uint16_t px[3];
    std::memcpy(px, a.block, sizeof px);
    // Eight-bit components are cut to 5, 6 and 5 bits: 248 / 8 = 31 for red, 16 / 4 = 4 for green
    // and 8 / 8 = 1 for blue.
    EXPECT_EQ(px[0], static_cast<uint16_t>((31 << 11) | (4 << 5) | 1)) << "colour 7";
    EXPECT_EQ(px[1], 0xF81F) << "index 255 is transparent";
    EXPECT_EQ(px[2], 0) << "colour 8 is black";

    // The second shape must be converted after the first, because it relies on the colours which
    // that conversion left behind.
    std::memset(gConvertCanvas8, kTransparent8, 1000 * 1000);
    ASSERT_EQ(DrawShape8(&gConvertView, &file, 1, 0, 0), kDraw8Done);
    ASSERT_TRUE(ConvertShape8(&file, 1, 2, 1));
    std::memcpy(px, gConvertedShapes[1].block, 4);
    EXPECT_EQ(px[0], static_cast<uint16_t>((31 << 11) | (4 << 5) | 1)) << "the colours of the shape before";
    // ConvertShape8 leaves its pixel blocks in the shared slots. Here the test frees them and
    // resets the slots, so no stale pointer remains when the converter is released.
    for (ShapeImage16& s : gConvertedShapes) {
        MemFree(s.block);
        s = ShapeImage16{};
    }
}

TEST_F(Converter8, AFileConvertsToAShapeSetBesideIt) {
    TempFolder folder;
    HandShape first{4, 2, 0, 0, 1, 0, 2, 1, {{4, 7}, {5, 7, 8}}, {7, 255, 0, 0, 8, 0, 255, 0}};
    folder.Write("art.shp", ShapeFileImage({first, Sample()}));
    EXPECT_TRUE(ConvertShapeFile8To16((folder.Path() + "/art.shp").c_str()));
    EXPECT_TRUE(WasLogged("Converting >>> "));
    const std::vector<uint8_t> out = folder.Read("art.s16");
    // The set starts with a four-byte count, followed by a 32-byte header for each of the two
    // shapes.
    ASSERT_GE(out.size(), 4u + 2 * 32u);
    int32_t count = 0;
    std::memcpy(&count, out.data(), 4);
    EXPECT_EQ(count, 2);
    ShapeHeader16 h{};
    std::memcpy(&h, out.data() + 4, sizeof h);
    // The frame is 4 wide, but the box covers columns 1 to 2 and rows 0 to 1, which gives a 2 x 2
    // crop at offset 1.
    EXPECT_EQ(h.width, 2) << "cropped to the stored pixels";
    EXPECT_EQ(h.height, 2);
    EXPECT_EQ(h.xOffset, 1) << "where the crop lies in the frame";
    EXPECT_EQ(gConvertedShapes[0].block, nullptr) << "the blocks are freed after writing";
}

TEST_F(Converter8, AShapeOutsideTheCanvasAndBadFilesAreReported) {
    TempFolder folder;
    // The box lies in columns -5 to -4, wholly left of the canvas, so drawing fails. The file
    // itself is well formed, and the failure is logged without stopping the conversion.
    HandShape left{2, 2, 0, 0, -5, 0, -4, 0, {{4, 7}}, {7, 1, 2, 3}};
    folder.Write("left.shp", ShapeFileImage({left}));
    {
        const ExpectLogErrors expected{"ERROR Failed to Draw Shape 0 of 1 ERROR = -3", "ERROR width = 2 height = 2",
                                       "ERROR hotspot = 0,0"};
        EXPECT_TRUE(ConvertShapeFile8To16((folder.Path() + "/left.shp").c_str())) << "an empty canvas still converts";
    }
    {
        const ExpectLogErrors expected{"COULD NOT ALLOC"};
        EXPECT_FALSE(ConvertShapeFile8To16((folder.Path() + "/none.shp").c_str()));
    }
    std::vector<uint8_t> bad = ShapeFileImage({Sample()});
    // The directory of a one-shape file ends at 16 and the record header needs 24 more bytes, up
    // to 40. Cutting at 30 therefore splits that header, and the refused file must leave no output
    // behind.
    bad.resize(30);
    folder.Write("bad.shp", bad);
    {
        const ExpectLogErrors expected{"header lies outside"};
        EXPECT_FALSE(ConvertShapeFile8To16((folder.Path() + "/bad.shp").c_str()));
    }
    EXPECT_FALSE(folder.Exists("bad.s16"));
}

TEST(Bitmaps8, PixelsFillsAndCopies) {
    Canvas8 cv(6, 4);
    View8 inner{};
    SetView8(&inner, cv.Bitmap(), 1, 1, 4, 2);
    EXPECT_EQ(PutPixel8(&inner, 0, 0, 3), kDraw8Done);
    EXPECT_EQ(GetPixel8(&inner, 0, 0), 3);
    EXPECT_EQ(cv.At(1, 1), 3) << "view coordinates start at the view's corner";
    EXPECT_EQ(GetPixel8(&inner, 4, 0), kDraw8Outside);
    // Cells whose x + y is even are set. The rectangle reaches far past the 4 x 2 view and is
    // clipped to it, and the pixel put at its corner before is overwritten.
    EXPECT_EQ(CheckerFill8(&inner, 0, 0, 9, 9, 5), kDraw8Done);
    EXPECT_EQ(cv.Row(1), ".5.5..");
    EXPECT_EQ(cv.Row(2), "..5.5.") << "alternating by row, clipped to the view";
    EXPECT_EQ(FillRect8(&inner, 1, 1, 2, 1, 7), kDraw8Done);
    EXPECT_EQ(cv.Row(2), "..775.");

    Canvas8 dst(4, 4);
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i + 1);
    // The source pixels from (2, 2) are 7, 7, 5 and an untouched one. The table adds one to each,
    // giving 8, 8, 6, and the fourth falls past the right edge of the destination.
    EXPECT_EQ(CopyView8(dst.View(), 1, 1, cv.View(), 2, 2, 4, 1, table), kDraw8Done);
    EXPECT_EQ(dst.Row(1), ".886") << "through the colour table, clipped";
    Canvas8 big(4, 2);
    // A 2 x 1 source is stretched to 4 x 2. With no table the colours arrive unchanged.
    EXPECT_EQ(CopyView8Scaled(big.View(), 0, 0, 4, 2, cv.View(), 2, 2, 2, 1, nullptr), kDraw8Done);
    EXPECT_EQ(big.Row(0), "7777") << "each pixel doubled";
    EXPECT_EQ(big.Row(1), "7777");
}

TEST(Bitmaps8, TranslatedTurnedAndEncodedShapes) {
    std::vector<uint8_t> image = ShapeFileImage({Sample()});
    ShapeFile8 file{image.data(), static_cast<uint32_t>(image.size())};
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i == 7 ? 4 : i);
    SetShape8Translation(table);
    Canvas8 a(6, 6);
    EXPECT_EQ(DrawShape8Translated(a.View(), &file, 0, 1, 1), kDraw8Done);
    EXPECT_EQ(a.Row(2), "..444.");
    // The translation is shared state and the table is local to this test, so it is taken back
    // once the translated drawing is done.
    SetShape8Translation(nullptr);

    Canvas8 plain(6, 6), same(6, 6), turned(8, 8);
    DrawShape8(plain.View(), &file, 0, 1, 1);
    // Scales are 16.16 fixed point, so 0x10000 is 1.0 and 0x20000 doubles. Angles are in tenths of
    // a degree, so 900 is a quarter turn.
    EXPECT_EQ(DrawShape8Transformed(same.View(), &file, 0, 1, 1, 0x10000, 0x10000, 0), kDraw8Done);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(same.Row(y), plain.Row(y)) << "1.0, 1.0 and no turn draw plainly";
    EXPECT_EQ(DrawShape8Transformed(turned.View(), &file, 0, 4, 4, 0x10000, 0x10000, 900), kDraw8Done);
    // A quarter turn about the origin: the pixel at shape (x, y) lands on (-y - 1, x).
    EXPECT_EQ(turned.At(4 - 2, 4 + 1), 7);
    EXPECT_EQ(turned.At(4 - 4, 4 + 3), 3);
    Canvas8 doubled(10, 10);
    EXPECT_EQ(DrawShape8Transformed(doubled.View(), &file, 0, 0, 0, 0x20000, 0x20000, 0), kDraw8Done);
    // Doubling makes shape pixel (1, 1) cover columns and rows 2 to 3, and pixel (3, 3) cover 6 to
    // 7.
    EXPECT_EQ(doubled.At(2, 2), 7);
    EXPECT_EQ(doubled.At(7, 7), 3);
    EXPECT_EQ(doubled.At(2, 4), 0xEE) << "the skipped pixel stays transparent, doubled";

    // A view's rectangle encoded and drawn back; 0xEE is its transparent colour.
    std::vector<uint8_t> record = EncodeShape8(plain.View(), 0, 0, 5, 5, 0xEE);
    ASSERT_FALSE(record.empty());
    // The encoder returns a bare record, so the header and directory are made by hand: one shape,
    // its record at 16, no palette block. Setting single bytes works because these little-endian
    // values are below 256.
    std::vector<uint8_t> encoded(16, 0);
    encoded[4] = 1;
    encoded[8] = 16;
    encoded.insert(encoded.end(), record.begin(), record.end());
    ShapeFile8 back{encoded.data(), static_cast<uint32_t>(encoded.size())};
    ASSERT_EQ(CheckShapeFile8(&back), nullptr);
    Canvas8 again(6, 6);
    EXPECT_EQ(DrawShape8(again.View(), &back, 0, 0, 0), kDraw8Done);
    for (int y = 0; y < 6; ++y) EXPECT_EQ(again.Row(y), plain.Row(y));

    int32_t x1, y1, x2, y2;
    // The encoded rectangle was the full 6 x 6 view, yet the opaque bounds are 2 to 4 both ways,
    // where the sample was drawn.
    ASSERT_TRUE(GetShape8OpaqueBounds(&back, 0, &x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, 2);
    EXPECT_EQ(y1, 2);
    EXPECT_EQ(x2, 4);
    EXPECT_EQ(y2, 4);
    EXPECT_TRUE(TranslateShape8Colours(&file, 0, table));
    Canvas8 recoloured(6, 6);
    // Drawn with the plain routine and no translation set, so the 4s can come from nothing but the
    // changed row codes.
    DrawShape8(recoloured.View(), &file, 0, 0, 0);
    EXPECT_EQ(recoloured.Row(1), ".444..") << "the run's colour changed in the file";
}

// Sines and cosines are 16.16 values, where 65536 is 1.0. The products check 3.0 x 0.5 = 1.5, then
// half of the smallest unit, which rounds up to 1.
TEST(Bitmaps8, FixedPointTurnsColourListsAndFades) {
    EXPECT_EQ(Sin16(0), 0);
    EXPECT_EQ(Sin16(900), 65536);
    EXPECT_EQ(Sin16(1800), 0);
    EXPECT_EQ(Sin16(2700), -65536);
    EXPECT_EQ(Sin16(-900), -65536);
    EXPECT_EQ(Sin16(300), 32768) << "sin 30 degrees";
    EXPECT_EQ(Cos16(600), 32768);
    EXPECT_EQ(MulFixed16(3 << 16, 1 << 15), 3 << 15);
    EXPECT_EQ(MulFixed16(1, 1 << 15), 1) << "rounded, not cut";
    int32_t x = 10 << 16, y = 0;
    RotatePoint16(&x, &y, 900);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 10 << 16);

    Canvas8 cv(4, 2);
    FillRect8(cv.View(), 0, 0, 1, 1, 9);
    FillRect8(cv.View(), 2, 0, 3, 0, 3);
    uint8_t colours[256];
    // The fills leave three colours: 9 in the left half, 3 at the top right and the untouched 0xEE
    // at the bottom right. They are listed once each in ascending order.
    EXPECT_EQ(ListColours8(cv.View(), 0, 0, 3, 1, colours), 3);
    EXPECT_EQ(colours[0], 3);
    EXPECT_EQ(colours[1], 9);
    EXPECT_EQ(colours[2], 0xEE);

    std::vector<uint8_t> image = ShapeFileImage({Sample(), Sample(), HandShape{1, 1, 0, 0, 1, 1, 0, 0, {}, {}}});
    ShapeFile8 file{image.data(), static_cast<uint32_t>(image.size())};
    // Blocks are counted, not distinct palettes: the two identical samples count as two and the
    // third shape has none.
    EXPECT_EQ(CountPaletteBlocks8(&file), 2);

    struct Host {
        uint8_t palette[768] = {};
        int steps = 0;
    } host;
    host.palette[9 * 3] = 100;
    // The fade reaches the palette through these callbacks, which get the host back as their
    // untyped first argument. They capture nothing, so they convert to plain function pointers.
    const FadeServices8 services{
        &host, [](void* c, int32_t i, uint8_t* rgb) { std::memcpy(rgb, static_cast<Host*>(c)->palette + i * 3, 3); },
        [](void* c, int32_t i, const uint8_t* rgb) { std::memcpy(static_cast<Host*>(c)->palette + i * 3, rgb, 3); },
        [](void* c, int32_t) { ++static_cast<Host*>(c)->steps; }};
    SetFadeServices8(&services);
    uint8_t target[768] = {};
    target[9 * 3] = 200;
    target[5 * 3] = 50;  // a colour the bitmap does not use
    // Colour 9 is in the bitmap and must arrive exactly at 200 after four steps. Colour 5 is not,
    // so it stays 0 although the target asks for 50.
    FadeBitmapColours8(cv.Bitmap(), target, 4);
    EXPECT_EQ(host.steps, 4);
    EXPECT_EQ(host.palette[9 * 3], 200);
    EXPECT_EQ(host.palette[5 * 3], 0) << "only the colours the bitmap uses";
    // The services and the host are locals, so the shared pointer is cleared before they go out of
    // scope.
    SetFadeServices8(nullptr);
}

}  // namespace
