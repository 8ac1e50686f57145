// Map objects as a player sees them: unit pictures by facing, pose and
// animation step (mirrored for the facings that look left), drawn row by
// row; information plates and strength numbers; the visibility rule; active
// objects at half size; animations stepping on the virtual clock; fidgets;
// the combat animations; the unit pop-up. Hand-made picture sets whose every
// frame has colours of its own tell which frame went where.
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "foundation/unit_shapes.h"
#include "platform/clock.h"
#include "tests/support/log_check.h"
#include "tests/support/map_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/test_display.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/turns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Slot of the unit picture set in gUnitShapes. The equipment record kEquip names it in
// iconShapeIx, and that link is how a unit added with kEquip finds its frames.
constexpr uint16_t kIcon = 5;
constexpr uint16_t kEquip = 1;
// The width must stay even: the picture is split at half of it into two colours, and the checks
// read its outermost columns at x - 30 and x + 29.
constexpr int kFrameWidth = 60;
constexpr int kFrameHeight = 80;

// Frame f of the unit set: its left half LeftColour(f), its right half
// RightColour(f); placed with its top-left at (x - 30, y) of the unit.
uint16_t LeftColour(int frame) { return static_cast<uint16_t>(0x1000 + 2 * frame); }
// Two colours per frame make a mirrored picture tell itself from a plain one. Frame 44 has 0x1058
// on the left and 0x1059 on the right. The 128 frames reach up to 0x10FF, clear of the plates from
// 0x2000, the digits from 0x3000 and the background 0x0841.
uint16_t RightColour(int frame) { return static_cast<uint16_t>(0x1001 + 2 * frame); }
uint16_t PlateColour(int frame) { return static_cast<uint16_t>(0x2000 + frame); }
uint16_t DigitColour(int frame) { return static_cast<uint16_t>(0x3000 + frame); }

// Builds the shapes one by one, encodes them together as a shape file image and only then frees
// them. The returned bytes are a vector of their own, so callers have no shape to release.
std::vector<uint8_t> SetImage(int count, const std::function<ShapeImage16(int)>& frame) {
    std::vector<ShapeImage16> shapes;
    for (int i = 0; i < count; ++i) shapes.push_back(frame(i));
    std::vector<uint8_t> image = ShapeFileImage(shapes);
    for (ShapeImage16& shape : shapes) FreeShape(&shape);
    return image;
}

// Empties the table before filling it, so a slot can be given a new set. The ASSERT leaves only
// this helper: a failed parse marks the test as failed, but the caller runs on.
void Parse(ShapeTable* table, const std::vector<uint8_t>& image) {
    FreeShapeTable(table);
    ASSERT_TRUE(ParseShapeFile16(image.data(), image.size(), table));
}

// Gives each test a plain map, three synthetic picture sets, one equipment type and two players.
// Tests place units, call the drawing code and then read single pixels, whose colour names the set
// and the frame that was drawn there.
class ObjectTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        // One flat colour that no test picture uses, so a pixel still reading 0x0841 proves that
        // nothing was drawn over it.
        UsePlainPicture(2560, 2400, [](int, int) { return uint16_t{0x0841}; });
        // 128 frames are eight animation steps of sixteen frames; within a step the facings at
        // rest start at 0 and the fidget poses at 10.
        Parse(&gUnitShapes[kIcon], SetImage(128, [](int f) {
            ShapeImage16 s = RawShape(kFrameWidth, kFrameHeight,
                                      [f](int x, int) { return x < kFrameWidth / 2 ? LeftColour(f) : RightColour(f); });
            // Gives an xOffset of 369. With the yOffset of 289 it puts the picture's left edge 30
            // pixels left of the unit's x and its top edge at the unit's y.
            s.header.xOffset = 399 - kFrameWidth / 2;
            s.header.yOffset = 289;
            return s;
        }));
        // Plate frames come in groups of six per player: the tests expect frames 0 to 4 for player
        // 0, and 9 and 10 for player 1.
        Parse(&gSPlateShapes,
              SetImage(24, [](int f) { return RawShape(4, 4, [f](int, int) { return PlateColour(f); }); }));
        Parse(&gMouseShapes,
              SetImage(85, [](int f) { return RawShape(3, 3, [f](int, int) { return DigitColour(f); }); }));
        gEquipment[kEquip] = EquipRecord{};
        gEquipment[kEquip].equipIx = kEquip;
        gEquipment[kEquip].iconShapeIx = kIcon;
        gEquipment[kEquip].race = RACE_SYLHARI;
        gEquipment[kEquip].classType = CLASS_TACTICAL;
        // The count takes in the unused slot 0, so that index kEquip, which is 1, lies inside the
        // table.
        gNumEquipment = 2;
        AddPlayer(0, 0);
        AddPlayer(1, 1);
    }
    // Frees the sets that only single tests fill as well as those of SetUp, so no picture set is
    // carried into the next test.
    void TearDown() override {
        for (ShapeTable* table : {&gUnitShapes[kIcon], &gSPlateShapes, &gMouseShapes, &gThaumerFxShapes, &gHitFxShapes,
                                  &gMapAnimShapes[0]}) {
            FreeShapeTable(table);
        }
        // Clears the whole record, which also undoes changes a test made to it, such as the hit
        // effect set for the combat animations.
        gEquipment[kEquip] = EquipRecord{};
        gNumEquipment = 0;
        MapTest::TearDown();
    }
    // The map surface and the back surface have different row lengths, kMapSurfaceWidth and 800
    // pixels, hence a reader for each. Neither checks its coordinates, so they must lie on the
    // surface.
    static uint16_t MapAt(int x, int y) { return gMapBackSurface->Pixels()[y * kMapSurfaceWidth + x]; }
    static uint16_t BackAt(int x, int y) { return gBackSurface->Pixels()[y * 800 + x]; }
    // The x of a hex needs its row too, because neighbouring rows are shifted sideways against
    // each other; the y depends on the row alone.
    static int16_t CentreX(int16_t c, int16_t r) { return HexColToX(c, r); }
    static int16_t CentreY(int16_t r) { return HexRowToY(r); }
};

