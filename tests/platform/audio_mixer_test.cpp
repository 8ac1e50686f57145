// The sound layer: the mixer's sums, volumes and clipping, the conversion of
// PCM layouts to the mixer's samples, and sample handles moving through
// their states on the headless backend's virtual clock.
#include "platform/audio_mixer.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/headless_audio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::audio::ConvertPcm;
using plat::audio::Mixer;

// The samples are moved into shared, constant storage, so the test and a channel can hold the same
// sound without either changing it under the other.
plat::audio::Sound MakeSound(std::vector<int16_t> samples) {
    return std::make_shared<const std::vector<int16_t>>(std::move(samples));
}

TEST(AudioMixer, SumsTwoChannelsAndClipsTheSum) {
    Mixer mixer(4);
    const int a = mixer.Allocate();
    const int b = mixer.Allocate();
    // Worked through by position: 1000 + 2000 gives 3000, 20000 + 20000 = 40000 is cut to 32767,
    // and -40000 is cut to -32768. The fourth value is 30000 alone, because the sound of b has
    // ended by then.
    mixer.SetSound(a, MakeSound({1000, 20000, -20000, 30000}));
    mixer.SetSound(b, MakeSound({2000, 20000, -20000}));
    mixer.Start(a);
    mixer.Start(b);
    // The buffer starts full of 7s, so the two zeros expected at its end prove that Mix overwrites
    // the part after the sounds instead of leaving it as it was.
    std::vector<int16_t> out(6, 7);
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{3000, 32767, -32768, 30000, 0, 0}))
        << "sums clip to the 16-bit range; after both sounds the output is silent";
    EXPECT_EQ(mixer.Status(a), plat::SMP_DONE);
    EXPECT_EQ(mixer.Status(b), plat::SMP_DONE);
}

TEST(AudioMixer, ScalesByChannelAndMasterVolume) {
    Mixer mixer(2);
    const int a = mixer.Allocate();
    // These values are multiples of 127, so the scaled results are exact and no rounding rule is
    // tested: 12700 * 64 / 127 = 6400 and 254 * 64 / 127 = 128. The channel keeps its initial
    // volume, which the result shows to be full.
    mixer.SetSound(a, MakeSound({12700, -12700, 254}));
    mixer.SetMasterVolume(64);
    mixer.Start(a);
    std::vector<int16_t> out(3);
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{6400, -6400, 128})) << "master 64 of 127 scales by 64/127";

    mixer.SetMasterVolume(127);
    mixer.SetVolume(a, 0);
    // The first Mix used up all three samples. Without this new start the silence would come from
    // the finished sound and would say nothing about volume 0.
    mixer.Start(a);
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 0})) << "a channel at volume 0 is silent";

    mixer.SetVolume(a, 500);
    EXPECT_EQ(mixer.Volume(a), 127) << "volumes are clamped to 0-127";
    mixer.SetMasterVolume(-3);
    EXPECT_EQ(mixer.MasterVolume(), 0);
}

TEST(AudioMixer, EightBitOutputIsUnsigned) {
    Mixer mixer(1);
    const int a = mixer.Allocate();
    mixer.SetSound(a, MakeSound({0, 32767, -32768, 256}));
    mixer.Start(a);
    // The element type of the buffer selects the 8-bit output. A 16-bit sum keeps its high byte
    // and moves up by 128: 32767 gives 127 + 128 = 255, -32768 gives 0 and 256 gives 129. The
    // fifth byte lies after the sound, so it must be the unsigned silence value 128, not 0.
    std::vector<uint8_t> out(5);
    mixer.Mix(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<uint8_t>{128, 255, 0, 129, 128}));
}

