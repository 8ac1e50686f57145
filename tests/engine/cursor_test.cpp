// The software cursor: the thread that draws it on the visible page, the
// requests it carries out, the small-move path through the work surface, the
// combat cursor's composition, the tooltip, and the page output that composes
// the cursor into the back buffer without leaving a trace in either page.
#include "engine/cursor.h"
#include "foundation/popup_messages.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "rules/combatants.h"
#include "tests/engine/display_fixture.h"
#include "world/units.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMouseFrames = 90;  // up to the custom-cursor marker 85
constexpr int kPointerWidth = 12;
constexpr int kPointerHeight = 16;
// Frames of mouse.s16 are drawn without their last column and row.
constexpr int kPointerDrawnWidth = kPointerWidth - 1;
constexpr int kPointerDrawnHeight = kPointerHeight - 1;
constexpr int kCombatWidth = 40;
constexpr int kCombatHeight = 30;

// Every frame is one solid colour naming it; the screen's background never
// uses these values.
uint16_t FrameColour(int frame) { return static_cast<uint16_t>(0x0800 + frame); }
// Mouse frames and the custom cursors of the tests.
bool IsCursorColour(uint16_t pixel) { return pixel >= 0x0800 && pixel < 0x0C00; }
uint16_t Background(int x, int y) { return static_cast<uint16_t>(0x8000 | ((x * 7 + y * 13) & 0x3FFF)); }
constexpr uint16_t kTooltipColour = 0x0D00;
constexpr uint16_t kCustomColour = 0x0B00;

void FrameSize(int frame, int* width, int* height) {
    if (frame == 0) {
        *width = kPointerWidth;
        *height = kPointerHeight;
    } else if (frame <= 8) {
        *width = kCombatWidth;
        *height = kCombatHeight;
    } else if (frame <= 16) {
        *width = 20;
        *height = 20;
    } else if (frame <= 32) {
        *width = 6;
        *height = 8;
    } else if (frame <= 56) {
        *width = 20;
        *height = 10;
    } else {
        *width = 8;
        *height = 8;
    }
}

