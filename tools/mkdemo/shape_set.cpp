/*
 * Frames are collected as pixel blocks that the set owns, then turned into one file image.
 * AddWhole copies a rectangle and tries to run-length code it, while AddCropped leaves cutting and
 * allocation to CutShape. Finish needs at least one frame and goes through a temporary file,
 * because the shape writer takes a path.
 */
#include "tools/mkdemo/shape_set.h"

#include "foundation/memory.h"

#include <cstring>

namespace mkdemo {

ShapeSet::ShapeSet(std::string name) : name_(std::move(name)) {}

ShapeSet::~ShapeSet() {
    // The vector holds plain structs, so each block must be freed here, once.
    for (ShapeImage16& s : shapes_) MemFree(s.block);
}

void ShapeSet::AddWhole(const Canvas& cv, int x, int y, int w, int h, int xOffset, int yOffset) {
    // A size of zero or less means the rest of the canvas from x: width 64 with x = 16 gives 48.
    if (w <= 0) w = cv.Width() - x;
    if (h <= 0) h = cv.Height() - y;
    if (x < 0 || y < 0 || x + w > cv.Width() || y + h > cv.Height()) Fail(name_ + ": frame outside its canvas");
    ShapeImage16 shape{};
    shape.header.width = w;
    shape.header.height = h;
    shape.header.xOffset = xOffset;
    shape.header.yOffset = yOffset;
    shape.header.dataSize = w * h * 2;
    shape.block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(w * h * 2)));
    if (!shape.block) Fail(name_ + ": out of memory");
    // Rows are packed at w pixels in the block but lie cv.Width() pixels apart in the canvas, so
    // each is copied separately.
    for (int row = 0; row < h; ++row)
        std::memcpy(shape.block + static_cast<size_t>(row) * w * 2,
                    cv.Pixels() + static_cast<size_t>(y + row) * cv.Width() + x, static_cast<size_t>(w) * 2);
    // A false result with the block still present is accepted, and the frame is kept.
    if (!CompressShapeRle(&shape) && shape.block == nullptr) Fail(name_ + ": coding failed");
    shapes_.push_back(shape);
}

void ShapeSet::AddCropped(const Canvas& cv, int refX, int refY, int baseX, int baseY) {
    ShapeImage16 shape{};
    if (!CutShape(cv.Pixels(), cv.Width(), cv.Height(), 0, 0, cv.Width() - 1, cv.Height() - 1, &shape))
        Fail(name_ + ": a frame could not be cut");
    // Adds to the offset CutShape set: 12 with baseX 3 and refX 20 becomes -5.
    shape.header.xOffset += baseX - refX;
    shape.header.yOffset += baseY - refY;
    shapes_.push_back(shape);
}

std::vector<uint8_t> ShapeSet::Finish(const std::filesystem::path& scratch) {
    if (shapes_.empty() || shapes_.size() > static_cast<size_t>(kMaxShapesPerFile)) Fail(name_ + ": bad frame count");
    std::filesystem::path file = scratch / name_;
    if (!WriteShapeFile16(Count(), shapes_.data(), file.string().c_str())) Fail("cannot write " + file.string());
    std::vector<uint8_t> bytes = ReadBytes(file);
    std::filesystem::remove(file);
    return bytes;
}

void AddToArchive(Output& out, ShapeSet& set) {
    // The set's name serves as both scratch file name and member name.
    out.members.emplace_back(set.Name(), set.Finish(out.folder / ".mkdemo"));
}

}  // namespace mkdemo
