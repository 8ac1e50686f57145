// The SDL backend's sound output: an SDL audio device in the driver's format
// (SDL converts to whatever the hardware takes) whose callback, on SDL's
// audio thread, asks the mixer for the next frames. The device is opened and
// closed on the window thread, as every SDL call is. Without a usable device
// the sound plays silently on the clock, so the game starts all the same.
#include "platform/audio_mixer.h"
#include "platform/window_thread.h"

#include <SDL.h>

#include <cstdio>

namespace plat::audio {
namespace {

// Frames per callback: about 23 ms at 44,100 Hz.
constexpr Uint16 kCallbackFrames = 1024;

class SdlDevice : public Device {
public:
    SdlDevice(Mixer* mixer, bool wide) : mixer_(mixer), wide_(wide) {}
    ~SdlDevice() override {
        detail::CallOnWindowThread([this] {
            if (id_ != 0) SDL_CloseAudioDevice(id_);  // waits for a running callback
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        });
    }

    // Window thread.
    bool Open(const WaveFormat& format) {
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.samplesPerSec);
        want.format = wide_ ? AUDIO_S16SYS : AUDIO_U8;
        want.channels = 1;
        want.samples = kCallbackFrames;
        want.callback = &SdlDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (id_ == 0) return false;
        SDL_PauseAudioDevice(id_, 0);
        return true;
    }

private:
    // SDL's audio thread: touches nothing but the mixer, which locks itself.
    static void Callback(void* user, Uint8* stream, int length) {
        auto* self = static_cast<SdlDevice*>(user);
        if (self->wide_) {
            self->mixer_->Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / 2);
        } else {
            self->mixer_->Mix(stream, static_cast<size_t>(length));
        }
    }

    Mixer* mixer_;
    bool wide_;
    SDL_AudioDeviceID id_ = 0;
};

}  // namespace

std::unique_ptr<Device> OpenDevice(const WaveFormat& format, Mixer* mixer) {
    bool ready = false;
    detail::CallOnWindowThread([&] {
        ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!ready) std::fprintf(stderr, "SDL audio: %s; the sound is silent\n", SDL_GetError());
    });
    if (!ready) return OpenNullDevice(format, mixer);
    auto device = std::make_unique<SdlDevice>(mixer, format.bitsPerSample == 16);
    bool opened = false;
    detail::CallOnWindowThread([&] {
        opened = device->Open(format);
        if (!opened) std::fprintf(stderr, "SDL audio device: %s; the sound is silent\n", SDL_GetError());
    });
    if (!opened) {
        device.reset();  // also leaves the audio subsystem
        return OpenNullDevice(format, mixer);
    }
    return device;
}

}  // namespace plat::audio
