// Placeholders of operations that later work builds report each call here,
// so that tests can see which of them ran (the screen switches of the game
// modes call dozens of them). Leaves with the last placeholder.
#pragma once

using PendingCallObserver = void (*)(const char* routine);
inline PendingCallObserver gPendingCallObserver = nullptr;

inline void NotePendingCall(const char* routine) {
    if (gPendingCallObserver != nullptr) gPendingCallObserver(routine);
}