// Moves the system pointer as the player would: the headless backend takes
// the move when the queue is pumped.
void PointerTo(int x, int y) {
    plat::headless::MoveMouse(x, y);
    MSG msg;
    while (!plat::headless::ScriptDone()) plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    while (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

// Waits (real time) for the cursor thread to get somewhere.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 300; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class CursorTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        gCursorSaveSurface[0] = MakeSurface(140, 120);
        gCursorSaveSurface[1] = MakeSurface(140, 120);
        gCursorWorkSurface = MakeSurface(280, 240);
        gCombatCursorSurface = MakeKeyedSurface(140, 120);
        gTooltipSurface = MakeKeyedSurface(300, 60);
        gTooltipSaveSurface[0] = MakeSurface(300, 60);
        gTooltipSaveSurface[1] = MakeSurface(300, 60);
        gCursorTarget = SurfaceRect{0, 0, 139, 119, gCombatCursorSurface};

        std::vector<ShapeImage16> shapes;
        for (int frame = 0; frame < kMouseFrames; ++frame) {
            int width = 0;
            int height = 0;
            FrameSize(frame, &width, &height);
            shapes.push_back(RawShape(width, height, [frame](int, int) { return FrameColour(frame); }));
        }
        std::vector<uint8_t> image = ShapeFileImage(shapes);
        for (ShapeImage16& shape : shapes) FreeShape(&shape);
        ASSERT_TRUE(ParseShapeFile16(image.data(), image.size(), &gMouseShapes));
        PreloadShapeTable(&gMouseShapes);

        FillPixels(gPrimarySurface, Background);
        FillPixels(gBackSurface, Background);
        gCursorAnimTime = plat::timeGetTime();
        // The cursor as the program starts, also when the tests share a process:
        // no request left pending by an earlier test.
        StopMouseThread();
        gMouseX = 0;
        gMouseY = 0;
        gCursorFrame = -1;
        gCursorKind = CURSOR_FRAME;
        gCursorHotX = gCursorHotY = 0;
        gCursorShowCount = 0;
        gCursorSuspendCount = 0;
        gPopupMessages[0] = PopupMessage{};
        HideTooltip(nullptr);
    }

    void TearDown() override {
        StopMouseThread();
        FreeShapeTable(&gMouseShapes);
        gCursorSaveSurface[0] = gCursorSaveSurface[1] = nullptr;
        gCursorWorkSurface = gCombatCursorSurface = gTooltipSurface = nullptr;
        gTooltipSaveSurface[0] = gTooltipSaveSurface[1] = nullptr;
        DisplayTest::TearDown();
    }

    plat::Surface* MakeKeyedSurface(int width, int height) {
        plat::Surface* surface = MakeSurface(width, height);
        DDCOLORKEY key = {gSurfaceColorKey, gSurfaceColorKey};
        surface->SetColorKey(DDCKEY_SRCBLT, &key);
        return surface;
    }

    // The plain pointer (frame 0) shown at (x, y), drawn by one tick.
    void ShowPointerAt(int x, int y) {
        PointerTo(x, y);
        ShowMouseCursor();
        SetCursorShape(kCursorPointerFrame);
        UpdateCursor();
        ASSERT_EQ(gCursorFrame.load(), kCursorPointerFrame);
        ASSERT_EQ(gMouseX.load(), x);
        ASSERT_EQ(gMouseY.load(), y);
    }

    // The primary surface shows the background everywhere except the
    // rectangle (clipped to the screen), which is wholly cursor-coloured.
    static void ExpectCursorOnlyAt(int left, int top, int width, int height) {
        int wrong = 0;
        std::string first;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const bool inside = x >= left && x < left + width && y >= top && y < top + height;
                const uint16_t pixel = PixelAt(gPrimarySurface, x, y);
                const bool ok = inside ? IsCursorColour(pixel) : pixel == Background(x, y);
                if (!ok && wrong++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
        EXPECT_EQ(wrong, 0) << "first wrong pixel at " << first;
    }

    static void ExpectBackgroundOnly() { ExpectCursorOnlyAt(0, 0, 0, 0); }
};

// --- The thread ------------------------------------------------------------------

TEST_F(CursorTest, ThreadDrawsCursorWhereThePointerIsAndRestoresWhatWasUnder) {
    PointerTo(100, 100);
    StartMouseThread();
    ShowMouseCursor();
    SetCursorShape(kCursorPointerFrame);
    ASSERT_TRUE(WaitFor([] { return gCursorFrame == kCursorPointerFrame; }));
    SuspendCursorThread();
    ExpectCursorOnlyAt(100, 100, kPointerDrawnWidth, kPointerDrawnHeight);
    ResumeCursorThread();

    // A small move (through the work surface) and a jump (hide and show).
    for (POINT to : {POINT{130, 120}, POINT{600, 500}}) {
        PointerTo(to.x, to.y);
        ASSERT_TRUE(WaitFor([to] { return gMouseX == to.x && gMouseY == to.y; }));
        SuspendCursorThread();
        ExpectCursorOnlyAt(to.x, to.y, kPointerDrawnWidth, kPointerDrawnHeight);
        ResumeCursorThread();
    }

    HideMouseCursor();
    ExpectBackgroundOnly();
}

TEST_F(CursorTest, SuspendedThreadNeitherFollowsThePointerNorDraws) {
    PointerTo(100, 100);
    StartMouseThread();
    ShowMouseCursor();
    SetCursorShape(kCursorPointerFrame);
    ASSERT_TRUE(WaitFor([] { return gCursorFrame == kCursorPointerFrame; }));

    SuspendCursorThread();
    PointerTo(300, 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(gMouseX.load(), 100);
    EXPECT_EQ(gMouseY.load(), 100);
    ExpectCursorOnlyAt(100, 100, kPointerDrawnWidth, kPointerDrawnHeight);

    ResumeCursorThread();
    EXPECT_TRUE(WaitFor([] { return gMouseX == 300 && gMouseY == 300; }));
}

TEST_F(CursorTest, StopMouseThreadHidesTheCursorAndEndsTheThread) {
    PointerTo(100, 100);
    StartMouseThread();
    ShowMouseCursor();
    SetCursorShape(kCursorPointerFrame);
    ASSERT_TRUE(WaitFor([] { return gCursorFrame == kCursorPointerFrame && gMouseThreadId != 0; }));

    StopMouseThread();
    EXPECT_EQ(gMouseThreadId.load(), 0u);
    ExpectBackgroundOnly();

    PointerTo(300, 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(gMouseX.load(), 100);
    ExpectBackgroundOnly();
}

// The page output composes the cursor and the tooltip into the back buffer
// while the thread keeps moving the cursor on the visible page, also over the
// tooltip and away from it: after every output the back buffer holds neither,
// and the visible page differs from it only by the one cursor at its current
// place and the tooltip.
TEST_F(CursorTest, PageOutputWithAMovingCursorLeavesNoTraceInEitherPage) {
    constexpr int kTipLeft = 20;
    constexpr int kTipTop = 540;
    gPopupMessages[0].active = 1;
    gPopupMessages[0].x = kTipLeft;
    gPopupMessages[0].y = kTipTop;
    SetTooltipText("help");
    FillPixels(gTooltipSurface, [](int, int) { return kTooltipColour; });

    PointerTo(200, 200);
    StartMouseThread();
    ShowMouseCursor();
    SetCursorShape(kCursorPointerFrame);
    ASSERT_TRUE(WaitFor([] { return gCursorFrame == kCursorPointerFrame; }));

    const POINT path[] = {{230, 210}, {250, 240}, {400, 420}, {420, 430}, {415, 470}, {150, 100},
                          {100, 550}, {130, 556}, {210, 160}, {700, 500}, {690, 520}, {640, 560},
                          {260, 545}, {280, 550}, {300, 300}, {310, 310}};
    // Stops the thread for a look at both pages.
    auto expectPagesAgree = [&](const std::string& when) {
        SuspendCursorThread();
        const int left = gMouseX - gCursorHotX;
        const int top = gMouseY - gCursorHotY;
        int strayBack = 0;
        int strayPrimary = 0;
        int cursorPixels = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const uint16_t back = PixelAt(gBackSurface, x, y);
                const uint16_t primary = PixelAt(gPrimarySurface, x, y);
                if (IsCursorColour(back) || back == kTooltipColour) ++strayBack;
                const bool inImage =
                    x >= left && x < left + kPointerDrawnWidth && y >= top && y < top + kPointerDrawnHeight;
                const bool inTooltip = x >= kTipLeft && x < kTipLeft + 300 && y >= kTipTop;
                if (inImage && IsCursorColour(primary)) {
                    ++cursorPixels;
                } else if (inTooltip ? primary != kTooltipColour : primary != back) {
                    ++strayPrimary;
                }
            }
        }
        ResumeCursorThread();
        EXPECT_EQ(strayBack, 0) << "cursor or tooltip pixels in the back buffer " << when;
        EXPECT_EQ(strayPrimary, 0) << "pages disagree outside the cursor and tooltip " << when;
        EXPECT_EQ(cursorPixels, kPointerDrawnWidth * kPointerDrawnHeight) << when;
    };

    int step = 0;
    for (POINT to : path) {
        const std::string at = std::to_string(to.x) + ", " + std::to_string(to.y);
        PointerTo(to.x, to.y);
        // On some steps the thread catches the pointer before the output, on
        // others it may move the cursor while the output runs.
        if (step % 2 == 0) {
            ASSERT_TRUE(WaitFor([to] { return gMouseX == to.x && gMouseY == to.y; }));
            expectPagesAgree("after the thread moved the cursor to " + at);
        }

        // New picture under and around the cursor's path.
        const uint16_t colour = static_cast<uint16_t>(0xC000 + step * 0x111);
        for (int y = to.y - 40; y < to.y + 40; ++y) {
            for (int x = to.x - 60; x < to.x + 60; ++x) gBackSurface->Pixels()[y * 800 + x] = colour;
        }
        AddDirtyRect(to.x - 60, to.y - 40, to.x + 59, to.y + 39);
        if (step % 3 == 2) gFullUpdate = 1;  // this output is a flip
        ASSERT_EQ(UpdatePage(0), 1);
        ++step;
        expectPagesAgree("after the output at " + at);
    }
}

// --- One tick --------------------------------------------------------------------------

struct MoveCase {
    const char* name;
    int dx;
    int dy;
    bool throughWorkSurface;
};

class CursorMoveTable : public CursorTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMoveTable, SmallMovesGoThroughTheWorkSurfaceLargerOnesHideAndShow) {
    const MoveCase& c = GetParam();
    ShowPointerAt(200, 200);
    constexpr uint16_t kMarker = 0x1234;
    FillPixels(gCursorWorkSurface, [](int, int) { return kMarker; });

