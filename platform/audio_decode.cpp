// Sound files into the mixer's samples: PCM of any common layout is turned
// into signed 16-bit mono at the output rate (stereo averaged, the rate
// changed by linear interpolation); wave images are read by the game's own
// RIFF WAVE reader, MP3 images are decoded by libmpg123.
#include "platform/audio_mixer.h"

#include <mpg123.h>

#include <algorithm>

namespace plat {
namespace {

// Stays null until SetWaveImageReader is called, and DecodeWave refuses every image while it is.
// It is a plain pointer with no lock, so set it before any thread decodes.
WaveImageReader gWaveReader = nullptr;

}  // namespace

void SetWaveImageReader(WaveImageReader reader) { gWaveReader = reader; }

namespace audio {
namespace {

constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 192000;

// Always returns false, so a caller can store the reason and leave in one statement. error must
// not be null.
bool Refuse(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

// Reads one frame as a mono value on the signed 16-bit scale. Stereo is summed in 32 bits before
// dividing, so two samples of -32768 give -65536 and then -32768 without wrapping. The division
// drops the fraction towards zero. The caller guarantees one or two channels of 8 or 16 bits.
int32_t FrameValue(const uint8_t* frame, const WaveFormat& format) {
    int32_t sum = 0;
    for (int c = 0; c < format.channels; ++c) {
        if (format.bitsPerSample == 8) {
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            sum += (static_cast<int32_t>(frame[c]) - 128) * 256;
        } else {
            // The low byte comes first. The cast to int16_t brings the sign back: bytes 00 80 make
            // 0x8000, which is -32768.
            sum += static_cast<int16_t>(static_cast<uint16_t>(frame[2 * static_cast<size_t>(c)] |
                                                              (frame[2 * static_cast<size_t>(c) + 1] << 8)));
        }
    }
    return sum / format.channels;
}

}  // namespace

bool ConvertPcm(const WaveFormat& format, const uint8_t* bytes, size_t size, uint32_t rate, std::vector<int16_t>* out,
                std::string* error) {
    if (format.formatTag != WAVE_FORMAT_PCM) {
        return Refuse(error, "the sound is not PCM (format tag " + std::to_string(format.formatTag) + ")");
    }
    if (format.channels != 1 && format.channels != 2) {
        return Refuse(error, "the sound has " + std::to_string(format.channels) + " channels (1 or 2 are played)");
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
        return Refuse(
            error, "the sound has " + std::to_string(format.bitsPerSample) + " bits per sample (8 or 16 are played)");
    }
    // The channel and bit checks above leave only 1, 2 or 4 as a matching value, so this also
    // keeps zero out of the division by blockAlign below.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) {
        return Refuse(error, "the sound's block align does not match its channels and bits");
    }
    if (format.samplesPerSec < kMinRate || format.samplesPerSec > kMaxRate) {
        return Refuse(error, "the sound's rate of " + std::to_string(format.samplesPerSec) + " Hz is not played");
    }
    if (rate < kMinRate || rate > kMaxRate) return Refuse(error, "the output rate is not usable");
    // Rounds down, so trailing bytes that do not fill a whole frame are dropped.
    const uint64_t frames = size / format.blockAlign;
    // Whole seconds are compared, so a sound is refused from 901 seconds on. The limit also keeps
    // frames * rate below far inside 64 bits.
    if (frames / format.samplesPerSec > kMaxSoundSeconds) return Refuse(error, "the sound is too long");
    // 100 frames at 22050 Hz become 200 at 44100 Hz. Empty input gives zero frames and still
    // succeeds with an empty *out.
    const uint64_t outFrames = frames * rate / format.samplesPerSec;
    out->assign(static_cast<size_t>(outFrames), 0);
    // Source position of each output frame in 32.32 fixed point.
    const uint64_t step = (static_cast<uint64_t>(format.samplesPerSec) << 32) / rate;
    uint64_t position = 0;
    // For 22050 to 44100 Hz the step is one half, so outputs 0, 1 and 2 read source positions 0,
    // 0.5 and 1. Both the step and outFrames are rounded down, which keeps index below frames for
    // every output.
    for (uint64_t i = 0; i < outFrames; ++i, position += step) {
        const uint64_t index = position >> 32;
        const int64_t fraction = static_cast<int64_t>(position & 0xFFFFFFFFu);
        const int32_t a = FrameValue(bytes + index * format.blockAlign, format);
        // The last source frame has no successor and is held: with 100 frames, position 99.5
        // blends frame 99 with itself instead of reading past the end.
        const int32_t b = index + 1 < frames ? FrameValue(bytes + (index + 1) * format.blockAlign, format) : a;
        (*out)[static_cast<size_t>(i)] = static_cast<int16_t>(a + ((b - a) * fraction >> 32));
    }
    return true;
}

bool DecodeWave(const uint8_t* image, size_t size, uint32_t rate, std::vector<int16_t>* out, std::string* error) {
    if (!gWaveReader) return Refuse(error, "no reader for wave files was given");
    WaveFormat format{};
    std::vector<uint8_t> samples;
    // On failure nothing is added to *error here; whatever the reader put there is what the caller
    // sees.
    if (!gWaveReader(image, size, &format, &samples, error)) return false;
    return ConvertPcm(format, samples.data(), samples.size(), rate, out, error);
}

bool DecodeMp3(const uint8_t* image, size_t size, uint32_t rate, std::vector<int16_t>* out, std::string* error) {
    // A function-local static runs the library's set-up once, even when several threads arrive
    // together, and later calls reuse its result.
    static const int initialised = mpg123_init();
    if (initialised != MPG123_OK) return Refuse(error, "the MP3 decoder cannot start");
    int result = MPG123_OK;
    // The deleter releases the decoder on every return below, including the refusals.
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &result), mpg123_delete);
    if (!handle) return Refuse(error, "the MP3 decoder cannot start");
    mpg123_handle* mh = handle.get();
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats so that the loop below can allow signed 16-bit alone, at
    // each rate the library lists. ConvertPcm could not take float or 24-bit output.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The whole image is fed at once, so a later MPG123_NEED_MORE means the end of the input and
    // not a pause.
    if (mpg123_open_feed(mh) != MPG123_OK || mpg123_feed(mh, image, size) != MPG123_OK) {
        return Refuse(error, "the MP3 decoder cannot take the file");
    }

