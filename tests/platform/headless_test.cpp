// The headless backend's controls: the virtual clock, message boxes, the exit
// hook, the script file, the display depth, dialogs, the screen bitmap.
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "tests/platform/recording_window.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using plat::headless::Clock;

TEST(Clock, EveryReadAndTheMainThreadsSleepMoveTheClock) {
    // Clock() looks at the time without moving it, unlike timeGetTime, so the checks can use it
    // freely.
    EXPECT_EQ(Clock(), 1000u);
    const DWORD a = plat::timeGetTime();
    const DWORD b = plat::timeGetTime();
    EXPECT_EQ(b - a, 1u);
    plat::Sleep(250);
    // A read returns the time and then adds 1 ms. After b the clock stood at b + 1, the sleep took
    // it to b + 251, and this read returns that and leaves b + 252.
    EXPECT_EQ(plat::timeGetTime() - b, 251u);
    plat::Sleep(0);
    EXPECT_EQ(Clock(), b + 252u);

    DWORD seen = 0;
    std::thread other([&] {
        plat::Sleep(5000);
        // The first read is thrown away on purpose: if reads from this thread moved the clock, the
        // second one would show a later time.
        plat::timeGetTime();
        seen = plat::timeGetTime();
    });
    // Joining first makes it valid to look at seen, which the other thread writes without a lock.
    other.join();
    EXPECT_EQ(seen, b + 252u) << "another thread reads the main thread's time";
    EXPECT_EQ(Clock(), b + 252u) << "another thread's sleeps and reads leave the clock alone";
}

TEST(Clock, WrapsAround) {
    // Starts at the largest 32-bit value: the first read returns it and steps over to 0. Unsigned
    // differences stay right across that step, so callers should compare differences and not
    // absolute times.
    plat::headless::SetClock(0xFFFFFFFFu);
    EXPECT_EQ(plat::timeGetTime(), 0xFFFFFFFFu);
    EXPECT_EQ(plat::timeGetTime(), 0u);
}

TEST(MessageBoxes, AreAnsweredFromTheQueueElseOkOrYesAndRecorded) {
    // One answer is queued for three boxes. The first box uses it up, and the others fall back to
    // the default for their buttons.
    plat::headless::AnswerMessageBox(IDNO);
    EXPECT_EQ(plat::MessageBox(nullptr, "Go on?", "WARNING", MB_YESNO | MB_ICONINFORMATION), IDNO);
    EXPECT_EQ(plat::MessageBox(nullptr, "Again?", "WARNING", MB_YESNO), IDYES);
    EXPECT_EQ(plat::MessageBox(nullptr, "unable to create x \n", "ERROR", MB_OK), IDOK);
    // Boxes are recorded whether their answer came from the queue or from the default, with the
    // type flags as passed, icon included.
    const auto& boxes = plat::headless::MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "WARNING");
    EXPECT_EQ(boxes[0].text, "Go on?");
    EXPECT_EQ(boxes[0].type, MB_YESNO | MB_ICONINFORMATION);
    EXPECT_EQ(boxes[0].answer, IDNO);
    EXPECT_EQ(boxes[2].caption, "ERROR");
    EXPECT_EQ(boxes[2].answer, IDOK);
}

TEST(Process, ExitGoesThroughTheTestsHook) {
    try {
        plat::ExitProcess(666);
        // The hook throws ExitCalled in place of ending the process, so this line is reached only
        // if ExitProcess comes back.
        FAIL() << "ExitProcess returned";
    } catch (const plat::headless::ExitCalled& e) {
        EXPECT_EQ(e.code, 666);
    }
}