TEST_F(ObjectTest, AUnitShowsTheFrameOfItsFacingAndStepMirroredForTheLeftFacings) {
    // With the hex information off, the pixels read below come from the unit picture alone.
    gShowHexInfo = 0;
    struct Case {
        int16_t facing;
        uint32_t flags;
        int base;  // 0..4 at rest, 10..14 fidgeting; facings 5..7 take 3..1
        bool mirrored;
    } cases[] = {{0, 0, 0, false},
                 {1, 0, 1, false},
                 {2, 0, 2, false},
                 {3, 0, 3, false},
                 {4, 0, 4, false},
                 {5, 0, 3, true},
                 {6, 0, 2, true},
                 {7, 0, 1, true},
                 {2, OBJ_FIDGETING, 12, false},
                 {6, OBJ_FIDGETING, 12, true}};
    for (const Case& c : cases) {
        UnitRecord* unit = AddUnit(0, 0, kEquip, 5, 5, c.facing);
        ObjectRecord& object = gObject[unit->objectIx];
        object.frame = 2;
        object.flags |= c.flags;
        ASSERT_EQ(DrawUnitObjectOnMap(unit->objectIx, &gMapTarget), 1);
        // Each animation step is sixteen frames further on. Facing 6 fidgeting at step 2 takes
        // pose 12, so frame 12 + 32 = 44, mirrored: its left edge shows RightColour(44), 0x1059.
        const int frame = c.base + 16 * 2;
        const int x = CentreX(5, 5);
        const int y = CentreY(5);
        // Reads the first and the last column of the picture; in a mirrored one the two colours
        // have changed places.
        EXPECT_EQ(MapAt(x - 30, y + 1), c.mirrored ? RightColour(frame) : LeftColour(frame)) << "facing " << c.facing;
        EXPECT_EQ(MapAt(x + 29, y + 1), c.mirrored ? LeftColour(frame) : RightColour(frame)) << "facing " << c.facing;
        EXPECT_EQ(MapAt(x - 31, y + 1), 0x0841) << "the frame's own offsets place it";
        // Each case puts its unit on the same hex, so the map is emptied first; picture and player
        // are then set up again for the next round.
        ResetMapState();
        UsePlainPicture(2560, 2400, [](int, int) { return uint16_t{0x0841}; });
        AddPlayer(0, 0);
    }
}

// One hex redrawn draws the units of the hexes around it into the hex's box:
// a picture that does not reach into the box has nothing to draw and is no
// failure (the test fails on any error logged); one that reaches in is cut
// to the box.
TEST_F(ObjectTest, APictureOutsideItsTargetIsNotDrawnAndNoFailure) {
    gShowHexInfo = 0;
    UnitRecord* unit = AddUnit(0, 0, kEquip, 5, 5, 0);
    const int x = CentreX(5, 5);
    const int y = CentreY(5);
    // The picture covers x - 30 .. x + 29.
    SurfaceRect right = {x + 30, y - 10, x + 100, y + 10, gMapBackSurface};
    // The right edge of a target is exclusive: this one ends at x - 30, the picture's first
    // column, and that column must still show the background afterwards.
    SurfaceRect left = {x - 100, y - 10, x - 30, y + 10, gMapBackSurface};
    SurfaceRect below = {x - 30, y + 60, x + 30, y + 120, gMapBackSurface};
    for (SurfaceRect* target : {&right, &left, &below}) EXPECT_EQ(DrawUnitObjectOnMap(unit->objectIx, target), 1);
    EXPECT_EQ(MapAt(x + 29, y + 1), 0x0841);
    EXPECT_EQ(MapAt(x - 30, y + 1), 0x0841);
    // Overlaps only the picture's last ten columns, x + 20 to x + 29. The column just left of the
    // target, x + 19, belongs to the picture too but must stay untouched.
    SurfaceRect reaching = {x + 20, y - 10, x + 100, y + 10, gMapBackSurface};
    EXPECT_EQ(DrawUnitObjectOnMap(unit->objectIx, &reaching), 1);
    EXPECT_EQ(MapAt(x + 29, y + 1), RightColour(0));
    EXPECT_EQ(MapAt(x + 19, y + 1), 0x0841) << "cut to the target";
}

