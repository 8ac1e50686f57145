// Shape tables: lazy opening of shape sets from the archive, loading of one
// frame on demand, release and the fatal end of a set that cannot be loaded.
#include "foundation/shape_tables.h"

#include "engine/audio.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/fast_file.h"
#include "foundation/memory.h"
#include "foundation/program.h"
#include "foundation/refusal.h"
#include "foundation/unit_shapes.h"
#include "platform/clock.h"
#include "platform/surface.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>

// Keeps the shape sets and moves their frames between the archive and memory. Opening a lazy set
// fills its entries with sizes, draw offsets and block positions but no pixels; GetShape loads a
// frame when its entry has no surface and otherwise hands back the one it has. Loading reopens the
// archive member by the name stored in the table, so that name must stay valid for as long as the
// set is used. Loading adds a surface's size to gMemInUse and ReleaseShape takes it off again, so
// surfaces must be released through it. A set that cannot be opened ends the process, while a
// frame that cannot be decoded only gives null.
ShapeTable gMouseShapes, gYesNoShapes, gThaumerFxShapes, gHitFxShapes, gGemGlowShapes, gVictoryShapes, gSPlateShapes,
    gBadgesShapes, gHiliteShapes, gFileOptShapes, gBriefBtnShapes, gTextBlokShapes, gStartShapes, gBannerChShapes,
    gCampaignShapes, gBriefShapes, gManageShapes, gStatsShapes, gBannersShapes, gPediaShapes, gGameOptShapes,
    gBarBaseShapes, gViewUnitShapes, gMapOpenShapes, gKstBtnsShapes, gThumbsShapes, gLoadSaveShapes, gPsyIconShapes;
ShapeTable gMapListShapes, gScreenArtShapes, gConfigShapes, gManeuverFxShapes, gPathScreenShapes, gConfigPanelShapes,
    gPathShapes, gCampaignScreenShapes, gCareerShapes, gBriefMapShapes;
ShapeTable gMapAnimShapes[kMapAnimTables];

