// The Win32-like message queue of the game thread: posted messages in order
// (PostMessage from any thread), WM_QUIT, the pump that lets the backend turn
// device events or script steps into messages, timers, translation of key
// presses into WM_CHAR and dispatch to the window procedure.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/window.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace plat {
namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT interval;
    TIMERPROC proc;
    DWORD due;
    bool pending;  // a WM_TIMER of this timer waits in the queue
};

std::mutex gQueueMutex;
std::deque<MSG> gQueue;
std::vector<Timer> gTimers;  // game thread only
UINT_PTR gNextTimerId = 0x7F00;

bool TimeReached(DWORD now, DWORD due) { return static_cast<int32_t>(now - due) >= 0; }

bool Matches(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (m.message == WM_QUIT) return true;  // the quit message passes every filter
    if (hwnd && m.hwnd != hwnd) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

// `modifiers` -1: those held now.
void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t chr = 0, bool first = false,
          int modifiers = -1) {
    MSG m{};
    m.chr = chr;
    m.modifiers = modifiers < 0 ? detail::ModifiersHeld() : static_cast<BYTE>(modifiers);
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = backend::Now();
    POINT pt{};
    GetCursorPos(&pt);
    m.pt = pt;
    std::lock_guard<std::mutex> lock(gQueueMutex);
    // Moves of the mouse are not stored up, as on Windows: a move still
    // waiting at the end of the queue becomes this one.
    if (message == WM_MOUSEMOVE && !gQueue.empty() && gQueue.back().message == WM_MOUSEMOVE &&
        gQueue.back().hwnd == hwnd) {
        gQueue.back() = m;
        return;
    }
    if (first) {
        gQueue.push_front(m);
    } else {
        gQueue.push_back(m);
    }
}

void FireDueTimers() {
    DWORD now = backend::Now();
    for (Timer& t : gTimers) {
        if (!TimeReached(now, t.due)) continue;
        t.due = now + t.interval;
        if (t.pending) continue;  // one WM_TIMER waits at a time; missed firings are not kept
        t.pending = true;
        Post(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    }
}

// Everything a look at the queue does first: device events or the script,
// other instances' requests, due timers and the presentation.
void Pump() {
    backend::PumpEvents();
    detail::InstanceService();
    FireDueTimers();
    backend::Present();
}

bool Take(MSG* out, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    std::unique_lock<std::mutex> lock(gQueueMutex);
    auto it = std::find_if(gQueue.begin(), gQueue.end(),
                           [&](const MSG& m) { return Matches(m, hwnd, filterMin, filterMax); });
    if (it == gQueue.end()) return false;
    MSG m = *it;
    if (remove) gQueue.erase(it);
    lock.unlock();
    if (remove && m.message == WM_TIMER) {
        for (Timer& t : gTimers) {
            if (t.hwnd == m.hwnd && t.id == m.wParam) t.pending = false;
        }
    }
    if (out) *out = m;
    if (remove) backend::MessageTaken();
    return true;
}

}  // namespace

namespace detail {

void PostWithChar(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, uint32_t chr) {
    Post(hwnd, message, wParam, lParam, chr);
}

bool QueueEmpty() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    return gQueue.empty();
}

bool NextTimerDue(DWORD* due) {
    if (gTimers.empty()) return false;
    DWORD now = backend::Now();
    DWORD best = gTimers.front().due;
    for (const Timer& t : gTimers) {
        if (static_cast<int32_t>((t.due - now) - (best - now)) < 0) best = t.due;
    }
    if (due) *due = best;
    return true;
}

void KillWindowTimers(HWND hwnd) {
    std::erase_if(gTimers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

void ResetQueue() {
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        gQueue.clear();
    }
    gTimers.clear();
    gNextTimerId = 0x7F00;
}

}  // namespace detail

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    Pump();
    return Take(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    for (;;) {
        Pump();
        MSG m{};
        if (Take(&m, hwnd, filterMin, filterMax, /*remove=*/true)) {
            if (msg) *msg = m;
            return m.message == WM_QUIT ? FALSE : TRUE;
        }
        // Nothing yet: wait at most until the next timer is due.
        DWORD wait = 10;
        DWORD due = 0;
        if (detail::NextTimerDue(&due)) {
            DWORD now = backend::Now();
            DWORD left = TimeReached(now, due) ? 0 : due - now;
            wait = std::min(wait, left);
        }
        backend::Idle(wait);
    }
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Post(hwnd, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) { Post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->chr == 0) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    // The character comes next, before input already queued (the key's
    // release), as posted messages go before input on Windows.
    Post(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, msg->chr, msg->lParam, 0, /*first=*/true,
         msg->modifiers);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, backend::Now());
        return 0;
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(hwnd) || hwnd->kind != HWND__::Kind::Main || !hwnd->proc) return 0;
    return hwnd->proc(hwnd, message, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
    if (!hwnd) id = ++gNextTimerId;  // a thread timer gets an id of its own
    DWORD now = backend::Now();
    for (Timer& t : gTimers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = ms;
            t.proc = proc;
            t.due = now + ms;
            return id ? id : 1;
        }
    }
    gTimers.push_back(Timer{hwnd, id, ms, proc, now + ms, false});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto before = gTimers.size();
    std::erase_if(gTimers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (gTimers.size() == before) return FALSE;
    // A WM_TIMER already queued for it is dropped too.
    std::lock_guard<std::mutex> lock(gQueueMutex);
    std::erase_if(gQueue, [&](const MSG& m) { return m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == id; });
    return TRUE;
}

}  // namespace plat