TEST_F(ObjectTest, ObjectsAreDrawnRowByRowWhateverOrderTheyCameIn) {
    gShowHexInfo = 0;
    // (5, 6) is in the row below (5, 5); their pictures overlap at x 388..409, y 384..395.
    UnitRecord* lower = AddUnit(1, 0, kEquip, 5, 6, 0);
    // Added after the unit of the lower row, so drawing in the order of creation would put this
    // picture on top and fail the check.
    UnitRecord* upper = AddUnit(0, 0, kEquip, 5, 5, 0);
    // Step 1 of facing 0 is frame 0 + 16, which gives the two units different colours.
    gObject[upper->objectIx].frame = 1;  // frame 16
    RedrawMap(0, 0);
    // At x 400 the lower unit's right half meets the upper unit's left half. Row 390 lies in both
    // pictures and shows which came last; row 380 is above the lower picture, which starts at 384,
    // and so shows the upper one.
    EXPECT_EQ(MapAt(400, 390), RightColour(0)) << "the lower row is drawn last";
    EXPECT_EQ(MapAt(400, 380), LeftColour(16));
    EXPECT_EQ(gObjectsErased, 0);
    // Taken off again, the picture is as it was.
    EraseAllObjects();
    // Both sample points must read the background again, the one where two pictures overlapped and
    // the one that a single picture covered.
    EXPECT_EQ(MapAt(400, 390), 0x0841);
    EXPECT_EQ(MapAt(400, 380), 0x0841);
    EXPECT_EQ(gObjectsErased, 1);
    (void)lower;
}

// For the active player's units the plate frame follows the rights: 0 for both, 1 for moving only,
// 2 for attacking only, 3 for neither. With the right to attack, number and broken mark sit 16
// rows lower, at 18 and 16 instead of 2 and 0. Number frames count from 17: strength 12 is the
// single frame 29, while 16 is drawn as two, 18 for the 1 and 23 for the 6.
TEST_F(ObjectTest, PlatesAndStrengthNumbersByOwnerRightsAndStrength) {
    struct Case {
        const char* name;
        int player;
        uint32_t flags;
        uint8_t strength;
        int plate;                                // frame of the plate
        int numberDy;                             // number row below the plate's top
        std::vector<std::pair<int, int>> digits;  // (frame, x offset from the plate's left)
        int brokenDy;                             // -1 not broken, else its row below the plate's top
    } cases[] = {
        {"active, moves and attacks", 0, UF_MAY_MOVE | UF_MAY_ATTACK, 7, 0, 18, {{24, 7}}, -1},
        {"active, moves only", 0, UF_MAY_MOVE, 12, 1, 2, {{29, 5}}, -1},
        {"active, attacks only", 0, UF_MAY_ATTACK, 16, 2, 18, {{18, 5}, {23, 8}}, -1},
        {"active, neither", 0, 0, 19, 3, 2, {{18, 5}, {26, 8}}, -1},
        {"another player's", 1, UF_MAY_MOVE | UF_MAY_ATTACK, 20, 9, 2, {}, -1},
        {"active broken, may attack", 0, UF_MAY_ATTACK | UF_BROKEN, 0, 2, 18, {{17, 7}}, 16},
        {"another player's broken", 1, UF_BROKEN, 3, 9, 2, {{20, 7}}, 0},
    };
    gActivePlayer = 0;
    for (const Case& c : cases) {
        UnitRecord* unit = AddUnit(c.player, 0, kEquip, 8, 8, 0);
        unit->flags = c.flags;
        unit->curStrength = c.strength;
        ASSERT_EQ(DrawUnitObjectOnMap(unit->objectIx, &gMapTarget), 1);
        // The plate's top-left corner, 48 left of and 21 above the unit's point, so it ends well
        // short of the unit picture, which starts at x - 30.
        const int plateX = CentreX(8, 8) - 48;
        const int plateY = CentreY(8) - 21;
        // At row 0 the broken mark covers the plate itself, so the corner shows the mark's frame:
        // 6 * 1 + 4 = 10 for player 1.
        if (c.brokenDy == 0) {
            EXPECT_EQ(MapAt(plateX + 3, plateY + 3), PlateColour(6 * c.player + 4))
                << c.name << ": broken on the plate";
        } else {
            EXPECT_EQ(MapAt(plateX + 3, plateY + 3), PlateColour(c.plate)) << c.name;
        }
        // Lower down, the mark stands apart from the plate and both can be read. The case that
        // comes here belongs to player 0, hence frame 4.
        if (c.brokenDy > 0) {
            EXPECT_EQ(MapAt(plateX, plateY + c.brokenDy), PlateColour(4)) << c.name;
        }
        // Digit shapes are three pixels wide, so dx + 2 is the last column of each. For offsets 5
        // and 8 that reads columns 7 and 10, which fails if the second digit is placed too far
        // left or right.
        for (auto [frame, dx] : c.digits) {
            EXPECT_EQ(MapAt(plateX + dx + 2, plateY + c.numberDy), DigitColour(frame)) << c.name << " frame " << frame;
        }
        // Columns 5 to 10 are the room of two digits. They lie right of the four-pixel plate and
        // left of the unit picture, so only a number could colour them.
        if (c.digits.empty()) {
            for (int dx = 5; dx <= 10; ++dx)
                EXPECT_EQ(MapAt(plateX + dx, plateY + c.numberDy), 0x0841) << c.name << ": no number";
        }
        // The next case uses hex (8, 8) again and needs it empty. The reset is followed by the
        // full set-up, including the active player on whom the choice of plate depends.
        ResetMapState();
        UsePlainPicture(2560, 2400, [](int, int) { return uint16_t{0x0841}; });
        AddPlayer(0, 0);
        AddPlayer(1, 1);
        gActivePlayer = 0;
    }
}

