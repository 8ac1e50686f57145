// The window class registry, the one game window and its activation, the
// input state the pumps keep (mouse position, keys held), the system cursor
// count and the display capabilities.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/window.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace plat {
namespace {

// Registered classes and the windows made from them. Each class's lpszClassName points into
// classNames, whose map nodes do not move when other names are added.
struct WindowState {
    std::map<std::string, WNDCLASS> classes;
    std::map<std::string, std::string> classNames;  // storage of the names the classes point at
    // Every window ever made stays allocated, so a stale handle is never a
    // dangling pointer.
    std::vector<std::unique_ptr<HWND__>> windows;
    // Still points at the window after DestroyWindow, so readers must check alive as well, as
    // MainWindow and MainIfAlive do.
    HWND main = nullptr;
};

WindowState& State() {
    static WindowState state;
    return state;
}

// The last recorded mouse position. It is atomic, so reading it on another thread than the
// writer's is no data race.
std::atomic<int> gCursorX{0};
std::atomic<int> gCursorY{0};
// Indexed by virtual key, with the mouse buttons at 1 and 2. Entry 0 stays false because
// SetKeyDown rejects it.
std::array<std::atomic<bool>, 256> gKeys{};
// The cursor counts as visible while this is 0 or more, so the starting value means shown.
int gCursorCount = 0;

// Looks the pointer up among the windows made here before reading through it, so an unknown handle
// gives false without being dereferenced.
bool Alive(HWND hwnd) {
    if (!hwnd) return false;
    for (const auto& w : State().windows) {
        if (w.get() == hwnd) return w->alive;
    }
    return false;
}

// Compares with the current main window before reading alive, so a handle to an earlier window or
// a proxy yields null.
HWND__* MainIfAlive(HWND hwnd) { return hwnd && hwnd == State().main && hwnd->alive ? hwnd : nullptr; }

}  // namespace

