// Shape tables: every picture the program draws is a frame of a shape set
// (a ".s16" file). Sets from the archive open lazily: only their headers are
// read, and each frame becomes a colour-keyed surface the first time it is
// drawn. Every draw stamps the frame's last-use time so that the memory cap
// can release the least recently used frames; they reload on their next use.
#pragma once

#include "platform/win32.h"

#include <cstdint>

namespace plat {
class Surface;
}

// One frame of a set. Held in memory only (it carries a surface pointer), so
// its layout is the host's.
struct ShapeEntry {
    int32_t width;
    int32_t height;
    int32_t xOffset;
    int32_t yOffset;
    int32_t dataOffset;      // offset of the frame's pixel block from the start of the file
    uint32_t lastUse;        // timeGetTime of the last GetShape; 0 never used or released
    plat::Surface* surface;  // null while not loaded
};

struct ShapeTable {
    uint32_t count;       // 0 for an empty table
    char fileName[13];    // archive member name
    ShapeEntry* entries;  // MemAlloc'd, null while empty
};

// Interface sets opened at start-up, and the sets the screens fill.
extern ShapeTable gMouseShapes, gYesNoShapes, gThaumerFxShapes, gHitFxShapes, gGemGlowShapes, gVictoryShapes,
    gSPlateShapes, gBadgesShapes, gHiliteShapes, gFileOptShapes, gBriefBtnShapes, gTextBlokShapes, gStartShapes,
    gBannerChShapes, gCampaignShapes, gBriefShapes, gManageShapes, gStatsShapes, gBannersShapes, gPediaShapes,
    gGameOptShapes, gBarBaseShapes, gViewUnitShapes, gMapOpenShapes, gKstBtnsShapes, gThumbsShapes, gLoadSaveShapes,
    gPsyIconShapes;
extern ShapeTable gMapListShapes, gScreenArtShapes, gConfigShapes, gManeuverFxShapes, gPathScreenShapes,
    gConfigPanelShapes, gPathShapes, gCampaignScreenShapes, gCareerShapes, gBriefMapShapes;
constexpr int kMapAnimTables = 24;
extern ShapeTable gMapAnimShapes[kMapAnimTables];

// The archive member that holds the thaumer power effects.
constexpr const char* kThaumerFxFile = "thaumfx.s16";
// The archive member that holds the maneuver effects: 12 frames for each of
// maneuvers 1 to 11, from (maneuver - 1) x 12.
constexpr const char* kManeuverFxFile = "manfx.s16";

// Opens a set: lazily from the archive (lazy 1) or whole from a loose file
// (lazy 0). A table that already has entries is left alone and gives 1.
// A lazy set missing from the archive, empty or without frames ends the
// program through InitShapeFail.
uint8_t LoadShapeTable(const char* path, ShapeTable* table, uint8_t lazy);
// The frame with its surface ready to draw, or null (logged) for a bad index,
// an empty table or a frame that cannot be loaded.
ShapeEntry* GetShape(ShapeTable* table, int16_t index);
ShapeEntry* LoadShapeSurface(ShapeTable* table, int16_t index);
// Releases the entry's surface; with `clear` also its size and offsets.
void ReleaseShape(ShapeEntry* entry, uint8_t clear);
void FreeShapeTable(ShapeTable* table);
void ReleaseShapeSurfaces(ShapeTable* table);
void PreloadShapeTable(ShapeTable* table);
void FreeAllShapeTables();
void LoadInterfaceShapes();
[[noreturn]] void InitShapeFail(HWND window, int32_t code, int32_t line, const char* file);