    PointerTo(200 + c.dx, 200 + c.dy);
    UpdateCursor();
    EXPECT_EQ(gMouseX.load(), 200 + c.dx);
    EXPECT_EQ(gMouseY.load(), 200 + c.dy);
    EXPECT_EQ(PixelAt(gCursorWorkSurface, 279, 239) != kMarker, c.throughWorkSurface);
    ExpectCursorOnlyAt(200 + c.dx, 200 + c.dy, kPointerDrawnWidth, kPointerDrawnHeight);
}

const MoveCase kMoveCases[] = {
    {"Right64", 64, 0, true}, {"Right65", 65, 0, false}, {"Left64", -64, 0, true},
    {"Down54", 0, 54, true},  {"Down55", 0, 55, false},  {"Up54Left64", -64, -54, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CursorMoveTable, ::testing::ValuesIn(kMoveCases),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(CursorTest, HiddenCursorKeepsItsPositionOnSmallMovesAndFollowsJumps) {
    ShowPointerAt(200, 200);
    HideMouseCursor();
    ExpectBackgroundOnly();

    PointerTo(230, 220);
    UpdateCursor();
    EXPECT_EQ(gMouseX.load(), 200);
    EXPECT_EQ(gMouseY.load(), 200);

    PointerTo(400, 220);
    UpdateCursor();
    EXPECT_EQ(gMouseX.load(), 400);
    EXPECT_EQ(gMouseY.load(), 220);
    EXPECT_EQ(gCursorShowCount.load(), 0);
    ExpectBackgroundOnly();
}

TEST_F(CursorTest, TwoRequestsBeforeATickAreCarriedOutOnceWithTheSecondsValues) {
    ShowPointerAt(300, 300);
    SetCursorShape(60);
    SetCursorShape(5);
    EXPECT_EQ(gCursorPendingFrame, 5);
    UpdateCursor();
    EXPECT_EQ(gCursorFrame.load(), 5);
    EXPECT_EQ(gCursorRebuild.load(), 0);
    EXPECT_EQ(gCursorKind.load(), CURSOR_FRAME);
    ExpectCursorOnlyAt(300, 300, kCombatWidth - 1, kCombatHeight - 1);
}

TEST_F(CursorTest, SetCursorShapeWithTheFrameShownDoesNothingAlsoForACustomCursor) {
    ShowPointerAt(300, 300);
    SetCursorShape(kCursorPointerFrame);
    EXPECT_EQ(gCursorRebuild.load(), 0);

    // A frame of another set is centred on the pointer and marked 85.
    std::vector<ShapeImage16> shapes = {RawShape(10, 6, [](int, int) { return kCustomColour; })};
    ShapeTable* custom = MakeTable(shapes);
    FreeShape(&shapes[0]);
    SetCursorFromTable(custom, 0);
    UpdateCursor();
    EXPECT_TRUE(IsCustomCursor());
    EXPECT_EQ(gCursorFrame.load(), kCursorCustomFrame);
    EXPECT_EQ(gCursorHotX, 5);
    EXPECT_EQ(gCursorHotY, 3);
    EXPECT_EQ(PixelAt(gPrimarySurface, 295, 297), kCustomColour);
    EXPECT_EQ(PixelAt(gPrimarySurface, 303, 301), kCustomColour);
    EXPECT_EQ(PixelAt(gPrimarySurface, 304, 302), Background(304, 302)) << "last column and row not drawn";

    SetCursorShape(kCursorCustomFrame);
    EXPECT_EQ(gCursorRebuild.load(), 0);
}

// A screen that loads quickly asks for the wait cursor and then the pointer
// again before the thread's next tick, and the other way round: the last
// wish is what the cursor shows, not the request made first.
TEST_F(CursorTest, TheLastOfTwoChangesBeforeATickIsShown) {
    struct Case {
        const char* name;
        bool waitShown;
        int16_t kind;
        int16_t frame;
    };
    const Case cases[] = {{"the wait cursor, then the pointer", false, CURSOR_FRAME, kCursorPointerFrame},
                          {"the pointer, then the wait cursor", true, CURSOR_WAIT, kCursorWaitFirst}};
    for (const Case& c : cases) {
        ShowPointerAt(300, 300);
        if (c.waitShown) {
            SetWaitCursor();
            UpdateCursor();
            ASSERT_EQ(gCursorKind.load(), CURSOR_WAIT) << c.name;
            SetCursorShape(kCursorPointerFrame);
            SetWaitCursor();
        } else {
            SetWaitCursor();
            SetCursorShape(kCursorPointerFrame);
        }
        UpdateCursor();
        EXPECT_EQ(gCursorKind.load(), c.kind) << c.name;
        EXPECT_EQ(gCursorFrame.load(), c.frame) << c.name;
        SetCursorShape(kCursorPointerFrame);
        UpdateCursor();
    }
}

TEST_F(CursorTest, WaitCursorShowsFrames9To16OneASecondThenStartsAgain) {
    ShowPointerAt(300, 300);
    SetWaitCursor();
    UpdateCursor();
    EXPECT_EQ(gCursorKind.load(), CURSOR_WAIT);
    ASSERT_EQ(gCursorFrame.load(), kCursorWaitFirst);

    std::vector<int> shown;
    for (int i = 0; i < 9; ++i) {
        plat::headless::SetClock(plat::headless::Clock() + 1000);
        UpdateCursor();
        shown.push_back(gCursorFrame);
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 9, 10}));
    EXPECT_EQ(PixelAt(gPrimarySurface, 300, 300), FrameColour(10));

    // Half a second later nothing changes.
    plat::headless::SetClock(plat::headless::Clock() + 400);
    UpdateCursor();
    EXPECT_EQ(gCursorFrame.load(), 10);

    // Already shown: no new request.
    SetWaitCursor();
    EXPECT_EQ(gCursorRebuild.load(), 0);
}

