/*
 * Builds the battle map's surroundings for a test and takes them down again, working on the
 * program's global state. SetUp opens a window and display, makes the two map surfaces and calls
 * ResetMapState; the test then brings in demo data or a painted picture, players and units as it
 * needs. Equipment and players have to be in place before the units that use them, since AddUnit
 * copies values from both. TearDown resets the same globals and releases the surfaces and any demo
 * data.
 */
#include "tests/support/map_fixture.h"

#include "app/main_loop.h"
#include "editors/scenario_editor.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/shapes16.h"
#include "foundation/draw_targets.h"
#include "foundation/fast_file.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/multiplayer_setup.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "screens/campaign.h"
#include "tests/support/test_display.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex.h"
#include "world/hex_shading.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_file.h"
#include "world/turns.h"

#include <algorithm>
#include <cstring>

namespace {

bool gDemoDataOpen = false;
int gTimerMessages = 0;

plat::Surface* MakeMapSurface(plat::DirectDraw* dd) {
    plat::Surface* surface = nullptr;
    // EXPECT, not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one; SetUp checks the pointer for null.
    EXPECT_EQ(plat::CreatePlainSurface(dd, kMapSurfaceWidth, kMapSurfaceHeight, &surface), DD_OK);
    return surface;
}

// The pointer position follows the mouse messages, as the cursor thread
// makes it do.
LRESULT MapTestWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) ++gTimerMessages;
    // The range runs from WM_MOUSEMOVE through the left button messages to WM_RBUTTONUP. The
    // position is stored first, so it is already current when MainWndProc handles the message.
    if (message >= WM_MOUSEMOVE && message <= WM_RBUTTONUP) {
        gMouseX = static_cast<int16_t>(GET_X_LPARAM(lParam));
        gMouseY = static_cast<int16_t>(GET_Y_LPARAM(lParam));
    }
    return MainWndProc(window, message, wParam, lParam);
}

}  // namespace

void ResetMapState() {
    // Objects are freed while their flags still say OBJ_IN_USE; clearing gObject first would leave
    // this loop nothing to find.
    for (int16_t i = 0; i < kMaxObjects; ++i) {
        if (gObject[i].flags & OBJ_IN_USE) FreeObject(i);
    }
    ClearHexObjectLists();
    std::memset(gObject, 0, sizeof gObject);
    // Filled with -1 rather than 0, because 0 is a valid object index.
    std::fill(std::begin(gMovingObjects), std::end(gMovingObjects), int16_t{-1});
    std::memset(gMovementTracks, 0, sizeof gMovementTracks);
    std::memset(gTrackStep, 0, sizeof gTrackStep);
    std::memset(gFidgetList, 0, sizeof gFidgetList);
    gFidgetCount = 0;
    gFidgetBusy = 0;
    gFidgetCheckTime = 0;
    gTankIsMoving = 0;
    gMoveClickPending = 0;
    gMoveSoundId = 0;
    gStepDelay = 25;
    gMoveStep = 8;
    gObjectsErased = 0;
    gObjectAnimTime = 0;
    gShowHexInfo = 1;
    gDetailedTooltip = 0;

    gViewX = gViewY = 0;
    gViewLeft = 0;
    gViewTop = 0;
    // Right and bottom are the last pixels inside, so this view is 800 x 530.
    gViewRight = 799;
    gViewBottom = 529;
    gZoomOut = 0;
    gMapPictureWidth = gMapPictureHeight = 0;
    gCurrentMap = -1;
    gStrategicMap = 0;
    gStrategicOwnOnly = 0;
    gStrategicRect = RECT{0, 0, 0, 0};
    gPageViewX[0] = gPageViewX[1] = -1;
    gPageViewY[0] = gPageViewY[1] = -1;

    std::memset(gHexShade, 0, sizeof gHexShade);
    gHexShadeCallback = DefaultShadeCallback;
    gShadeDirty = ShadeDirtyRect{0, 0, 0, 0, 0};
    ClearHexFlags();
    gHexGrid = 0;

    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gPlayers, 0, sizeof gPlayers);
    std::memset(&gScenario, 0, sizeof gScenario);
    std::memset(&gGameMap, 0, sizeof gGameMap);
    ClearUnitLocationMap();
    gActivePlayer = -1;
    gActiveUnit = -1;
    gWhichPlayerAmI = 0;
    gViewSide = 0;
    gCampaignGame = 0;
    std::fill(std::begin(gPlayerEmblems), std::end(gPlayerEmblems), uint8_t{0xFF});
    gScenarioEditing = 0;
    gFogOfWar = 0;
    gSmoothScroll = 0;
    gScrollStep = 8;
    gFidgetsOn = 1;
    gCombatAnimations = 1;
    gMapAnimations = 1;
    gShowMoves = 3;
    gSoundOn = 0;
    gGameMode = GAME_MAIN;
    gPrevGameMode = GAME_NONE;
    gNow = plat::timeGetTime();
}

