/*
 * Runs the game as a chain of short passes. WinMain lets DoInit bring the program up, then repeats
 * MainLoopPass until the quit message comes. A pass does the timed game work, handles at most one
 * window message, takes network messages and, while the window is active, draws. MainWndProc
 * answers activation and destruction itself and sends other messages to the procedure of the
 * current gGameMode. The parts meet in shared globals: handlers set dirty flags, and IsRedrawDue
 * weighs them with the clock to decide whether UpdateScreen runs.
 */
#include "app/main_loop.h"

#include "editors/map_editor.h"
#include "engine/audio.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_objects.h"
#include "engine/map_view.h"
#include "engine/page_output.h"
#include "engine/screen_capture.h"
#include "engine/shapes16.h"
#include "engine/small_ui.h"
#include "foundation/debug.h"
#include "foundation/draw_targets.h"
#include "foundation/popup_messages.h"
#include "foundation/settings.h"
#include "app/startup.h"
#include "foundation/text_draw.h"
#include "foundation/turn_clock.h"
#include "net/messages.h"
#include "net/multiplayer_setup.h"
#include "net/replay.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "rules/ai_turn.h"
#include "screens/battle_screen.h"
#include "screens/title_screen.h"
#include "world/animation.h"
#include "world/hex_shading.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/units.h"
#include "world/victory.h"

#include <algorithm>
#include <cstdlib>

// While this is 0, WM_ACTIVATE leaves sound and cursor thread alone and WM_ACTIVATEAPP restores
// nothing, which matters for messages that arrive during the shutdown.
uint8_t gAppAlive = 1;
uint8_t gFirstActivation = 1;
uint8_t gActivatePulse = 0;
uint8_t gGraphicsReady = 0;
HBITMAP gScreenBitmap = nullptr;

void ResetMainLoopGlobals() {
    gAppAlive = 1;
    gFirstActivation = 1;
    gActivatePulse = 0;
    gGraphicsReady = 0;
}

