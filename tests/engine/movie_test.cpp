// The movie players in the program's window on the virtual clock: the
// opening movie shows its frames in order at (80, 164) and ends at its last
// frame, a key or a mouse-button release ends it early, losing the focus
// pauses it with its sound, and a missing or damaged file ends the player at
// once with the screen it interrupted back; the other player centres small
// movies, refuses large ones and draws only while the window has the focus.
#include "engine/audio.h"
#include "engine/game_modes.h"
#include "engine/modal_loops.h"
#include "engine/movie.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "tests/engine/modal_fixture.h"
#include "tests/support/log_check.h"
#include "tests/support/temp_folder.h"
#include "tools/movie_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The frame length also fixes the timings the tests expect: six frames fall due at 0, 100, 200,
// 300, 400 and 500 ms, so a whole movie takes at least 500 ms.
constexpr uint32_t kFrameMicros = 100000;  // 10 frames a second
constexpr int kFrames = 6;

// Colour i is (i * 40, 0, 0): frame f is all index f + 1.
std::vector<uint8_t> RedPalette() {
    // A palette is 256 colours of three bytes, red first. The seven entries set here are index 0,
    // which stays black, and one for each of the six frames; the largest red is 6 * 40 = 240,
    // which still fits a byte.
    std::vector<uint8_t> p(768, 0);
    for (size_t i = 0; i < 7; ++i) p[i * 3] = static_cast<uint8_t>(i * 40);
    return p;
}

// Gives the 16-bit pixel a frame should leave on the screen: the top five bits of the palette's
// red, moved to bits 11 to 15. Frame 0 has red 40, 40 >> 3 is 5, and 5 << 11 is 0x2800; frame 5
// has red 240 and gives 0xF000.
uint16_t FrameColour(int f) { return static_cast<uint16_t>((((f + 1) * 40) >> 3) << 11); }

// A movie of solid frames, with a second of sound when asked.
std::vector<uint8_t> SolidMovie(int w, int h, bool sound) {
    tools::MovieWriter writer(w, h, kFrameMicros);
    const std::vector<uint8_t> palette = RedPalette();
    for (int f = 0; f < kFrames; ++f) {
        // Each frame is one index repeated w * h times, so two sample pixels are enough to tell
        // which frame is showing. The palette goes in with the first frame only; the later ones
        // pass null.
        writer.AddFrame(std::vector<uint8_t>(static_cast<size_t>(w) * h, static_cast<uint8_t>(f + 1)),
                        f == 0 ? palette.data() : nullptr);
    }
    if (sound) {
        // A RIFF WAVE image of one second of 8-bit silence at 11,025 Hz.
        std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 0, 0, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm',  't',
                                     ' ', 16,  0,   0,   0, 1, 0,   1,   0,   0x11, 0x2B, 0,    0,   0x11, 0x2B,
                                     0,   0,   1,   0,   8, 0, 'd', 'a', 't', 'a',  0x11, 0x2B, 0,   0};
        // The header gives 0x2B11, or 11025, as its data size, so exactly that many samples must
        // follow its 44 bytes. Unsigned 8-bit sound is silent at 128, not at 0.
        wave.resize(wave.size() + 11025, 128);
        // The RIFF size leaves out the first eight bytes, the tag and the size itself: 44 + 11025
        // - 8 = 11061, stored low byte first at offset 4.
        const auto riffSize = static_cast<uint32_t>(wave.size() - 8);
        for (int i = 0; i < 4; ++i) wave[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
        writer.SetSound(std::move(wave));
    }
    return writer.Finish();
}

class MovieTest : public ModalTest {
protected:
    void SetUp() override {
        ModalTest::SetUp();
        plat::ShowWindow(window_, SW_SHOW);
        folder_.Write("open.bik", SolidMovie(64, 32, /*sound=*/false));
        path_ = folder_.GamePath() + "open.bik";
    }
    void TearDown() override {
        // Runs after each test, though only the focus test calls InitAudio, so that an assertion
        // failing there can't leave the audio open for the next test.
        ShutdownAudio();
        ModalTest::TearDown();
    }
    // Reads the screen as rows of 800 pixels without a bounds check, so callers must stay inside
    // 800 x 600.
    uint16_t Pixel(int x, int y) const { return gPrimarySurface->Pixels()[y * 800 + x]; }

    TempFolder folder_;
    std::string path_;
};

