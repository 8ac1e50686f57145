/*
 * Runs a function on a thread that can be ended in the middle of a sleep. The body has to loop on
 * Pause and return when that gives false, because Stop joins the thread and waits for it.
 */
#include "foundation/worker_thread.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace {

std::mutex gWorkersMutex;
std::vector<WorkerThread*> gWorkers;

void StopAllWorkers() {
    std::vector<WorkerThread*> workers;
    {
        std::lock_guard<std::mutex> lock(gWorkersMutex);
        // Stop may wait for a thread to finish, so it is called on a copy with the list lock
        // released.
        workers = gWorkers;
    }
    for (WorkerThread* worker : workers) worker->Stop();
}

void StopAtExit(WorkerThread* worker) {
    static const bool registered = std::atexit(StopAllWorkers) == 0;
    (void)registered;
    std::lock_guard<std::mutex> lock(gWorkersMutex);
    for (WorkerThread* known : gWorkers) {
        if (known == worker) return;
    }
    gWorkers.push_back(worker);
}

}  // namespace

bool WorkerThread::Start(std::function<void()> body) {
    if (thread_.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Still set from an earlier Stop, the flag would end a restarted body at its first Pause.
        stop_ = false;
    }
    StopAtExit(this);
    try {
        thread_ = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThread::Stop() {
    if (!thread_.joinable()) return;
    {
        // Set under the lock Pause tests it with, so the wake cannot fall between that test and
        // the sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool WorkerThread::Pause(std::chrono::milliseconds pause) {
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_for(lock, pause, [this] { return stop_; });
}
