// Screen objects: slots with their save-under surfaces, and the per-row hex
// lists that give the drawing order and the object on a hex.
#include "foundation/draw_targets.h"
#include "foundation/memory.h"
#include "foundation/settings.h"
#include "tests/world/grid_fixture.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/objects.h"
#include "world/turns.h"

#include <vector>

namespace {

// Checks the life of a screen object from slot to hex list and back, on a 45 by 40 map with
// objects enabled before each test. AllocObject hands out a slot in gObject with its own
// save-under surface, and AddObjectToHex enters its index in the linked list of the hex row under
// a pixel position. The lists hold plain indices, so FreeObject has to take the object out of its
// list and its moving slot as well as release the surface. Otherwise the next owner of the slot
// would inherit them.
class ObjectsTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        MakeMap(45, 40, 3);
        EnableObjects();
    }
    // Map-picture centre of a hex.
    static std::pair<int16_t, int16_t> Centre(int16_t column, int16_t row) {
        int16_t x = 0, y = 0;
        HexToPixel(column, row, &x, &y);
        return {x, y};
    }
    // Also checks the back links while it walks the row. It uses EXPECT because GoogleTest's
    // ASSERT macros cannot be used in a function that returns a value.
    static std::vector<int16_t> RowColumns(int row) {
        std::vector<int16_t> columns;
        for (HexObjectNode* node = gHexRowObjects[row]; node != nullptr; node = node->next) {
            if (node->next != nullptr) {
                EXPECT_EQ(node->next->prev, node);
            }
            columns.push_back(node->column);
        }
        return columns;
    }
};

// The saved box is larger than the object: 50 by 20 becomes 80 by 60, that is 30 wider and 40
// higher. At two bytes a pixel the surface adds 9600 bytes to gMemInUse, and freeing must take off
// exactly that amount.
TEST_F(ObjectsTest, SlotsCarryACountedSaveUnderSurface) {
    const uint32_t before = gMemInUse;
    int16_t a = AllocObject(50, 20);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(gObject[a].boxWidth, 80);
    EXPECT_EQ(gObject[a].boxHeight, 60);
    EXPECT_TRUE(gObject[a].flags & OBJ_IN_USE);
    ASSERT_NE(gObject[a].bgSurface, nullptr);
    EXPECT_EQ(gObject[a].bgSurface->Width(), 80);
    EXPECT_EQ(gMemInUse, before + 80 * 60 * 2);
    FreeObject(a);
    EXPECT_EQ(gMemInUse, before);
    EXPECT_FALSE(gObject[a].flags & OBJ_IN_USE);
    EXPECT_EQ(gObject[a].bgSurface, nullptr);
    // Neither index names a slot in use, and both calls must return without effect.
    FreeObject(-1);
    FreeObject(400);
}

// Slots are handed out from the lowest free index, so filling an empty table yields 0, 1, 2 and so
// on. Callers have to be ready for -1.
TEST_F(ObjectsTest, TableFullGivesMinusOne) {
    for (int i = 0; i < kMaxObjects; ++i) ASSERT_EQ(AllocObject(2, 2), i);
    EXPECT_EQ(AllocObject(2, 2), -1);
    FreeObject(123);
    EXPECT_EQ(AllocObject(2, 2), 123) << "the first free slot is reused";
}

// Columns are inserted out of order, with both grid edges among them, so nodes go in at the head,
// in the middle and at the tail. The object indices were never allocated, because the lists store
// them only as numbers.
TEST_F(ObjectsTest, RowListsStaySortedWithOneObjectPerHex) {
    const int16_t columns[] = {9, 2, 30, 5, 44, 0, 17};
    for (int i = 0; i < 7; ++i) {
        auto [x, y] = Centre(columns[i], 6);
        ASSERT_TRUE(AddObjectToHex(x, y, static_cast<int16_t>(i)));
    }
    EXPECT_EQ(RowColumns(6), (std::vector<int16_t>{0, 2, 5, 9, 17, 30, 44}));

    auto [x, y] = Centre(5, 6);
    EXPECT_FALSE(AddObjectToHex(x, y, 50)) << "another object on the hex is refused";
    EXPECT_TRUE(AddObjectToHex(x, y, 3)) << "the same object again is accepted";
    EXPECT_EQ(RowColumns(6).size(), 7u) << "without a second node";
    ASSERT_NE(FindHexObject(5, 6), nullptr);
    EXPECT_EQ(FindHexObject(5, 6)->objectIx, 3);
    EXPECT_EQ(FindHexObject(6, 6), nullptr);
    EXPECT_EQ(FindHexObject(-1, 6), nullptr);

    // Removal needs both the hex and the right object index, so one object cannot clear another's
    // node.
    EXPECT_FALSE(RemoveObjectFromHex(x, y, 4)) << "the hex holds another object";
    EXPECT_TRUE(RemoveObjectFromHex(x, y, 3));
    EXPECT_EQ(RowColumns(6), (std::vector<int16_t>{0, 2, 9, 17, 30, 44}));
    EXPECT_FALSE(RemoveObjectFromHex(x, y, 3));
    EXPECT_FALSE(AddObjectToHex(-500, -500, 60)) << "a point off the grid";
    ClearHexObjectLists();
    EXPECT_EQ(gHexRowObjects[6], nullptr);
}

