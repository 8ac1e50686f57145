// 16-bit shape sets: parsing and decoding, the clipped and translucent
// blits, fills, the screen capture and the writing side of the format.
#include "foundation/memory.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/engine/display_fixture.h"
#include "tests/support/temp_folder.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kKeyedWait = DDBLT_WAIT | DDBLT_KEYSRC;
// Differs from the key colour and from the pixel values 1 to 30 of the blit tests, so an untouched
// pixel can be told apart.
constexpr uint16_t kBackground = 0x2104;

// Nothing is masked: red and blue must stay within 31 and green within 63, or they spill into the
// next field. Rgb555 has room for green up to 31.
uint16_t Rgb565(int r, int g, int b) { return static_cast<uint16_t>((r << 11) | (g << 5) | b); }
uint16_t Rgb555(int r, int g, int b) { return static_cast<uint16_t>((r << 10) | (g << 5) | b); }

std::vector<uint8_t> BlockBytes(const ShapeImage16& s) { return {s.block, s.block + s.header.dataSize}; }

// --- Run-length coding ----------------------------------------------------------

TEST(ShapeRle, ThreeHundredEqualPixelsBecomeTwoRuns) {
    ShapeImage16 shape = RawShape(300, 1, [](int, int) { return uint16_t{0x1234}; });
    EXPECT_TRUE(CompressShapeRle(&shape));
    EXPECT_EQ(shape.header.compressed, 1);
    // A record is a count byte and a pixel, low byte first. A count goes up to 255, so 300 becomes
    // 255 + 45: 6 bytes in place of 600.
    EXPECT_EQ(shape.header.dataSize, 6);
    EXPECT_EQ(BlockBytes(shape), (std::vector<uint8_t>{255, 0x34, 0x12, 45, 0x34, 0x12}));

    uint16_t* pixels = DecompressShapeRle(shape.block, &shape.header);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(pixels[i], 0x1234) << "pixel " << i;
    MemFree(pixels);
    FreeShape(&shape);
}

TEST(ShapeRle, ACodingThatIsNotStrictlySmallerLeavesTheBlockRaw) {
    // All different: 3 bytes per pixel. Two runs of three pixels: 6 bytes, as many as the raw block.
    ShapeImage16 different = RawShape(10, 1, [](int x, int) { return static_cast<uint16_t>(x * 77); });
    ShapeImage16 same = RawShape(3, 1, [](int x, int) { return static_cast<uint16_t>(x < 2 ? 5 : 6); });
    for (ShapeImage16* shape : {&different, &same}) {
        std::vector<uint8_t> raw = BlockBytes(*shape);
        EXPECT_FALSE(CompressShapeRle(shape));
        EXPECT_EQ(shape->header.compressed, 0);
        EXPECT_EQ(BlockBytes(*shape), raw);
        FreeShape(shape);
    }
}

TEST(ShapeRle, ExpansionSkipsEmptyRunsAndStopsAtTheFrameOrTheBlock) {
    // The empty run writes nothing, the next gives two pixels, and the run of nine is cut to the
    // two that the 4 x 1 frame still takes. The last 7 has no pixel after it and is no record.
    const uint8_t block[] = {0, 0x11, 0x11, 2, 0x22, 0x22, 9, 0x33, 0x33, 7};
    ShapeHeader16 header = {};
    header.width = 4;
    header.height = 1;
    header.compressed = 1;
    header.dataSize = 10;  // three records and one stray byte
    uint16_t* pixels = DecompressShapeRle(block, &header);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0x2222);
    EXPECT_EQ(pixels[1], 0x2222);
    EXPECT_EQ(pixels[2], 0x3333);
    EXPECT_EQ(pixels[3], 0x3333);
    MemFree(pixels);
}

// --- Crop -----------------------------------------------------------------------

struct BoundsCase {
    const char* name;
    std::vector<std::pair<int, int>> opaque;  // pixels of a 20 x 10 canvas
    int box[4];                               // left, top, right, bottom (inclusive)
    int expected[6];                          // left, top, right, bottom, xOffset, yOffset
};

