/*
 * Brings the program up to the title screen and releases its resources again. DoInit works through
 * numbered steps in which later ones use what earlier ones made: window, data archive, display,
 * surfaces, views, then sound and text. A failure either returns 0 to WinMain or ends the process
 * in InitFail. ReleaseAll serves both a half-finished start and the normal end, so it relies on
 * null pointers to tell what exists. gMemInUse holds the total size of the work surfaces and
 * changes with each one created or released.
 */
#include "app/startup.h"

#include "engine/audio.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/movie.h"
#include "engine/shapes16.h"
#include "engine/small_ui.h"
#include "foundation/debug.h"
#include "foundation/dice.h"
#include "foundation/draw_targets.h"
#include "foundation/fast_file.h"
#include "app/main_loop.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "net/session.h"
#include "platform/window.h"
#include "world/animation.h"
#include "world/equipment.h"
#include "world/hex_shading.h"
#include "world/move_grid.h"
#include "world/objects.h"
#include "world/scenario_list.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The date text of saved-game headers; readers skip it, but files written by
// every build carry the same bytes.
constexpr const char* kBuildDateText = "Tue May 25 09:15:06 1999";

// The version that becomes the network session password: peers of another
// version neither see nor join our sessions.
constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 0;
constexpr const char* kVersionFormat = "Velmar %d.%02d";

// The application identifier under which every network session is created,
// listed and joined.
constexpr GUID kVelmarAppGuid = {0x6A3C1E52u, 0x91B4u, 0x4D07u, {0x8E, 0x2F, 0x53, 0xC6, 0x0B, 0x7A, 0xD4, 0x19}};

constexpr int kAcceleratorResource = 102;
constexpr int kFastFileHandles = 10;

// Passed to InitFail in the place of a display result, for failures that have none. They reach the
// log and ReportDDError the same way.
constexpr int kInitFailViews = 12;
constexpr int kInitFailAudio = 99;
constexpr int kInitFailEquipment = 15;
constexpr int kInitFailColorDepth = 666;

// Exit code of every fatal start-up end: a failed start must not read as success.
constexpr int kFatalExitCode = 1;

// The number is logged before its step runs, so after a failed start the last one in the log names
// the step that did not finish.
void LogStep(int step) { DebugLog(7, "DoInit step %d\n", step); }

// Only a successful creation is counted, which lets ReleaseWorkSurface subtract the size of every
// surface it finds.
HRESULT CreateWorkSurface(int width, int height, plat::Surface** out) {
    HRESULT hr = plat::CreatePlainSurface(gDirectDraw, width, height, out);
    if (hr == DD_OK) gMemInUse += GetSurfaceMemSize(*out);
    return hr;
}

// Creates one counted work surface or ends the start-up with the display's result.
void CreateWorkSurfaceOrFail(int width, int height, plat::Surface** out, const char* logText, int line) {
    // The caller passes its own line, so the log points at the surface that failed. InitFail does
    // not come back, and DoInit can use the surfaces without testing them.
    HRESULT hr = CreateWorkSurface(width, height, out);
    if (hr != DD_OK) {
        if (logText != nullptr) DebugLog(0, "%s", logText);
        InitFail(gMainWindow, hr, line, __FILE__);
    }
}

void SetSourceColorKey(plat::Surface* surface) {
    // Low and high end of the key range are the same, so exactly one color is transparent.
    DDCOLORKEY key{gSurfaceColorKey, gSurfaceColorKey};
    surface->SetColorKey(DDCKEY_SRCBLT, &key);
}

void CheckDisplayResult(HRESULT hr, int line) {
    if (hr != DD_OK) InitFail(gMainWindow, hr, line, __FILE__);
}

