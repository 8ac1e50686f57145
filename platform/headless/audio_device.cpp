// The headless backend's sound output: the silent output on the virtual
// clock, with the formats a test told it to refuse.
#include "platform/audio_mixer.h"
#include "platform/headless_audio.h"

#include <vector>

namespace plat {
namespace {

struct Refusal {
    uint32_t rate;
    uint16_t bits;
};

struct OutputState {
    std::vector<Refusal> refused;
    WaveFormat opened{};
};

OutputState& St() {
    static OutputState state;
    return state;
}

}  // namespace

namespace headless {

void RefuseAudioFormat(uint32_t rate, uint16_t bits) { St().refused.push_back(Refusal{rate, bits}); }

void ResetAudioOutput() { St() = OutputState{}; }

WaveFormat OpenedAudioFormat() { return St().opened; }

}  // namespace headless

namespace audio {

std::unique_ptr<Device> OpenDevice(const WaveFormat& format, Mixer* mixer) {
    for (const Refusal& r : St().refused) {
        if (r.bits == format.bitsPerSample && (r.rate == 0 || r.rate == format.samplesPerSec)) return nullptr;
    }
    St().opened = format;
    return OpenNullDevice(format, mixer);
}

}  // namespace audio
}  // namespace plat
