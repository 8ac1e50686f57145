// The hex shading overlay: highlighted hexes on the map and the inverted-hex
// surfaces it draws them with.
#pragma once

#include <cstdint>

uint8_t CreateInvertedHexSurfaces();
void ReleaseInvertedHexSurfaces();
void RedrawHex(int16_t column, int16_t row, uint8_t restore, uint8_t highlight);
void ShadeUnchangedHexes();
extern uint8_t gHexGrid;  // the hex grid lines are drawn on the map
// Draws the hex grid lines on the map surface.
void DrawHexGrid(uint8_t redraw);