    long streamRate = 0;
    int channels = 0;
    int encoding = 0;
    std::vector<uint8_t> pcm;
    std::vector<uint8_t> chunk(size_t{64} * 1024);
    for (;;) {
        size_t done = 0;
        result = mpg123_read(mh, chunk.data(), chunk.size(), &done);
        // The decoder announces the format before the first samples. A repeated announcement with
        // the same rate and channels is accepted; a different one after samples were stored is
        // refused, because pcm is converted as a single format.
        if (result == MPG123_NEW_FORMAT) {
            long r = 0;
            int c = 0;
            int e = 0;
            mpg123_getformat(mh, &r, &c, &e);
            if (!pcm.empty() && (r != streamRate || c != channels)) {
                return Refuse(error, "the MP3 stream changes its format");
            }
            streamRate = r;
            channels = c;
            encoding = e;
            continue;
        }
        if (result != MPG123_OK && result != MPG123_NEED_MORE && result != MPG123_DONE) {
            return Refuse(error, std::string("the MP3 stream cannot be decoded: ") + mpg123_strerror(mh));
        }
        // Done before the loop ends, because the read that reports the end can still deliver
        // bytes.
        pcm.insert(pcm.end(), chunk.data(), chunk.data() + done);
        // Stops a long stream while it is being decoded. Four bytes per frame is the stereo size:
        // at 44100 Hz that is 176400 bytes a second. Mono uses half, so its exact length is left
        // to ConvertPcm.
        if (streamRate > 0 && pcm.size() / (static_cast<uint64_t>(streamRate) * 4) > kMaxSoundSeconds) {
            return Refuse(error, "the sound is too long");
        }
        if (result != MPG123_OK) break;
    }
    // encoding and channels are still 0 when no format was ever announced, so input without MPEG
    // audio ends here.
    if (pcm.empty() || encoding != MPG123_ENC_SIGNED_16 || (channels != 1 && channels != 2)) {
        return Refuse(error, "the file holds no MPEG audio stream");
    }
    // Bytes the decoder still holds are the start of a frame the file does not finish.
    long left = 0;
    double leftReal = 0;
    if (mpg123_getstate(mh, MPG123_BUFFERFILL, &left, &leftReal) == MPG123_OK && left > 0) {
        return Refuse(error, "the MP3 stream is truncated inside a frame");
    }
    WaveFormat format{};
    format.formatTag = WAVE_FORMAT_PCM;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = static_cast<uint32_t>(streamRate);
    // Must equal channels times two bytes, 4 for stereo, or ConvertPcm refuses the format.
    format.blockAlign = static_cast<uint16_t>(2 * channels);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    format.bitsPerSample = 16;
    return ConvertPcm(format, pcm.data(), pcm.size(), rate, out, error);
}

}  // namespace audio
}  // namespace plat
