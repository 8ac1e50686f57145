// The movie files and the players' calls: frames written and read back in
// order, the row codes at their limits, hostile files refused for what is
// wrong with them, frames falling due on the virtual clock with pauses left
// out, and the buffers drawing on the window's picture.
#include "platform/headless.h"
#include "platform/movie.h"
#include "platform/movie_file.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "tests/platform/recording_window.h"
#include "tests/support/temp_folder.h"
#include "tools/movie_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A palette whose colour i is (i, 255 - i, i / 2).
std::vector<uint8_t> RampPalette() {
    // 256 colours of three bytes, red first. The expected pixels below rest on it: colour 3 is (3,
    // 252, 1) and colour 250 is (250, 5, 125).
    std::vector<uint8_t> p(768);
    for (size_t i = 0; i < 256; ++i) {
        p[i * 3] = static_cast<uint8_t>(i);
        p[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        p[i * 3 + 2] = static_cast<uint8_t>(i / 2);
    }
    return p;
}

// Frame f of a w x h movie: a diagonal pattern that moves one pixel a frame,
// with a square that grows.
std::vector<uint8_t> Picture(int w, int h, int f) {
    // The width is widened before the product, so the size is not computed in int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The square covers x and y below 3f, so frame 0 has none and frame 2 has one of 6 x
            // 6. The background stays within 0 to 6 and cannot be mistaken for the square's 200.
            // Together they give the row coder both long runs and pixels that differ from their
            // neighbours.
            px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(x < f * 3 && y < f * 3 ? 200 : (x + y + f) % 7);
        }
    }
    return px;
}

// Writes a complete movie in memory without sound. The palette goes with the first frame alone,
// which the reader insists on, and the default frame time of 100,000 microseconds gives ten frames
// a second.
std::vector<uint8_t> SmallMovie(int w, int h, int frames, uint32_t micros = 100000) {
    tools::MovieWriter writer(w, h, micros);
    const std::vector<uint8_t> palette = RampPalette();
    for (int f = 0; f < frames; ++f) writer.AddFrame(Picture(w, h, f), f == 0 ? palette.data() : nullptr);
    return writer.Finish();
}

// Returns the reader's reason for refusing the file. A file that opens gives a text that matches
// none of the reasons looked for, so a check for a reason then fails with a readable message.
std::string Refusal(std::vector<uint8_t> image) {
    plat::MovieReader reader;
    std::string error;
    if (reader.Open(std::move(image), &error)) return "(opened)";
    return error;
}

// Copies the bytes instead of casting the pointer, so alignment does not matter. The file must be
// at least as long as the header.
plat::MovieFileHeader HeaderOf(const std::vector<uint8_t>& file) {
    plat::MovieFileHeader h;
    std::memcpy(&h, file.data(), sizeof h);
    return h;
}

// Overwrites four bytes in the machine's own byte order and does not check the range, so the
// offset must leave four bytes within the file.
void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); }

TEST(MovieFile, FramesReadBackInOrderAsWritten) {
    // An odd width that is no multiple of 4 makes any padding or wrong row length shift the
    // picture and fail the comparison.
    const int w = 37, h = 9, frames = 5;
    plat::MovieReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(SmallMovie(w, h, frames), &error)) << error;
    EXPECT_EQ(reader.Width(), w);
    EXPECT_EQ(reader.Height(), h);
    EXPECT_EQ(reader.FrameCount(), 5u);
    EXPECT_EQ(reader.Sound(), nullptr);
    for (int f = 0; f < frames; ++f) {
        ASSERT_TRUE(reader.DecodeNext());
        // Frames after the first are stored as changes against the one before, so a mistake in any
        // frame would also spoil those that follow.
        EXPECT_EQ(std::vector<uint8_t>(reader.Indexes(), reader.Indexes() + static_cast<size_t>(w) * h),
                  Picture(w, h, f))
            << "frame " << f;
        EXPECT_EQ(reader.PaletteChanged(), f == 0) << "only the first frame brings a palette";
    }
    EXPECT_FALSE(reader.DecodeNext()) << "nothing past the last frame";
    // The picture still holds the last frame here. Decoding after the rewind must bring back frame
    // 0 in full and not mix it with what was there.
    reader.Rewind();
    ASSERT_TRUE(reader.DecodeNext());
    EXPECT_EQ(std::vector<uint8_t>(reader.Indexes(), reader.Indexes() + static_cast<size_t>(w) * h), Picture(w, h, 0));
}