// Each case changes one condition against a neighbouring one. Own units under fog are shown only
// while a player is active, and OBJ_MARKED hides a unit only under fog, whereas a moving, unplaced
// or off-map unit is hidden even without it.
TEST_F(ObjectTest, TheVisibilityRuleShowsWhatTheViewingSideMaySee) {
    struct Case {
        const char* name;
        uint8_t fog;
        int16_t activePlayer;
        int player;
        uint8_t spot;
        uint32_t addFlags, removeFlags;
        uint8_t status;
        uint8_t shown;
    } cases[] = {
        {"no fog", 0, -1, 1, 0, 0, 0, UNIT_ON_MAP, 1},
        {"fog, enemy not spotted", 1, 0, 1, 0, 0, 0, UNIT_ON_MAP, 0},
        {"fog, enemy spotted", 1, 0, 1, 1, 0, 0, UNIT_ON_MAP, 1},
        {"fog, own side", 1, 0, 0, 0, 0, 0, UNIT_ON_MAP, 1},
        {"fog, own side but nobody active", 1, -1, 0, 0, 0, 0, UNIT_ON_MAP, 0},
        {"moving", 0, -1, 0, 1, OBJ_MOVING, 0, UNIT_ON_MAP, 0},
        {"in the army, not on the map", 0, -1, 0, 1, 0, 0, UNIT_ARMY, 0},
        {"hidden under fog", 1, 0, 0, 1, OBJ_MARKED, 0, UNIT_ON_MAP, 0},
        {"hidden without fog", 0, 0, 0, 1, OBJ_MARKED, 0, UNIT_ON_MAP, 1},
        {"not placed", 0, -1, 0, 1, 0, OBJ_IN_USE, UNIT_ON_MAP, 0},
    };
    for (const Case& c : cases) {
        UnitRecord* unit = AddUnit(c.player, 3, kEquip, 4, 4, 0);
        ObjectRecord& object = gObject[unit->objectIx];
        gFogOfWar = c.fog;
        gActivePlayer = c.activePlayer;
        gViewSide = 0;
        unit->spotState = c.spot;
        unit->status = c.status;
        // Works on the flags AddUnit has set, so a case names only what differs from a normally
        // placed unit.
        object.flags = (object.flags | c.addFlags) & ~c.removeFlags;
        EXPECT_EQ(IsUnitObjectShown(unit->objectIx), c.shown) << c.name;
        // The case "not placed" took this flag away; it is put back so that the reset meets an
        // object marked as in use.
        object.flags |= OBJ_IN_USE;
        ResetMapState();
        AddPlayer(0, 0);
        AddPlayer(1, 1);
    }
    // The indices just below and just above the valid range give 0, and quietly: no log error is
    // announced here, as it is for DrawUnitObjectOnMain.
    EXPECT_EQ(IsUnitObjectShown(-1), 0);
    EXPECT_EQ(IsUnitObjectShown(kMaxObjects), 0);
}

TEST_F(ObjectTest, ZoomedOutAnActiveUnitIsHalfSizeAndItsPlateFullSize) {
    gZoomOut = 1;
    gActivePlayer = 0;
    UnitRecord* unit = AddUnit(0, 0, kEquip, 5, 5, 0);
    // Puts the unit among the active objects, which DrawActiveObjects draws straight onto the back
    // surface. Its position is then set by hand to even numbers that halve exactly.
    BeginObjectMotion(unit->objectIx, 0, 0);
    ObjectRecord& object = gObject[unit->objectIx];
    object.x = 600;
    object.y = 400;
    // Lays the map picture on the back surface first; the checks for background colour next to the
    // unit rely on it.
    CopyMapViewToBack(0, 0, 0);
    ASSERT_EQ(DrawActiveObjects(), 1);
    // Half size: 30 x 40 with its top-left at (600 / 2 - 199 + 369 / 2, 410 / 2 - 149 + 289 / 2) = (285, 200).
    EXPECT_EQ(BackAt(286, 206), LeftColour(0));
    // The half-size picture covers x 285 to 314 and y 200 to 239. Its colours change at 300, so
    // 313 is in the right half, and 315 and 240 are the first column and row outside.
    EXPECT_EQ(BackAt(313, 206), RightColour(0));
    EXPECT_EQ(BackAt(315, 206), 0x0841) << "no wider than half";
    EXPECT_EQ(BackAt(300, 239), RightColour(0));
    EXPECT_EQ(BackAt(300, 240), 0x0841) << "no taller than half";
    // The plate at full size relative to (300, 200).
    EXPECT_EQ(BackAt(300 - 48, 200 - 21), PlateColour(0));
    EXPECT_EQ(BackAt(300 - 48 + 3, 200 - 21 + 3), PlateColour(0)) << "4 x 4, not 2 x 2";
}

