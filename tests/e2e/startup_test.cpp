// Start-up and shut-down of the whole program on the headless backend, on a
// copy of the generated demo data: the order of DoInit's steps, every
// failure path with its code, the orderly exit and the single instance.
#include "engine/game_modes.h"
#include "engine/movie.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/fast_file.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "foundation/memory.h"
#include "foundation/settings.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "net/session.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/support/log_check.h"
#include "tests/support/temp_folder.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/victory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The step numbers DoInit logged on channel 7, in log order and with repeats kept. The list is
// empty when no step was logged, so a caller that takes back() must be sure that DoInit got at
// least to its first step. Lines of an earlier start count too until ClearLoggedLines is called.
std::vector<int> StepsRun() {
    std::vector<int> steps;
    for (const LoggedLine& line : LoggedLines()) {
        int step = 0;
        if (line.channel == 7 && std::sscanf(line.text.c_str(), "DoInit step %d", &step) == 1) steps.push_back(step);
    }
    return steps;
}

// The exit code of a call that must end the process.
template <typename F>
int ExitCodeOf(F&& f) {
    // This needs the backend to throw ExitCalled in place of ending the process. If f returns
    // normally, the failure is recorded here and -1 comes back, so a caller that only expects a
    // code other than 0 still fails.
    try {
        f();
    } catch (const plat::headless::ExitCalled& e) {
        return e.code;
    }
    ADD_FAILURE() << "the process was expected to end";
    return -1;
}

class StartupTest : public ::testing::Test {
protected:
    // The program keeps its state in globals that outlive a test, so those that start-up depends
    // on are put back by hand. The demo data is copied afresh, which lets a test delete or damage
    // files freely.
    void SetUp() override {
        // The program as it starts: alive, never activated, the default
        // player name (an earlier test may have ended it or read a name).
        gAppAlive = 1;
        gFirstActivation = 1;
        gActivatePulse = 0;
        gGraphicsReady = 0;
        std::strcpy(gPlayerName, "Kestra Player");
        CopyDemoData(folder_);
        plat::headless::SetProgramFolder(folder_.Path());
    }
    void TearDown() override {
        // Whatever a test left standing is released as the orderly exit would.
        ReleaseAll();
        // The pointer is cleared with the free so that neither the next start nor the next
        // TearDown meets a stale one. A test that never got as far as the version text frees null,
        // which does nothing.
        std::free(gVersionText);
        gVersionText = nullptr;
    }

    TempFolder folder_;
};

TEST_F(StartupTest, TheOpeningMovieFromTheCurrentFolderEndsOnAKeyWithTheTitle) {
    // The movie is found relative to the current folder: the demo copy's.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    // The wait and the key are queued before DoInit runs and are consumed while it plays the
    // movie, so the key comes about 500 ms of virtual time into the script.
    plat::headless::WaitMs(500);
    plat::headless::KeyDown(VK_SPACE, ' ');
    const DWORD start = plat::headless::Clock();
    const int result = DoInit(nullptr, SW_SHOW);
    const DWORD took = plat::headless::Clock() - start;
    // The old folder comes back before the first assertion that can leave the test. Otherwise a
    // failed start would leave later tests running in a temporary folder.
    std::filesystem::current_path(before);
    ASSERT_EQ(result, 1);
    // A movie that was not found would also satisfy the time limit below, so this check rules that
    // case out first.
    EXPECT_FALSE(WasLogged("no movie")) << "the demo's opening movie is there";
    EXPECT_TRUE(plat::headless::ScriptDone()) << "the key went to the movie";
    EXPECT_LT(took, 3000u) << "the movie of four seconds ended early";
    EXPECT_EQ(gBink, nullptr);
    EXPECT_EQ(gGameMode, GAME_TITLE) << "the title follows the movie";
}