void BuildSaveHeader() {
    // Clearing first gives the bytes that are not set below the same value in every header. The
    // date's 24 characters, two line breaks and the terminator take 27 bytes, which fit the limit
    // of 28.
    std::memset(gSaveHeader, 0, sizeof gSaveHeader);
    std::snprintf(reinterpret_cast<char*>(gSaveHeader), 28, "%s\n\n", kBuildDateText);
    gSaveHeader[50] = 0;
    gSaveHeader[51] = 1;
}

void BuildVersionText() {
    // Freeing the old text first allows a second start in the same process. Versions 1 and 0 give
    // n = 11, so 12 bytes are allocated and the terminator is copied too. If the allocation fails,
    // gVersionText stays null.
    std::free(gVersionText);
    char text[32];
    int n = std::snprintf(text, sizeof text, kVersionFormat, kVersionMajor, kVersionMinor);
    gVersionText = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (gVersionText != nullptr) std::memcpy(gVersionText, text, static_cast<size_t>(n) + 1);
}

// Releases one counted work surface, taking its size off the count first.
void ReleaseWorkSurface(plat::Surface** surface) {
    // A surface that was never created is null and is skipped, which is what makes ReleaseAll work
    // after a start that stopped halfway.
    if (*surface == nullptr) return;
    gMemInUse -= GetSurfaceMemSize(*surface);
    (*surface)->Release();
    *surface = nullptr;
}

void FillTarget(SurfaceRect* target, int32_t left, int32_t top, int32_t right, int32_t bottom, plat::Surface* surface) {
    *target = SurfaceRect{left, top, right, bottom, surface};
}

}  // namespace

// Zeroes the tables without freeing what they hold, so it belongs before the text loaders of
// DoInit and not after them.
void ClearStartupTables() {
    std::memset(gSpecialNames, 0, sizeof gSpecialNames);
    std::memset(gSpecialDescriptions, 0, sizeof gSpecialDescriptions);
    std::memset(gStrategyNames, 0, sizeof gStrategyNames);
    std::memset(gStrategyDescriptions, 0, sizeof gStrategyDescriptions);
    std::memset(gGuiText, 0, sizeof gGuiText);
    std::memset(gEncyclopediaText, 0, sizeof gEncyclopediaText);
    // Only the first seven entries are cleared here, while the other tables are cleared whole.
    std::memset(gGlobalText, 0, sizeof(gGlobalText[0]) * 7);
    std::memset(gThaumerText, 0, sizeof gThaumerText);
    std::memset(gLoadSaveText, 0, sizeof gLoadSaveText);
    std::memset(gSaveKindDirs, 0, sizeof gSaveKindDirs);
    gVictoryInfoText = nullptr;
}

void SetSessionGuid() { gAppGuid = &kVelmarAppGuid; }

