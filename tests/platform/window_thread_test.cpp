// The hand-over between the window thread and the game thread: calls handed
// to the window thread, input handed to the game thread, and the presenter's
// look at the page while the game thread is busy. The test's own thread
// serves as the window thread, as the process's main thread does with SDL.
#include "platform/internal.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/window_thread.h"
#include "tests/platform/recording_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using plat::detail::WindowInput;
using namespace std::chrono_literals;

struct Releaser {
    void operator()(plat::Surface* s) const { s->Release(); }
    void operator()(plat::DirectDraw* d) const { d->Release(); }
};

// The primary surface as start-up makes it, on the calling (game) thread.
struct Screen {
    RecordingWindow window;
    std::unique_ptr<plat::DirectDraw, Releaser> dd;
    std::unique_ptr<plat::Surface, Releaser> primary;

    Screen() {
        plat::DirectDraw* d = nullptr;
        EXPECT_EQ(plat::DirectDrawCreate(nullptr, &d, nullptr), DD_OK);
        dd.reset(d);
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
    }
};

void FillRect(plat::Surface* surface, RECT rect, uint16_t color) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = color;
    EXPECT_EQ(surface->Blt(&rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
}

// Waits for `done` up to two seconds.
template <typename Done>
bool Eventually(Done done) {
    for (int i = 0; i < 400 && !done(); ++i) std::this_thread::sleep_for(5ms);
    return done();
}

TEST(WindowThread, CallsRunOnTheWindowThreadInTheirOrderAndTheGamesResultComesBack) {
    const std::thread::id windowThread = std::this_thread::get_id();
    std::vector<int> order;  // written by the window thread only
    bool elsewhere = false;
    const int result = plat::detail::RunGameThread(
        [&] {
            for (int i = 1; i <= 3; ++i) {
                plat::detail::PostToWindowThread([&, i] {
                    order.push_back(i);
                    elsewhere |= std::this_thread::get_id() != windowThread;
                });
            }
            int seen = 0;
            plat::detail::CallOnWindowThread([&] {
                order.push_back(4);
                seen = static_cast<int>(order.size());
            });
            EXPECT_EQ(seen, 4) << "a call waits for those handed over before it";
            // The last post is run before RunGameThread returns.
            plat::detail::PostToWindowThread([&] { order.push_back(5); });
            return 7;
        },
        [] { plat::detail::RunWindowCalls(/*waitMs=*/5); });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(elsewhere);
}

TEST(WindowThread, WithoutOneCallsRunAtOnceAndOnceTheGameEndedOthersAreDropped) {
    bool ran = false;
    plat::detail::CallOnWindowThread([&] { ran = true; });
    EXPECT_TRUE(ran) << "headless: no window thread, the call runs where it is made";

    plat::detail::RunGameThread([] { return 0; }, [] { plat::detail::RunWindowCalls(/*waitMs=*/5); });
    std::atomic<bool> late{false};
    std::thread other([&] { plat::detail::CallOnWindowThread([&] { late = true; }); });
    other.join();  // comes back: nobody serves any more, and nothing may wait for ever
    EXPECT_FALSE(late);
    ran = false;
    plat::detail::CallOnWindowThread([&] { ran = true; });
    EXPECT_TRUE(ran) << "the window thread itself still runs its own calls";
}

TEST(WindowThread, InputBecomesMessagesAtTheGamesPumpWhileThePointerIsTheWindowThreads) {
    std::atomic<bool> pushed{false};
    std::vector<Received> received;
    POINT pointer{};
    plat::detail::RunGameThread(
        [&] {
            RecordingWindow window;
            plat::ShowWindow(window.hwnd(), SW_SHOW);
            RecordingWindow::Log().clear();
            // Busy: nothing is taken until the window thread has handed everything over.
            while (!pushed) plat::detail::WaitForInput(/*ms=*/5);
            plat::detail::PumpWindowInput();
            MSG msg{};
            while (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                plat::TranslateMessage(&msg);
                plat::DispatchMessage(&msg);
            }
            received = RecordingWindow::Log();
            plat::GetCursorPos(&pointer);
            return 0;
        },
        [&] {
            if (!pushed) {
                auto mouse = [](UINT message, int x, int y) {
                    WindowInput in;
                    in.kind = WindowInput::Kind::Mouse;
                    in.message = message;
                    in.x = x;
                    in.y = y;
                    plat::detail::SetCursorPosition(x, y);
                    plat::detail::PushInput(in);
                };
                mouse(WM_MOUSEMOVE, 10, 10);
                mouse(WM_MOUSEMOVE, 20, 20);  // replaces the move still waiting
                mouse(WM_LBUTTONDOWN, 20, 20);
                WindowInput key;
                key.kind = WindowInput::Kind::Key;
                key.vk = 'A';
                key.down = true;
                key.chr = 'a';
                plat::detail::PushInput(key);
                WindowInput focus;
                focus.kind = WindowInput::Kind::Active;
                focus.on = false;
                plat::detail::PushInput(focus);
                WindowInput close;
                close.kind = WindowInput::Kind::Close;
                plat::detail::PushInput(close);
                // The pointer moved on after the last input it sent.
                plat::detail::SetCursorPosition(35, 36);
                pushed = true;
            }
            plat::detail::RunWindowCalls(/*waitMs=*/5);
        });

    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR,   WM_ACTIVATEAPP,
                                        WM_ACTIVATE,  WM_KILLFOCUS,   WM_CLOSE,   WM_DESTROY};
    std::vector<UINT> messages;
    for (const Received& r : received) messages.push_back(r.message);
    EXPECT_EQ(messages, expected);
    if (messages == expected) {
        EXPECT_EQ(received[0].lParam, MAKELPARAM(20, 20));
        EXPECT_EQ(received[1].wParam & MK_LBUTTON, WPARAM{MK_LBUTTON});
        EXPECT_EQ(received[2].wParam, WPARAM{'A'});
        EXPECT_EQ(received[3].wParam, WPARAM{'a'});
        EXPECT_EQ(received[4].wParam, 0u) << "the window lost the focus";
        EXPECT_EQ(LOWORD(received[5].wParam), WA_INACTIVE);
    }
    EXPECT_EQ(pointer.x, 35) << "the pump does not take the pointer back to where the messages were sent";
    EXPECT_EQ(pointer.y, 36);
}

