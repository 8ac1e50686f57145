// Audio: start-up through the output formats, effect voices and the looping
// move sound moving through their states on the virtual clock, volumes, the
// effect cache's scores and eviction, the sound pool's allocator, voice and
// music streams (WAV, and MP3 made by lame), bad files, and the demo sounds.
#include "engine/audio.h"
#include "engine/riff_wave.h"
#include "engine/sound_pool.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/headless_audio.h"
#include "tests/support/temp_folder.h"
#include "tools/mkdemo/sounds.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Used for both the generated samples and the header written with them. In 16-bit mono, one second
// is 22,050 frames or 44,100 bytes.
constexpr uint32_t kRate = 22050;

// A 16-bit mono tone of `ms` milliseconds (or of exactly `bytes` data bytes).
std::vector<uint8_t> ToneBytes(uint32_t ms, uint32_t bytes = 0) {
    // A non-zero byte count overrides the duration, and an odd one loses its last byte. With 100
    // ms the result is 2,205 frames, or 4,410 bytes.
    const uint32_t frames = bytes ? bytes / 2 : kRate * ms / 1000;
    std::vector<uint8_t> data(static_cast<size_t>(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        // A step of 0.0627 radians per frame gives a tone of about 220 Hz, and the peak of 8,000
        // stays well inside the 16-bit range.
        const auto v = static_cast<int16_t>(8000 * std::sin(i * 0.0627));
        // The low byte goes first, as WAV data requires, whatever the byte order of the host.
        data[2 * i] = static_cast<uint8_t>(v & 0xFF);
        data[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    return data;
}

void WriteWave(const std::string& path, const std::vector<uint8_t>& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Uncompressed PCM, one channel: two bytes per frame, hence twice the rate in bytes per
    // second, 16 bits and no extra header bytes.
    WaveFormatEx format{1, 1, kRate, kRate * 2, 2, 16, 0};
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_EQ(SaveWaveFile(path.c_str(), static_cast<uint32_t>(data.size()), static_cast<uint32_t>(data.size() / 2),
                           &format, data.data()),
              WAVE_OK)
        << path;
}

// Each test gets its own temporary program folder, with effects under wavs and music under mp3s.
// SetUp deliberately stops short of InitAudio, because tests first write their files or make the
// device refuse formats. After InitAudio they start sounds, move the virtual clock with
// plat::Sleep and read the voices' states and the engine's globals.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::headless::ResetAudioOutput();
        // The folder must be set before InitGamePaths, so that the game's paths lead to this
        // test's files.
        plat::headless::SetProgramFolder(folder_.Path());
        ASSERT_EQ(InitGamePaths(), 1);
        // These globals outlive a test, and several tests turn sound off or set a move sound, so
        // each test starts by putting them back.
        gSoundOn = 1;
        gMusicOn = 1;
        gSettings.musicVolume = 80;
        gMoveSoundId = 0;
        gVoicePlaying = 0;
    }
    // Runs even when an ASSERT ended the test early. Tests that have already shut audio down rely
    // on ShutdownAudio accepting a second call.
    void TearDown() override { ShutdownAudio(); }

    void WriteSfx(int id, uint32_t ms, uint32_t bytes = 0) {
        WriteWave(folder_.Path() + "/wavs/" + std::to_string(id) + ".wav", ToneBytes(ms, bytes));
    }
    void WriteMusic(const std::string& name, uint32_t ms) {
        WriteWave(folder_.Path() + "/mp3s/" + name, ToneBytes(ms));
    }
    static int32_t Status(int voice) { return plat::AIL_sample_status(gSfxVoices[voice]); }
    // A slot counts as used when it holds data, whatever its id says. Returning a set lets
    // eviction tests compare contents without depending on slot positions.
    static std::set<int32_t> CachedIds() {
        std::set<int32_t> ids;
        for (const SfxSlot& slot : gSfxSlots) {
            if (slot.data) ids.insert(slot.id);
        }
        return ids;
    }

    TempFolder folder_;
};

TEST_F(AudioTest, StartsWithTheFirstOutputFormatTheDeviceTakes) {
    const AllowLogErrors noFormat{"Failed to find audio data rate"};  // the cases where every format is refused
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint16_t>> refused;  // rate (0 every rate), bits
        uint8_t starts;
        uint32_t rate;
        uint16_t bits;
    };
    // The cases pin down the order of preference: with 44,100 Hz 16-bit refused, 22,050 Hz 16-bit
    // wins over 44,100 Hz 8-bit, so sample width counts for more than rate.
    const Case cases[] = {
        {"every format taken", {}, 1, 44100, 16},
        {"44,100 Hz 16-bit refused", {{44100, 16}}, 1, 22050, 16},
        {"16 bits refused at every rate", {{0, 16}}, 1, 44100, 8},
        {"only 11,025 Hz 8-bit taken", {{0, 16}, {44100, 8}, {22050, 8}}, 1, 11025, 8},
        {"every format refused", {{0, 16}, {0, 8}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Clears the refusals of the previous case, which would otherwise add up from case to
        // case.
        plat::headless::ResetAudioOutput();
        for (const auto& [rate, bits] : c.refused) plat::headless::RefuseAudioFormat(rate, bits);
        EXPECT_EQ(InitAudio(), c.starts) << c.name;
        const plat::WaveFormat opened = plat::headless::OpenedAudioFormat();
        EXPECT_EQ(opened.samplesPerSec, c.rate) << c.name;
        EXPECT_EQ(opened.bitsPerSample, c.bits) << c.name;
        if (c.starts) {
            EXPECT_EQ(opened.channels, 1) << c.name;
            EXPECT_EQ(opened.blockAlign, c.bits / 8) << c.name;
            // For the first case this is 44,100 * 16 / 8 = 88,200 bytes per second, with one
            // channel.
            EXPECT_EQ(opened.avgBytesPerSec, c.rate * c.bits / 8) << c.name;
            EXPECT_NE(gMusicSample, nullptr) << c.name;
            for (plat::HSAMPLE voice : gSfxVoices) EXPECT_NE(voice, nullptr) << c.name;
            EXPECT_NE(gSfxPool, nullptr) << c.name;
        }
        // Closes the driver so that the next case opens a device afresh.
        ShutdownAudio();
    }
}

TEST_F(AudioTest, WithoutADriverEveryCallDoesNothing) {
    const ExpectLogErrors expected{"Failed to find audio data rate", "hello.wav refused: no sample"};
    // Rate 0 stands for every rate, so these two calls together leave no format to open.
    plat::headless::RefuseAudioFormat(0, 16);
    plat::headless::RefuseAudioFormat(0, 8);
    // The files do exist, so the failures below come from the missing driver and not from a
    // missing file.
    WriteSfx(5, 100);
    WriteMusic("hello.wav", 100);
    ASSERT_EQ(InitAudio(), 0);
    EXPECT_EQ(gMilesDriver, nullptr);
    EXPECT_TRUE(InitVoices()) << "nothing to set up without a driver";
    EXPECT_FALSE(PlaySFX(5));
    EXPECT_FALSE(PlayLoopSFX(5));
    // 100 percent would set 127, so a 7 that survives shows that SetSoundVolume returned without
    // storing anything.
    gSoundVolume = 7;
    SetSoundVolume(100);
    SetMusicVolume(100);
    EXPECT_EQ(gSoundVolume, 7);
    PlayVoice("hello.wav");
    EXPECT_FALSE(MusicIsPlayingYN());
    StopMusic();
    KeepLoopSfxPlaying();
    StopLoopSFX();
}

TEST_F(AudioTest, EffectsTakeTheFirstReadyVoiceAndEndOnTheClock) {
    const ExpectLogErrors expected{"ERROR : Could Not LoadSFX 77"};
    WriteSfx(5, 100);
    ASSERT_EQ(InitAudio(), 1);
    EXPECT_EQ(Status(0), plat::SMP_FREE);
    ASSERT_TRUE(PlaySFX(5));
    EXPECT_EQ(Status(0), plat::SMP_PLAYING);
    EXPECT_EQ(Status(1), plat::SMP_FREE);
    // The tone lasts exactly 100 ms: at 95 ms it is still playing, and 10 ms later it has ended.
    plat::Sleep(95);
    EXPECT_EQ(Status(0), plat::SMP_PLAYING);
    plat::Sleep(10);
    EXPECT_EQ(Status(0), plat::SMP_DONE) << "a sound ends after its real duration";

    // Voice 0 is done, which counts as ready, so these three calls fill voices 0, 1 and 2 in that
    // order.
    EXPECT_TRUE(PlaySFX(5));
    EXPECT_TRUE(PlaySFX(5));
    EXPECT_TRUE(PlaySFX(5));
    EXPECT_EQ(Status(0), plat::SMP_PLAYING);
    EXPECT_EQ(Status(1), plat::SMP_PLAYING);
    EXPECT_EQ(Status(2), plat::SMP_PLAYING);
    EXPECT_FALSE(PlaySFX(5)) << "all three effect voices busy: the sound is dropped";
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_FREE) << "effects never take the loop voice";

    plat::AIL_stop_sample(gSfxVoices[1]);
    EXPECT_TRUE(PlaySFX(5)) << "a stopped voice is ready again";
    EXPECT_EQ(Status(1), plat::SMP_PLAYING);

    // All three voices are busy at this point, yet the expected message is about loading, so the
    // sound is looked up before a voice is sought.
    EXPECT_FALSE(PlaySFX(77)) << "no such file";
    gSoundOn = 0;
    // Lets every voice run out, so that the done state below proves that the next call returned
    // true without starting anything.
    plat::Sleep(200);
    EXPECT_TRUE(PlaySFX(5)) << "sound off: nothing to do";
    EXPECT_EQ(Status(0), plat::SMP_DONE);
}

TEST_F(AudioTest, TheMoveSoundRestartsOnlyWhenItsVoiceIsDone) {
    WriteSfx(7, 100);
    ASSERT_EQ(InitAudio(), 1);
    // KeepLoopSfxPlaying takes the sound to restart from this global, so it has to be set as well
    // as passed to PlayLoopSFX.
    gMoveSoundId = 7;
    ASSERT_TRUE(PlayLoopSFX(7));
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_PLAYING);
    EXPECT_EQ(Status(0), plat::SMP_FREE);
    EXPECT_FALSE(PlayLoopSFX(7)) << "the loop voice is busy";

    plat::Sleep(110);
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_DONE);
    KeepLoopSfxPlaying();
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_PLAYING) << "restarted once done";
    // 60 ms lies inside the restarted 100 ms sound, so this call meets a busy voice and must leave
    // it alone.
    plat::Sleep(60);
    KeepLoopSfxPlaying();
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_PLAYING);

    // Stopped and done are separate states, and the restart depends on the difference: a sound
    // that ran out is started again, one stopped on purpose is not.
    StopLoopSFX();
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_STOPPED);
    plat::Sleep(200);
    KeepLoopSfxPlaying();
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_STOPPED) << "a stopped move sound stays stopped";

    ASSERT_TRUE(PlayLoopSFX(7));
    plat::Sleep(110);
    // 0 means that there is no move sound, so a voice that is done stays done.
    gMoveSoundId = 0;
    KeepLoopSfxPlaying();
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_DONE) << "no move sound set";

    gSoundOn = 0;
    EXPECT_TRUE(PlayLoopSFX(7)) << "sound off: nothing to do";
    EXPECT_EQ(plat::AIL_sample_status(gLoopVoice), plat::SMP_DONE);
}

