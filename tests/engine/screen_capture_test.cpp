// Screenshots: "screen%d.bmp" in the program folder with the back buffer's
// picture, and F11 taking one only in the modes of the default screen
// procedure.
#include "engine/game_modes.h"
#include "engine/screen_capture.h"
#include "app/main_loop.h"
#include "foundation/paths.h"
#include "platform/headless.h"
#include "tests/engine/display_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ScreenCapture : public DisplayTest {
protected:
    // Screenshots go to the program folder, so it is pointed at the test's own temporary folder
    // before InitGamePaths takes it over into gProgramDir. The counter is a global that outlives a
    // test and has to restart at 0 for the names to begin with screen0.bmp.
    void SetUp() override {
        DisplayTest::SetUp();
        plat::headless::SetProgramFolder(folder_.Path());
        ASSERT_TRUE(InitGamePaths());
        gCaptureCount = 0;
    }

    // Copies the bytes out because header fields sit at offsets such as 2 and 10, which are not
    // aligned for a 32-bit read.
    template <typename T>
    static T Field(const std::vector<uint8_t>& file, size_t offset) {
        T value;
        std::memcpy(&value, file.data() + offset, sizeof value);
        return value;
    }

    // Blue, green and red of screen pixel (x, y) in a written file.
    static std::vector<uint8_t> FilePixel(const std::vector<uint8_t>& file, int x, int y) {
        // A 54-byte header, then rows of 800 * 3 = 2400 bytes from the bottom up; 2400 divides by
        // four, so rows need no padding. Pixel (799, 0) starts at 54 + 599 * 2400 + 2397 = 1440051
        // and is the last in the file.
        const size_t at = 54 + static_cast<size_t>(599 - y) * 2400 + static_cast<size_t>(x) * 3;
        return {file[at], file[at + 1], file[at + 2]};
    }

    TempFolder folder_;
};

TEST_F(ScreenCapture, WritesNumberedBitmapsWithTheirHeaders) {
    CaptureScreen();
    CaptureScreen();
    CaptureScreen();
    EXPECT_EQ(gCaptureCount, 3);
    for (const char* name : {"screen0.bmp", "screen1.bmp", "screen2.bmp"}) {
        const std::vector<uint8_t> file = folder_.Read(name);
        // 54 + 800 * 600 * 3 bytes.
        ASSERT_EQ(file.size(), 1440054u) << name;
        EXPECT_EQ(file[0], 'B');
        EXPECT_EQ(file[1], 'M');
        EXPECT_EQ(Field<uint32_t>(file, 2), 1440054u);
        EXPECT_EQ(Field<uint32_t>(file, 6), 0u) << "both reserved words";
        EXPECT_EQ(Field<uint32_t>(file, 10), 54u);
        EXPECT_EQ(Field<uint32_t>(file, 14), 40u);
        EXPECT_EQ(Field<int32_t>(file, 18), 800);
        EXPECT_EQ(Field<int32_t>(file, 22), 600);
        EXPECT_EQ(Field<uint16_t>(file, 26), 1);
        EXPECT_EQ(Field<uint16_t>(file, 28), 24);
        // The header's last six fields, from the compression on, are zero: an uncompressed picture
        // with no palette.
        for (size_t offset = 30; offset < 54; offset += 4) EXPECT_EQ(Field<uint32_t>(file, offset), 0u) << offset;
    }
    EXPECT_FALSE(folder_.Exists("screen3.bmp"));
}