void MapTest::SetUp() {
    window_ = OpenTestWindow("MapTestWindow", MapTestWndProc);
    ASSERT_NE(window_, nullptr);
    gMainWindow = window_;
    dd_ = OpenTestDisplay(window_);
    ASSERT_NE(dd_, nullptr);
    gAppAlive = 1;
    gGameActive = 1;
    gTimerMessages = 0;
    gMapSurface = MakeMapSurface(dd_);
    gMapBackSurface = MakeMapSurface(dd_);
    ASSERT_NE(gMapSurface, nullptr);
    ASSERT_NE(gMapBackSurface, nullptr);
    gMapTarget = SurfaceRect{0, 0, kMapSurfaceWidth - 1, kMapSurfaceHeight - 1, gMapBackSurface};
    ResetMapState();
    // Built after ResetMapState, which sets the view edges copied here.
    gViewTarget = SurfaceRect{gViewLeft, gViewTop, gViewRight, gViewBottom, gBackSurface};
    gScreenDirty = 0;
    ClearDirtyRects();
}

// googletest calls this even when an ASSERT stopped SetUp halfway, hence the null checks on the
// surfaces.
void MapTest::TearDown() {
    ResetMapState();
    // Later tests start from no screen, as the program does.
    gGameMode = GAME_NONE;
    gPrevGameMode = GAME_NONE;
    ReleaseInvertedHexSurfaces();
    if (gDemoDataOpen) {
        FreeAllShapeTables();
        FreeAllText();
        FreeFastFile();
        gDemoDataOpen = false;
    }
    for (plat::Surface** surface : {&gMapSurface, &gMapBackSurface}) {
        if (*surface != nullptr) (*surface)->Release();
        *surface = nullptr;
    }
    gMapTarget = SurfaceRect{};
    gViewTarget = SurfaceRect{};
    DeleteFonts();
    CloseTestDisplay(dd_);
    dd_ = nullptr;
    gMainWindow = nullptr;
}

int MapTest::TimerMessages() { return gTimerMessages; }

// A failed ASSERT leaves only this function; the test body goes on unless it checks for fatal
// failures itself.
void MapTest::UseDemoData() {
    plat::headless::SetProgramFolder(VELMAR_TEST_GAME_DIR);
    ASSERT_EQ(InitGamePaths(), 1);
    char path[kPathMax];
    MakeProgramPath("kstdemo.dat", path);
    ASSERT_EQ(InitFastFile(path, 10), 1);
    // Set as soon as the archive is open, so TearDown frees it even if a later step here fails.
    gDemoDataOpen = true;
    LoadInterfaceShapes();
    MakeProgramPath("DemoEqp.eqp", path);
    ASSERT_TRUE(LoadEquipmentFile(path));
    ASSERT_EQ(ResetShapeTables(), 1);
    ASSERT_EQ(InitGlobalText(), 1);
    ASSERT_EQ(InitGuiText(), 1);
    ASSERT_EQ(CreateInvertedHexSurfaces(), 1);
}

