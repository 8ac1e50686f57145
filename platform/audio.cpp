// The sound layer's calls: the driver with its mixer and output device, the
// sample handles over the mixer's channels, decoding of the files given to
// samples, whole-file reads and the game's sound memory.
#include "platform/audio.h"

#include "platform/audio_mixer.h"
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace plat {

// One handle ties a game sample to one mixer channel. The driver pointer is a back reference that
// owns nothing; the driver's own list owns the handle.
struct SampleHandle {
    DigitalDriver* driver = nullptr;
    int channel = -1;
    int32_t type = 0;
    uint32_t flags = 0;
};

// Owns the whole playing chain. The device holds a raw pointer to the mixer, and the handles sit
// behind unique_ptr so that the pointers given to callers stay valid when the list grows.
struct DigitalDriver {
    WaveFormat format{};
    std::unique_ptr<audio::Mixer> mixer;
    std::unique_ptr<audio::Device> device;  // closed before the mixer goes
    std::vector<std::unique_ptr<SampleHandle>> samples;
};

namespace {

// Sample handles a driver hands out.
constexpr int kSampleHandles = 16;

// The layer's state between calls. Shutdown clears only the driver and the started flag;
// preferences and the last error text outlive it.
struct AudioState {
    bool started = false;
    std::map<uint32_t, int32_t> preferences;
    std::unique_ptr<DigitalDriver> driver;
    std::string lastError;
};

AudioState& St() {
    static AudioState state;
    return state;
}

// The sample's mixer, brought up to the present; null for no sample.
audio::Mixer* MixerOf(HSAMPLE sample) {
    if (!sample || !sample->driver) return nullptr;
    // No null check is needed on the device, because AIL_waveOutOpen never publishes a driver
    // without one.
    sample->driver->device->Sync();
    return sample->driver->mixer.get();
}

// Only the name is lowercased, so the extension must be passed in lower case. For "Boom.WAV" and
// ".wav", n is 8 and e is 4, so the comparison starts at index 4 and matches.
bool EndsWith(const char* name, const char* extension) {
    const size_t n = std::strlen(name);
    const size_t e = std::strlen(extension);
    if (n < e) return false;
    for (size_t i = 0; i < e; ++i) {
        if (std::tolower(static_cast<unsigned char>(name[n - e + i])) != extension[i]) return false;
    }
    return true;
}

enum class FileType { Wave, Mp3 };

// Shared path of both file setters: reset the channel, decode the whole image into a new buffer,
// then hand that buffer to the mixer. Each refusal returns 0 and records its reason.
int32_t SetSampleSound(HSAMPLE sample, FileType type, const void* image, int32_t size) {
    audio::Mixer* mixer = MixerOf(sample);
    if (!mixer) {
        St().lastError = "no sample";
        return 0;
    }
    // Reset comes before the image is looked at, so a refused file leaves the sample without a
    // sound instead of with its previous one.
    mixer->Reset(sample->channel);
    if (!image || size <= 0) {
        St().lastError = "the sound file is empty";
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(image);
    // Both decoders are given the driver's output rate, so the samples they produce fit the opened
    // format whatever rate the file has.
    const uint32_t rate = sample->driver->format.samplesPerSec;
    auto decoded = std::make_shared<std::vector<int16_t>>();
    std::string error;
    const bool ok = type == FileType::Wave
                        ? audio::DecodeWave(bytes, static_cast<size_t>(size), rate, decoded.get(), &error)
                        : audio::DecodeMp3(bytes, static_cast<size_t>(size), rate, decoded.get(), &error);
    if (!ok) {
        St().lastError = error;
        return 0;
    }
    mixer->SetSound(sample->channel, std::move(decoded));
    return 1;
}

}  // namespace

int32_t AIL_set_preference(uint32_t number, int32_t value) {
    // Indexing the map creates a missing entry as 0, so the first call for a number returns 0.
    int32_t& slot = St().preferences[number];
    const int32_t previous = slot;
    slot = value;
    return previous;
}

// Opens nothing yet; it sets the flag without which AIL_waveOutOpen refuses.
int32_t AIL_startup() {
    St().started = true;
    return 1;
}

// Destroying the driver deletes its sample handles too, so every HSAMPLE and HDIGDRIVER still held
// is dangling afterwards. A new open needs AIL_startup again.
void AIL_shutdown() {
    AudioState& st = St();
    if (st.driver) {
        // The device goes first, while the mixer it was opened with and the sample handles still
        // exist.
        st.driver->device.reset();
        st.driver.reset();
    }
    st.started = false;
}

int32_t AIL_waveOutOpen(HDIGDRIVER* driver, int32_t, const WaveFormat* format) {
    // Cleared before any check, so a failed open leaves null in the caller's variable.
    if (driver) *driver = nullptr;
    AudioState& st = St();
    // The mixer's output is mono PCM of 8 or 16 bits.
    if (!st.started || st.driver || !driver || !format || format->formatTag != WAVE_FORMAT_PCM ||
        format->channels != 1 || (format->bitsPerSample != 8 && format->bitsPerSample != 16) ||
        format->samplesPerSec < 1000 || format->samplesPerSec > 192000) {
        return 1;
    }
    auto opened = std::make_unique<DigitalDriver>();
    opened->format = *format;
    opened->mixer = std::make_unique<audio::Mixer>(kSampleHandles);
    // The device keeps working with this mixer pointer after the move below, since moving the
    // unique_ptr does not move the mixer.
    opened->device = audio::OpenDevice(*format, opened->mixer.get());
    // The half-built driver is dropped here and the state stays without one, so the open can be
    // tried again.
    if (!opened->device) return 1;
    st.driver = std::move(opened);
    *driver = st.driver.get();
    return 0;
}

HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver) {
    if (!driver) return nullptr;
    driver->device->Sync();
    const int channel = driver->mixer->Allocate();
    if (channel < 0) return nullptr;
    auto sample = std::make_unique<SampleHandle>();
    sample->driver = driver;
    sample->channel = channel;
    driver->samples.push_back(std::move(sample));
    return driver->samples.back().get();
}

void AIL_release_sample_handle(HSAMPLE sample) {
    if (!sample || !sample->driver) return;
    DigitalDriver* driver = sample->driver;
    driver->device->Sync();
    // The channel is freed before the erase, because the erase deletes the SampleHandle that holds
    // its number.
    driver->mixer->Free(sample->channel);
    auto& handles = driver->samples;
    handles.erase(std::remove_if(handles.begin(), handles.end(), [sample](const auto& h) { return h.get() == sample; }),
                  handles.end());
}

void AIL_init_sample(HSAMPLE sample) {
    if (audio::Mixer* mixer = MixerOf(sample)) mixer->Reset(sample->channel);
}

void AIL_set_sample_type(HSAMPLE sample, int32_t format, uint32_t flags) {
    if (!sample) return;
    sample->type = format;
    sample->flags = flags;
}

int32_t AIL_set_sample_file(HSAMPLE sample, const void* image, int32_t size) {
    return SetSampleSound(sample, FileType::Wave, image, size);
}

// The extension alone picks the decoder; the image is not probed for its type. A null or unknown
// name still resets the sample, as a failed decode does.
int32_t AIL_set_named_sample_file(HSAMPLE sample, const char* name, const void* image, int32_t size, int32_t) {
    if (name && EndsWith(name, ".wav")) return SetSampleSound(sample, FileType::Wave, image, size);
    if (name && EndsWith(name, ".mp3")) return SetSampleSound(sample, FileType::Mp3, image, size);
    if (audio::Mixer* mixer = MixerOf(sample)) mixer->Reset(sample->channel);
    St().lastError = std::string("the sound file's type is unknown: ") + (name ? name : "(no name)");
    return 0;
}

void AIL_start_sample(HSAMPLE sample) {
    if (audio::Mixer* mixer = MixerOf(sample)) mixer->Start(sample->channel);
}

void AIL_stop_sample(HSAMPLE sample) {
    if (audio::Mixer* mixer = MixerOf(sample)) mixer->Stop(sample->channel);
}

void AIL_resume_sample(HSAMPLE sample) {
    if (audio::Mixer* mixer = MixerOf(sample)) mixer->Resume(sample->channel);
}

void AIL_end_sample(HSAMPLE sample) {
    if (audio::Mixer* mixer = MixerOf(sample)) mixer->End(sample->channel);
}

// Going through MixerOf matters for polling: the mixer is synced first, so a sound that has run
// out by now is not reported from an older state.
int32_t AIL_sample_status(HSAMPLE sample) {
    audio::Mixer* mixer = MixerOf(sample);
    return mixer ? mixer->Status(sample->channel) : 0;
}

void AIL_set_sample_volume(HSAMPLE sample, int32_t volume) {
    if (audio::Mixer* mixer = MixerOf(sample)) mixer->SetVolume(sample->channel, volume);
}

int32_t AIL_sample_volume(HSAMPLE sample) {
    audio::Mixer* mixer = MixerOf(sample);
    return mixer ? mixer->Volume(sample->channel) : 0;
}

void AIL_set_digital_master_volume(HDIGDRIVER driver, int32_t volume) {
    if (!driver) return;
    // Synced first, so the new volume applies from the present and not to time that has already
    // passed.
    driver->device->Sync();
    driver->mixer->SetMasterVolume(volume);
}

int32_t AIL_digital_master_volume(HDIGDRIVER driver) { return driver ? driver->mixer->MasterVolume() : 0; }

// Successful calls do not clear the text, so it means something only after a refusal. The pointer
// is good until the next refusal changes the string.
const char* AIL_last_error() { return St().lastError.c_str(); }

int32_t AIL_file_size(const char* path) {
    FILE* file = path ? OpenFile(path, "rb") : nullptr;
    if (!file) return -1;
    const int64_t size = FileSize(file);
    std::fclose(file);
    // Sizes beyond int32_t are reported as unreadable: 2147483648 bytes gives -1, not a negative
    // wrapped value.
    return size < 0 || size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

// The caller owns a block allocated here. After a failed read a caller's own buffer is left to the
// caller, though it may already be partly overwritten.
void* AIL_file_read(const char* path, void* dest, int32_t capacity, int32_t* outSize) {
    if (outSize) *outSize = 0;
    FILE* file = path ? OpenFile(path, "rb") : nullptr;
    if (!file) return nullptr;
    const int64_t size = FileSize(file);
    void* block = nullptr;
    // The capacity counts only with a given buffer: a 10-byte file with capacity 8 is refused
    // before anything is read, but with a null dest it is loaded.
    if (size >= 0 && size <= INT32_MAX && (!dest || size <= capacity)) {
        block = dest ? dest : AIL_mem_alloc_lock(static_cast<uint32_t>(size));
    }
    if (block && std::fread(block, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size)) {
        if (!dest) AIL_mem_free_lock(block);
        block = nullptr;
    }
    std::fclose(file);
    if (block && outSize) *outSize = static_cast<int32_t>(size);
    return block;
}

// At least one byte is requested, because malloc(0) may return null. An empty file read into a new
// block thus still gives a non-null result, with size 0.
void* AIL_mem_alloc_lock(uint32_t size) { return std::malloc(std::max<uint32_t>(size, 1)); }

void AIL_mem_free_lock(void* block) { std::free(block); }

}  // namespace plat
