// The RIFF WAVE reader on arbitrary bytes: a whole load, and the same data
// read in small pieces through the file's buffer; whatever it accepts is
// within the input and goes through the sound layer's PCM conversion.
#include "engine/riff_wave.h"
#include "platform/audio_mixer.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint32_t loaded = 0;
    WaveFormatEx* format = nullptr;
    uint8_t* samples = nullptr;
    const int32_t result = LoadWaveImage(data, size, &loaded, &format, &samples);
    if (result != WAVE_OK) {
        if (format || samples || loaded) std::abort();
    } else {
        if (loaded > size || !format || !samples) std::abort();
        if (sizeof(WaveFormatEx) + format->extraSize > size) std::abort();
        plat::WaveFormat pcm{};
        pcm.formatTag = format->formatTag;
        pcm.channels = format->channels;
        pcm.samplesPerSec = format->samplesPerSec;
        pcm.avgBytesPerSec = format->avgBytesPerSec;
        pcm.blockAlign = format->blockAlign;
        pcm.bitsPerSample = format->bitsPerSample;
        std::vector<int16_t> out;
        std::string error;
        plat::audio::ConvertPcm(pcm, samples, loaded, 11025, &out, &error);
    }
    WaveFreeBlock(format);
    WaveFreeBlock(samples);

    WaveFile* file = nullptr;
    RiffChunk riff{};
    if (WaveOpenReadImage(data, size, &file, &format, &riff) == WAVE_OK) {
        RiffChunk chunk{};
        if (WaveStartRead(file, &chunk, &riff) == WAVE_OK) {
            uint8_t piece[7];
            uint32_t read = 0;
            while (chunk.size > 0 && WaveRead(file, sizeof piece, piece, &chunk, &read) == WAVE_OK && read > 0) {}
        }
        WaveCloseRead(&file, &format);
    }
    return 0;
}
