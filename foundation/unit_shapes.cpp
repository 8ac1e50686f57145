// The unit picture sets, loaded when a unit type is first drawn.
#include "foundation/unit_shapes.h"

#include "foundation/debug.h"
#include "world/equipment.h"

#include <cstdio>
#include <cstring>

// The three tables run in parallel: one position in gShapeNames selects the entry in each.
ShapeTable gUnitShapes[kMaxShapeNames];
ShapeTable gUnitPShapes[kMaxShapeNames];
ShapeTable gUnitBShapes[kMaxShapeNames];

uint8_t ResetShapeTables() {
    gShapeNameCount = 0;
    // The entries are released before the memset calls below, which would wipe whatever they still
    // refer to.
    for (int i = 0; i < kMaxShapeNames; ++i) {
        FreeShapeTable(&gUnitShapes[i]);
        FreeShapeTable(&gUnitBShapes[i]);
        FreeShapeTable(&gUnitPShapes[i]);
    }
    std::memset(gUnitShapes, 0, sizeof(gUnitShapes));
    std::memset(gUnitPShapes, 0, sizeof(gUnitPShapes));
    std::memset(gUnitBShapes, 0, sizeof(gUnitBShapes));
    std::memset(gShapeNames, 0, sizeof(gShapeNames));
    LoadUnitIconNames();
    AssignEquipShapes();
    return 1;
}

// Goes from equipment index to icon name, to dictionary position, to three file names. No table is
// touched until the name is found, and 1 means that all three file names fitted and were passed to
// LoadShapeTable.
uint8_t LoadUnitShapes(int16_t equipIx) {
    if (equipIx < 0 || equipIx >= kMaxEquipment) return 0;
    // The record's field need not hold a NUL when the file was damaged.
    char iconName[sizeof(EquipRecord::iconName) + 1] = {};
    std::memcpy(iconName, gEquipment[equipIx].iconName, sizeof(EquipRecord::iconName));

    int16_t position = 0;
    if (!FindShapeName(iconName, &position)) {
        DebugLog(0, "Unable to find shape name %s(%d)\n", iconName, equipIx);
        return 0;
    }
    const char* name = gShapeNames[position];
    struct UnitSet {
        const char* format;
        ShapeTable* table;
    };
    const UnitSet sets[] = {
        {"%s.s16", &gUnitShapes[position]},
        {"%sp.s16", &gUnitPShapes[position]},
        {"%sb.s16", &gUnitBShapes[position]},
    };
    for (const UnitSet& set : sets) {
        // An archive member name holds at most 12 characters.
        char file[sizeof(ShapeTable::fileName)];
        const int length = std::snprintf(file, sizeof(file), set.format, name);
        // snprintf returns the full length it wanted, so a length equal to the buffer size already
        // means a cut name. The plain name is one character shorter than the other two, so it may
        // be loaded before the p name is refused.
        if (length < 0 || length >= static_cast<int>(sizeof(file))) {
            DebugLog(0, "Shape name too long %s(%d)\n", name, equipIx);
            return 0;
        }
        LoadShapeTable(file, set.table, 1);
    }
    return 1;
}

uint8_t FreeShapes() {
    FreeAllShapeTables();
    return 1;
}
