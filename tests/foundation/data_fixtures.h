// Fixtures of the foundation's data tests: a program folder with its data
// paths, a display on which shape surfaces can be made, and the bytes of
// shape sets and archives built from the file formats themselves.
#pragma once

#include "platform/surface.h"
#include "tests/support/temp_folder.h"
#include "tools/archive_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// A temporary folder that is the program's folder, with the data paths
// worked out from it (InitGamePaths).
class ProgramFolder : public TempFolder {
public:
    ProgramFolder();
    // The game path of a file of the folder.
    std::string File(const std::string& name) const { return GamePath() + name; }
};

// The display object with a primary surface and the shape library set up
// for a 565 display, released at the end of the test.
class ShapeDisplay {
public:
    ShapeDisplay();
    ~ShapeDisplay();
    ShapeDisplay(const ShapeDisplay&) = delete;
    ShapeDisplay& operator=(const ShapeDisplay&) = delete;

private:
    plat::DirectDraw* dd_ = nullptr;
    plat::Surface* primary_ = nullptr;
};

// One frame of a shape set as the file stores it.
struct TestShape {
    int32_t width;
    int32_t height;
    int32_t xOffset;
    int32_t yOffset;
    int32_t compressed;
    std::vector<uint8_t> block;
    int32_t dataSize = -1;  // the stored block size; -1: the block's own size
};

// A raw frame filled with one colour.
TestShape RawFrame(int32_t width, int32_t height, uint16_t colour, int32_t xOffset = 0, int32_t yOffset = 0);
// A run-length coded frame of one colour, in runs of at most 255 pixels.
TestShape CodedFrame(int32_t width, int32_t height, uint16_t colour);
// The bytes of a ".s16" file.
std::vector<uint8_t> ShapeSetBytes(const std::vector<TestShape>& shapes);

// Writes an archive of the members into the folder and opens it with
// `handles` entry handles; false when the archive is refused.
bool OpenTestArchive(const TempFolder& folder, const ArchiveMembers& members, uint32_t handles = 10);

void PutLE32(std::vector<uint8_t>* bytes, size_t at, uint32_t value);