namespace detail {

HWND MainWindow() { return State().main && State().main->alive ? State().main : nullptr; }

// Does nothing without a live window, or when the state is unchanged and always is false. The flag
// changes before the messages go out, so a handler that asks GetForegroundWindow sees the new
// state. Sent or posted, the order is the same: application, window, then focus.
void SetWindowActive(bool active, bool send, bool always) {
    HWND hwnd = MainWindow();
    if (!hwnd || (hwnd->active == active && !always)) return;
    hwnd->active = active;
    // The one window takes the keyboard focus with the activation and loses it with it.
    const UINT focus = active ? WM_SETFOCUS : WM_KILLFOCUS;
    if (send) {
        SendMessage(hwnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
        SendMessage(hwnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        SendMessage(hwnd, focus, 0, 0);
    } else {
        PostMessage(hwnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
        PostMessage(hwnd, WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
        PostMessage(hwnd, focus, 0, 0);
    }
}

void SetWindowIconic(bool iconic) {
    if (HWND hwnd = MainWindow()) hwnd->iconic = iconic;
}

// Records the position before the message is posted, so GetCursorPos already agrees when the
// message is handled. MouseMessage alone leaves the recorded position as it was.
void MouseInput(UINT message, int x, int y) {
    SetCursorPosition(x, y);
    MouseMessage(message, x, y);
}

void MouseMessage(UINT message, int x, int y) {
    // VK_LBUTTON and VK_RBUTTON are 1 and 2.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) SetKeyDown(0x01, message == WM_LBUTTONDOWN);
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) SetKeyDown(0x02, message == WM_RBUTTONDOWN);
    // The flags are read after the button state changed: WM_LBUTTONDOWN carries MK_LBUTTON and
    // WM_LBUTTONUP no longer does. Coordinates keep their sign in 16 bits, so (-1, 5) packs to
    // 0x0005FFFF and GET_X_LPARAM gives -1 back.
    PostMessage(MainWindow(), message, MouseKeyFlags(), MAKELPARAM(x, y));
}

void KeyInput(WORD vk, bool down, uint32_t chr, bool repeat) {
    SetKeyDown(vk, down);
    // When Alt itself is released, SetKeyDown has just cleared it, so the second test is what
    // still makes that release a WM_SYSKEYUP with bit 29 set.
    const bool alt = IsKeyDown(VK_MENU) || (vk == VK_MENU && !down);
    // F10 is a system key even without Alt; bit 29 then stays clear.
    const bool sys = alt || vk == VK_F10;
    // lParam: repeat count 1, bit 29 Alt held, bit 30 key was down, bit 31 released.
    LPARAM lParam = 1;
    if (alt) lParam |= LPARAM{1} << 29;
    // A release always reports the key as previously down, so letting go of a plain key gives
    // 0xC0000001.
    if (repeat || !down) lParam |= LPARAM{1} << 30;
    // Going through an unsigned 32-bit value keeps bit 31 from spreading into the upper half of a
    // 64-bit LPARAM.
    if (!down) lParam |= static_cast<LPARAM>(static_cast<uint32_t>(1u << 31));
    UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // The character travels with the press only; a release passes 0.
    PostWithChar(MainWindow(), message, vk, lParam, down ? chr : 0);
}

void SetCursorPosition(int x, int y) {
    gCursorX.store(x);
    gCursorY.store(y);
}

// Codes outside 1-255 are ignored here and read as up in IsKeyDown, so callers need no range check
// of their own.
void SetKeyDown(int vk, bool down) {
    if (vk > 0 && vk < 256) gKeys[static_cast<size_t>(vk)].store(down);
}

bool IsKeyDown(int vk) { return vk > 0 && vk < 256 && gKeys[static_cast<size_t>(vk)].load(); }

// Releases the mouse buttons too, since they share the array. No key-up messages are posted.
void ClearKeys() {
    for (auto& k : gKeys) k.store(false);
}

WPARAM MouseKeyFlags() {
    WPARAM flags = 0;
    if (IsKeyDown(0x01)) flags |= MK_LBUTTON;
    if (IsKeyDown(0x02)) flags |= MK_RBUTTON;
    if (IsKeyDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// The accelerator form of the held keys: Ctrl and Alt together give 0x08 | 0x10 = 0x18. Unlike
// MouseKeyFlags it includes Alt and leaves out the mouse buttons.
BYTE ModifiersHeld() {
    BYTE held = 0;
    if (IsKeyDown(VK_SHIFT)) held |= FSHIFT;
    if (IsKeyDown(VK_CONTROL)) held |= FCONTROL;
    if (IsKeyDown(VK_MENU)) held |= FALT;
    return held;
}

void ResetWindows() {
    // Old windows stay allocated, dead, so a handle kept from before is never dangling.
    auto& st = State();
    // The windows are only marked dead: no WM_DESTROY is delivered and the backend is not called.
    for (auto& w : st.windows) w->alive = false;
    // Cleared before classNames, because the classes hold pointers into those strings.
    st.classes.clear();
    st.classNames.clear();
    st.main = nullptr;
    SetCursorPosition(0, 0);
    ClearKeys();
}

void ResetCursorCount() { gCursorCount = 0; }

DWORD CurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }

// On Linux the first thread's id equals the process id. The answer cannot change for a thread, so
// each thread works it out once and keeps it.
bool IsMainThread() {
    thread_local const bool main = CurrentThreadId() == static_cast<DWORD>(getpid());
    return main;
}

}  // namespace detail

// Returns the number of registered classes after adding this one, or 0 when a name or window
// procedure is missing or the name is taken.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    auto& st = State();
    std::string name = wc->lpszClassName;
    if (st.classes.count(name)) return 0;  // already registered
    st.classNames[name] = name;
    WNDCLASS copy = *wc;
    // The copy must not keep the caller's pointer, which may go away after the call.
    // UnregisterClass leaves the stored name in place, and registering the name again reuses it.
    copy.lpszClassName = st.classNames[name].c_str();
    copy.lpszMenuName = nullptr;
    st.classes[name] = copy;
    return static_cast<ATOM>(st.classes.size());
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
    if (!className) return FALSE;
    auto& st = State();
    // Only a live window blocks removal; once it is destroyed its class can go. The window keeps
    // its own copy of the procedure.
    if (HWND w = detail::MainWindow(); w && w->className == className) return FALSE;  // still in use
    return st.classes.erase(className) ? TRUE : FALSE;
}

// Only the class name and title are used; styles, position, size and the remaining arguments are
// ignored. One live window is allowed at a time, and another can be made after DestroyWindow.
HWND CreateWindowEx(DWORD, const char* className, const char* title, DWORD, int, int, int, int, HWND, void*, HINSTANCE,
                    void*) {
    auto& st = State();
    if (!className || detail::MainWindow()) return nullptr;
    auto it = st.classes.find(className);
    if (it == st.classes.end()) return nullptr;
    // Asked before anything is recorded, so a backend failure leaves the window list and main
    // untouched.
    if (!backend::WindowCreated(title ? title : "")) return nullptr;
    auto w = std::make_unique<HWND__>();
    w->kind = HWND__::Kind::Main;
    w->className = className;
    w->title = title ? title : "";
    w->proc = it->second.lpfnWndProc;
    w->threadId = detail::CurrentThreadId();
    w->processId = static_cast<DWORD>(getpid());
    // Taken before the move below, which empties the unique_ptr but leaves the object at the same
    // address.
    HWND hwnd = w.get();
    st.windows.push_back(std::move(w));
    st.main = hwnd;
    detail::InstanceListen(hwnd->className.c_str(), hwnd->title.c_str());
    // Sent last, when main is already set, so the handler can use functions that look up the main
    // window.
    SendMessage(hwnd, WM_CREATE, 0, 0);
    return hwnd;
}

// For the main window the result is whether it was visible before the call, not whether the call
// worked. A proxy is only raised, for the three showing commands, and gives TRUE for every
// command.
BOOL ShowWindow(HWND hwnd, int cmd) {
    if (hwnd && hwnd->kind == HWND__::Kind::Proxy) {
        if (cmd == SW_RESTORE || cmd == SW_SHOW || cmd == SW_SHOWNORMAL) detail::ProxyRaise(hwnd);
        return TRUE;
    }
    HWND__* w = MainIfAlive(hwnd);
    if (!w) return FALSE;
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    switch (cmd) {
        case SW_HIDE:
            // In each case the flags and the backend are updated before the activation messages,
            // so handlers find the new state in place.
            w->visible = false;
            backend::WindowShown(cmd);
            detail::SetWindowActive(/*active=*/false, /*send=*/true);
            break;
        case SW_MINIMIZE:
            // A minimised window still counts as visible; the iconic flag tells it apart.
            w->visible = true;
            w->iconic = true;
            backend::WindowShown(cmd);
            detail::SetWindowActive(/*active=*/false, /*send=*/true);
            break;
        default:  // SW_SHOW, SW_SHOWNORMAL, SW_RESTORE and the rest show and activate
            w->visible = true;
            w->iconic = false;
            backend::WindowShown(cmd);
            detail::SetWindowActive(/*active=*/true, /*send=*/true);
            break;
    }
    return wasVisible;
}

// Sends WM_PAINT on every call for the live main window, whether or not anything changed.
BOOL UpdateWindow(HWND hwnd) {
    if (!MainIfAlive(hwnd)) return FALSE;
    SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL DestroyWindow(HWND hwnd) {
    HWND__* w = MainIfAlive(hwnd);
    if (!w) return FALSE;
    // Marked first: the WM_DESTROY handler may call DestroyWindow again.
    w->alive = false;
    // Cleared directly, so no deactivation or focus messages are sent during destruction.
    w->active = false;
    detail::KillWindowTimers(hwnd);
    detail::InstanceStop();
    // Called directly, with the window already marked dead; MainWindow returns null inside the
    // handler, while hwnd itself remains readable.
    if (w->proc) w->proc(hwnd, WM_DESTROY, 0, 0);
    backend::WindowDestroyed();
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    // Proxies are never added to the window list, so Alive would deny them.
    if (hwnd && hwnd->kind == HWND__::Kind::Proxy) return TRUE;
    return Alive(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    HWND__* w = MainIfAlive(hwnd);
    return w && w->iconic ? TRUE : FALSE;
}

// Null whenever the game's window is not active, whichever other window is in front. GetFocus
// gives the same answer because focus follows activation here.
HWND GetForegroundWindow() {
    HWND w = detail::MainWindow();
    return w && w->active ? w : nullptr;
}

HWND GetFocus() { return GetForegroundWindow(); }

BOOL SetForegroundWindow(HWND hwnd) {
    if (hwnd && hwnd->kind == HWND__::Kind::Proxy) {
        detail::ProxyRaise(hwnd);
        return TRUE;
    }
    if (!MainIfAlive(hwnd)) return FALSE;
    // Only asks the backend to raise the window; the active flag is not changed here.
    backend::RaiseWindow();
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetForegroundWindow(hwnd); }

HWND GetLastActivePopup(HWND hwnd) { return hwnd; }

// A destroyed main window gives 0 for both ids. A proxy is not checked for being alive and reports
// the ids stored in it.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    if (!hwnd || (hwnd->kind == HWND__::Kind::Main && !Alive(hwnd))) {
        if (processId) *processId = 0;
        return 0;
    }
    if (processId) *processId = hwnd->processId;
    return hwnd->threadId;
}

DWORD GetCurrentThreadId() { return detail::CurrentThreadId(); }

// Both names are required and must match exactly. This process's own live window is tried before
// other instances.
HWND FindWindow(const char* className, const char* title) {
    if (!className || !title) return nullptr;
    if (HWND w = detail::MainWindow(); w && w->className == className && w->title == title) return w;
    return detail::FindOtherInstance(className, title);
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    pt->x = gCursorX.load();
    pt->y = gCursorY.load();
    return TRUE;
}

// Only the top bit is ever set, which makes the result negative while the key is held; no toggle
// state is reported.
int16_t GetKeyState(int vk) { return detail::IsKeyDown(vk) ? static_cast<int16_t>(0x8000) : 0; }

int ShowCursor(BOOL show) {
    int before = gCursorCount;
    gCursorCount += show ? 1 : -1;
    // The backend is told only when the count crosses between -1 and 0. Two hides from 0 reach -2
    // with one call, and it takes two shows to bring the cursor back.
    if ((before >= 0) != (gCursorCount >= 0)) backend::CursorVisible(gCursorCount >= 0);
    return gCursorCount;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    return backend::MessageBox(owner, text ? text : "", caption ? caption : "", type);
}

int GetDeviceCaps(int index) { return backend::DeviceCaps(index); }

}  // namespace plat
