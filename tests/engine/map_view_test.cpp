// The map picture and the view onto it as a player sees them: the demo maps
// composed from their tile files, missing and damaged tiles, the view copied
// at full and half size, its origin clamped at the picture's edges, centring
// and smooth scrolling, and the strategic map's rectangle.
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/pending_calls.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "platform/headless.h"
#include "tests/support/log_check.h"
#include "tests/support/map_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/temp_folder.h"
#include "world/map_file.h"
#include "world/objects.h"
#include "world/scenario_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A pixel of a test picture that tells its place (never the colour key).
uint16_t Pattern(int x, int y) { return static_cast<uint16_t>(((x * 7 + y * 13) & 0xFFFF) | 0x0020) & 0xF7FF; }

// Treats the pixels as rows of exactly Width() elements and checks no bounds, so x and y must lie
// on the surface.
uint16_t MapPixel(const plat::Surface* surface, int x, int y) { return surface->Pixels()[y * surface->Width() + x]; }
uint16_t BackPixel(int x, int y) { return MapPixel(gBackSurface, x, y); }

// A tile file of one colour, width x height.
std::vector<uint8_t> SolidTile(int width, int height, uint16_t colour) {
    std::vector<uint16_t> canvas(static_cast<size_t>(width) * height, colour);
    ShapeImage16 shape{};
    // CutShape takes inclusive corners, hence width - 1 and height - 1: a 640 x 480 tile is cut
    // from (0, 0) to (639, 479), which is the whole canvas.
    EXPECT_TRUE(CutShape(canvas.data(), width, height, 0, 0, width - 1, height - 1, &shape));
    // The shape goes through a real file in a folder of its own, so the bytes handed back are
    // exactly what WriteShapeFile16 puts on disk.
    TempFolder scratch;
    const std::string path = scratch.GamePath() + "tile.s16";
    EXPECT_TRUE(WriteShapeFile16(1, &shape, path.c_str()));
    // The block is this function's to free once CutShape has filled it; the file already holds its
    // contents.
    MemFree(shape.block);
    return scratch.Read("tile.s16");
}

// Gives each test a program folder of its own, so that single tiles can be left out, coloured or
// taken away.
class MapPictureTest : public MapTest {
protected:
    // A program folder whose map folder holds the given tiles of picture 3.
    void WriteTiles(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& tiles) {
        for (const auto& [name, bytes] : tiles) folder_.Write("map/" + name, bytes);
        folder_.Write("scenario/.keep", std::string());
        // The folder has to be set before InitGamePaths, which works the paths out from it. A
        // failed ASSERT here leaves only this helper, not the test that called it.
        plat::headless::SetProgramFolder(folder_.Path());
        ASSERT_EQ(InitGamePaths(), 1);
    }
    // A member, so that the files outlast WriteTiles and a test can still remove them between two
    // loads.
    TempFolder folder_;
};