TEST_F(StartupTest, RunsEveryStepInOrderAndIsReadyToPlay) {
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);

    std::vector<int> expected;
    for (int step = 1; step <= 37; ++step) expected.push_back(step);
    // Comparing the whole list catches a step that is skipped, repeated or out of order, which a
    // check of the last step alone would miss.
    EXPECT_EQ(StepsRun(), expected);

    // The window is up and active, the display is 565, the work surfaces are counted.
    EXPECT_NE(gMainWindow, nullptr);
    EXPECT_TRUE(gGameActive);
    EXPECT_NE(gDirectDraw1, nullptr);
    EXPECT_EQ(gIs555, 0);
    // In 565 this is red 31, green 0, blue 31: full magenta.
    EXPECT_EQ(gSurfaceColorKey, 0xF81F);
    ASSERT_NE(gMapBackSurface, nullptr);
    EXPECT_EQ(gMapBackSurface->Width(), 2560);
    EXPECT_EQ(gMapBackSurface->Height(), 2400);
    // Two surfaces of the map's size at two bytes a pixel: 2 * 2560 * 2400 * 2 = 24,576,000 bytes
    // as the lower bound.
    EXPECT_GE(gMemInUse, 2u * 2560u * 2400u * 2u);
    EXPECT_EQ(gScreenTarget.right, 800);
    // The map target's right and bottom name the last pixel, not the size: 2560 - 1 = 2559 and
    // 2400 - 1 = 2399.
    EXPECT_EQ(gMapTarget.right, 2559);
    EXPECT_EQ(gMapTarget.bottom, 2399);
    EXPECT_EQ(gTooltipTarget.surface, gTooltipSurface);

    // Data loaded, tables filled, title entered, defaults read.
    EXPECT_GT(gNumEquipment, 1);
    EXPECT_NE(gGuiText[0], nullptr);
    EXPECT_NE(gSpecialNames[0], nullptr);
    EXPECT_NE(gLoadSaveText[0], nullptr);
    EXPECT_EQ(gGameMode, GAME_TITLE);
    EXPECT_EQ(gMovingObjects[0], -1);
    EXPECT_EQ(gMovingObjects[kMovingObjectSlots - 1], -1);
    EXPECT_EQ(gForcedWinner, 255);
    EXPECT_NE(gAppGuid, nullptr);
    ASSERT_NE(gVersionText, nullptr);
    EXPECT_GT(std::strlen(gVersionText), 0u);

    // The writable folders exist after start-up.
    EXPECT_TRUE(folder_.Exists("save"));
    EXPECT_TRUE(folder_.Exists("userscen"));
    EXPECT_TRUE(folder_.Exists("save/armies"));
}

TEST_F(StartupTest, SaveHeaderHoldsTheBuildDate) {
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    const char text[] = "Tue May 25 09:15:06 1999\n\n";
    // 24 characters of date, two newlines and the terminating zero make 27, so the comparison
    // below covers the terminator as well.
    ASSERT_EQ(sizeof text, 27u);
    EXPECT_EQ(std::memcmp(gSaveHeader, text, sizeof text), 0);
    // Bytes 27 to 50 are padding and must be zero, for the byte at 51 is the next one with a
    // value.
    for (int i = 27; i < 51; ++i) EXPECT_EQ(gSaveHeader[i], 0) << "byte " << i;
    EXPECT_EQ(gSaveHeader[51], 1);
}

TEST_F(StartupTest, MissingArchiveEndsSilentlyBeforeTheDisplay) {
    std::remove((folder_.Path() + "/kstdemo.dat").c_str());
    const ExpectLogErrors expected{"kstdemo.dat is missing or unreadable", "DoInit : unable to init fast file"};
    // A missing archive makes DoInit return 0 instead of ending the process, hence the plain call
    // without ExitCodeOf. It stops at step 11, before DirectDraw is created at step 15.
    EXPECT_EQ(DoInit(nullptr, SW_SHOW), 0);
    std::vector<int> steps = StepsRun();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), 11);
    EXPECT_EQ(gDirectDraw1, nullptr);
    EXPECT_TRUE(plat::headless::MessageBoxes().empty());
}