TEST(WindowThread, ThePresenterShowsOtherThreadsDrawingWhileTheGameIsBusyAndNeverWaitsForAPage) {
    constexpr uint16_t kCursor = 0xFFE0;
    std::atomic<bool> cursorShown{false};
    std::atomic<bool> pageLocked{false};
    std::atomic<int> looksWhileLocked{0};
    uint64_t shownVersion = ~uint64_t{0};
    std::vector<uint16_t> picture;
    plat::detail::RunGameThread(
        [&] {
            Screen screen;
            // The cursor thread draws on the visible page; the game thread
            // meanwhile neither pumps nor draws.
            std::thread cursor([&] { FillRect(screen.primary.get(), RECT{400, 300, 410, 310}, kCursor); });
            EXPECT_TRUE(Eventually([&] { return cursorShown.load(); })) << "the drawing did not reach the presenter";
            cursor.join();

            // A page held locked: the presenter looks again and again without
            // waiting for it, and calls to the window thread still come back.
            DDSURFACEDESC desc{};
            desc.dwSize = sizeof desc;
            EXPECT_EQ(screen.primary->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
            pageLocked = true;
            EXPECT_TRUE(Eventually([&] { return looksWhileLocked >= 3; }));
            bool called = false;
            plat::detail::CallOnWindowThread([&] { called = true; });
            EXPECT_TRUE(called);
            pageLocked = false;
            EXPECT_EQ(screen.primary->Unlock(nullptr), DD_OK);
            return 0;
        },
        [&] {
            if (plat::detail::TakeNewPage(&shownVersion, &picture)) {
                if (picture.size() == 800u * 600u && picture[305 * 800 + 405] == kCursor) cursorShown = true;
            } else if (pageLocked) {
                ++looksWhileLocked;
            }
            plat::detail::RunWindowCalls(/*waitMs=*/2);
        });
    EXPECT_TRUE(cursorShown);
}

}  // namespace
