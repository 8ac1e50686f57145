// What the files of the common platform code share among themselves: the
// handle objects behind HWND, HACCEL and HBITMAP, the window's activation,
// the input state the pumps keep, the queue's timers and the page version
// that tells the presenters when the visible page changed. Not for the game.
#pragma once

#include "platform/surface.h"
#include "platform/win32.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct HWND__ {
    enum class Kind { Main, Dialog, Proxy };
    Kind kind = Kind::Main;
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    bool alive = true;
    bool visible = false;
    bool iconic = false;
    bool active = false;
    DWORD threadId = 0;       // creating thread; for a proxy, the other instance's process id
    DWORD processId = 0;      // owning process
    std::string instanceKey;  // proxy: the name the other instance listens on
};

struct HACCEL__ {
    std::vector<ACCEL> entries;
};

struct HBITMAP__ {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
};

struct HINSTANCE__ {
    int unused = 0;
};

namespace plat::detail {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// --- Window (window.cpp) ------------------------------------------------------
// The live game window, or null.
HWND MainWindow();
// The game window gains or loses the focus: WM_ACTIVATEAPP and WM_ACTIVATE,
// sent at once (`send`) or posted, and only when the state changes unless
// `always` (a scripted activation).
void SetWindowActive(bool active, bool send, bool always = false);
void SetWindowIconic(bool iconic);
// Input from the device or the script, posted to the game window: a mouse
// message at (x, y) in logical pixels (the position and buttons held are
// updated first), and a key going down or up with the character it types.
// Keys held with Alt (and F10) give WM_SYSKEYDOWN / WM_SYSKEYUP.
void MouseInput(UINT message, int x, int y);
// The same without moving the pointer, whose position a window thread keeps.
void MouseMessage(UINT message, int x, int y);
void KeyInput(WORD vk, bool down, uint32_t chr, bool repeat);
// Input state kept by the pumps.
void SetCursorPosition(int x, int y);
void SetKeyDown(int vk, bool down);
bool IsKeyDown(int vk);
void ClearKeys();
// MK_ flags of the buttons and modifier keys held now.
WPARAM MouseKeyFlags();
// FSHIFT, FCONTROL and FALT for the modifier keys held now.
BYTE ModifiersHeld();
void ResetWindows();

// --- Queue and timers (queue.cpp) -----------------------------------------------
bool QueueEmpty();
// Posts a message that carries the character of a key press (MSG::chr).
void PostWithChar(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t chr);
// The earliest due time of the running timers; false when none runs.
bool NextTimerDue(DWORD* due);
void KillWindowTimers(HWND hwnd);
void ResetQueue();

// --- Pages (surface.cpp) ----------------------------------------------------------
// Counts changes of the primary surface's pixels (blits, locks, text, flips).
uint64_t PageVersion();
void PageChanged();
// Copies the primary surface (800 x 600) under the page lock; false when no
// primary surface exists.
bool CopyPrimary(std::vector<uint16_t>* out);
// The same without waiting for the page lock: Busy while another thread holds it.
enum class PageCopy { Copied, Busy, NoPrimary };
PageCopy TryCopyPrimary(std::vector<uint16_t>* out);
// Runs `paint` on the primary surface's pixels (width, height, row length in
// bytes) under the page lock and counts the change; false when no primary
// surface exists (the movie buffers draw on the window's picture this way).
bool PaintPrimary(const std::function<void(uint16_t* pixels, int width, int height, int pitchBytes)>& paint);
// A plain off-screen surface of the platform's own (message boxes), released
// with Release().
Surface* NewPlainSurface(int width, int height);

// --- Single instance (single_instance.cpp) --------------------------------------
void InstanceListen(const char* className, const char* title);
void InstanceStop();
// Answers pending requests of other instances (from the pump).
void InstanceService();
// The window of another running instance with this class and title, as a proxy.
HWND FindOtherInstance(const char* className, const char* title);
// Asks the other instance to bring its window forward.
void ProxyRaise(HWND proxy);

// --- Other state reset by the headless backend ------------------------------------
void ResetAccelerators();
void ResetDialogs();
void ResetScreenBitmaps();
void ResetDisplay();
void ResetCursorCount();

// The thread id of the caller (Linux tid).
DWORD CurrentThreadId();
bool IsMainThread();

}  // namespace plat::detail
