// The program's movie file: a format of our own behind the ".bik" and ".smk"
// names the game plays. A movie is a run of 8-bit frames over a 256-colour
// palette, each frame coded as changes to the one before, with an optional
// sound track (a RIFF WAVE image) that plays along. The reader checks the
// whole file when it opens it (every size, offset, count and row code), so a
// movie that opens can be decoded to its end without another check.
//
// Layout, little-endian:
//   header (32 bytes, MovieFileHeader) at offset 0;
//   frame table at `frameTableOffset`: `frameCount` entries of {u32 offset,
//   u32 size}, each frame lying wholly within the file;
//   sound track at `soundOffset`, `soundSize` bytes (0: none).
// A frame: u8 flags (kMovieFramePalette: 768 palette bytes follow, red,
// green, blue per colour; kMovieFrameKey: every pixel starts at index 0),
// then one code sequence per row, each ending with code 0:
//   0        the row ends (the rest of the row keeps its pixels);
//   1 n      skip n pixels (kept from the frame before);
//   even b   followed by v: b / 2 pixels of index v;
//   odd b>=3 followed by b / 2 indexes copied as pixels.
// No code may reach past the row's end, and a frame's codes fill its size
// exactly. The first frame is a key frame with a palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

#pragma pack(push, 1)
struct MovieFileHeader {
    char magic[4];              // "VMOV"
    uint16_t version;           // 1
    uint16_t width;             // pixels, 1 to kMovieMaxWidth
    uint16_t height;            // pixels, 1 to kMovieMaxHeight
    uint16_t reserved;          // 0
    uint32_t frameCount;        // 1 to kMovieMaxFrames
    uint32_t frameMicros;       // time a frame shows, in microseconds (1,000 to 1,000,000)
    uint32_t frameTableOffset;  // from the start of the file
    uint32_t soundOffset;       // from the start of the file
    uint32_t soundSize;         // bytes; 0 when the movie is silent
};
struct MovieFrameEntry {
    uint32_t offset;  // from the start of the file
    uint32_t size;    // bytes, flags byte included
};
#pragma pack(pop)
static_assert(sizeof(MovieFileHeader) == 32, "the movie header is 32 bytes");
static_assert(sizeof(MovieFrameEntry) == 8, "a frame table entry is 8 bytes");

constexpr char kMovieMagic[4] = {'V', 'M', 'O', 'V'};
constexpr uint16_t kMovieVersion = 1;
constexpr uint16_t kMovieMaxWidth = 800;
constexpr uint16_t kMovieMaxHeight = 600;
constexpr uint32_t kMovieMaxFrames = 100000;
constexpr uint32_t kMovieMinFrameMicros = 1000;
constexpr uint32_t kMovieMaxFrameMicros = 1000000;
constexpr size_t kMovieMaxFileSize = 256u << 20;  // larger files are refused unread
constexpr uint8_t kMovieFramePalette = 1;
constexpr uint8_t kMovieFrameKey = 2;
constexpr int kMoviePaletteBytes = 768;

// A rectangle of the picture, in pixels; empty when width or height is 0.
struct MovieRect {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// An open movie: the checked file image and the picture of the frame
// decoded last. Frames are decoded in order from the first.
class MovieReader {
public:
    // Takes a whole file image; false, with the reason in *error, when it
    // is not a movie this reader plays.
    bool Open(std::vector<uint8_t> image, std::string* error);
    // Reads the file at a game path whole and opens it.
    bool OpenFile(const char* path, std::string* error);

    int Width() const { return header_.width; }
    int Height() const { return header_.height; }
    uint32_t FrameCount() const { return header_.frameCount; }
    uint32_t FrameMicros() const { return header_.frameMicros; }
    // The sound track's RIFF WAVE image; null when there is none.
    const uint8_t* Sound() const { return header_.soundSize ? image_.data() + header_.soundOffset : nullptr; }
    uint32_t SoundSize() const { return header_.soundSize; }

    // The index of the frame DecodeNext decodes next (0 to FrameCount()).
    uint32_t NextFrame() const { return next_; }
    // Decodes the next frame into the picture; false past the last frame.
    bool DecodeNext();
    // Starts again before the first frame.
    void Rewind();

    // The palette frame `index` (from 0) brings; null when it brings none.
    const uint8_t* FramePalette(uint32_t index) const;

    // The picture: Width() x Height() palette indexes, row by row.
    const uint8_t* Indexes() const { return indexes_.data(); }
    // 256 colours of red, green and blue.
    const uint8_t* Palette() const { return palette_; }
    // The last decoded frame brought a palette.
    bool PaletteChanged() const { return paletteChanged_; }
    // The part of the picture the last decoded frame changed (all of it
    // when the palette changed).
    MovieRect Changed() const { return changed_; }

    // The picture as RGB565 into a buffer of `destWidth` x `destHeight`
    // pixels whose rows are `pitchBytes` apart, with the picture's top-left
    // corner at (x, y) of the buffer; whatever falls outside is left out.
    void ToRgb565(uint16_t* dest, int32_t pitchBytes, int32_t destWidth, int32_t destHeight, int32_t x,
                  int32_t y) const;
    // The same for one rectangle of the picture only.
    void RectToRgb565(const MovieRect& rect, uint16_t* dest, int32_t pitchBytes, int32_t destWidth, int32_t destHeight,
                      int32_t x, int32_t y) const;

private:
    std::vector<uint8_t> image_;
    MovieFileHeader header_{};
    std::vector<MovieFrameEntry> frames_;
    uint32_t next_ = 0;
    std::vector<uint8_t> indexes_;
    uint8_t palette_[kMoviePaletteBytes] = {};
    bool paletteChanged_ = false;
    MovieRect changed_{};
};

// Checks one frame's bytes against a picture of width x height: its flags
// and every row code. An empty string when it is sound, else the reason.
std::string CheckMovieFrame(const uint8_t* frame, size_t size, int width, int height, bool first);

}  // namespace plat
