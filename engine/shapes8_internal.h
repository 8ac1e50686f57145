// What the 8-bit library's files share: checked reads of a shape file and
// the row walker.
#pragma once

#include "engine/shapes8.h"

#include <cstdint>
#include <functional>

namespace shapes8 {

// A u32 at `at`; false when it does not lie within the file.
bool ReadU32(const ShapeFile8* file, uint64_t at, uint32_t* out);
// Shape ix's offset and header; false for an index or header outside the file.
bool ShapeAt(const ShapeFile8* file, int32_t ix, uint32_t* offset, Shape8Header* header);
// Shape ix's palette entries (their offset, after the count) and their
// count; false without a block, for one outside the file or of more than
// 256 entries.
bool PaletteAt(const ShapeFile8* file, int32_t ix, uint32_t* offset, uint32_t* n);
bool BoxEmpty(const Shape8Header& h);

// A stretch of a row: n pixels from (x, y) of the shape's own coordinates;
// for a run `bytes` points at its one value, else at its n pixels (both
// within the file).
using SpanSink = std::function<void(int32_t y, int32_t x, int32_t n, bool run, const uint8_t* bytes)>;
// Reads the shape's rows (of a non-empty box), handing each stretch to the
// sink; false when a row runs past the file's end.
bool WalkRows(const ShapeFile8* file, uint32_t offset, const Shape8Header& h, const SpanSink& sink);

}  // namespace shapes8

// DrawShape8 with every pixel through `translation` (null: as it is).
int32_t DrawShape8Through(View8* view, const ShapeFile8* file, int32_t ix, int32_t x, int32_t y,
                          const uint8_t* translation);