TEST(AudioMixer, ChannelsMoveThroughTheirStates) {
    Mixer mixer(2);
    const int a = mixer.Allocate();
    ASSERT_GE(a, 0);
    EXPECT_EQ(mixer.Status(a), plat::SMP_FREE);
    mixer.Start(a);
    EXPECT_EQ(mixer.Status(a), plat::SMP_DONE) << "a channel without a sound is done at once";

    // Giving a channel a sound takes it from done back to free; it does not begin to play until
    // Start is called.
    mixer.SetSound(a, MakeSound(std::vector<int16_t>(100, 1)));
    EXPECT_EQ(mixer.Status(a), plat::SMP_FREE);
    mixer.Start(a);
    EXPECT_EQ(mixer.Status(a), plat::SMP_PLAYING);
    // Advance moves the play position without writing any output. Here it leaves the channel at 40
    // of its 100 samples, so the stop comes in the middle of the sound.
    mixer.Advance(40);
    mixer.Stop(a);
    EXPECT_EQ(mixer.Status(a), plat::SMP_STOPPED);
    mixer.Advance(1000);
    EXPECT_EQ(mixer.Status(a), plat::SMP_STOPPED) << "a stopped channel does not play on";
    mixer.Start(a);
    // A start that resumed at sample 40 would run out after 60 more, so still playing after 99
    // proves that the position went back to 0. The single sample advanced next is the last one and
    // ends the sound.
    mixer.Advance(99);
    EXPECT_EQ(mixer.Status(a), plat::SMP_PLAYING) << "a start plays the sound from its beginning";
    mixer.Advance(1);
    EXPECT_EQ(mixer.Status(a), plat::SMP_DONE);
    mixer.Start(a);
    // End differs from Stop in the state it leaves: the channel counts as done, as if the sound
    // had run out, and not as stopped.
    mixer.End(a);
    EXPECT_EQ(mixer.Status(a), plat::SMP_DONE);

    // The mixer has two channels and a holds one, so this call takes the last one and the next
    // must fail with -1.
    EXPECT_GE(mixer.Allocate(), 0);
    EXPECT_EQ(mixer.Allocate(), -1) << "all channels taken";
    EXPECT_EQ(mixer.Status(5), 0) << "no such channel";
}

