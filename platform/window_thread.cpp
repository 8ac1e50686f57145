// The calls the game thread hands the window thread, the input the window
// thread hands the game thread, and the presenter's look at the page.
#include "platform/window_thread.h"

#include "platform/internal.h"
#include "platform/window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace plat::detail {
namespace {

// One mutex guards every field here. The three condition variables share it but stay apart, so
// that waking a waiting caller does not disturb a wait for input, and the other way round.
struct Link {
    std::mutex mutex;
    std::condition_variable callWaiting;   // the window thread waits for calls
    std::condition_variable callDone;      // a caller waits for its call
    std::condition_variable inputWaiting;  // the game thread waits for input
    std::deque<std::function<void()>> calls;
    // A caller's ticket is the value of handedOver just after its own call was queued, and the
    // call has run once run reaches that number. With both at 3, the next call gets ticket 4 and
    // its caller waits until run is at least 4.
    uint64_t handedOver = 0;  // calls handed over so far, and run so far
    uint64_t run = 0;
    std::thread::id windowThread;  // none while no window thread was made
    bool serving = false;          // the window thread serves calls
    std::deque<WindowInput> input;
};

Link& L() {
    static Link link;
    return link;
}

// How a call from this thread is carried out now (link mutex held).
enum class Route { Inline, HandOver, Drop };

// The window thread must get Inline for its own calls: if it queued one and waited, nobody would
// be left to run it.
Route RouteOf(const Link& link) {
    if (link.windowThread == std::thread::id() || link.windowThread == std::this_thread::get_id()) {
        return Route::Inline;
    }
    return link.serving ? Route::HandOver : Route::Drop;
}

}  // namespace

int RunGameThread(const std::function<int()>& game, const std::function<void()>& serve) {
    Link& link = L();
    {
        std::lock_guard<std::mutex> lock(link.mutex);
        // Set before the game thread starts. Otherwise the game's first calls would find no window
        // thread and run inline on the wrong thread.
        link.windowThread = std::this_thread::get_id();
        link.serving = true;
    }
    std::atomic<bool> ended{false};
    int result = 0;
    std::thread gameThread([&] {
        result = game();
        ended = true;
        std::lock_guard<std::mutex> lock(link.mutex);
        link.callWaiting.notify_all();
    });
    while (!ended) serve();
    gameThread.join();
    // Calls posted just before the game returned may still be queued. They are run while serving
    // is still true, because afterwards calls from other threads are dropped.
    RunWindowCalls();
    {
        std::lock_guard<std::mutex> lock(link.mutex);
        link.serving = false;
    }
    // Wakes a caller on a further thread whose call came in after the last run. Its wait also
    // tests serving, so it returns instead of waiting for good.
    link.callDone.notify_all();
    return result;
}

void CallOnWindowThread(const std::function<void()>& call) {
    Link& link = L();
    std::unique_lock<std::mutex> lock(link.mutex);
    switch (RouteOf(link)) {
        case Route::Inline:
            // The mutex is not recursive, and the call may itself come back into these functions,
            // so it must run unlocked.
            lock.unlock();
            call();
            return;
        case Route::Drop:
            return;
        case Route::HandOver:
            break;
    }
    link.calls.emplace_back(call);
    const uint64_t ticket = ++link.handedOver;
    link.callWaiting.notify_all();
    // Tested with >= because run grows by whole batches: it may jump from 4 to 7, passing ticket 5
    // without ever being equal to it.
    link.callDone.wait(lock, [&] { return link.run >= ticket || !link.serving; });
}

void PostToWindowThread(std::function<void()> call) {
    Link& link = L();
    std::unique_lock<std::mutex> lock(link.mutex);
    switch (RouteOf(link)) {
        case Route::Inline:
            lock.unlock();
            call();
            return;
        case Route::Drop:
            return;
        case Route::HandOver:
            break;
    }
    link.calls.push_back(std::move(call));
    // Posted calls are counted although nobody waits for them. Otherwise a later caller's ticket
    // would be too low and be met before its own call had run.
    ++link.handedOver;
    link.callWaiting.notify_all();
}