namespace {

// The end-of-turn button of the battle screen, which a clock time-out presses.
constexpr int16_t kEndTurnButton = 15;

// Exit code of ExitError: an unrecoverable error must not read as success.
constexpr int kErrorExitCode = 1;

bool IsBattleMapMode(int32_t mode) {
    return mode == GAME_DEPLOY_VIEW || mode == GAME_MAIN || mode == GAME_MANEUVER_TARGET || mode == GAME_POWER_TARGET;
}

// At least `ms` milliseconds have passed since `stamp` (unsigned, so the
// clock's wrap does not matter).
bool Elapsed(uint32_t stamp, uint32_t ms) { return static_cast<uint32_t>(gNow - stamp) >= ms; }

// The largest scroll position that keeps the view inside the picture; 0 when
// the picture is no larger than the view.
int32_t ScrollLimit(int32_t pictureSize, int32_t viewSize) {
    // Zoomed out, the view covers twice as many picture pixels each way. A picture 2560 wide and a
    // view 640 wide give 1919, or 1279 when zoomed out.
    int32_t limit = pictureSize - (gZoomOut ? 2 * viewSize : viewSize) - 1;
    return std::max(limit, 0);
}

// Scroll positions are clamped at 0, so -1 matches none of them and neither entry agrees with the
// current view any more.
void ForgetPagePositions() {
    gPageViewX[0] = gPageViewX[1] = -1;
    gPageViewY[0] = gPageViewY[1] = -1;
}

// Only the outermost pixels of the 800 by 600 screen scroll. The two axes are tested separately,
// so a corner scrolls diagonally.
void ScrollAtEdges() {
    const int16_t mx = gMouseX;
    const int16_t my = gMouseY;
    const int32_t step = gScrollStep;
    if (mx == 0) {
        gViewX = static_cast<int16_t>(std::max(gViewX - step, 0));
        ForgetPagePositions();
    } else if (mx == 799) {
        // The view bounds are inclusive, hence the + 1. With a limit of 1919, position 1910 and
        // step 20 stop at 1919, not 1930.
        int32_t limit = ScrollLimit(gMapPictureWidth, gViewRight - gViewLeft + 1);
        gViewX = static_cast<int16_t>(std::min(gViewX + step, limit));
        ForgetPagePositions();
    }
    if (my == 0) {
        gViewY = static_cast<int16_t>(std::max(gViewY - step, 0));
        ForgetPagePositions();
    } else if (my == 599) {
        int32_t limit = ScrollLimit(gMapPictureHeight, gViewBottom - gViewTop + 1);
        gViewY = static_cast<int16_t>(std::min(gViewY + step, limit));
        ForgetPagePositions();
    }
}

// Every mode numbered from GAME_MANEUVER_TARGET upwards counts as a map mode, so the order of the
// mode constants matters: one added at the end gets edge scrolling and page tracking.
bool IsMapMode(int32_t mode) {
    if (mode == GAME_MAIN) return (gPanelFlags & 0x2) == 0 || gStrategicMap;
    return mode == GAME_TURN_INFO || mode == GAME_WINNER || mode == GAME_CAMPAIGN_CONTINUE ||
           mode == GAME_DEPLOY_UNITS || mode == GAME_DEPLOY_INFO || mode >= GAME_MANEUVER_TARGET;
}

[[noreturn]] void EndProcess(int32_t line, const char* file, int exitCode);

// The orderly exit with the given process exit code; returns only when the
// display was never set up or is already released.
void EndGame(int32_t line, const char* file, int exitCode) {
    DebugLog(kLogNotes, "endgame called from (%s, %d)\n", file, line);
    gAppAlive = 0;
    // ReleaseAll sets gDirectDraw1 to null. The WM_DESTROY sent by DestroyWindow in EndProcess
    // therefore comes back here through endgame and returns, instead of tearing everything down a
    // second time.
    if (gDirectDraw1 == nullptr) return;
    EndProcess(line, file, exitCode);
}

// The order matters: the display mode is restored while gDirectDraw still exists, ReleaseAll runs
// before DestroyWindow so that the re-entry through WM_DESTROY stops early, and the class is
// unregistered only after its window is gone.
void EndProcess(int32_t, const char*, int exitCode) {
    SaveSettingsFile();
    std::free(gVersionText);
    gVersionText = nullptr;
    gGameActive = 0;
    FlushReplayBuffer();
    LeaveSession();
    StopMusic();
    StopMouseThread();
    if (gDirectDraw != nullptr) gDirectDraw->RestoreDisplayMode();
    ReleaseAll();
    plat::PostQuitMessage(0);
    plat::DestroyWindow(gMainWindow);
    plat::UnregisterClass(gWindowClassName, gInstance);
    plat::ExitProcess(exitCode);
}

}  // namespace

// With now at 0 this only marks everything stale and leaves the drawing to a later pass. Otherwise
// the screen is drawn before the call returns.
void ForceRedraw(uint8_t now) {
    gScreenDirty = 1;
    gPanelDirty = 1;
    gFullUpdate = 1;
    if (now) UpdateScreen();
}