TEST(Display, DepthAndPaletteAreWhatTheTestSets) {
    // 16 bits without a palette is the state before a test sets anything; the other tests of
    // surfaces at 16 bits rest on the same depth.
    EXPECT_EQ(plat::GetDeviceCaps(BITSPIXEL), 16);
    EXPECT_EQ(plat::GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
    plat::headless::SetDisplayDepth(8, true);
    EXPECT_EQ(plat::GetDeviceCaps(BITSPIXEL), 8);
    EXPECT_NE(plat::GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
}

TEST(Cursor, ShowCountsLikeWindows) {
    // Each call returns the counter after its change, starting from 0. Two hides therefore need
    // two shows before the count is back at 0, where Windows shows the cursor.
    EXPECT_EQ(plat::ShowCursor(FALSE), -1);
    EXPECT_EQ(plat::ShowCursor(FALSE), -2);
    EXPECT_EQ(plat::ShowCursor(TRUE), -1);
    EXPECT_EQ(plat::ShowCursor(TRUE), 0);
}

TEST(Script, AFileOfStepsDrivesTheWindow) {
    TempFolder t;
    t.Write("run.txt",
            "# a scripted player\n"
            "move 10 20\n"
            "click 30 40\n"
            "rclick 1 2   # right button\n"
            "key 0x7A\n"
            "char q\n"
            "wait 500\n"
            "activate 0\n"
            "answer no\n"
            "close\n");
    // Loading only queues the steps. They wait until the window below exists and the loop asks for
    // messages.
    ASSERT_TRUE(plat::headless::LoadScript(t.Path() + "/run.txt"));
    RecordingWindow w;
    MSG msg{};
    std::vector<UINT> seen;
    std::vector<uint32_t> chars;
    // GetMessage returns 0 to end the loop, which happens after the script's close; without that
    // last step the loop would have nothing to end it.
    while (plat::GetMessage(&msg, nullptr, 0, 0)) {
        seen.push_back(msg.message);
        // Both key and char arrive as WM_KEYDOWN. The chr field tells them apart: 0 for the bare
        // key code and 'q' for the typed letter.
        if (msg.message == WM_KEYDOWN) chars.push_back(msg.chr);
        plat::DispatchMessage(&msg);
    }
    // A click is a move, a press and a release; key and char each give a press and a release;
    // activate 0 gives three messages. The wait and the answer produce none, so the ten steps make
    // fifteen messages less those two and the comment line.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE,
                                       WM_RBUTTONDOWN, WM_RBUTTONUP, WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYUP,
                                       WM_ACTIVATEAPP, WM_ACTIVATE, WM_KILLFOCUS, WM_CLOSE}));
    EXPECT_EQ(chars, (std::vector<uint32_t>{0, 'q'}));
    // The script's answer went into the message box queue and is still there after the loop. The
    // default here would have been IDYES.
    EXPECT_EQ(plat::MessageBox(nullptr, "?", "Q", MB_YESNO), IDNO);
}

TEST(Script, UnreadableOrWrongFilesAreRefused) {
    TempFolder t;
    EXPECT_FALSE(plat::headless::LoadScript(t.Path() + "/none.txt"));
    // The first line is valid and the second has an unknown step, so the file shows whether a
    // partly good script is dropped as a whole.
    t.Write("bad.txt", "move 1 2\njump 3 4\n");
    EXPECT_FALSE(plat::headless::LoadScript(t.Path() + "/bad.txt"));
    EXPECT_TRUE(plat::headless::ScriptDone()) << "nothing of a refused file is queued";
}

TEST(Dialogs, ListControlsKeepTheirItemsAndSelection) {
    HWND dialog = plat::CreateDialogWindow();
    constexpr int kList = 1064;
    // With no items there is no selection, which is reported as CB_ERR and not as index 0.
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_GETCURSEL, 0, 0), plat::CB_ERR);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("map 1")), 0);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("map 2")), 1);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("map 3")), 2);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_SETCURSEL, 2, 0), 2);
    // Deleting returns the number of items left. The selected "map 3" moves from index 2 to 1, and
    // the selection must move with it or it would point past the end.
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_DELETESTRING, 0, 0), 2);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_GETCURSEL, 0, 0), 1) << "the selection follows its item";
    char text[16] = {};
    // The return value is the length without the terminator, 5 for "map 3"; the buffer has to hold
    // one character more.
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "map 3");
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(text)),
              plat::CB_ERR);
    // An index of -1 clears the selection. CB_ERR is the normal result of that, so it does not
    // mean here that the call failed.
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_SETCURSEL, static_cast<WPARAM>(-1), 0), plat::CB_ERR);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_GETCURSEL, 0, 0), plat::CB_ERR);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, 7, plat::LB_GETCOUNT, 0, 0), 0) << "controls are apart";
    plat::SendDlgItemMessage(dialog, kList, plat::CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_GETCOUNT, 0, 0), 0);
    plat::DestroyDialog(dialog);
    // A destroyed dialog answers as if it were empty, so a late message does no more than return
    // 0.
    EXPECT_EQ(plat::SendDlgItemMessage(dialog, kList, plat::CB_GETCOUNT, 0, 0), 0);
}

