// The one game window, its Win32-like message queue, timers, accelerators,
// message boxes, the system cursor, single-instance discovery and the process
// exit. Both backends (SDL and headless) implement these with the same
// semantics; only the game thread (the one that runs the program's main loop)
// calls them, except PostMessage, which any thread may call, and GetCursorPos,
// which the cursor thread polls.
#pragma once

#include "platform/win32.h"

#include <cstddef>

namespace plat {

// --- Window class and window -------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance);
// Creates the one window (800 x 600 logical pixels). WM_CREATE is sent to the
// class's window procedure before it returns. Null when no class of that name
// is registered or a window already exists.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y, int width,
                    int height, HWND parent, void* menu, HINSTANCE instance, void* param);
// Showing the window activates it: WM_ACTIVATEAPP (1) and WM_ACTIVATE (WA_ACTIVE)
// are sent to the window procedure before ShowWindow returns, as on Windows.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL UpdateWindow(HWND hwnd);  // sends WM_PAINT
// Sends WM_DESTROY (once per window) and closes the window.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsIconic(HWND hwnd);
HWND GetForegroundWindow();
// The window with the keyboard focus: the game window while it is active
// (it gets WM_SETFOCUS after its activation and WM_KILLFOCUS after it ends).
HWND GetFocus();
BOOL SetForegroundWindow(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
HWND GetLastActivePopup(HWND hwnd);
// Thread that created the window; for the window of another instance, that
// process's id (which is not one of this process's threads); 0 for no window.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
DWORD GetCurrentThreadId();

// Finds the window of this class and title, also one of another instance of
// the program started from the same folder; such a foreign window is a proxy
// whose SetForegroundWindow / ShowWindow(SW_RESTORE) / BringWindowToTop ask the
// first instance to raise its window. Null when none exists.
HWND FindWindow(const char* className, const char* title);

// --- Message queue ----------------------------------------------------------
// Non-blocking look at the queue; with PM_REMOVE the message is taken.
// Pumps the backend (input events, due timers) and presents the visible page
// when it is due.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a message; returns 0 for WM_QUIT, else non-zero.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Safe from any thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Key presses that produce a character post WM_CHAR.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Calls the window procedure directly.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// WM_CLOSE destroys the window; everything else gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Accelerators ------------------------------------------------------------
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// The program's accelerator resources are registered by the code that owns
// them; LoadAccelerators finds one by its resource number (null when absent).
void RegisterAcceleratorResource(int resourceId, const ACCEL* entries, int count);
HACCEL LoadAccelerators(HINSTANCE instance, int resourceId);
// A WM_KEYDOWN / WM_SYSKEYDOWN matching an entry (key and Shift/Ctrl/Alt state)
// sends WM_COMMAND (command id in the low word, 1 in the high word) to the
// window procedure and returns 1; otherwise 0. A null table gives 0.
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
// State of a key now (bit 15 set while held), as the last pumped events left it.
int16_t GetKeyState(int vk);

// --- Timers -------------------------------------------------------------------
// WM_TIMER with the timer id in wParam is posted each time `ms` has passed.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// --- Mouse and system cursor ------------------------------------------------
// Mouse position in the window's 800 x 600 logical pixels. Any thread.
BOOL GetCursorPos(POINT* pt);
// System cursor show count, as Win32: the cursor shows while the count is >= 0.
int ShowCursor(BOOL show);

// --- Boxes -----------------------------------------------------------------------
// A modal message box drawn in the game window by our own code (a log line
// and a scripted answer in the headless backend). Returns IDOK, IDYES or IDNO
// (IDCANCEL for the Cancel of MB_OKCANCEL).
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// --- Display capabilities ------------------------------------------------
// What the desktop reports: BITSPIXEL (16) and RASTERCAPS (no RC_PALETTE).
int GetDeviceCaps(int index);

// --- The WM_PAINT repaint while an in-game dialog covers the window ---------
HBITMAP CreateScreenBitmap(int width, int height);
uint16_t* ScreenBitmapPixels(HBITMAP bitmap);  // width x height RGB565, top-down
void DeleteScreenBitmap(HBITMAP bitmap);
// Shows the bitmap as the window's picture until the next presentation.
void PaintScreenBitmap(HWND hwnd, HBITMAP bitmap);

// --- Process ------------------------------------------------------------------
// Full path of the running program with backslash separators, as the game's
// path code expects ("\home\x\build\game\velmar"). Returns its length, 0 on failure.
DWORD GetModuleFileName(HINSTANCE instance, char* buffer, DWORD size);
HINSTANCE GetModuleHandle();
// Ends the process with the code after stopping the platform's own threads.
// A test may install a hook instead (plat::headless::SetExitHook).
[[noreturn]] void ExitProcess(int code);
// Debugger output: written to standard error.
void OutputDebugString(const char* text);
// Thread priority requests; true when granted (best effort on Linux).
bool RaiseCurrentThreadPriority();

}  // namespace plat
