// The turn clock of network games: a thread of its own counts the local
// player's remaining turn time down once a second and raises gClockTimeOut
// when it has run out, on which the main loop ends the turn. The thread never
// draws: it marks a changed time, and the main thread shows it
// (ShowTurnClock). The counted values change under the clock's own lock.
#pragma once

#include "platform/win32.h"

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> gClockMinutes;     // whole minutes left; below 0 the time has run out
extern std::atomic<int32_t> gClockSeconds;     // seconds part, 0..59
extern std::atomic<int32_t> gClockArmed;       // seconds given to the arming InitTime; 0 not counting
extern std::atomic<uint32_t> gClockLastTick;   // timeGetTime of the last counted step; 0 restart at the next look
extern std::atomic<uint8_t> gClockTimeOut;     // set by the clock thread when the local player's time ran out
extern std::atomic<int16_t> gClockHeldButton;  // button under the held left mouse button last seen, -1 none
extern std::atomic<uint8_t> gClockStarted;     // the thread was started
extern std::atomic<uint8_t> gClockChanged;     // a counted step changed the time; the main thread shows it

// The counted state as one value.
struct TurnClock {
    int32_t minutes;
    int32_t seconds;
    int32_t armed;
    uint32_t lastTick;
    uint8_t timeOut;
};

// One look at an armed clock at time `now`: once more than a second has
// passed since the last counted step, every whole second since then is taken
// off; running below 0:00 sets timeOut and disarms. True when seconds were
// taken off. Nothing for a clock that is not armed.
bool StepTurnClock(TurnClock* clock, uint32_t now);

// Starts the thread once.
void StartClockThread(HWND window);
// Ends the thread and returns once it has finished.
void StopClockThread();
// The thread's body; returns 1 when asked to stop.
DWORD ClockThreadProc(HWND window);
// One pass of the thread at time `now` with the pause it last slept;
// returns the pause to sleep next, in milliseconds. Nothing is counted
// while the wait cursor is shown; an inactive window counts as an active one.
DWORD TurnClockPass(uint32_t now, DWORD pause);

// Arms the clock with a new limit in seconds; 0 leaves it unchanged.
void InitTime(uint32_t seconds);
// Main thread, on every pass of the main loop while the window is active:
// hands the clock thread the game state it tests, and shows a time the
// thread has changed in text box 3 of the battle map.
void ShowTurnClock();