TEST(MovieFile, RowCodesAtTheirLimits) {
    struct Case {
        // before is the row as it stood in the previous frame and row is what it must become; the
        // codes describe the difference.
        const char* name;
        std::vector<uint8_t> before;
        std::vector<uint8_t> row;
    };
    std::vector<uint8_t> zeros(700, 0);
    // A code byte holds a length in its upper seven bits and the kind in its lowest bit, so one
    // run or literal reaches 127 pixels at most. 700 equal pixels have to be split over several
    // codes.
    std::vector<uint8_t> longRun(700, 9);
    std::vector<uint8_t> lateChange(700, 0);
    lateChange[600] = 4;  // a skip longer than 255
    std::vector<uint8_t> noise(700);
    // Neighbouring values differ by 37 or 38 modulo 251, so there are no runs, and the + 1 keeps
    // them from being 0, so no pixel equals the zero row before. The coder is left with nothing
    // but literals.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 37 + i / 3) % 251 + 1);
    std::vector<uint8_t> single(700, 0);
    single[0] = 1;
    single[699] = 2;  // one-pixel literals at both ends
    const Case cases[] = {
        {"an unchanged row", zeros, zeros},
        {"a run longer than 127", zeros, longRun},
        {"a skip longer than 255", zeros, lateChange},
        {"literals longer than 127", zeros, noise},
        {"single pixels at both ends", zeros, single},
        {"back to the frame before", noise, zeros},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> codes;
        tools::CodeMovieRow(c.row.data(), c.before.data(), 700, &codes);
        // The leading 0 is the frame's flags byte, saying neither key frame nor palette; the row
        // codes come straight after it.
        std::vector<uint8_t> frame = {0};
        frame.insert(frame.end(), codes.begin(), codes.end());
        // An empty string means that the frame is accepted. It is checked as a later frame, since
        // a first one without a palette would be refused.
        EXPECT_EQ(plat::CheckMovieFrame(frame.data(), frame.size(), 700, 1, /*first=*/false), "") << c.name;

        // The same pair of rows now goes through a whole file, so the writer, the opening checks
        // and the decoder are tested together.
        tools::MovieWriter writer(700, 1, 50000);
        const std::vector<uint8_t> palette = RampPalette();
        writer.AddFrame(c.before, palette.data());
        writer.AddFrame(c.row, nullptr);
        plat::MovieReader reader;
        std::string error;
        ASSERT_TRUE(reader.Open(writer.Finish(), &error)) << c.name << ": " << error;
        reader.DecodeNext();
        // The second decode works on the picture left by the first, so both calls are needed
        // before the row can be compared.
        reader.DecodeNext();
        EXPECT_EQ(std::vector<uint8_t>(reader.Indexes(), reader.Indexes() + 700), c.row) << c.name;
    }
}

