// Idle animations ("fidgets"): now and then a unit in view plays its eight
// idle frames, one per full redraw of the battle screen, redrawn in place
// with its hex. At most one unit fidgets at a time.
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/objects.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>

// StartRandomFidget enters a unit's hex node here and then marks its object OBJ_FIDGETING;
// StepFidgets needs both to advance the frame, and drops both when the frame wraps to 0. The
// entries fill slots 0 to gFidgetCount - 1 without gaps, and a removal clears the slot it frees at
// the end. The nodes belong to the map's hex lists, so taking an entry out frees nothing.
HexObjectNode* gFidgetList[kMaxFidgets] = {};
int16_t gFidgetCount = 0;
// Set while StartFidget or RemoveFidgetAt changes the list; both refuse to act while it is set.
uint8_t gFidgetBusy = 0;
uint32_t gFidgetCheckTime = 0;

namespace {

constexpr uint32_t kFidgetCheckInterval = 240;
// NextRandom(50) above this starts a fidget: 2 chances in 50.
constexpr uint32_t kFidgetChance = 47;

bool IsFidgetCandidate(int16_t objectIx) {
    if (!IsUnitObjectShown(objectIx)) return false;
    return (gObject[objectIx].flags & (OBJ_FIDGETING | OBJ_FIRING | OBJ_LOSING)) == 0;
}

int16_t FindFidget(int16_t objectIx) {
    for (int16_t i = 0; i < gFidgetCount; ++i) {
        if (gFidgetList[i] != nullptr && gFidgetList[i]->objectIx == objectIx) return i;
    }
    return -1;
}

// The list order: by row, then by column.
bool Before(const HexObjectNode* a, const HexObjectNode* b) {
    return a->row < b->row || (a->row == b->row && a->column < b->column);
}

// Needs an index below gFidgetCount and checks neither that nor gFidgetBusy, so callers must.
// Later entries move down one slot, which keeps the order.
void RemoveEntry(int16_t index) {
    for (int16_t i = index; i + 1 < gFidgetCount; ++i) gFidgetList[i] = gFidgetList[i + 1];
    --gFidgetCount;
    gFidgetList[gFidgetCount] = nullptr;
}

bool IsLocalActiveUnit(const UnitRecord& unit) {
    return unit.player == gActivePlayer && gActivePlayer == gWhichPlayerAmI && unit.unitIx == gActiveUnit;
}

}  // namespace

void StartRandomFidget() {
    // The unsigned subtraction stays right when gNow wraps past zero.
    if (gGameMode != GAME_MAIN || gNow - gFidgetCheckTime <= kFidgetCheckInterval || gFidgetCount > 0) return;
    gFidgetCheckTime = gNow;
    int16_t column = 0;
    int16_t row = 0;
    MapPixelToHex(gViewX, gViewY, &column, &row);
    // The row found for the view's corner can be negative, and would then index before
    // gHexRowObjects.
    for (int r = std::max<int>(row, 0); r < kMapRows; ++r) {
        for (const HexObjectNode* node = gHexRowObjects[r]; node != nullptr; node = node->next) {
            if (!IsObjectIndex(node->objectIx) || !IsFidgetCandidate(node->objectIx)) continue;
            // Every candidate draws a number, also once a fidget has started.
            if (NextRandom(50) > kFidgetChance && StartFidget(node->objectIx)) {
                gObject[node->objectIx].flags |= OBJ_FIDGETING;
            }
        }
    }
}