// Returns 1 or not at all, since the answer NO ends the process. A palette display counts as 8
// bits; that depth, or 24 or 32, brings up the question, while 15 and 16 pass silently.
uint8_t CheckColorDepth() {
    int depth = (plat::GetDeviceCaps(RASTERCAPS) & RC_PALETTE) ? 8 : plat::GetDeviceCaps(BITSPIXEL);
    if (depth == 15 || depth == 16) return 1;

    // ShowCursor works as a counter, so the TRUE needed for the message box is matched by a FALSE
    // after YES.
    plat::ShowCursor(TRUE);
    char text[600];
    std::snprintf(text, sizeof text,
                  "Morvane Vel: Kestrane is configured to run in a bit depth of 16 (high color).  Your machine is "
                  "currently configured for a bit depth of %d.  There may be problems associated with these "
                  "settings on some machines.  Choose YES to continue or NO to return to the desktop where you can "
                  "change your display settings.  Do you wish to continue?",
                  depth);
    if (plat::MessageBox(gMainWindow, text, "WARNING", MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        plat::ShowCursor(FALSE);
        return 1;
    }
    InitFail(gMainWindow, kInitFailColorDepth, __LINE__, __FILE__);
}

// Needs the surfaces, the pixel format and the color key, so DoInit calls it after step 21. A
// result of 0 comes from Orv16Init and ends the start.
uint8_t SetupStandardViews() {
    DDSURFACEDESC mapDesc{};
    // GetSurfaceDesc requires the structure's size to be filled in beforehand.
    mapDesc.dwSize = sizeof mapDesc;
    gMapBackSurface->GetSurfaceDesc(&mapDesc);

    FillTarget(&gScreenTarget, 0, 0, 800, 600, gBackSurface);
    FillTarget(&gViewTarget, gViewLeft, gViewTop, gViewRight, gViewBottom, gBackSurface);
    // Right and bottom name the last pixel: the map surface of 2560 by 2400 gives 2559 and 2399,
    // as the 140 by 120 cursor gives 139 and 119 below.
    FillTarget(&gMapTarget, 0, 0, static_cast<int32_t>(mapDesc.dwWidth) - 1, static_cast<int32_t>(mapDesc.dwHeight) - 1,
               gMapBackSurface);
    FillTarget(&gCursorTarget, 0, 0, 139, 119, gCombatCursorSurface);
    FillTarget(&gTooltipTarget, 0, 0, 299, 59, gTooltipSurface);
    return Orv16Init(gDirectDraw1, gPrimarySurface, gIs555, gSurfaceColorKey) ? 1 : 0;
}

// The error is reported while the window still exists. ReleaseAll must come before DestroyWindow:
// with gDirectDraw1 null, the WM_DESTROY that follows returns from endgame, and the process ends
// with the failure code instead of 0. Settings are not saved, as DoInit loads them only after its
// last possible InitFail.
void InitFail(HWND window, int32_t code, int32_t line, const char* file) {
    DebugLog(0, "InitFail %d, %s, %d\n", code, file, line);
    ReportDDError(code, line, file);
    StopMusic();
    ReleaseAll();
    plat::DestroyWindow(window);
    plat::ExitProcess(kFatalExitCode);
}

void ReleaseAll() {
    // Nothing is left to restore: an activation from now on must not try.
    gGraphicsReady = 0;
    ShutdownAudio();
    // InitFail arrives here with the mouse thread possibly still running. It is stopped before the
    // surfaces go, so that none disappears while the thread is at work.
    StopMouseThread();
    FreeShapes();
    ReleaseInvertedHexSurfaces();
    if (gDirectDraw1 != nullptr) {
        ReleaseWorkSurface(&gTooltipSaveSurface[0]);
        ReleaseWorkSurface(&gTooltipSaveSurface[1]);
        ReleaseWorkSurface(&gTooltipSurface);
        ReleaseWorkSurface(&gCombatCursorSurface);
        ReleaseWorkSurface(&gCursorSaveSurface[0]);
        ReleaseWorkSurface(&gCursorSaveSurface[1]);
        ReleaseWorkSurface(&gCursorWorkSurface);
        ReleaseWorkSurface(&gMapSurface);
        ReleaseWorkSurface(&gMapBackSurface);
        // The two screen surfaces were never added to gMemInUse, so they are released directly.
        // GetAttachedSurface gave the back buffer a reference of its own, which has to be dropped
        // too.
        if (gBackSurface != nullptr) {
            gBackSurface->Release();
            gBackSurface = nullptr;
        }
        if (gPrimarySurface != nullptr) {
            gPrimarySurface->Release();
            gPrimarySurface = nullptr;
        }
        gDirectDraw1->Release();
        // The null tells EndGame that the display is gone, and keeps a second call of ReleaseAll
        // out of this block.
        gDirectDraw1 = nullptr;
        if (gDirectDraw != nullptr) gDirectDraw->Release();
        gDirectDraw = nullptr;
    }
    // These stand outside the display test because the archive is opened in step 11, before
    // DirectDraw exists; a NO in CheckColorDepth comes here with an open archive and no display.
    FreeAllText();
    FreeFastFile();
    FreeScenarioList();
    DeleteFonts();
}

uint8_t DoInit(HINSTANCE instance, int showCommand) {
    LogStep(1);
    ClearStartupTables();
    LogStep(2);
    BuildVersionText();
    LogStep(3);
    std::memset(gStartupFlags, 0, sizeof gStartupFlags);

    LogStep(4);
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.lpszMenuName = gWindowTitle;
    wc.lpszClassName = gWindowClassName;
    plat::RegisterClass(&wc);

    LogStep(5);
    // MainWndProc gets its first messages during this call and ShowWindow, long before sound,
    // threads and surfaces exist. The starting values of gFirstActivation and gGraphicsReady keep
    // it away from them.
    gMainWindow = plat::CreateWindowEx(WS_EX_TOPMOST, gWindowClassName, gWindowTitle, WS_POPUP, 0, 0, 800, 600, nullptr,
                                       nullptr, instance, nullptr);
    if (gMainWindow == nullptr) return 0;
    LogStep(6);
    plat::ShowWindow(gMainWindow, showCommand);
    plat::UpdateWindow(gMainWindow);

    LogStep(7);
    SetSessionGuid();
    LogStep(8);
    InitGamePaths();
    LogStep(9);
    BuildSaveHeader();
    LogStep(10);
    std::memset(gObject, 0, sizeof gObject);
    ClearUnitLocationMap();

    LogStep(11);
    char path[kPathMax];
    MakeProgramPath("kstdemo.dat", path);
    // A missing archive returns 0 rather than calling InitFail, and WinMain turns that into exit
    // code 1.
    if (!InitFastFile(path, kFastFileHandles)) {
        DebugLog(0, "DoInit : unable to init fast file \n");
        plat::OutputDebugString("Velmar: the data archive kstdemo.dat is missing or damaged.\n");
        return 0;
    }

    LogStep(12);
    RegisterGameAccelerators();
    gAccelerators = plat::LoadAccelerators(instance, kAcceleratorResource);
    LogStep(13);
    HideCursor();
    LogStep(14);
    if (!CheckColorDepth()) return 0;

    LogStep(15);
    CheckDisplayResult(plat::DirectDrawCreate(nullptr, &gDirectDraw1, nullptr), __LINE__);
    LogStep(16);
    // Exclusive full-screen access has to be granted before the display mode can be set and a
    // flipping primary surface created.
    CheckDisplayResult(gDirectDraw1->SetCooperativeLevel(gMainWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), __LINE__);
    LogStep(17);
    CheckDisplayResult(gDirectDraw1->QueryInterface2(&gDirectDraw), __LINE__);
    LogStep(18);
    CheckDisplayResult(gDirectDraw->SetDisplayMode(800, 600, 16), __LINE__);

    LogStep(19);
    DDSURFACEDESC primaryDesc{};
    primaryDesc.dwSize = sizeof primaryDesc;
    primaryDesc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    primaryDesc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    primaryDesc.dwBackBufferCount = 1;
    CheckDisplayResult(gDirectDraw->CreateSurface(&primaryDesc, &gPrimarySurface, nullptr), __LINE__);
    // The back buffer is made together with the primary surface, so it is fetched from the chain
    // and not created.
    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    CheckDisplayResult(gPrimarySurface->GetAttachedSurface(&backCaps, &gBackSurface), __LINE__);

    LogStep(20);
    DDPIXELFORMAT format{};
    format.dwSize = sizeof format;
    CheckDisplayResult(gPrimarySurface->GetPixelFormat(&format), __LINE__);
    // A green mask of 0x3E0 covers five bits, which means 5-5-5 pixels; with six bits of green it
    // would be 0x7E0. The key is full red and blue without green in either layout: 0x7C00 + 0x1F =
    // 0x7C1F, or 0xF800 + 0x1F = 0xF81F.
    gIs555 = format.dwGBitMask == 0x3E0 ? 1 : 0;
    gSurfaceColorKey = gIs555 ? 0x7C1F : 0xF81F;

    LogStep(21);
    CreateWorkSurfaceOrFail(2560, 2400, &gMapBackSurface, "could not create map surface \n", __LINE__);
    CreateWorkSurfaceOrFail(2560, 2400, &gMapSurface, "Could not create editor surface \n", __LINE__);
    CreateWorkSurfaceOrFail(140, 120, &gCursorSaveSurface[0], nullptr, __LINE__);
    CreateWorkSurfaceOrFail(140, 120, &gCursorSaveSurface[1], nullptr, __LINE__);
    CreateWorkSurfaceOrFail(140, 120, &gCombatCursorSurface, nullptr, __LINE__);
    CreateWorkSurfaceOrFail(280, 240, &gCursorWorkSurface, nullptr, __LINE__);
    // A new surface holds undefined pixels, so the save and work surfaces get a known content.
    // Those of the tooltip start in the key color, which is why the pixel format had to be read
    // first.
    FillSurface(gCursorSaveSurface[0], 0);
    FillSurface(gCursorSaveSurface[1], 0);
    FillSurface(gCursorWorkSurface, 0);
    SetSourceColorKey(gCombatCursorSurface);
    CreateWorkSurfaceOrFail(300, 60, &gTooltipSaveSurface[0], nullptr, __LINE__);
    CreateWorkSurfaceOrFail(300, 60, &gTooltipSaveSurface[1], nullptr, __LINE__);
    CreateWorkSurfaceOrFail(300, 60, &gTooltipSurface, nullptr, __LINE__);
    FillSurface(gTooltipSaveSurface[0], gSurfaceColorKey);
    FillSurface(gTooltipSaveSurface[1], gSurfaceColorKey);
    SetSourceColorKey(gTooltipSurface);

    LogStep(22);
    if (!SetupStandardViews()) InitFail(gMainWindow, kInitFailViews, __LINE__, __FILE__);
    LogStep(23);
    // From here on an activation may call RestoreAll, which needs the surfaces and views made
    // above.
    gGraphicsReady = 1;
    LogStep(24);
    LoadInterfaceShapes();
    LogStep(25);
    StartMouseThread();
    ShowMouseCursor();
    SetWaitCursor();
    LogStep(26);
    // An unused slot is -1, so filling the table with zeros would not do.
    for (int16_t& slot : gMovingObjects) slot = -1;

    LogStep(27);
    if (!InitAudio()) {
        DebugLog(0, "ERROR ERROR could not init Audio systems \n");
        InitFail(gMainWindow, kInitFailAudio, __LINE__, __FILE__);
    }
    LogStep(28);
    MakeProgramPath("DemoEqp.eqp", gEquipFileName);
    if (!LoadEquipmentFile(gEquipFileName)) InitFail(gMainWindow, kInitFailEquipment, __LINE__, __FILE__);

    LogStep(29);
    BuildBlendTable();
    CreateInvertedHexSurfaces();
    ResetShapeTables();
    LogStep(30);
    InitGlobalText();
    InitGuiText();
    InitDescriptionText();
    InitStrategyText();
    InitThaumerText();
    InitLoadSaveText();

    LogStep(31);
    ClearPlayerSlots();
    std::memset(gUnits, 0, sizeof gUnits);
    FillSurface(gBackSurface, 0);
    LogStep(32);
    SetGameMode(GAME_TITLE, 0);
    LogStep(33);
    InitRandom();
    LogStep(34);
    LoadSettingsFile();
    LogStep(35);
    gForcedWinner = 255;
    LogStep(36);
    // Played last, when display, sound and settings are all in place; the main loop starts after
    // it with the title mode already set.
    PlayBinkMovie("cine\\OpenPt1.bik", 1);
    LogStep(37);
    return 1;
}