TEST_F(AudioTest, VolumesArePercentTimes127Over100) {
    ASSERT_EQ(InitAudio(), 1);
    // The division drops the fraction: 50 * 127 / 100 is 63.5 and gives 63, 80 gives 101 from
    // 101.6, and 1 gives 1 from 1.27.
    const std::pair<int32_t, int32_t> cases[] = {{100, 127}, {50, 63}, {80, 101}, {1, 1}, {0, 0}};
    for (const auto& [percent, volume] : cases) {
        SetSoundVolume(percent);
        EXPECT_EQ(gSoundVolume, volume) << percent << "%";
        EXPECT_EQ(plat::AIL_digital_master_volume(gMilesDriver), volume) << percent << "%";
        SetMusicVolume(percent);
        EXPECT_EQ(gMusicVolume, volume) << percent << "%";
        EXPECT_EQ(plat::AIL_sample_volume(gMusicSample), volume) << percent << "%";
    }
}

// A newly loaded sound scores 100, a hit adds 10, and each lookup takes 1 from the other filled
// slots. Slot 0 therefore goes 100, 99 when sound 2 is loaded, 109 when it is hit, and 108 after
// the failed lookup of sound 3.
TEST_F(AudioTest, LookupsScoreTheHitAndAgeTheOthers) {
    for (int id = 1; id <= 2; ++id) WriteSfx(id, 5);
    ASSERT_EQ(InitAudio(), 1);
    ASSERT_TRUE(PlaySFX(1));
    EXPECT_EQ(gSfxSlots[0].id, 1);
    EXPECT_EQ(gSfxSlots[0].score, 100);
    ASSERT_TRUE(PlaySFX(2));
    EXPECT_EQ(gSfxSlots[1].id, 2);
    EXPECT_EQ(gSfxSlots[1].score, 100);
    EXPECT_EQ(gSfxSlots[0].score, 99) << "the lookup that missed aged the other slots";
    ASSERT_TRUE(PlaySFX(1));
    EXPECT_EQ(gSfxSlots[0].score, 109);
    EXPECT_EQ(gSfxSlots[1].score, 99);
    // Even a bare lookup that finds nothing changes the scores, so an additional FindSfxSlot call
    // would shift the figures expected below.
    EXPECT_EQ(FindSfxSlot(3), -1);
    EXPECT_EQ(gSfxSlots[0].score, 108);
    EXPECT_EQ(gSfxSlots[2].score, -1) << "an empty slot's score is not aged";
}

