// The map record, its file and the decorations of the map pictures.
#include "world/map_file.h"

#include "engine/map_view.h"
#include "engine/shapes16.h"
#include "foundation/debug.h"
#include "foundation/paths.h"
#include "foundation/shape_tables.h"
#include "platform/files.h"
#include "world/animation.h"
#include "world/hex_shading.h"
#include "world/objects.h"

#include <cstring>
#include <string>

// Holds the one battlefield record and moves it between memory and its raw file image. A load
// gives back the previous map's non-unit objects, reads the file into a separate work record, and
// copies it to gGameMap once both sizes pass. The picture is drawn next, and the decorations are
// created from the table row for its number. A save writes the record to a temporary file that
// then replaces the target.
MapRecord gGameMap;

// All zero is not the state ResetGameMap leaves: here the size is 0 x 0 and each cell's terrain is
// 0, a real type, instead of TERRAIN_NONE.
void ResetMapGlobals() { std::memset(&gGameMap, 0, sizeof gGameMap); }

// Only picture 11's animation set is given a file, so only its decorations
// are listed; every other picture shows none.
const DecorationPos kMapDecorations[kDecoratedPictures][kDecorationSlots] = {
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 1
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 2
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 3
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 4
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 5
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 6
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 7
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 8
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 9
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 10
    {{612, 398}, {1354, 930}, {-1, 0}},  // 11
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 12
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 13
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 14
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 15
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 16
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 17
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 18
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 19
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 20
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 21
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 22
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 23
    {{-1, 0}, {-1, 0}, {-1, 0}},         // 24: never any
};

namespace {

// Needs picture in 1..24, which LoadMapFile checks, since picture - 1 indexes both tables. For
// picture 11, slot 0 starts at frame 0 at (612, 398), slot 1 at frame 8 at (1354, 930), and slot 2
// is skipped.
bool CreateDecorations(int16_t picture) {
    for (int p = 0; p < kMapAnimTables; ++p) {
        if (p != picture - 1) ReleaseShapeSurfaces(&gMapAnimShapes[p]);
    }
    ShapeTable* shapes = &gMapAnimShapes[picture - 1];
    for (int slot = 0; slot < kDecorationSlots; ++slot) {
        const DecorationPos& pos = kMapDecorations[picture - 1][slot];
        if (pos.x == -1) continue;
        int32_t width = 0;
        int32_t height = 0;
        // The slot's first frame alone sets the size of the object's surface.
        GetShapeSize(shapes, 8 * slot, &width, &height);
        const int16_t objectIx = AllocObject(width, height);
        if (objectIx < 0) {
            DebugLog(0, "ran out of objects, this is bad \n");
            return false;
        }
        ObjectRecord& object = gObject[objectIx];
        object.kind = kOtherObject;
        object.rot = 0;
        object.frame = static_cast<int16_t>(8 * slot);
        object.x = pos.x;
        object.y = pos.y;
        object.hotX = 0;
        object.hotY = 0;
        object.shapeTable = shapes;
        object.shapeIx = 0;
        BeginObjectMotion(objectIx, 0, 0);
        PreloadShapeTable(shapes);
    }
    return true;
}

}  // namespace

bool LoadMapFile(const char* name, uint8_t fromScenarioDir) {
    // Emptied first so that no entry names an object freed below. Both steps precede the checks on
    // the file, so a failed load still removes the old decorations.
    for (int16_t& slot : gMovingObjects) slot = -1;
    // The objects that are not a unit's (decorations, markers, animations)
    // belong to the previous map: their slots and surfaces are given back.
    for (int i = 0; i < kMaxObjects; ++i) {
        if (gObject[i].kind == kOtherObject && (gObject[i].flags & OBJ_IN_USE)) FreeObject(static_cast<int16_t>(i));
    }

    // The 4 is room for ".map" on a name without an extension; >= keeps a byte for the terminating
    // zero.
    if (!name || std::strlen(name) + 4 >= static_cast<size_t>(kPathMax)) return false;
    char fileName[kPathMax];
    std::memcpy(fileName, name, std::strlen(name) + 1);
    AppendMapExtension(fileName);

    // Read into a work record first: a file of another size, or of a size in
    // hexes beyond the grid, leaves the map as it was.
    static MapRecord work;
    uint32_t size = 0;
    if (!ReadWholeFile(fileName, fromScenarioDir ? READ_SCENARIO_DIR : READ_FULL_PATH, &size, &work, sizeof work)) {
        DebugLog(kLogErrors, "Could not read and alloc LoadMapFile %s: missing, unreadable or longer than a map\n",
                 fileName);
        return false;
    }
    // A shorter file gets this far, with the tail of the static work record still holding bytes
    // from an earlier load.
    if (size != sizeof work) {
        DebugLog(kLogErrors, "Could not read and alloc LoadMapFile %s: %u bytes, a map has %zu\n", fileName, size,
                 sizeof work);
        return false;
    }
    // A map of exactly 45 x 40 passes; the 0xFFFF sizes set by ResetGameMap do not.
    if (work.max.x > kMapColumns || work.max.y > kMapRows) {
        DebugLog(kLogErrors, "error : Bad map size = %d x %d \n", work.max.x, work.max.y);
        return false;
    }
    std::memcpy(&gGameMap, &work, sizeof gGameMap);
    // Checked after the copy, so a negative picture returns false with gGameMap already replaced.
    if (gGameMap.picture < 0) {
        DebugLog(kLogErrors, "error : Bad map index = %d \n", gGameMap.picture);
        return false;
    }

    // No picture number that passed the check above equals -1, so the previous picture no longer
    // counts as current.
    gCurrentMap = -1;
    if (LoadMapPicture(gGameMap.picture, 1) && gHexGrid) DrawHexGrid(0);

    if (gGameMap.picture >= 1 && gGameMap.picture <= kDecoratedPictures && !CreateDecorations(gGameMap.picture)) {
        return false;
    }
    // Backgrounds saved earlier show the previous map's picture, so every object, units' included,
    // loses its saved mark.
    for (ObjectRecord& object : gObject) object.flags &= ~OBJ_BG_SAVED;
    return true;
}

// The new picture number stays in gGameMap even if writing fails. An existing file at path keeps
// its contents until the finished temporary file replaces it.
bool SaveMapFile(const char* path, int16_t picture) {
    if (!path) return false;
    if (picture >= 0) gGameMap.picture = picture;
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = CreateFileForWrite(temporary.c_str(), path);
    if (!file) return false;
    bool written = std::fwrite(&gGameMap, sizeof gGameMap, 1, file) == 1;
    // Buffered bytes may reach the disk only on closing, so a write error can first show here.
    if (std::fclose(file) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        return false;
    }
    return true;
}

// Resets the fields named here only; reserved5, reserved14511 and the last 30 bytes of each
// 38-byte record keep their values.
void ResetGameMap() {
    gGameMap.picture = 0;
    gGameMap.max.x = 0xFFFF;
    gGameMap.max.y = 0xFFFF;
    gGameMap.reserved6 = 0;
    gGameMap.reserved12610 = 0;
    for (auto& row : gGameMap.cells) {
        for (MapCell& cell : row) {
            // InitMoveGrid leaves hexes with negative terrain closed, so no unit can enter a reset
            // cell.
            cell.terrain = TERRAIN_NONE;
            cell.roads = 255;
            cell.reserved3 = 0;
            cell.reserved4 = 0;
        }
    }
    for (auto& record : gGameMap.reservedRecords) std::memset(record, 0, 8);
}
