// The hex shading overlay on hand-made cases: which hexes each mode lights,
// how a lit hex is blended onto the working picture and taken off again,
// and the redraw of a single hex that replaces only its hexagon. The
// highlight set is hand-made: frame 0 a white ellipse in its 76 x 90 box,
// frame 1 a blue one, so every blended pixel can be worked by hand.
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/message_boxes.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "foundation/text_tables.h"
#include "rules/maneuvers.h"
#include "rules/thaumer_powers.h"
#include "screens/placement.h"
#include "foundation/paths.h"
#include "tests/support/map_fixture.h"
#include "tests/support/pictures.h"
#include "tests/support/test_display.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/service_record.h"
#include "world/turns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

namespace {

constexpr uint16_t kEquip = 1;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlue = 0x001F;
// White at level 40 over black keeps 8 twentieths: 12, 25, 12.
constexpr uint16_t kWhiteAt40 = (12 << 11) | (25 << 5) | 12;
// Blue at 40 and 60: 12 and 18 of 31.
constexpr uint16_t kBlueAt40 = 12;
// Level 60 keeps 12 twentieths: 31 * 12 / 20 is 18.6, cut to 18, just as 31 * 8 / 20 = 12.4 is cut
// to 12 at level 40. The picture beneath is black and adds nothing.
constexpr uint16_t kBlueAt60 = 18;

// The centre (37.5, 44.5) is the middle of pixels 0..75 by 0..89. Pixel (1, 1) gives about 0.92 +
// 0.93, well over 1, so a probe near the corner of the box finds no highlight, while (38, 45)
// comes close to 0 and lies inside.
bool InEllipse(int x, int y) {
    const double dx = (x - 37.5) / 38.0;
    const double dy = (y - 44.5) / 45.0;
    return dx * dx + dy * dy <= 1.0;
}

// Sets up a black picture, the two-frame highlight table, one equipment type and two players. The
// tests work on global state, so the highlight table, equipment and player records are cleared
// again in TearDown; units are added by the tests themselves.
class ShadeTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        UseDemoData();  // the texts and interface sets of the notice box
        std::vector<ShapeImage16> frames = {
            RawShape(76, 90, [](int x, int y) { return InEllipse(x, y) ? kWhite : kShapeTransparent565; }),
            RawShape(76, 90, [](int x, int y) { return InEllipse(x, y) ? kBlue : kShapeTransparent565; })};
        // The byte image holds its own copy of the frames, which is why they can be freed before
        // the parse.
        std::vector<uint8_t> image = ShapeFileImage(frames);
        for (ShapeImage16& frame : frames) FreeShape(&frame);
        // Releases a table left from before, as the parse fills the same global.
        FreeShapeTable(&gHiliteShapes);
        ASSERT_TRUE(ParseShapeFile16(image.data(), image.size(), &gHiliteShapes));
        UsePlainPicture(1280, 960, [](int, int) { return uint16_t{0}; });  // 18 x 15 hexes
        gEquipment[kEquip] = EquipRecord{};
        gEquipment[kEquip].equipIx = kEquip;
        gEquipment[kEquip].moveMode = MOVE_OPEN;
        gEquipment[kEquip].maxMove = 4;
        gEquipment[kEquip].classType = CLASS_TACTICAL;
        gEquipment[kEquip].iconShapeIx = kMaxShapeNames;  // no picture
        // kEquip is index 1, so the count must be 2 to take it in.
        gNumEquipment = 2;
        AddPlayer(0, 0);
        AddPlayer(1, 1);
    }
    void TearDown() override {
        FreeShapeTable(&gHiliteShapes);
        gEquipment[kEquip] = EquipRecord{};
        gNumEquipment = 0;
        std::memset(gPlayerRecords, 0, sizeof gPlayerRecords);
        MapTest::TearDown();
    }
    // Reads the whole 45 x 40 grid, not just the 18 x 15 map, so a hex lit beyond the map shows up
    // in a count or comparison too.
    static std::set<std::pair<int, int>> Shaded() {
        std::set<std::pair<int, int>> hexes;
        for (int16_t row = 0; row < kMapRows; ++row)
            for (int16_t column = 0; column < kMapColumns; ++column)
                if (IsHexShaded(column, row)) hexes.insert({column, row});
        return hexes;
    }
    // No bounds are checked: row 0 has its centre above the picture, so a probe there must use a y
    // of 0 or more.
    static uint16_t& MapAt(int x, int y) { return gMapBackSurface->Pixels()[y * kMapSurfaceWidth + x]; }
    // Directions 0 and 4 are left out because they add no hex that these six miss. A step off the
    // map is dropped, so a hex at the border yields fewer than six.
    static std::set<std::pair<int, int>> Neighbours(int16_t column, int16_t row) {
        std::set<std::pair<int, int>> hexes;
        for (uint8_t direction : {1, 2, 3, 5, 6, 7}) {
            int16_t c = column;
            int16_t r = row;
            if (StepHex(direction, &c, &r)) hexes.insert({c, r});
        }
        return hexes;
    }
};