TEST_F(ScreenCapture, StoresTheScreenBottomRowFirstInBlueGreenRed) {
    FillPixels(gBackSurface, [](int, int) { return uint16_t{0x0000}; });
    gBackSurface->Pixels()[0] = 0xFFFF;                // top-left: white
    gBackSurface->Pixels()[799] = 0xF800;              // top-right: red
    gBackSurface->Pixels()[599 * 800] = 0x07E0;        // bottom-left: green
    gBackSurface->Pixels()[300 * 800 + 400] = 0x001F;  // blue
    gBackSurface->Pixels()[300 * 800 + 401] = 0x8410;  // grey
    CaptureScreen();
    const std::vector<uint8_t> file = folder_.Read("screen0.bmp");
    ASSERT_EQ(file.size(), 1440054u);
    // Five and six bits are shifted up with zeros below: 31 << 3 = 248 and 63 << 2 = 252, so white
    // does not reach 255. The grey 0x8410 has 16, 32 and 16, which give 128 three times.
    EXPECT_EQ(FilePixel(file, 0, 0), (std::vector<uint8_t>{248, 252, 248}));
    EXPECT_EQ((std::vector<uint8_t>{file[54 + 599 * 2400], file[55 + 599 * 2400], file[56 + 599 * 2400]}),
              (std::vector<uint8_t>{248, 252, 248}))
        << "the top-left pixel is the first of the last row";
    EXPECT_EQ(FilePixel(file, 799, 0), (std::vector<uint8_t>{0, 0, 248}));
    EXPECT_EQ((std::vector<uint8_t>{file[54], file[55], file[56]}), (std::vector<uint8_t>{0, 252, 0}))
        << "the bottom-left pixel comes first";
    EXPECT_EQ(FilePixel(file, 400, 300), (std::vector<uint8_t>{248, 0, 0}));
    EXPECT_EQ(FilePixel(file, 401, 300), (std::vector<uint8_t>{128, 128, 128}));
    EXPECT_EQ(FilePixel(file, 5, 5), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(ScreenCapture, Expands555PixelsOnA555Display) {
    // The fixture opened a 565 display; it has to be closed before one of the other format takes
    // its place.
    TearDown();
    OpenDisplay(1);
    FillPixels(gBackSurface, [](int, int) { return uint16_t{0x7FFF}; });
    gBackSurface->Pixels()[1] = 0x7C00;
    gBackSurface->Pixels()[2] = 0x03E0;
    CaptureScreen();
    const std::vector<uint8_t> file = folder_.Read("screen0.bmp");
    ASSERT_EQ(file.size(), 1440054u);
    // Green has five bits here, so white gives 248 in it too. Read as 565, 0x7FFF would give a red
    // of 15 << 3 = 120 instead.
    EXPECT_EQ(FilePixel(file, 0, 0), (std::vector<uint8_t>{248, 248, 248}));
    EXPECT_EQ(FilePixel(file, 1, 0), (std::vector<uint8_t>{0, 0, 248}));
    EXPECT_EQ(FilePixel(file, 2, 0), (std::vector<uint8_t>{0, 248, 0}));
}

TEST_F(ScreenCapture, ALockThatFailsWritesNothingAndKeepsTheCounter) {
    const ExpectLogErrors expected{"capture screen failed"};
    plat::headless::SetSurfacesLost(true);
    CaptureScreen();
    plat::headless::SetSurfacesLost(false);
    EXPECT_EQ(gCaptureCount, 0);
    EXPECT_FALSE(folder_.Exists("screen0.bmp"));
}

TEST_F(ScreenCapture, AFileThatCannotBeCreatedStillCounts) {
    const ExpectLogErrors expected{"missing\\screen0.bmp"};
    // The folder named does not exist, so the file cannot be made. The number is used up all the
    // same: the next capture, after InitGamePaths has restored the path, is screen1.bmp.
    std::snprintf(gProgramDir, sizeof gProgramDir, "%smissing\\", folder_.GamePath().c_str());
    CaptureScreen();
    EXPECT_EQ(gCaptureCount, 1);
    ASSERT_TRUE(InitGamePaths());
    CaptureScreen();
    EXPECT_TRUE(folder_.Exists("screen1.bmp"));
    EXPECT_FALSE(folder_.Exists("screen0.bmp"));
}

TEST_F(ScreenCapture, TheCounterStopsBeforeANegativeName) {
    const ExpectLogErrors expected{"capture screen failed"};
    // 32767 is the last value of a signed 16-bit counter; one more would wrap to -32768 and into
    // the file name, so the capture is refused and the counter stays.
    gCaptureCount = INT16_MAX;
    CaptureScreen();
    EXPECT_EQ(gCaptureCount, INT16_MAX);
    EXPECT_FALSE(folder_.Exists("screen32767.bmp"));
    EXPECT_FALSE(folder_.Exists("screen-32768.bmp"));
}

TEST_F(ScreenCapture, F11CapturesOnlyInModesOfTheDefaultScreenProcedure) {
    // The modes with a window procedure of their own take no screenshot.
    const int32_t modes[] = {GAME_TITLE,         GAME_POPUP_MENU, GAME_WAIT,       GAME_TEXT_INPUT,
                             GAME_SMACKER_MOVIE, GAME_MAP_EDIT,   GAME_BINK_MOVIE, GAME_MAIN};
    for (int32_t mode : modes) {
        gGameMode = mode;
        MainWndProc(nullptr, WM_KEYDOWN, VK_F11, 0);
    }
    EXPECT_EQ(gCaptureCount, 2);
    EXPECT_TRUE(folder_.Exists("screen0.bmp"));
    EXPECT_TRUE(folder_.Exists("screen1.bmp"));
    EXPECT_FALSE(folder_.Exists("screen2.bmp"));
    gGameMode = GAME_NONE;
}

}  // namespace