TEST_F(AudioTest, AHundredAndFirstSoundTakesTheLowestScoredSlot) {
    for (int id = 1; id <= 101; ++id) WriteSfx(id, 2);
    ASSERT_EQ(InitAudio(), 1);
    for (int id = 1; id <= 100; ++id) {
        ASSERT_TRUE(PlaySFX(id)) << id;
        // The sounds last about 2 ms, so the wait frees the voice; without it the fourth PlaySFX
        // would find all three voices busy and return false.
        plat::Sleep(5);
    }
    // After the hundred loads sound 1 has been aged 99 times and stands at 1, the lowest score.
    // These ten hits add 10 each, which lifts it clear and leaves sound 2 as the first candidate.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(PlaySFX(1));
        plat::Sleep(5);
    }
    ASSERT_TRUE(PlaySFX(101));
    EXPECT_EQ(gSfxSlots[0].id, 1) << "the sound played often keeps its slot";
    EXPECT_EQ(gSfxSlots[1].id, 101) << "the first of the lowest scores (sound 2) gave way";
    // Sounds were loaded into the slots in order, so an untouched slot n still holds sound n + 1.
    for (int slot = 2; slot < kSfxSlotCount; ++slot) EXPECT_EQ(gSfxSlots[slot].id, slot + 1) << slot;
}