namespace {

constexpr int32_t kShapeLoadFailed = 6;
constexpr int kFatalExitCode = 1;
// A member starts with a 4-byte frame count, followed by all the headers and then by the pixel
// blocks in the same order. Header i therefore starts at 4 + i x kHeaderSize.
constexpr uint32_t kCountSize = 4;
constexpr uint32_t kHeaderSize = sizeof(ShapeHeader16);

// A header whose frame can be decoded from its own block: sides from 0 to
// the largest a shape may have and a block large enough for the frame (raw:
// every pixel; coded: at most 255 pixels per 3-byte record), so a damaged
// member cannot ask for a huge surface.
Refusal CheckShapeHeader(const ShapeHeader16& header) {
    // This test has to come first: the casts to unsigned 64-bit below would turn a negative block
    // size into a huge one that covers any frame.
    if (header.width < 0 || header.height < 0 || header.dataSize < 0) {
        return Refusal::Because("a size is negative (%d x %d, block %d)", header.width, header.height, header.dataSize);
    }
    if (header.width > kMaxShapeSide || header.height > kMaxShapeSide) {
        return Refusal::Because("%d x %d is larger than any shape", header.width, header.height);
    }
    const uint64_t pixels = uint64_t(header.width) * uint64_t(header.height);
    // A raw 10 x 10 frame needs 200 bytes, two per pixel. Coded, it needs at least one whole
    // 3-byte record, which covers up to 255 pixels; a 2-byte block counts as 0 records and is
    // refused. A frame without pixels passes with an empty block.
    const bool covered = header.compressed == 0 ? uint64_t(header.dataSize) >= pixels * 2
                                                : pixels <= uint64_t(header.dataSize / 3) * 255;
    if (!covered) {
        return Refusal::Because("a block of %d bytes cannot hold %d x %d pixels", header.dataSize, header.width,
                                header.height);
    }
    return {};
}

// Keeps at most 12 characters and the terminator. LoadShapeSurface opens the member by this copy,
// so a longer name would be looked up in its shortened form.
void CopyFileName(ShapeTable* table, const char* path) {
    std::snprintf(table->fileName, sizeof(table->fileName), "%s", path);
}

// Reads every header of a locked member and fills the entries; refused when
// a header or its block does not lie inside the member.
Refusal FillEntries(const uint8_t* member, uint32_t memberSize, uint32_t count, ShapeEntry* entries) {
    // Blocks carry no position of their own: each starts where the one before it ends. With two
    // frames, the first block is at 4 + 2 x kHeaderSize and the second lies the first block's size
    // further on. The caller must have checked that all headers fit in the member.
    uint64_t dataOffset = kCountSize + uint64_t{kHeaderSize} * count;
    for (uint32_t i = 0; i < count; ++i) {
        ShapeHeader16 header;
        std::memcpy(&header, member + kCountSize + uint64_t{kHeaderSize} * i, sizeof(header));
        if (const Refusal why = CheckShapeHeader(header); why.Refused()) {
            return Refusal::Because("frame %u: %s", i, why.Reason());
        }
        // The sum is made in 64 bits and compared with the member's size before the offset is
        // narrowed, so the int32_t stored in the entry cannot overflow.
        if (dataOffset + uint64_t(header.dataSize) > memberSize) {
            return Refusal::Because("frame %u: its block ends past the member", i);
        }
        entries[i] = ShapeEntry{
            header.width, header.height, header.xOffset, header.yOffset, static_cast<int32_t>(dataOffset), 0, nullptr};
        dataOffset += uint64_t(header.dataSize);
    }
    return {};
}

// Returns only on success, with 1. Each failure unlocks and closes what is open and then calls
// InitShapeFail, which does not return; that is why no return follows those calls.
uint8_t OpenLazyTable(const char* path, ShapeTable* table) {
    FastFileHandle* handle = OpenFastFileEntry(path);
    if (!handle) {
        DebugLog(0, "Error Loading Shape Table ( cannot open file \"%s\" )\n", path);
        InitShapeFail(gMainWindow, kShapeLoadFailed, __LINE__, __FILE__);
    }
    CopyFileName(table, path);
    const int32_t size = handle->size;
    if (size == 0) {
        CloseFastFileEntry(handle);
        DebugLog(0, "Error Loading Shape Table ( null size in file \"%s\" )\n", path);
        InitShapeFail(gMainWindow, kShapeLoadFailed, __LINE__, __FILE__);
    }
    const auto* member = static_cast<const uint8_t*>(LockFastFileEntry(handle, 0, size));
    uint32_t count = 0;
    // The count stays 0 when the lock fails or the member is shorter than four bytes, so both
    // cases end as a set without shapes.
    if (member && size >= static_cast<int32_t>(kCountSize)) std::memcpy(&count, member, sizeof(count));
    if (count == 0) {
        DebugMessageBox("No shapes in file: %s\n", path);
        UnlockFastFileEntry(handle, 0, size);
        CloseFastFileEntry(handle);
        DebugLog(0, "Error Loading Shape Table ( no shapes in file \"%s\" )\n", path);
        InitShapeFail(gMainWindow, kShapeLoadFailed, __LINE__, __FILE__);
    }
    // The header table's size is worked out in 64 bits, so a damaged count cannot wrap round to a
    // small number and pass.
    if (count > static_cast<uint32_t>(kMaxShapesPerFile) ||
        kCountSize + uint64_t{kHeaderSize} * count > static_cast<uint32_t>(size)) {
        UnlockFastFileEntry(handle, 0, size);
        CloseFastFileEntry(handle);
        const char* why = count > static_cast<uint32_t>(kMaxShapesPerFile) ? "more frames than a set may hold"
                                                                           : "its headers run past the member";
        DebugLog(kLogErrors, "Error Loading Shape Table ( bad shape count %u in file \"%s\": %s )\n", count, path, why);
        InitShapeFail(gMainWindow, kShapeLoadFailed, __LINE__, __FILE__);
    }
    auto* entries = static_cast<ShapeEntry*>(MemCalloc(count, sizeof(ShapeEntry), __LINE__, __FILE__));
    if (!entries) {
        UnlockFastFileEntry(handle, 0, size);
        CloseFastFileEntry(handle);
        DebugLog(0, "Error Loading Shape Table ( cannot allocate memory for shapes in file \"%s\" )\n", path);
        InitShapeFail(gMainWindow, kShapeLoadFailed, __LINE__, __FILE__);
    }
    // The entries do not belong to the table yet, so they are freed here by hand.
    if (const Refusal why = FillEntries(member, static_cast<uint32_t>(size), count, entries); why.Refused()) {
        MemFree(entries);
        UnlockFastFileEntry(handle, 0, size);
        CloseFastFileEntry(handle);
        DebugLog(kLogErrors, "Error Loading Shape Table ( bad shape headers in file \"%s\": %s )\n", path,
                 why.Reason());
        InitShapeFail(gMainWindow, kShapeLoadFailed, __LINE__, __FILE__);
    }
    // The table takes over the entries only after every header has passed. From here on
    // FreeShapeTable frees them.
    table->count = count;
    table->entries = entries;
    UnlockFastFileEntry(handle, 0, size);
    CloseFastFileEntry(handle);
    return 1;
}

}  // namespace