// Builds a header whose derived fields agree with each other. For 16-bit stereo at 22050 Hz the
// block is 2 * 16 / 8 = 4 bytes and the byte rate 88200. Tests that need a contradictory header
// change one field afterwards.
plat::WaveFormat Pcm(uint16_t channels, uint16_t bits, uint32_t rate) {
    plat::WaveFormat f{};
    f.formatTag = plat::WAVE_FORMAT_PCM;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.samplesPerSec = rate;
    f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

TEST(AudioConvert, PcmLayoutsBecomeMonoSixteenBitAtTheOutputRate) {
    struct Case {
        const char* name;
        plat::WaveFormat format;
        std::vector<uint8_t> bytes;
        uint32_t rate;
        std::vector<int16_t> expected;
    };
    // Samples are little-endian, so 0x10 0x27 is 0x2710 = 10000. An 8-bit value becomes (v - 128)
    // * 256, which takes 0xFF to 32512. Stereo 10000 and -10000 average to 0. When the rate
    // doubles, 500 falls between 0 and 1000, and the last frame, having no successor, is repeated.
    // When it halves, frames 0 and 2 remain.
    const Case cases[] = {
        {"16-bit mono at the output rate is copied",
         Pcm(1, 16, 22050),
         {0x10, 0x27, 0xF0, 0xD8},
         22050,
         {10000, -10000}},
        {"8-bit is unsigned around 128", Pcm(1, 8, 22050), {0x80, 0xFF, 0x00}, 22050, {0, 32512, -32768}},
        {"stereo is averaged", Pcm(2, 16, 22050), {0x10, 0x27, 0xF0, 0xD8, 0xE8, 0x03, 0xE8, 0x03}, 22050, {0, 1000}},
        {"a doubled rate interpolates", Pcm(1, 16, 11025), {0x00, 0x00, 0xE8, 0x03}, 22050, {0, 500, 1000, 1000}},
        {"a halved rate takes every other frame", Pcm(1, 16, 44100), {1, 0, 2, 0, 3, 0, 4, 0}, 22050, {1, 3}},
        {"a trailing partial frame is dropped", Pcm(1, 16, 22050), {0x10, 0x27, 0x05}, 22050, {10000}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> out;
        std::string error;
        // The assertion stops at the first case that is refused, since the output would mean
        // nothing; a wrong result below lets the other cases run.
        ASSERT_TRUE(ConvertPcm(c.format, c.bytes.data(), c.bytes.size(), c.rate, &out, &error))
            << c.name << ": " << error;
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(AudioConvert, RefusesLayoutsItDoesNotPlay) {
    struct Case {
        const char* name;
        plat::WaveFormat format;
    };
    plat::WaveFormat adpcm = Pcm(1, 16, 22050);
    // Apart from the tag this is still a playable 16-bit mono header, so the tag must be the
    // reason for the refusal.
    adpcm.formatTag = 2;
    plat::WaveFormat misaligned = Pcm(2, 16, 22050);
    // A frame of 16-bit stereo takes 4 bytes, so 2 contradicts the channel and bit counts.
    misaligned.blockAlign = 2;
    const Case cases[] = {
        {"not PCM", adpcm},
        {"24 bits", Pcm(1, 24, 22050)},
        {"three channels", Pcm(3, 16, 22050)},
        {"no channels", Pcm(0, 16, 22050)},
        {"block align against channels and bits", misaligned},
        {"rate too low", Pcm(1, 16, 500)},
        {"rate too high", Pcm(1, 16, 400000)},
    };
    // All the cases share one block of data that is not empty, so a refusal comes from the header
    // and not from missing samples.
    const std::vector<uint8_t> bytes(64, 0);
    for (const Case& c : cases) {
        std::vector<int16_t> out;
        std::string error;
        EXPECT_FALSE(ConvertPcm(c.format, bytes.data(), bytes.size(), 44100, &out, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name << ": a refusal says why";
    }
    // Longer than the layer plays: 8-bit mono at 1,000 Hz for 16 minutes.
    const std::vector<uint8_t> longSound(16 * 60 * 1000, 0x80);
    std::vector<int16_t> out;
    std::string error;
    // 960,000 one-byte frames at 1,000 a second last 960 seconds. Input and output rates are
    // equal, so no resampling changes that length.
    EXPECT_FALSE(ConvertPcm(Pcm(1, 8, 1000), longSound.data(), longSound.size(), 1000, &out, &error));
}

// Test images: raw 16-bit mono PCM at 22,050 Hz, no header.
bool RawReader(const uint8_t* image, size_t size, plat::WaveFormat* format, std::vector<uint8_t>* samples,
               std::string* error) {
    // A 16-bit sample needs two bytes, so an odd size is refused. The tests look for this exact
    // text in AIL_last_error to see that a reader's own reason reaches the caller.
    if (size % 2 != 0) {
        *error = "odd";
        return false;
    }
    *format = Pcm(1, 16, 22050);
    // The bytes are copied into the caller's vector, so the samples handed back do not point into
    // the image.
    samples->assign(image, image + size);
    return true;
}

// Gives each test a started sound layer with one open driver and RawReader as the parser of sample
// files, so a test can hand over bare samples without building a file header.
class AudioSamples : public ::testing::Test {
protected:
    void SetUp() override {
        // The output is reset before startup, so nothing from an earlier test is left on it when
        // the driver opens.
        plat::headless::ResetAudioOutput();
        plat::SetWaveImageReader(&RawReader);
        ASSERT_EQ(plat::AIL_startup(), 1);
        // The output runs at twice the 22,050 Hz that RawReader reports, so these samples go
        // through rate conversion and their durations must survive it.
        plat::WaveFormat format = Pcm(1, 16, 44100);
        ASSERT_EQ(plat::AIL_waveOutOpen(&driver_, -1, &format), 0);
    }
    void TearDown() override {
        plat::AIL_shutdown();
        // The reader is global to the sound layer, so it is taken out again and does not parse the
        // sample files of later tests.
        plat::SetWaveImageReader(nullptr);
    }
    plat::HDIGDRIVER driver_ = nullptr;
};

TEST_F(AudioSamples, ASampleEndsAfterItsDurationOnTheVirtualClock) {
    plat::HSAMPLE sample = plat::AIL_allocate_sample_handle(driver_);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(plat::AIL_sample_status(sample), plat::SMP_FREE);
    const std::vector<int16_t> tenth(2205, 100);  // 100 ms at 22,050 Hz
    // The size is given in bytes, so 2205 samples of 16 bits are passed as 4410.
    ASSERT_EQ(plat::AIL_set_sample_file(sample, tenth.data(), static_cast<int32_t>(tenth.size() * 2)), 1);
    plat::Sleep(500);  // time before the start does not count
    plat::AIL_start_sample(sample);
    EXPECT_EQ(plat::AIL_sample_status(sample), plat::SMP_PLAYING);
    // The checks at 95 and 105 ms stand 5 ms on either side of the 100 ms end, so the test does
    // not depend on the exact millisecond.
    plat::Sleep(95);
    EXPECT_EQ(plat::AIL_sample_status(sample), plat::SMP_PLAYING);
    plat::Sleep(10);
    EXPECT_EQ(plat::AIL_sample_status(sample), plat::SMP_DONE);

    // A finished sample can be started again without setting its file a second time.
    plat::AIL_start_sample(sample);
    plat::Sleep(50);
    plat::AIL_stop_sample(sample);
    // Only 50 ms were left when the sample stopped, so waiting 100 ms shows that time passing does
    // not turn stopped into done.
    plat::Sleep(100);
    EXPECT_EQ(plat::AIL_sample_status(sample), plat::SMP_STOPPED);
    plat::AIL_init_sample(sample);
    EXPECT_EQ(plat::AIL_sample_status(sample), plat::SMP_FREE);
    EXPECT_EQ(plat::AIL_sample_status(nullptr), 0) << "no handle";
}

TEST_F(AudioSamples, RefusedFilesLeaveTheSampleSilent) {
    plat::HSAMPLE sample = plat::AIL_allocate_sample_handle(driver_);
    const uint8_t odd[3] = {1, 2, 3};
    // Three bytes fail the even-size check in RawReader, and its text then comes back through
    // AIL_last_error.
    EXPECT_EQ(plat::AIL_set_sample_file(sample, odd, 3), 0);
    EXPECT_STREQ(plat::AIL_last_error(), "odd");
    // With a named file the extension in the name decides how the bytes are read; this one is
    // refused because of its type.
    EXPECT_EQ(plat::AIL_set_named_sample_file(sample, "x.ogg", odd, 3, 0), 0);
    EXPECT_NE(std::string(plat::AIL_last_error()).find("type"), std::string::npos) << plat::AIL_last_error();
    EXPECT_EQ(plat::AIL_set_named_sample_file(sample, ".MP3", odd, 3, 0), 0) << "three bytes are no MP3 stream";
    EXPECT_EQ(plat::AIL_set_sample_file(sample, nullptr, 0), 0);
    // None of the refused calls gave the sample a sound, so a start goes straight to done, just as
    // a mixer channel without a sound does.
    plat::AIL_start_sample(sample);
    EXPECT_EQ(plat::AIL_sample_status(sample), plat::SMP_DONE) << "nothing to play";
}

TEST_F(AudioSamples, VolumesAreKeptPerSampleAndForTheDriver) {
    plat::HSAMPLE sample = plat::AIL_allocate_sample_handle(driver_);
    // 63 is neither end of the range, so a reset to silence or to full volume would show.
    plat::AIL_set_sample_volume(sample, 63);
    plat::AIL_init_sample(sample);
    EXPECT_EQ(plat::AIL_sample_volume(sample), 63) << "initialising a sample keeps its volume";
    plat::AIL_set_digital_master_volume(driver_, 127);
    EXPECT_EQ(plat::AIL_digital_master_volume(driver_), 127);

    plat::HDIGDRIVER second = nullptr;
    plat::WaveFormat format = Pcm(1, 16, 22050);
    // SetUp already holds the one driver open. The second open must fail with a nonzero result and
    // leave the caller's handle null.
    EXPECT_NE(plat::AIL_waveOutOpen(&second, -1, &format), 0) << "one driver at a time";
    EXPECT_EQ(second, nullptr);
}

// Not part of the fixture: the file calls are used here without AIL_startup or an open driver.
TEST(AudioFiles, WholeFileReadsRespectTheirBuffer) {
    const std::string path = std::string(VELMAR_BINARY_DIR) + "/audio_file_read.bin";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("0123456789", f);
    std::fclose(f);
    EXPECT_EQ(plat::AIL_file_size(path.c_str()), 10);
    char small[4] = {};
    EXPECT_EQ(plat::AIL_file_read(path.c_str(), small, sizeof small), nullptr) << "a file larger than the buffer";
    // There is room for the ten bytes and no terminator, so the result is compared with memcmp and
    // not as a string.
    char exact[10] = {};
    EXPECT_EQ(plat::AIL_file_read(path.c_str(), exact, sizeof exact), exact);
    EXPECT_EQ(std::memcmp(exact, "0123456789", 10), 0);
    int32_t size = 0;
    // A null destination asks the call to allocate the block itself and report the length through
    // the last argument. The caller owns that block and gives it back with AIL_mem_free_lock.
    void* block = plat::AIL_file_read(path.c_str(), nullptr, 0, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 10);
    plat::AIL_mem_free_lock(block);
    std::remove(path.c_str());
    // A missing file is told apart from an empty one by -1, and the read that would allocate gives
    // null.
    EXPECT_EQ(plat::AIL_file_size(path.c_str()), -1);
    EXPECT_EQ(plat::AIL_file_read(path.c_str(), nullptr, 0), nullptr);
}

}  // namespace
