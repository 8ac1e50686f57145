// The writing side of the ".s16" format: cropping a picture out of a canvas,
// run-length coding, its expansion, and the file writer.
#include "engine/shapes16.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "platform/files.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A coded record is one count byte followed by the pixel, low byte first. DecompressShapeRle reads
// the same layout, so the two must change together.
constexpr int32_t kRecordSize = 3;
// The count is stored in one byte, so a longer run is split: 300 equal pixels become records of
// 255 and 45.
constexpr int32_t kMaxRun = 255;

// Built from single bytes because a record's pixel starts one byte in, where a 16-bit load could
// be misaligned.
uint16_t ReadPixel(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The run must be 1..255; the cast would silently cut a larger one.
void WriteRecord(uint8_t* out, int32_t run, uint16_t pixel) {
    out[0] = static_cast<uint8_t>(run);
    out[1] = static_cast<uint8_t>(pixel & 0xFF);
    out[2] = static_cast<uint8_t>(pixel >> 8);
}

}  // namespace

// Scans the whole box and keeps the extremes of the opaque pixels. The box must already lie inside
// the canvas, since nothing is checked here. With left 10 and opaque columns 14 to 20, the result
// is left 14, right 20 and xOffset 4.
void FindShapeBounds(const uint16_t* canvas, int32_t stride, int32_t* left, int32_t* top, int32_t* right,
                     int32_t* bottom, int32_t* xOffset, int32_t* yOffset) {
    // The box is inclusive on every side; every opaque pixel in it is kept.
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = -1, maxY = -1;
    for (int32_t y = *top; y <= *bottom; ++y) {
        const uint16_t* row = canvas + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = *left; x <= *right; ++x) {
            if (row[x] == kShapeTransparent565) continue;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
    // The edges are overwritten in place below, so the old ones are kept for the offsets.
    int32_t oldLeft = *left;
    int32_t oldTop = *top;
    // maxX is still -1 only when no opaque pixel was met. Top and bottom then keep their values
    // and both offsets come out 0.
    if (maxX < 0) {
        // Nothing opaque: a two-column stub at the old left edge.
        *right = *left + 1;
    } else {
        *left = minX;
        *right = maxX;
        *top = minY;
        *bottom = maxY;
    }
    *xOffset = *left - oldLeft;
    *yOffset = *top - oldTop;
}

// On failure the shape is left untouched. On success its block pointer is overwritten without a
// free, so an older block remains the caller's to release.
bool CutShape(const uint16_t* canvas, int32_t canvasStride, int32_t canvasHeight, int32_t left, int32_t top,
              int32_t right, int32_t bottom, ShapeImage16* shape) {
    if (canvas == nullptr || shape == nullptr) return false;
    if (left < 0 || top < 0 || right >= canvasStride || bottom >= canvasHeight || right < left || bottom < top) {
        return false;
    }
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    FindShapeBounds(canvas, canvasStride, &left, &top, &right, &bottom, &xOffset, &yOffset);

    ShapeHeader16 header = {};
    header.width = right - left + 1;
    header.height = bottom - top + 1;
    header.xOffset = xOffset;
    header.yOffset = yOffset;
    // The stub for an empty box can reach past the canvas: left 639 on a 640-wide canvas gives
    // right 640, which is refused before any row is copied.
    if (header.width <= 0 || header.height <= 0 || right >= canvasStride || bottom >= canvasHeight) return false;

    uint32_t rowBytes = static_cast<uint32_t>(header.width) * 2;
    uint32_t blockBytes = rowBytes * static_cast<uint32_t>(header.height);
    auto* block = static_cast<uint8_t*>(MemAlloc(blockBytes, __LINE__, __FILE__));
    if (block == nullptr) return false;
    // Rows are packed without padding, so the block is exactly width * 2 * height bytes.
    for (int32_t y = 0; y < header.height; ++y) {
        std::memcpy(block + static_cast<size_t>(y) * rowBytes,
                    canvas + static_cast<ptrdiff_t>(top + y) * canvasStride + left, rowBytes);
    }
    header.dataSize = static_cast<int32_t>(blockBytes);
    shape->header = header;
    shape->block = block;
    // The result can be ignored: raw or coded, the header describes the block it has.
    CompressShapeRle(shape);
    return true;
}

bool CompressShapeRle(ShapeImage16* shape) {
    if (shape == nullptr || shape->block == nullptr || shape->header.compressed != 0) return false;
    int32_t rawSize = shape->header.dataSize;
    int32_t pixels = rawSize / 2;
    if (pixels <= 0) return false;
    // The raw size is enough room, because coding is given up before the output could reach it.
    auto* out = static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(rawSize), __LINE__, __FILE__));
    if (out == nullptr) return false;

    const uint8_t* in = shape->block;
    int32_t size = 0;
    uint16_t runPixel = ReadPixel(in);
    int32_t run = 1;
    // Runs one step past the last pixel so that the final run is written by the same code; the 0
    // in next is then only a filler.
    for (int32_t i = 1; i <= pixels; ++i) {
        bool more = i < pixels;
        uint16_t next = more ? ReadPixel(in + static_cast<size_t>(i) * 2) : 0;
        if (more && next == runPixel && run < kMaxRun) {
            ++run;
            continue;
        }
        // The coded form must come out strictly smaller than the raw block.
        if (size + kRecordSize >= rawSize) {
            MemFree(out);
            shape->header.compressed = 0;
            return false;
        }
        WriteRecord(out + size, run, runPixel);
        size += kRecordSize;
        runPixel = next;
        run = 1;
    }
    // The raw block is freed only after the coding is complete, so each earlier return leaves the
    // shape usable.
    MemFree(shape->block);
    shape->block = out;
    shape->header.dataSize = size;
    shape->header.compressed = 1;
    return true;
}

