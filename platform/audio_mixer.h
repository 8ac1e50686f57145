// The inside of the sound layer, shared by its common code and the backends'
// output devices: the mixer of sample channels, the decoding of sound files
// into the mixer's samples, and the output device interface. Not for the game.
#pragma once

#include "platform/audio.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat::audio {

// A decoded sound: signed 16-bit mono samples at the output rate. Shared, so
// that restarting a sound copies nothing.
using Sound = std::shared_ptr<const std::vector<int16_t>>;

// The longest sound the layer decodes, in seconds; longer files are refused
// rather than filling memory.
constexpr uint32_t kMaxSoundSeconds = 15 * 60;

// Sums the playing channels into the output. The device's thread calls Mix;
// the main thread changes channels; one lock guards both.
class Mixer {
public:
    explicit Mixer(int channelCount);

    // A channel not in use, now in use and free; -1 when all are taken.
    int Allocate();
    // The channel goes silent and may be allocated again.
    void Free(int channel);
    // Forgets the channel's sound: status free, position 0. Its volume stays.
    void Reset(int channel);
    void SetSound(int channel, Sound sound);
    // From the start of the channel's sound; done at once without one.
    void Start(int channel);
    void Stop(int channel);
    // A stopped channel plays on from where it stopped.
    void Resume(int channel);
    void End(int channel);
    int32_t Status(int channel) const;
    void SetVolume(int channel, int32_t volume);
    int32_t Volume(int channel) const;
    void SetMasterVolume(int32_t volume);
    int32_t MasterVolume() const;

    // Mixes the next `frames` frames into `out` (signed 16-bit, or unsigned
    // 8-bit), clipping the sum.
    void Mix(int16_t* out, size_t frames);
    void Mix(uint8_t* out, size_t frames);
    // Plays the next `frames` frames without producing them.
    void Advance(uint64_t frames);

private:
    struct Channel {
        bool inUse = false;
        int32_t status = SMP_FREE;
        int32_t volume = 127;
        Sound sound;
        size_t position = 0;
    };
    bool Valid(int channel) const;
    // Adds the playing channels' next `frames` frames into sum_ (lock held).
    void Sum(size_t frames);

    mutable std::mutex mutex_;
    std::vector<Channel> channels_;
    int32_t master_ = 127;
    std::vector<int32_t> sum_;  // Mix's work buffer
};

// Decoding into the mixer's samples at `rate`. Each refuses, with a reason
// in *error, what it cannot play.
// PCM of 8 or 16 bits, mono or stereo, at any rate from 1,000 to 192,000 Hz.
bool ConvertPcm(const WaveFormat& format, const uint8_t* bytes, size_t size, uint32_t rate, std::vector<int16_t>* out,
                std::string* error);
// A RIFF WAVE image, through the reader the game gave.
bool DecodeWave(const uint8_t* image, size_t size, uint32_t rate, std::vector<int16_t>* out, std::string* error);
// An MPEG audio image (MP3); a stream that ends inside a frame is refused.
bool DecodeMp3(const uint8_t* image, size_t size, uint32_t rate, std::vector<int16_t>* out, std::string* error);

// An open output. The main thread calls Sync before it reads or changes the
// mixer, so that an output playing on the clock first catches up with the
// time that passed.
class Device {
public:
    virtual ~Device() = default;
    virtual void Sync() {}
};

// The backend's output for this format, mixing from `mixer` (which outlives
// it); null when the format is refused.
std::unique_ptr<Device> OpenDevice(const WaveFormat& format, Mixer* mixer);
// The silent output: it plays the mixer on the backend's clock, so a sound
// ends after its real duration.
std::unique_ptr<Device> OpenNullDevice(const WaveFormat& format, Mixer* mixer);

}  // namespace plat::audio
