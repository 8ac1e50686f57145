// Start-up and shut-down: DoInit brings the program up in a fixed order,
// InitFail is the fatal end of a failed step, ReleaseAll releases everything
// that start-up created (also after a start-up that stopped half way).
#pragma once

#include "platform/win32.h"

#include <cstdint>

constexpr int kSaveHeaderSize = 52;
extern uint8_t gSaveHeader[kSaveHeaderSize];  // first block of every saved game
extern char* gVersionText;  // network session password; from the allocator, not counted
extern HACCEL gAccelerators;
extern HINSTANCE gInstance;
extern HWND gMainWindow;
// Start-up flags of which only the encyclopedia's "text loaded" mark is used.
extern uint8_t gStartupFlags[30];
constexpr int kEncyclopediaLoadedFlag = 0;

// 1 when the program is ready to run, 0 when WinMain must return at once.
uint8_t DoInit(HINSTANCE instance, int showCommand);
// Logs, stops the music, releases everything, destroys the window and ends
// the process with a non-zero code. Never returns.
[[noreturn]] void InitFail(HWND window, int32_t code, int32_t line, const char* file);
uint8_t CheckColorDepth();
uint8_t SetupStandardViews();
void ClearStartupTables();
void SetSessionGuid();
void ReleaseAll();