void RunWindowCalls(DWORD waitMs) {
    Link& link = L();
    std::deque<std::function<void()>> calls;
    {
        std::unique_lock<std::mutex> lock(link.mutex);
        if (link.calls.empty() && waitMs > 0) {
            link.callWaiting.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return !link.calls.empty(); });
        }
        // The whole batch is taken at once and run without the lock, so other threads can go on
        // queueing. What they add meanwhile is left for the next run.
        calls.swap(link.calls);
    }
    if (calls.empty()) return;
    for (auto& call : calls) call();
    {
        std::lock_guard<std::mutex> lock(link.mutex);
        // Raised only after the whole batch, so a waiting caller also waits for the calls queued
        // behind its own in that batch.
        link.run += calls.size();
    }
    link.callDone.notify_all();
}

void PushInput(const WindowInput& input) {
    Link& link = L();
    {
        std::lock_guard<std::mutex> lock(link.mutex);
        const bool move = input.kind == WindowInput::Kind::Mouse && input.message == WM_MOUSEMOVE;
        // Only the very last entry is replaced. Move, button, move stays three records, so the
        // button message keeps its place between the two positions.
        if (move && !link.input.empty() && link.input.back().kind == WindowInput::Kind::Mouse &&
            link.input.back().message == WM_MOUSEMOVE) {
            link.input.back() = input;
        } else {
            link.input.push_back(input);
        }
    }
    link.inputWaiting.notify_all();
}

std::optional<WindowInput> TakeInput() {
    Link& link = L();
    std::lock_guard<std::mutex> lock(link.mutex);
    if (link.input.empty()) return std::nullopt;
    WindowInput input = link.input.front();
    link.input.pop_front();
    return input;
}

bool WaitForInput(DWORD ms) {
    Link& link = L();
    std::unique_lock<std::mutex> lock(link.mutex);
    return link.inputWaiting.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !link.input.empty(); });
}

void PumpWindowInput() {
    // TakeInput releases the lock before the record is handled, so the handlers run unlocked.
    // Input pushed during the loop is handled in the same pump.
    while (std::optional<WindowInput> input = TakeInput()) {
        switch (input->kind) {
            case WindowInput::Kind::Mouse:
                MouseMessage(input->message, input->x, input->y);
                break;
            case WindowInput::Kind::Key:
                KeyInput(input->vk, input->down, input->chr, input->repeat);
                break;
            case WindowInput::Kind::Active:
                SetWindowActive(input->on, /*send=*/false);
                break;
            case WindowInput::Kind::Iconic:
                SetWindowIconic(input->on);
                break;
            case WindowInput::Kind::Close:
                // Posted rather than carried out here, so the window procedure sees the close
                // request in its turn and decides what happens.
                PostMessage(MainWindow(), WM_CLOSE, 0, 0);
                break;
        }
    }
}

bool TakeNewPage(uint64_t* shownVersion, std::vector<uint16_t>* out) {
    // Read first: a change made while the page is copied is taken again next time.
    const uint64_t version = PageVersion();
    if (version == *shownVersion) return false;
    switch (TryCopyPrimary(out)) {
        case PageCopy::Busy:
            // The version stays as it was, so the next look sees the same difference and tries
            // again.
            return false;
        case PageCopy::NoPrimary:
            out->assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
            break;
        case PageCopy::Copied:
            break;
    }
    *shownVersion = version;
    return true;
}

void ResetWindowThread() {
    Link& link = L();
    std::lock_guard<std::mutex> lock(link.mutex);
    link.calls.clear();
    // Both counters go back together, since tickets are compared with run.
    link.handedOver = 0;
    link.run = 0;
    link.windowThread = std::thread::id();
    link.serving = false;
    link.input.clear();
}

}  // namespace plat::detail