TEST_F(MovieTest, TheOpeningMovieShowsItsFramesInOrderAndEndsAtTheLast) {
    // The test does by hand what the player needs before PlayBinkFrame: the done flag cleared, the
    // movie and its buffer open, and the offset set. With no message loop in between, each call
    // shows the next frame.
    gBinkDone = 0;
    gBink = plat::BinkOpen(path_.c_str(), 0);
    ASSERT_NE(gBink, nullptr) << plat::BinkGetError();
    gBinkBuffer = plat::BinkBufferOpen(window_, gBink->Width, gBink->Height, 0);
    plat::BinkBufferSetOffset(gBinkBuffer, kBinkOffsetX, kBinkOffsetY);
    for (int f = 0; f < kFrames; ++f) {
        // Checked before each frame, so the flag must still be 0 after five frames and turn 1
        // during the sixth call, not sooner.
        EXPECT_EQ(gBinkDone, 0) << "before frame " << f;
        PlayBinkFrame(window_);
        EXPECT_EQ(Pixel(80, 164), FrameColour(f)) << "frame " << f << " at the picture's corner";
        // The picture is 64 x 32, so its last pixel is (80 + 63, 164 + 31) = (143, 195).
        EXPECT_EQ(Pixel(80 + 63, 164 + 31), FrameColour(f)) << "frame " << f << " at its far corner";
    }
    EXPECT_EQ(gBinkDone, 1) << "the last frame ends the movie";
    EXPECT_EQ(Pixel(79, 164), 0) << "nothing left of the picture";
    // The globals are cleared after closing, since a later test would otherwise find pointers to a
    // closed movie and buffer.
    plat::BinkClose(gBink);
    plat::BinkBufferClose(gBinkBuffer);
    gBink = nullptr;
    gBinkBuffer = nullptr;
}

TEST_F(MovieTest, PlayedToItsEndOnTheClockThenTheInterruptedScreenReturns) {
    const DWORD start = plat::timeGetTime();
    PlayBinkMovie(path_.c_str(), 1);
    const DWORD took = plat::timeGetTime() - start;
    EXPECT_GE(took, (kFrames - 1) * 100u) << "the last frame falls due 500 ms after the first";
    // The upper limit is 700 ms: 500 up to the last frame, and 200 for the player to notice the
    // end and leave.
    EXPECT_LT(took, kFrames * 100u + 100u);
    EXPECT_EQ(gGameMode, GAME_TITLE) << "the previous mode returns";
    EXPECT_EQ(gBink, nullptr);
    EXPECT_EQ(gBinkBuffer, nullptr);
}

TEST_F(MovieTest, AKeyOrAMouseReleaseEndsTheMovie) {
    struct Case {
        const char* name;
        void (*input)();
    };
    const Case cases[] = {
        {"a key", [] { plat::headless::Press(VK_SPACE, ' '); }},
        {"a left release", [] { plat::headless::Click(300, 300); }},
        {"a right release", [] { plat::headless::Click(300, 300, /*right=*/true); }},
    };
    for (const Case& c : cases) {
        // The wait and the input are set up before the movie starts, because PlayBinkMovie returns
        // only once the movie is over. The input arrives while the movie plays, about 150 ms in.
        plat::headless::WaitMs(150);
        c.input();
        const DWORD start = plat::timeGetTime();
        PlayBinkMovie(path_.c_str(), 1);
        // An unbroken movie needs at least 500 ms, so a time under 300 ms can only mean that the
        // input ended it.
        EXPECT_LT(plat::timeGetTime() - start, 300u) << c.name << " ends the movie before its last frame";
        EXPECT_EQ(gGameMode, GAME_TITLE) << c.name;
    }
}