// Time moves only where the test adds to gNow, so each limit can be met to the millisecond. The
// step delay is 25 ms and must be exceeded: 25 leaves the frame alone, 26 advances it.
TEST_F(ObjectTest, ActiveAnimationsStepOnTheVirtualClock) {
    UnitRecord* unit = AddUnit(0, 0, kEquip, 5, 5, 0);
    ObjectRecord& object = gObject[unit->objectIx];
    object.flags |= OBJ_FIRING;
    object.frame = 0;
    object.lastTick = gNow;
    gNow += 25;
    DrawUnitObjectOnMain(100, 100, unit->objectIx);
    EXPECT_EQ(object.frame, 0) << "25 ms is not more than the step delay";
    gNow += 1;
    DrawUnitObjectOnMain(100, 100, unit->objectIx);
    EXPECT_EQ(object.frame, 1);
    gCombatAnimations = 0;
    gNow += 100;
    DrawUnitObjectOnMain(100, 100, unit->objectIx);
    EXPECT_EQ(object.frame, 1) << "fire animations switched off";
    object.flags = (object.flags & ~OBJ_FIRING) | OBJ_FIDGETING;
    object.lastTick = gNow;
    // Three times 25 is 75 ms: 60 is too early, and the 16 added below make 76. The fire
    // animations are still switched off here, so this also shows that the switch does not stop
    // fidgets.
    gNow += 60;
    DrawUnitObjectOnMain(100, 100, unit->objectIx);
    EXPECT_EQ(object.frame, 1) << "a fidget steps at three times the delay";
    gNow += 16;
    DrawUnitObjectOnMain(100, 100, unit->objectIx);
    EXPECT_EQ(object.frame, 2);
    // Step 7 is the last of the eight. The next step wraps the frame to 0 and drops OBJ_REDRAW,
    // which ends the loss animation.
    object.flags = (object.flags & ~OBJ_FIDGETING) | OBJ_LOSING | OBJ_REDRAW;
    object.frame = 7;
    gNow += 26;
    DrawUnitObjectOnMain(100, 100, unit->objectIx);
    EXPECT_EQ(object.frame, 0);
    EXPECT_EQ(object.flags & OBJ_REDRAW, 0u) << "the loss picture has played out";
    // The fixture fails a test on any logged error, so the expected one has to be announced before
    // the call and the object must live until after it.
    const ExpectLogErrors bad{"bad objectIx"};
    EXPECT_EQ(DrawUnitObjectOnMain(0, 0, kMaxObjects), 0);
}

TEST_F(ObjectTest, MapAnimationsStepEvery100MsWithinTheirGroupOfEight) {
    // Sixteen frames make two groups of eight. Starting at 14, in the second group, tells a wrap
    // to the group's first frame, 8, from a wrap to 0.
    Parse(&gMapAnimShapes[0],
          SetImage(16, [](int f) { return RawShape(4, 4, [f](int, int) { return DigitColour(f); }); }));
    const int16_t objectIx = AllocObject(4, 4);
    ASSERT_GE(objectIx, 0);
    ObjectRecord& object = gObject[objectIx];
    object.kind = kOtherObject;
    object.shapeTable = &gMapAnimShapes[0];
    object.x = 100;
    object.y = 100;
    object.frame = 14;
    BeginObjectMotion(objectIx, 0, 0);
    // One shared time stamp paces the map animations. Set to the current time, it makes the first
    // draw too early for a step.
    gObjectAnimTime = gNow;
    DrawActiveObjects();
    EXPECT_EQ(object.frame, 14) << "not yet 100 ms";
    EXPECT_EQ(BackAt(101, 101), DigitColour(14));
    // Exactly 100 ms is enough here, unlike the unit step delay, which must be exceeded. The stamp
    // then moves to the current time, so the next step needs another full 100 ms.
    gNow += 100;
    DrawActiveObjects();
    EXPECT_EQ(object.frame, 15);
    EXPECT_EQ(gObjectAnimTime, gNow);
    gNow += 100;
    DrawActiveObjects();
    EXPECT_EQ(object.frame, 8) << "back to the first frame of its group";
    gMapAnimations = 0;
    gNow += 100;
    DrawActiveObjects();
    EXPECT_EQ(object.frame, 8) << "map animations switched off";
}