TEST_F(AudioTest, AFullPoolEvictsTheLowestScoredSounds) {
    const ExpectLogErrors expected{"ERROR : Chunk is too big", "ERROR : Could Not LoadSFX 20"};
    constexpr uint32_t kBig = 100000;  // six such sounds do not fit the pool together
    for (int id = 11; id <= 16; ++id) WriteSfx(id, 0, kBig);
    WriteSfx(20, 0, 700000);
    ASSERT_EQ(InitAudio(), 1);
    for (int id = 11; id <= 15; ++id) {
        PlaySFX(id);
        // 100,000 bytes last about 2.3 seconds, so each sound has ended before the next is loaded.
        plat::Sleep(3000);
    }
    EXPECT_EQ(CachedIds(), (std::set<int32_t>{11, 12, 13, 14, 15}));
    // Sound 11 has been aged by every later lookup while 12 to 15 were aged less, so it is the one
    // removed; a single eviction makes enough room.
    PlaySFX(16);
    EXPECT_EQ(CachedIds(), (std::set<int32_t>{12, 13, 14, 15, 16})) << "the oldest, lowest scored sound went";

    EXPECT_FALSE(PlaySFX(20)) << "larger than the whole pool";
    EXPECT_TRUE(CachedIds().empty()) << "eviction ran until no sound was left";
    // The largest free block can equal the pool size only if each block was returned and joined to
    // its neighbours.
    EXPECT_EQ(PoolLargestFree(), kSfxPoolSize) << "the freed blocks merged back into one";
}