TEST_F(ObjectsTest, FreeingAnObjectLeavesNoNodeBehind) {
    int16_t ix = AllocObject(10, 10);
    gObject[ix].kind = kUnitObject;
    // FreeObject gets only the index, so the record is given the same kind and position that a
    // placed unit object would have.
    auto [x, y] = Centre(8, 8);
    gObject[ix].x = x;
    gObject[ix].y = y;
    ASSERT_TRUE(AddObjectToHex(x, y, ix));
    FreeObject(ix);
    EXPECT_EQ(FindHexObject(8, 8), nullptr) << "a node naming a freed slot would point at its next owner";
    int16_t other = AllocObject(10, 10);
    EXPECT_EQ(other, ix);
    EXPECT_TRUE(AddObjectToHex(x, y, other));
}

TEST_F(ObjectsTest, MovingObjectLeavesItsMovingSlot) {
    int16_t ix = AllocObject(10, 10);
    gObject[ix].kind = kOtherObject;
    gObject[ix].flags |= OBJ_MOVING | OBJ_REDRAW;
    // The entry is planted by hand in the middle of the table, so freeing has to look for the
    // index rather than assume the first place.
    gMovingObjects[3] = ix;
    FreeObject(ix);
    EXPECT_EQ(gMovingObjects[3], -1);
    EXPECT_FALSE(gObject[ix].flags & (OBJ_MOVING | OBJ_REDRAW));
}

// The box is pushed back inside the map at its full size, not cut. A 100 by 100 object has a box
// of 130 by 140, so at the lower right corner it starts at 2429, 2259.
TEST_F(ObjectsTest, SavedBoxStaysInsideTheMapSurface) {
    int16_t ix = AllocObject(100, 100);
    GetObjectBackBuffer(2550, 2390, ix);
    EXPECT_EQ(gObject[ix].bgLeft, 2559 - 130);
    EXPECT_EQ(gObject[ix].bgTop, 2399 - 140);
    EXPECT_EQ(gObject[ix].bgRight, 2559);
    EXPECT_EQ(gObject[ix].bgBottom, 2399);
    GetObjectBackBuffer(-20, -5, ix);
    EXPECT_EQ(gObject[ix].bgLeft, 0);
    EXPECT_EQ(gObject[ix].bgTop, 0);
}

TEST_F(ObjectsTest, SaveAllMarksOnlySlotsInUse) {
    int16_t a = AllocObject(10, 10);
    gObject[5].flags = OBJ_BG_SAVED;  // a free slot with a stale mark
    gObject[a].x = 400;
    gObject[a].y = 300;
    SaveAllObjectBackgrounds();
    EXPECT_TRUE(gObject[a].flags & OBJ_BG_SAVED);
    // The 10 by 10 object has a box of 40 by 50. Half of it and a margin of 15 are taken off the
    // position, which gives 365 and 260.
    EXPECT_EQ(gObject[a].bgLeft, 400 - 40 / 2 - 15);
    EXPECT_EQ(gObject[a].bgTop, 300 - 50 / 2 - 15);
    EXPECT_FALSE(gObject[5].flags & OBJ_BG_SAVED);
}

// The object record is a local one, linked to the unit in the table through player and unitIx. One
// call therefore changes both the object's visible flag and the unit's spotState.
TEST_F(ObjectsTest, VisibilityLevelsUnderFogOfWar) {
    SetPlayer(0, 0);
    SetPlayer(1, 1);
    gViewSide = 0;
    UnitRecord* enemy = AddUnit(1, 2, kFoot, 4, 4);
    ObjectRecord object{};
    object.kind = kUnitObject;
    object.player = 1;
    object.unitIx = 2;

    gFogOfWar = 1;
    SetObjectVisibility(&object, 0);
    EXPECT_FALSE(object.flags & OBJ_VISIBLE);
    EXPECT_EQ(enemy->spotState, 0x00);
    SetObjectVisibility(&object, 1);
    EXPECT_TRUE(object.flags & OBJ_VISIBLE);
    EXPECT_EQ(enemy->spotState, 0x11) << "level in both nibbles: the unit becomes spotted";

    gFogOfWar = 0;
    object.flags = 0;
    enemy->spotState = 0;
    SetObjectVisibility(&object, 0);
    EXPECT_TRUE(object.flags & OBJ_VISIBLE) << "without fog of war level 0 still shows the object";
    // Being shown because fog is off does not count as being spotted, so spotState must stay 0.
    EXPECT_EQ(enemy->spotState, 0x00);
}

TEST_F(ObjectsTest, AllUnitObjectsGoToTheirHexes) {
    SetPlayer(0, 0);
    UnitRecord* a = AddUnit(0, 0, kFoot, 3, 3);
    UnitRecord* b = AddUnit(0, 1, kFoot, 4, 3);
    a->objectIx = AllocObject(10, 10);
    b->objectIx = AllocObject(10, 10);
    std::tie(gObject[a->objectIx].x, gObject[a->objectIx].y) = Centre(3, 3);
    std::tie(gObject[b->objectIx].x, gObject[b->objectIx].y) = Centre(4, 3);
    EXPECT_TRUE(AddAllUnitObjectsToHexes());
    EXPECT_EQ(RowColumns(3), (std::vector<int16_t>{3, 4}));
    // Only the object's pixel position moves; the unit record still says (4,3). The clash shows
    // that the hex is worked out from the object and not from the unit.
    std::tie(gObject[b->objectIx].x, gObject[b->objectIx].y) = Centre(3, 3);
    // Nodes from the first call would still be listed, so the lists are emptied before the second
    // attempt.
    ClearHexObjectLists();
    EXPECT_FALSE(AddAllUnitObjectsToHexes()) << "two units on one hex";
}

}  // namespace