uint8_t LoadShapeTable(const char* path, ShapeTable* table, uint8_t lazy) {
    if (!table) return 0;
    // The path is not compared: a filled table keeps its set even when another file is asked for.
    // Call FreeShapeTable first to change sets.
    if (table->entries) return 1;
    if (!path) return 0;
    if (!lazy) return LoadShapeFile16(path, table) ? 1 : 0;
    return OpenLazyTable(path, table);
}

ShapeEntry* GetShape(ShapeTable* table, int16_t index) {
    if (!table) return nullptr;
    // An empty table fails here for every index, because its count is 0.
    if (index < 0 || static_cast<uint32_t>(index) >= table->count) {
        DebugLog(0, "Illegal index into GetShape: 0 < %d < %u\n", index, table->count);
        return nullptr;
    }
    if (table->count == 0 || !table->entries) {
        DebugLog(0, "No shapes in table\n");
        return nullptr;
    }
    ShapeEntry* entry = &table->entries[index];
    if (entry->surface) {
        // A restored surface keeps its memory but not its picture.
        if (entry->surface->IsLost() == DDERR_SURFACELOST) entry->surface->Restore();
        entry->lastUse = plat::timeGetTime();
        return entry;
    }
    // The entry is stamped before the load, so the time is set even when the load then gives null.
    entry->lastUse = plat::timeGetTime();
    return LoadShapeSurface(table, index);
}

// Reads the frame's header again, because the entry keeps neither the block size nor whether the
// pixels are coded. Call it only for an entry without a surface: the pointer is overwritten, not
// released. A member that no longer opens is fatal; the later failures give null.
ShapeEntry* LoadShapeSurface(ShapeTable* table, int16_t index) {
    if (!table || !table->entries || index < 0 || static_cast<uint32_t>(index) >= table->count) return nullptr;
    ShapeEntry* entry = &table->entries[index];

    FastFileHandle* handle = OpenFastFileEntry(table->fileName);
    if (!handle) {
        DebugLog(0, "Error Loading Shape ( cannot open file \"%s\" )\n", table->fileName);
        InitShapeFail(gMainWindow, kShapeLoadFailed, __LINE__, __FILE__);
    }

    const int32_t headerOffset = static_cast<int32_t>(kCountSize + kHeaderSize * static_cast<uint32_t>(index));
    const void* headerBytes = nullptr;
    if (SeekFastFileEntry(handle, headerOffset, 0)) headerBytes = LockFastFileEntry(handle, 0, kHeaderSize);
    if (!headerBytes) {
        CloseFastFileEntry(handle);
        return nullptr;
    }
    ShapeHeader16 header;
    std::memcpy(&header, headerBytes, sizeof(header));

    // The block is locked with the size it stores, so the decoder never reads
    // past the frame's own bytes, nor past the member.
    const void* block = nullptr;
    // The header must still agree with the entry whose data offset is used. An entry cleared by
    // ReleaseShape has width and height 0, so a frame with real sides no longer matches and is not
    // loaded.
    if (!CheckShapeHeader(header).Refused() && header.width == entry->width && header.height == entry->height &&
        SeekFastFileEntry(handle, entry->dataOffset, 0)) {
        block = LockFastFileEntry(handle, 0, header.dataSize);
    }
    if (!block) {
        SeekFastFileEntry(handle, headerOffset, 0);
        UnlockFastFileEntry(handle, 0, kHeaderSize);
        CloseFastFileEntry(handle);
        return nullptr;
    }
    // The position still stands at the block, so the block is unlocked first. The header was
    // locked at its own offset, so the code seeks back there before unlocking it.
    auto unlockBoth = [&] {
        UnlockFastFileEntry(handle, 0, header.dataSize);
        SeekFastFileEntry(handle, headerOffset, 0);
        UnlockFastFileEntry(handle, 0, kHeaderSize);
        CloseFastFileEntry(handle);
    };

    // Asks for room before the surface exists, at two bytes per pixel: a 100 x 50 frame asks for
    // 10,000 bytes. CheckShapeHeader has already bounded both sides.
    ReserveMemory(static_cast<uint32_t>(uint64_t(header.width) * uint64_t(header.height) * 2));

    plat::Surface* surface = nullptr;
    if (plat::CreatePlainSurface(gOrvDirectDraw, header.width, header.height, &surface) != DD_OK || !surface) {
        unlockBoth();
        return nullptr;
    }
    // Low and high value are the same, so exactly one colour is left out when the frame is drawn
    // with its source key.
    DDCOLORKEY key{gColorKey, gColorKey};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);

    // The surface has not been added to gMemInUse at this point, so it is released directly and
    // not through ReleaseShape.
    if (!ORV16_PlaceShapeInSurface(block, &header, surface)) {
        unlockBoth();
        surface->Release();
        entry->surface = nullptr;
        return nullptr;
    }
    // Counted with the same function that ReleaseShape uses to subtract, so that the two cancel
    // out.
    gMemInUse += GetSurfaceMemSize(surface);
    unlockBoth();
    entry->surface = surface;
    return entry;
}