// Exercises the allocator on its own, without audio. The functions share one global pool, so
// TearDown releases it even when a test stops at a failed ASSERT.
class SoundPoolTest : public ::testing::Test {
protected:
    void TearDown() override { PoolRelease(); }
};

TEST_F(SoundPoolTest, ABlockIsSplitOnlyWhenTheRestHoldsAHeader) {
    struct Case {
        const char* name;
        int32_t request;
        int32_t largestFreeAfter;
    };
    // A pool of 1,000 bytes: a request of n takes n + 13 bytes.
    const Case cases[] = {
        {"exact fit", 987, 0},
        {"11 bytes over: the whole block", 976, 0},
        {"12 bytes over: split", 975, 12},
        {"small request", 100, 1000 - 113},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(PoolInit(1000));
        EXPECT_EQ(PoolLargestFree(), 1000);
        uint8_t* block = PoolAlloc(c.request);
        ASSERT_NE(block, nullptr) << c.name;
        EXPECT_EQ(PoolLargestFree(), c.largestFreeAfter) << c.name;
        // Writing right up to the last requested byte must not touch the guard, or the PoolFree
        // below would refuse the block.
        std::fill(block, block + c.request, 0xAB);
        PoolFree(block);
        EXPECT_EQ(PoolLargestFree(), 1000) << c.name << ": freed and merged whole";
    }
    // The pool of the last case is still in place, with all 1,000 bytes free, so 988 + 13 fails by
    // a single byte.
    EXPECT_EQ(PoolAlloc(988), nullptr) << "needs 1,001 bytes";
    EXPECT_EQ(PoolAlloc(0), nullptr);
    EXPECT_EQ(PoolAlloc(-5), nullptr);
    // TearDown releases again after this, so PoolRelease also has to cope with there being no
    // pool.
    PoolRelease();
    EXPECT_EQ(PoolAlloc(10), nullptr) << "no pool";
}

TEST_F(SoundPoolTest, NeighboursMergeInEitherOrder) {
    // The two orders test different joins: freeing the first block last joins it to the free block
    // after it, freeing it first makes the second join the one before it.
    for (bool firstThenSecond : {true, false}) {
        // Three blocks of 113 bytes and a free rest of 20 after them.
        ASSERT_TRUE(PoolInit(3 * 113 + 20));
        uint8_t* a = PoolAlloc(100);
        uint8_t* b = PoolAlloc(100);
        // This block stays in use, which keeps the free rest of 20 bytes from joining the merged
        // pair and changing the figure below.
        uint8_t* c = PoolAlloc(100);
        ASSERT_TRUE(a && b && c);
        EXPECT_EQ(PoolLargestFree(), 20);
        PoolFree(firstThenSecond ? a : b);
        PoolFree(firstThenSecond ? b : a);
        EXPECT_EQ(PoolLargestFree(), 226) << "one free block of both sizes";
        // 213 + 13 = 226 fits the merged block exactly, while each half offered only 113 bytes.
        EXPECT_NE(PoolAlloc(213), nullptr) << "the merged block serves a request neither half could";
        PoolRelease();
    }
}

