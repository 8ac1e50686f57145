// Writes the program's movie files (format in platform/movie_file.h): frames
// of palette indexes, each coded as its changes to the frame before, and an
// optional sound track. mkdemo makes the demo movies with it; the tests make
// small movies of their own.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

class MovieWriter {
public:
    MovieWriter(int width, int height, uint32_t frameMicros);
    // Adds a frame of width x height indexes. A palette (768 bytes) goes with
    // the frame when given; the first frame needs one and becomes a key frame.
    void AddFrame(const std::vector<uint8_t>& indexes, const uint8_t* palette);
    // A RIFF WAVE image played along with the movie.
    void SetSound(std::vector<uint8_t> wave);
    // The whole file.
    std::vector<uint8_t> Finish() const;

private:
    int width_;
    int height_;
    uint32_t frameMicros_;
    std::vector<uint8_t> previous_;
    std::vector<std::vector<uint8_t>> frames_;
    std::vector<uint8_t> sound_;
};

// The codes of one row: `row` coded against `before` (the row as it stands).
void CodeMovieRow(const uint8_t* row, const uint8_t* before, int width, std::vector<uint8_t>* out);

}  // namespace tools