// Expects a run-length coded block and does not look at header->compressed. The caller frees the
// result with MemFree.
uint16_t* DecompressShapeRle(const void* block, const ShapeHeader16* header) {
    if (block == nullptr || header == nullptr || header->width <= 0 || header->height <= 0 || header->dataSize < 0) {
        return nullptr;
    }
    uint64_t total = static_cast<uint64_t>(header->width) * static_cast<uint64_t>(header->height);
    // Keeps the byte size, two per pixel, within 32 bits.
    if (total > UINT32_MAX / 2) return nullptr;
    auto* out = static_cast<uint16_t*>(MemCalloc(static_cast<uint32_t>(total), 2, __LINE__, __FILE__));
    if (out == nullptr) return nullptr;

    const auto* in = static_cast<const uint8_t*>(block);
    uint64_t written = 0;
    // Only whole records inside the block are read.
    for (int32_t used = 0; used + kRecordSize <= header->dataSize && written < total; used += kRecordSize) {
        uint32_t run = in[used];
        uint16_t pixel = ReadPixel(in + used + 1);
        // The second test cuts a run that would pass the end of the picture; a run of 0 adds
        // nothing.
        for (uint32_t k = 0; k < run && written < total; ++k) out[written++] = pixel;
    }
    return out;
}

// Lays out the count, then all headers, then all blocks in the same order. Offsets are set first,
// so the headers change even when the write fails later.
bool WriteShapeFile16(int32_t count, ShapeImage16* shapes, const char* path) {
    if (path == nullptr || shapes == nullptr || count < 1 || count > kMaxShapesPerFile) return false;
    int64_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        ShapeHeader16& h = shapes[i].header;
        if (h.dataSize < 0 || (h.dataSize > 0 && shapes[i].block == nullptr)) return false;
        // Summed in 64 bits and tested before narrowing. Block sizes 100, 40 and 60 give offsets
        // 0, 100 and 140.
        if (offset > INT32_MAX) return false;
        h.dataOffset = static_cast<int32_t>(offset);
        offset += h.dataSize;
    }

    // Written beside the old file and put in its place at the end, so that a
    // failed write leaves the old file as it was.
    std::string temporary = std::string(path) + ".tmp";
    FILE* file = plat::OpenFile(temporary.c_str(), "wb");
    if (file == nullptr) {
        char text[512];
        snprintf(text, sizeof(text), "unable to create %s \n", path);
        plat::MessageBox(gMainWindow, text, "ERROR", MB_OK);
        return false;
    }
    bool ok = fwrite(&count, sizeof(count), 1, file) == 1;
    for (int32_t i = 0; ok && i < count; ++i) {
        ok = fwrite(&shapes[i].header, sizeof(ShapeHeader16), 1, file) == 1;
    }
    for (int32_t i = 0; ok && i < count; ++i) {
        size_t size = static_cast<size_t>(shapes[i].header.dataSize);
        // An empty shape may have a null block, so nothing is written for it.
        ok = size == 0 || fwrite(shapes[i].block, 1, size, file) == size;
    }
    // fclose comes first in the expression so that it runs even after a failed write. Its own
    // failure counts too, as buffered data may reach the disk only here.
    ok = fclose(file) == 0 && ok;
    if (!ok || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        return false;
    }
    return true;
}