TEST_F(SoundPoolTest, AnOverwrittenGuardKeepsTheBlockInUse) {
    const ExpectLogErrors expected{"ERROR : corrupted mem block in free"};
    ASSERT_TRUE(PoolInit(1000));
    uint8_t* a = PoolAlloc(100);
    ASSERT_NE(a, nullptr);
    a[100] = 0;  // one byte past the caller's: the guard
    PoolFree(a);
    // The block's 113 bytes stay taken, so 887 remain free. Keeping a damaged block out of use
    // costs space until the pool is released.
    EXPECT_EQ(PoolLargestFree(), 1000 - 113) << "not freed";
    PoolFree(a + 5000);  // not a block of the pool
    int outside = 0;
    // Addresses that are not blocks of the pool, and null, must be ignored without changing the
    // free space.
    PoolFree(&outside);
    PoolFree(nullptr);
    EXPECT_EQ(PoolLargestFree(), 1000 - 113);
    // 10 items of 4 bytes give the 40 zero bytes checked below.
    uint8_t* zeroed = PoolCalloc(10, 4);
    ASSERT_NE(zeroed, nullptr);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(zeroed[i], 0);
}

TEST_F(SoundPoolTest, SizesThatNoLongerAddUpEndTheProgram) {
    const ExpectLogErrors expected{"ExitError : Bad memmory with check"};
    ASSERT_TRUE(PoolInit(1000));
    uint8_t* a = PoolAlloc(100);
    uint8_t* b = PoolAlloc(100);
    ASSERT_TRUE(a && b);
    PoolBlock header{};
    // Blocks are not aligned: this header starts 113 bytes into the pool, so it is copied out and
    // back instead of being accessed through a PoolBlock pointer.
    std::memcpy(&header, b - sizeof(PoolBlock), sizeof header);
    // One byte more makes the block sizes add up to 1,001 in a pool of 1,000.
    header.size += 1;  // a careless write over b's header
    std::memcpy(b - sizeof(PoolBlock), &header, sizeof header);
    EXPECT_EQ(PoolAlloc(10), nullptr) << "the sum check refuses the allocation";
    // The same damage is handled differently by the two calls: PoolAlloc just returns null, while
    // PoolFree exits. The headless platform turns the exit into an exception, so the line after
    // PoolFree is reached only if it wrongly returned.
    try {
        PoolFree(a);
        ADD_FAILURE() << "the sum check must end the program";
    } catch (const plat::headless::ExitCalled& e) {
        EXPECT_EQ(e.code, 1);
    }
}

TEST_F(AudioTest, AVoicePlaysOnTheMusicSampleUntilItsEnd) {
    WriteMusic("hello.wav", 200);
    WriteMusic("other.wav", 300);
    ASSERT_EQ(InitAudio(), 1);
    PlayVoice("hello.wav");
    EXPECT_EQ(gVoicePlaying, 1);
    EXPECT_TRUE(MusicIsPlayingYN());
    // 80 * 127 / 100 gives 101, as in the volume test.
    EXPECT_EQ(plat::AIL_sample_volume(gMusicSample), 80 * 127 / 100) << "the settings' music volume";
    plat::Sleep(205);
    EXPECT_FALSE(MusicIsPlayingYN());
    EXPECT_FALSE(MusicIsStoppedYN()) << "done, not stopped";
    EXPECT_EQ(gVoicePlaying, 1) << "the flag stays until the briefing or the scenario music clears it";

    PlayVoice("other.wav");
    plat::Sleep(100);
    PlayVoice("hello.wav");
    plat::Sleep(205);
    EXPECT_FALSE(MusicIsPlayingYN()) << "the second voice replaced the first";

    PlayVoice("other.wav");
    plat::Sleep(100);
    // The voice is stopped 100 ms into its 300 ms, so it ends as stopped and not as done.
    StopMusic();
    EXPECT_TRUE(MusicIsStoppedYN());
    EXPECT_FALSE(MusicIsPlayingYN());

    // The earlier voices left the flag at 1; it is cleared by hand so that a 0 afterwards shows
    // that PlayVoice did not set it.
    gVoicePlaying = 0;
    gSoundOn = 0;
    PlayVoice("hello.wav");
    EXPECT_EQ(gVoicePlaying, 0) << "sound off: no voice";
    EXPECT_FALSE(MusicIsPlayingYN());
}