// The offsets are the corner found less the box's corner: (6, 4) in a box from (2, 1) gives (4,
// 3). With nothing opaque the box keeps its height and shrinks to columns 2 and 3, so the shape
// cut from it still has a size.
const BoundsCase kBoundsCases[] = {
    {"CropsToTheOpaquePixels", {{5, 3}, {12, 7}}, {0, 0, 19, 9}, {5, 3, 12, 7, 5, 3}},
    {"KeepsASingleOpaqueRow", {{4, 6}, {9, 6}}, {0, 0, 19, 9}, {4, 6, 9, 6, 4, 6}},
    {"KeepsTheBottomRightCorner", {{19, 9}}, {0, 0, 19, 9}, {19, 9, 19, 9, 19, 9}},
    {"OffsetsAreRelativeToTheBox", {{6, 4}}, {2, 1, 10, 8}, {6, 4, 6, 4, 4, 3}},
    {"LooksOnlyInsideTheBox", {{0, 0}, {6, 4}}, {2, 1, 10, 8}, {6, 4, 6, 4, 4, 3}},
    {"NothingOpaqueGivesTwoColumnsAtTheLeftEdge", {}, {2, 1, 10, 8}, {2, 1, 3, 8, 0, 0}},
};

// googletest picks this up by its name and type and prints the case's name in a failure in place
// of raw bytes.
void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }

class ShapeBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(ShapeBounds, Crop) {
    const BoundsCase& c = GetParam();
    std::vector<uint16_t> canvas(20 * 10, kShapeTransparent565);
    for (auto [x, y] : c.opaque) canvas[y * 20 + x] = 0x0001;
    // The four edges go in as the box and come out as the bounds. The offsets start at -1 so that
    // a result of 0 has to come from the call.
    int32_t l = c.box[0], t = c.box[1], r = c.box[2], b = c.box[3], xo = -1, yo = -1;
    FindShapeBounds(canvas.data(), 20, &l, &t, &r, &b, &xo, &yo);
    EXPECT_EQ((std::vector<int>{l, t, r, b, xo, yo}), std::vector<int>(c.expected, c.expected + 6));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeBounds, ::testing::ValuesIn(kBoundsCases),
                         [](const ::testing::TestParamInfo<BoundsCase>& info) { return std::string(info.param.name); });

TEST(ShapeCut, RefusesABoxOutsideTheCanvas) {
    std::vector<uint16_t> canvas(20 * 10, 0x0001);
    ShapeImage16 shape = {};
    EXPECT_FALSE(CutShape(canvas.data(), 20, 10, -1, 0, 5, 5, &shape));
    EXPECT_FALSE(CutShape(canvas.data(), 20, 10, 0, -1, 5, 5, &shape));
    // Edges are inclusive: on a canvas of 20 x 10 the last legal right edge is 19 and the last
    // bottom edge 9. The box after these two is inside out, with left 6 past right 5.
    EXPECT_FALSE(CutShape(canvas.data(), 20, 10, 0, 0, 20, 5, &shape));
    EXPECT_FALSE(CutShape(canvas.data(), 20, 10, 0, 0, 5, 10, &shape));
    EXPECT_FALSE(CutShape(canvas.data(), 20, 10, 6, 0, 5, 5, &shape));
    EXPECT_FALSE(CutShape(canvas.data(), 20, 10, 0, 0, 5, 5, nullptr));
    EXPECT_EQ(shape.block, nullptr);
}

// --- Write, parse, decode ---------------------------------------------------------

class Shapes : public DisplayTest {};

