// The sound layer the game's audio module plays through: one digital output
// driver opened with a wave-out format, sample handles that play a whole
// sound from memory (a RIFF WAVE image, or an MP3 image for a named sample),
// sample and master volumes 0-127, the status values the game polls, whole
// file reads and "locked" memory blocks. Samples are decoded when they are
// given their file, so the memory handed over may be freed or reused at once.
// The mixer runs on the device's own thread (or, without a device, on the
// clock); every call here belongs to the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct DigitalDriver;
using HDIGDRIVER = DigitalDriver*;
struct SampleHandle;
using HSAMPLE = SampleHandle*;

// The 16 bytes of a "fmt " chunk: the layout of a PCM stream.
#pragma pack(push, 1)
struct WaveFormat {
    uint16_t formatTag;       // 1 PCM
    uint16_t channels;        // 1 mono, 2 stereo
    uint32_t samplesPerSec;   // frames per second
    uint32_t avgBytesPerSec;  // samplesPerSec x blockAlign
    uint16_t blockAlign;      // bytes per frame
    uint16_t bitsPerSample;   // 8 (unsigned) or 16 (signed)
};
#pragma pack(pop)
static_assert(sizeof(WaveFormat) == 16, "a wave format is the 16 bytes of a fmt chunk");

constexpr uint16_t WAVE_FORMAT_PCM = 1;

// Sample status values (AIL_sample_status); 0 for no handle.
constexpr int32_t SMP_FREE = 1;  // allocated, nothing started since its file was set
constexpr int32_t SMP_DONE = 2;  // played to its end, or ended
constexpr int32_t SMP_PLAYING = 4;
constexpr int32_t SMP_STOPPED = 8;  // stopped before its end

// Reads a RIFF WAVE image: its format and its sample bytes. False, with a
// reason in *error, for an image that is not a readable wave file.
using WaveImageReader = bool (*)(const uint8_t* image, size_t size, WaveFormat* format, std::vector<uint8_t>* samples,
                                 std::string* error);
// The reader wave images are decoded with; until one is given, wave images
// are refused.
void SetWaveImageReader(WaveImageReader reader);

// Preferences are kept and reported back; none changes how the layer plays.
// Returns the value the preference had.
int32_t AIL_set_preference(uint32_t number, int32_t value);
// 1 once the layer is up (also without a sound device).
int32_t AIL_startup();
// Ends every sample, closes the driver and releases every handle.
void AIL_shutdown();
// Opens the output with this format on the default device (device -1): 0
// and the driver in *driver when it opened, non-zero when the format is
// refused. A machine without a usable sound device still opens: its samples
// then play silently on the clock. One driver at a time.
int32_t AIL_waveOutOpen(HDIGDRIVER* driver, int32_t device, const WaveFormat* format);
// A new sample handle of the driver (status free); null when all are taken.
HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver);
// Gives the handle back to the driver; it must not be used afterwards.
void AIL_release_sample_handle(HSAMPLE sample);
// Forgets the sample's sound and makes it free again; its volume stays.
void AIL_init_sample(HSAMPLE sample);
// Kept for the sample; the sound's type comes from its file.
void AIL_set_sample_type(HSAMPLE sample, int32_t format, uint32_t flags);
// Gives the sample a whole RIFF WAVE image of `size` bytes: 1 when it was
// decoded, 0 when refused (AIL_last_error says why).
int32_t AIL_set_sample_file(HSAMPLE sample, const void* image, int32_t size);
// The same for an image whose type the name's extension gives (".wav" or
// ".mp3", any case); `block` is not used.
int32_t AIL_set_named_sample_file(HSAMPLE sample, const char* name, const void* image, int32_t size, int32_t block);
// Plays the sample's sound from its start; a sample without a sound is done at once.
void AIL_start_sample(HSAMPLE sample);
// Stops a playing sample (status stopped).
void AIL_stop_sample(HSAMPLE sample);
// A stopped sample plays on from where it stopped.
void AIL_resume_sample(HSAMPLE sample);
// Ends the sample's playing (status done).
void AIL_end_sample(HSAMPLE sample);
int32_t AIL_sample_status(HSAMPLE sample);
// Volumes 0-127 (values outside are clamped). A sample plays at its own
// volume scaled by the driver's master volume.
void AIL_set_sample_volume(HSAMPLE sample, int32_t volume);
int32_t AIL_sample_volume(HSAMPLE sample);
void AIL_set_digital_master_volume(HDIGDRIVER driver, int32_t volume);
int32_t AIL_digital_master_volume(HDIGDRIVER driver);
// Why the last file given to a sample was refused.
const char* AIL_last_error();

// Size in bytes of a file (a game path); -1 when it cannot be read.
int32_t AIL_file_size(const char* path);
// Reads a whole file (a game path) into `dest`, which holds `capacity`
// bytes, or with a null `dest` into a new block (AIL_mem_free_lock frees
// it). Null when the file is missing or unreadable, or larger than
// `capacity`; *outSize (when given) receives the bytes read.
void* AIL_file_read(const char* path, void* dest, int32_t capacity, int32_t* outSize = nullptr);
// Memory the game keeps its sounds in; null when none is left.
void* AIL_mem_alloc_lock(uint32_t size);
void AIL_mem_free_lock(void* block);

}  // namespace plat
