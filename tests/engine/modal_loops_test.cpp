// The modal loops: the waits end on their timer or on input as each should,
// the text and number entry take, refuse and clamp what is typed and end on
// Enter, Esc or a click that is then passed on, the pop-up list and pop-up
// text, the string prompt, and a quit message taken inside any loop put back
// for the main loop. Every loop returns to the interrupted mode with the
// previous-mode record it found.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/engine/modal_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <string>

namespace {

namespace hl = plat::headless;

// Cleared by SetUp, so a test counts only the draw calls of its own entries.
int gDrawCalls = 0;
void CountingDraw(const char*) { ++gDrawCalls; }

void Type(const std::string& text) {
    for (char c : text) {
        // The virtual-key codes of letters and digits are their upper-case ASCII codes, while the
        // character passed along keeps its case. The cast to unsigned char keeps toupper defined
        // for negative char values.
        hl::Press(static_cast<WORD>(std::toupper(static_cast<unsigned char>(c))), static_cast<uint8_t>(c));
    }
}

// The quit message waiting in the queue, or -1 when none waits.
int QueuedQuitCode() {
    MSG msg;
    // Takes messages off up to and including the quit, so a test that posts two quits in turn
    // reads each of them once.
    while (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
    }
    return -1;
}

class ModalLoopTest : public ModalTest {
protected:
    void SetUp() override {
        ModalTest::SetUp();
        // Has to follow the base SetUp, which sets GAME_NONE. The value differs from the
        // interrupted title mode, so a loop that left the title recorded as the previous mode
        // would be caught.
        gPrevGameMode = GAME_WAR_ROOM;
        gDrawCalls = 0;
    }
    void ExpectBackOnTheTitle() {
        EXPECT_EQ(gGameMode, GAME_TITLE);
        EXPECT_EQ(gPrevGameMode, GAME_WAR_ROOM) << "the previous-mode record is restored";
    }
};

// A length of zero or less is answered with 0, whereas a wait that ran returns 1.
TEST_F(ModalLoopTest, AWaitOfNothingReturnsAtOnceWithoutSwitchingModes) {
    EXPECT_EQ(WaitMs(0, 1), 0);
    EXPECT_EQ(WaitSeconds(-1, 0), 0);
    EXPECT_EQ(WaitMsOrInput(0, 0), 0);
    ExpectBackOnTheTitle();
}

TEST_F(ModalLoopTest, WaitsEndOnTheirTimerOrOnInputAsEachShould) {
    struct Case {
        const char* name;
        int32_t (*wait)(int32_t, uint8_t);
        int32_t length;  // in the wait's own unit
        uint32_t fullMs;
        bool input;
        bool endsEarly;
    };
    // The same key is pressed in all three input cases: WaitMs runs on to its full time, the other
    // two end before theirs. WaitSeconds takes its length in seconds, so fullMs repeats it in
    // milliseconds.
    const Case cases[] = {
        {"WaitMs runs its time", WaitMs, 500, 500, false, false},
        {"a key does not end WaitMs", WaitMs, 500, 500, true, false},
        {"WaitSeconds runs its time", WaitSeconds, 1, 1000, false, false},
        {"a key ends WaitSeconds", WaitSeconds, 2, 2000, true, true},
        {"a key ends WaitMsOrInput", WaitMsOrInput, 800, 800, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with a new window and no input left over from the one before.
        TearDown();
        hl::Reset();
        SetUp();
        if (c.input) hl::Press(VK_SPACE, ' ');
        const DWORD start = hl::Clock();
        EXPECT_EQ(c.wait(c.length, 0), 1);
        const DWORD elapsed = hl::Clock() - start;
        if (c.endsEarly) {
            EXPECT_LT(elapsed, c.fullMs);
        } else {
            EXPECT_GE(elapsed, c.fullMs);
        }
        ExpectBackOnTheTitle();
    }
}

TEST_F(ModalLoopTest, AMouseReleaseEndsAnInterruptibleWait) {
    hl::Click(300, 300);
    const DWORD start = hl::Clock();
    EXPECT_EQ(WaitSeconds(5, 1), 1);
    EXPECT_LT(hl::Clock() - start, 5000u);
    // The return value is 1 whether the timer or the input ended the wait, so this flag is what
    // shows the skipping.
    EXPECT_EQ(gWaitSkipped, 1);
    ExpectBackOnTheTitle();
}

TEST_F(ModalLoopTest, AQuitInsideAWaitIsPutBackForTheMainLoop) {
    plat::PostQuitMessage(3);
    // The quit code takes the place of the usual 1, so a caller can tell that the wait was broken
    // off.
    EXPECT_EQ(WaitMs(500, 0), 3) << "the wait returns the quit code";
    ExpectBackOnTheTitle();
    EXPECT_EQ(QueuedQuitCode(), 3) << "and the quit still waits in the queue";
}

TEST_F(ModalLoopTest, TextEntryTakesRefusesAndCutsWhatIsTyped) {
    struct Case {
        const char* name;
        int32_t maxLength;
        uint8_t lettersDigitsOnly;
        std::string initial;
        std::function<void()> keys;
        std::string expected;
        uint8_t aborted;
    };
    // Longer than the 255 characters an entry holds, for both ways in: typed, and given as the
    // initial text.
    const std::string longName(300, 'n');
    const Case cases[] = {
        {"the 13th character of 12 is ignored", 12, 0, "",
         [] {
             Type("abcdefghijklm");
             hl::Press(VK_RETURN);
         },
         "abcdefghijkl", 0},
        {"Backspace on an empty text does nothing", 12, 0, "",
         [] {
             hl::Press(VK_BACK);
             Type("ok");
             hl::Press(VK_RETURN);
         },
         "ok", 0},
        {"Backspace takes the last character", 12, 0, "name",
         [] {
             hl::Press(VK_BACK);
             hl::Press(VK_RETURN);
         },
         "nam", 0},
        {"Esc keeps the typed text", 12, 0, "",
         [] {
             Type("half");
             hl::Press(VK_ESCAPE);
         },
         "half", 1},
        {"letters, digits and _ only", 20, 1, "",
         [] {
             // The blank, the hyphen and the full stop are dropped one by one and the typing goes
             // on after each, which leaves a_1bc.
             Type("a_1 -b.c");
             hl::Press(VK_RETURN);
         },
         "a_1bc", 0},
        {"blanks and punctuation in free text", 20, 0, "",
         [] {
             Type("a b-c!");
             hl::Press(VK_RETURN);
         },
         "a b-c!", 0},
        {"a limit beyond the buffer stops at 255", 1000, 0, "",
         [longName] {
             Type(longName);
             hl::Press(VK_RETURN);
         },
         std::string(255, 'n'), 0},
        {"an initial text beyond the buffer is cut", 1000, 0, longName, [] { hl::Press(VK_RETURN); },
         std::string(255, 'n'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        hl::Reset();
        SetUp();
        c.keys();
        // The result is true for Enter and for Esc alike; gEditAborted tells the two apart, and
        // gEditText holds the typed text in both cases.
        EXPECT_TRUE(InputText(c.maxLength, c.lettersDigitsOnly, c.initial.c_str(), CountingDraw));
        EXPECT_EQ(std::string(gEditText), c.expected);
        EXPECT_EQ(gEditAborted, c.aborted);
        EXPECT_EQ(gEditEndedByClick, 0);
        EXPECT_GT(gDrawCalls, 0) << "the caller's field is drawn while typing";
        ExpectBackOnTheTitle();
    }
    EXPECT_FALSE(InputText(10, 0, "x", nullptr)) << "no entry without a draw callback";
}

TEST_F(ModalLoopTest, NumberEntryReplacesTheLastDigitClampsAndRaisesToTheMinimum) {
    // An earlier, longer entry must not leak into the number.
    hl::Press(VK_RETURN);
    InputText(10, 0, "98765432", CountingDraw);

    struct Case {
        const char* name;
        std::function<void()> keys;
        int32_t expected;
    };
    const Case cases[] = {
        {"2 replaces the 5",
         [] {
             Type("2");
             hl::Press(VK_RETURN);
         },
         2},
        {"2 then 9 is 29, clamped to 12",
         [] {
             Type("29");
             hl::Press(VK_RETURN);
         },
         12},
        {"below the minimum gives the minimum",
         [] {
             hl::Press(VK_BACK);
             hl::Press(VK_RETURN);
         },
         1},
        {"letters are not digits",
         [] {
             Type("x");
             hl::Press(VK_RETURN);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.keys();
        // The entry starts with 5 in a range of 1 to 12. The first digit typed replaces the 5,
        // later ones are appended, and the limits apply to the finished number: 2 and 9 make 29,
        // which becomes 12. An emptied field ends as the minimum, 1.
        EXPECT_EQ(InputNumber(5, 1, 12, CountingDraw), c.expected);
        ExpectBackOnTheTitle();
    }
    hl::Press(VK_RETURN);
    // Leaves five characters behind from a text entry. Typing 29 over them without ending the text
    // after the 9 would read as 29345.
    InputText(10, 0, "12345", CountingDraw);
    Type("29");
    hl::Press(VK_RETURN);
    EXPECT_EQ(InputNumber(5, 0, 99999, CountingDraw), 29) << "not 29345";
    // Fourteen nines do not fit in 32 bits, so the conversion must not simply run on; the result
    // is the maximum allowed.
    Type("99999999999999");
    hl::Press(VK_RETURN);
    EXPECT_EQ(InputNumber(5, 0, 2000000000, CountingDraw), 2000000000) << "long digit runs stop and clamp";
}

int gActions = 0;
void CountAction() { ++gActions; }

// The entry swallows the press; the whole click is passed on afterwards, so
// a button acts as it would on a click of its own: an act-on-press button's
// release action, a plain button's action, a right click's action.
TEST_F(ModalLoopTest, AClickEndsTheEntryAndIsThenPassedToTheScreenUnderneath) {
    // Each button has its action in a different callback slot, so a count of 1 shows that the
    // click was replayed in the right way. The table is static because the current-table pointer
    // may still refer to it after the test body, until the next SetUp clears it.
    static ButtonRecord screen[4] = {
        {BTN_ENABLED | BTN_ON_PRESS, 100, 100, 200, 150, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
         CountAction},
        {BTN_ENABLED, 300, 100, 400, 150, -1, -1, 0, nullptr, nullptr, CountAction, nullptr, nullptr, nullptr},
        {BTN_ENABLED, 500, 100, 600, 150, -1, -1, 0, nullptr, nullptr, nullptr, CountAction, nullptr, nullptr},
        {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    struct Case {
        const char* name;
        int x;
        bool right;
    };
    const Case cases[] = {
        {"act-on-press button", 150, false}, {"plain button", 350, false}, {"right click", 550, true}};
    for (const Case& c : cases) {
        // A screen whose enter routine keeps its table when it comes back from the entry.
        gGameMode = GAME_MAIN;
        gPrevGameMode = GAME_WAR_ROOM;
        SetButtonTable(screen);
        gActions = 0;
        Type("abc");
        // The three x values each fall inside one button, and y 120 is within the 100 to 150 they
        // share.
        hl::Click(c.x, 120, c.right);
        EXPECT_TRUE(InputText(20, 0, "", CountingDraw)) << c.name;
        EXPECT_STREQ(gEditText, "abc") << c.name;
        EXPECT_EQ(gEditEndedByClick, 1) << c.name;
        // What is kept is the release message of the button used, not its press.
        EXPECT_EQ(gPendingClick, static_cast<int32_t>(c.right ? WM_RBUTTONUP : WM_LBUTTONUP)) << c.name;
        EXPECT_EQ(gActions, 0) << c.name << ": the entry only keeps the click";
        EXPECT_EQ(gGameMode, GAME_MAIN) << c.name;
        EXPECT_EQ(gPrevGameMode, GAME_WAR_ROOM) << c.name << ": the previous-mode record is restored";

        // The replay runs the action once and clears gPendingClick. A further call finds nothing
        // to do, still returns true and must not run the action again.
        EXPECT_TRUE(ReplayPendingClick()) << c.name;
        EXPECT_EQ(gActions, 1) << c.name;
        EXPECT_EQ(gPendingClick, 0) << c.name;
        EXPECT_TRUE(ReplayPendingClick()) << c.name << ": nothing pending";
        EXPECT_EQ(gActions, 1) << c.name;
    }
}

// A draw callback that changes the mode from inside the entry. The check makes it act only while
// the entry's own mode is on, so a later call does not switch again.
void SwitchToBattle(const char*) {
    if (gGameMode == GAME_TEXT_INPUT) SetGameMode(GAME_MAIN, 0);
}

// No Enter is scripted, so the mode change alone has to end the entry. GAME_MAIN must then stay:
// going back to the title would undo the switch.
TEST_F(ModalLoopTest, AModeSwitchInsideTheEntryEndsItWithoutSwitchingBack) {
    Type("x");
    EXPECT_TRUE(InputText(20, 0, "", SwitchToBattle));
    EXPECT_EQ(gGameMode, GAME_MAIN);
}

TEST_F(ModalLoopTest, AQuitInsideAnEntryEndsItAndIsPutBack) {
    Type("ab");
    hl::Press(VK_RETURN);
    plat::PostQuitMessage(7);
    EXPECT_TRUE(InputText(20, 0, "", CountingDraw));
    ExpectBackOnTheTitle();
    EXPECT_EQ(QueuedQuitCode(), 7);

    plat::PostQuitMessage(8);
    // A quit before any digit is typed leaves the initial value of 5 as the result.
    EXPECT_EQ(InputNumber(5, 1, 12, CountingDraw), 5);
    ExpectBackOnTheTitle();
    EXPECT_EQ(QueuedQuitCode(), 8);
}

TEST_F(ModalLoopTest, WithoutTheGameWindowEveryLoopRefusesAtOnce) {
    gMainWindow = nullptr;  // nothing would end the loops: no timer, no input
    EXPECT_EQ(WaitMs(100, 0), 0);
    EXPECT_EQ(WaitSeconds(2, 1), 0);
    EXPECT_FALSE(InputText(10, 0, "x", CountingDraw));
    EXPECT_EQ(gEditAborted, 1);
    // The initial 0 is below the minimum, so even a refused entry returns a number inside the
    // limits, 3.
    EXPECT_EQ(InputNumber(0, 3, 9, CountingDraw), 3);
    ClearPopupMenu();
    // The list is given an item because an empty one returns -1 anyway; here the -1 has to come
    // from the missing window.
    AddPopupMenuItem("Item", PopupItemChosen);
    EXPECT_EQ(RunPopupMenu(-1, -1), -1);
    EXPECT_EQ(AskStringDialog(), nullptr);
    ExpectBackOnTheTitle();
    EXPECT_EQ(gDrawCalls, 0);
}

TEST_F(ModalLoopTest, PumpingDispatchesWhatWaitsAndHandsBackAQuit) {
    plat::PostMessage(window_, WM_KEYDOWN, VK_F1, 0);
    // 0 stands for a pass that met no quit.
    EXPECT_EQ(PumpMessagesOnce(), 0);
    MSG msg;
    EXPECT_FALSE(plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "every waiting message was taken";

    plat::PostQuitMessage(4);
    // Both pumps return the quit's code and leave it in the queue, so that each loop inside
    // another sees it in turn and the main loop gets it last.
    EXPECT_EQ(PumpMessagesOnce(), 4);
    EXPECT_EQ(PumpAllMessages(), 4) << "the quit stays for whoever pumps next";
    EXPECT_EQ(QueuedQuitCode(), 4);
}

TEST_F(ModalLoopTest, ThePopUpListIsChosenFromByARightPressAndLeftWithEsc) {
    ClearPopupMenu();
    AddPopupMenuItem("First", PopupItemChosen);
    AddPopupMenuItem("Second", PopupItemChosen);
    AddPopupMenuItem("", PopupItemChosen);
    AddPopupMenuItem(nullptr, PopupItemChosen);
    ASSERT_EQ(gPopupMenuCount, 2) << "empty items are not added";
    // The refused items take no slot: the end mark sits directly behind the second item.
    EXPECT_TRUE(gPopupMenuButtons[2].flags & BTN_END);

    // Laid out centred on (320, 240): rows of (h - 10) / count pixels from 5 inside the box.
    const int32_t w = std::max(gPopupMenuItems[0].width, gPopupMenuItems[1].width) + 40;
    // With two items h is 60, so y is 210 and a row is 25 high. The clicks below at y + 5 + 25 +
    // 12 = 252 fall in the middle of the second row.
    const int32_t h = 2 * 20 + 20;
    const int32_t x = 320 - w / 2;
    const int32_t y = 240 - h / 2;
    const int32_t row = (h - 10) / 2;
    hl::ButtonDown(x + w / 2, y + 5 + row + row / 2);  // a left press only presses
    hl::ButtonUp(x + w / 2, y + 5 + row + row / 2);
    hl::Click(x + w / 2, y + 5 + row + row / 2, true);
    // The result is the index of the chosen item, counted from 0, so the second item gives 1.
    EXPECT_EQ(RunPopupMenu(-1, -1), 1);
    EXPECT_EQ(gPopupMenuButtons[1].left, x + 5);
    EXPECT_EQ(gPopupMenuButtons[1].top, y + 5 + row);
    // The button stops two pixels short of its row, at 210 + 5 + 50 - 2 = 263.
    EXPECT_EQ(gPopupMenuButtons[1].bottom, y + 5 + 2 * row - 2);
    ExpectBackOnTheTitle();

    hl::Press(VK_ESCAPE);
    EXPECT_EQ(RunPopupMenu(100, 100), -1);
    ExpectBackOnTheTitle();

    // Items beyond the limit are dropped. The end mark then sits at index kPopupMenuMaxItems, so
    // the button table needs one slot more than the list has items.
    for (int i = 0; i < 20; ++i) AddPopupMenuItem("More", PopupItemChosen);
    EXPECT_EQ(gPopupMenuCount, kPopupMenuMaxItems);
    EXPECT_TRUE(gPopupMenuButtons[kPopupMenuMaxItems].flags & BTN_END);
    ClearPopupMenu();
    EXPECT_EQ(gPopupMenuCount, 0);
    EXPECT_EQ(RunPopupMenu(-1, -1), -1) << "no list without items";
}

TEST_F(ModalLoopTest, ThePopUpTextBoxIsClampedToTheScreenAndAClickClosesIt) {
    // The box is the given rectangle with 10 pixels added on each side, then held to the screen: 5
    // - 10 and 8 - 10 become 0, 795 + 10 becomes 799, and 300 + 10 stays 310.
    ShowPopupText("Hello", 5, 8, 795, 300);
    EXPECT_EQ(gGameMode, GAME_POPUP_TEXT);
    EXPECT_EQ(gPopupTextRect.left, 0);
    EXPECT_EQ(gPopupTextRect.top, 0);
    EXPECT_EQ(gPopupTextRect.right, 799);
    EXPECT_EQ(gPopupTextRect.bottom, 310);
    EXPECT_STREQ(gPopupText, "Hello");

    hl::Click(400, 500);
    // ShowPopupText returns with the box still up, so the click takes effect only once messages
    // are pumped.
    EXPECT_TRUE(PumpUntil([] { return gGameMode != GAME_POPUP_TEXT; }));
    ExpectBackOnTheTitle();

    const std::string huge(3000, 'p');
    ShowPopupText(huge.c_str(), 10, 10, 20, 20);
    EXPECT_EQ(std::strlen(gPopupText), static_cast<size_t>(kPopupTextSize - 1));
    ClosePopupText();
    // With a time of 0 the text is already gone when the call returns, and the title mode is back.
    ShowTimedPopupText("Timed", 0);
    ExpectBackOnTheTitle();
}

TEST_F(ModalLoopTest, TheStringPromptGivesACopyOnOkAndNothingOnCancel) {
    Type("Rangers");
    hl::Press(VK_RETURN);
    char* name = AskStringDialog();
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Rangers");
    // The result and gDialogString are the same block. The caller frees it with MemFree, and
    // gDialogString must not be read after that until another prompt has set it.
    EXPECT_EQ(gDialogString, name);
    MemFree(name);

    Type("Other");
    hl::Press(VK_ESCAPE);
    EXPECT_EQ(AskStringDialog(), nullptr) << "cancelled after an earlier OK: not the earlier text";
    // Cancelling clears the pointer as well, so the name freed above is no longer reachable
    // through it.
    EXPECT_EQ(gDialogString, nullptr);

    hl::Press(VK_RETURN);
    EXPECT_EQ(AskStringDialog(), nullptr) << "an empty field gives nothing";

    Type("Clicked");
    // Not every click ends this entry: one inside the field leaves the typed text as it is, and
    // the click on OK then accepts it as Enter would.
    hl::Click(300, 277);  // in the field: the entry goes on
    hl::Click(430, 330);  // OK
    char* clicked = AskStringDialog();
    ASSERT_NE(clicked, nullptr);
    EXPECT_STREQ(clicked, "Clicked");
    MemFree(clicked);
    ExpectBackOnTheTitle();
}

}  // namespace
