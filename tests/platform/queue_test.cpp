// The message queue, window activation, accelerators and timers.
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/platform/recording_window.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using plat::headless::Clock;

TEST(Queue, PostedMessagesComeInOrderAndPeekWithoutRemovalLeavesThem) {
    RecordingWindow w;
    plat::PostMessage(w.hwnd(), WM_USER + 1, 10, 0);
    plat::PostMessage(w.hwnd(), WM_USER + 2, 20, 0);

    MSG msg{};
    // A message range of 0 to 0 lets any message through, and the null handle asks for those of
    // any window.
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u) << "a look without PM_REMOVE leaves the message";

    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    EXPECT_EQ(msg.hwnd, w.hwnd());
    // GetMessage takes what it returns just as PM_REMOVE does, so the queue is empty for the last
    // peek.
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    EXPECT_EQ(msg.wParam, 20u);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Queue, FilterByRangeTakesTheFirstMatchingMessage) {
    RecordingWindow w;
    plat::PostMessage(w.hwnd(), WM_USER + 1, 0, 0);
    plat::PostMessage(w.hwnd(), WM_TIMER, 0, 0);
    MSG msg{};
    // Equal bounds let one message number through. WM_USER + 1 was posted first but is passed
    // over, and the unfiltered peek afterwards finds it still queued.
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
}

TEST(Queue, PostMessageFromOtherThreadsArrivesWhole) {
    RecordingWindow w;
    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads run; w may be captured by reference because it outlives the join below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) plat::PostMessage(w.hwnd(), WM_USER, static_cast<WPARAM>(t), i);
        });
    }
    // The queue is read after all threads have finished, so an empty queue means that the 4 * 250
    // = 1000 messages have been taken, not that a thread is still posting.
    for (auto& t : threads) t.join();
    // next[t] is the lParam expected next from thread t, whose number travels in wParam. The
    // threads may interleave freely: after (0,0), (1,0), (0,1) it holds {2, 1, 0, 0}.
    std::vector<int> next(kThreads, 0);
    MSG msg{};
    int count = 0;
    while (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A fatal check, because the wParam of some other message could index outside next.
        ASSERT_EQ(msg.message, WM_USER);
        // Each thread's messages keep their order.
        EXPECT_EQ(msg.lParam, next[msg.wParam]++);
        ++count;
    }
    EXPECT_EQ(count, kThreads * kEach);
}