TEST_F(Shapes, CutWriteAndLoadKeepPixelsSizesAndOffsets) {
    // A flat block (worth coding) and a noisy one (kept raw) on a transparent canvas.
    constexpr int kW = 64, kH = 32;
    std::vector<uint16_t> canvas(kW * kH, kShapeTransparent565);
    for (int y = 3; y < 13; ++y) {
        for (int x = 5; x < 45; ++x) canvas[y * kW + x] = 0x5555;
    }
    for (int y = 20; y < 24; ++y) {
        for (int x = 50; x < 56; ++x) canvas[y * kW + x] = static_cast<uint16_t>(x * 31 + y * 1000);
    }
    ShapeImage16 shapes[2] = {};
    // The box ends at row 17, above the noisy block, so the crop finds the flat one alone: rows 3
    // to 12 and columns 5 to 44, 40 x 10 at offset (5, 3).
    ASSERT_TRUE(CutShape(canvas.data(), kW, kH, 0, 0, kW - 1, kH - 1 - 14, &shapes[0]));
    // Here the box starts at (48, 18), so the block at (50, 20) gets offsets of (2, 2) and not its
    // place on the canvas.
    ASSERT_TRUE(CutShape(canvas.data(), kW, kH, 48, 18, kW - 1, kH - 1, &shapes[1]));
    EXPECT_EQ(shapes[0].header.compressed, 1);
    EXPECT_EQ(shapes[1].header.compressed, 0);

    TempFolder folder;
    std::string path = folder.Path() + "/cut.s16";
    ASSERT_TRUE(WriteShapeFile16(2, shapes, path.c_str()));
    // The writer fills in the offsets, counted from the start of the first block.
    EXPECT_EQ(shapes[1].header.dataOffset, shapes[0].header.dataSize);

    ShapeTable table = {};
    ASSERT_TRUE(LoadShapeFile16(path.c_str(), &table));
    ASSERT_EQ(table.count, 2u);
    const int expected[2][4] = {{40, 10, 5, 3}, {6, 4, 2, 2}};
    for (int i = 0; i < 2; ++i) {
        const ShapeEntry& e = table.entries[i];
        EXPECT_EQ((std::vector<int>{e.width, e.height, e.xOffset, e.yOffset}),
                  std::vector<int>(expected[i], expected[i] + 4))
            << "shape " << i;
    }
    EXPECT_EQ(PixelAt(table.entries[0].surface, 39, 9), 0x5555);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(PixelAt(table.entries[1].surface, x, y), canvas[(20 + y) * kW + 50 + x]);
        }
    }
    DDCOLORKEY key = {};
    // Blits with DDBLT_KEYSRC take the transparent colour from the surface, so loading has to set
    // it.
    EXPECT_EQ(table.entries[0].surface->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, kShapeTransparent565);

    int32_t w = 0, h = 0;
    EXPECT_TRUE(GetMaxShapeSize(&table, &w, &h));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 10);
    EXPECT_TRUE(GetShapeSize(&table, 1, &w, &h));
    EXPECT_EQ(w, 6);
    // Valid indexes run from 0 to count - 1; with two shapes 2 is the first to fail.
    EXPECT_FALSE(GetShapeSize(&table, 2, &w, &h));
    EXPECT_FALSE(GetShapeSize(&table, -1, &w, &h));
    EXPECT_EQ(GetShapeCount(&table), 2);
    EXPECT_EQ(GetShapeCount(nullptr), -1);

    FreeShapeTable(&table);
    FreeShape(&shapes[0]);
    FreeShape(&shapes[1]);
}

TEST_F(Shapes, TheWriterShowsAnErrorBoxWhenItCannotCreateTheFile) {
    ShapeImage16 shape = RawShape(2, 2, [](int, int) { return uint16_t{1}; });
    TempFolder folder;
    std::string path = folder.Path() + "/missing/folder/x.s16";
    EXPECT_FALSE(WriteShapeFile16(1, &shape, path.c_str()));
    // The headless platform records the boxes in place of showing them. A stop here keeps back()
    // off an empty list.
    ASSERT_FALSE(plat::headless::MessageBoxes().empty());
    EXPECT_EQ(plat::headless::MessageBoxes().back().caption, "ERROR");
    EXPECT_EQ(plat::headless::MessageBoxes().back().text, "unable to create " + path + " \n");
    FreeShape(&shape);
}

// An image built by hand: `count`, then the headers and blocks given.
std::vector<uint8_t> Image(int32_t count, const std::vector<ShapeHeader16>& headers, size_t blockBytes) {
    // The count and the block bytes are taken as given and not matched to the headers, which is
    // how the tests build images that contradict themselves.
    std::vector<uint8_t> image(4);
    std::memcpy(image.data(), &count, 4);
    for (const ShapeHeader16& h : headers) {
        const auto* p = reinterpret_cast<const uint8_t*>(&h);
        image.insert(image.end(), p, p + sizeof(h));
    }
    image.resize(image.size() + blockBytes, 0x11);
    return image;
}