TEST(MovieFile, ChangedPartAndColours) {
    tools::MovieWriter writer(8, 6, 50000);
    const std::vector<uint8_t> palette = RampPalette();
    std::vector<uint8_t> px(48, 3);
    writer.AddFrame(px, palette.data());
    // Changes pixels (5, 2) and (1, 4). The smallest rectangle around both runs from x 1 to 5 and
    // from y 2 to 4, which is the 5 x 3 at (1, 2) expected below.
    px[2 * 8 + 5] = 250;
    px[4 * 8 + 1] = 251;
    writer.AddFrame(px, nullptr);
    plat::MovieReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(writer.Finish(), &error)) << error;
    reader.DecodeNext();
    EXPECT_EQ(reader.Changed().width, 8) << "a frame with a palette changes the whole picture";
    reader.DecodeNext();
    const plat::MovieRect r = reader.Changed();
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.width, 5);
    EXPECT_EQ(r.height, 3);

    // Into a 6 x 4 buffer at (-2, 1): clipped on the left and at the bottom.
    std::vector<uint16_t> out(6 * 4, 0xAAAA);
    // The row length 12 is in bytes: 6 pixels of 2 bytes. Picture (x, y) lands on buffer (x - 2, y
    // + 1), so picture columns 0 and 1 fall off the left and rows 3 to 5 off the bottom.
    reader.ToRgb565(out.data(), 12, 6, 4, -2, 1);
    EXPECT_EQ(out[0], 0xAAAA) << "the row above the picture stays";
    // RGB565 keeps 5, 6 and 5 bits of the colour. For (3, 252, 1) red and blue shift away to 0 and
    // green gives 63, so the value is 0x07E0.
    const uint16_t c3 = static_cast<uint16_t>(((3 >> 3) << 11) | ((252 >> 2) << 5) | (1 >> 3));
    EXPECT_EQ(out[6], c3);
    // Picture (5, 2) lands on buffer (3, 3).
    const uint16_t c250 = static_cast<uint16_t>(((250 >> 3) << 11) | ((5 >> 2) << 5) | (125 >> 3));
    // Colour (250, 5, 125) keeps 31, 1 and 15, which makes 0xF82F.
    EXPECT_EQ(out[3 * 6 + 3], c250);
}