TEST_F(AudioTest, MusicFilesAreChosenByNameAndCheckedWhole) {
    const ExpectLogErrors expected{"Music file is an unhandled type",
                                   "broken.wav refused",
                                   "noise.mp3 refused",
                                   "riff.mp3 refused",
                                   "MSS: cannot open file",
                                   "is not a file of the mp3s folder"};
    WriteMusic("a.wav", 100);
    // This copy exists so that the path with a folder in it is refused for its form and not
    // because the file is missing.
    WriteMusic("sub/a.wav", 100);
    std::vector<uint8_t> broken = folder_.Read("mp3s/a.wav");
    // Only the end is cut off, so the header stays intact but announces more data than the file
    // holds.
    broken.resize(broken.size() - 50);
    folder_.Write("mp3s/broken.wav", broken);
    folder_.Write("mp3s/noise.mp3", std::string(4000, 'x'));
    // Valid wave content under the wrong extension: the decoder is chosen by name, so the content
    // check has to turn it down.
    folder_.Write("mp3s/riff.mp3", folder_.Read("mp3s/a.wav"));
    ASSERT_EQ(InitAudio(), 1);
    struct Case {
        const char* name;
        bool plays;
    };
    const Case cases[] = {
        {"a.wav", true},        {"A.WAV", false},            // the type is compared exactly, in lower case
        {"wav", false},                                      // shorter than an extension
        {"a.ogg", false},                                    // no such type
        {"missing.wav", false}, {"..\\mp3s\\a.wav", false},  // outside the mp3s folder
        {"sub\\a.wav", false},  {"broken.wav", false},       // truncated
        {"noise.mp3", false},                                // no MPEG audio in it
        {"riff.mp3", false},                                 // a wave file named as MP3
    };
    for (const Case& c : cases) {
        // Without this, a stream still playing from an earlier case would make MusicIsPlayingYN
        // true for a refused file.
        StopMusic();
        EXPECT_EQ(PlayMusicStream(c.name), c.plays) << c.name;
        EXPECT_EQ(MusicIsPlayingYN(), c.plays) << c.name;
    }
}