ShapeHeader16 Header(int32_t w, int32_t h, int32_t dataSize, int32_t compressed = 0) {
    ShapeHeader16 header = {};
    header.width = w;
    header.height = h;
    header.dataSize = dataSize;
    header.compressed = compressed;
    return header;
}

struct RefusalCase {
    const char* name;
    std::vector<uint8_t> image;
};

std::vector<RefusalCase> RefusalCases() {
    // Two raw shapes of 2 * 2 * 2 = 8 and 3 * 1 * 2 = 6 bytes. One copy loses the last pixel byte;
    // the other stops halfway through the second 32-byte header.
    std::vector<uint8_t> sound = Image(2, {Header(2, 2, 8), Header(3, 1, 6)}, 14);
    std::vector<uint8_t> truncatedBlock(sound.begin(), sound.end() - 1);
    std::vector<uint8_t> truncatedHeaders(sound.begin(), sound.begin() + 4 + 32 + 16);
    // A coded record of 3 bytes covers at most 255 pixels, too few for 100 x 100. Sizes of -2 and
    // 4 add up to 2, which the 4 bytes present would cover, so the sign needs a check of its own.
    // A frame of 2^20 x 2^20 has 2^40 pixels, a product that does not fit in 32 bits.
    return {
        {"CountZero", Image(0, {}, 0)},
        {"CountNegative", Image(-1, {Header(2, 2, 8)}, 8)},
        {"CountAboveAThousand", Image(1001, {Header(2, 2, 8)}, 8)},
        {"ShorterThanTheCount", {1, 0}},
        {"TruncatedHeaders", truncatedHeaders},
        {"TruncatedBlock", truncatedBlock},
        {"RawBlockSmallerThanTheFrame", Image(1, {Header(2, 2, 6)}, 6)},
        {"CodedBlockTooSmallForTheFrame", Image(1, {Header(100, 100, 3, 1)}, 3)},
        {"NegativeBlockSize", Image(2, {Header(1, 1, -2), Header(1, 1, 4)}, 4)},
        {"ZeroWidth", Image(1, {Header(0, 2, 0)}, 0)},
        {"HugeFrame", Image(1, {Header(1 << 20, 1 << 20, 3, 1)}, 3)},
    };
}

TEST_F(Shapes, TheParserRefusesImagesThatDoNotHoldTheirShapesAndLeavesTheTableEmpty) {
    ShapeImage16 one = RawShape(4, 4, [](int x, int y) { return static_cast<uint16_t>(x + y); });
    std::vector<uint8_t> good = ShapeFileImage({one});
    // Taken while the hand-made shape is held and no table is, so a refused parse has to bring the
    // count back to this value.
    uint32_t before = gMemInUse;
    for (const RefusalCase& c : RefusalCases()) {
        ShapeTable table = {};
        // A table that held shapes loses them, surfaces included.
        ASSERT_TRUE(ParseShapeFile16(good.data(), good.size(), &table)) << c.name;
        EXPECT_FALSE(ParseShapeFile16(c.image.data(), c.image.size(), &table)) << c.name;
        EXPECT_EQ(table.count, 0u) << c.name;
        EXPECT_EQ(table.entries, nullptr) << c.name;
        EXPECT_EQ(gMemInUse, before) << c.name;
    }
    FreeShape(&one);
}

TEST_F(Shapes, TheParserWalksBlocksByTheirSizesNotTheirOffsets) {
    ShapeImage16 a = RawShape(1, 1, [](int, int) { return uint16_t{0xAAAA}; });
    ShapeImage16 b = RawShape(1, 1, [](int, int) { return uint16_t{0xBBBB}; });
    std::vector<uint8_t> image = ShapeFileImage({a, b});
    int32_t bogus = 1000;
    // The header starts after the count and one 32-byte header, and the field is 16 bytes into it.
    // An offset of 1000 lies far past the image's end; the second block is found by stepping over
    // the 2 bytes of the first.
    std::memcpy(image.data() + 4 + 32 + 16, &bogus, 4);  // the second header's dataOffset
    ShapeTable table = {};
    ASSERT_TRUE(ParseShapeFile16(image.data(), image.size(), &table));
    EXPECT_EQ(PixelAt(table.entries[1].surface, 0, 0), 0xBBBB);
    FreeShapeTable(&table);
    FreeShape(&a);
    FreeShape(&b);
}