// Call this once per pass, because it does more than answer: it uses up the activation pulse, sets
// dirty flags and may scroll the map. The first mode test that returns wins. No time stamp is
// renewed here, so a test that has run out keeps answering yes until its stamp is.
uint8_t IsRedrawDue() {
    const uint8_t pulse = gActivatePulse;
    gActivatePulse = 0;
    const int32_t mode = gGameMode;

    // Sets the flag without returning, so that in a map mode the edge scrolling at the end still
    // gets its turn.
    if ((mode == GAME_MAIN || mode == GAME_MANEUVER_TARGET || mode == GAME_POWER_TARGET) && !gStrategicMap &&
        Elapsed(gMainScreenTime, 100)) {
        gScreenDirty = 1;
    }
    // While this bit is set the clock alone paces the title screen: even a dirty screen waits
    // until 50 ms after gCreditsTime.
    if (mode == GAME_TITLE && (gTitleFlags & 0x1)) {
        if (!Elapsed(gCreditsTime, 50)) return 0;
        gPanelDirty = 1;
        return 1;
    }
    // A briefing, also one beneath GAME_WAIT, is redrawn on every pass; only the panel bit is held
    // to 100 ms.
    if (mode == GAME_BRIEFING || (mode == GAME_WAIT && gPrevGameMode == GAME_BRIEFING)) {
        if (Elapsed(gBriefingTime, 100)) gPanelDirty |= 0x2;
        return 1;
    }
    if (mode == GAME_PATH) return (gScreenDirty || Elapsed(gPathScreenTime, 200)) ? 1 : 0;
    if (mode == GAME_ENCYCLOPEDIA) return (gScreenDirty || Elapsed(gEncyclopediaTime, 200)) ? 1 : 0;
    if (mode == GAME_MANAGE && Elapsed(gManageScreenTime, 200)) {
        gPanelDirty |= 0x2;
        return 1;
    }
    if (mode == GAME_CAMPAIGN && Elapsed(gCampaignScreenTime, 200)) {
        gPanelDirty = 1;
        return 1;
    }
    if (mode == GAME_FILE_OPTIONS && gScreenDirty) {
        gPanelDirty = 1;
        return 1;
    }
    if (mode == GAME_PLAYER_NAME) {
        // The timer is tested before the pulse, so when both apply gPanelDirty becomes 1, not 2.
        if (Elapsed(gPlayerNameTime, 300)) {
            gPanelDirty = 1;
            return 1;
        }
        if (pulse) {
            gPanelDirty = 2;
            return 1;
        }
    }

    if (!IsMapMode(mode)) return (gScreenDirty || gTankIsMoving == 2) ? 1 : 0;

    const int16_t mx = gMouseX;
    const int16_t my = gMouseY;
    // A map is left alone only if nothing is dirty, the mouse is off the edges and both pages hold
    // the same position. Entries such as 100 and 90 keep the redraws coming until they agree.
    if (!gScreenDirty && gTankIsMoving != 2 && mx != 0 && mx != 799 && my != 0 && my != 599 &&
        gPageViewX[0] == gPageViewX[1] && gPageViewY[0] == gPageViewY[1]) {
        return 0;
    }
    if (CanLocalPlayerAct() && mode != GAME_TURN_INFO && mode != GAME_DEPLOY_INFO) ScrollAtEdges();
    return 1;
}

// Restoring a lost surface brings back its memory but not its pixels, so the map picture is
// loaded, shaded and drawn again afterwards. The first surface that fails ends the call with its
// result, before the restoring flag is set, so a later call can start over.
HRESULT RestoreAll() {
    // A redraw inside the restore can meet the lost surfaces again; the outer
    // restore finishes the work.
    static bool restoring = false;
    if (restoring) return DD_OK;

    plat::Surface* const surfaces[] = {
        gPrimarySurface,       gBackSurface,         gMapBackSurface,        gCursorSaveSurface[0],
        gCursorSaveSurface[1], gCombatCursorSurface, gCursorWorkSurface,     gMapSurface,
        gCursorSurface,        gTooltipSurface,      gTooltipSaveSurface[0], gTooltipSaveSurface[1]};
    for (plat::Surface* surface : surfaces) {
        if (surface == nullptr) continue;
        HRESULT hr = surface->Restore();
        if (hr != DD_OK) return hr;
    }
    restoring = true;
    gPanelDirty = 1;
    LoadMapPicture(gCurrentMap, 0);
    HideCursor();
    ShadeUnchangedHexes();
    RedrawMap(1, 0);
    SetCursorShape(0);
    ForceRedraw(1);
    restoring = false;
    return DD_OK;
}

void endgame(int32_t line, const char* file) { EndGame(line, file, 0); }

void ExitError(const char* text) {
    DebugLog(0, "ExitError : %s\n", text);
    EndGame(__LINE__, __FILE__, kErrorExitCode);
    // Reached when EndGame returned because there is no display; the process still ends with the
    // error code.
    plat::ExitProcess(kErrorExitCode);
}

