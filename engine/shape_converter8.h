// The converter of 8-bit shape files (".shp" with their palettes) to 16-bit
// shapes: each shape is drawn on an 8-bit canvas, turned into 565 pixels
// through its palette and cut into a 16-bit shape; a file whose every shape
// converted is written beside the input as a ".s16" shape set. Nothing in
// the game calls it. Main thread only.
#pragma once

#include "engine/shapes16.h"
#include "engine/shapes8.h"

#include <cstdint>

constexpr int32_t kConvertCanvasSize = 1000;  // both canvases are 1000 x 1000
constexpr uint8_t kTransparent8 = 255;        // the 8-bit canvas's transparent index

extern uint8_t* gConvertCanvas8;  // counted allocation, null while the converter is down
extern Bitmap8 gConvertBitmap;
extern View8 gConvertView;
extern uint16_t gConvertCanvas16[kConvertCanvasSize * kConvertCanvasSize];
extern uint16_t gConvertColours[256];                 // 565 colour of each index
extern uint8_t gConvertPalette[kShape8PaletteBytes];  // kept from shape to shape
extern ShapeImage16 gConvertedShapes[kMaxShapesPerFile];

// Clears the work area and the view, takes the 8-bit canvas; false when it
// cannot be had.
bool InitShapeConverter();
void FreeShapeConverter();
// Converts the file at a game path; true when at least one shape converted.
bool ConvertShapeFile8To16(const char* path);
// Converts every shape of a checked file image into gConvertedShapes; with
// outPath, writes them when all converted. The blocks are freed afterwards.
bool ConvertAllShapes8(const ShapeFile8* file, const char* outPath);
// Converts shape ix, drawn on the 8-bit canvas, of w x h into gConvertedShapes[ix].
bool ConvertShape8(const ShapeFile8* file, int32_t ix, int32_t w, int32_t h);