// Without `clear` the entry keeps its sizes and block offset, and GetShape can load the frame
// again later. With `clear` the sizes are lost, which suits a table that is about to be freed.
void ReleaseShape(ShapeEntry* entry, uint8_t clear) {
    if (!entry) return;
    if (clear) {
        entry->width = 0;
        entry->height = 0;
        entry->xOffset = 0;
        entry->yOffset = 0;
    }
    entry->lastUse = 0;
    if (entry->surface) {
        const uint32_t size = GetSurfaceMemSize(entry->surface);
        // The total is unsigned, so it stops at 0 instead of wrapping: releasing 10,000 bytes with
        // 8,000 counted leaves 0. The size has to be read before the surface is released.
        gMemInUse = size <= gMemInUse ? gMemInUse - size : 0;
        entry->surface->Release();
        entry->surface = nullptr;
    }
}

// Leaves the table empty so that LoadShapeTable can fill it again; a second call finds no entries
// to free. Pointers obtained from GetShape are dead afterwards.
void FreeShapeTable(ShapeTable* table) {
    if (!table) return;
    if (table->entries) {
        for (uint32_t i = 0; i < table->count; ++i) ReleaseShape(&table->entries[i], 1);
        MemFree(table->entries);
        table->entries = nullptr;
    }
    table->count = 0;
}

// Keeps the entries, so pointers to them stay valid while their surfaces become null. Fetch a
// frame through GetShape again before drawing it.
void ReleaseShapeSurfaces(ShapeTable* table) {
    if (!table || !table->entries) return;
    for (uint32_t i = 0; i < table->count; ++i) ReleaseShape(&table->entries[i], 0);
}

// Frames that fail to load are passed over; GetShape tries them again when they are next asked
// for.
void PreloadShapeTable(ShapeTable* table) {
    if (!table) return;
    // Frames are addressed by a 16-bit index; sets hold at most 1000.
    for (uint32_t i = 0; i < table->count && i <= INT16_MAX; ++i) GetShape(table, static_cast<int16_t>(i));
}