TEST_F(ShadeTest, AHexIsOneBitOfItsRow) {
    SetHexShade(9, 3, 0);
    EXPECT_EQ(gHexShade[3][1], 0x40) << "column 9: bit 0x80 >> 1 of byte 1";
    EXPECT_TRUE(IsHexShaded(9, 3));
    // The third argument works in reverse: 0 sets the bit, while 5 here and 1 in a later test
    // clear it.
    SetHexShade(9, 3, 5);
    EXPECT_EQ(gHexShade[3][1], 0);
    SetHexShade(-1, 3, 0);
    SetHexShade(45, 3, 0);
    EXPECT_TRUE(Shaded().empty()) << "off the grid: nothing";
}

TEST_F(ShadeTest, ReachableHexesAreLitOnlyForTheHumanPlayerWhoseSideIsShown) {
    UnitRecord* unit = AddUnit(0, 0, kEquip, 5, 5);
    unit->movesLeft = 4;          // two hexes of cost 2
    AddUnit(0, 1, kEquip, 6, 5);  // a friend east of it
    gActivePlayer = 0;
    gActiveUnit = 0;
    // Lit by hand first, so the check on (5, 5) asks whether the shading leaves this bit standing.
    SetHexShade(5, 5, 0);
    // The range must be worked out before the shading, which shows its result. The pair 255, 255
    // matches no player and unit, so nobody is skipped.
    CalcMoveRange(unit, 255, 255);
    ShadeReachableHexes();
    EXPECT_TRUE(IsHexShaded(5, 5)) << "the unit's own hex keeps its bit";
    EXPECT_TRUE(IsHexShaded(4, 5)) << "one hex west";
    // 4 points less 2 leave 2 on (4, 5), and 2 less 2 leave 0 here: the hex is entered, but the
    // search goes no further from it.
    EXPECT_TRUE(IsHexShaded(3, 5)) << "two hexes west";
    EXPECT_FALSE(IsHexShaded(2, 5)) << "three hexes west: not entered";
    EXPECT_FALSE(IsHexShaded(6, 5)) << "the friend's hex";
    EXPECT_FALSE(IsHexShaded(5, 0)) << "the map's outer ring";
    // The shading call also blends the picture; no separate DrawHexShading is needed.
    EXPECT_EQ(MapAt(HexColToX(4, 5), HexRowToY(5)), kWhiteAt40);

    gPlayers[0].computer = 1;
    ShadeReachableHexes();
    EXPECT_TRUE(Shaded().empty()) << "a computer player's reach is not shown";
    gPlayers[0].computer = 0;
    // Player 0 is human again by now, so an empty result must come from the side shown.
    gViewSide = 1;
    CalcMoveRange(unit, 255, 255);
    ShadeReachableHexes();
    EXPECT_TRUE(Shaded().empty()) << "another side's view is shown";
}

TEST_F(ShadeTest, LitHexesAreBlendedOnThePictureAndTakenOffAgain) {
    const int x = HexColToX(4, 4);
    const int y = HexRowToY(4);
    SetHexShade(4, 4, 0);
    DrawHexShading(1);
    EXPECT_EQ(MapAt(x, y), kWhiteAt40);
    EXPECT_EQ(MapAt(x - 37, y - 44), 0) << "outside the ellipse of the shape";
    EXPECT_TRUE(gShadeDirty.set);
    // The dirty rectangle spans the box of the shape, 38 to the left of the centre and 45 below
    // it, and not just the pixels of the ellipse.
    EXPECT_EQ(gShadeDirty.left, x - 38);
    EXPECT_EQ(gShadeDirty.bottom, y + 45);
    // With the bit cleared nothing is lit, so the next draw has to put back the clean pixels and
    // end with no dirty rectangle.
    SetHexShade(4, 4, 1);
    DrawHexShading(1);
    EXPECT_EQ(MapAt(x, y), 0) << "the clean picture is back";
    EXPECT_FALSE(gShadeDirty.set);

    AddUnit(0, 0, kEquip, 7, 7);
    gActivePlayer = 0;
    gActiveUnit = 0;
    DrawHexShading(1);
    // Nobody lit (7, 7) in the shade grid: the ring comes from the active unit alone, with the
    // blue frame at level 60 instead of the white one at 40.
    EXPECT_EQ(MapAt(HexColToX(7, 7), HexRowToY(7)), kBlueAt60) << "the local active unit's ring";
    gGameMode = GAME_DEPLOY_UNITS;
    DrawHexShading(1);
    EXPECT_EQ(MapAt(HexColToX(7, 7), HexRowToY(7)), 0) << "no ring while deploying";
}