TEST(ScreenBitmap, PaintingShowsItAsThePicture) {
    RecordingWindow w;
    HBITMAP bitmap = plat::CreateScreenBitmap(800, 600);
    ASSERT_NE(bitmap, nullptr);
    uint16_t* pixels = plat::ScreenBitmapPixels(bitmap);
    ASSERT_NE(pixels, nullptr);
    pixels[0] = 0x1234;
    // The first and the last pixel are marked, so a wrong size or row length in the copy to the
    // picture would show at one end.
    pixels[800 * 600 - 1] = 0x4321;
    plat::PaintScreenBitmap(w.hwnd(), bitmap);
    std::vector<uint16_t> page = plat::headless::VisiblePage();
    ASSERT_EQ(page.size(), 800u * 600u);
    EXPECT_EQ(page[0], 0x1234);
    EXPECT_EQ(page.back(), 0x4321);
    plat::DeleteScreenBitmap(bitmap);
    // The handle is looked up again after its deletion and must give null, not the old pixels.
    EXPECT_EQ(plat::ScreenBitmapPixels(bitmap), nullptr);
}

TEST(SingleInstance, TheSimulatedOtherInstanceIsFoundAndRaised) {
    EXPECT_EQ(plat::FindWindow("VelmarClass", "Velmar"), nullptr);
    plat::headless::SimulateOtherInstance("VelmarClass", "Velmar");
    HWND other = plat::FindWindow("VelmarClass", "Velmar");
    ASSERT_NE(other, nullptr);
    // Class and title must both match; the right class with another title finds nothing.
    EXPECT_EQ(plat::FindWindow("VelmarClass", "Other"), nullptr);
    EXPECT_NE(plat::GetWindowThreadProcessId(other, nullptr),
              plat::GetWindowThreadProcessId(plat::GetForegroundWindow(), nullptr))
        << "the other window belongs to no thread of ours";
    EXPECT_FALSE(plat::IsIconic(other));
    EXPECT_EQ(plat::GetLastActivePopup(other), other);
    plat::BringWindowToTop(other);
    plat::SetForegroundWindow(other);
    // Bringing the window to the top and making it the foreground window count as one request
    // each.
    EXPECT_EQ(plat::headless::RaiseRequests(), 2);
}

TEST(Reset, StartsFromScratch) {
    // A folder of its own, so that windows of tests running in parallel from
    // the same program folder are not found as another instance.
    TempFolder folder;
    plat::headless::SetProgramFolder(folder.Path());
    RecordingWindow w;
    // This line and the three after it leave something behind for Reset to remove: a timer, a
    // posted message, a queued key and a changed clock.
    plat::SetTimer(w.hwnd(), 1, 10, nullptr);
    plat::PostMessage(w.hwnd(), WM_USER, 0, 0);
    plat::headless::KeyDown('A');
    plat::headless::SetClock(5);
    plat::headless::Reset();
    // The folder is set again because the search for another instance below depends on it, and
    // Reset comes between.
    plat::headless::SetProgramFolder(folder.Path());
    EXPECT_EQ(Clock(), 1000u);
    EXPECT_TRUE(plat::headless::ScriptDone());
    // The object w is still in scope, but Reset has destroyed its window, so its handle must no
    // longer count as one.
    EXPECT_FALSE(plat::IsWindow(w.hwnd()));
    EXPECT_EQ(plat::FindWindow("TestClass", "Test"), nullptr);
    MSG msg{};
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    RecordingWindow again;
    EXPECT_NE(again.hwnd(), nullptr) << "the class can be registered anew";
}

}  // namespace
