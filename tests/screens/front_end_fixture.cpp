/*
 * Starts the program headless on a copy of the demo data and drives it with mouse and key
 * messages, running main loop passes on the test's own thread until the message queue is empty. A
 * second thread polls the game mode and clicks away notices and boxes that a pass may be waiting
 * on. It starts only after the first Run and is joined before the program's data is released,
 * since both threads use the same globals and input queue.
 */
#include "tests/screens/front_end_fixture.h"

#include "app/main_loop.h"
#include "app/startup.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "foundation/program.h"
#include "net/save_load_screen.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/window.h"
#include "tests/support/png_writer.h"

#include <cstdlib>
#include <chrono>
#include <filesystem>

namespace {

// A test's name as a file name: the parts of a parameterised name joined.
std::string Flat(std::string name) {
    // A slash would be read as a folder in the picture's path.
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    return name;
}

}  // namespace

void FrontEndTest::SetUp() {
    CopyDemoData(folder_);
    plat::headless::SetProgramFolder(folder_.Path());
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    // The cursor thread would otherwise compete with the positions the tests set.
    SuspendCursorThread();
    Run();
    answerer_ = std::thread([this] { AnswerBoxes(); });
}

void FrontEndTest::TearDown() {
    stop_ = true;
    if (answerer_.joinable()) answerer_.join();
    ResumeCursorThread();
    ReleaseAll();
    std::free(gVersionText);
    // Cleared so that the next test in this process does not meet a freed pointer.
    gVersionText = nullptr;
}

void FrontEndTest::AnswerBoxes() {
    int seen = 0;
    while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The main loop's thread changes the mode meanwhile, hence the atomic read.
        const int32_t mode = std::atomic_ref<int32_t>(gGameMode).load(std::memory_order_relaxed);
        const bool modalPanel =
            (mode == GAME_SAVE || mode == GAME_LOAD) && !playsPanels_ &&
            std::atomic_ref<int16_t>(gSaveLoadTarget).load(std::memory_order_relaxed) != kSaveTargetGames;
        if (mode != GAME_NOTICE && mode != GAME_MESSAGE_BOX && !modalPanel) {
            seen = 0;
            continue;
        }
        // A box must be seen in three polls running, about 60 ms, before it is clicked; any other
        // mode resets the count.
        if (++seen < 3) continue;
        seen = 0;
        // The panel's Cancel; the Yes button of the message box; anywhere
        // closes a notice.
        const int x = modalPanel ? 369 : 430;
        const int y = modalPanel ? 411 : 307;
        gMouseX = static_cast<int16_t>(x);
        gMouseY = static_cast<int16_t>(y);
        plat::detail::MouseInput(WM_LBUTTONDOWN, x, y);
        plat::detail::MouseInput(WM_LBUTTONUP, x, y);
    }
}

void FrontEndTest::Run(int passes) {
    int exitCode = 0;
    MSG msg;
    // Runs at least the given passes, then continues while messages wait. The peek leaves each
    // message queued for the pass to handle.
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
    // Asked once more, because the last pass may have met the condition.
    return done();
}

void FrontEndTest::MoveTo(int x, int y) {
    // The pointer's position for the program and for the platform alike, so
    // that the cursor thread has nothing to correct.
    gMouseX = static_cast<int16_t>(x);
    gMouseY = static_cast<int16_t>(y);
    plat::detail::MouseInput(WM_MOUSEMOVE, x, y);
    Run(2);
}

void FrontEndTest::Click(int x, int y, bool right) {
    MoveTo(x, y);
    plat::detail::MouseInput(right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, x, y);
    plat::detail::MouseInput(right ? WM_RBUTTONUP : WM_LBUTTONUP, x, y);
    Run();
}

void FrontEndTest::Drag(int x1, int y1, int x2, int y2) {
    MoveTo(x1, y1);
    plat::detail::MouseInput(WM_LBUTTONDOWN, x1, y1);
    // The press is handled at the starting point before the pointer moves, so the drag picks up
    // what lies there.
    Run(2);
    MoveTo(x2, y2);
    plat::detail::MouseInput(WM_LBUTTONUP, x2, y2);
    Run();
}

void FrontEndTest::Key(uint16_t vk) {
    plat::PostMessage(gMainWindow, WM_KEYDOWN, vk, 1);
    // Bits 30 and 31 mark a key that was down and is now released, as Windows sends it.
    plat::PostMessage(gMainWindow, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    Run();
}

void FrontEndTest::Snapshot(const std::string& name) {
    // The page shown is the one presented at the last pumps: let the latest
    // full redraw reach it.
    Run(50);
    const std::filesystem::path folder = std::filesystem::path(VELMAR_BINARY_DIR) / "screen-pictures";
    std::filesystem::create_directories(folder);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string file = (folder / (Flat(test->name()) + "-" + name + ".png")).string();
    EXPECT_TRUE(WritePng565(file, plat::headless::VisiblePage(), 800, 600)) << file;
}
