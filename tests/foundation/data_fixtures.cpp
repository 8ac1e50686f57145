/*
 * Puts the program's global state into a known condition for a test and builds the data files the
 * loaders read. The two fixture classes do their work in their constructors: one points the
 * program at a temporary folder, the other brings up a display for the shape library. Frames from
 * RawFrame or CodedFrame go through ShapeSetBytes to become a file image, and OpenTestArchive
 * writes members to disk and opens the result.
 */
#include "tests/foundation/data_fixtures.h"

#include "engine/shapes16.h"
#include "foundation/fast_file.h"
#include "foundation/paths.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <cstring>

// The base class is constructed first, so Path() is ready; the folder must be set before
// InitGamePaths derives the data paths from it.
ProgramFolder::ProgramFolder() {
    plat::headless::SetProgramFolder(Path());
    EXPECT_EQ(InitGamePaths(), 1);
}

ShapeDisplay::ShapeDisplay() {
    EXPECT_EQ(plat::DirectDrawCreate(nullptr, &dd_, nullptr), DD_OK);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS;  // a primary without a flip chain needs no window
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    EXPECT_EQ(dd_->CreateSurface(&desc, &primary_, nullptr), DD_OK);
    EXPECT_TRUE(Orv16Init(dd_, primary_, 0, kShapeTransparent565));
}

ShapeDisplay::~ShapeDisplay() {
    // The shape library lets go of the display objects before they are released. The null checks
    // matter because a failed EXPECT in the constructor does not stop it.
    Orv16Init(nullptr, nullptr, 0, kShapeTransparent565);
    if (primary_) primary_->Release();
    if (dd_) dd_->Release();
}

TestShape RawFrame(int32_t width, int32_t height, uint16_t colour, int32_t xOffset, int32_t yOffset) {
    TestShape shape{width, height, xOffset, yOffset, 0, {}};
    for (int32_t i = 0; i < width * height; ++i) {
        shape.block.push_back(static_cast<uint8_t>(colour & 0xFF));
        shape.block.push_back(static_cast<uint8_t>(colour >> 8));
    }
    return shape;
}

// A run is three bytes: the count, then the colour with its low byte first. A 20 by 15 frame has
// 300 pixels and becomes runs of 255 and 45.
TestShape CodedFrame(int32_t width, int32_t height, uint16_t colour) {
    TestShape shape{width, height, 0, 0, 1, {}};
    for (int32_t left = width * height; left > 0; left -= 255) {
        shape.block.push_back(static_cast<uint8_t>(left < 255 ? left : 255));
        shape.block.push_back(static_cast<uint8_t>(colour & 0xFF));
        shape.block.push_back(static_cast<uint8_t>(colour >> 8));
    }
    return shape;
}

void PutLE32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> ShapeSetBytes(const std::vector<TestShape>& shapes) {
    std::vector<uint8_t> bytes(4 + 32 * shapes.size(), 0);
    PutLE32(&bytes, 0, static_cast<uint32_t>(shapes.size()));
    uint32_t offset = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        // A header takes 32 bytes, of which the last four stay zero. Block offsets count from the
        // end of the headers, and a dataSize set by the test also shifts the offsets of later
        // shapes, although the blocks are appended whole.
        const TestShape& s = shapes[i];
        const size_t at = 4 + 32 * i;
        const auto size = static_cast<uint32_t>(s.dataSize >= 0 ? s.dataSize : static_cast<int32_t>(s.block.size()));
        PutLE32(&bytes, at + 0, static_cast<uint32_t>(s.width));
        PutLE32(&bytes, at + 4, static_cast<uint32_t>(s.height));
        PutLE32(&bytes, at + 8, static_cast<uint32_t>(s.xOffset));
        PutLE32(&bytes, at + 12, static_cast<uint32_t>(s.yOffset));
        PutLE32(&bytes, at + 16, offset);
        PutLE32(&bytes, at + 20, size);
        PutLE32(&bytes, at + 24, static_cast<uint32_t>(s.compressed));
        offset += size;
    }
    for (const TestShape& s : shapes) bytes.insert(bytes.end(), s.block.begin(), s.block.end());
    return bytes;
}

bool OpenTestArchive(const TempFolder& folder, const ArchiveMembers& members, uint32_t handles) {
    std::string error;
    const std::string path = folder.GamePath() + "kstdemo.dat";
    EXPECT_TRUE(WriteArchive(path.c_str(), members, &error)) << error;
    // A failed write fails the test, but a refused archive is returned, so callers can test
    // refusals.
    return InitFastFile(path.c_str(), handles) == 1;
}