TEST(Queue, AMouseMoveStillWaitingIsReplacedByTheNextOne) {
    RecordingWindow w;
    // Four messages are posted and three remain: (2,2) overwrites the waiting (1,1), while the
    // button press stands between it and (3,3), so the last move keeps its own place.
    plat::PostMessage(w.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    plat::PostMessage(w.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    plat::PostMessage(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    plat::PostMessage(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3, 3));
    DrainQueue();
    const auto& log = RecordingWindow::Log();
    ASSERT_EQ(log.size(), 4u);  // WM_CREATE and three
    EXPECT_EQ(log[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(log[1].lParam), 2);
    EXPECT_EQ(log[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(log[3].lParam), 3);
}

TEST(Queue, QuitMessageEndsGetMessageWithItsCode) {
    RecordingWindow w;
    plat::PostMessage(w.hwnd(), WM_USER, 0, 0);
    // The quit waits behind the WM_USER posted before it, so the first GetMessage still succeeds.
    // The second returns false, which ends a message loop, yet still fills msg with WM_QUIT and
    // the exit code.
    plat::PostQuitMessage(3);
    MSG msg{};
    EXPECT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_FALSE(plat::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(Queue, TranslateMessagePostsTheCharacterOfAKeyPress) {
    RecordingWindow w;
    // Press scripts a key down that types 'a' and then the release. The virtual key and the typed
    // character are separate arguments.
    plat::headless::Press('A', 'a');
    MSG msg{};
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    MSG peek{};
    ASSERT_TRUE(plat::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));  // the release is queued now
    EXPECT_EQ(peek.message, WM_KEYUP);
    // WM_KEYUP is already queued, so WM_CHAR has to go in front of it. Added at the end, it would
    // give the order down, up, character.
    EXPECT_TRUE(plat::TranslateMessage(&msg));
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR) << "the character comes before the release";
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYUP);

    plat::headless::KeyDown(VK_F11);  // no character
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    // With no character given for the key, TranslateMessage returns false, and the peek checks
    // that it posted nothing.
    EXPECT_FALSE(plat::TranslateMessage(&msg));
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Queue, DispatchReachesTheWindowProcedureAndCloseDestroysOnce) {
    RecordingWindow w;
    plat::PostMessage(w.hwnd(), WM_CLOSE, 0, 0);
    // Dispatching WM_CLOSE goes through RecordingWindow::Proc to DefWindowProc, which destroys the
    // window, so WM_DESTROY is logged although the test never posts it.
    DrainQueue();
    EXPECT_EQ(RecordingWindow::Messages(), (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(plat::IsWindow(w.hwnd()));
    // w still holds the old handle, so this call and the SendMessage below work on a handle whose
    // window is gone.
    EXPECT_FALSE(plat::DestroyWindow(w.hwnd())) << "a second destroy sends nothing";
    EXPECT_EQ(RecordingWindow::Messages().size(), 3u);
    EXPECT_EQ(plat::SendMessage(w.hwnd(), WM_USER, 0, 0), 0);
    EXPECT_EQ(RecordingWindow::Messages().size(), 3u) << "a destroyed window receives nothing";
}

TEST(Window, CreateNeedsTheClassAndMakesOneWindow) {
    // This check has to come before the RecordingWindow is made: afterwards a null could also mean
    // that a window already exists.
    EXPECT_EQ(plat::CreateWindowEx(0, "Nope", "x", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr), nullptr);
    RecordingWindow w("TestClass", "Title");
    ASSERT_NE(w.hwnd(), nullptr);
    EXPECT_EQ(RecordingWindow::Messages(), std::vector<UINT>{WM_CREATE});
    // The class is registered by now, so the null here comes from the window that already exists.
    EXPECT_EQ(plat::CreateWindowEx(0, "TestClass", "Title", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr),
              nullptr)
        << "there is one game window";
    EXPECT_EQ(plat::FindWindow("TestClass", "Title"), w.hwnd());
    EXPECT_EQ(plat::FindWindow("TestClass", "Other"), nullptr);
}

TEST(Window, ShowWindowSendsTheActivationBeforeItReturns) {
    RecordingWindow w;
    EXPECT_EQ(plat::GetForegroundWindow(), nullptr);
    plat::ShowWindow(w.hwnd(), SW_SHOW);
    // WM_CREATE and three activation messages are in the log although nothing was drained, so
    // ShowWindow called the procedure directly.
    ASSERT_EQ(RecordingWindow::Log().size(), 4u);
    EXPECT_EQ(RecordingWindow::Log()[1].message, WM_ACTIVATEAPP);
    EXPECT_EQ(RecordingWindow::Log()[1].wParam, 1u);
    EXPECT_EQ(RecordingWindow::Log()[2].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(RecordingWindow::Log()[2].wParam), WA_ACTIVE);
    EXPECT_EQ(RecordingWindow::Log()[3].message, WM_SETFOCUS) << "the window takes the keyboard focus";
    EXPECT_EQ(plat::GetForegroundWindow(), w.hwnd());
    EXPECT_EQ(plat::GetFocus(), w.hwnd());
    MSG msg{};
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "sent, not posted";

    plat::ShowWindow(w.hwnd(), SW_SHOW);
    EXPECT_EQ(RecordingWindow::Log().size(), 4u) << "an active window is not activated again";
}

TEST(Window, ScriptedDeactivationPostsTheActivationAndFocusMessages) {
    RecordingWindow w;
    plat::ShowWindow(w.hwnd(), SW_SHOW);
    // With WM_CREATE and the first activation removed, entries 0 to 2 belong to the loss of
    // activation and 3 to 5 to its return.
    RecordingWindow::Log().clear();
    // Unlike ShowWindow, these steps reach the window through the queue, so DrainQueue has to run
    // before the log is read.
    plat::headless::Activate(false);
    plat::headless::Activate(true);
    DrainQueue();
    ASSERT_EQ(RecordingWindow::Log().size(), 6u);
    EXPECT_EQ(RecordingWindow::Log()[0].message, WM_ACTIVATEAPP);
    EXPECT_EQ(RecordingWindow::Log()[0].wParam, 0u);
    EXPECT_EQ(RecordingWindow::Log()[1].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(RecordingWindow::Log()[1].wParam), WA_INACTIVE);
    EXPECT_EQ(RecordingWindow::Log()[2].message, WM_KILLFOCUS);
    EXPECT_EQ(RecordingWindow::Log()[4].message, WM_ACTIVATE);
    EXPECT_EQ(LOWORD(RecordingWindow::Log()[4].wParam), WA_ACTIVE);
    EXPECT_EQ(RecordingWindow::Log()[5].message, WM_SETFOCUS);
}

TEST(Input, MouseStepsGiveLogicalPositionsButtonsAndFlags) {
    RecordingWindow w;
    // A click becomes three messages: a move to the point, the press and the release. The release
    // carries 0 in wParam because no button is held any more.
    plat::headless::Click(120, 340);
    // The third argument selects the right button. This step logs no WM_MOUSEMOVE, as the total of
    // five entries shows, yet GetCursorPos later reports its position.
    plat::headless::ButtonDown(5, 6, true);
    DrainQueue();
    const auto& log = RecordingWindow::Log();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[1].message, WM_MOUSEMOVE);
    EXPECT_EQ(log[2].message, WM_LBUTTONDOWN);
    EXPECT_EQ(log[2].wParam, MK_LBUTTON);
    EXPECT_EQ(GET_X_LPARAM(log[2].lParam), 120);
    EXPECT_EQ(GET_Y_LPARAM(log[2].lParam), 340);
    EXPECT_EQ(log[3].message, WM_LBUTTONUP);
    EXPECT_EQ(log[3].wParam, 0u);
    EXPECT_EQ(log[4].message, WM_RBUTTONDOWN);
    EXPECT_EQ(log[4].wParam, MK_RBUTTON);
    POINT pt{};
    ASSERT_TRUE(plat::GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 5);
    EXPECT_EQ(pt.y, 6);
}

TEST(Input, OneScriptStepPerPumpAndWaitsHoldTheScript) {
    RecordingWindow w;
    plat::headless::KeyDown('X');
    plat::headless::WaitMs(100);
    plat::headless::KeyUp('X');
    MSG msg{};
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    // 0x8000 is the bit that GetKeyState sets while a key is down; the other bits are masked out.
    EXPECT_TRUE(plat::GetKeyState('X') & 0x8000);
    const DWORD start = Clock();
    // The peeks do not wait, so timeGetTime in the body is what moves the virtual clock on. The
    // loop covers less than 99 of the 100 ms, so the release must not show up in it.
    while (Clock() - start < 99) {
        ASSERT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) << "the wait holds the key release";
        plat::timeGetTime();
    }
    // From at least 99 ms this takes the clock to 104 or more, past the end of the wait.
    plat::Sleep(5);
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_FALSE(plat::GetKeyState('X') & 0x8000);
    EXPECT_TRUE(plat::headless::ScriptDone());
}

TEST(Input, GetMessageRunsTheClockThroughAWait) {
    RecordingWindow w;
    plat::headless::WaitMs(5000);
    plat::headless::KeyDown(VK_ESCAPE);
    const DWORD start = Clock();
    MSG msg{};
    // One call has to do the whole wait: it starts with an empty queue and returns with the key
    // press that the script holds back.
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_GE(Clock() - start, 5000u);
}

// --- Accelerators ------------------------------------------------------------------

constexpr WORD kQuit = 40001;
constexpr WORD kLeft = 40002;
constexpr WORD kHelp = 40003;
// Entries with FVIRTKEY are compared with the virtual key of a press, and the held modifiers must
// equal their flags. The '?' entry has no FVIRTKEY and is compared with the character of a
// WM_CHAR, so it matches even with Shift down.
constexpr ACCEL kTable[] = {
    {FVIRTKEY | FCONTROL, 'Q', kQuit}, {FVIRTKEY, VK_LEFT, kLeft}, {0, '?', kHelp},  // a character entry
};

struct AccelCase {
    const char* name;
    bool shift, ctrl, alt;
    WORD vk;
    // What the press types, 0 for nothing. Ctrl with a letter types its control code: Q is the
    // 17th letter, hence 0x11 in the Ctrl cases.
    uint32_t chr;
    bool translateChar;  // offer the WM_CHAR instead of the key press
    // The commands in kTable start at 40001, so 0 is free to stand for no match.
    int command;         // 0: no match
};

class Accelerators : public ::testing::TestWithParam<AccelCase> {};

TEST_P(Accelerators, MatchKeyAndModifiersExactly) {
    const AccelCase& c = GetParam();
    RecordingWindow w;
    // The 3 is the number of entries in kTable and has to follow it when an entry is added.
    HACCEL table = plat::CreateAcceleratorTable(kTable, 3);
    plat::headless::SetModifiers(c.shift, c.ctrl, c.alt);
    plat::headless::KeyDown(c.vk, c.chr);
    MSG msg{};
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    if (c.translateChar) {
        // This posts the WM_CHAR, and the GetMessage after it overwrites msg, so the accelerator
        // table sees the character in place of the key press.
        plat::TranslateMessage(&msg);
        ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    }
    // Drops WM_CREATE, so that whatever is logged from here on was sent by TranslateAccelerator.
    RecordingWindow::Log().clear();
    int handled = plat::TranslateAccelerator(w.hwnd(), table, &msg);
    if (c.command == 0) {
        EXPECT_EQ(handled, 0);
        EXPECT_TRUE(RecordingWindow::Log().empty());
    } else {
        EXPECT_EQ(handled, 1);
        ASSERT_EQ(RecordingWindow::Log().size(), 1u);
        EXPECT_EQ(RecordingWindow::Log()[0].message, WM_COMMAND);
        EXPECT_EQ(LOWORD(RecordingWindow::Log()[0].wParam), c.command);
        // A high word of 1 marks a WM_COMMAND as coming from an accelerator; a menu choice has 0
        // there.
        EXPECT_EQ(HIWORD(RecordingWindow::Log()[0].wParam), 1);
    }
    EXPECT_EQ(plat::TranslateAccelerator(w.hwnd(), nullptr, &msg), 0) << "a null table handles nothing";
}

// Near misses sit beside the matches: Ctrl+Shift+Q fails because the Q entry lacks FSHIFT, and
// Alt+Left because the arrow entry lacks FALT. The function at the end turns each name into a test
// name, so names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Table, Accelerators,
                         ::testing::Values(AccelCase{"CtrlQ", false, true, false, 'Q', 0x11, false, kQuit},
                                           AccelCase{"QWithoutCtrl", false, false, false, 'Q', 'q', false, 0},
                                           AccelCase{"CtrlShiftQ", true, true, false, 'Q', 0x11, false, 0},
                                           AccelCase{"LeftArrow", false, false, false, VK_LEFT, 0, false, kLeft},
                                           AccelCase{"AltLeftIsSysKey", false, false, true, VK_LEFT, 0, false, 0},
                                           AccelCase{"UnlistedKey", false, false, false, VK_F5, 0, false, 0},
                                           AccelCase{"CharacterEntry", true, false, false,
                                                     VK_F1 /* any key typing '?' */, '?', true, kHelp}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Accelerators, MatchTheModifiersHeldWhenTheKeyWentDownThoughTheyAreUpWhenItIsTaken) {
    RecordingWindow w;
    HACCEL table = plat::CreateAcceleratorTable(kTable, 3);
    plat::headless::SetModifiers(/*shift=*/false, /*ctrl=*/true, /*alt=*/false);
    plat::headless::KeyDown('Q', 0x11);
    plat::headless::KeyUp('Q');
    plat::headless::SetModifiers(/*shift=*/false, /*ctrl=*/false, /*alt=*/false);
    // The whole chord is pumped before its first message is taken.
    MSG msg{};
    while (!plat::headless::ScriptDone()) plat::PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE);
    // The peeks above asked for WM_TIMER alone, without removal, so they moved the script into the
    // queue but left WM_KEYDOWN at its head. Ctrl is up by now, so a match has to rest on the
    // modifiers kept from the key press.
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, WM_KEYDOWN);
    RecordingWindow::Log().clear();
    EXPECT_EQ(plat::TranslateAccelerator(w.hwnd(), table, &msg), 1);
    ASSERT_EQ(RecordingWindow::Log().size(), 1u);
    EXPECT_EQ(LOWORD(RecordingWindow::Log()[0].wParam), kQuit);
}

TEST(AcceleratorResources, LoadFindsARegisteredResourceByNumber) {
    EXPECT_EQ(plat::LoadAccelerators(nullptr, 102), nullptr);
    plat::RegisterAcceleratorResource(102, kTable, 3);
    HACCEL a = plat::LoadAccelerators(nullptr, 102);
    ASSERT_NE(a, nullptr);
    // Loading the same number again gives the same handle, not a second table.
    EXPECT_EQ(plat::LoadAccelerators(nullptr, 102), a);
    EXPECT_EQ(plat::LoadAccelerators(nullptr, 103), nullptr);
}

// --- Timers ---------------------------------------------------------------------------

TEST(Timers, FireByTheVirtualClockAndStopWhenKilled) {
    RecordingWindow w;
    // With no timer procedure, each firing arrives as a WM_TIMER whose wParam is the timer id, 7.
    plat::SetTimer(w.hwnd(), 7, 250, nullptr);
    MSG msg{};
    const DWORD start = Clock();
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // The two sleeps test the edge: nothing is due at 249 ms, and the timer fires at exactly 250.
    plat::Sleep(249);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    plat::Sleep(1);
    ASSERT_TRUE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 7u);

    // GetMessage with nothing queued runs the clock on to the next firing.
    ASSERT_TRUE(plat::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    // 249 + 1 + 250 = 500. The exact match also needs the peeks to leave the clock alone and the
    // second period to start where the first ended.
    EXPECT_EQ(Clock() - start, 500u);

    EXPECT_TRUE(plat::KillTimer(w.hwnd(), 7));
    EXPECT_FALSE(plat::KillTimer(w.hwnd(), 7));
    // Long enough for four more periods of 250 ms, had the timer survived.
    plat::Sleep(1000);
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Timers, OnlyOneTimerMessageWaitsAtATime) {
    RecordingWindow w;
    plat::SetTimer(w.hwnd(), 1, 10, nullptr);
    MSG msg{};
    for (int i = 0; i < 5; ++i) {
        plat::Sleep(10);
        // Each peek gives the timer a chance to queue its message. As the first one is never
        // removed, the four later firings must add nothing.
        plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    EXPECT_EQ(DrainQueue(), 1);
}

// The count lives outside the test because a timer procedure is a plain function pointer and
// cannot capture a local.
int gTimerProcCalls = 0;
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++gTimerProcCalls; }

TEST(Timers, ATimerProcedureIsCalledInsteadOfTheWindow) {
    RecordingWindow w;
    gTimerProcCalls = 0;
    plat::SetTimer(w.hwnd(), 2, 5, &CountingTimerProc);
    plat::Sleep(5);
    RecordingWindow::Log().clear();
    // The firing still passes through the queue and counts as one message; DispatchMessage then
    // calls the procedure in place of the window's.
    EXPECT_EQ(DrainQueue(), 1);
    EXPECT_EQ(gTimerProcCalls, 1);
    EXPECT_TRUE(RecordingWindow::Log().empty());
}

// --- The scripted player ends every run ------------------------------------------------

TEST(ScriptedPlayer, ClosesTheWindowWhenNothingIsLeftToWaitFor) {
    RecordingWindow w;
    // Neither this test nor RecordingWindow::Proc posts a quit, so the loop ends only if
    // GetMessage comes to return false by itself once the window is closed.
    MSG msg{};
    while (plat::GetMessage(&msg, nullptr, 0, 0)) plat::DispatchMessage(&msg);
    EXPECT_EQ(RecordingWindow::Messages(), (std::vector<UINT>{WM_CREATE, WM_CLOSE, WM_DESTROY}));
}

TEST(ScriptedPlayer, AfterTheScriptPeekingAloneAlsoEndsTheRun) {
    RecordingWindow w;
    plat::headless::Click(1, 1);
    int passes = 0;
    MSG msg{};
    // The limit turns a run that never ends into a failed check instead of a hang.
    while (plat::IsWindow(w.hwnd()) && passes < 1000000) {
        plat::timeGetTime();
        if (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) plat::DispatchMessage(&msg);
        ++passes;
    }
    EXPECT_FALSE(plat::IsWindow(w.hwnd()));
}

}  // namespace
