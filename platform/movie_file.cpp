// The movie reader: the header and frame table checks, the row codes (one
// walker serves both the check and the decoding, so the two cannot differ),
// and the conversion of the picture to RGB565.
#include "platform/movie_file.h"

#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {
namespace {

// Walks a frame's codes. With `pixels` (width x height indexes) it applies
// them and widens *changed by what they write; without, it only checks.
std::string WalkFrame(const uint8_t* frame, size_t size, int width, int height, bool first, uint8_t* pixels,
                      uint8_t* palette, MovieRect* changed) {
    // The answer is the reason the frame is refused, empty when it passes. `at` is the next unread
    // byte and never goes beyond size, which keeps each size - at below from wrapping.
    if (size < 1) return "a frame is empty";
    const uint8_t flags = frame[0];
    if (flags & ~(kMovieFramePalette | kMovieFrameKey)) return "a frame has unknown flags";
    // Decoding starts from a zeroed picture and palette, so the first frame must bring both
    // itself.
    if (first && flags != (kMovieFramePalette | kMovieFrameKey)) {
        return "the first frame is not a key frame with a palette";
    }
    size_t at = 1;
    if (flags & kMovieFramePalette) {
        if (size - at < kMoviePaletteBytes) return "a frame's palette is cut short";
        if (palette) std::memcpy(palette, frame + at, kMoviePaletteBytes);
        at += kMoviePaletteBytes;
    }
    int minX = width, minY = height, maxX = -1, maxY = -1;
    // A key frame starts again from index 0 everywhere, so pixels its rows skip or leave off show
    // colour 0, and the whole picture counts as changed.
    if (pixels && (flags & kMovieFrameKey)) {
        std::memset(pixels, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
        minX = minY = 0;
        maxX = width - 1;
        maxY = height - 1;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels ? pixels + static_cast<size_t>(y) * static_cast<size_t>(width) : nullptr;
        int x = 0;
        // Each row is a list of codes ended by 0, which may come before the right edge. Code 1
        // skips as many pixels as the next byte says. A larger code stands for code / 2 pixels:
        // even repeats the next byte (6, 9 writes 9 three times), odd copies that many bytes (7,
        // 1, 2, 3 writes 1, 2 and 3). So one code writes at most 127 pixels.
        for (;;) {
            if (at >= size) return "a frame ends inside a row";
            const uint8_t code = frame[at++];
            if (code == 0) break;
            // Every code but 0 is followed by at least one byte, so this one test covers the reads
            // of the skip count and the repeated index.
            if (at >= size) return "a frame ends inside a row code";
            if (code == 1) {
                const int n = frame[at++];
                if (n > width - x) return "a skip passes the row's end";
                x += n;
                continue;
            }
            const int n = code / 2;
            if (n > width - x) return "a row's pixels pass its end";
            if (code % 2 == 0) {
                if (row) std::memset(row + x, frame[at], static_cast<size_t>(n));
                ++at;
            } else {
                if (static_cast<size_t>(n) > size - at) return "a frame ends inside a row's pixels";
                if (row) std::memcpy(row + x, frame + at, static_cast<size_t>(n));
                at += static_cast<size_t>(n);
            }
            // Grows the box over the written pixels. Columns 5 to 9 on row 10 and 100 to 109 on
            // row 20 end as left 5, top 10, width 105, height 11.
            minX = std::min(minX, x);
            maxX = std::max(maxX, x + n - 1);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            x += n;
        }
    }
    if (at != size) return "a frame has bytes after its last row";
    if (changed) {
        // A new palette can recolour pixels whose indexes stay the same, so the whole picture
        // counts as changed.
        if (flags & kMovieFramePalette) {
            *changed = MovieRect{0, 0, width, height};
        } else if (maxX < 0) {
            *changed = MovieRect{0, 0, 0, 0};
        } else {
            *changed = MovieRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
        }
    }
    return {};
}

// Keeps the top 5, 6 and 5 bits: 255, 128, 64 becomes 31, 32, 8, packed as 0xFC08.
uint16_t To565(const uint8_t* rgb) {
    return static_cast<uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3));
}

}  // namespace