TEST_F(ShadeTest, ASingleHexRedrawReplacesOnlyItsHexagon) {
    // An ASSERT, since the next line dereferences the surface that this call has to make.
    ASSERT_EQ(CreateInvertedHexSurfaces(), 1);
    const plat::Surface* mask = gInvertedHexSurface[0];
    EXPECT_EQ(mask->Pixels()[0], kShapeTransparent565) << "outside the hexagon: the colour key";
    EXPECT_EQ(mask->Pixels()[45 * 76 + 38], 0) << "inside: black";

    const int x = HexColToX(4, 4);
    const int y = HexRowToY(4);
    // 0x1234 is neither the black of the clean picture nor a blended value, so it tells a hex left
    // alone from one redrawn in black.
    MapAt(x, y) = 0x1234;
    MapAt(x - 37, y - 44) = 0x1234;
    RedrawHex(4, 4, 1, nullptr);
    EXPECT_EQ(MapAt(x, y), 0x1234) << "a hex that is not lit is left alone";
    SetHexShade(4, 4, 0);
    // Modes 1 and 0 give the white frame at 40, mode 2 the blue one at 40 and mode 4 the blue one
    // at 60. Mode 7 restores the clean black without a highlight.
    struct Case {
        uint8_t mode;
        uint16_t centre;
    } cases[] = {{1, kWhiteAt40}, {0, kWhiteAt40}, {2, kBlueAt40}, {4, kBlueAt60}, {7, 0}};
    for (const Case& c : cases) {
        // The marker is written anew for each mode. Otherwise mode 0, which expects the same pixel
        // as mode 1 before it, would pass without drawing.
        MapAt(x, y) = 0x1234;
        RedrawHex(4, 4, c.mode, nullptr);
        EXPECT_EQ(MapAt(x, y), c.centre) << "mode " << int{c.mode};
        EXPECT_EQ(MapAt(x - 37, y - 44), 0x1234) << "outside the hexagon nothing changes";
    }

    // Row 0: the centre lies above the picture; the hex is redrawn from the top edge down.
    SetHexShade(3, 0, 0);
    // With the centre at y = -24 the hexagon ends near y = 21, so y = 0 lies inside it and y = 25
    // below it.
    const int x0 = HexColToX(3, 0);
    RedrawHex(3, 0, 1, nullptr);
    EXPECT_EQ(MapAt(x0, 0), kWhiteAt40);
    EXPECT_EQ(MapAt(x0, 25), 0);

    // A hovered unit on a hex that is not lit: the hex is redrawn without a highlight.
    UnitRecord* unit = AddUnit(0, 0, kEquip, 6, 6);
    MapAt(HexColToX(6, 6), HexRowToY(6)) = 0x1234;
    // The hex is as dark as (4, 4) was in the first call above, which changed nothing. The object
    // passed here makes the difference.
    RedrawHex(6, 6, 1, &gObject[unit->objectIx]);
    EXPECT_EQ(MapAt(HexColToX(6, 6), HexRowToY(6)), 0);
}

TEST_F(ShadeTest, TheDeploymentViewLightsEveryHexOfTheMap) {
    ShadeDeployView();
    // 270 hexes, the map's outer ring included, which the reachable-hex shading leaves dark.
    EXPECT_EQ(Shaded().size(), 18u * 15u);
}