TEST_F(StartupTest, MissingOrShortEquipmentFailsWithCode15AfterTheDisplayWasSetUp) {
    struct Case {
        const char* name;
        bool cut;  // else removed
        const char* reason;
    };
    const Case cases[] = {
        {"missing", false, "Unable to open file"},
        {"a record short", true, "holds 2 whole records of its 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is a start of its own. The log is cleared too, so that the last step read
        // below belongs to this case and not to the one before.
        plat::headless::Reset();
        plat::headless::ThrowOnExit();
        plat::headless::SetProgramFolder(folder_.Path());
        ClearLoggedLines();
        const std::string path = folder_.Path() + "/DemoEqp.eqp";
        std::remove(path.c_str());
        if (c.cut) {
            // A count of 3 with two records and a half.
            std::vector<uint8_t> bytes = {3, 0};
            // The resize keeps the two count bytes and fills the rest with ones: 2 + 136 + 30 =
            // 168 bytes. After the count 166 remain, which is two records of 68 and 30 bytes over,
            // while the count promises 3.
            bytes.resize(2 + 68 * 2 + 30, 1);
            folder_.Write("DemoEqp.eqp", bytes);
        }
        // The comma closes the number, so that a code such as 150 would not pass for 15.
        const ExpectLogErrors expected{c.reason, "InitFail 15,"};
        EXPECT_NE(ExitCodeOf([] { DoInit(nullptr, SW_SHOW); }), 0);
        EXPECT_EQ(StepsRun().back(), 28);
        // Everything start-up made is released again, the display with it.
        EXPECT_EQ(gDirectDraw1, nullptr);
        EXPECT_EQ(gMapBackSurface, nullptr);
        EXPECT_EQ(gMemInUse, 0u);
        // A failed start must not write the settings file, unlike an exit after a completed start.
        EXPECT_FALSE(folder_.Exists("kst.int"));
    }
}

TEST_F(StartupTest, DisplayFailuresEndWithTheDisplayResult) {
    struct Case {
        const char* call;
        int occurrence;
        int lastStep;
    };
    // The occurrence picks which call of that name fails. The first CreateSurface belongs to step
    // 19, while the second and the fifth both fall in step 21, so a failure there is tried with
    // fewer and with more surfaces already made.
    const Case cases[] = {
        {"DirectDrawCreate", 1, 15}, {"SetCooperativeLevel", 1, 16}, {"QueryInterface2", 1, 17},
        {"SetDisplayMode", 1, 18},   {"CreateSurface", 1, 19},       {"CreateSurface", 2, 21},
        {"CreateSurface", 5, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.occurrence));
        plat::headless::Reset();
        plat::headless::ThrowOnExit();
        plat::headless::SetProgramFolder(folder_.Path());
        ClearLoggedLines();
        // The failure is armed after Reset and before DoInit, and each case arms its own. The same
        // result is used for every call, so the log line must carry the display's result and not a
        // code of the step.
        plat::headless::FailDisplayCall(c.call, c.occurrence, DDERR_INVALIDMODE);
        const ExpectLogErrors expected{"InitFail " + std::to_string(DDERR_INVALIDMODE) + ","};
        // The map surface's failure says so on its own line (checked below).
        const AllowLogErrors mapSurface{"could not create map surface"};
        EXPECT_NE(ExitCodeOf([] { DoInit(nullptr, SW_SHOW); }), 0);
        EXPECT_EQ(StepsRun().back(), c.lastStep);
        // A start-up that stopped half way releases exactly what it made.
        EXPECT_EQ(gDirectDraw1, nullptr);
        EXPECT_EQ(gMemInUse, 0u);
    }
}

TEST_F(StartupTest, MapSurfaceFailureIsLogged) {
    // The second CreateSurface is the one for the map surface.
    plat::headless::FailDisplayCall("CreateSurface", 2, DDERR_OUTOFMEMORY);
    const ExpectLogErrors expected{"could not create map surface", "InitFail"};
    EXPECT_NE(ExitCodeOf([] { DoInit(nullptr, SW_SHOW); }), 0);
}