TEST(MovieFile, HostileFilesAreRefusedForWhatIsWrong) {
    // The cases below each damage a copy of this valid file in one place, so the reason given can
    // be traced to that change.
    const std::vector<uint8_t> good = SmallMovie(16, 4, 3);
    const plat::MovieFileHeader h = HeaderOf(good);
    const size_t table = h.frameTableOffset;
    // A table entry takes 8 bytes, the frame's offset and then its size. Frame 1 therefore has its
    // offset at table + 8 and its size at table + 12, the two places that the cases below
    // overwrite.
    const auto entry = [&](int i, int field) {
        return table + static_cast<size_t>(i) * 8 + static_cast<size_t>(field) * 4;
    };
    uint32_t frame1Offset;
    std::memcpy(&frame1Offset, good.data() + entry(1, 0), 4);
    uint32_t frame1Size;
    std::memcpy(&frame1Size, good.data() + entry(1, 1), 4);

    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the offsets they need
        // are passed in as arguments.
        void (*change)(std::vector<uint8_t>&, size_t, size_t, size_t);
        // Part of the expected message. Messages count frames from 1, so damage to table entry 1
        // is reported as frame 2. The wrapping case adds 0xFFFFFFF0 and 0x20, which is 0x10 in 32
        // bits: a range check done in 32 bits would let it through.
        const char* reason;
    };
    // Arguments: the file, the frame table's offset, frame 1's offset and size.
    const Case cases[] = {
        {"empty", [](auto& f, size_t, size_t, size_t) { f.clear(); }, "shorter than a movie's header"},
        {"magic", [](auto& f, size_t, size_t, size_t) { f[0] = 'X'; }, "not a movie"},
        {"version", [](auto& f, size_t, size_t, size_t) { f[4] = 2; }, "version"},
        {"width 0", [](auto& f, size_t, size_t, size_t) { f[6] = f[7] = 0; }, "picture size"},
        {"height 601", [](auto& f, size_t, size_t, size_t) { f[8] = 0x59, f[9] = 0x02; }, "picture size"},
        {"no frames", [](auto& f, size_t, size_t, size_t) { PutU32(f, 12, 0); }, "frame count"},
        {"a million frames", [](auto& f, size_t, size_t, size_t) { PutU32(f, 12, 1000000); }, "frame count"},
        {"more frames than the table", [](auto& f, size_t, size_t, size_t) { PutU32(f, 12, 0x10000); },
         "frame table lies outside"},
        {"frame time 0", [](auto& f, size_t, size_t, size_t) { PutU32(f, 16, 0); }, "frame time"},
        {"table past the end", [](auto& f, size_t, size_t, size_t) { PutU32(f, 20, 0xFFFFFFF0u); },
         "frame table lies outside"},
        {"sound past the end", [](auto& f, size_t, size_t, size_t) { PutU32(f, 24, 40), PutU32(f, 28, 0xFFFFFFFFu); },
         "sound track lies outside"},
        {"frame offset wraps",
         [](auto& f, size_t t, size_t, size_t) { PutU32(f, t + 8, 0xFFFFFFF0u), PutU32(f, t + 12, 0x20); },
         "frame 2: it lies outside"},
        {"frame of size 0", [](auto& f, size_t t, size_t, size_t) { PutU32(f, t + 12, 0); },
         "frame 2: it lies outside"},
        {"first frame without palette",
         [](auto& f, size_t t, size_t, size_t) {
             // Finds frame 0 through its table entry, then sets its flags to key frame alone,
             // which takes the palette flag away.
             uint32_t at;
             std::memcpy(&at, f.data() + t, 4);
             f[at] = plat::kMovieFrameKey;
         },
         "not a key frame with a palette"},
        {"unknown flags", [](auto& f, size_t, size_t o, size_t) { f[o] = 0x80; }, "unknown flags"},
        {"frame cut short",
         [](auto& f, size_t t, size_t, size_t s) { PutU32(f, t + 12, static_cast<uint32_t>(s - 1)); },
         "frame 2: a frame ends inside a row"},
        {"bytes after the last row",
         [](auto& f, size_t t, size_t o, size_t s) {
             // One byte more than the rows need is claimed for the frame, so the decoder would
             // finish its last row with a byte left over.
             PutU32(f, t + 12, static_cast<uint32_t>(s + 1));
             (void)o;
         },
         "frame 2: a frame has bytes after its last row"},
    };
    for (const Case& c : cases) {
        // Starts again from the good file, so the damage of one case does not carry over into the
        // next.
        std::vector<uint8_t> file = good;
        c.change(file, table, frame1Offset, frame1Size);
        EXPECT_NE(Refusal(file).find(c.reason), std::string::npos) << c.name << ": " << Refusal(file);
    }

    // Row codes that reach past the row, in a frame of their own.
    struct RowCase {
        const char* name;
        std::vector<uint8_t> codes;
        const char* reason;
    };
    // The row is 16 pixels wide, so a length of 17 is one too many. A code of 2 * n is a run of n
    // pixels followed by its value, 2 * n + 1 is n literal pixels, and a bare 1 is a skip followed
    // by its count. The last three cases end before the bytes that their code promises.
    const RowCase rows[] = {
        {"skip past the end", {1, 17, 0}, "skip passes the row's end"},
        {"run past the end", {2 * 17, 5, 0}, "pixels pass its end"},
        {"literal past the end", {2 * 17 + 1, 0}, "pixels pass its end"},
        {"literal cut short", {2 * 3 + 1, 1, 2}, "inside a row's pixels"},
        {"run without its value", {4}, "inside a row code"},
        {"skip without its count", {1}, "inside a row code"},
    };
    for (const RowCase& r : rows) {
        // As above, the first byte holds the flags, and the codes under test make up a single row.
        std::vector<uint8_t> frame = {0};
        frame.insert(frame.end(), r.codes.begin(), r.codes.end());
        EXPECT_NE(plat::CheckMovieFrame(frame.data(), frame.size(), 16, 1, /*first=*/false).find(r.reason),
                  std::string::npos)
            << r.name << ": " << plat::CheckMovieFrame(frame.data(), frame.size(), 16, 1, /*first=*/false);
    }
}