TEST_F(ShadeTest, PlacementLightsTheFreeHexesOfTheUnitsZone) {
    for (int16_t row = 3; row <= 4; ++row)
        for (int16_t column = 3; column <= 5; ++column) gScenario.cells[row][column].setDeployZone(1);
    // Zone 2 touches the block of six zone 1 hexes and must stay dark. The unit on (5, 4) takes
    // one of the six, which leaves five.
    gScenario.cells[3][6].setDeployZone(2);
    AddUnit(1, 0, kEquip, 5, 4);  // someone already stands there
    // Filled in by hand because the unit is still in the army and has no hex yet. Its index 2 is
    // what gPlaceSelected refers to.
    gUnits[0][2].equipIx = kEquip;
    gUnits[0][2].player = 0;
    gUnits[0][2].status = UNIT_ARMY;
    gActivePlayer = 0;
    gPlaceSelected = 2;
    gGameMode = GAME_DEPLOY_UNITS;
    gDeployRestart = 1;
    ShadePlacementHexes();
    EXPECT_EQ(Shaded(), (std::set<std::pair<int, int>>{{3, 3}, {4, 3}, {5, 3}, {3, 4}, {4, 4}}));
    gGameMode = GAME_EDIT_DEPLOY;
    ShadePlacementHexes();
    EXPECT_TRUE(Shaded().empty()) << "setting up a deployment lights nothing";
    gGameMode = GAME_DEPLOY_UNITS;
    gPlaceSelected = -1;
    ShadePlacementHexes();
    EXPECT_TRUE(Shaded().empty()) << "no unit in hand";
    // The fixture's own TearDown does not reset this flag.
    gDeployRestart = 0;
}

TEST_F(ShadeTest, ManeuverTargetsLieNextToThePlayersUnitsOrAnywhere) {
    AddUnit(0, 0, kEquip, 5, 5);
    gActivePlayer = 0;
    gActiveUnit = 0;
    gPrevGameMode = GAME_MAIN;
    gGameMode = GAME_MANEUVER_TARGET;
    gHexShadeCallback = ShadeManeuverTargets;
    gPlayerRecords[0].selectedManeuver = 1;  // the booby trap: an empty hex next to the player's units
    ShadeManeuverTargets();
    // (5, 5) is well inside the map, so six hexes are expected, and the unit's own hex is not
    // among them.
    EXPECT_EQ(Shaded(), Neighbours(5, 5));
    EXPECT_EQ(gHexShadeCallback, DefaultShadeCallback) << "computed once";
    gPlayerRecords[0].selectedManeuver = 8;  // the barrage: any hex of the map
    ShadeManeuverTargets();
    EXPECT_EQ(Shaded().size(), 18u * 15u);

    // No enemy for a maneuver against one: the notice, and the targeting
    // ends. (Without the game window the notice is only written.)
    gPlayerRecords[0].selectedManeuver = 4;
    // Emptied so that the text compared below can only come from this call.
    gNoticeText[0] = '\0';
    gMainWindow = nullptr;
    ShadeManeuverTargets();
    gMainWindow = window_;
    EXPECT_TRUE(Shaded().empty());
    EXPECT_STREQ(gNoticeText, gGuiText[353]);
    // The same mode that gPrevGameMode was given above.
    EXPECT_EQ(gGameMode, GAME_MAIN);
}

TEST_F(ShadeTest, PowerTargetsNearTheEdgeStayOnTheMapWithinFourHexes) {
    AddUnit(0, 0, kEquip, 1, 1);
    gActivePlayer = 0;
    gActiveUnit = 0;
    gCastPower = 0;
    // One hex lit beforehand shows both kinds of change: clearing would give a count of 0,
    // lighting more than 1.
    SetHexShade(9, 9, 0);
    ShadePowerTargets();
    EXPECT_EQ(Shaded().size(), 1u) << "a power without a target changes nothing";
    gCastPower = POWER_HOLOCAUST;  // any hex
    ShadePowerTargets();
    const auto shaded = Shaded();
    EXPECT_FALSE(shaded.empty());
    for (int16_t row = 0; row < kMapRows; ++row) {
        for (int16_t column = 0; column < kMapColumns; ++column) {
            // Four hexes around (1, 1) would reach column -3 and row -3; IsMapHex cuts that part
            // off. The unit's own hex, at distance 0, is expected to be lit as well.
            const bool wanted = IsMapHex(column, row) && HexDistance(1, 1, column, row) <= 4;
            EXPECT_EQ(shaded.count({column, row}) == 1, wanted) << column << "," << row;
        }
    }
    gCastPower = 0;
}

}  // namespace