// The name is the picture in two digits, then the column, then the row: picture 7, column 2, row 3
// gives map0723.s16, while picture 12 needs no padding.
TEST(MapTileNameTest, OneDigitPicturesTakeALeadingZero) {
    struct Case {
        int16_t picture;
        int column, row;
        const char* name;
    } cases[] = {
        {7, 2, 3, "map0723.s16"}, {12, 2, 3, "map1223.s16"}, {1, 0, 0, "map0100.s16"}, {24, 3, 4, "map2434.s16"}};
    for (const Case& c : cases) {
        char name[32];
        MapTileName(c.picture, c.column, c.row, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}

// Each tile file is loaded a second time on its own and compared with its place in the composed
// picture, column * kMapTileWidth and row * kMapTileHeight, so a shifted tile or a swapped column
// and row shows up as wrong pixels.
TEST_F(MapTest, DemoMapsAreComposedFromTheirTiles) {
    UseDemoData();
    struct Case {
        int16_t picture;
        int tileColumns, tileRows;
        uint16_t hexColumns, hexRows;  // the hex under the far corner, plus one
    } cases[] = {{1, 2, 2, 18, 15}, {2, 3, 3, 26, 23}};
    for (const Case& c : cases) {
        ASSERT_EQ(LoadMapPicture(c.picture, 1), 1) << c.picture;
        EXPECT_EQ(gCurrentMap, c.picture);
        EXPECT_EQ(gMapPictureWidth, c.tileColumns * kMapTileWidth);
        EXPECT_EQ(gMapPictureHeight, c.tileRows * kMapTileHeight);
        EXPECT_EQ(gGameMap.max.x, c.hexColumns);
        EXPECT_EQ(gGameMap.max.y, c.hexRows);
        for (int tc = 0; tc < c.tileColumns; ++tc) {
            for (int tr = 0; tr < c.tileRows; ++tr) {
                char name[32];
                char path[kPathMax];
                MapTileName(c.picture, tc, tr, name, sizeof name);
                MakeMapPath(name, path);
                ShapeTable tile{};
                ASSERT_TRUE(LoadShapeFile16(path, &tile)) << name;
                const plat::Surface* picture = tile.entries[0].surface;
                int wrong = 0;
                // Every third pixel of every third row is compared, one in nine. Mismatches are
                // summed and reported once per tile, not once per pixel.
                for (int y = 0; y < kMapTileHeight; y += 3)
                    for (int x = 0; x < kMapTileWidth; x += 3)
                        wrong += MapPixel(picture, x, y) !=
                                 MapPixel(gMapSurface, tc * kMapTileWidth + x, tr * kMapTileHeight + y);
                EXPECT_EQ(wrong, 0) << name;
                FreeShapeTable(&tile);
            }
        }
        // The whole surface is compared, not just the part the picture covers; the factor 2 is the
        // bytes of a 16-bit pixel.
        EXPECT_EQ(std::memcmp(gMapSurface->Pixels(), gMapBackSurface->Pixels(),
                              static_cast<size_t>(kMapSurfaceWidth) * kMapSurfaceHeight * 2),
                  0)
            << "no flags: the working copy is the clean picture";
        WritePicture("map_picture_" + std::to_string(c.picture), gMapSurface, 0, 0, gMapPictureWidth,
                     gMapPictureHeight);
    }
}

// The last two digits of a name are column and row, so the tiles given are (0, 0), (0, 1) and (1,
// 1). The width of 640 counts the single tile of row 0, while the height of 960 counts both rows
// of 480.
TEST_F(MapPictureTest, AMissingTileLeavesItsPartBlackAndEndsItsRowOnly) {
    const uint16_t red = 0xF800, green = 0x07E0, blue = 0x001F;
    WriteTiles({{"map0300.s16", SolidTile(640, 480, red)},
                {"map0301.s16", SolidTile(640, 480, green)},
                {"map0311.s16", SolidTile(640, 480, blue)}});
    ASSERT_EQ(LoadMapPicture(3, 1), 1);
    EXPECT_EQ(gMapPictureWidth, 640) << "row 0 ends at the missing tile (1, 0)";
    EXPECT_EQ(gMapPictureHeight, 960);
    EXPECT_EQ(MapPixel(gMapSurface, 10, 10), red);
    EXPECT_EQ(MapPixel(gMapSurface, 700, 10), 0) << "tile (1, 0) is missing";
    EXPECT_EQ(MapPixel(gMapSurface, 10, 500), green);
    // x 700 is past the recorded width of 640, yet the tile is drawn there: column 1 starts at x
    // 640 and row 1 at y 480.
    EXPECT_EQ(MapPixel(gMapSurface, 700, 500), blue) << "row 1 is still composed";
}

// Tile (0, 0) decides whether there is a picture at all: without a usable one the load returns 0,
// even though tile (1, 0) is intact.
TEST_F(MapPictureTest, AMissingOrDamagedFirstTileRefusesThePicture) {
    const ExpectLogErrors expected{"damaged map tile"};
    std::vector<uint8_t> damaged = SolidTile(640, 480, 0x1234);
    damaged.resize(damaged.size() / 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"missing", {}}, {"cut short", damaged}, {"larger than a tile", SolidTile(700, 480, 0x1234)}};
    for (const Case& c : cases) {
        TempFolder folder;
        // An empty byte list stands for a file that is not there, so nothing is written for it.
        if (!c.bytes.empty()) folder.Write("map/map0400.s16", c.bytes);
        folder.Write("map/map0410.s16", SolidTile(640, 480, 0x4321));
        plat::headless::SetProgramFolder(folder.Path());
        ASSERT_EQ(InitGamePaths(), 1);
        // Known values that a refused load treats differently: the current map stays 9, while the
        // picture width goes from 1280 to 0.
        gCurrentMap = 9;
        gMapPictureWidth = 1280;
        EXPECT_EQ(LoadMapPicture(4, 1), 0) << c.name;
        EXPECT_EQ(gCurrentMap, 9) << c.name;
        EXPECT_EQ(gMapPictureWidth, 0) << c.name;
        EXPECT_EQ(gMapPictureHeight, 0) << c.name;
    }
}

TEST_F(MapPictureTest, TheCurrentPictureIsRestoredNotReadAgain) {
    WriteTiles({{"map0300.s16", SolidTile(640, 480, 0x0400)}, {"map0310.s16", SolidTile(640, 480, 0x0010)}});
    ASSERT_EQ(LoadMapPicture(3, 1), 1);
    // Draw on the working copy, then take the tiles away.
    for (int x = 0; x < 100; ++x) gMapBackSurface->Pixels()[50 * kMapSurfaceWidth + x] = 0xFFFF;
    // With the tile files gone, the second load can succeed only from the picture still in memory.
    std::filesystem::remove_all(folder_.Path() + "/map");
    ASSERT_EQ(LoadMapPicture(3, 0), 1);
    // (20, 50) lies in the white stretch drawn over x 0 to 99 of row 50, so finding the tile's
    // colour there shows that the drawing was overwritten.
    EXPECT_EQ(MapPixel(gMapBackSurface, 20, 50), 0x0400) << "the working copy comes from the clean picture";
    EXPECT_EQ(gMapPictureWidth, 1280);
    EXPECT_EQ(gMapPictureHeight, 480);
    // Pixel (1280, 480) lies in hex (16, 7) of an odd row (centre 1254, 452).
    EXPECT_EQ(gGameMap.max.x, 17);
    EXPECT_EQ(gGameMap.max.y, 8);
}

// One 640 x 480 tile is smaller than the 800 x 530 view in both directions, so no origin but 0
// fits. The load itself corrects an origin that is too large as well as a negative one.
TEST_F(MapPictureTest, APictureSmallerThanTheViewKeepsTheOriginAtZero) {
    WriteTiles({{"map0300.s16", SolidTile(640, 480, 0x0400)}});
    gViewX = 300;
    gViewY = -40;
    ASSERT_EQ(LoadMapPicture(3, 1), 1);
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
}

// Centring takes half of the view, 400 and 265, off the point: (1000, 1000) gives (600, 735). The
// result is held between 0 and picture - view - 1, here 2560 - 800 - 1 = 1759. Zoomed out, the
// view covers twice the pixels, so the limit drops to 2560 - 1600 - 1 = 959, but the offset stays
// half of the unzoomed view: the zoomed middle is (600, 735) too.
TEST_F(MapTest, TheViewOriginStaysOnThePictureAtAllFourEdges) {
    UsePlainPicture(2560, 2400, Pattern);
    struct Case {
        const char* name;
        int16_t zoom;
        int32_t x, y;              // the point to centre on
        int16_t expectX, expectY;  // W = 800, H = 530; max 1759 x 1869, zoomed 959 x 1339
    } cases[] = {
        {"middle", 0, 1000, 1000, 600, 735},
        {"left", 0, 100, 1000, 0, 735},
        {"top", 0, 1000, 100, 600, 0},
        {"right", 0, 2559, 1000, 1759, 735},
        {"bottom", 0, 1000, 2399, 600, 1869},
        {"top left corner", 0, 0, 0, 0, 0},
        {"zoomed middle", 1, 1000, 1000, 600, 735},
        {"zoomed right", 1, 2559, 1000, 959, 735},
        {"zoomed bottom", 1, 1000, 2399, 600, 1339},
        {"zoomed top left", 1, -50, -50, 0, 0},
    };
    for (const Case& c : cases) {
        gZoomOut = c.zoom;
        CenterViewOnPoint(c.x, c.y);
        EXPECT_EQ(gViewX, c.expectX) << c.name;
        EXPECT_EQ(gViewY, c.expectY) << c.name;
    }
    // The last cases leave the view zoomed out, and the limits depend on gZoomOut.
    gZoomOut = 0;
    EXPECT_EQ(MaxViewX(), 1759);
    EXPECT_EQ(MaxViewY(), 1869);
    UsePlainPicture(1280, 960, Pattern);
    EXPECT_EQ(MaxViewX(), 479);
    EXPECT_EQ(MaxViewY(), 429);
    gZoomOut = 1;
    // 1280 - 1600 - 1 and 960 - 1060 - 1 are both negative; the limit then stops at 0.
    EXPECT_EQ(MaxViewX(), 0) << "a picture narrower than the doubled view";
    EXPECT_EQ(MaxViewY(), 0);
}

// An object not well inside the view gets the view centred on its point and then clamped: (2540,
// 1200) asks for (2140, 935) and gets (1759, 935). The return value tells whether the origin
// really changed, not whether the object was near an edge.
TEST_F(MapTest, AnObjectNearAnEdgeIsScrolledIntoViewAndClamped) {
    UsePlainPicture(2560, 2400, Pattern);
    ObjectRecord object{};
    object.hotX = 40;
    object.hotY = 30;
    object.boxWidth = 80;
    object.boxHeight = 60;
    struct Case {
        const char* name;
        int16_t x, y;
        int16_t startX, startY;
        uint8_t moved;
        int16_t expectX, expectY;
    } cases[] = {
        {"well inside", 400, 300, 0, 0, 0, 0, 0},
        {"too near the left edge of the view", 60, 300, 0, 0, 1, 0, 35},
        {"beyond the right", 2540, 1200, 0, 0, 1, 1759, 935},
        {"beyond the bottom", 1200, 2390, 0, 0, 1, 800, 1869},
        {"above the top", 1200, 10, 900, 900, 1, 800, 0},
        // The view cannot go further than the picture's edge: it stays and
        // the screen is left clean.
        {"at the top-left corner, the view there", 50, 20, 0, 0, 0, 0, 0},
        {"at the bottom-right corner, the view there", 2540, 2390, 1759, 1869, 0, 1759, 1869},
    };
    for (const Case& c : cases) {
        object.x = c.x;
        object.y = c.y;
        gViewX = c.startX;
        gViewY = c.startY;
        // Cleared for each case, because the flag must be set exactly when the view moved.
        gScreenDirty = 0;
        EXPECT_EQ(ScrollObjectIntoView(&object), c.moved) << c.name;
        EXPECT_EQ(gViewX, c.expectX) << c.name;
        EXPECT_EQ(gViewY, c.expectY) << c.name;
        EXPECT_EQ(gScreenDirty, c.moved) << c.name;
    }
    object.flags = OBJ_NEVER_SCROLLED;
    object.x = 2540;
    EXPECT_EQ(ScrollObjectIntoView(&object), 0);
    EXPECT_EQ(ScrollObjectIntoView(nullptr), 0);
}

// The screen ends at x 799 and y 599, so 800 and 600 are each one too far. A refused rectangle
// leaves the earlier view, 0 to 799 by 0 to 529, as it was.
TEST_F(MapTest, SetMapViewRefusesAViewOffTheScreen) {
    UsePlainPicture(1280, 960, Pattern);
    SetMapView(0, 0, 800, 400, 0);
    EXPECT_EQ(gViewRight, 799) << "right 800 is off the screen";
    SetMapView(0, 0, 600, 600, 0);
    EXPECT_EQ(gViewBottom, 529);
    gViewX = 700;
    // The corners are given in reverse order; they are sorted into left 10, top 20, right 600 and
    // bottom 400.
    SetMapView(600, 400, 10, 20, 0);
    EXPECT_EQ(gViewLeft, 10);
    EXPECT_EQ(gViewTop, 20);
    EXPECT_EQ(gViewRight, 600);
    EXPECT_EQ(gViewBottom, 400);
    EXPECT_EQ(gViewTarget.right, 600);
    // The new view is 600 - 10 + 1 = 591 pixels wide, so the largest origin is 688 and the 700 set
    // above has to come down.
    EXPECT_EQ(gViewX, 1280 - 591 - 1) << "the origin lowered to the new largest";
}

TEST_F(MapTest, TheViewShowsThePictureAtFullAndHalfSize) {
    UsePlainPicture(2560, 2400, Pattern);
    CopyMapViewToBack(100, 50, 0);
    // The points include two opposite corners of the view, where an error in its size would show
    // first.
    for (auto [vx, vy] : {std::pair{0, 0}, {799, 529}, {400, 17}, {3, 528}}) {
        EXPECT_EQ(BackPixel(vx, vy), Pattern(100 + vx, 50 + vy)) << vx << "," << vy;
    }
    gZoomOut = 1;
    gViewX = 1500;
    CopyMapViewToBack(gViewX, 40, 0);
    EXPECT_EQ(gViewX, 959) << "pulled back so that the doubled source fits, and kept";
    // Every second picture pixel is taken: the last view column, 799, shows picture column 959 +
    // 1598 = 2557, still inside the 2560.
    for (auto [vx, vy] : {std::pair{0, 0}, {799, 529}, {399, 200}, {400, 200}, {650, 3}}) {
        EXPECT_EQ(BackPixel(vx, vy), Pattern(959 + 2 * vx, 40 + 2 * vy)) << vx << "," << vy;
    }
    // A picture smaller than the doubled view is shown at half size all the
    // same (not stretched to fill the view), black beyond its edges.
    UsePlainPicture(1280, 960, Pattern);
    gViewX = 0;
    gViewY = 0;
    CopyMapViewToBack(0, 0, 0);
    EXPECT_EQ(gViewX, 0);
    for (auto [vx, vy] : {std::pair{0, 0}, {639, 479}, {320, 17}, {3, 400}}) {
        EXPECT_EQ(BackPixel(vx, vy), Pattern(2 * vx, 2 * vy)) << vx << "," << vy;
    }
    // 1280 x 960 halved is 640 x 480, so column 640 and row 480 are the first with nothing to
    // show. Pattern never gives 0, so black cannot be mistaken for a piece of the picture.
    EXPECT_EQ(BackPixel(640, 100), 0) << "beyond the picture's right edge";
    EXPECT_EQ(BackPixel(100, 480), 0) << "below its bottom edge";
}

// Both axes move in the same frames, so the longer way sets their number: 51, not 51 + 28. 803 is
// no multiple of 16, so the last step has to be shorter for the view to land on it.
TEST_F(MapTest, SmoothScrollingMovesOneStepPerFrameAndLandsOnTheObject) {
    UsePlainPicture(2560, 2400, Pattern);
    ObjectRecord object{};
    object.x = 1203;
    object.y = 700;
    object.boxWidth = 80;
    object.boxHeight = 60;
    object.hotX = 40;
    object.hotY = 30;
    gSmoothScroll = 1;
    gScrollStep = 16;
    // Each frame reads the clock once, and nothing else of a frame does.
    const DWORD start = plat::headless::Clock();
    EXPECT_EQ(ScrollToObject(&object, 0), 1);
    const DWORD frames = plat::headless::Clock() - start;
    // Target (803, 435): 803 / 16 rounds up to 51 frames, 435 / 16 to 28.
    EXPECT_EQ(gViewX, 803);
    EXPECT_EQ(gViewY, 435);
    EXPECT_EQ(frames, 51u);
    // Back to the start, since the second call would otherwise find the view already in place.
    gViewX = gViewY = 0;
    EXPECT_EQ(ScrollToObject(&object, 1), 1) << "immediate";
    EXPECT_EQ(gViewX, 803);
}

// One factor shrinks both axes, so the proportions hold. The height limits the first picture and
// the width the second, and the other axis is centred: 399 - 706 / 2 = 46 on the left, 264 - 300 /
// 2 = 114 at the top.
TEST_F(MapTest, TheStrategicMapFitsThePictureIntoTheView) {
    struct Case {
        int width, height;
        RECT expect;
    } cases[] = {
        // 530 x 1280 / 960 = 706 wide, centred on 399.
        {1280, 960, {46, 0, 752, 529}},
        // 800 x 960 / 2560 = 300 high, centred on 264.
        {2560, 960, {0, 114, 799, 414}},
    };
    for (const Case& c : cases) {
        UsePlainPicture(c.width, c.height, Pattern);
        DrawStrategicMap(0);
        EXPECT_EQ(gStrategicRect.left, c.expect.left) << c.width;
        EXPECT_EQ(gStrategicRect.top, c.expect.top) << c.width;
        EXPECT_EQ(gStrategicRect.right, c.expect.right) << c.width;
        EXPECT_EQ(gStrategicRect.bottom, c.expect.bottom) << c.width;
        EXPECT_EQ(BackPixel(c.expect.left, c.expect.top), Pattern(0, 0)) << c.width;
        // Each case has black bars along one axis only; the conditions also keep the test from
        // reading column -1 or row -1.
        if (c.expect.left > 0) {
            EXPECT_EQ(BackPixel(c.expect.left - 1, 100), 0) << "outside the rectangle: black";
        }
        if (c.expect.top > 0) {
            EXPECT_EQ(BackPixel(100, c.expect.top - 1), 0) << "outside the rectangle: black";
        }
    }
    gMapPictureWidth = gMapPictureHeight = 0;
    DrawStrategicMap(0);  // no picture: nothing to shrink, no division by zero
    // This point lay inside the rectangle of the case before, so black means that the old picture
    // was wiped although there was nothing to draw.
    EXPECT_EQ(BackPixel(400, 200), 0);
}

}  // namespace
