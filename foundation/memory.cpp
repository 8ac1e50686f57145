// Counted memory and the cap that throws away the least recently drawn shape
// surfaces.
#include "foundation/memory.h"

#include "foundation/debug.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "platform/surface.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

uint32_t gMemInUse = 0;

namespace {

// The block header in front of every counted block. Its first four bytes hold
// the payload size; it is as large as the strictest alignment, so the payload
// is aligned for any type.
constexpr size_t kHeaderSize = alignof(std::max_align_t);
static_assert(kHeaderSize >= sizeof(uint32_t));

// The state of one search of ReserveMemory, shared with FindOldestShape.
uint32_t sOldestTime = 0;
ShapeEntry* sOldestEntry = nullptr;

// Screen pictures: released before anything else.
ShapeTable* const kFirstGroup[] = {
    &gStartShapes,    &gMapListShapes, &gMapOpenShapes, &gBannerChShapes,  &gCampaignShapes,
    &gBriefBtnShapes, &gGameOptShapes, &gBriefShapes,   &gScreenArtShapes, &gPediaShapes,
    &gFileOptShapes,  &gConfigShapes,  &gBannersShapes, &gLoadSaveShapes,  &gPsyIconShapes,
};

// Effects, icons and panels, searched only when no screen picture is left.
ShapeTable* const kSecondGroup[] = {
    &gYesNoShapes,    &gManeuverFxShapes,  &gThaumerFxShapes, &gHitFxShapes,          &gGemGlowShapes,  &gVictoryShapes,
    &gSPlateShapes,   &gBadgesShapes,      &gHiliteShapes,    &gPathScreenShapes,     &gTextBlokShapes, &gManageShapes,
    &gStatsShapes,    &gConfigPanelShapes, &gPathShapes,      &gCampaignScreenShapes, &gCareerShapes,   &gBarBaseShapes,
    &gViewUnitShapes, &gKstBtnsShapes,     &gThumbsShapes,
};

void SearchSecondGroup() {
    for (ShapeTable* table : kSecondGroup) FindOldestShape(table);
    for (ShapeTable& table : gMapAnimShapes) FindOldestShape(&table);
    for (int i = 0; i < kMaxShapeNames; ++i) {
        FindOldestShape(&gUnitBShapes[i]);
        FindOldestShape(&gUnitPShapes[i]);
        FindOldestShape(&gUnitShapes[i]);
    }
}

uint32_t& BlockSize(void* payload) {
    return *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(payload) - kHeaderSize);
}

}  // namespace

void* MemAlloc(uint32_t size, int32_t, const char*) {
    if (size == 0) return nullptr;
    ReserveMemory(size);
    auto* block = static_cast<uint8_t*>(std::malloc(size_t{size} + kHeaderSize));
    if (!block) {
        DebugLog(0, "we could not malloc %d \n", static_cast<int>(size));
        return nullptr;
    }
    void* payload = block + kHeaderSize;
    BlockSize(payload) = size;
    gMemInUse += size;
    return payload;
}

void* MemCalloc(uint32_t count, uint32_t size, int32_t, const char*) {
    if (count == 0 || size == 0) return nullptr;
    if (count > UINT32_MAX / size) {
        DebugLog(0, "we could not Calloc %u x %u \n", count, size);
        return nullptr;
    }
    const uint32_t n = count * size;
    ReserveMemory(n);
    auto* block = static_cast<uint8_t*>(std::malloc(size_t{n} + kHeaderSize));
    if (!block) {
        DebugLog(0, "we could not Calloc %d \n", static_cast<int>(n));
        return nullptr;
    }
    void* payload = block + kHeaderSize;
    BlockSize(payload) = n;
    std::memset(payload, 0, n);
    gMemInUse += n;
    return payload;
}

void MemFree(void* block) {
    if (!block) return;
    gMemInUse -= BlockSize(block);
    std::free(static_cast<uint8_t*>(block) - kHeaderSize);
}

void FindOldestShape(ShapeTable* table) {
    if (!table || !table->entries) return;
    for (uint32_t i = 0; i < table->count; ++i) {
        ShapeEntry& entry = table->entries[i];
        if (entry.lastUse != 0 && entry.lastUse < sOldestTime) {
            sOldestTime = entry.lastUse;
            sOldestEntry = &entry;
        }
    }
}

void ReserveMemory(uint32_t bytes) {
    // The sum is taken in 64 bits so that a large request cannot wrap below the cap.
    while (uint64_t{bytes} + gMemInUse > kMemoryCap) {
        sOldestTime = UINT32_MAX;
        sOldestEntry = nullptr;
        for (ShapeTable* table : kFirstGroup) FindOldestShape(table);
        if (!sOldestEntry) SearchSecondGroup();
        // Nothing left to release: the allocation goes ahead over the cap.
        if (!sOldestEntry) break;
        ReleaseShape(sOldestEntry, 0);
    }
}

uint32_t GetSurfaceMemSize(plat::Surface* surface) {
    if (!surface) return 0;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof(desc);
    if (surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return 0;
    const uint32_t size = static_cast<uint32_t>(desc.lPitch) * desc.dwHeight;
    surface->Unlock(nullptr);
    return size;
}
