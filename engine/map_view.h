// The map picture and the view onto it.
#pragma once

#include <cstdint>

struct ObjectRecord;

extern int16_t gViewX, gViewY;                                // map-picture pixel at the view's top-left corner
extern int16_t gViewLeft, gViewTop, gViewRight, gViewBottom;  // view on the screen, edges included
extern int16_t gZoomOut;                                      // 1: the view shows the map at half size
extern int16_t gMapPictureWidth, gMapPictureHeight;           // 0 while no picture is composed
extern int16_t gCurrentMap;                                   // -1 none

uint8_t LoadMapPicture(int16_t picture, uint8_t flag);
// Copies the clean map picture over the map surface that carries the units.
uint8_t CopyMapToBack();
// Draws the flag of every hex onto the map surface.
void DrawAllHexFlags();
// Brings the object into view (at once with `immediate` or without smooth
// scrolling); false when it was already shown.
bool ScrollToObject(ObjectRecord* object, uint8_t immediate);
// Centres the view on the object when it lies outside the view's inner part.
void ScrollObjectIntoView(ObjectRecord* object);
void CenterViewOnHex(int16_t column, int16_t row);