// White over black leaves just the blend level in each channel, rounded down. Level 15 keeps 3
// twentieths: 31 * 3 / 20 gives 4 and 63 * 3 / 20 gives 9, packed as 0x2124. The level rises over
// the first frames and has fallen back to 15 by frame 11.
TEST_F(ObjectTest, PowerEffectsFadeInAndOut) {
    Parse(&gThaumerFxShapes,
          SetImage(12, [](int) { return RawShape(4, 4, [](int, int) { return uint16_t{0xFFFF}; }); }));
    UsePlainPicture(2560, 2400, [](int, int) { return uint16_t{0}; });
    const int16_t objectIx = AllocObject(4, 4);
    ObjectRecord& object = gObject[objectIx];
    object.kind = kOtherObject;
    object.shapeTable = &gThaumerFxShapes;
    object.flags |= OBJ_REDRAW;
    object.x = 40;
    object.y = 40;
    struct Case {
        int16_t frame;
        uint16_t pixel;         // white blended over black: level l keeps l / 5 twentieths of each channel
    } cases[] = {{0, 0x2124},   // level 15: 4, 9, 4
                 {3, 0xBDF7},   // level 75: 23, 47, 23
                 {5, 0xFFFF},   // opaque
                 {10, 0x6B8D},  // level 45: 13, 28, 13
                 {11, 0x2124}};
    for (const Case& c : cases) {
        object.shapeIx = c.frame;
        // The blend mixes with what is already there, so the pixel is made black again; otherwise
        // the result of the previous frame would add to this one.
        gMapBackSurface->Pixels()[41 * kMapSurfaceWidth + 41] = 0;
        ASSERT_EQ(DrawEffectObject(objectIx, &gMapTarget), 1) << c.frame;
        EXPECT_EQ(MapAt(41, 41), c.pixel) << "frame " << c.frame;
    }
}

TEST_F(ObjectTest, AnActiveObjectRepairsItsOldPlaceGrownBy25Pixels) {
    // The colour depends on the position, so a copy shifted by a pixel is noticed. The mask keeps
    // the values below 0x8000, so none can equal the filler 0xAAAA.
    UsePlainPicture(2560, 2400, [](int x, int y) { return static_cast<uint16_t>((x * 3 + y * 5) & 0x7FFF); });
    ObjectRecord object{};
    object.boxWidth = 40;
    object.boxHeight = 30;
    for (int i = 0; i < 800 * 600; ++i) gBackSurface->Pixels()[i] = 0xAAAA;
    gViewX = 200;
    gViewY = 100;
    // The position is in view coordinates, and the repair comes from the map at view plus
    // position: screen (75, 25) takes map (275, 125), which is 275 * 3 + 125 * 5 = 1450.
    RestoreActiveObjectArea(&object, 100, 50);
    // The box 100..140 x 50..80 of the view grows to 75..165 x 25..105.
    EXPECT_EQ(BackAt(75, 25), (((75 + 200) * 3 + (25 + 100) * 5) & 0x7FFF));
    EXPECT_EQ(BackAt(164, 104), (((164 + 200) * 3 + (104 + 100) * 5) & 0x7FFF));
    // The columns and the row just outside the grown box keep the filler, which pins its edges: 75
    // and 25 are inside, 165 and 105 no longer.
    EXPECT_EQ(BackAt(74, 50), 0xAAAA);
    EXPECT_EQ(BackAt(165, 50), 0xAAAA);
    EXPECT_EQ(BackAt(100, 105), 0xAAAA);
    // Near the view's corner the area stops at the view.
    RestoreActiveObjectArea(&object, -10, -10);
    EXPECT_EQ(BackAt(0, 0), (((0 + 200) * 3 + (0 + 100) * 5) & 0x7FFF));
}

TEST_F(ObjectTest, MapAnimationsKeepClearOfShadingAndUnits) {
    ObjectRecord object{};
    object.x = CentreX(6, 6);
    object.y = CentreY(6);
    object.boxWidth = 60;
    object.boxHeight = 70;
    EXPECT_EQ(IsAnimationAreaClear(&object), 1);
    gGameMode = GAME_DEPLOY_UNITS;
    EXPECT_EQ(IsAnimationAreaClear(&object), 0) << "never during deployment";
    gGameMode = GAME_MAIN;
    // Shade value 0 is the one that blocks an animation; value 1, set again below, leaves the hex
    // clear.
    SetHexShade(6, 6, 0);
    EXPECT_EQ(IsAnimationAreaClear(&object), 0) << "a shaded hex";
    SetHexShade(6, 6, 1);
    // Fog and an active player are both needed for spotting to matter; without fog the enemy would
    // be seen whatever its spotState.
    gFogOfWar = 1;
    gActivePlayer = 0;
    UnitRecord* enemy = AddUnit(1, 0, kEquip, 6, 6, 0);
    enemy->spotState = 0;
    EXPECT_EQ(IsAnimationAreaClear(&object), 1) << "an enemy the viewing side cannot see";
    enemy->spotState = 1;
    EXPECT_EQ(IsAnimationAreaClear(&object), 0) << "a spotted enemy";
    // Takes the enemy off the map completely, with its object freed and the location map rebuilt,
    // so that the next result can come only from the local player's unit on the same hex.
    enemy->status = UNIT_FREE;
    FreeObject(enemy->objectIx);
    BuildUnitLocationMap();
    gViewSide = 1;  // the local player's own unit, even when its side is not the one shown
    AddUnit(0, 1, kEquip, 6, 6, 0)->spotState = 0;
    EXPECT_EQ(IsAnimationAreaClear(&object), 0) << "a unit of the local player";
}

