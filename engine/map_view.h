// The battle map on screen: the map picture composed from its tiles into two
// 2560 x 2400 surfaces (the clean terrain and the working copy that carries
// the objective flags and the objects at rest), the view window of the screen
// with its origin and limits, scrolling and centring, and the strategic map
// that shows the whole picture shrunk into the view. Main thread only.
#pragma once

#include "platform/win32.h"

#include <cstdint>

struct ObjectRecord;
struct SurfaceRect;
struct UnitRecord;

constexpr int32_t kMapSurfaceWidth = 2560;
constexpr int32_t kMapSurfaceHeight = 2400;
// A picture is at most 4 x 5 tiles of 640 x 480 pixels.
constexpr int kMapTileColumns = 4;
constexpr int kMapTileRows = 5;
constexpr int32_t kMapTileWidth = 640;
constexpr int32_t kMapTileHeight = 480;

extern int16_t gViewX, gViewY;                                // map-picture pixel at the view's top-left corner
extern int16_t gViewLeft, gViewTop, gViewRight, gViewBottom;  // view on the screen, edges included
extern int16_t gZoomOut;                                      // 1: the view shows the map at half size
extern int16_t gMapPictureWidth, gMapPictureHeight;           // 0 while no picture is composed
extern int16_t gCurrentMap;                                   // number of the composed picture, -1 none
extern RECT gStrategicRect;                                   // the screen rectangle the strategic map covers
extern uint8_t gStrategicOwnOnly;                             // the strategic map marks only aerial units

// The file of tile (column, row) of picture n: "map%i%i%i.s16", with a 0
// before a one-digit picture number.
void MapTileName(int16_t picture, int32_t tileColumn, int32_t tileRow, char* out, int32_t size);
// Composes picture n into the map surfaces and sets the map's size in hexes
// from it. The current picture is not read again: its working copy is only
// restored from the clean copy. saveClean makes the composed picture the
// clean copy. 0, with the size 0 x 0 and gCurrentMap unchanged, when the
// first tile is missing or damaged; a later bad tile ends its tile row.
uint8_t LoadMapPicture(int16_t picture, uint8_t saveClean);
// Copies the clean picture over the working copy; 0 (logged) on failure.
uint8_t CopyMapToBack();
// Saves the working copy as the clean picture.
void CopyBackToMap();

// The objective flag of a hex (its pole and, when the hex has an owner, the
// owner's emblem) on the working picture; on any other target the flag is
// drawn as an icon at the target's top-left.
void DrawHexFlag(int16_t column, int16_t row, SurfaceRect* target);
// The same at its map position minus the origin's left and top (a piece of
// the map).
void DrawHexFlagAt(int16_t column, int16_t row, SurfaceRect* target, const RECT* origin);
void DrawAllHexFlags();
// Copies the clean picture back over the badge of a hex's flag.
void CleanHexBadge(int16_t column, int16_t row);
// The emblem frame of a player on flags and markers; -1 when it has none.
int32_t PlayerEmblemFrame(int32_t player);

// The largest view origin for the current picture, view and zoom (never
// below 0).
int16_t MaxViewX();
int16_t MaxViewY();
// Copies the working picture at origin (x, y) into the view window of the
// back buffer (at half size when zoomed out), then the current buttons.
void CopyMapViewToBack(int16_t x, int16_t y, uint8_t drawButtons);
// Sets the view window (screen pixels, edges included); nothing when it
// leaves the screen. redraw forces a full redraw at once.
void SetMapView(int16_t left, int16_t top, int16_t right, int16_t bottom, uint8_t redraw);
void CenterViewOnPoint(int32_t x, int32_t y);
void CenterViewOnHex(int16_t column, int16_t row);
// Centres on the first hex where the unit may be placed unless it is shown.
void CenterViewOnPlaceableHex(UnitRecord* unit);
// Centres the view on the object unless it lies well inside it; 1 when the
// view moved (not when it is as near as the picture lets it). Never for an
// object marked never to be scrolled to.
uint8_t ScrollObjectIntoView(ObjectRecord* object);
// Brings the object into view: at once with `immediate` or without smooth
// scrolling, else step by step with a redraw per step. 1 when the view moved.
uint8_t ScrollToObject(ObjectRecord* object, uint8_t immediate);
// Centres the view between two objects unless both are well inside it.
uint8_t CenterViewOnObjects(ObjectRecord* a, ObjectRecord* b);

// The whole picture fitted into the view window with the objective flags
// and unit markers.
void DrawStrategicMap(uint8_t drawButtons);
void ToggleStrategicMap();
