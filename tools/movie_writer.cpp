// The movie writer: rows coded as skips over unchanged pixels, runs of one
// index and literal stretches; the header and the frame table in front.
#include "tools/movie_writer.h"

#include "platform/movie_file.h"

#include <algorithm>
#include <cstring>

namespace tools {
namespace {

// The count of a skip has a byte to itself, hence 255.
constexpr int kMaxSkip = 255;
// Runs and literals keep their count above the lowest bit of the code byte, so 127 is the most
// that fits: 254 as a run, 255 as a literal stretch.
constexpr int kMaxRun = 127;
// Two equal pixels cost two bytes as a run or within literals, so runs pay from three on. Run
// codes thus start at 6, clear of the 0 that ends a row.
constexpr int kMinRun = 3;

int RunLength(const uint8_t* row, int x, int width) {
    int n = 1;
    while (x + n < width && n < kMaxRun && row[x + n] == row[x]) ++n;
    return n;
}

void Append(std::vector<uint8_t>* out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Code 1 is followed by a skip count, other odd codes by literal pixels, even codes above 0 by the
// index to repeat. With before all 0, the row 0 0 5 5 5 5 7 0 gives 1 2, then 8 5, then 3 7 and
// the closing 0; the last pixel needs no code.
void CodeMovieRow(const uint8_t* row, const uint8_t* before, int width, std::vector<uint8_t>* out) {
    int x = 0;
    while (x < width) {
        if (row[x] == before[x]) {
            int skip = 0;
            while (x + skip < width && row[x + skip] == before[x + skip]) ++skip;
            if (x + skip == width) break;  // the row's end keeps the rest
            x += skip;
            // A skip of 300 goes out as 1 255 1 45.
            while (skip > 0) {
                const int n = std::min(skip, kMaxSkip);
                out->push_back(1);
                out->push_back(static_cast<uint8_t>(n));
                skip -= n;
            }
            continue;
        }
        const int run = RunLength(row, x, width);
        if (run >= kMinRun) {
            out->push_back(static_cast<uint8_t>(run * 2));
            out->push_back(row[x]);
            x += run;
            continue;
        }
        int n = 1;
        // The stretch ends where a run starts or two unchanged pixels follow. A single unchanged
        // pixel within the row is sent along, since a skip and a new literal code would cost more.
        while (x + n < width && n < kMaxRun) {
            const bool unchanged =
                row[x + n] == before[x + n] && (x + n + 1 >= width || row[x + n + 1] == before[x + n + 1]);
            if (unchanged || RunLength(row, x + n, width) >= kMinRun) break;
            ++n;
        }
        out->push_back(static_cast<uint8_t>(n * 2 + 1));
        Append(out, row + x, static_cast<size_t>(n));
        x += n;
    }
    out->push_back(0);
}

MovieWriter::MovieWriter(int width, int height, uint32_t frameMicros)
    : width_(width), height_(height), frameMicros_(frameMicros) {}

void MovieWriter::AddFrame(const std::vector<uint8_t>& indexes, const uint8_t* palette) {
    const bool key = frames_.empty();
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    // The first frame is coded against index 0 throughout, so its pixels of index 0 can become
    // skips.
    if (key) previous_.assign(pixels, 0);
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>((palette ? plat::kMovieFramePalette : 0) | (key ? plat::kMovieFrameKey : 0)));
    if (palette) Append(&frame, palette, plat::kMoviePaletteBytes);
    for (int y = 0; y < height_; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_);
        CodeMovieRow(indexes.data() + at, previous_.data() + at, width_, &frame);
    }
    previous_ = indexes;
    frames_.push_back(std::move(frame));
}

void MovieWriter::SetSound(std::vector<uint8_t> wave) { sound_ = std::move(wave); }

std::vector<uint8_t> MovieWriter::Finish() const {
    plat::MovieFileHeader header{};
    std::memcpy(header.magic, plat::kMovieMagic, sizeof header.magic);
    header.version = plat::kMovieVersion;
    header.width = static_cast<uint16_t>(width_);
    header.height = static_cast<uint16_t>(height_);
    header.frameCount = static_cast<uint32_t>(frames_.size());
    header.frameMicros = frameMicros_;
    header.frameTableOffset = sizeof header;
    // Offsets count from the start of the file. After the loop this one stands just behind the
    // last frame, where the sound goes, so the appends below must keep the same order.
    uint32_t at = header.frameTableOffset + static_cast<uint32_t>(frames_.size() * sizeof(plat::MovieFrameEntry));
    std::vector<plat::MovieFrameEntry> table;
    for (const auto& frame : frames_) {
        table.push_back(plat::MovieFrameEntry{at, static_cast<uint32_t>(frame.size())});
        at += static_cast<uint32_t>(frame.size());
    }
    header.soundOffset = sound_.empty() ? 0 : at;
    header.soundSize = static_cast<uint32_t>(sound_.size());
    std::vector<uint8_t> file;
    Append(&file, &header, sizeof header);
    Append(&file, table.data(), table.size() * sizeof(plat::MovieFrameEntry));
    for (const auto& frame : frames_) Append(&file, frame.data(), frame.size());
    Append(&file, sound_.data(), sound_.size());
    return file;
}

}  // namespace tools