TEST_F(ObjectTest, CombatAnimationsPlayEightStepsAndPutTheUnitBack) {
    UnitRecord* unit = AddUnit(0, 0, kEquip, 5, 5, 2);
    UnitRecord* target = AddUnit(1, 0, kEquip, 6, 5, 6);
    gEquipment[kEquip].hitEffect = 3;
    ObjectRecord& object = gObject[unit->objectIx];
    // Fire plays to its end inside the call and waits on the platform clock between steps, so the
    // time passed shows the pace: eight waits of 25 ms are at least 200 ms.
    const uint32_t start = plat::timeGetTime();
    EXPECT_EQ(AnimateUnitFire(unit->objectIx), 1);
    EXPECT_GE(plat::timeGetTime() - start, 8u * 25) << "eight waits of the step delay";
    EXPECT_EQ(object.flags & (OBJ_FIRING | OBJ_MOVING), 0u);
    EXPECT_EQ(object.frame, 0);
    // A unit in motion is out of its row list, so finding it by hex proves that the animation
    // ended the motion as well as clearing the flags.
    EXPECT_NE(FindHexObject(5, 5), nullptr) << "back in its row list";
    // The first index is the firing unit, the second the one hit; the effect runs on the target's
    // object, and its fields must be back at 0 afterwards.
    EXPECT_EQ(AnimateUnitHit(unit->objectIx, target->objectIx), 1);
    EXPECT_EQ(gObject[target->objectIx].hitEffect, 0);
    EXPECT_EQ(gObject[target->objectIx].hitFrame, 0);
    EXPECT_EQ(AnimateUnitLoss(target->objectIx), 1);
    // Unlike fire, a loss does not restore the unit: OBJ_LOSING and OBJ_MARKED stay set and
    // OBJ_VISIBLE stays off, so the beaten unit does not reappear.
    const uint32_t flags = gObject[target->objectIx].flags;
    EXPECT_EQ(flags & (OBJ_LOSING | OBJ_MARKED), uint32_t{OBJ_LOSING | OBJ_MARKED});
    EXPECT_EQ(flags & (OBJ_VISIBLE | OBJ_REDRAW | OBJ_MOVING), 0u);
    for (int16_t bad : {int16_t{-1}, int16_t{kMaxObjects}}) {
        EXPECT_EQ(AnimateUnitFire(bad), 0);
        EXPECT_EQ(AnimateUnitHit(bad, unit->objectIx), 0);
        EXPECT_EQ(AnimateUnitLoss(bad), 0);
    }
}

// Idle animations: only on the battle screen, at most one attempt every
// 240 ms, never two units at once; a fidget plays its eight steps, one per
// redraw, and the unit is back at frame 0.
TEST_F(ObjectTest, OneUnitFidgetsAtATimeForEightStepsOnTheBattleScreenOnly) {
    // Forty units on eight columns and five rows, one to a hex, from (1, 1) to (8, 5). Many
    // candidates make it likely that a random attempt finds one.
    for (int16_t i = 0; i < 40; ++i)
        AddUnit(0, i, kEquip, static_cast<int16_t>(1 + i % 8), static_cast<int16_t>(1 + i / 8));
    gFidgetsOn = 1;
    gNow = 1000;
    gFidgetCheckTime = 0;
    // Outside the battle screen the call must return before it touches the timer, hence the check
    // that gFidgetCheckTime is still 0.
    gGameMode = GAME_NONE;
    StartRandomFidget();
    EXPECT_EQ(gFidgetCount, 0) << "not outside the battle screen";
    EXPECT_EQ(gFidgetCheckTime, 0u);
    gGameMode = GAME_MAIN;
    // Whether an attempt starts a fidget is left to chance, so it is repeated up to fifty times,
    // each just past the 240 ms limit. The timer is renewed even when no unit was chosen.
    for (int attempt = 0; attempt < 50 && gFidgetCount == 0; ++attempt) {
        gNow += 241;
        StartRandomFidget();
        EXPECT_EQ(gFidgetCheckTime, gNow);
    }
    // An ASSERT, because the first entry of the fidget list is read next and exists only if a
    // fidget has started.
    ASSERT_EQ(gFidgetCount, 1);
    const int16_t fidgeting = gFidgetList[0]->objectIx;
    int flagged = 0;
    for (const ObjectRecord& object : gObject) flagged += (object.flags & OBJ_FIDGETING) ? 1 : 0;
    EXPECT_EQ(flagged, 1) << "never two at once, however many drew their chance";
    const uint32_t checked = gFidgetCheckTime;
    gNow += 240;
    StartRandomFidget();
    EXPECT_EQ(gFidgetCheckTime, checked) << "not within 240 ms of the last attempt";
    // StepFidgets advances one frame per call whatever the clock says. Seven calls reach frames 1
    // to 7; the eighth, below, ends the fidget, clears its flag and empties the list.
    for (int step = 1; step < 8; ++step) {
        StepFidgets();
        EXPECT_EQ(gObject[fidgeting].frame, step);
        EXPECT_EQ(gFidgetCount, 1);
    }
    StepFidgets();
    EXPECT_EQ(gObject[fidgeting].frame, 0);
    EXPECT_EQ(gObject[fidgeting].flags & OBJ_FIDGETING, 0u);
    EXPECT_EQ(gFidgetCount, 0);
    gGameMode = GAME_NONE;
}