class Shapes555 : public DisplayTest {
protected:
    void SetUp() override { OpenDisplay(1); }
};

TEST_F(Shapes555, PixelsAreConvertedFor555AndTheKeyStillMatches) {
    // Files hold 565 pixels. Going to 555 drops green's lowest bit: 0x0020, green 1, becomes 0,
    // and green 21 becomes 10. The key 0xF81F turns into 0x7C1F.
    const uint16_t in[] = {0xF81F, 0xFFFF, 0x07E0, 0x0020, Rgb565(10, 21, 3)};
    const uint16_t out[] = {0x7C1F, 0x7FFF, 0x03E0, 0x0000, Rgb555(10, 10, 3)};
    ShapeImage16 raw = RawShape(5, 1, [&](int x, int) { return in[x]; });
    ShapeImage16 coded = RawShape(300, 1, [](int, int) { return uint16_t{0xF81F}; });
    ASSERT_TRUE(CompressShapeRle(&coded));
    ShapeTable* table = MakeTable({raw, coded});
    for (int x = 0; x < 5; ++x) EXPECT_EQ(PixelAt(table->entries[0].surface, x, 0), out[x]) << "pixel " << x;
    EXPECT_EQ(PixelAt(table->entries[1].surface, 299, 0), 0x7C1F);
    DDCOLORKEY key = {};
    table->entries[0].surface->GetColorKey(DDCKEY_SRCBLT, &key);
    // The key has to be converted with the pixels; left at 0xF81F it would match none of them and
    // the transparent parts would be drawn.
    EXPECT_EQ(key.dwColorSpaceLowValue, 0x7C1Fu);
    FreeShape(&raw);
    FreeShape(&coded);
}

// --- Blits --------------------------------------------------------------------------

class ShapeBlits : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        FillPixels(gBackSurface, [](int, int) { return kBackground; });
        // 30 x 5, each pixel its column + 1; the top-left pixel is transparent.
        ShapeImage16 shape = RawShape(
            30, 5, [](int x, int y) { return x == 0 && y == 0 ? kShapeTransparent565 : static_cast<uint16_t>(x + 1); });
        table_ = MakeTable({shape});
        // The table keeps its pixels in surfaces of its own, so the shape can go as soon as the
        // table is made.
        FreeShape(&shape);
    }
    ShapeTable* table_ = nullptr;
};

TEST_F(ShapeBlits, AShapeHangingOverTheLeftEdgeDrawsItsRightPart) {
    // BltShape counts from the target's corner: at -10 the shape's columns 10 to 29 land on screen
    // columns 100 to 119. Row 51 is the shape's row 1.
    SurfaceRect target = {100, 50, 400, 300, gBackSurface};
    EXPECT_TRUE(BltShape(&target, table_, 0, -10, 0, kKeyedWait, nullptr));
    for (int k = 0; k < 20; ++k) EXPECT_EQ(PixelAt(gBackSurface, 100 + k, 51), 10 + k + 1) << "column " << k;
    EXPECT_EQ(PixelAt(gBackSurface, 99, 51), kBackground);
    EXPECT_EQ(PixelAt(gBackSurface, 120, 51), kBackground);
}

TEST_F(ShapeBlits, TransparentPixelsLeaveTheBackground) {
    EXPECT_TRUE(BltShape(&gScreenTarget, table_, 0, 0, 0, kKeyedWait, nullptr));
    EXPECT_EQ(PixelAt(gBackSurface, 0, 0), kBackground);
    EXPECT_EQ(PixelAt(gBackSurface, 1, 0), 2);
}

TEST_F(ShapeBlits, AMirroredShapeClippedOnTheLeftKeepsTheRightPartOfTheMirroredPicture) {
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    EXPECT_TRUE(BltShape(&gScreenTarget, table_, 0, -10, 0, kKeyedWait | DDBLT_DDFX, &fx));
    // Mirrored column c shows original column 29 - c; columns 10..29 are on screen.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(PixelAt(gBackSurface, k, 1), (29 - (10 + k)) + 1) << "column " << k;
}