// The tables are listed by hand, so a new global table must be added here as well or its surfaces
// and entries are never freed by this call.
void FreeAllShapeTables() {
    for (int i = 0; i < kMaxShapeNames; ++i) {
        FreeShapeTable(&gUnitShapes[i]);
        FreeShapeTable(&gUnitPShapes[i]);
        FreeShapeTable(&gUnitBShapes[i]);
    }
    ShapeTable* const tables[] = {
        &gMouseShapes,     &gYesNoShapes,    &gManeuverFxShapes,  &gThaumerFxShapes, &gHitFxShapes,
        &gGemGlowShapes,   &gConfigShapes,   &gVictoryShapes,     &gSPlateShapes,    &gBadgesShapes,
        &gHiliteShapes,    &gFileOptShapes,  &gPathScreenShapes,  &gBriefBtnShapes,  &gTextBlokShapes,
        &gStartShapes,     &gBannerChShapes, &gCampaignShapes,    &gBriefShapes,     &gManageShapes,
        &gStatsShapes,     &gBannersShapes,  &gConfigPanelShapes, &gPathShapes,      &gCampaignScreenShapes,
        &gScreenArtShapes, &gPediaShapes,    &gCareerShapes,      &gGameOptShapes,   &gBarBaseShapes,
        &gMapListShapes,   &gViewUnitShapes, &gMapOpenShapes,     &gBriefMapShapes,  &gThumbsShapes,
        &gKstBtnsShapes,
    };
    for (ShapeTable* table : tables) FreeShapeTable(table);
    for (ShapeTable& table : gMapAnimShapes) FreeShapeTable(&table);
    FreeShapeTable(&gLoadSaveShapes);
    FreeShapeTable(&gPsyIconShapes);
}

void LoadInterfaceShapes() {
    struct InterfaceSet {
        const char* file;
        ShapeTable* table;
    };
    const InterfaceSet sets[] = {
        {"mouse.s16", &gMouseShapes},          {"yesno.s16", &gYesNoShapes},       {kThaumerFxFile, &gThaumerFxShapes},
        {"hitfx.s16", &gHitFxShapes},          {"gemglow.s16", &gGemGlowShapes},   {"victory.s16", &gVictoryShapes},
        {"splate.s16", &gSPlateShapes},        {"badges.s16", &gBadgesShapes},     {"hilite.s16", &gHiliteShapes},
        {"fileopt.s16", &gFileOptShapes},      {"briefbtn.s16", &gBriefBtnShapes}, {"textblok.s16", &gTextBlokShapes},
        {"start.s16", &gStartShapes},          {"bannerch.s16", &gBannerChShapes}, {"campaign.s16", &gCampaignShapes},
        {"brief.s16", &gBriefShapes},          {"manage.s16", &gManageShapes},     {"stats.s16", &gStatsShapes},
        {"banners.s16", &gBannersShapes},      {"pedia.s16", &gPediaShapes},       {"gameopt.s16", &gGameOptShapes},
        {"barbase.s16", &gBarBaseShapes},      {"viewunit.s16", &gViewUnitShapes}, {"mapopen.s16", &gMapOpenShapes},
        {"kstbtns.s16", &gKstBtnsShapes},      {"thumbs.s16", &gThumbsShapes},     {"anim11.s16", &gMapAnimShapes[10]},
        {"loadsave.s16", &gLoadSaveShapes},    {"psyicon.s16", &gPsyIconShapes},   {"scrnart.s16", &gScreenArtShapes},
        {kManeuverFxFile, &gManeuverFxShapes}, {"career.s16", &gCareerShapes},     {"config.s16", &gConfigShapes},
        {"cfgpanel.s16", &gConfigPanelShapes},
    };
    // The result needs no check, because a lazy set that fails to open does not return.
    for (const InterfaceSet& set : sets) LoadShapeTable(set.file, set.table, 1);
    // The pointer's frames are loaded now instead of at their first draw.
    PreloadShapeTable(&gMouseShapes);
}

// The error is reported first, while everything is still up; then the music stops, the resources
// go, and the window is destroyed after them. Callers must close their own archive handles
// beforehand, since this function does not know them.
void InitShapeFail(HWND window, int32_t code, int32_t line, const char* file) {
    DebugLog(0, "InitShapeFail \n");
    ReportDDError(code, line, file);
    StopMusic();
    ReleaseAll();
    plat::DestroyWindow(window);
    // A failed start-up is never reported as success.
    plat::ExitProcess(kFatalExitCode);
}