// gScreenBitmap owns the copy until FreeScreenBitmap deletes it. Free one copy before saving the
// next, as the handle is simply overwritten.
void SaveScreenBitmap() { gScreenBitmap = CaptureScreenBitmap(); }

void FreeScreenBitmap() {
    if (gScreenBitmap != nullptr) plat::DeleteScreenBitmap(gScreenBitmap);
    gScreenBitmap = nullptr;
}

LRESULT DefaultScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            return 0;
        case WM_PAINT:
            if (gGameActive && gScreenBitmap != nullptr) {
                plat::PaintScreenBitmap(gMainWindow, gScreenBitmap);
                return 1;
            }
            return plat::DefWindowProc(window, message, wParam, lParam);
        case WM_COMMAND:
            HandleMenuCommand(LOWORD(wParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_F11) CaptureScreen();
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SHIFT) gShiftDown = 0;
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            // The flags change before ScanButtons, which thus runs with the new button state. Its
            // position comes from gMouseX and gMouseY, not from lParam.
            if (message == WM_LBUTTONDOWN) gLeftButtonDown = 1;
            if (message == WM_LBUTTONUP) gLeftButtonDown = 0;
            if (message == WM_RBUTTONDOWN) gRightButtonDown = 1;
            if (message == WM_RBUTTONUP) gRightButtonDown = 0;
            ScanButtons(message, gMouseX, gMouseY);
            return 0;
        case WM_MOUSEMOVE: {
            const int16_t noted = gHotSpotIx;
            ScanButtons(WM_MOUSEMOVE, gMouseX, gMouseY);
            // Only the step from a button to no button is handled, for example from 15 to -1.
            // Moving straight from one button to another does not enter here.
            if (gHotSpotIx == -1 && noted != -1) {
                // The mouse has just left a button: take its help away and draw it plain again.
                ClosePopupMessage();
                const int16_t shown = gShownHotSpotIx;
                SetHoverButton(-1);
                DrawButton(shown);
                if (IsBattleMapMode(gGameMode)) {
                    // The hex is redrawn while its column and row are still known; -1 then marks
                    // that no hex is hovered.
                    if (gHoverHexCol != -1) RedrawHex(gHoverHexCol, gHoverHexRow, 1, nullptr);
                    SetCursorShape(0);
                    gHoverHexCol = -1;
                    ClearMainPanel();
                    DrawMainPanel();
                } else if (gGameMode == GAME_INSPECT) {
                    ClearTextBox(3);
                }
            }
            return 0;
        }
        default:
            return plat::DefWindowProc(window, message, wParam, lParam);
    }
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            gAppAlive = 0;
            gGameActive = 0;
            endgame(__LINE__, __FILE__);
            return 0;
        case WM_ACTIVATE:
            if (gAppAlive) {
                const WORD state = LOWORD(wParam);
                if (state == WA_ACTIVE || state == WA_CLICKACTIVE) {
                    // DoInit shows the window before audio and the mouse thread are started, so
                    // the first activation has nothing to resume. The gGameActive tests here and
                    // below keep a repeated report of the same state from resuming or suspending
                    // twice.
                    if (!gFirstActivation && !gGameActive) {
                        KeepLoopSfxPlaying();
                        ResumeCursorThread();
                    }
                    gFirstActivation = 0;
                    gGameActive = 1;
                    gActivatePulse = 1;
                } else if (state == WA_INACTIVE) {
                    if (gGameActive) {
                        StopLoopSFX();
                        SuspendCursorThread();
                    }
                    gGameActive = 0;
                    gActivatePulse = 0;
                }
            }
            gPanelDirty = 1;
            return 0;
        case WM_ACTIVATEAPP:
            // Before the surfaces exist, and again once ReleaseAll has begun, gGraphicsReady is 0
            // and nothing is restored.
            if (gAppAlive && gGraphicsReady && wParam != 0) RestoreAll();
            gPanelDirty = 1;
            return 0;
        case WM_LBUTTONUP:
            // Releases are noted here for every mode and the message still goes on, so a mode with
            // its own procedure cannot leave the button flag stuck.
            gLeftButtonDown = 0;
            break;
        case WM_RBUTTONUP:
            gRightButtonDown = 0;
            break;
        default:
            break;
    }

    switch (gGameMode) {
        case GAME_POPUP_MENU:
            return PopupMenuWndProc(window, message, wParam, lParam);
        case GAME_WAIT:
            return WaitWndProc(window, message, wParam, lParam);
        case GAME_TEXT_INPUT:
            return TextInputWndProc(window, message, wParam, lParam);
        case GAME_SMACKER_MOVIE:
            return MovieWndProc(window, message, wParam, lParam);
        case GAME_MAP_EDIT:
            return EditMapWndProc(window, message, wParam, lParam);
        case GAME_BINK_MOVIE:
            return BinkMovieWndProc(window, message, wParam, lParam);
        default:
            return DefaultScreenProc(window, message, wParam, lParam);
    }
}

