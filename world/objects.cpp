/*
 * Hands out and frees the slots of gObject, copies the clean map under an object into its own
 * surface, and keeps per-row lists of the objects standing on hexes. AllocObject claims a slot;
 * AddObjectToHex lists it by the hex under its pixel position, and RemoveObjectFromHex needs a
 * point in that same hex to unlist it. FreeObject gives up surface, moving slot and row node in
 * one call. The idle animations point into the row nodes, so FreeObject and ClearHexObjectLists
 * stop them before freeing nodes.
 */
#include "world/objects.h"

#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/settings.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/turns.h"
#include "world/units.h"

#include <algorithm>
#include <cstring>

ObjectRecord gObject[kMaxObjects];
HexObjectNode* gHexRowObjects[40];

// The lists go first, so the FreeObject calls find no nodes left to unlink. A slot that still owns
// a surface is freed even when not in use, since the memset would lose the pointer.
void ResetObjectGlobals() {
    ClearHexObjectLists();
    for (int16_t i = 0; i < kMaxObjects; ++i) {
        if ((gObject[i].flags & OBJ_IN_USE) || gObject[i].bgSurface != nullptr) FreeObject(i);
    }
    std::memset(gObject, 0, sizeof gObject);
}

namespace {

// The row must be the one whose list holds the node: a node without prev is taken for the head,
// and the head of that row is overwritten. The node is freed here, so a caller walking the list
// reads next beforehand.
void Unlink(int16_t row, HexObjectNode* node) {
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        gHexRowObjects[row] = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    MemFree(node);
}

// Takes every node holding objectIx out of the lists.
void UnlinkObjectEverywhere(int16_t objectIx) {
    // Searching every row finds the node even when the object's x and y have changed since it was
    // listed.
    for (int16_t row = 0; row < kMapRows; ++row) {
        HexObjectNode* node = gHexRowObjects[row];
        while (node != nullptr) {
            HexObjectNode* next = node->next;
            if (node->objectIx == objectIx) Unlink(row, node);
            node = next;
        }
    }
}

void LeaveMovingSlots(int16_t objectIx) {
    for (int i = 0; i < kMovingObjectSlots; ++i) {
        if (gMovingObjects[i] == objectIx) gMovingObjects[i] = -1;
    }
}

}  // namespace

int16_t AllocObject(int32_t width, int32_t height) {
    for (int16_t i = 0; i < kMaxObjects; ++i) {
        if (gObject[i].flags & OBJ_IN_USE) continue;
        // The slot is cleared before the surface is made and marked in use afterwards, so a failed
        // surface leaves it free. A 60 x 40 picture gets a 90 x 80 box.
        gObject[i] = ObjectRecord{};
        plat::Surface* surface = nullptr;
        if (!CreateCountedSurface(&surface, width + 30, height + 40)) return -1;
        gObject[i].bgSurface = surface;
        gObject[i].flags = OBJ_IN_USE;
        gObject[i].boxWidth = width + 30;
        gObject[i].boxHeight = height + 40;
        return i;
    }
    return -1;
}

void FreeObject(int16_t objectIx) {
    if (!IsObjectIndex(objectIx)) return;
    ObjectRecord& object = gObject[objectIx];
    if (object.bgSurface != nullptr) {
        ReleaseCountedSurface(object.bgSurface);
        object.bgSurface = nullptr;
    }
    object.flags &= ~static_cast<uint32_t>(OBJ_IN_USE);
    // The idle-animation list points at the object's row node, freed below.
    if (object.flags & OBJ_FIDGETING) StopFidget(objectIx);
    if (object.kind == kUnitObject) {
        if (object.flags & OBJ_MOVING) {
            if (object.flags & OBJ_FIDGETING) StopFidget(objectIx);
            object.flags &= ~static_cast<uint32_t>(OBJ_MOVING);
            LeaveMovingSlots(objectIx);
        }
    } else {
        if (object.flags & OBJ_MOVING) {
            object.flags &= ~static_cast<uint32_t>(OBJ_MOVING);
            LeaveMovingSlots(objectIx);
        }
        object.flags &= ~static_cast<uint32_t>(OBJ_REDRAW);
    }
    // A node left behind would name a slot that is reused later.
    UnlinkObjectEverywhere(objectIx);
}

void GetObjectBackBuffer(int32_t x, int32_t y, int16_t objectIx) {
    if (!IsObjectIndex(objectIx)) return;
    ObjectRecord& object = gObject[objectIx];
    if (object.bgSurface == nullptr) return;
    // The box is shifted to fit, not cut, so it keeps the size of the save-under surface. The
    // inner max covers a box larger than the map: std::clamp is undefined when the upper bound
    // lies below the lower one.
    x = std::clamp(x, 0, std::max(0, kMapSurfaceWidth - 1 - object.boxWidth));
    y = std::clamp(y, 0, std::max(0, kMapSurfaceHeight - 1 - object.boxHeight));
    object.bgLeft = x;
    object.bgTop = y;
    object.bgRight = x + object.boxWidth;
    object.bgBottom = y + object.boxHeight;
    if (gMapBackSurface == nullptr) return;
    RECT source = {object.bgLeft, object.bgTop, object.bgRight, object.bgBottom};
    RECT target = {0, 0, object.boxWidth, object.boxHeight};
    object.bgSurface->Blt(&target, gMapBackSurface, &source, DDBLT_WAIT, nullptr);
}