TEST_F(MovieTest, LosingTheFocusPausesTheMovieAndItsSound) {
    ASSERT_TRUE(InitAudio());
    folder_.Write("sound.bik", SolidMovie(64, 32, /*sound=*/true));
    // These four calls lay out what happens during the movie: 100 ms of play, 2000 ms without the
    // focus, then the focus again. The start time is read after them, yet the pause must show in
    // the measured time: 2000 + 500 = 2500 ms at least.
    plat::headless::WaitMs(100);
    plat::headless::Activate(/*active=*/false);
    plat::headless::WaitMs(2000);
    plat::headless::Activate(/*active=*/true);
    const DWORD start = plat::timeGetTime();
    PlayBinkMovie((folder_.GamePath() + "sound.bik").c_str(), 1);
    EXPECT_GE(plat::timeGetTime() - start, 2000u + (kFrames - 1) * 100u) << "the pause is added to the playing time";
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

TEST_F(MovieTest, AMissingOrDamagedMovieEndsThePlayerAtOnce) {
    PlayBinkMovie((folder_.GamePath() + "none.bik").c_str(), 1);
    EXPECT_TRUE(WasLogged("no movie", kLogNotes)) << "a missing movie is noted, not an error";
    EXPECT_EQ(gGameMode, GAME_TITLE);

    std::vector<uint8_t> damaged = SolidMovie(64, 32, /*sound=*/false);
    // The rest of the file stays whole, so the refusal must come from the check of the picture
    // size and not from a file that can't be recognised.
    damaged[6] = 0;  // no width
    folder_.Write("bad.bik", damaged);
    {
        const ExpectLogErrors expected{"movie refused", "picture size"};
        PlayBinkMovie((folder_.GamePath() + "bad.bik").c_str(), 1);
    }
    EXPECT_EQ(gGameMode, GAME_TITLE);
    {
        const ExpectLogErrors expected{"movie refused", "not a movie"};
        folder_.Write("bad.smk", std::vector<uint8_t>(100, 'x'));
        PlaySmack((folder_.GamePath() + "bad.smk").c_str(), 1);
    }
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

TEST_F(MovieTest, TheOtherPlayerCentresSmallMoviesAndRefusesLargeOnes) {
    struct Case {
        int width, height;
        int16_t x, y;
    };
    // The corner is half of what is left of 640 x 480: for 320 x 240 that is (640 - 320) / 2 = 160
    // and (480 - 240) / 2 = 120, and for 640 x 200 it is 0 and 140.
    const Case cases[] = {{640, 480, 0, 0}, {320, 240, 160, 120}, {640, 200, 0, 140}};
    // After the movie the display's palette is set again, which the 16-bit display has not.
    const AllowLogErrors noPalette{"NormalPalette : could not set entries"};
    for (const Case& c : cases) {
        folder_.Write("m.smk", SolidMovie(c.width, c.height, /*sound=*/false));
        PlaySmack((folder_.GamePath() + "m.smk").c_str(), 1);
        EXPECT_EQ(gSmackX, c.x) << c.width << " x " << c.height;
        EXPECT_EQ(gSmackY, c.y) << c.width << " x " << c.height;
        EXPECT_EQ(gSmackShown, 1);
        EXPECT_EQ(gGameMode, GAME_TITLE);
    }
    // One column too wide, while the height is well within the limit, so the width alone must
    // cause the refusal.
    folder_.Write("big.smk", SolidMovie(641, 20, /*sound=*/false));
    {
        const ExpectLogErrors expected{"larger than 640 x 480"};
        // The movies before this one left the flag at 1; without the reset the check below could
        // not tell whether the large one was shown.
        gSmackShown = 0;
        PlaySmack((folder_.GamePath() + "big.smk").c_str(), 1);
    }
    EXPECT_EQ(gSmackShown, 0);
    EXPECT_EQ(gGameMode, GAME_TITLE);
}

TEST_F(MovieTest, TheOtherPlayerDrawsAtItsCornerOnlyWithTheFocus) {
    folder_.Write("m.smk", SolidMovie(320, 240, /*sound=*/false));
    gSmack = plat::SmackOpen((folder_.GamePath() + "m.smk").c_str(), 0, -1);
    ASSERT_NE(gSmack, nullptr);
    // The corner is set here because the movie is opened directly, without PlaySmack, which would
    // work it out.
    gSmackX = 160;
    gSmackY = 120;
    gSmackDone = 0;
    plat::headless::Activate(/*active=*/false);
    // The player learns of the focus change from window messages, so they must be handled before
    // DoAdvance is called.
    PumpAllMessages();
    DoAdvance(window_);
    EXPECT_EQ(gSmack->FrameNum, 0u) << "without the focus nothing is drawn or advanced";
    EXPECT_EQ(Pixel(160, 120), 0);
    plat::headless::Activate(/*active=*/true);
    PumpAllMessages();
    DoAdvance(window_);
    EXPECT_EQ(Pixel(160, 120), FrameColour(0));
    // The last pixel of 320 x 240 at (160, 120) is (479, 359); the two checks after it look just
    // outside opposite corners.
    EXPECT_EQ(Pixel(479, 359), FrameColour(0));
    EXPECT_EQ(Pixel(159, 120), 0);
    EXPECT_EQ(Pixel(480, 360), 0);
    EXPECT_EQ(gSmack->FrameNum, 1u);
    // One frame has been drawn already, so five more calls reach the sixth and last.
    for (int f = 1; f < kFrames; ++f) DoAdvance(window_);
    EXPECT_EQ(gSmackDone, 1) << "the last frame ends the movie";
    EXPECT_EQ(Pixel(300, 200), FrameColour(kFrames - 1));
    plat::SmackClose(gSmack);
    gSmack = nullptr;
}

TEST_F(MovieTest, TheMovieWindowProceduresEndOnInputAndKeepTheOffset) {
    gGameMode = GAME_BINK_MOVIE;
    gBinkDone = 0;
    gBinkBuffer = plat::BinkBufferOpen(window_, 10, 10, 0);
    WINDOWPOS pos = {window_, nullptr, 5, 6, 800, 600, 0};
    EXPECT_EQ(BinkMovieWndProc(window_, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos)), 0);
    EXPECT_EQ(pos.x, 5) << "the software buffer needs no alignment";
    // The offset is moved away first, so that the next checks pass only if the window procedure
    // puts it back.
    plat::BinkBufferSetOffset(gBinkBuffer, 0, 0);
    BinkMovieWndProc(window_, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(gBinkBuffer->WindowX, kBinkOffsetX);
    EXPECT_EQ(gBinkBuffer->WindowY, kBinkOffsetY);
    // A result of 1 tells Windows that the background is dealt with, so it isn't painted over the
    // picture.
    EXPECT_EQ(BinkMovieWndProc(window_, WM_ERASEBKGND, 0, 0), 1);
    BinkMovieWndProc(window_, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(gBinkDone, 1);
    plat::BinkBufferClose(gBinkBuffer);
    gBinkBuffer = nullptr;

    gSmackDone = 0;
    EXPECT_EQ(MovieWndProc(window_, WM_ERASEBKGND, 0, 0), 1);
    MovieWndProc(window_, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(gSmackDone, 1);
    gGameMode = GAME_TITLE;
}

}  // namespace