// The combat picture f at (0, 0), each unit's race icon of the same step
// below it and the predicted losses as digits, for losses 0 to 15 only.
TEST_F(CursorTest, CombatCursorIsComposedFromThePredictedAttack) {
    ShowPointerAt(400, 300);
    UnitRecord attacker = {};
    UnitRecord defender = {};
    attacker.race = 2;
    attacker.curStrength = 20;
    defender.race = 5;  // counts as the third race
    defender.curStrength = 30;
    gCombatants[kCombatAttacker].unit.curStrength = 17;  // loses 3
    gCombatants[kCombatDefender].unit.curStrength = 18;  // loses 12

    SetAttackCursor(nullptr, &defender);
    EXPECT_EQ(gCursorRebuild.load(), 0);
    SetAttackCursor(&attacker, &defender);
    UpdateCursor();
    EXPECT_EQ(gCursorKind.load(), CURSOR_COMBAT);
    EXPECT_EQ(gCursorFrame.load(), 2);
    EXPECT_EQ(gCursorHotX, kCombatWidth / 2);
    EXPECT_EQ(gCursorHotY, kCombatHeight / 2);
    EXPECT_EQ(gCursorSourceRect.right, kCombatWidth);
    EXPECT_EQ(gCursorSourceRect.bottom, kCombatHeight + 44);

    auto at = [](int x, int y) { return PixelAt(gCombatCursorSurface, x, y); };
    EXPECT_EQ(at(0, 0), FrameColour(2));
    EXPECT_EQ(at(0, 44), FrameColour(1 + 8 * 1 + 33));
    EXPECT_EQ(at(39, 44), FrameColour(1 + 8 * 2 + 33));
    EXPECT_EQ(at(10, 32), FrameColour(17 + 3));
    EXPECT_EQ(at(9, 32), gSurfaceColorKey) << "a one-digit loss sits at x 10";
    EXPECT_EQ(at(48, 32), FrameColour(17 + 12));
    EXPECT_EQ(at(100, 100), gSurfaceColorKey);
    // On the screen the composed image is centred on the pointer.
    EXPECT_EQ(PixelAt(gPrimarySurface, 380, 285), FrameColour(2));
    EXPECT_EQ(PixelAt(gPrimarySurface, 380 + 10, 285 + 32), FrameColour(20));

    // A second later the next picture; losses outside 0..15 show no digit.
    gCombatants[kCombatAttacker].unit.curStrength = 21;  // loses -1
    gCombatants[kCombatDefender].unit.curStrength = 14;  // loses 16
    SetAttackCursor(&attacker, &defender);
    UpdateCursor();
    EXPECT_EQ(gCursorFrame.load(), 2);
    plat::headless::SetClock(plat::headless::Clock() + 1000);
    UpdateCursor();
    EXPECT_EQ(gCursorFrame.load(), 3);
    EXPECT_EQ(at(0, 0), FrameColour(3));
    EXPECT_EQ(at(0, 44), FrameColour(2 + 8 * 1 + 33));
    EXPECT_EQ(at(10, 32), gSurfaceColorKey);
    EXPECT_EQ(at(48, 32), gSurfaceColorKey);
    EXPECT_EQ(PixelAt(gPrimarySurface, 380, 285), FrameColour(3));
}