TEST_F(ShapeBlits, ShapesOutsideTheTargetOrBadIndexesFail) {
    // The shape is 30 x 5, so at -31 and at -6 it ends before the screen begins, and 800 is the
    // first column past it. Index 1 equals the count.
    EXPECT_FALSE(BltShape(&gScreenTarget, table_, 0, -31, 0, kKeyedWait, nullptr));
    EXPECT_FALSE(BltShape(&gScreenTarget, table_, 0, 0, -6, kKeyedWait, nullptr));
    EXPECT_FALSE(BltShape(&gScreenTarget, table_, 0, 800, 0, kKeyedWait, nullptr));
    EXPECT_FALSE(BltShape(&gScreenTarget, table_, 1, 0, 0, kKeyedWait, nullptr));
    EXPECT_FALSE(BltShape(&gScreenTarget, table_, -1, 0, 0, kKeyedWait, nullptr));
    EXPECT_FALSE(BltShape(&gScreenTarget, nullptr, 0, 0, 0, kKeyedWait, nullptr));
    EXPECT_FALSE(BltShape(nullptr, table_, 0, 0, 0, kKeyedWait, nullptr));
    for (int i = 0; i < 800 * 600; ++i) ASSERT_EQ(gBackSurface->Pixels()[i], kBackground);
}

TEST_F(ShapeBlits, UnclippedBlitDrawsAtTheSurfacePoint) {
    EXPECT_TRUE(BltShapeAt(gBackSurface, table_, 0, 10, 20, DDBLT_WAIT, nullptr));
    EXPECT_EQ(PixelAt(gBackSurface, 10, 20), kShapeTransparent565);
    EXPECT_EQ(PixelAt(gBackSurface, 39, 24), 30);
    // Columns 790 to 819 run over the edge at 800, and without clipping the blit fails as a whole.
    EXPECT_FALSE(BltShapeAt(gBackSurface, table_, 0, 790, 0, DDBLT_WAIT, nullptr));
}

TEST_F(ShapeBlits, SurfaceRectangleBlitsAtAnAbsolutePointClippedToTheTarget) {
    plat::Surface* source = MakeSurface(100, 50);
    FillPixels(source, [](int x, int y) { return static_cast<uint16_t>(0x100 * y + x + 1); });
    SurfaceRect target = {100, 100, 200, 200, gBackSurface};
    RECT src = {0, 0, 50, 50};
    // The point (80, 90) is a place on the surface, not an offset in the target. The target starts
    // at (100, 100), so 20 columns and 10 rows are cut and source pixel (20, 10) comes first; the
    // last, (49, 49), lands on (129, 139).
    EXPECT_TRUE(BltSurfaceRect(&target, source, &src, 80, 90, DDBLT_WAIT, nullptr));
    EXPECT_EQ(PixelAt(gBackSurface, 100, 100), 0x100 * 10 + 20 + 1);
    EXPECT_EQ(PixelAt(gBackSurface, 129, 139), 0x100 * 49 + 49 + 1);
    EXPECT_EQ(PixelAt(gBackSurface, 130, 139), kBackground);
    EXPECT_EQ(PixelAt(gBackSurface, 99, 100), kBackground);
    EXPECT_FALSE(BltSurfaceRect(&target, source, &src, -50, 0, DDBLT_WAIT, nullptr));
}

// Shape and background colours of the blend cases.
const uint16_t kShape565 = Rgb565(31, 40, 10);
const uint16_t kBack565 = Rgb565(5, 60, 25);

class Translucent : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        FillPixels(gBackSurface, [](int, int) { return kBack565; });
        // 8 x 6; column 0 transparent.
        ShapeImage16 shape = RawShape(8, 6, [](int x, int) { return x == 0 ? kShapeTransparent565 : kShape565; });
        table_ = MakeTable({shape});
        FreeShape(&shape);
    }
    ShapeTable* table_ = nullptr;
};