TEST_F(StartupTest, ColourDepthWarning) {
    struct Case {
        int bits;
        bool palette;
        int answer;
        const char* depthText;
        bool goesOn;
    };
    // The answer decides: Yes lets the start finish, No ends it with code 666. In the last case
    // the palette flag makes the warning speak of 8 bits although 32 is passed.
    const Case cases[] = {
        {32, false, IDYES, "bit depth of 32.", true},
        {24, false, IDNO, "bit depth of 24.", false},
        {32, true, IDNO, "bit depth of 8.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depthText);
        // The case answered with Yes leaves a fully started program behind, which has to be
        // released before the backend is reset for the next one.
        ReleaseAll();
        plat::headless::Reset();
        plat::headless::ThrowOnExit();
        plat::headless::SetProgramFolder(folder_.Path());
        ClearLoggedLines();
        plat::headless::SetDisplayDepth(c.bits, c.palette);
        plat::headless::AnswerMessageBox(c.answer);
        if (c.goesOn) {
            EXPECT_EQ(DoInit(nullptr, SW_SHOW), 1);
        } else {
            const ExpectLogErrors expected{"InitFail 666,"};
            EXPECT_NE(ExitCodeOf([] { DoInit(nullptr, SW_SHOW); }), 0);
        }
        // Exactly one question is asked per start. The assertion also guards the access to the
        // first entry below.
        ASSERT_EQ(plat::headless::MessageBoxes().size(), 1u);
        const auto& box = plat::headless::MessageBoxes()[0];
        EXPECT_EQ(box.caption, "WARNING");
        EXPECT_NE(box.text.find(c.depthText), std::string::npos) << box.text;
        // Only the Yes/No bits are compared, so the box may carry an icon or other flags as well.
        EXPECT_EQ(box.type & MB_YESNO, MB_YESNO);
    }
}

TEST_F(StartupTest, SixteenBitDesktopAsksNothing) {
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    EXPECT_TRUE(plat::headless::MessageBoxes().empty());
}

TEST_F(StartupTest, OrderlyExitWritesTheSettingsAndEndsWithCodeZero) {
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    EXPECT_FALSE(folder_.Exists("kst.int"));
    EXPECT_EQ(ExitCodeOf([] { endgame(__LINE__, __FILE__); }), 0);
    std::vector<uint8_t> settings = folder_.Read("kst.int");
    const size_t nameLength = std::strlen("Kestra Player") + 1;
    // The name is 13 characters and its zero, 14 in all, so the file has 30 bytes. The length is a
    // low-byte-first word at offset 13, and the scroll step is the last byte, after the name, so
    // its offset moves with the name's length.
    ASSERT_EQ(settings.size(), 16 + nameLength);
    EXPECT_EQ(settings[0] | settings[1] << 8, 80);   // music volume
    EXPECT_EQ(settings[2] | settings[3] << 8, 100);  // sound volume
    EXPECT_EQ(settings[13] | settings[14] << 8, static_cast<int>(nameLength));
    EXPECT_EQ(settings.back(), 16);  // scroll step
    EXPECT_EQ(gDirectDraw1, nullptr);
    EXPECT_EQ(gAppAlive, 0);
}

TEST_F(StartupTest, EndgameBeforeTheDisplayOnlyMarksTheEnd) {
    // Without a display endgame returns to its caller and writes no settings, so it is called
    // directly here. ExitError still ends the process afterwards, with code 1.
    endgame(__LINE__, __FILE__);
    EXPECT_EQ(gAppAlive, 0);
    EXPECT_FALSE(folder_.Exists("kst.int"));
    const ExpectLogErrors expected{"ExitError : test"};
    EXPECT_EQ(ExitCodeOf([] { ExitError("test"); }), 1);
}

TEST_F(StartupTest, ExitErrorAfterStartUpEndsInOrderWithAnErrorCode) {
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    const ExpectLogErrors expected{"ExitError : no receipt"};
    EXPECT_EQ(ExitCodeOf([] { ExitError("no receipt"); }), 1);
    // The error changes only the exit code: the settings are saved as in an orderly exit.
    EXPECT_TRUE(folder_.Exists("kst.int"));
}

TEST_F(StartupTest, ClosingTheWindowEndsTheProgramInOrder) {
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    plat::headless::CloseWindow();
    int exitCode = -1;
    int code = ExitCodeOf([&] {
        // The close takes effect inside a pass of the main loop, which must end the process
        // itself. A pass that returns false, or 1000 passes without an end, let the lambda return,
        // and ExitCodeOf reports that as a failure.
        for (int pass = 0; pass < 1000; ++pass) {
            if (!MainLoopPass(&exitCode)) return;
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(folder_.Exists("kst.int"));
}

TEST_F(StartupTest, SettingsFileIsReadAtStartUp) {
    // Options and the name a player chose last time come back.
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    gSettings.musicVolume = 30;
    gFogOfWar = 0;
    std::strcpy(gPlayerName, "Arvel");
    ASSERT_EQ(SaveSettingsFile(), 1);
    ReleaseAll();

    plat::headless::Reset();
    plat::headless::ThrowOnExit();
    plat::headless::SetProgramFolder(folder_.Path());
    // The record and the name in memory are overwritten between the two starts, so that the volume
    // of 30 and the name can only come back from the file. The folder is not copied again, for
    // that file lies in it.
    gSettings = SettingsRecord{};
    std::strcpy(gPlayerName, "Kestra Player");
    ASSERT_EQ(DoInit(nullptr, SW_SHOW), 1);
    EXPECT_EQ(gSettings.musicVolume, 30);
    EXPECT_EQ(gFogOfWar, 0);
    EXPECT_STREQ(gPlayerName, "Arvel");
}

TEST_F(StartupTest, SecondInstanceBringsTheFirstForwardAndLeaves) {
    plat::headless::SimulateOtherInstance(gWindowClassName, gWindowTitle);
    // With another instance present WinMain returns 0 before DoInit logs its first step, so no
    // window is made and there is nothing to release.
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
    EXPECT_GE(plat::headless::RaiseRequests(), 1);
    EXPECT_EQ(gMainWindow, nullptr);
    EXPECT_TRUE(StepsRun().empty());
}

TEST_F(StartupTest, WinMainReportsAFailedStart) {
    std::remove((folder_.Path() + "/kstdemo.dat").c_str());
    const ExpectLogErrors expected{"kstdemo.dat is missing or unreadable", "DoInit : unable to init fast file"};
    // DoInit reports this failure by returning 0, and WinMain has to turn it into a code other
    // than 0, since 0 is what a second instance leaves with.
    EXPECT_NE(WinMain(nullptr, nullptr, nullptr, SW_SHOW), 0);
}

}  // namespace