// Puts a movie of four 20 x 10 frames, 100 ms each, in a temporary folder, and resets the headless
// backend on both sides of a test so that its clock and windows do not reach the next one.
class MoviePlayerCalls : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::Reset();
        folder_.Write("m.bik", SmallMovie(20, 10, 4, 100000));
        // The path is in the game's form, so opening the movie also goes through the platform's
        // path resolution.
        path_ = folder_.GamePath() + "m.bik";
    }
    void TearDown() override { plat::headless::Reset(); }

    // The folder is a member and so outlives the test body, keeping the file in place while a
    // player has it open.
    TempFolder folder_;
    std::string path_;
};

TEST_F(MoviePlayerCalls, FramesFallDueOnTheClockAndPausesAreLeftOut) {
    // A known start makes the due times easy to follow: frame 1 at 5000 and frame 2 at about 5100.
    plat::headless::SetClock(5000);
    plat::HBINK bink = plat::BinkOpen(path_.c_str(), 0);
    ASSERT_NE(bink, nullptr) << plat::BinkGetError();
    EXPECT_EQ(bink->Frames, 4u);
    EXPECT_EQ(bink->FrameNum, 1u);
    // BinkWait returns 0 when the frame is due and 1 when the caller has to wait.
    EXPECT_EQ(plat::BinkWait(bink), 0) << "the first frame is due at once";
    plat::BinkDoFrame(bink);
    plat::BinkNextFrame(bink);
    EXPECT_EQ(plat::BinkWait(bink), 1) << "frame 2 is due 100 ms later";
    plat::headless::SetClock(5101);
    EXPECT_EQ(plat::BinkWait(bink), 0);

    plat::BinkPause(bink, 1);
    // Almost four seconds pass during the pause. If they counted, frame 3 would be due at once
    // after the resume, and the check for it below would fail.
    plat::headless::SetClock(9000);
    EXPECT_EQ(plat::BinkWait(bink), 1) << "nothing is due while paused";
    plat::BinkPause(bink, 0);
    plat::BinkNextFrame(bink);
    EXPECT_EQ(plat::BinkWait(bink), 1) << "frame 3 is due 200 ms of playing after the start, the pause left out";
    // About 101 ms of playing had gone by at the pause, so some 99 are missing to the 200 that
    // frame 3 needs, and 120 covers them. The step is taken from the current clock because calls
    // that read the time may have moved it.
    plat::headless::SetClock(plat::headless::Clock() + 120);
    EXPECT_EQ(plat::BinkWait(bink), 0);
    plat::BinkNextFrame(bink);
    // The first of these two calls goes from frame 3 to 4, and the second has nowhere further to
    // go.
    plat::BinkNextFrame(bink);
    EXPECT_EQ(bink->FrameNum, 4u) << "the frame number stops at the last frame";
    plat::BinkClose(bink);
}