void SaveAllObjectBackgrounds() {
    for (int16_t i = 0; i < kMaxObjects; ++i) {
        ObjectRecord& object = gObject[i];
        if ((object.flags & OBJ_IN_USE) && object.bgSurface != nullptr) {
            GetObjectBackBuffer(object.x - object.boxWidth / 2 - 15, object.y - object.boxHeight / 2 - 15, i);
            object.flags |= OBJ_BG_SAVED;
        } else {
            object.flags &= ~static_cast<uint32_t>(OBJ_BG_SAVED);
        }
    }
}

void SaveUnitObjectBackground(UnitRecord* unit) {
    if (unit == nullptr || !IsObjectIndex(unit->objectIx)) return;
    ObjectRecord& object = gObject[unit->objectIx];
    if (!(object.flags & OBJ_IN_USE) || object.bgSurface == nullptr) return;
    GetObjectBackBuffer(object.x - object.boxWidth / 2 - 15, object.y - object.boxHeight / 2 - 15, unit->objectIx);
    object.flags |= OBJ_BG_SAVED;
}

// Under fog, for a player on another side than the viewer's, level 2 turns spotState 0x31 into
// 0x21 and then 0x22; a following level 0 gives 0x02 and hides the object. Without fog, or on the
// viewer's own side, the low nibble stays and the object is shown even at level 0.
void SetObjectVisibility(ObjectRecord* object, uint8_t level) {
    if (object == nullptr || object->kind != kUnitObject) return;
    UnitRecord* unit = GetUnit(object->player, object->unitIx);
    if (unit == nullptr) return;
    unit->spotState = static_cast<uint8_t>((unit->spotState & 0x0F) | (level << 4));
    if (gFogOfWar && gPlayers[unit->player & 3].side != gViewSide) {
        if (level == 0) {
            object->flags &= ~static_cast<uint32_t>(OBJ_VISIBLE);
            return;
        }
        unit->spotState = static_cast<uint8_t>((unit->spotState & 0xF0) | (level & 0x0F));
    }
    if (!(object->flags & OBJ_VISIBLE)) {
        object->flags |= OBJ_VISIBLE;
        // Reached on the change from hidden to shown, so repeated calls do not pull the view
        // again.
        if (object->player != gWhichPlayerAmI) ScrollToObject(object, 0);
    }
}

HexObjectNode* FindHexObject(int16_t column, int16_t row) {
    if (column < 0 || row < 0 || row >= kMapRows) return nullptr;
    for (HexObjectNode* node = gHexRowObjects[row]; node != nullptr; node = node->next) {
        if (node->column == column) return node;
    }
    return nullptr;
}

bool AddObjectToHex(int32_t x, int32_t y, int16_t objectIx) {
    int16_t column = 0, row = 0;
    MapPixelToHex(static_cast<int16_t>(x), static_cast<int16_t>(y), &column, &row);
    if (!IsGridHex(column, row)) return false;
    auto* fresh = static_cast<HexObjectNode*>(MEM_ALLOC(sizeof(HexObjectNode)));
    if (fresh == nullptr) return false;
    *fresh = HexObjectNode{nullptr, nullptr, column, row, objectIx};
    HexObjectNode* prev = nullptr;
    HexObjectNode* node = gHexRowObjects[row];
    // Adding column 5 to a row that holds 3 and 9 ends with prev at 3 and node at 9. With an empty
    // row or a new smallest column prev stays null, and the new node becomes the head.
    while (node != nullptr && node->column < column) {
        prev = node;
        node = node->next;
    }
    if (node != nullptr && node->column == column) {
        MemFree(fresh);
        return node->objectIx == objectIx;
    }
    fresh->prev = prev;
    fresh->next = node;
    if (prev != nullptr)
        prev->next = fresh;
    else
        gHexRowObjects[row] = fresh;
    if (node != nullptr) node->prev = fresh;
    return true;
}

bool RemoveObjectFromHex(int32_t x, int32_t y, int16_t objectIx) {
    int16_t column = 0, row = 0;
    MapPixelToHex(static_cast<int16_t>(x), static_cast<int16_t>(y), &column, &row);
    if (!IsGridHex(column, row)) return false;
    HexObjectNode* node = FindHexObject(column, row);
    if (node == nullptr || node->objectIx != objectIx) return false;
    Unlink(row, node);
    return true;
}

void ClearHexObjectLists() {
    StopAllFidgets();
    for (int row = 0; row < kMapRows; ++row) {
        HexObjectNode* node = gHexRowObjects[row];
        while (node != nullptr) {
            HexObjectNode* next = node->next;
            MemFree(node);
            node = next;
        }
        gHexRowObjects[row] = nullptr;
    }
}

// The lists are not cleared first: nodes from earlier positions stay unless ClearHexObjectLists
// ran before. The first failure, such as two units on one hex, ends the loop and leaves the units
// before it listed.
bool AddAllUnitObjectsToHexes() {
    for (int player = 0; player < kMaxPlayers; ++player) {
        for (int i = 0; i < kUnitsPerPlayer; ++i) {
            const UnitRecord& unit = gUnits[player][i];
            if (unit.status < UNIT_ON_MAP || !IsObjectIndex(unit.objectIx)) continue;
            const ObjectRecord& object = gObject[unit.objectIx];
            if (!AddObjectToHex(object.x, object.y, unit.objectIx)) return false;
        }
    }
    return true;
}
