// The program entry, the main loop that runs every game mechanism between
// window messages, the window procedure with its dispatch by game mode, the
// default screen procedure, the redraw timing with the map's edge scrolling,
// the recovery after lost surfaces, and the two ends of the program. The
// state and calls the rest of the program shares with it are in
// foundation/program.h.
#pragma once

#include "foundation/program.h"
#include "platform/win32.h"

#include <cstdint>

extern uint8_t gAppAlive;         // cleared by WM_DESTROY and endgame
extern uint8_t gFirstActivation;  // the first activation resumes nothing
extern uint8_t gActivatePulse;    // set by activation, read and cleared by IsRedrawDue
extern uint8_t gGraphicsReady;    // every surface and standard view exists
extern HBITMAP gScreenBitmap;     // the screen copy shown while a dialog covers the game

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefaultScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The computer player's step of a main-loop pass: when a computer player is
// to move on the battle map it plays its whole turn, which then ends (and
// the next game turn begins once every player has played) unless the battle
// was decided.
void RunComputerTurnStep();
// One pass of the main loop (steps 1 to 11); false once the quit message came.
bool MainLoopPass(int* exitCode);
void SaveScreenBitmap();
void FreeScreenBitmap();
// The activation state as a freshly started program has it, for a program
// started again in the same process (the tests).
void ResetMainLoopGlobals();