std::string CheckMovieFrame(const uint8_t* frame, size_t size, int width, int height, bool first) {
    return WalkFrame(frame, size, width, height, first, nullptr, nullptr, nullptr);
}

// The old movie is dropped first, and the members are filled only after every check has passed, so
// a refused file leaves the reader empty: DecodeNext then returns false and the conversions draw
// nothing.
bool MovieReader::Open(std::vector<uint8_t> image, std::string* error) {
    image_.clear();
    frames_.clear();
    indexes_.clear();
    header_ = MovieFileHeader{};
    next_ = 0;
    auto refuse = [&](const std::string& why) {
        image_.clear();
        frames_.clear();
        header_ = MovieFileHeader{};
        if (error) *error = why;
        return false;
    };
    const size_t size = image.size();
    if (size > kMovieMaxFileSize) return refuse("the file is larger than a movie may be");
    if (size < sizeof(MovieFileHeader)) return refuse("the file is shorter than a movie's header");
    MovieFileHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    if (std::memcmp(h.magic, kMovieMagic, sizeof kMovieMagic) != 0) return refuse("the file is not a movie");
    if (h.version != kMovieVersion) return refuse("the movie's version is not 1");
    if (h.width < 1 || h.width > kMovieMaxWidth || h.height < 1 || h.height > kMovieMaxHeight) {
        return refuse("the movie's picture size is out of range");
    }
    if (h.frameCount < 1 || h.frameCount > kMovieMaxFrames) return refuse("the movie's frame count is out of range");
    if (h.frameMicros < kMovieMinFrameMicros || h.frameMicros > kMovieMaxFrameMicros) {
        return refuse("the movie's frame time is out of range");
    }
    // Summed in 64 bits, so a large offset cannot wrap round and pass as inside the file.
    const uint64_t tableEnd = uint64_t{h.frameTableOffset} + uint64_t{h.frameCount} * sizeof(MovieFrameEntry);
    if (h.frameTableOffset < sizeof(MovieFileHeader) || tableEnd > size) {
        return refuse("the movie's frame table lies outside the file");
    }
    if (h.soundSize != 0 &&
        (h.soundOffset < sizeof(MovieFileHeader) || uint64_t{h.soundOffset} + uint64_t{h.soundSize} > size)) {
        return refuse("the movie's sound track lies outside the file");
    }
    std::vector<MovieFrameEntry> frames(h.frameCount);
    std::memcpy(frames.data(), image.data() + h.frameTableOffset, frames.size() * sizeof(MovieFrameEntry));
    for (uint32_t i = 0; i < h.frameCount; ++i) {
        const MovieFrameEntry& f = frames[i];
        char where[48];
        std::snprintf(where, sizeof where, "frame %u: ", static_cast<unsigned>(i + 1));
        if (f.size == 0 || uint64_t{f.offset} + uint64_t{f.size} > size || f.offset < sizeof(MovieFileHeader)) {
            return refuse(std::string(where) + "it lies outside the file");
        }
        // All frames are walked now, which lets DecodeNext ignore the walk's answer later. The
        // bounds test above must come first, as the walk reads from f.offset on.
        const std::string why = CheckMovieFrame(image.data() + f.offset, f.size, h.width, h.height, i == 0);
        if (!why.empty()) return refuse(std::string(where) + why);
    }
    image_ = std::move(image);
    header_ = h;
    frames_ = std::move(frames);
    indexes_.assign(static_cast<size_t>(h.width) * h.height, 0);
    Rewind();
    return true;
}