TEST_F(CursorTest, PendingTooltipAppearsWithTheNextMoveNotAtOnceAndGoesWhenHidden) {
    ShowPointerAt(100, 100);
    gPopupMessages[0].active = 1;
    gPopupMessages[0].x = 300;
    gPopupMessages[0].y = 320;
    SetTooltipText("help");
    FillPixels(gTooltipSurface, [](int, int) { return kTooltipColour; });
    EXPECT_EQ(gTooltipPending, 1);

    UpdateCursor();
    EXPECT_EQ(gTooltipShown, 0);
    EXPECT_EQ(PixelAt(gPrimarySurface, 310, 330), Background(310, 330));

    PointerTo(104, 100);
    UpdateCursor();
    EXPECT_EQ(gTooltipShown, 1);
    EXPECT_EQ(gTooltipRect.left, 300);
    EXPECT_EQ(gTooltipRect.bottom, 380);
    EXPECT_EQ(PixelAt(gPrimarySurface, 300, 320), kTooltipColour);
    EXPECT_EQ(PixelAt(gPrimarySurface, 599, 379), kTooltipColour);

    gPopupMessages[0].active = 0;
    HideTooltip(gPrimarySurface);
    EXPECT_EQ(gTooltipShown, 0);
    EXPECT_EQ(gTooltipPending, 0);
    ExpectCursorOnlyAt(104, 100, kPointerDrawnWidth, kPointerDrawnHeight);
}

