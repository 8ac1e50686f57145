// Controls of the headless backend, for tests and scripted runs: a virtual
// clock, scripted input, scripted answers to message boxes, injected display
// faults and an exit hook. Nothing is shown and no device is opened.
#pragma once

#include "platform/surface.h"
#include "platform/win32.h"

#include <string>
#include <vector>

namespace plat::headless {

// Back to a fresh process state: no window or class, empty queue and script,
// no timers, clock at 1000, answers and faults cleared, display depth 16.
void Reset();

// The folder GetModuleFileName reports the program in (a Linux path); the
// program file itself is "<folder>/velmar".
void SetProgramFolder(const std::string& folder);

// The virtual clock. Every timeGetTime() of the main thread moves it on by
// 1 ms, its Sleep(n) by n; other threads read it and sleep for real without
// moving it, so they cannot race the main thread's time.
void SetClock(DWORD ms);
DWORD Clock();
// The wall clock (CurrentUnixTime) follows the virtual clock from 1 January
// 2000 (Reset). HoldUnixTime stops it at `seconds` until the next Reset,
// however often the virtual clock is read, so that what is seeded from the
// time does not depend on how many reads an action makes.
void HoldUnixTime(int64_t seconds);

// Scripted input, turned into window messages in order as the program pumps
// its queue (one step per pump; a wait step holds the script until the clock
// has advanced by its length).
void MoveMouse(int x, int y);
void ButtonDown(int x, int y, bool right = false);
void ButtonUp(int x, int y, bool right = false);
void Click(int x, int y, bool right = false);  // move, down, up
void KeyDown(WORD vk, uint32_t chr = 0);
void KeyUp(WORD vk);
void Press(WORD vk, uint32_t chr = 0);  // down, up
void SetModifiers(bool shift, bool ctrl, bool alt);
void WaitMs(DWORD ms);
void Activate(bool active);  // WM_ACTIVATEAPP and WM_ACTIVATE
void CloseWindow();          // WM_CLOSE to the window
bool ScriptDone();
// A script file of one step a line: "move x y", "click x y", "rclick x y",
// "down x y", "up x y", "key <vk>", "char <c>", "wait <ms>", "activate 0|1",
// "answer ok|yes|no", "close"; '#' starts a comment. False when unreadable.
bool LoadScript(const std::string& path);

// When the queue and the script are both empty, GetMessage runs the clock to
// the next timer; with no timer either, the scripted player closes the window
// (WM_CLOSE), and a window that outlives that gets WM_QUIT. A loop that only
// peeks (the main loop) sees the same once a script was given, has run out,
// and 10 s of virtual time passed without a message or a running timer, so
// scripted runs always end; a script that must last ends with a wait step.

// A test driver outside the program (several instances playing together):
// its hook runs on the main thread at every look at the queue, before the
// script's next step; it may queue input. While it returns true the run is
// not over: the scripted player does not give up, and a wait with nothing
// to do sleeps a real millisecond instead of moving the clock.
using DriverHook = bool (*)();
void SetDriver(DriverHook hook);
// With paced waits every Sleep of the main thread also lasts a real
// millisecond, so that the game's timed waits for other processes (the
// other players' messages) last about as long in real time as they say,
// while the game's own animations still pass at once.
void PaceWaits(bool on);

// Message boxes: answered from this queue, else IDOK / IDYES.
void AnswerMessageBox(int answer);
struct BoxRecord {
    std::string caption;
    std::string text;
    UINT type;
    int answer;
};
const std::vector<BoxRecord>& MessageBoxes();

// What GetDeviceCaps reports.
void SetDisplayDepth(int bitsPerPixel, bool palette);
// While set, every surface reports DDERR_SURFACELOST until it is restored.
void SetSurfacesLost(bool lost);
// The nth call (from 1) of the named display call fails with `result`:
// "DirectDrawCreate", "SetCooperativeLevel", "QueryInterface2",
// "SetDisplayMode", "CreateSurface".
void FailDisplayCall(const char* call, int occurrence, HRESULT result);

// ExitProcess calls the hook instead of ending the process. The hook must
// not return; ThrowOnExit installs one that throws ExitCalled.
using ExitHook = void (*)(int code);
void SetExitHook(ExitHook hook);
struct ExitCalled {
    int code;
};
void ThrowOnExit();

// Another instance's window, for the single-instance test: FindWindow with
// this class and title then finds a proxy; RaiseRequests counts how often it
// was asked to come forward, and how often a real other process asked this
// one's window to.
void SimulateOtherInstance(const std::string& className, const std::string& title);
int RaiseRequests();

// The page the last pump presented. The copy of the primary surface is taken
// when asked for, so what was drawn since that pump may show too.
std::vector<uint16_t> VisiblePage();

}  // namespace plat::headless
