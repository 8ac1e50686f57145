// The program entry, the main loop that runs every game mechanism between
// window messages, the window procedure with its dispatch by game mode, the
// default screen procedure, the redraw timing with the map's edge scrolling,
// the recovery after lost surfaces, and the two ends of the program.
#pragma once

#include "platform/win32.h"

#include <atomic>
#include <cstdint>

extern std::atomic<uint8_t> gGameActive;  // the game window is active (the cursor and clock threads read it)
extern uint8_t gAppAlive;         // cleared by WM_DESTROY and endgame
extern uint8_t gFirstActivation;  // the first activation resumes nothing
extern uint8_t gActivatePulse;    // set by activation, read and cleared by IsRedrawDue
extern uint8_t gGraphicsReady;    // every surface and standard view exists
extern uint32_t gNow;             // timeGetTime of the current main-loop pass
extern uint8_t gScreenDirty;      // a full redraw is needed
extern int16_t gPanelDirty;       // bit 0: whole picture, bit 1: its animated part
extern int16_t gPageViewX[2];     // per flip page, the scroll position last drawn; -1 redraw
extern int16_t gPageViewY[2];
extern uint8_t gScrollStep;       // pixels scrolled per pass at a screen edge
extern uint8_t gStrategicMap;     // the strategic overview map is shown
extern std::atomic<int32_t> gLeftButtonDown;
extern std::atomic<int32_t> gRightButtonDown;
extern int16_t gHoverHexCol, gHoverHexRow;
extern uint8_t gShiftDown;
extern HBITMAP gScreenBitmap;     // the screen copy shown while a dialog covers the game
extern const char* gWindowTitle;
extern const char* gWindowClassName;

// Per-screen redraw stamps (gNow values) that IsRedrawDue compares with gNow.
extern uint32_t gMainScreenTime, gCreditsTime, gBriefingTime, gPathScreenTime, gEncyclopediaTime,
    gManageScreenTime, gCampaignScreenTime, gPlayerNameTime;

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefaultScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// One pass of the main loop (steps 1 to 11); false once the quit message came.
bool MainLoopPass(int* exitCode);
uint8_t IsRedrawDue();
void ForceRedraw(uint8_t now);
HRESULT RestoreAll();
// The orderly exit; ends the process once the display was set up.
void endgame(int32_t line, const char* file);
[[noreturn]] void ExitError(const char* text);
void SaveScreenBitmap();
void FreeScreenBitmap();

#define END_GAME() endgame(__LINE__, __FILE__)
