// The drawing target of every shape, text and fill routine, the standard
// targets, and the display surfaces that start-up creates and the engine
// draws on.
#pragma once

#include "platform/surface.h"

#include <cstdint>

// A rectangle of a surface. Positions given to a drawing routine are relative
// to (left, top); drawing is clipped to columns left .. right - 1 and rows
// top .. bottom - 1.
struct SurfaceRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    plat::Surface* surface;
};

extern SurfaceRect gScreenTarget;   // 0, 0, 800, 600 on the back buffer
extern SurfaceRect gViewTarget;     // the map view on the back buffer
extern SurfaceRect gMapTarget;      // the whole working map picture
extern SurfaceRect gCursorTarget;   // the cursor image
extern SurfaceRect gTooltipTarget;  // the pop-up text

extern plat::DirectDraw* gDirectDraw1;  // first interface; non-null means the display is set up
extern plat::DirectDraw* gDirectDraw;   // second interface of the same object
extern plat::Surface* gPrimarySurface;
extern plat::Surface* gBackSurface;
extern plat::Surface* gMapSurface;      // clean map picture, 2560 x 2400
extern plat::Surface* gMapBackSurface;  // working map picture with flags and objects
extern plat::Surface* gCursorSaveSurface[2];
extern plat::Surface* gCombatCursorSurface;
extern plat::Surface* gCursorWorkSurface;
extern plat::Surface* gCursorSurface;  // the surface the cursor image is drawn from
extern plat::Surface* gTooltipSurface;
extern plat::Surface* gTooltipSaveSurface[2];

extern uint8_t gIs555;             // the display's pixels are 555 rather than 565
extern uint16_t gSurfaceColorKey;  // 0x7C1F on 555 displays, 0xF81F on 565
