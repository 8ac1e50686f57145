// Button tables and the mouse dispatch: which button a message finds and
// which of its callbacks run.
#include "engine/buttons.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/program.h"

namespace {

// Shared log that the callbacks append to. It outlives each test, so a test that compares it has
// to clear it first.
std::vector<std::string> gCalls;

// Callbacks take no arguments, so the letter is baked in as a template parameter. Each button gets
// its own function, and Hover<'A'> logs "A.hover".
template <char Id>
void Hover() {
    gCalls.push_back(std::string(1, Id) + ".hover");
}
template <char Id>
void Click() {
    gCalls.push_back(std::string(1, Id) + ".click");
}
template <char Id>
void RightClick() {
    gCalls.push_back(std::string(1, Id) + ".right");
}
template <char Id>
void Release() {
    gCalls.push_back(std::string(1, Id) + ".release");
}

// The parameters run hover, click, rightClick, release, but the record stores click, rightClick,
// hover, release. All four have the same type, so a mix-up in the initializer would still compile
// and only show as the wrong callback running.
ButtonRecord Button(uint16_t flags, int16_t left, int16_t top, int16_t right, int16_t bottom, ButtonCallback hover,
                    ButtonCallback click, ButtonCallback rightClick, ButtonCallback release) {
    return ButtonRecord{flags, left,    top,     right, bottom,     -1,    -1,
                        0,     nullptr, nullptr, click, rightClick, hover, release};
}

// Only the BTN_END flag matters here: the button count stops at this record, so every table passed
// to SetButtonTable needs one.
ButtonRecord EndRecord() {
    return ButtonRecord{BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// The table of the dispatch cases, by button number:
enum : int16_t {
    // These values are indexes into the vector from MakeDispatchTable and must follow its order.
    // kEnd comes out as 8, the number of buttons before the end record.
    A = 0,  // plain enabled button (0,0)-(99,49)
    B,      // act-on-press (100,0)-(199,49)
    D,      // disabled, hoverable (200,0)-(299,49), over E
    E,      // enabled (200,0)-(399,49)
    N,      // disabled and no-hover (0,100)-(99,149): never hit
    H,      // enabled, no-hover (100,100)-(199,149)
    R,      // enabled with a release callback (200,100)-(299,149)
    G,      // enabled drag button (300,100)-(399,149)
    kEnd,   // end record; X after it is never looked at
};

// Builds new records for each test because a scan writes BTN_PRESSED into them. D must stay ahead
// of E: both cover x 200 to 299, and the earlier record is found first, so a move to (250,20)
// hovers D while a press there passes the disabled D and reaches E.
std::vector<ButtonRecord> MakeDispatchTable() {
    return {
        Button(BTN_ENABLED, 0, 0, 99, 49, Hover<'A'>, Click<'A'>, RightClick<'A'>, nullptr),
        Button(BTN_ENABLED | BTN_ON_PRESS, 100, 0, 199, 49, Hover<'B'>, Click<'B'>, nullptr, Release<'B'>),
        Button(0, 200, 0, 299, 49, Hover<'D'>, Click<'D'>, RightClick<'D'>, nullptr),
        Button(BTN_ENABLED, 200, 0, 399, 49, Hover<'E'>, Click<'E'>, nullptr, nullptr),
        Button(BTN_NO_HOVER, 0, 100, 99, 149, Hover<'N'>, Click<'N'>, nullptr, nullptr),
        Button(BTN_ENABLED | BTN_NO_HOVER, 100, 100, 199, 149, Hover<'H'>, Click<'H'>, nullptr, nullptr),
        Button(BTN_ENABLED, 200, 100, 299, 149, Hover<'R'>, Click<'R'>, nullptr, Release<'R'>),
        Button(BTN_ENABLED | BTN_DRAG, 300, 100, 399, 149, Hover<'G'>, Click<'G'>, nullptr, nullptr),
        EndRecord(),
        Button(BTN_ENABLED, 500, 500, 599, 599, Hover<'X'>, Click<'X'>, RightClick<'X'>, nullptr),
    };
}

// One mouse event as the default screen procedure hands it on: the button
// flags first, then the scan at the pointer.
struct Event {
    // Either a window message or one of the kScan codes, which go to ScanButtons the same way.
    UINT message;
    int16_t x, y;
};

// The flags have to change before the scan, so that a release is scanned with the left button
// already up. Nothing here clears gRightButtonDown; the fixture's SetUp does that between cases.
uint8_t Send(const Event& e) {
    if (e.message == WM_LBUTTONDOWN) gLeftButtonDown = 1;
    if (e.message == WM_LBUTTONUP) gLeftButtonDown = 0;
    if (e.message == WM_RBUTTONDOWN) gRightButtonDown = 1;
    return ScanButtons(e.message, e.x, e.y);
}

Event Move(int16_t x, int16_t y) { return {WM_MOUSEMOVE, x, y}; }
Event Down(int16_t x, int16_t y) { return {WM_LBUTTONDOWN, x, y}; }
Event Up(int16_t x, int16_t y) { return {WM_LBUTTONUP, x, y}; }
Event RightDown(int16_t x, int16_t y) { return {WM_RBUTTONDOWN, x, y}; }

// One row of the dispatch table: the events to send and the state expected after the last of them.
// An index of -1 means no button.
struct DispatchCase {
    const char* name;
    std::vector<Event> events;
    std::vector<std::string> calls;     // callbacks run, in order
    uint8_t lastResult;                 // of the last event
    int16_t hotSpot;                    // gHotSpotIx afterwards
    int16_t pressed;                    // gPressedHotSpot afterwards
    // Kept apart from pressed because the two can differ. After a press on A and a release over R,
    // gPressedHotSpot is -1 while A's record still carries the bit. Indexes are listed in
    // ascending order, as the test collects them.
    std::vector<int16_t> pressedFlags;  // buttons whose BTN_PRESSED bit is set afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DispatchCase. Failures then print the case name instead of the raw bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

// Rectangles include their right and bottom edges: (99,49) hits A, while (50,50) lies one row
// below it and hits nothing. An unfinished press survives a release over another button: Down on
// A, then Up at (300,20) over E, runs no click and leaves A pressed. It ends when the pointer
// moves over no button, as at (50,80), or when another button is pressed. A held drag button goes
// further and stays hot even over A at (50,20), but (50,80) ends that too.
const DispatchCase kDispatchCases[] = {
    {"MoveRunsTheHoverCallback", {Move(50, 20)}, {"A.hover"}, 1, A, -1, {}},
    {"EdgesAreInside", {Move(99, 49)}, {"A.hover"}, 1, A, -1, {}},
    {"JustPastTheEdgeIsOutside", {Move(50, 50)}, {}, 0, -1, -1, {}},
    {"ClickRunsOnTheReleaseOverThePressedButton", {Down(50, 20), Up(50, 20)}, {"A.click"}, 1, A, -1, {}},
    {"PressAloneRunsNothing", {Down(50, 20)}, {}, 0, A, A, {A}},
    {"ActOnPressClicksOnPressReleasesOnReleaseAndStaysPressed",
     {Down(150, 20), Up(150, 20)},
     {"B.click", "B.release"},
     1,
     B,
     -1,
     {B}},
    {"RightPressRunsTheRightClick", {RightDown(50, 20)}, {"A.right"}, 1, A, -1, {}},
    {"RightPressWithoutCallbackTakesNothing", {RightDown(300, 20)}, {}, 0, E, -1, {}},
    {"DisabledButtonShowsItsHelpButPressesPassThrough",
     {Move(250, 20), Down(250, 20), Up(250, 20)},
     {"D.hover", "E.click"},
     1,
     E,
     -1,
     {}},
    {"DisabledNoHoverButtonIsNotHitAtAll", {Move(50, 120), Down(50, 120), Up(50, 120)}, {}, 0, -1, -1, {}},
    {"NoHoverButtonTakesClicksButNoHover", {Move(150, 120), Down(150, 120), Up(150, 120)}, {"H.click"}, 1, H, -1, {}},
    {"NoHoverWhileTheLeftButtonIsHeld", {Down(50, 20), Move(60, 30), Up(60, 30)}, {"A.click"}, 1, A, -1, {}},
    {"ReleaseOverAnotherButtonClicksNothingAndKeepsThePress",
     {Down(50, 20), Move(300, 20), Up(300, 20)},
     {},
     0,
     E,
     A,
     {A}},
    {"MovingOverNoButtonEndsAPress", {Down(50, 20), Up(300, 20), Move(50, 80)}, {}, 0, -1, -1, {}},
    {"ReleaseOverAButtonWithAReleaseCallbackRunsItsClick", {Down(50, 20), Up(250, 120)}, {"R.click"}, 1, R, -1, {A}},
    {"DragButtonStaysHoveredWhileHeld", {Down(350, 120), Move(50, 20)}, {}, 0, G, G, {G}},
    {"DragEndsOverNoButton", {Down(350, 120), Move(50, 20), Move(50, 80)}, {}, 0, -1, -1, {}},
    {"PressOfAnotherButtonUnpressesTheFirst", {Down(50, 20), Up(300, 20), Down(300, 20)}, {}, 0, E, E, {E}},
    {"ButtonsAfterTheEndRecordAreNeverHit",
     {Move(550, 550), Down(550, 550), Up(550, 550), RightDown(550, 550)},
     {},
     0,
     -1,
     -1,
     {}},
    {"HitTestCodeOnlyReports", {{kScanHitTest, 150, 20}}, {}, 1, B, -1, {}},
    {"PressActionCodeRunsAnActOnPressClick", {{kScanPressAction, 150, 20}}, {"B.click"}, 1, B, -1, {}},
    {"PressActionCodeOnAPlainButtonRunsNothing", {{kScanPressAction, 50, 20}}, {}, 1, A, -1, {}},
    {"OtherMessagesOnlyUpdateTheHover", {{WM_RBUTTONUP, 50, 20}}, {}, 0, A, -1, {}},
};

// Owns the records the engine works on in place, which is why the test can read the pressed bits
// back from table_.
class ButtonDispatch : public ::testing::TestWithParam<DispatchCase> {
protected:
    void SetUp() override {
        gCalls.clear();
        gLeftButtonDown = 0;
        gRightButtonDown = 0;
        table_ = MakeDispatchTable();
        // Must follow the assignment to table_, since the engine keeps this pointer and not a copy
        // of the records.
        SetButtonTable(table_.data());
    }
    // Detaches the table while table_ still exists. Setting the table that is already current
    // changes nothing, so a later vector allocated at the same address would otherwise inherit the
    // old press and hot spot.
    void TearDown() override { SetButtonTable(nullptr); }
    std::vector<ButtonRecord> table_;
};

TEST_P(ButtonDispatch, RunsTheRightCallbacks) {
    const DispatchCase& c = GetParam();
    // Shows that counting stopped at the end record, leaving X out. The remaining checks rely on
    // these indexes, so a mismatch stops the case.
    ASSERT_EQ(gHotSpotCount, kEnd);
    uint8_t result = 0;
    // Each pass overwrites result, so only the last event's return value is compared.
    for (const Event& e : c.events) result = Send(e);
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(result, c.lastResult);
    EXPECT_EQ(gHotSpotIx.load(), c.hotSpot);
    EXPECT_EQ(gPressedHotSpot, c.pressed);
    std::vector<int16_t> pressedFlags;
    for (int16_t i = 0; i < kEnd; ++i) {
        if (table_[i].flags & BTN_PRESSED) pressedFlags.push_back(i);
    }
    EXPECT_EQ(pressedFlags, c.pressedFlags);
}

INSTANTIATE_TEST_SUITE_P(Cases, ButtonDispatch, ::testing::ValuesIn(kDispatchCases),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) {
                             // Becomes part of the test's name, so case names must be unique and
                             // hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// (20,20) lies in both rectangles and goes to the first record, S. (700,500) lies only in the
// second, W. With the records swapped, W would take both clicks.
TEST(ButtonTable, WholeScreenButtonLastCatchesWhatNoOtherTakes) {
    gCalls.clear();
    std::vector<ButtonRecord> table = {
        Button(BTN_ENABLED, 10, 10, 50, 50, nullptr, Click<'S'>, nullptr, nullptr),
        Button(BTN_ENABLED, 0, 0, 799, 599, nullptr, Click<'W'>, nullptr, nullptr),
        EndRecord(),
    };
    SetButtonTable(table.data());
    for (Event e : {Down(20, 20), Up(20, 20), Down(700, 500), Up(700, 500)}) Send(e);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"S.click", "W.click"}));
    SetButtonTable(nullptr);
}

TEST(ButtonTable, SetButtonTableKeepsThePreviousTableAndDropsThePress) {
    std::vector<ButtonRecord> first = {Button(BTN_ENABLED, 0, 0, 99, 99, nullptr, nullptr, nullptr, nullptr),
                                       Button(BTN_ENABLED, 100, 0, 199, 99, nullptr, nullptr, nullptr, nullptr),
                                       EndRecord()};
    std::vector<ButtonRecord> second = {Button(BTN_ENABLED, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr),
                                        EndRecord()};
    // Read before the first switch because this is what must turn up as the previous table
    // afterwards.
    ButtonRecord* const before = gHotSpotList;
    EXPECT_EQ(SetButtonTable(first.data()), 2);
    EXPECT_EQ(gPrevHotSpotList, before);
    ScanButtons(WM_LBUTTONDOWN, 150, 50);
    ASSERT_EQ(gPressedHotSpot, 1);
    // Set by hand so that the -1 expected after the switch to the second table proves a reset.
    gShownHotSpotIx = 1;

    // The table already current: nothing changes, not even the previous one.
    EXPECT_EQ(SetButtonTable(first.data()), 2);
    EXPECT_EQ(gPrevHotSpotList, before);
    EXPECT_EQ(gPressedHotSpot, 1);
    EXPECT_EQ(gHotSpotIx.load(), 1);

    EXPECT_EQ(SetButtonTable(second.data()), 1);
    EXPECT_EQ(gHotSpotList, second.data());
    EXPECT_EQ(gHotSpotCount, 1);
    EXPECT_EQ(gPrevHotSpotList, first.data());
    EXPECT_EQ(gPrevHotSpotCount, 2);
    // The switch writes to the old table's record, so the old table must still be alive when a new
    // one is set.
    EXPECT_EQ(first[1].flags & BTN_PRESSED, 0) << "the press ends with its table";
    EXPECT_EQ(gPressedHotSpot, -1);
    EXPECT_EQ(gHotSpotIx.load(), -1);
    EXPECT_EQ(gShownHotSpotIx, -1);
    SetButtonTable(nullptr);
}

TEST(ButtonTable, ScanWithoutATableTakesNothing) {
    // Declared ahead of the scan so that it is in place when the message is logged.
    const ExpectLogErrors expected{"bad hotspotlist in scanbuttons"};
    SetButtonTable(nullptr);
    // A stale index, set after SetButtonTable so that the -1 below can only come from the scan
    // itself.
    gHotSpotIx = 3;
    EXPECT_EQ(ScanButtons(WM_LBUTTONDOWN, 10, 10), 0);
    EXPECT_EQ(gHotSpotIx.load(), -1);
}

// A click may switch to another table: by then its own button is released.
std::vector<ButtonRecord>* gNextTable = nullptr;
// A callback gets no arguments, so the target table comes through gNextTable, which must be set
// before the click and points to a vector local to the test.
void SwitchTable() { SetButtonTable(gNextTable->data()); }

TEST(ButtonTable, ClickCallbackMaySwitchTables) {
    std::vector<ButtonRecord> first = {Button(BTN_ENABLED, 0, 0, 99, 99, nullptr, SwitchTable, nullptr, nullptr),
                                       EndRecord()};
    std::vector<ButtonRecord> second = {Button(BTN_ENABLED, 0, 0, 99, 99, nullptr, nullptr, nullptr, nullptr),
                                        EndRecord()};
    gNextTable = &second;
    SetButtonTable(first.data());
    ScanButtons(WM_LBUTTONDOWN, 10, 10);
    // The click runs inside this call, so the scan returns 1 although the current table has
    // changed underneath it. The checks below show that the press was cleared in the first table
    // and not carried over to the second.
    EXPECT_EQ(ScanButtons(WM_LBUTTONUP, 10, 10), 1);
    EXPECT_EQ(gHotSpotList, second.data());
    EXPECT_EQ(gPrevHotSpotList, first.data());
    EXPECT_EQ(first[0].flags & BTN_PRESSED, 0);
    EXPECT_EQ(gPressedHotSpot, -1);
    SetButtonTable(nullptr);
}

// The plain functions act on the current table, while those with Table in their name take the
// records as an argument. Comparing the whole flags value also catches a change to an unrelated
// bit.
TEST(ButtonTable, FlagOperations) {
    std::vector<ButtonRecord> table = {
        Button(BTN_ENABLED | BTN_PICTURE, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr),
        Button(BTN_GREYED, 0, 0, 9, 9, nullptr, nullptr, nullptr, nullptr), EndRecord()};
    SetButtonTable(table.data());
    EnableButton(0, 0);
    // Disabling swaps BTN_ENABLED for BTN_GREYED and leaves BTN_PICTURE alone; enabling swaps them
    // back.
    EXPECT_EQ(table[0].flags, BTN_PICTURE | BTN_GREYED);
    EnableButton(0, 1);
    EXPECT_EQ(table[0].flags, BTN_PICTURE | BTN_ENABLED);
    EnableTableButtonShape(table.data(), 1, 1, 200);
    EXPECT_EQ(table[1].flags, BTN_ENABLED);
    EXPECT_EQ(table[1].shape, 200);
    ShowButton(0, 0);
    // Hiding drops only BTN_PICTURE, so the button remains enabled.
    EXPECT_EQ(table[0].flags, BTN_ENABLED);
    ShowTableButton(table.data(), 0, 1);
    EXPECT_EQ(table[0].flags, BTN_ENABLED | BTN_PICTURE);
    ToggleButtonChecked(1);
    EXPECT_EQ(table[1].flags, BTN_ENABLED | BTN_CHECKED);
    ToggleButtonChecked(1);
    EXPECT_EQ(table[1].flags, BTN_ENABLED);
    SetButtonHelpText(1, 77);
    EXPECT_EQ(table[1].helpText, 77);
    SetTableButtonHelpText(table.data(), 0, -1);
    EXPECT_EQ(table[0].helpText, -1);
    SetButtonTable(nullptr);
}

}  // namespace
