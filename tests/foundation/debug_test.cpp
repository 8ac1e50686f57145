// Debug reporting: the on-screen message list, DirectDraw result names, the
// "Debug Message" box and the log sink.
#include "engine/small_ui.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/memory.h"
#include "platform/headless.h"
#include "platform/surface.h"
#include "tests/support/log_check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScreenMessages, AFullListDropsItsOldestMessage) {
    const uint32_t before = gMemInUse;
    // A null format posts nothing and drops the oldest message instead.
    PostScreenMessage(0, nullptr);
    EXPECT_EQ(gScreenMessageCount, 0) << "dropping from an empty list does nothing";

    // Two messages more than fit push out numbers 0 and 1, so place i ends up with message i + 2,
    // posted at time 1000 + i + 2.
    for (int i = 0; i < kScreenMessageCapacity + 2; ++i) {
        gNow = 1000u + static_cast<uint32_t>(i);
        PostScreenMessage(static_cast<uint8_t>(i), "message %d", i);
    }
    ASSERT_EQ(gScreenMessageCount, kScreenMessageCapacity);
    for (int i = 0; i < kScreenMessageCapacity; ++i) {
        EXPECT_EQ(gScreenMessages[i].text, "message " + std::to_string(i + 2)) << i;
        EXPECT_EQ(gScreenMessages[i].colour, i + 2);
        EXPECT_EQ(gScreenMessages[i].time, 1002u + static_cast<uint32_t>(i));
    }

    // Message 2 goes and the rest move down one place, which leaves the last slot to be cleared.
    PostScreenMessage(0, nullptr);
    ASSERT_EQ(gScreenMessageCount, kScreenMessageCapacity - 1);
    EXPECT_STREQ(gScreenMessages[0].text, "message 3");
    EXPECT_EQ(gScreenMessages[kScreenMessageCapacity - 1].text, nullptr) << "the freed place is cleared";
    while (gScreenMessageCount > 0) PostScreenMessage(0, nullptr);
    // The list owns its copies of the texts, so the memory count returns to its start once the
    // list is empty.
    EXPECT_EQ(gMemInUse, before) << "every dropped text is given back";
}

TEST(ReportDDError, NamesTheResultsItKnows) {
    struct Case {
        HRESULT result;
        const char* name;
    };
    // The general COM codes come out under their DirectDraw names, E_FAIL as DDERR_GENERIC. An
    // unknown code is printed as a signed number: 0x88760000 + 999 is 0x887603E7, which reads as
    // -2005531673.
    const Case cases[] = {
        {DDERR_SURFACELOST, "DDERR_SURFACELOST"},
        {DDERR_INVALIDRECT, "DDERR_INVALIDRECT"},
        {DDERR_ALREADYINITIALIZED, "DDERR_ALREADYINITIALIZED"},
        {MakeDDResult(589), "DDERR_NOTPALETTIZED"},
        {E_FAIL, "DDERR_GENERIC"},
        {E_NOTIMPL, "DDERR_UNSUPPORTED"},
        {E_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
        {E_INVALIDARG, "DDERR_INVALIDPARAMS"},
        {DDERR_INVALIDMODE, ""},
        {DDERR_WRONGMODE, ""},
        {DD_OK, "Confused = 0 \n"},
        {12, "Confused = 12 \n"},
        {MakeDDResult(999), "Confused = -2005531673 \n"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ReportDDError(c.result, __LINE__, __FILE__), c.name) << c.result;
}

TEST(DebugMessageBox, ShowsTheBoxWithTheCursorAndHidesItAgain) {
    // The cursor starts hidden, so the check at the end shows that the box restores that state.
    HideCursor();
    const ExpectLogErrors expected{"No shapes in file: x.s16"};
    DebugMessageBox("No shapes in file: %s\n", "x.s16");
    ASSERT_EQ(plat::headless::MessageBoxes().size(), 1u);
    const plat::headless::BoxRecord& box = plat::headless::MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Debug Message");
    EXPECT_EQ(box.text, "No shapes in file: x.s16\n");
    // Compared whole, not masked: MB_OK is 0, so a mask would match whatever the type is.
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_EQ(gWindowsCursorHidden, 1) << "hidden again after OK";
    EXPECT_STREQ(gDebugText, "No shapes in file: x.s16\n");
}

// The tests' own sink: an error fails the test unless declared, a declared
// error must come, and notes never fail.
TEST(TestLog, ErrorsFailUnlessDeclaredAndDeclaredErrorsMustCome) {
    EXPECT_NONFATAL_FAILURE(DebugLog(kLogErrors, "boom %d\n", 1), "unexpected error logged: boom 1");
    // The missing line is reported when the object is destroyed, so the object needs its own
    // braces inside the macro for the failure to be caught there.
    EXPECT_NONFATAL_FAILURE({ const ExpectLogErrors expected{"never logged"}; },
                            "expected an error log line containing \"never logged\"");
    {
        const ExpectLogErrors expected{"refused: too short"};
        DebugLog(kLogErrors, "file x refused: too short\n");
    }
    {
        // Unlike an expected error, an allowed one may also stay away.
        const AllowLogErrors allowed{"may happen"};
        DebugLog(kLogErrors, "this may happen\n");
    }
    DebugLog(kLogNotes, "a note\n");
    // Channel 37 is not the error channel, so this needs no declaration.
    DebugLog(37, "a die\n");
    EXPECT_TRUE(WasLogged("a note", kLogNotes));
    EXPECT_FALSE(WasLogged("a note", kLogErrors));
    // An allowance ends with its scope.
    EXPECT_NONFATAL_FAILURE(DebugLog(kLogErrors, "this may happen again\n"), "unexpected error logged");
}

// The sink is a plain function, so what it receives is gathered in a file-level string.
std::string sLogged;
void CaptureLog(int32_t channel, const char* text) { sLogged += std::to_string(channel) + ":" + text; }

TEST(DebugLog, ReachesOnlyAnInstalledSink) {
    DebugLog(3, "before %d", 1);
    SetDebugLogSink(CaptureLog);
    DebugLog(37, "RollDice(%d,%d)", 2, 6);
    // DebugOutput fills gDebugText and does not reach the sink. The log call after it must leave
    // that text in place, which the last check shows.
    DebugOutput("out %s", "put");
    // Without a sink the later text is dropped, as the one before the installation was.
    SetDebugLogSink(nullptr);
    DebugLog(3, "after");
    EXPECT_EQ(sLogged, "37:RollDice(2,6)");
    EXPECT_STREQ(gDebugText, "out put") << "the log leaves the shared text alone";
}

}  // namespace