TEST_F(MoviePlayerCalls, TheBufferDrawsOnTheWindowsPicture) {
    const RecordingWindow window;
    plat::DirectDraw* dd = nullptr;
    ASSERT_EQ(plat::DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    // The window takes exclusive control before the mode is changed, the order that DirectDraw
    // asks for with a full-screen mode.
    ASSERT_EQ(dd->SetCooperativeLevel(window.hwnd(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(800, 600, 16), DD_OK);
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // A primary surface with one back buffer forms a flipping chain, which is a complex surface,
    // so the three flags belong together.
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    plat::Surface* primary = nullptr;
    ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);

    plat::HBINK bink = plat::BinkOpen(path_.c_str(), 0);
    ASSERT_NE(bink, nullptr);
    plat::HBINKBUFFER buffer = plat::BinkBufferOpen(nullptr, bink->Width, bink->Height, 0);
    ASSERT_NE(buffer, nullptr);
    // The visible part is 800 - 790 = 10 columns by 600 - 595 = 5 rows of the 20 x 10 picture; the
    // rest must be clipped and not wrap into other rows.
    plat::BinkBufferSetOffset(buffer, 790, 595);  // partly off the picture
    plat::BinkDoFrame(bink);
    ASSERT_TRUE(plat::BinkBufferLock(buffer));
    // The return value 1 reports that nothing was copied, and the call below with the buffer's own
    // type returns 0. The buffer has to be locked for both, since its pointer and pitch are used.
    EXPECT_EQ(plat::BinkCopyToBuffer(bink, buffer->Buffer, buffer->BufferPitch, buffer->Height, 0, 0, 3), 1)
        << "only 565 buffers are filled";
    EXPECT_EQ(
        plat::BinkCopyToBuffer(bink, buffer->Buffer, buffer->BufferPitch, buffer->Height, 0, 0, buffer->SurfaceType),
        0);
    plat::BinkBufferUnlock(buffer);
    // The first frame brings a palette, so its one rectangle is the whole picture. BinkGetRects
    // fills FrameRects, which the blit then reads, so it must come first.
    ASSERT_EQ(plat::BinkGetRects(bink, buffer->SurfaceType), 1);
    plat::BinkBufferBlit(buffer, bink->FrameRects, 1);
    // Picture pixel (0, 0) is index 0 of frame 0: colour (0, 255, 0).
    EXPECT_EQ(primary->Pixels()[595 * 800 + 790], 0x07E0);
    EXPECT_EQ(primary->Pixels()[594 * 800 + 790], 0) << "nothing above the offset";
    plat::BinkBufferClose(buffer);
    plat::BinkClose(bink);
    // The surface is released before the DirectDraw object that created it.
    primary->Release();
    dd->Release();
}

TEST_F(MoviePlayerCalls, MissingAndDamagedFilesAreRefusedWithTheirReason) {
    EXPECT_EQ(plat::BinkOpen((folder_.GamePath() + "none.bik").c_str(), 0), nullptr);
    EXPECT_NE(std::string(plat::BinkGetError()).find("no movie file"), std::string::npos) << plat::BinkGetError();
    std::vector<uint8_t> damaged = SmallMovie(20, 10, 4);
    // The cut reaches the data of the last frame, and the message is expected to name it, counted
    // from 1, as frame 4.
    damaged.erase(damaged.end() - 3, damaged.end());
    folder_.Write("d.smk", damaged);
    EXPECT_EQ(plat::SmackOpen((folder_.GamePath() + "d.smk").c_str(), plat::SMACKTRACKS, -1), nullptr);
    // Both players share one error text, so the reason for a refused SmackOpen is read with
    // BinkGetError.
    EXPECT_NE(std::string(plat::BinkGetError()).find("frame 4"), std::string::npos) << plat::BinkGetError();
}

TEST_F(MoviePlayerCalls, SmackerCallsDecodeIntoTheTargetAndTellOfPalettes) {
    // The same file opens through either set of calls; the .bik in its name does not stop
    // SmackOpen.
    plat::HSMACK smack = plat::SmackOpen(path_.c_str(), 0, -1);
    ASSERT_NE(smack, nullptr);
    // FrameNum counts from 0 here, while the Bink calls above begin at 1.
    EXPECT_EQ(smack->FrameNum, 0u);
    EXPECT_EQ(smack->NewPalette, 1u) << "the first frame brings the palette";
    EXPECT_EQ(smack->Palette[3 * 10], 10);
    std::vector<uint16_t> target(30 * 12, 0x1234);
    // The target is 30 x 12 pixels with rows of 60 bytes. At (25, 5) it has room for 5 columns and
    // 7 rows of the 20 x 10 picture, and writing more would run into the next row or past the
    // vector.
    plat::SmackToBuffer(smack, 25, 5, 60, 12, target.data(), 0);  // the picture runs past the right and the bottom
    plat::SmackDoFrame(smack);
    EXPECT_EQ(target[5 * 30 + 25], 0x07E0);
    // The pixel just left of the picture keeps its fill value, so drawing starts exactly at column
    // 25.
    EXPECT_EQ(target[5 * 30 + 24], 0x1234);
    plat::SmackNextFrame(smack);
    // NewPalette belongs to the current frame: it drops to 0 on moving to one that brings no
    // palette, so a caller should look at it after each step.
    EXPECT_EQ(smack->NewPalette, 0u);
    EXPECT_EQ(smack->FrameNum, 1u);
    plat::SmackClose(smack);
}

}  // namespace