TEST_F(CursorTest, NearTheScreenEdgesEverythingIsClippedToTheScreen) {
    ShowPointerAt(795, 597);
    EXPECT_EQ(gCursorRect.right, 800);
    EXPECT_EQ(gCursorRect.bottom, 600);
    EXPECT_EQ(gCursorSaveRect.right, 5);
    EXPECT_EQ(gCursorSaveRect.bottom, 3);
    ExpectCursorOnlyAt(795, 597, 5, 3);

    PointerTo(799, 599);
    UpdateCursor();
    ExpectCursorOnlyAt(799, 599, 1, 1);

    // A custom cursor's hot spot puts the image and the work region off the
    // top-left corner.
    std::vector<ShapeImage16> shapes = {RawShape(30, 30, [](int, int) { return kCustomColour; })};
    ShapeTable* custom = MakeTable(shapes);
    FreeShape(&shapes[0]);
    PointerTo(3, 2);
    SetCursorFromTable(custom, 0);
    UpdateCursor();
    ExpectCursorOnlyAt(3 - 15, 2 - 15, 29, 29);
    PointerTo(20, 12);
    UpdateCursor();
    ExpectCursorOnlyAt(20 - 15, 12 - 15, 29, 29);

    PointerTo(400, 300);
    UpdateCursor();
    ExpectCursorOnlyAt(400 - 15, 300 - 15, 29, 29);
}

}  // namespace
