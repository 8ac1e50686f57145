// Screen objects: everything drawn on the battle map besides the map picture
// (unit pictures, decorations, markers, effects), in one table of 400 records.
// Held in memory only: a record carries the host pointers of its save-under
// surface and, for other objects, of its shape table.
#pragma once

#include <cstdint>

namespace plat {
class Surface;
}
struct ShapeTable;
struct UnitRecord;

constexpr int kMaxObjects = 400;

struct ObjectRecord {
    uint32_t lastTick;  // gNow of the last movement or animation step
    uint32_t flags;
    int16_t x;  // map-picture pixel of the reference point
    int16_t y;
    int16_t prevX[2];  // per flip page
    int16_t prevY[2];
    int16_t hotX;  // half the width of the current frame
    int16_t hotY;
    int32_t boxWidth;  // saved-background box
    int32_t boxHeight;
    int16_t shapeIx;  // unit shape table index
    int16_t rot;      // facing 0..7
    int16_t kind;     // 0 unit object, 1 any other object
    int32_t bgLeft, bgTop, bgRight, bgBottom;
    plat::Surface* bgSurface;  // save-under surface; null while the slot is free
    int16_t frame;
    int16_t player;          // unit objects: owning player
    ShapeTable* shapeTable;  // other objects: their shape table
    int16_t unitIx;
    int16_t hitEffect;  // hit effect + 1 while a hit animation plays
    int16_t hitFrame;
};

// ObjectRecord.flags
enum ObjectFlag : uint32_t {
    OBJ_REDRAW = 0x1,           // must be redrawn (drawn in the map picture)
    OBJ_MOVING = 0x2,           // in gMovingObjects and out of its row list
    OBJ_BG_SAVED = 0x4,         // its background is saved
    OBJ_LOSING = 0x8,           // playing the loss animation
    OBJ_MARKED = 0x10,          // marked (MarkHexUnitObject); hidden
    OBJ_IN_USE = 0x20,          // slot in use
    OBJ_VISIBLE = 0x40,         // visible to the local player; shown during an animation
    OBJ_NEVER_SCROLLED = 0x80,  // the view never scrolls to it
    OBJ_FIRING = 0x100,         // playing the fire animation
    OBJ_SHOWN = 0x200,          // counted as shown; does not pull the view along
    OBJ_TRANSLUCENT = 0x400,    // drawn translucent
    OBJ_FIDGETING = 0x800,      // playing an idle animation
};

// ObjectRecord.kind
constexpr int16_t kUnitObject = 0;
constexpr int16_t kOtherObject = 1;

extern ObjectRecord gObject[kMaxObjects];

// One object standing still on the map, in its row's list (in memory only).
struct HexObjectNode {
    HexObjectNode* prev;
    HexObjectNode* next;
    int16_t column;
    int16_t row;
    int16_t objectIx;
};

// Per map row, the nodes of the objects standing on it in ascending column
// order, at most one per hex: the drawing order and the hex -> object answer.
extern HexObjectNode* gHexRowObjects[40];
// Puts the objects (their surfaces released) and the row lists (freed) back as the program starts them (tests run one
// after another in one process).
void ResetObjectGlobals();

// True for an index of gObject.
inline bool IsObjectIndex(int32_t objectIx) { return objectIx >= 0 && objectIx < kMaxObjects; }

// The first free slot, cleared, with a save-under surface of (width + 30) x
// (height + 40) counted in gMemInUse; -1 when none is free or the surface
// cannot be made. The caller fills in position, picture, kind and owner.
int16_t AllocObject(int32_t width, int32_t height);
// Releases an object's surface and slot (an index outside 0..399 is ignored).
// A moving unit object also leaves gMovingObjects; an object standing still
// is also taken out of its row list, so no node outlives its slot.
void FreeObject(int16_t objectIx);
// Saves the clean map under the object's box, its corner at (x, y) clamped
// to the map surface.
void GetObjectBackBuffer(int32_t x, int32_t y, int16_t objectIx);
void SaveAllObjectBackgrounds();
void SaveUnitObjectBackground(UnitRecord* unit);
// Stores a unit object's visibility level (high nibble of the unit's
// spotState) and shows or hides it for the local player under fog of war.
void SetObjectVisibility(ObjectRecord* object, uint8_t level);

HexObjectNode* FindHexObject(int16_t column, int16_t row);
// Lists the object at the hex under map-picture point (x, y); false when
// another object holds the hex, the point is off the grid or no node can be
// allocated. Adding an object that is already there gives true.
bool AddObjectToHex(int32_t x, int32_t y, int16_t objectIx);
// Unlists the object from the hex under (x, y); false when the hex holds no
// node or another object.
bool RemoveObjectFromHex(int32_t x, int32_t y, int16_t objectIx);
void ClearHexObjectLists();
bool AddAllUnitObjectsToHexes();
