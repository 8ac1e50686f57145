// The state of the running program that every subsystem shares (the window,
// the redraw flags, the mouse buttons, the time of the main-loop pass), and
// the calls that end or refresh the whole program. The top of the program
// (app/: entry, start-up, main loop) defines the calls; everything else only
// reads and sets this state through them.
#pragma once

#include "platform/win32.h"

#include <atomic>
#include <cstdint>

extern std::atomic<uint8_t> gGameActive;  // the game window is active (the cursor thread reads it)
extern uint32_t gNow;                     // timeGetTime of the current main-loop pass
extern uint8_t gScreenDirty;              // a full redraw is needed
extern int16_t gPanelDirty;               // bit 0: whole picture, bit 1: its animated part
extern int16_t gPageViewX[2];             // per flip page, the scroll position last drawn; -1 redraw
extern int16_t gPageViewY[2];
extern uint8_t gScrollStep;    // pixels scrolled per pass at a screen edge
extern uint8_t gStrategicMap;  // the strategic overview map is shown
extern std::atomic<int32_t> gLeftButtonDown;
extern std::atomic<int32_t> gRightButtonDown;
extern int16_t gHoverHexCol, gHoverHexRow;
extern uint8_t gShiftDown;
extern const char* gWindowTitle;
extern const char* gWindowClassName;
// Per-screen redraw stamps (gNow values) that IsRedrawDue compares with gNow.
extern uint32_t gMainScreenTime, gCreditsTime, gBriefingTime, gPathScreenTime, gEncyclopediaTime, gManageScreenTime,
    gCampaignScreenTime, gPlayerNameTime;

constexpr int kSaveHeaderSize = 52;
extern uint8_t gSaveHeader[kSaveHeaderSize];  // first block of every saved game
extern char* gVersionText;                    // network session password; from the allocator, not counted
extern HACCEL gAccelerators;
extern HINSTANCE gInstance;
extern HWND gMainWindow;
// Start-up flags of which only the encyclopedia's "text loaded" mark is used.
extern uint8_t gStartupFlags[30];
// Puts these globals (the version text freed; the window is not destroyed) back as the program starts them (tests run
// one after another in one process).
void ResetProgramGlobals();
constexpr int kEncyclopediaLoadedFlag = 0;

uint8_t IsRedrawDue();
void ForceRedraw(uint8_t now);
HRESULT RestoreAll();
// The orderly exit; ends the process once the display was set up.
void endgame(int32_t line, const char* file);
[[noreturn]] void ExitError(const char* text);
// Logs, stops the music, releases everything, destroys the window and ends
// the process with a non-zero code. Never returns.
[[noreturn]] void InitFail(HWND window, int32_t code, int32_t line, const char* file);
// Releases everything start-up created (also after a start-up that stopped
// half way).
void ReleaseAll();

#define END_GAME() endgame(__LINE__, __FILE__)