TEST_F(Translucent, LevelSixtyMixesTwelveTwentiethsOfTheShapeWithEightOfTheBackground) {
    EXPECT_TRUE(BltShapeTranslucent(&gScreenTarget, table_, 0, 100, 100, 0, 60));
    // r 31*12/20 + 5*8/20 = 18 + 2; g 40*12/20 + 60*8/20 = 24 + 24; b 10*12/20 + 25*8/20 = 6 + 10.
    EXPECT_EQ(PixelAt(gBackSurface, 101, 100), Rgb565(20, 48, 16));
    EXPECT_EQ(PixelAt(gBackSurface, 107, 105), Rgb565(20, 48, 16));
    EXPECT_EQ(PixelAt(gBackSurface, 100, 100), kBack565) << "transparent column";
    EXPECT_EQ(PixelAt(gBackSurface, 108, 100), kBack565);
    EXPECT_EQ(PixelAt(gBackSurface, 101, 106), kBack565);
}

TEST_F(Translucent, HalfSizeCoversHalfTheWidthAndHeight) {
    // With 1 as the sixth argument the 8 x 6 shape covers 4 x 3: columns 100 to 103 and rows 100
    // to 102.
    EXPECT_TRUE(BltShapeTranslucent(&gScreenTarget, table_, 0, 100, 100, 1, 60));
    EXPECT_EQ(PixelAt(gBackSurface, 100, 100), kBack565) << "source column 0 is transparent";
    EXPECT_EQ(PixelAt(gBackSurface, 103, 102), Rgb565(20, 48, 16));
    EXPECT_EQ(PixelAt(gBackSurface, 104, 102), kBack565);
    EXPECT_EQ(PixelAt(gBackSurface, 103, 103), kBack565);
}

TEST_F(Translucent, LevelsZeroAndHundredGiveTheBackgroundAndTheShape) {
    // Level 0 succeeds and changes nothing, which leaves the background whole for the second blit
    // at the same place.
    EXPECT_TRUE(BltShapeTranslucent(&gScreenTarget, table_, 0, 0, 0, 0, 0));
    EXPECT_EQ(PixelAt(gBackSurface, 1, 0), kBack565);
    EXPECT_TRUE(BltShapeTranslucent(&gScreenTarget, table_, 0, 0, 0, 0, 100));
    EXPECT_EQ(PixelAt(gBackSurface, 1, 0), kShape565);
}

TEST_F(Translucent, ClippedToTheTargetAndRefusedWhollyOutside) {
    SurfaceRect target = {100, 100, 104, 103, gBackSurface};
    // The point is absolute here, unlike in BltShape: columns 98 to 105 and rows 98 to 103 meet
    // the target in 4 x 3 pixels. Its right and bottom edges, 104 and 103, are exclusive.
    EXPECT_TRUE(BltShapeTranslucent(&target, table_, 0, 98, 98, 0, 60));
    EXPECT_EQ(PixelAt(gBackSurface, 103, 102), Rgb565(20, 48, 16));
    EXPECT_EQ(PixelAt(gBackSurface, 104, 102), kBack565);
    EXPECT_EQ(PixelAt(gBackSurface, 103, 103), kBack565);
    EXPECT_EQ(PixelAt(gBackSurface, 99, 100), kBack565);
    EXPECT_FALSE(BltShapeTranslucent(&gScreenTarget, table_, 0, -8, 0, 0, 60));
    EXPECT_FALSE(BltShapeTranslucent(&gScreenTarget, table_, 1, 0, 0, 0, 60));
}

TEST_F(Translucent, SurfaceBlendIgnoresTheColourKeyAndUsesTheSmallerRectangle) {
    plat::Surface* source = MakeSurface(16, 16);
    FillPixels(source, [](int, int) { return kShapeTransparent565; });
    RECT dst = {10, 10, 20, 20};
    RECT src = {0, 0, 4, 4};
    // The 4 x 4 source bounds the 10 x 10 destination; nothing is stretched, so columns and rows
    // 10 to 13 change.
    EXPECT_TRUE(BlendSurfaceRect(gBackSurface, source, &dst, &src, 0, 60));
    // 0xF81F is r 31, g 0, b 31: r 18 + 2, g 0 + 24, b 18 + 10.
    EXPECT_EQ(PixelAt(gBackSurface, 13, 13), Rgb565(20, 24, 28));
    EXPECT_EQ(PixelAt(gBackSurface, 14, 13), kBack565);
    EXPECT_EQ(PixelAt(gBackSurface, 13, 14), kBack565);
}