TEST_F(AudioTest, AnMp3MadeByLamePlaysForItsLength) {
    if (std::system("command -v lame > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "lame is not installed: the MP3 path is not tested (apt-get install lame)";
    }
    // Declared after the skip, so that a machine without lame is not held to a message that is
    // never logged.
    const ExpectLogErrors expected{"cut.mp3 refused: the MP3 stream is truncated inside a frame"};
    WriteWave(folder_.Path() + "/tone.wav", ToneBytes(1000));
    // WriteWave creates the folder it writes to, but lame writes this file itself and needs the
    // folder to be there.
    std::filesystem::create_directories(folder_.Path() + "/mp3s");
    const std::string mp3 = folder_.Path() + "/mp3s/voice.mp3";
    const std::string command = "lame --quiet '" + folder_.Path() + "/tone.wav' '" + mp3 + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> bytes = folder_.Read("mp3s/voice.mp3");
    // Half the file plus a few bytes keeps whole frames at the start and ends partway through one,
    // the condition the expected message names.
    bytes.resize(bytes.size() / 2 + 7);
    folder_.Write("mp3s/cut.mp3", bytes);

    ASSERT_EQ(InitAudio(), 1);
    PlayVoice("voice.mp3");
    EXPECT_TRUE(MusicIsPlayingYN());
    plat::Sleep(950);
    EXPECT_TRUE(MusicIsPlayingYN()) << "a second of sound (and the encoder's padding)";
    // 1,250 ms have now passed, which leaves 250 ms for the padding the encoder adds to the
    // one-second tone.
    plat::Sleep(300);
    EXPECT_FALSE(MusicIsPlayingYN());
    EXPECT_EQ(plat::AIL_sample_status(gMusicSample), plat::SMP_DONE);

    EXPECT_FALSE(PlayMusicStream("cut.mp3")) << "an MP3 cut inside a frame is refused";
    EXPECT_NE(std::string(plat::AIL_last_error()).find("truncated"), std::string::npos) << plat::AIL_last_error();
    EXPECT_FALSE(MusicIsPlayingYN());
}

TEST_F(AudioTest, ShutdownLeavesNothingPlayingAndCanRunTwice) {
    // At 500 ms the sound is still playing when ShutdownAudio runs, so shutdown has to deal with a
    // busy voice.
    WriteSfx(5, 500);
    ASSERT_EQ(InitAudio(), 1);
    ASSERT_TRUE(PlaySFX(5));
    ShutdownAudio();
    EXPECT_EQ(gMilesDriver, nullptr);
    EXPECT_EQ(gMusicSample, nullptr);
    EXPECT_EQ(gSfxPool, nullptr);
    EXPECT_TRUE(CachedIds().empty());
    EXPECT_FALSE(PlaySFX(5));
    ShutdownAudio();
    ASSERT_EQ(InitAudio(), 1) << "audio starts again after a shutdown";
    // The cache was emptied by the shutdown, so this also shows that the sound is loaded from its
    // file again.
    EXPECT_TRUE(PlaySFX(5));
}

TEST_F(AudioTest, TheDemoDataHasASoundForEverySoundIdAndItsMusic) {
    CopyDemoData(folder_);
    ASSERT_TRUE(mkdemo::WriteDemoSounds(folder_.Path()));
    ASSERT_TRUE(LoadEquipmentFile((folder_.Path() + "/DemoEqp.eqp").c_str()));
    std::set<int32_t> ids = {1};
    for (int id = 4001; id <= 4012; ++id) ids.insert(id);
    std::set<int32_t> moves;
    // Starts at 1 because equipment 0 names no type.
    for (int i = 1; i < gNumEquipment; ++i) {
        const EquipRecord& e = gEquipment[i];
        if (!(e.unitFlags & EQUIP_IN_USE)) continue;
        ids.insert({e.fireSound, e.deathSound, e.moveSound});
        moves.insert(e.moveSound);
    }
    ids.erase(0);  // no sound
    // 13 ids were put in by hand, 1 and the twelve from 4001 to 4012, so a larger set proves that
    // the equipment contributed some of its own.
    ASSERT_GT(ids.size(), 13u) << "the equipment names its sounds";
    for (int32_t id : ids) {
        const std::string path = folder_.GamePath() + "wavs\\" + std::to_string(id) + ".wav";
        uint32_t size = 0;
        WaveFormatEx* format = nullptr;
        uint8_t* data = nullptr;
        ASSERT_EQ(LoadWaveFile(path.c_str(), &size, &format, &data), WAVE_OK) << path;
        EXPECT_EQ(format->formatTag, 1) << id;
        EXPECT_EQ(format->bitsPerSample, 16) << id;
        EXPECT_GT(size, 0u) << id;
        EXPECT_LT(size, static_cast<uint32_t>(kSfxPoolSize) / 4) << id << ": several sounds share the pool";
        if (moves.count(id)) {
            // 2 * 22,050 = 44,100 bytes, exactly one second of 16-bit mono at this rate.
            EXPECT_EQ(size, 2u * kRate) << id << ": a move sound is a one-second loop";
        }
        // LoadWaveFile hands both blocks over to its caller, so each has to be freed here for
        // every sound.
        WaveFreeBlock(format);
        WaveFreeBlock(data);
    }

    ASSERT_EQ(InitAudio(), 1);
    for (int32_t id : ids) {
        EXPECT_TRUE(PlaySFX(id)) << id;
        // Gives each sound time to finish, so that a long list of ids does not run out of the
        // three effect voices.
        plat::Sleep(2000);
    }
    for (const char* name : gMusicFileNames) {
        // No StopMusic between names: each stream has to take over the music sample from the one
        // before it.
        EXPECT_TRUE(PlayMusicStream(name)) << name;
        EXPECT_TRUE(MusicIsPlayingYN()) << name;
    }
    for (const char* name : mkdemo::kDemoVoiceFiles) {
        PlayVoice(name);
        EXPECT_TRUE(MusicIsPlayingYN()) << name;
    }
}

}  // namespace
