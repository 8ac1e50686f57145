/*
 * Defines the shared drawing rectangles and display surface pointers; as zero-initialised globals,
 * they start out empty and null.
 */
#include "foundation/draw_targets.h"

SurfaceRect gScreenTarget;
SurfaceRect gViewTarget;
SurfaceRect gMapTarget;
SurfaceRect gCursorTarget;
SurfaceRect gTooltipTarget;
plat::DirectDraw* gDirectDraw1 = nullptr;
plat::DirectDraw* gDirectDraw = nullptr;
plat::Surface* gPrimarySurface = nullptr;
plat::Surface* gBackSurface = nullptr;
plat::Surface* gMapSurface = nullptr;
plat::Surface* gMapBackSurface = nullptr;
plat::Surface* gCursorSaveSurface[2] = {nullptr, nullptr};
plat::Surface* gCombatCursorSurface = nullptr;
plat::Surface* gCursorWorkSurface = nullptr;
plat::Surface* gCursorSurface = nullptr;
plat::Surface* gTooltipSurface = nullptr;
plat::Surface* gTooltipSaveSurface[2] = {nullptr, nullptr};
uint8_t gIs555 = 0;
// Agrees with gIs555 starting at 0; the two have to change together, because a 555 display uses
// 0x7C1F.
uint16_t gSurfaceColorKey = 0xF81F;