void MapTest::UsePlainPicture(int width, int height, const std::function<uint16_t(int, int)>& pixel) {
    for (plat::Surface* surface : {gMapSurface, gMapBackSurface}) {
        for (int y = 0; y < kMapSurfaceHeight; ++y) {
            uint16_t* row = surface->Pixels() + static_cast<size_t>(y) * kMapSurfaceWidth;
            // pixel runs once for each surface, so it must give the same value for the same x and
            // y or the two copies differ. It is asked only for points inside the picture; the rest
            // of the surface becomes 0.
            for (int x = 0; x < kMapSurfaceWidth; ++x) row[x] = (x < width && y < height) ? pixel(x, y) : 0;
        }
    }
    gMapPictureWidth = static_cast<int16_t>(width);
    gMapPictureHeight = static_cast<int16_t>(height);
    int16_t column = 0;
    int16_t row = 0;
    MapPixelToHex(static_cast<int16_t>(width), static_cast<int16_t>(height), &column, &row);
    // One is added to the hex found at the picture's far corner, so column 12 gives 13, and the
    // result is capped at kMapColumns.
    gGameMap.max.x = static_cast<uint16_t>(std::min(column + 1, static_cast<int>(kMapColumns)));
    gGameMap.max.y = static_cast<uint16_t>(std::min(row + 1, static_cast<int>(kMapRows)));
    gGameMap.picture = 1;
    gCurrentMap = 1;
}

void MapTest::AddPlayer(int player, uint8_t side, uint8_t computer) {
    gPlayers[player].active = 1;
    gPlayers[player].side = side;
    gPlayers[player].computer = computer;
}

// Call AddPlayer first: the side is copied from the player slot here and does not follow later
// changes. A record already in the unit slot is overwritten.
UnitRecord* MapTest::AddUnit(int player, int unitIx, uint16_t equipIx, int16_t column, int16_t row, int16_t facing) {
    UnitRecord& unit = gUnits[player][unitIx];
    unit = UnitRecord{};
    unit.player = static_cast<uint8_t>(player);
    unit.unitIx = static_cast<int16_t>(unitIx);
    unit.equipIx = equipIx;
    unit.x = column;
    unit.y = row;
    unit.status = UNIT_ON_MAP;
    unit.side = gPlayers[player].side;
    unit.race = unit.Equipment()->race;
    unit.curStrength = unit.maxStrength = 10;
    unit.movesLeft = 8;
    unit.flags = UF_MAY_MOVE | UF_MAY_ATTACK;
    unit.spotState = 0x11;
    unit.rot = facing;
    const uint16_t icon = unit.Equipment()->iconShapeIx;
    // Smallest object size, raised by a larger shape in either direction: a 100 x 40 shape gives
    // 100 x 60 with the hot spot at (50, 30).
    int32_t width = 80;
    int32_t height = 60;
    if (icon < kMaxShapeNames) {
        // gUnitShapes is indexed by icon, but LoadUnitShapes takes the equipment index. A count
        // other than 0 means the shapes are there already, so units sharing an icon do not load
        // them again.
        if (gUnitShapes[icon].count == 0) LoadUnitShapes(static_cast<int16_t>(equipIx));
        int32_t w = 0;
        int32_t h = 0;
        GetMaxShapeSize(&gUnitShapes[icon], &w, &h);
        width = std::max(width, w);
        height = std::max(height, h);
    }
    const int16_t objectIx = AllocObject(width, height);
    EXPECT_GE(objectIx, 0);
    // Without a map object the unit still stays in gUnits, but the unit-location map is not
    // rebuilt for it.
    if (objectIx < 0) return &unit;
    ObjectRecord& object = gObject[objectIx];
    object.kind = kUnitObject;
    object.player = static_cast<int16_t>(player);
    object.unitIx = static_cast<int16_t>(unitIx);
    object.shapeIx = static_cast<int16_t>(icon);
    object.rot = facing;
    object.hotX = static_cast<int16_t>(width / 2);
    object.hotY = static_cast<int16_t>(height / 2);
    object.flags |= OBJ_VISIBLE;
    HexToPixel(column, row, &object.x, &object.y);
    unit.objectIx = objectIx;
    // Takes the pixel position that HexToPixel has just filled in, so it has to come after it.
    EXPECT_TRUE(AddObjectToHex(object.x, object.y, objectIx));
    BuildUnitLocationMap();
    return &unit;
}
