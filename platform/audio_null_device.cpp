// The silent output: nothing is heard, but the mixer plays on the backend's
// clock, so a sample is done once its real duration has passed (on the
// headless backend's virtual clock, after that much virtual time).
#include "platform/audio_mixer.h"
#include "platform/backend.h"

namespace plat::audio {
namespace {

class NullDevice : public Device {
public:
    NullDevice(uint32_t rate, Mixer* mixer) : rate_(rate), mixer_(mixer), last_(backend::Now()) {}

    void Sync() override {
        const DWORD now = backend::Now();
        const DWORD elapsed = now - last_;  // unsigned: the clock's wrap does not matter
        last_ = now;
        const uint64_t units = static_cast<uint64_t>(elapsed) * rate_ + remainder_;
        mixer_->Advance(units / 1000);
        remainder_ = units % 1000;
    }

private:
    uint32_t rate_;
    Mixer* mixer_;
    DWORD last_;
    uint64_t remainder_ = 0;  // frames x 1000 not yet played
};

}  // namespace

std::unique_ptr<Device> OpenNullDevice(const WaveFormat& format, Mixer* mixer) {
    return std::make_unique<NullDevice>(format.samplesPerSec, mixer);
}

}  // namespace plat::audio
