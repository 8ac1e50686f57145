// Surfaces and the display object: result codes, blits, locks, the flip and
// lost surfaces.
#include "platform/headless.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "tests/platform/recording_window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the result codes and the exact pixels of 16-bit surfaces, mostly by writing known values
// through Pixels(), running one call and comparing what is left. Displays and surfaces are
// reference counted, and these deleters turn unique_ptr's clean-up into Release, so a test that
// returns early still gives its references back. Plain blit tests need only a display and
// off-screen surfaces; flips and page tests go through Screen, which takes exclusive mode and the
// display mode before it asks for the primary. Injected faults and the lost state are set through
// plat::headless, outside the objects under test.
struct Releaser {
    void operator()(plat::Surface* s) const { s->Release(); }
    void operator()(plat::DirectDraw* d) const { d->Release(); }
};
using SurfacePtr = std::unique_ptr<plat::Surface, Releaser>;
using DisplayPtr = std::unique_ptr<plat::DirectDraw, Releaser>;

// In 565 this is full red and full blue with no green. The same value serves as low and high end
// of the key, so exactly one colour is left out.
constexpr uint16_t kKey = 0xF81F;

// EXPECT rather than ASSERT, because ASSERT needs a void function. After a failed call the null
// pointer is wrapped, and unique_ptr does not call the deleter for null.
DisplayPtr MakeDisplay() {
    plat::DirectDraw* dd = nullptr;
    EXPECT_EQ(plat::DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    return DisplayPtr(dd);
}

// The key is always filled in but counts only with DDSD_CKSRCBLT: without keyed the surface
// answers GetColorKey with DDERR_NOCOLORKEY. The returned pointer owns the reference that came
// from CreateSurface.
SurfacePtr MakeSurface(plat::DirectDraw* dd, DWORD width, DWORD height, bool keyed = false) {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | (keyed ? DDSD_CKSRCBLT : 0);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    desc.dwWidth = width;
    desc.dwHeight = height;
    desc.ddckCKSrcBlt = DDCOLORKEY{kKey, kKey};
    plat::Surface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
    return SurfacePtr(s);
}

// The primary surface with its back buffer, as start-up makes them.
struct Screen {
    // Members are destroyed in reverse order, so the window given to SetCooperativeLevel outlives
    // the display, and the display outlives its surfaces.
    RecordingWindow window;
    DisplayPtr dd = MakeDisplay();
    SurfacePtr primary;
    SurfacePtr back;

    Screen() {
        // Exclusive mode has to come first: without it CreateSurface refuses the flip chain with
        // DDERR_NOEXCLUSIVEMODE.
        EXPECT_EQ(dd->SetCooperativeLevel(window.hwnd(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        EXPECT_EQ(dd->SetDisplayMode(800, 600, 16), DD_OK);
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
        plat::Surface* p = nullptr;
        EXPECT_EQ(dd->CreateSurface(&desc, &p, nullptr), DD_OK);
        primary.reset(p);
        DDSCAPS caps{DDSCAPS_BACKBUFFER};
        plat::Surface* b = nullptr;
        EXPECT_EQ(primary->GetAttachedSurface(&caps, &b), DD_OK);
        back.reset(b);
    }
    ~Screen() {
        back.reset();
        primary.reset();
    }
};

// Relies on rows lying end to end without padding, so width times height pixels from the first one
// cover the surface.
void Fill(plat::Surface* s, uint16_t value) { std::fill_n(s->Pixels(), s->Width() * s->Height(), value); }

uint16_t At(const plat::Surface* s, int x, int y) { return s->Pixels()[y * s->Width() + x]; }

// --- Rectangles: what is drawn and what is refused -----------------------------------

enum class Op { Blt, BltFast, ColorFill };

// One row of the table. Rectangles leave out their right and bottom edges, so {60, 50, 100, 80} is
// 40 by 30 and just fits a 100 by 80 surface.
struct RectCase {
    const char* name;
    Op op;
    bool wholeDst;  // Blt / fill: null destination rectangle
    RECT dst;       // BltFast: left and top are x and y
    bool wholeSrc;
    RECT src;
    HRESULT expected;
};

class RectangleCodes : public ::testing::TestWithParam<RectCase> {};

// Source and destination start in different colours, so counting 0x2222 in the destination tells
// whether a call drew. A refused call must leave the count at 0, which also rules out drawing the
// part that would have fitted.
TEST_P(RectangleCodes, AreCheckedBeforeAnyPixelMoves) {
    const RectCase& c = GetParam();
    DisplayPtr dd = MakeDisplay();
    SurfacePtr dst = MakeSurface(dd.get(), 100, 80);
    SurfacePtr src = MakeSurface(dd.get(), 40, 30);
    Fill(dst.get(), 0x1111);
    Fill(src.get(), 0x2222);
    RECT d = c.dst;
    RECT s = c.src;
    HRESULT hr = E_FAIL;
    switch (c.op) {
        case Op::Blt:
            hr = dst->Blt(c.wholeDst ? nullptr : &d, src.get(), c.wholeSrc ? nullptr : &s, DDBLT_WAIT, nullptr);
            break;
        case Op::BltFast:
            // A left of -1 becomes 0xFFFFFFFF here, and FastNegativePoint expects that to be
            // refused rather than wrapped round to a column inside the surface.
            hr = dst->BltFast(static_cast<DWORD>(d.left), static_cast<DWORD>(d.top), src.get(),
                              c.wholeSrc ? nullptr : &s, DDBLTFAST_WAIT);
            break;
        case Op::ColorFill: {
            DDBLTFX fx{};
            fx.dwSize = sizeof fx;
            fx.dwFillColor = 0x2222;
            hr = dst->Blt(c.wholeDst ? nullptr : &d, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
            break;
        }
    }
    EXPECT_EQ(hr, c.expected);
    int changed = 0;
    for (int i = 0; i < 100 * 80; ++i) changed += dst->Pixels()[i] == 0x2222;
    if (c.expected != DD_OK) {
        EXPECT_EQ(changed, 0) << "a refused blit draws nothing";
    } else {
        EXPECT_GT(changed, 0);
    }
}

// Fills the rectangle of rows whose whole flag is set; those pass a null pointer or no rectangle,
// so its empty area is never judged.
constexpr RECT kNone{0, 0, 0, 0};

// The destination is 100 by 80 and the source 40 by 30, and many rows sit right at a limit.
// FastToTheEdges ends at 60 + 40 = 100 and 50 + 30 = 80 and is drawn; FastPastRight ends at 61 +
// 40 = 101 and is refused. FastPartOfSource starts at 90, 70 yet fits, because only the 10 by 10
// source rectangle counts. The last argument turns name into the test's suffix, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RectangleCodes,
    ::testing::Values(
        RectCase{"BltValid", Op::Blt, false, {10, 10, 50, 40}, false, {0, 0, 40, 30}, DD_OK},
        RectCase{"BltWholeToWhole", Op::Blt, true, kNone, true, kNone, DD_OK},
        RectCase{"BltToTheEdges", Op::Blt, false, {60, 50, 100, 80}, true, kNone, DD_OK},
        RectCase{"BltEmptyDst", Op::Blt, false, {10, 10, 10, 40}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"BltInvertedDst", Op::Blt, false, {50, 10, 10, 40}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"BltDstPastRight", Op::Blt, false, {70, 0, 101, 30}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"BltDstPastBottom", Op::Blt, false, {0, 60, 40, 81}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"BltDstNegative", Op::Blt, false, {-1, 0, 39, 30}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"BltSrcOutside", Op::Blt, false, {0, 0, 40, 30}, false, {1, 0, 41, 30}, DDERR_INVALIDRECT},
        RectCase{"BltSrcEmpty", Op::Blt, false, {0, 0, 40, 30}, false, {5, 5, 5, 10}, DDERR_INVALIDRECT},
        RectCase{"BltSrcInverted", Op::Blt, false, {0, 0, 40, 30}, false, {5, 10, 20, 2}, DDERR_INVALIDRECT},
        RectCase{"FastValid", Op::BltFast, false, {0, 0, 0, 0}, true, kNone, DD_OK},
        RectCase{"FastToTheEdges", Op::BltFast, false, {60, 50, 0, 0}, true, kNone, DD_OK},
        RectCase{"FastPastRight", Op::BltFast, false, {61, 50, 0, 0}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"FastPastBottom", Op::BltFast, false, {0, 51, 0, 0}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"FastNegativePoint", Op::BltFast, false, {-1, 0, 0, 0}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"FastPartOfSource", Op::BltFast, false, {90, 70, 0, 0}, false, {30, 20, 40, 30}, DD_OK},
        RectCase{"FastSrcOutside", Op::BltFast, false, {0, 0, 0, 0}, false, {0, 0, 40, 31}, DDERR_INVALIDRECT},
        RectCase{"FastSrcInverted", Op::BltFast, false, {0, 0, 0, 0}, false, {20, 0, 10, 30}, DDERR_INVALIDRECT},
        RectCase{"FillWhole", Op::ColorFill, true, kNone, true, kNone, DD_OK},
        RectCase{"FillValid", Op::ColorFill, false, {0, 0, 100, 80}, true, kNone, DD_OK},
        RectCase{"FillPastRight", Op::ColorFill, false, {0, 0, 101, 80}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"FillOutside", Op::ColorFill, false, {120, 90, 130, 95}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"FillNegative", Op::ColorFill, false, {-5, 0, 10, 10}, true, kNone, DDERR_INVALIDRECT},
        RectCase{"FillEmpty", Op::ColorFill, false, {10, 10, 20, 10}, true, kNone, DDERR_INVALIDRECT}),
    [](const auto& info) { return std::string(info.param.name); });

// --- What the blits draw ----------------------------------------------------------------

TEST(Blits, ColourKeyLeavesTheBackgroundOnlyWhenAsked) {
    DisplayPtr dd = MakeDisplay();
    SurfacePtr src = MakeSurface(dd.get(), 4, 1, true);
    SurfacePtr dst = MakeSurface(dd.get(), 4, 1);
    const uint16_t row[4] = {1, kKey, 3, kKey};
    std::copy(row, row + 4, src->Pixels());

    Fill(dst.get(), 9);
    // The source having a key is not enough; DDBLT_KEYSRC asks for it. The two key pixels are
    // skipped and the 9 beneath them stays.
    ASSERT_EQ(dst->Blt(nullptr, src.get(), nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(std::vector<uint16_t>(dst->Pixels(), dst->Pixels() + 4), (std::vector<uint16_t>{1, 9, 3, 9}));

    Fill(dst.get(), 9);
    ASSERT_EQ(dst->BltFast(0, 0, src.get(), nullptr, DDBLTFAST_SRCCOLORKEY), DD_OK);
    EXPECT_EQ(std::vector<uint16_t>(dst->Pixels(), dst->Pixels() + 4), (std::vector<uint16_t>{1, 9, 3, 9}));

    Fill(dst.get(), 9);
    ASSERT_EQ(dst->BltFast(0, 0, src.get(), nullptr, DDBLTFAST_NOCOLORKEY), DD_OK);
    EXPECT_EQ(std::vector<uint16_t>(dst->Pixels(), dst->Pixels() + 4), (std::vector<uint16_t>{1, kKey, 3, kKey}));
}

TEST(Blits, MirrorLeftRightReversesEachRowOfTheSourceRectangle) {
    DisplayPtr dd = MakeDisplay();
    SurfacePtr src = MakeSurface(dd.get(), 5, 2);
    SurfacePtr dst = MakeSurface(dd.get(), 4, 2);
    for (int i = 0; i < 10; ++i) src->Pixels()[i] = static_cast<uint16_t>(i);
    RECT s{1, 0, 5, 2};  // columns 1..4
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    // Row 0 of the rectangle is 1, 2, 3, 4 and row 1 is 6, 7, 8, 9. Mirroring stays inside the
    // rectangle, so column 0, with 0 and 5, never shows.
    ASSERT_EQ(dst->Blt(nullptr, src.get(), &s, DDBLT_WAIT | DDBLT_DDFX, &fx), DD_OK);
    EXPECT_EQ(std::vector<uint16_t>(dst->Pixels(), dst->Pixels() + 8), (std::vector<uint16_t>{4, 3, 2, 1, 9, 8, 7, 6}));
    EXPECT_EQ(dst->Blt(nullptr, src.get(), &s, DDBLT_DDFX, nullptr), DDERR_INVALIDPARAMS);
}

TEST(Blits, StretchTakesTheNearestPixel) {
    DisplayPtr dd = MakeDisplay();
    SurfacePtr small = MakeSurface(dd.get(), 2, 2);
    SurfacePtr big = MakeSurface(dd.get(), 4, 4);
    const uint16_t quad[4] = {1, 2, 3, 4};
    std::copy(quad, quad + 4, small->Pixels());
    // Destination column x reads source column x * 2 / 4, which gives 0, 0, 1, 1, and rows follow
    // the same rule.
    ASSERT_EQ(big->Blt(nullptr, small.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(std::vector<uint16_t>(big->Pixels(), big->Pixels() + 16),
              (std::vector<uint16_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));

    // Halving reads columns and rows 0 and 2, without averaging: indices 0, 2, 2 * 4 = 8 and 8 + 2
    // = 10.
    for (int i = 0; i < 16; ++i) big->Pixels()[i] = static_cast<uint16_t>(i);
    ASSERT_EQ(small->Blt(nullptr, big.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);  // half size
    EXPECT_EQ(std::vector<uint16_t>(small->Pixels(), small->Pixels() + 4), (std::vector<uint16_t>{0, 2, 8, 10}));
}

// The copies every frame makes (unscaled and exactly half size, plain and
// keyed) go through rows of their own, several pixels at a time: on every
// width, short rows and the last pixels of a row included, they give the
// pixels of the nearest-pixel rule: destination (x, y) takes source
// (x * sourceWidth / width, y * sourceHeight / height) unless it is the key.
TEST(Blits, TheFastRowsGiveThePixelsOfTheNearestPixelRule) {
    DisplayPtr dd = MakeDisplay();
    uint32_t seed = 12345;
    // A fixed seed makes a failure repeatable. The upper 16 bits are used because the low bits of
    // such a generator repeat after short cycles.
    const auto next = [&seed] {
        seed = seed * 214013 + 2531011;
        return static_cast<uint16_t>(seed >> 16);
    };
    for (int half = 0; half < 2; ++half) {
        for (int keyed = 0; keyed < 2; ++keyed) {
            for (int width = 1; width <= 40; ++width) {
                const int height = 3;
                const int scale = half ? 2 : 1;
                // The surfaces are wider than the rectangles: the source has one spare column on
                // the left and four on the right, the destination two and one. A row copy that
                // starts or ends in the wrong column therefore shows up in the comparison.
                SurfacePtr src = MakeSurface(dd.get(), width * scale + 5, height * scale, true);
                SurfacePtr dst = MakeSurface(dd.get(), width + 3, height);
                for (int i = 0; i < src->Width() * src->Height(); ++i)
                    src->Pixels()[i] = next() % 3 == 0 ? kKey : next();
                for (int i = 0; i < dst->Width() * dst->Height(); ++i) dst->Pixels()[i] = next();
                // Kept because both the columns outside the target and the keyed pixels have to
                // show their earlier value.
                const std::vector<uint16_t> before(dst->Pixels(), dst->Pixels() + dst->Width() * dst->Height());
                RECT from{1, 0, 1 + width * scale, height * scale};
                RECT to{2, 0, 2 + width, height};
                ASSERT_EQ(dst->Blt(&to, src.get(), &from, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr), DD_OK);
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < dst->Width(); ++x) {
                        const uint16_t old = before[static_cast<size_t>(y * dst->Width() + x)];
                        uint16_t want = old;
                        if (x >= 2 && x < 2 + width) {
                            // At half size, x = 4 and y = 1 read source column 1 + (4 - 2) * 2 = 5
                            // in row 2.
                            const uint16_t p = src->Pixels()[(y * scale) * src->Width() + 1 + (x - 2) * scale];
                            want = keyed && p == kKey ? old : p;
                        }
                        ASSERT_EQ(dst->Pixels()[y * dst->Width() + x], want)
                            << (half ? "half size" : "unscaled") << (keyed ? ", keyed" : "") << ", width " << width
                            << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// Copying from left to right in place would read columns 2 and 3 after they were overwritten and
// end in 0, 1, 0, 1, 0, 1. The expected result needs the source read before it is overwritten.
TEST(Blits, OverlappingCopyOnOneSurfaceReadsTheOldPixels) {
    DisplayPtr dd = MakeDisplay();
    SurfacePtr s = MakeSurface(dd.get(), 6, 1);
    for (int i = 0; i < 6; ++i) s->Pixels()[i] = static_cast<uint16_t>(i);
    RECT from{0, 0, 4, 1};
    ASSERT_EQ(s->BltFast(2, 0, s.get(), &from, 0), DD_OK);
    EXPECT_EQ(std::vector<uint16_t>(s->Pixels(), s->Pixels() + 6), (std::vector<uint16_t>{0, 1, 0, 1, 2, 3}));
}

TEST(Surfaces, LockGivesTheRectanglesFirstPixelAndThePitch) {
    DisplayPtr dd = MakeDisplay();
    SurfacePtr s = MakeSurface(dd.get(), 30, 20);
    RECT r{3, 2, 10, 8};
    DDSURFACEDESC desc{};
    ASSERT_EQ(s->Lock(&r, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // lpSurface points at column 3 of row 2, which is pixel 63, while width, height and pitch
    // still describe the whole surface. The pitch is in bytes: 30 pixels of 2 bytes are 60.
    EXPECT_EQ(desc.lpSurface, s->Pixels() + 2 * 30 + 3);
    EXPECT_EQ(desc.lPitch, 60);
    EXPECT_EQ(desc.dwWidth, 30u);
    EXPECT_EQ(desc.dwHeight, 20u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x07E0u);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    RECT outside{25, 0, 31, 5};
    EXPECT_EQ(s->Lock(&outside, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
}

TEST(Surfaces, ColourKeysAreSetReadAndRemoved) {
    DisplayPtr dd = MakeDisplay();
    SurfacePtr keyed = MakeSurface(dd.get(), 2, 2, true);
    SurfacePtr plain = MakeSurface(dd.get(), 2, 2);
    DDCOLORKEY key{};
    ASSERT_EQ(keyed->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, kKey);
    EXPECT_EQ(plain->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
    // A key of 0 is a real key and must stay distinct from having none; only a null pointer
    // removes it.
    DDCOLORKEY black{0, 0};
    ASSERT_EQ(plain->SetColorKey(DDCKEY_SRCBLT, &black), DD_OK);
    ASSERT_EQ(plain->GetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    EXPECT_EQ(key.dwColorSpaceLowValue, 0u);
    ASSERT_EQ(plain->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
    EXPECT_EQ(plain->GetColorKey(DDCKEY_SRCBLT, &key), DDERR_NOCOLORKEY);
}

// --- The display and the pages -----------------------------------------------------------

TEST(Display, OffersOnly800x600x16AndSurfacesOfAnySize) {
    RecordingWindow w;
    DisplayPtr dd = MakeDisplay();
    EXPECT_EQ(dd->SetCooperativeLevel(w.hwnd(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16), DDERR_INVALIDMODE);
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 32), DDERR_INVALIDMODE);
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 16), DD_OK);
    plat::DirectDraw* second = nullptr;
    // Hands back the same object with one more reference. Release returns the count left, so 1
    // shows that dd still holds its own.
    ASSERT_EQ(dd->QueryInterface2(&second), DD_OK);
    EXPECT_EQ(second, dd.get());
    EXPECT_EQ(second->Release(), 1u);

    // Larger than the screen in both directions. Its last pixel is expected to read 0 before
    // anything is drawn on it.
    SurfacePtr map = MakeSurface(dd.get(), 2560, 2400);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Width(), 2560);
    EXPECT_EQ(map->Height(), 2400);
    EXPECT_EQ(map->Pixels()[2560 * 2400 - 1], 0);
    DDSURFACEDESC desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    plat::Surface* none = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &none, nullptr), DDERR_INVALIDPARAMS) << "a surface needs a size";
    EXPECT_EQ(none, nullptr);
}

TEST(Display, AFlipChainNeedsExclusiveMode) {
    DisplayPtr dd = MakeDisplay();
    DDSURFACEDESC desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    plat::Surface* p = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &p, nullptr), DDERR_NOEXCLUSIVEMODE);
}

TEST(Display, ThePrimarySurfaceHasOneBackBufferAndFlipSwapsThePages) {
    Screen screen;
    EXPECT_EQ(screen.primary->Width(), 800);
    EXPECT_EQ(screen.primary->Height(), 600);
    EXPECT_TRUE(screen.primary->IsPrimary());
    EXPECT_EQ(screen.dd->Primary(), screen.primary.get());
    DDPIXELFORMAT format{};
    ASSERT_EQ(screen.primary->GetPixelFormat(&format), DD_OK);
    EXPECT_EQ(format.dwGBitMask, 0x07E0u) << "565, not 555";

    Fill(screen.primary.get(), 0x1234);
    Fill(screen.back.get(), 0x5678);
    // After the flip the primary pointer still means the visible page and back the hidden one; it
    // is the contents that change places.
    ASSERT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(At(screen.primary.get(), 799, 599), 0x5678);
    EXPECT_EQ(At(screen.back.get(), 0, 0), 0x1234);
    EXPECT_EQ(screen.back->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);

    MSG msg{};
    plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // a pump presents the page
    std::vector<uint16_t> page = plat::headless::VisiblePage();
    ASSERT_EQ(page.size(), 800u * 600u);
    EXPECT_EQ(page[0], 0x5678);

    DDSURFACEDESC desc{};
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    plat::Surface* another = nullptr;
    EXPECT_EQ(screen.dd->CreateSurface(&desc, &another, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
}

TEST(Display, ALockedPageCannotBeFlipped) {
    Screen screen;
    DDSURFACEDESC desc{};
    ASSERT_EQ(screen.back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // The lock sits on the back buffer, yet it blocks the flip asked of the primary. DDFLIP_WAIT
    // does not wait for the unlock, which could not come from this same thread.
    EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(screen.back->Unlock(nullptr), DD_OK);
    EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
}

TEST(Display, LostSurfacesRefuseWorkUntilEachIsRestored) {
    Screen screen;
    SurfacePtr off = MakeSurface(screen.dd.get(), 10, 10);
    plat::headless::SetSurfacesLost(true);
    EXPECT_EQ(screen.primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(off->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(screen.back->BltFast(0, 0, off.get(), nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    DDSURFACEDESC desc{};
    EXPECT_EQ(off->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);

    EXPECT_EQ(screen.primary->Restore(), DD_OK);  // restores its back buffer too
    EXPECT_EQ(screen.primary->IsLost(), DD_OK);
    EXPECT_EQ(screen.back->IsLost(), DD_OK);
    EXPECT_EQ(screen.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(screen.back->BltFast(0, 0, off.get(), nullptr, 0), DDERR_SURFACELOST) << "the source is still lost";
    EXPECT_EQ(off->Restore(), DD_OK);
    EXPECT_EQ(screen.back->BltFast(0, 0, off.get(), nullptr, 0), DD_OK);

    plat::headless::SetSurfacesLost(true);  // lost again, restored or not
    EXPECT_EQ(off->IsLost(), DDERR_SURFACELOST);
    plat::headless::SetSurfacesLost(false);
    EXPECT_EQ(off->IsLost(), DD_OK);
}

TEST(Display, InjectedFaultsFailTheNthCallOnly) {
    // Each count runs for its own call name. The first DirectDrawCreate fails and the one inside
    // MakeDisplay succeeds; of the three CreateSurface calls only the second, made by hand below,
    // fails.
    plat::headless::FailDisplayCall("CreateSurface", 2, DDERR_OUTOFMEMORY);
    plat::headless::FailDisplayCall("DirectDrawCreate", 1, DDERR_GENERIC);
    plat::DirectDraw* dd = nullptr;
    EXPECT_EQ(plat::DirectDrawCreate(nullptr, &dd, nullptr), DDERR_GENERIC);
    EXPECT_EQ(dd, nullptr);
    DisplayPtr display = MakeDisplay();
    SurfacePtr first = MakeSurface(display.get(), 8, 8);
    DDSURFACEDESC desc{};
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = 8;
    desc.dwHeight = 8;
    plat::Surface* s = nullptr;
    EXPECT_EQ(display->CreateSurface(&desc, &s, nullptr), DDERR_OUTOFMEMORY);
    EXPECT_EQ(s, nullptr);
    SurfacePtr third = MakeSurface(display.get(), 8, 8);
    EXPECT_TRUE(third);
}

// The display drops its pointer to the primary as soon as that is released, yet the pixels of the
// back buffer remain, since the reference in back keeps them alive.
TEST(Display, ReleasingThePrimaryFirstKeepsTheBackBufferUsable) {
    Screen screen;
    screen.primary.reset();
    EXPECT_EQ(screen.dd->Primary(), nullptr);
    Fill(screen.back.get(), 7);
    EXPECT_EQ(At(screen.back.get(), 10, 10), 7);
}

}  // namespace
