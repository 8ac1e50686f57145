// The headless backend: a virtual clock, scripted input turned into messages
// one step per pump, message boxes answered from a queue and recorded,
// injected display faults, lost surfaces on request, the exit hook, a
// simulated other instance, and the page presented, for tests that look.
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/internal.h"
#include "platform/window.h"
#include "platform/window_thread.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

namespace plat {
namespace {

// With a script that has run out, the scripted player closes the window after
// this much virtual time without anything happening, so runs always end.
constexpr DWORD kIdleCloseMs = 10000;

struct Step {
    enum class Kind { Mouse, Key, Modifiers, Wait, Activate, Close } kind;
    UINT message = 0;  // Mouse
    int x = 0;
    int y = 0;
    WORD vk = 0;  // Key
    bool down = false;
    uint32_t chr = 0;
    bool shift = false;  // Modifiers
    bool ctrl = false;
    bool alt = false;
    DWORD ms = 0;  // Wait
    bool active = false;
};

struct Fault {
    std::string call;
    int occurrence;
    HRESULT result;
};

struct HeadlessState {
    std::deque<Step> script;
    bool scriptGiven = false;  // a step was ever queued since Reset
    bool waitStarted = false;
    DWORD waitStart = 0;
    DWORD idleSince = 1000;
    bool closePosted = false;
    bool quitPosted = false;
    std::deque<int> answers;
    std::vector<headless::BoxRecord> boxes;
    int depth = 16;
    bool palette = false;
    std::vector<Fault> faults;
    std::map<std::string, int> calls;
    headless::ExitHook exitHook = nullptr;
    std::unique_ptr<HWND__> otherInstance;
    std::vector<std::unique_ptr<HWND__>> retired;  // earlier simulated instances, kept so no handle dangles
    int raiseRequests = 0;
    // The picture shown: copied from the primary surface only when asked
    // for, since a copy at every pump of a drawing game costs more than the
    // drawing; presentDue says a pump has presented a newer page since.
    std::vector<uint16_t> visible;
    uint64_t visibleVersion = ~uint64_t{0};
    bool presentDue = false;
    std::string folder;
    headless::DriverHook driver = nullptr;
};

std::atomic<DWORD> gClock{1000};
std::atomic<unsigned> gLostEpoch{0};
// The wall clock: this many seconds since 1970 when the virtual clock read 0.
constexpr int64_t kDefaultUnixTime = 946684800;  // 1 January 2000
std::atomic<int64_t> gUnixTimeBase{kDefaultUnixTime};
// Set: the wall clock stands at gUnixTimeBase.
std::atomic<bool> gUnixTimeStill{false};
// Set: every Sleep of the main thread also sleeps a real millisecond.
std::atomic<bool> gPacedWaits{false};
unsigned gLostCounter = 0;

HeadlessState& St() {
    static HeadlessState state;
    return state;
}

void Queue(const Step& s) {
    St().script.push_back(s);
    St().scriptGiven = true;
}

void Activity() {
    St().idleSince = gClock.load();
    St().closePosted = false;
    St().quitPosted = false;
}

void RunStep(const Step& s) {
    switch (s.kind) {
        case Step::Kind::Mouse:
            detail::MouseInput(s.message, s.x, s.y);
            break;
        case Step::Kind::Key:
            detail::KeyInput(s.vk, s.down, s.chr, /*repeat=*/false);
            break;
        case Step::Kind::Modifiers:
            detail::SetKeyDown(VK_SHIFT, s.shift);
            detail::SetKeyDown(VK_CONTROL, s.ctrl);
            detail::SetKeyDown(VK_MENU, s.alt);
            break;
        case Step::Kind::Activate:
            detail::SetWindowActive(s.active, /*send=*/false, /*always=*/true);
            break;
        case Step::Kind::Close:
            PostMessage(detail::MainWindow(), WM_CLOSE, 0, 0);
            break;
        case Step::Kind::Wait:
            break;
    }
}

// The scripted player has nothing more to do: close the window, and end the
// run with WM_QUIT when the window outlives that.
void GiveUp() {
    auto& st = St();
    HWND w = detail::MainWindow();
    if (w && !st.closePosted) {
        st.closePosted = true;
        PostMessage(w, WM_CLOSE, 0, 0);
    } else if (!st.quitPosted) {
        st.quitPosted = true;
        PostQuitMessage(0);
    }
}

bool SameName(const HWND__& w, const char* className, const char* title) {
    return w.className == className && w.title == title;
}

}  // namespace

// --- Clock -------------------------------------------------------------------------------

// Only the main thread moves the clock, so the program's other threads (the
// cursor, the turn clock) cannot change what the main thread sees.
DWORD timeGetTime() { return detail::IsMainThread() ? gClock.fetch_add(1) : gClock.load(); }

void Sleep(DWORD ms) {
    if (detail::IsMainThread()) {
        gClock.fetch_add(ms);
        if (ms == 0) {
            std::this_thread::yield();
        } else if (gPacedWaits.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return;
    }
    // Other threads wait a little for real and leave the clock to the main thread.
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The wall clock follows the virtual one, so that whatever the game seeds
// from the time (the dice at start-up, a local game's attacks) is the same
// on every run.
int64_t CurrentUnixTime() { return gUnixTimeBase.load() + (gUnixTimeStill.load() ? 0 : gClock.load() / 1000); }

// --- Backend -------------------------------------------------------------------------------

namespace backend {

bool WindowCreated(const char*) { return true; }
void WindowShown(int) {}
void WindowDestroyed() {}
void RaiseWindow() {}
void RaiseRequested() { ++St().raiseRequests; }

HWND SimulatedInstance(const char* className, const char* title) {
    auto& other = St().otherInstance;
    return other && SameName(*other, className, title) ? other.get() : nullptr;
}

// The driver's turn; true while it has more to do.
bool DriverBusy() {
    auto& st = St();
    return st.driver != nullptr && detail::IsMainThread() && st.driver();
}

void PumpEvents() {
    auto& st = St();
    const bool driving = DriverBusy();
    if (!st.script.empty()) {
        const Step s = st.script.front();
        if (s.kind == Step::Kind::Wait) {
            if (!st.waitStarted) {
                st.waitStarted = true;
                st.waitStart = gClock.load();
            }
            if (gClock.load() - st.waitStart < s.ms) return;
            st.waitStarted = false;
        }
        st.script.pop_front();
        Activity();
        RunStep(s);
        return;
    }
    DWORD due = 0;
    if (driving) {
        st.idleSince = gClock.load();
        return;
    }
    if (st.scriptGiven && detail::QueueEmpty() && !detail::NextTimerDue(&due) &&
        gClock.load() - st.idleSince >= kIdleCloseMs) {
        st.idleSince = gClock.load();
        GiveUp();
    }
}

void Idle(DWORD) {
    auto& st = St();
    if (!st.script.empty()) {
        const Step& s = st.script.front();
        if (s.kind == Step::Kind::Wait && st.waitStarted) {
            DWORD end = st.waitStart + s.ms;
            if (static_cast<int32_t>(end - gClock.load()) > 0) gClock.store(end);
        }
        return;
    }
    DWORD due = 0;
    if (detail::NextTimerDue(&due)) {
        if (static_cast<int32_t>(due - gClock.load()) > 0) gClock.store(due);
        return;
    }
    if (st.driver != nullptr) {
        // Waiting on the driver, or on other processes it waits for.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    GiveUp();
}

void MessageTaken() { St().idleSince = gClock.load(); }

void Present() {
    auto& st = St();
    if (detail::PageVersion() != st.visibleVersion) st.presentDue = true;
}

void PaintPixels(const uint16_t* pixels, int width, int height) {
    auto& st = St();
    st.visible.assign(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
    for (int y = 0; y < std::min(height, detail::kScreenHeight); ++y) {
        std::copy_n(pixels + static_cast<size_t>(y) * width, std::min(width, detail::kScreenWidth),
                    st.visible.begin() + static_cast<ptrdiff_t>(y) * detail::kScreenWidth);
    }
    st.visibleVersion = detail::PageVersion();
    st.presentDue = false;
}

int MessageBox(HWND, const char* text, const char* caption, UINT type) {
    auto& st = St();
    int answer = (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    if (!st.answers.empty()) {
        answer = st.answers.front();
        st.answers.pop_front();
    }
    st.boxes.push_back(headless::BoxRecord{caption, text, type, answer});
    std::fprintf(stderr, "MessageBox \"%s\": %s -> %d\n", caption, text, answer);
    return answer;
}

void CursorVisible(bool) {}

int DeviceCaps(int index) {
    if (index == BITSPIXEL) return St().depth;
    if (index == RASTERCAPS) return St().palette ? RC_PALETTE : 0;
    return 0;
}

DWORD Now() { return gClock.load(); }

HRESULT DisplayCall(const char* call) {
    auto& st = St();
    int n = ++st.calls[call];
    for (const Fault& f : st.faults) {
        if (f.call == call && f.occurrence == n) return f.result;
    }
    return DD_OK;
}

unsigned LostEpoch() { return gLostEpoch.load(); }

std::string ProgramPath() {
    if (!St().folder.empty()) {
        std::string folder = St().folder;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return folder + "/velmar";
    }
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

void BeforeExit(int code) {
    if (St().exitHook) St().exitHook(code);
}

}  // namespace backend

// --- Controls of tests and scripted runs ----------------------------------------------------

namespace headless {

void Reset() {
    detail::InstanceStop();
    detail::ResetQueue();
    detail::ResetWindows();
    detail::ResetAccelerators();
    detail::ResetDialogs();
    detail::ResetScreenBitmaps();
    detail::ResetDisplay();
    detail::ResetCursorCount();
    detail::ResetWindowThread();
    auto retired = std::move(St().retired);
    if (St().otherInstance) retired.push_back(std::move(St().otherInstance));
    St() = HeadlessState{};
    St().retired = std::move(retired);
    gClock.store(1000);
    gLostEpoch.store(0);
    gUnixTimeBase.store(kDefaultUnixTime);
    gUnixTimeStill.store(false);
    gPacedWaits.store(false);
}

void SetProgramFolder(const std::string& folder) { St().folder = folder; }

void SetClock(DWORD ms) {
    gClock.store(ms);
    Activity();
}

DWORD Clock() { return gClock.load(); }

void HoldUnixTime(int64_t seconds) {
    gUnixTimeBase.store(seconds);
    gUnixTimeStill.store(true);
}

void MoveMouse(int x, int y) { Queue(Step{.kind = Step::Kind::Mouse, .message = WM_MOUSEMOVE, .x = x, .y = y}); }

void ButtonDown(int x, int y, bool right) {
    Queue(Step{.kind = Step::Kind::Mouse, .message = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, .x = x, .y = y});
}

void ButtonUp(int x, int y, bool right) {
    Queue(Step{.kind = Step::Kind::Mouse, .message = right ? WM_RBUTTONUP : WM_LBUTTONUP, .x = x, .y = y});
}

void Click(int x, int y, bool right) {
    MoveMouse(x, y);
    ButtonDown(x, y, right);
    ButtonUp(x, y, right);
}

void KeyDown(WORD vk, uint32_t chr) { Queue(Step{.kind = Step::Kind::Key, .vk = vk, .down = true, .chr = chr}); }

void KeyUp(WORD vk) { Queue(Step{.kind = Step::Kind::Key, .vk = vk, .down = false}); }

void Press(WORD vk, uint32_t chr) {
    KeyDown(vk, chr);
    KeyUp(vk);
}

void SetModifiers(bool shift, bool ctrl, bool alt) {
    Queue(Step{.kind = Step::Kind::Modifiers, .shift = shift, .ctrl = ctrl, .alt = alt});
}

void WaitMs(DWORD ms) { Queue(Step{.kind = Step::Kind::Wait, .ms = ms}); }

void Activate(bool active) { Queue(Step{.kind = Step::Kind::Activate, .active = active}); }

void CloseWindow() { Queue(Step{.kind = Step::Kind::Close}); }

bool ScriptDone() { return St().script.empty(); }

void AnswerMessageBox(int answer) { St().answers.push_back(answer); }

const std::vector<BoxRecord>& MessageBoxes() { return St().boxes; }

void SetDisplayDepth(int bitsPerPixel, bool palette) {
    St().depth = bitsPerPixel;
    St().palette = palette;
}

void SetSurfacesLost(bool lost) { gLostEpoch.store(lost ? ++gLostCounter : 0); }

void FailDisplayCall(const char* call, int occurrence, HRESULT result) {
    if (call) St().faults.push_back(Fault{call, occurrence, result});
}

void SetExitHook(ExitHook hook) { St().exitHook = hook; }

void SetDriver(DriverHook hook) { St().driver = hook; }

void PaceWaits(bool on) { gPacedWaits.store(on); }

void ThrowOnExit() {
    SetExitHook([](int code) { throw ExitCalled{code}; });
}

void SimulateOtherInstance(const std::string& className, const std::string& title) {
    auto w = std::make_unique<HWND__>();
    w->kind = HWND__::Kind::Proxy;
    w->className = className;
    w->title = title;
    // Some thread of some other process: never one of this process.
    w->threadId = 1;
    w->processId = 1;
    if (St().otherInstance) St().retired.push_back(std::move(St().otherInstance));
    St().otherInstance = std::move(w);
}

int RaiseRequests() { return St().raiseRequests; }

std::vector<uint16_t> VisiblePage() {
    auto& st = St();
    if (st.presentDue) {
        const uint64_t version = detail::PageVersion();
        if (detail::CopyPrimary(&st.visible)) st.visibleVersion = version;
        st.presentDue = false;
    }
    return st.visible;
}

}  // namespace headless
}  // namespace plat