// A whole scene pinned against regressions of the drawing (placement,
// mirroring, plates and numbers, the view copy at both sizes, the active
// unit): units of both players in every facing with strengths of one and
// two digits and a broken one, on a checkered picture, and one unit in
// motion. Written as "objects_full" and "objects_half"; when a change of the
// drawing is meant, look at both pictures and take the new checksums.
TEST_F(ObjectTest, AHandMadeSceneKeepsItsPixels) {
    UsePlainPicture(2560, 2400,
                    [](int x, int y) { return ((x / 16 + y / 16) % 2) ? uint16_t{0x0841} : uint16_t{0x2945}; });
    gShowHexInfo = 1;
    gActivePlayer = 0;
    const int16_t strengths[8] = {5, 9, 10, 12, 15, 16, 19, 20};
    // Players alternate and each takes slots 0 to 3: facing 5 is player 1, slot 2, on hex (7, 3).
    // The frame equals the facing, so all eight steps occur too; facing 7 draws frame 1 + 16 * 7 =
    // 113, mirrored.
    for (int16_t facing = 0; facing < 8; ++facing) {
        UnitRecord* unit = AddUnit(facing % 2, facing / 2, kEquip, static_cast<int16_t>(2 + facing), 3, facing);
        unit->curStrength = strengths[facing];
        if (facing == 3) unit->flags |= UF_BROKEN;
        if (facing == 4) unit->flags &= ~static_cast<uint32_t>(UF_MAY_MOVE);
        gObject[unit->objectIx].frame = facing;
    }
    // Slot 5 is free, as the loop filled only 0 to 3 of this player. Motion starts before
    // RedrawMap because moving units are left out of the map picture; DrawActiveObjects adds this
    // one later, 20 pixels off its hex.
    UnitRecord* mover = AddUnit(0, 5, kEquip, 6, 5, 6);
    BeginObjectMotion(mover->objectIx, 0, 0);
    gObject[mover->objectIx].x = static_cast<int16_t>(gObject[mover->objectIx].x + 20);
    RedrawMap(0, 0);
    const struct {
        int16_t zoom;
        const char* name;
        uint64_t checksum;
    } views[] = {{0, "objects_full", 3185668532591866814ULL}, {1, "objects_half", 14657559070415500599ULL}};
    for (const auto& v : views) {
        gZoomOut = v.zoom;
        gViewX = 0;
        gViewY = 0;
        // Both sizes use view position 0, 0, so the positions noted for the two pages are set to
        // -1 and cannot pass for the current one.
        gPageViewX[0] = gPageViewX[1] = -1;
        CopyMapViewToBack(0, 0, 0);
        ASSERT_EQ(DrawActiveObjects(), 1);
        // The view's edges are inclusive, hence the added 1.
        const int width = gViewRight - gViewLeft + 1;
        const int height = gViewBottom - gViewTop + 1;
        // Written before the comparison, so that the picture is there to look at when the checksum
        // differs.
        WritePicture(v.name, gBackSurface, gViewLeft, gViewTop, width, height);
        EXPECT_EQ(PictureChecksum(gBackSurface, gViewLeft, gViewTop, width, height), v.checksum) << v.name;
    }
}

TEST_F(ObjectTest, TheDetailedPopUpStaysInsideTheView) {
    gDetailedTooltip = 1;
    // Hex (1, 1) lies near the view's top left corner, where a pop-up placed by the mouse could
    // run over the left or top edge.
    UnitRecord* unit = AddUnit(1, 0, kEquip, 1, 1, 0);
    gMouseX = static_cast<int16_t>(CentreX(1, 1));
    gMouseY = static_cast<int16_t>(CentreY(1));
    ShowAttackTooltip(nullptr, unit, 3, 5);
    ASSERT_TRUE(gPopupMessages[0].active);
    EXPECT_GE(gPopupMessages[0].x, gViewLeft);
    EXPECT_GE(gPopupMessages[0].y, gViewTop);
    // Closed first, so that an active pop-up after the next call could only come from that call.
    ClosePopupMessage();
    unit->status = UNIT_ARMY;
    ShowUnitTooltip(unit, 0, 0, 0, 0);
    EXPECT_FALSE(gPopupMessages[0].active) << "not for a unit off the map";
}

}  // namespace
