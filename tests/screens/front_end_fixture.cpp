#include "tests/screens/front_end_fixture.h"

#include "app/main_loop.h"
#include "app/startup.h"
#include "engine/cursor.h"
#include "engine/page_output.h"
#include "foundation/program.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/support/png_writer.h"

#include <cstdlib>
#include <filesystem>

namespace {

LPARAM Point(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

}  // namespace

void FrontEndTest::SetUp() {
    CopyDemoData(folder_);
    plat::headless::SetProgramFolder(folder_.Path());
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    SuspendCursorThread();
    Run();
}

void FrontEndTest::TearDown() {
    ResumeCursorThread();
    ReleaseAll();
    std::free(gVersionText);
    gVersionText = nullptr;
}

void FrontEndTest::Run(int passes) {
    int exitCode = 0;
    MSG msg;
    for (int i = 0; i < passes || plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); ++i) {
        ASSERT_TRUE(MainLoopPass(&exitCode)) << "the program ended";
        if (i > 100000) FAIL() << "the main loop never settles";
    }
}

bool FrontEndTest::RunUntil(const std::function<bool()>& done, int passes) {
    int exitCode = 0;
    for (int i = 0; i < passes && !done(); ++i) {
        if (!MainLoopPass(&exitCode)) return false;
    }
    return done();
}

void FrontEndTest::MoveTo(int x, int y) {
    gMouseX = static_cast<int16_t>(x);
    gMouseY = static_cast<int16_t>(y);
    plat::PostMessage(gMainWindow, WM_MOUSEMOVE, 0, Point(x, y));
    Run(2);
}

void FrontEndTest::Click(int x, int y, bool right) {
    MoveTo(x, y);
    plat::PostMessage(gMainWindow, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, 0, Point(x, y));
    plat::PostMessage(gMainWindow, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, Point(x, y));
    Run();
}

void FrontEndTest::Drag(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    plat::PostMessage(gMainWindow, WM_LBUTTONDOWN, 0, Point(x1, y1));
    Run(2);
    MoveTo(x2, y2);
    plat::PostMessage(gMainWindow, WM_LBUTTONUP, 0, Point(x2, y2));
    Run();
}

void FrontEndTest::Key(uint16_t vk) {
    plat::PostMessage(gMainWindow, WM_KEYDOWN, vk, 1);
    plat::PostMessage(gMainWindow, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    Run();
}

void FrontEndTest::Snapshot(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(VELMAR_BINARY_DIR) / "screen-pictures";
    std::filesystem::create_directories(folder);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string file = (folder / (std::string(test->name()) + "-" + name + ".png")).string();
    EXPECT_TRUE(WritePng565(file, plat::headless::VisiblePage(), 800, 600)) << file;
}