TEST_F(Translucent, A555DisplayBlendsIn555AndSkipsThe555Key) {
    TearDown();
    OpenDisplay(1);
    FillPixels(gBackSurface, [](int, int) { return Rgb555(5, 30, 25); });
    ShapeImage16 shape = RawShape(2, 1, [](int x, int) { return x == 0 ? kShapeTransparent565 : Rgb565(31, 40, 10); });
    ShapeTable* table = MakeTable({shape});
    FreeShape(&shape);
    EXPECT_TRUE(BltShapeTranslucent(&gScreenTarget, table, 0, 0, 0, 0, 60));
    // The key is 0x7C1F on this display; a blend that looked for 0xF81F would mix this pixel in.
    EXPECT_EQ(PixelAt(gBackSurface, 0, 0), Rgb555(5, 30, 25));
    // Shape green 40 in 565 is 20 in 555: g 20*12/20 + 30*8/20 = 12 + 12.
    EXPECT_EQ(PixelAt(gBackSurface, 1, 0), Rgb555(20, 24, 16));
}

// --- Fills, counted surfaces and the screen capture ------------------------------------

TEST_F(Shapes, FillsCoverTheSurfaceOrTheTargetRectangle) {
    plat::Surface* surface = MakeSurface(7, 3);
    EXPECT_TRUE(FillSurface(surface, 0x1357));
    EXPECT_EQ(PixelAt(surface, 6, 2), 0x1357);
    SurfaceRect target = {10, 10, 20, 20, gBackSurface};
    EXPECT_TRUE(FillSurfaceRect(&target, 0x2468));
    EXPECT_EQ(PixelAt(gBackSurface, 19, 19), 0x2468);
    EXPECT_EQ(PixelAt(gBackSurface, 20, 19), 0);
    EXPECT_FALSE(FillSurfaceRect(nullptr, 1));
    SurfaceRect noSurface = {0, 0, 1, 1, nullptr};
    EXPECT_FALSE(FillSurfaceRect(&noSurface, 1));
}

TEST_F(Shapes, CountedSurfacesAreFilledWithTheKeyAndCountedUntilReleased) {
    uint32_t before = gMemInUse;
    plat::Surface* surface = nullptr;
    ASSERT_TRUE(CreateCountedSurface(&surface, 10, 4));
    // Two bytes to a pixel: 10 * 4 * 2 = 80 bytes are added to the count, and the release has to
    // take the same 80 off.
    EXPECT_EQ(gMemInUse, before + 10 * 4 * 2);
    EXPECT_EQ(PixelAt(surface, 9, 3), kShapeTransparent565);
    ReleaseCountedSurface(surface);
    EXPECT_EQ(gMemInUse, before);
}

TEST_F(Shapes, TheScreenCaptureCopiesThePrimarySurface) {
    // The pattern goes to the primary surface, not to the back buffer, and changes from pixel to
    // pixel and from row to row, so a shifted copy would show.
    FillPixels(gPrimarySurface, [](int x, int y) { return static_cast<uint16_t>(x ^ (y << 5)); });
    HBITMAP bitmap = CaptureScreenBitmap();
    ASSERT_NE(bitmap, nullptr);
    const uint16_t* pixels = plat::ScreenBitmapPixels(bitmap);
    EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + 800 * 600),
              std::vector<uint16_t>(gPrimarySurface->Pixels(), gPrimarySurface->Pixels() + 800 * 600));
    plat::DeleteScreenBitmap(bitmap);
}

TEST_F(Shapes, TheScreenCaptureGivesNothingWhenTheScreenCannotBeLocked) {
    plat::headless::SetSurfacesLost(true);
    EXPECT_EQ(CaptureScreenBitmap(), nullptr);  // the bitmap made for it is freed (the leak check sees it)
    // The flag belongs to the platform and would make the locks of later tests fail.
    plat::headless::SetSurfacesLost(false);
}

}  // namespace