// Only enters the object's node in the list and returns 1 on success; the caller must then set
// OBJ_FIDGETING, or StepFidgets skips the entry.
uint8_t StartFidget(int16_t objectIx) {
    if (!IsObjectIndex(objectIx)) return 0;
    const ObjectRecord& object = gObject[objectIx];
    const UnitRecord* unit = GetUnit(object.player, object.unitIx);
    if (object.player < 0 || object.player >= kMaxPlayers || unit == nullptr) {
        DebugLog(0, "object invalid!");
        return 0;
    }
    if (FindFidget(objectIx) >= 0) {
        DebugLog(0, "Fidgeting already fidgetted object\n");
        return 0;
    }
    HexObjectNode* node = FindHexObject(unit->x, unit->y);
    // Any running fidget blocks a new one, so later winners of the draw in the same scan are
    // turned down here.
    if (gFidgetCount > 0 || gFidgetBusy || !gFidgetsOn || node == nullptr || gFidgetCount >= kMaxFidgets) return 0;
    gFidgetBusy = 1;
    int16_t at = 0;
    while (at < gFidgetCount && !Before(node, gFidgetList[at])) ++at;
    // Shifts from the end so that no entry is overwritten before it has been copied.
    for (int16_t i = gFidgetCount; i > at; --i) gFidgetList[i] = gFidgetList[i - 1];
    gFidgetList[at] = node;
    ++gFidgetCount;
    gFidgetBusy = 0;
    return 1;
}

void StepFidgets() {
    if (gFidgetCount == 0 || gStrategicMap) return;
    int16_t i = 0;
    while (i < gFidgetCount) {
        HexObjectNode* node = gFidgetList[i];
        if (node == nullptr || !IsObjectIndex(node->objectIx)) {
            DebugLog(0, "Very invalid fidget object.\n");
            return;
        }
        ObjectRecord& object = gObject[node->objectIx];
        if (!(object.flags & OBJ_FIDGETING)) {
            DebugLog(0, "bad fidget object!\n");
            ++i;
            continue;
        }
        // From frame 0, seven calls show frames 1 to 7 and the eighth wraps to 0, which ends the
        // fidget below.
        if (++object.frame > 7) object.frame = 0;
        uint8_t mode = 1;
        const UnitRecord* unit = GetUnit(object.player, object.unitIx);
        if (unit != nullptr && ((unit->spotState & 0x0F) == 1 || !gFogOfWar)) {
            // The active unit's mode 4 wins over the hover mode 2 when both apply; a unit neither
            // spotted nor revealed by disabled fog keeps mode 1.
            if (IsLocalActiveUnit(*unit)) {
                mode = 4;
            } else if (node->column == gHoverHexCol && node->row == gHoverHexRow &&
                       IsHexShaded(node->column, node->row)) {
                mode = 2;
            }
        }
        const int16_t column = node->column;
        const int16_t row = node->row;
        if (object.frame == 0) {
            // i stays put because the next entry has just moved into this slot. The hex is still
            // redrawn below, so the unit is left showing frame 0.
            RemoveEntry(i);
            object.flags &= ~static_cast<uint32_t>(OBJ_FIDGETING);
        } else {
            ++i;
        }
        RedrawHex(column, row, mode, &object);
    }
}

void StopFidget(int16_t objectIx) {
    if (!IsObjectIndex(objectIx) || !(gObject[objectIx].flags & OBJ_FIDGETING)) return;
    // The flag is cleared even if the object has no list entry or the removal is refused.
    gObject[objectIx].flags &= ~static_cast<uint32_t>(OBJ_FIDGETING);
    const int16_t index = FindFidget(objectIx);
    if (index >= 0) RemoveFidgetAt(index);
}

void RemoveFidgetAt(int16_t index) {
    if (index < 0 || index >= gFidgetCount || gFidgetBusy) return;
    gFidgetBusy = 1;
    RemoveEntry(index);
    gFidgetBusy = 0;
}

void StopAllFidgets() {
    while (gFidgetCount > 0) {
        const int16_t before = gFidgetCount;
        if (gFidgetList[0] != nullptr) StopFidget(gFidgetList[0]->objectIx);
        // An entry whose object no longer fidgets is dropped all the same.
        if (gFidgetCount == before) RemoveFidgetAt(0);
        // RemoveFidgetAt does nothing while gFidgetBusy is set; without this exit the loop would
        // then never end.
        if (gFidgetCount == before) break;
    }
}
