// Builds one ".s16" shape set from painted canvases through the game's own
// writing side (CutShape, CompressShapeRle, WriteShapeFile16): each frame is
// run-length coded when that is smaller. The finished file image becomes an
// archive member.
#pragma once

#include "engine/shapes16.h"
#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/output.h"

#include <string>
#include <vector>

namespace mkdemo {

class ShapeSet {
public:
    explicit ShapeSet(std::string name);
    ~ShapeSet();
    ShapeSet(const ShapeSet&) = delete;
    ShapeSet& operator=(const ShapeSet&) = delete;

    // The rectangle (x, y, w, h) of the canvas as it stands (transparent
    // pixels included), with the given drawing offsets. A zero size takes
    // the whole canvas.
    void AddWhole(const Canvas& cv, int x = 0, int y = 0, int w = 0, int h = 0, int xOffset = 0, int yOffset = 0);
    // The canvas cropped to its opaque pixels; the offsets place the crop
    // relative to (refX, refY) plus (baseX, baseY).
    void AddCropped(const Canvas& cv, int refX, int refY, int baseX = 0, int baseY = 0);
    int Count() const { return static_cast<int>(shapes_.size()); }
    const std::string& Name() const { return name_; }
    // Writes the set with WriteShapeFile16 into the scratch folder and
    // returns the file image.
    std::vector<uint8_t> Finish(const std::filesystem::path& scratch);

private:
    std::string name_;
    std::vector<ShapeImage16> shapes_;
};

// Finishes the set and adds it to the archive members.
void AddToArchive(Output& out, ShapeSet& set);

}  // namespace mkdemo