void RunComputerTurnStep() {
    // The range test comes first because gActivePlayer indexes gPlayers.
    if (gActivePlayer < 0 || gActivePlayer >= kMaxPlayers || !gPlayers[gActivePlayer].computer ||
        gGameMode != GAME_MAIN) {
        return;
    }
    RunAiTurn(gActivePlayer);
    if (gVictoryResult == -1 && EndPlayerTurn(0) == -1) StartGameTurn(1, 0);
}

// Taking one message per pass keeps animation and network running under a flood of input. exitCode
// is written only when the result is false.
bool MainLoopPass(int* exitCode) {
    // A time-out acts as a press of the end-turn button: the main mode is forced first, then the
    // hot spot is set for DoMainScreenButton.
    if (gClockTimeOut) {
        gClockTimeOut = 0;
        SetGameMode(GAME_MAIN, 1);
        gHotSpotIx = kEndTurnButton;
        DoMainScreenButton();
    }
    if (gGameMode != GAME_SMACKER_MOVIE) KeepLoopSfxPlaying();
    RunComputerTurnStep();
    // Read after the computer's turn, which may take long, so that the redraw tests of this pass
    // compare with a fresh time.
    gNow = plat::timeGetTime();
    StartRandomFidget();
    if (gTankIsMoving) {
        gTankIsMoving = StepMovingObjects();
        // Runs once, in the pass where the last movement step brings gTankIsMoving to 0.
        if (!gTankIsMoving) EndUnitAction(GetUnit(gActivePlayer, gActiveUnit), 1, 1, 0);
    }
    AnimateButtons();
    if (gGameMode == GAME_MULTIPLAYER) PollSessionList();

    MSG msg;
    // GetMessage would block on an empty queue, so it is called only after the peek has found a
    // message. It returns 0 for the quit message.
    if (plat::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!plat::GetMessage(&msg, nullptr, 0, 0)) {
            *exitCode = static_cast<int>(msg.wParam);
            return false;
        }
        if (!plat::TranslateAccelerator(gMainWindow, gAccelerators, &msg)) {
            plat::TranslateMessage(&msg);
            plat::DispatchMessage(&msg);
        }
    }
    // The other players' messages are taken also while the window is in the
    // background: a machine that stops answering holds every other one up.
    ReceiveMessages();
    if (!gGameActive) return true;

    ShowTurnClock();
    if (IsRedrawDue()) {
        if (gScreenDirty) gPageViewX[0] = gPageViewX[1] = -1;
        UpdateScreen();
    } else {
        TextIdleHook();
        UpdatePage(0);
    }
    return true;
}

int WinMain(HINSTANCE instance, HINSTANCE, char*, int showCommand) {
    if (!CheckSingleInstance()) return 0;
    gInstance = instance;
    // A start-up that could not even open the window or the archive is a failure.
    if (!DoInit(instance, showCommand)) return 1;
    StartClockThread(gMainWindow);
    int exitCode = 0;
    while (MainLoopPass(&exitCode)) {}
    return exitCode;
}
