#include "foundation/turn_clock.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/text_draw.h"
#include "foundation/worker_thread.h"
#include "net/session.h"
#include "platform/clock.h"
#include "world/turns.h"
#include "world/units.h"

#include <chrono>
#include <mutex>

std::atomic<int32_t> gClockMinutes{0};
std::atomic<int32_t> gClockSeconds{0};
std::atomic<int32_t> gClockArmed{0};
std::atomic<uint32_t> gClockLastTick{0};
std::atomic<uint8_t> gClockTimeOut{0};
std::atomic<int16_t> gClockHeldButton{-1};
std::atomic<uint8_t> gClockStarted{0};
std::atomic<uint8_t> gClockChanged{0};

namespace {

constexpr uint32_t kSecondMs = 1000;
constexpr DWORD kCountPause = 1000;
constexpr DWORD kNewButtonPause = 400;
constexpr DWORD kSameButtonPause = 100;
constexpr int16_t kClockTextBox = 3;

// InitTime and a counted step read and write the values together.
std::mutex sClockMutex;

// The game state the thread tests, handed over by the main thread
// (ShowTurnClock), which alone owns the game globals.
std::atomic<bool> sLocalTurnInNetworkGame{false};
std::atomic<int16_t> sHotSpotCount{0};

WorkerThread sClock;

// Hands the thread the game state it tests; main thread only.
void PublishTurnState() {
    sLocalTurnInNetworkGame = gNetworkGame != 0 && gActivePlayer == gWhichPlayerAmI;
    sHotSpotCount = gHotSpotCount;
}

bool IsBattleMapMode(int32_t mode) {
    return mode == GAME_DEPLOY_VIEW || mode == GAME_MAIN || mode == GAME_MANEUVER_TARGET || mode == GAME_POWER_TARGET;
}

bool IsWaitCursorShown() {
    const int16_t frame = gCursorFrame;
    return frame >= kCursorWaitFirst && frame <= kCursorWaitLast;
}

TurnClock LoadClock() { return TurnClock{gClockMinutes, gClockSeconds, gClockArmed, gClockLastTick, gClockTimeOut}; }

void StoreClock(const TurnClock& clock) {
    gClockMinutes = clock.minutes;
    gClockSeconds = clock.seconds;
    gClockArmed = clock.armed;
    gClockLastTick = clock.lastTick;
    if (clock.timeOut) gClockTimeOut = 1;
}

}  // namespace

bool StepTurnClock(TurnClock* clock, uint32_t now) {
    if (clock == nullptr || clock->armed == 0) return false;
    if (clock->lastTick == 0) clock->lastTick = now;
    // Unsigned differences, so the wrap of the millisecond counter does not matter.
    const uint32_t elapsed = now - clock->lastTick;
    if (elapsed <= kSecondMs) return false;
    // The rest of a second is dropped.
    clock->lastTick = now;
    clock->seconds -= static_cast<int32_t>(elapsed / kSecondMs);
    // A long stall (the wait cursor) may take off more than a minute: borrow
    // as many minutes as it takes, so the seconds part stays 0..59.
    while (clock->seconds < 0) {
        clock->minutes -= 1;
        clock->seconds += 60;
    }
    if (clock->minutes < 0) {
        clock->timeOut = 1;
        clock->armed = 0;
    }
    return true;
}

DWORD TurnClockPass(uint32_t now, DWORD pause) {
    // The count goes on while the window is inactive: a player who switches
    // away cannot stop his own turn limit.
    if (IsWaitCursorShown()) return pause;

    if (sLocalTurnInNetworkGame) {
        std::lock_guard<std::mutex> lock(sClockMutex);
        if (gClockArmed != 0) {
            TurnClock clock = LoadClock();
            if (StepTurnClock(&clock, now)) gClockChanged = 1;
            StoreClock(clock);
            pause = kCountPause;
        }
    }

    const int16_t button = gHotSpotIx;
    if (gLeftButtonDown && button >= 0 && button < sHotSpotCount) {
        pause = button != gClockHeldButton.exchange(button) ? kNewButtonPause : kSameButtonPause;
    } else {
        gClockHeldButton = -1;
    }
    return pause;
}

DWORD ClockThreadProc(HWND) {
    {
        std::lock_guard<std::mutex> lock(sClockMutex);
        gClockLastTick = plat::timeGetTime();
    }
    DWORD pause = kCountPause;
    do {
        pause = TurnClockPass(plat::timeGetTime(), pause);
    } while (sClock.Pause(std::chrono::milliseconds(pause)));
    return 1;
}

void StartClockThread(HWND window) {
    if (gClockStarted.exchange(1)) return;
    // Without the thread there is no clock and no time-out.
    if (!sClock.Start([window] { ClockThreadProc(window); })) gClockStarted = 0;
}

void StopClockThread() {
    sClock.Stop();
    gClockStarted = 0;
}

void InitTime(uint32_t seconds) {
    DebugLog(kLogNotes, "Calling InitTime( %d ) (gActivePlayer = %d, gWhichPlayerAmI = %d)\n",
             static_cast<int>(seconds), gActivePlayer, gWhichPlayerAmI);
    // Every change of turn comes through here: the thread learns at once whose
    // turn it counts, even when the next pass of the main loop is a long way
    // off (a computer player's whole turn, a modal loop).
    PublishTurnState();
    if (seconds == 0) return;
    std::lock_guard<std::mutex> lock(sClockMutex);
    gClockMinutes = static_cast<int32_t>(seconds / 60);
    gClockSeconds = static_cast<int32_t>(seconds % 60);
    gClockLastTick = 0;
    gClockArmed = static_cast<int32_t>(seconds);
    // A time-out of the turn that ended must not end the new one.
    gClockTimeOut = 0;
}

void ShowTurnClock() {
    PublishTurnState();
    if (!gClockChanged.exchange(0)) return;

    int32_t minutes = 0;
    int32_t seconds = 0;
    {
        std::lock_guard<std::mutex> lock(sClockMutex);
        minutes = gClockMinutes;
        seconds = gClockSeconds;
    }
    if (minutes < 0 || !IsBattleMapMode(gGameMode)) return;
    ClearTextBox(kClockTextBox);
    PrintInTextBox(kClockTextBox, "%d:%02d", static_cast<int>(minutes), static_cast<int>(seconds));
}
