// The real clock: milliseconds of the monotonic clock and real sleeps.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace plat {

DWORD timeGetTime() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

void Sleep(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

int64_t CurrentUnixTime() { return static_cast<int64_t>(std::time(nullptr)); }

}  // namespace plat