// A failure up to and including the reading leaves a movie opened earlier in place; once Open is
// called, that movie is gone.
bool MovieReader::OpenFile(const char* path, std::string* error) {
    FILE* file = path ? plat::OpenFile(path, "rb") : nullptr;
    if (!file) {
        if (error) *error = std::string("no movie file ") + (path ? path : "(no name)");
        return false;
    }
    const int64_t size = FileSize(file);
    if (size < 0 || static_cast<uint64_t>(size) > kMovieMaxFileSize) {
        std::fclose(file);
        if (error) *error = "the file is larger than a movie may be";
        return false;
    }
    std::vector<uint8_t> image(static_cast<size_t>(size));
    // An empty file passes here and is refused by Open as shorter than a header.
    const bool read = std::fread(image.data(), 1, image.size(), file) == image.size();
    std::fclose(file);
    if (!read) {
        if (error) *error = "the movie file cannot be read";
        return false;
    }
    return Open(std::move(image), error);
}

void MovieReader::Rewind() {
    next_ = 0;
    std::fill(indexes_.begin(), indexes_.end(), 0);
    std::memset(palette_, 0, sizeof palette_);
    paletteChanged_ = false;
    changed_ = MovieRect{0, 0, 0, 0};
}

bool MovieReader::DecodeNext() {
    if (next_ >= frames_.size()) return false;
    const MovieFrameEntry& f = frames_[next_];
    const uint8_t* frame = image_.data() + f.offset;
    // The frame was checked on opening; the walk cannot fail now.
    WalkFrame(frame, f.size, Width(), Height(), next_ == 0, indexes_.data(), palette_, &changed_);
    paletteChanged_ = (frame[0] & kMovieFramePalette) != 0;
    ++next_;
    return true;
}

// Reads the stored frame without decoding, so a palette can be had ahead of its picture. The
// pointer leads past the flag byte into image_ and lasts until another file is opened.
const uint8_t* MovieReader::FramePalette(uint32_t index) const {
    if (index >= frames_.size()) return nullptr;
    const uint8_t* frame = image_.data() + frames_[index].offset;
    return (frame[0] & kMovieFramePalette) ? frame + 1 : nullptr;
}

void MovieReader::ToRgb565(uint16_t* dest, int32_t pitchBytes, int32_t destWidth, int32_t destHeight, int32_t x,
                           int32_t y) const {
    RectToRgb565(MovieRect{0, 0, Width(), Height()}, dest, pitchBytes, destWidth, destHeight, x, y);
}

// The picture's own corner, not the rectangle's, lands at (x, y): with x 10, a rectangle starting
// at column 5 is drawn from column 15 on.
void MovieReader::RectToRgb565(const MovieRect& rect, uint16_t* dest, int32_t pitchBytes, int32_t destWidth,
                               int32_t destHeight, int32_t x, int32_t y) const {
    if (!dest || pitchBytes < 2 || pitchBytes % 2 != 0 || indexes_.empty()) return;
    destWidth = std::min(destWidth, pitchBytes / 2);
    // The rectangle within the picture, then within the buffer.
    int64_t left = std::max(0, rect.left);
    int64_t top = std::max(0, rect.top);
    int64_t right = std::min<int64_t>(Width(), int64_t{rect.left} + rect.width);
    int64_t bottom = std::min<int64_t>(Height(), int64_t{rect.top} + rect.height);
    // Moves the buffer's edges into picture columns and rows: with x -8 drawing starts at column
    // 8, and with x 600 in a 640 wide buffer it stops before column 40.
    left = std::max<int64_t>(left, -int64_t{x});
    top = std::max<int64_t>(top, -int64_t{y});
    right = std::min<int64_t>(right, int64_t{destWidth} - x);
    bottom = std::min<int64_t>(bottom, int64_t{destHeight} - y);
    if (left >= right || top >= bottom) return;
    uint16_t colours[256];
    // The palette is converted once per call, after the empty case has left, so each pixel costs
    // only a lookup.
    for (size_t i = 0; i < 256; ++i) colours[i] = To565(palette_ + i * 3);
    for (int64_t row = top; row < bottom; ++row) {
        const uint8_t* from = indexes_.data() + row * Width();
        auto* to = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(dest) + (row + y) * pitchBytes) + x;
        for (int64_t col = left; col < right; ++col) to[col] = colours[from[col]];
    }
}

}  // namespace plat
