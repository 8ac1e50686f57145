// The mixer: every playing channel's samples, scaled by its volume and the
// master volume, summed and clipped into the output.
#include "platform/audio_mixer.h"

#include <algorithm>

namespace plat::audio {
namespace {

constexpr int32_t kMaxVolume = 127;
// The gain of a channel at full volume under a full master volume, 127 * 127 = 16129. Sum divides
// by it, so full volume leaves samples unchanged.
constexpr int32_t kFullGain = kMaxVolume * kMaxVolume;

int32_t ClampVolume(int32_t volume) { return std::clamp(volume, 0, kMaxVolume); }

}  // namespace

// A negative count is taken as zero, which makes a mixer whose Allocate always returns -1.
Mixer::Mixer(int channelCount) : channels_(static_cast<size_t>(std::max(channelCount, 0))) {}

// Takes no lock itself: callers already hold mutex_, which is not recursive. A channel that was
// never allocated or has been freed fails here, so the setters ignore it and the getters return 0.
bool Mixer::Valid(int channel) const {
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size() &&
           channels_[static_cast<size_t>(channel)].inUse;
}

int Mixer::Allocate() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (!channels_[i].inUse) {
            // Starts from the defaults, so a new owner gets volume 127 and no sound.
            channels_[i] = Channel{};
            channels_[i].inUse = true;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Mixer::Free(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Overwriting the channel also drops its share of the sound's samples.
    if (Valid(channel)) channels_[static_cast<size_t>(channel)] = Channel{};
}

void Mixer::Reset(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    c.status = SMP_FREE;
    c.sound.reset();
    c.position = 0;
}

// Replaces the sound even in the middle of playing and leaves the channel silent until Start. The
// position has to go back to 0 because the old one may lie beyond the end of a shorter sound.
void Mixer::SetSound(int channel, Sound sound) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    c.sound = std::move(sound);
    c.position = 0;
    c.status = SMP_FREE;
}

void Mixer::Start(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    c.position = 0;
    // Only a sound with samples gets SMP_PLAYING. Sum and Advance rely on this: a playing channel
    // has a sound and a position below its size, so they use the pointer without a check.
    c.status = c.sound && !c.sound->empty() ? SMP_PLAYING : SMP_DONE;
}

void Mixer::Stop(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    // The position is kept for Resume. A channel that is free or done keeps its status, so a later
    // Resume cannot revive it.
    if (c.status == SMP_PLAYING) c.status = SMP_STOPPED;
}

void Mixer::Resume(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    if (c.status == SMP_STOPPED) c.status = SMP_PLAYING;
}

void Mixer::End(int channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Valid(channel)) return;
    Channel& c = channels_[static_cast<size_t>(channel)];
    c.status = SMP_DONE;
    // Moves to the end as if the sound had played out. Resume has no effect after this; Start
    // plays it again from the beginning.
    c.position = c.sound ? c.sound->size() : 0;
}

int32_t Mixer::Status(int channel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Valid(channel) ? channels_[static_cast<size_t>(channel)].status : 0;
}

void Mixer::SetVolume(int channel, int32_t volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Valid(channel)) channels_[static_cast<size_t>(channel)].volume = ClampVolume(volume);
}

int32_t Mixer::Volume(int channel) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return Valid(channel) ? channels_[static_cast<size_t>(channel)].volume : 0;
}

void Mixer::SetMasterVolume(int32_t volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    master_ = ClampVolume(volume);
}

int32_t Mixer::MasterVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return master_;
}

void Mixer::Sum(size_t frames) {
    // Zeroes the totals, so a call with no playing channel produces silence. The member keeps its
    // memory between calls, which saves an allocation when the frame count does not grow.
    sum_.assign(frames, 0);
    for (Channel& c : channels_) {
        if (!c.inUse || c.status != SMP_PLAYING) continue;
        const std::vector<int16_t>& samples = *c.sound;
        const int32_t gain = c.volume * master_;
        // A sound shorter than the request adds only what it has left; the remaining frames keep
        // the other channels' sum.
        const size_t n = std::min(frames, samples.size() - c.position);
        const int16_t* from = samples.data() + c.position;
        // With volume 64 and master 127 the gain is 8128, and a sample of 10000 adds 5039. The
        // largest product, 32768 * 16129, fits in 32 bits.
        for (size_t i = 0; i < n; ++i) sum_[i] += from[i] * gain / kFullGain;
        c.position += n;
        // Done is set in the same call that takes the last sample, which keeps the position of a
        // playing channel below the size.
        if (c.position >= samples.size()) c.status = SMP_DONE;
    }
}

void Mixer::Mix(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sum(frames);
    // Clipping waits until all channels are added, so loud samples of opposite sign can still
    // cancel out.
    for (size_t i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
}

void Mixer::Mix(uint8_t* out, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    Sum(frames);
    // Keeps the high byte and moves silence to 128: -32768 becomes 0, 0 becomes 128 and 32767
    // becomes 255.
    for (size_t i = 0; i < frames; ++i) out[i] = static_cast<uint8_t>((std::clamp(sum_[i], -32768, 32767) >> 8) + 128);
}

// Moves positions and sets SMP_DONE just as Sum does, but reads no samples, so volumes play no
// part.
void Mixer::Advance(uint64_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Channel& c : channels_) {
        if (!c.inUse || c.status != SMP_PLAYING) continue;
        const size_t left = c.sound->size() - c.position;
        // Compared in 64 bits before narrowing, so a huge count ends the sound and the cast below
        // only sees values smaller than left. Zero frames change nothing, since a playing channel
        // has at least one left.
        if (frames >= left) {
            c.position = c.sound->size();
            c.status = SMP_DONE;
        } else {
            c.position += static_cast<size_t>(frames);
        }
    }
}

}  // namespace plat::audio
