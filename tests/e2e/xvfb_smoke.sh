#!/usr/bin/env bash
# The real program under Xvfb on the demo data: the window appears, a key
# ends the opening movie and the main loop runs; the cursor follows the mouse, also while the game thread is
# held busy; a second instance started
# meanwhile leaves at once; closing the window, or Ctrl+Q, ends the program
# in order with exit code 0 and the settings file written.
#   xvfb_smoke.sh <velmar> <demo folder> <work folder> <x11_window tool> close|ctrl-q
set -u
velmar="$1" demo="$2" work="$3" x11="$4" ending="$5"

source "$(dirname "$0")/xvfb_movie_steps.sh"
# Scroll Lock holds the game thread still for this long (a hook for tests only).
export VELMAR_TEST_HOLD_MS=4000
enter_work_folder
start_game first.log
wait_for_movie || fail "no opening movie"
skip_movie || fail "the title did not follow the opening movie"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"

timeout 20 ./velmar >second.log 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the second instance ended with $rc"
[ "$("$x11" count MorvaneKST)" = "1" ] || fail "the second instance opened a window"
kill -0 "$pid" 2>/dev/null || fail "the first instance ended"

# The software cursor is drawn where the mouse is, and taken away when it leaves.
xdotool mousemove --window "$window" 400 300
sleep 1
with=$("$x11" region MorvaneKST 400 300 24)
xdotool mousemove --window "$window" 700 100
sleep 1
without=$("$x11" region MorvaneKST 400 300 24)
[ -n "$with" ] && [ "$with" != "$without" ] || fail "no cursor drawn at the mouse"

# Held busy (the test build's Scroll Lock hook), the game thread neither takes
# messages nor draws; the cursor still follows the mouse and reaches the screen.
far=$("$x11" region MorvaneKST 700 100 24)
xdotool windowfocus --sync "$window" key Scroll_Lock || fail "cannot press Scroll Lock"
for _ in $(seq 1 50); do
    grep -q "game thread is held" first.log && break
    sleep 0.1
done
grep -q "game thread is held" first.log || fail "the game thread was not held"
xdotool mousemove --window "$window" 400 300
sleep 1
held_here=$("$x11" region MorvaneKST 400 300 24)
held_far=$("$x11" region MorvaneKST 700 100 24)
! grep -q "game thread is released" first.log || fail "the hold ended before the cursor was checked"
[ "$held_here" != "$without" ] && [ "$held_far" != "$far" ] || fail "the cursor froze while the game thread was busy"
for _ in $(seq 1 100); do
    grep -q "game thread is released" first.log && break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null || fail "the program ended during the hold"

[ ! -e kst.int ] || fail "settings written before the exit"
if [ "$ending" = "ctrl-q" ]; then
    xdotool windowfocus --sync "$window" key ctrl+q || fail "cannot press Ctrl+Q"
else
    "$x11" close MorvaneKST || fail "no window to close"
fi
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after $ending"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || { cat first.log; fail "exit code $rc"; }
[ -s kst.int ] || fail "the settings file was not written"
echo "PASS"
