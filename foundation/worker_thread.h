// A background thread that sleeps between passes and ends on request: the
// cursor thread and the turn clock thread are two of these.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { Stop(); }

    bool Running() const { return thread_.joinable(); }
    // Starts `body` on a new thread unless one runs; false when the thread
    // cannot be created. A program that returns from main without its orderly
    // exit still stops the thread before the statics it uses go.
    bool Start(std::function<void()> body);
    // Asks the thread to end and returns once it has.
    void Stop();
    // Sleeps up to `pause`; false once the thread is asked to end.
    bool Pause(std::chrono::milliseconds pause);

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};
