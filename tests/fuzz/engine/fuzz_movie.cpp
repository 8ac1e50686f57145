// The movie reader on arbitrary bytes: whatever it opens decodes to its last
// frame, and every frame converts into a buffer at clipped offsets, without
// reading or writing past either.
#include "platform/movie_file.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::MovieReader reader;
    std::string error;
    if (!reader.Open(std::vector<uint8_t>(data, data + size), &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (reader.Sound() && reader.SoundSize() > size) std::abort();
    std::vector<uint16_t> buffer(64 * 48);
    const int32_t offset = size > 0 ? static_cast<int32_t>(data[0]) - 128 : 0;
    uint32_t frames = 0;
    while (reader.DecodeNext()) {
        ++frames;
        const plat::MovieRect changed = reader.Changed();
        if (changed.left < 0 || changed.top < 0 || changed.left + changed.width > reader.Width() ||
            changed.top + changed.height > reader.Height()) {
            std::abort();
        }
        reader.ToRgb565(buffer.data(), 64 * 2, 64, 48, offset, -offset / 2);
        reader.RectToRgb565(changed, buffer.data(), 64 * 2, 64, 48, offset / 3, offset);
    }
    if (frames != reader.FrameCount()) std::abort();
    return 0;
}
