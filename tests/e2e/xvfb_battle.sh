#!/usr/bin/env bash
# The real program under Xvfb on the demo data, driven with real mouse clicks
# from the title through the war room, the scenario selection, the deploy-info
# panel, deployment and the turn-info panel to the battle screen, whose
# picture must show the map, the player's units and the control panel.
#   xvfb_battle.sh <velmar> <demo folder> <work folder> <x11_window tool>
set -u
velmar="$1" demo="$2" work="$3" x11="$4"

source "$(dirname "$0")/xvfb_movie_steps.sh"
enter_work_folder
start_game velmar.log
wait_for_movie || fail "no opening movie"
skip_movie || fail "the title did not follow the opening movie"
sleep 1

click() {  # x y: a real click at a point of the game's 800 x 600 picture
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.4
    xdotool click --window "$window" 1
    sleep "${3:-1}"
    kill -0 "$pid" 2>/dev/null || fail "the program ended after the click at $1,$2"
}

click 522 462      # title: single battle
click 404 164      # war room: choose a battle
click 713 569      # OK
click 175 127 2    # the first scenario
click 713 569 3    # Play: the deploy-info panel
click 400 300 3    # deployment, every unit placed
click 761 578 3    # done: the turn-info panel
click 400 300 3    # the battle screen
xdotool mousemove --window "$window" 780 560
sleep 2

# The map: terrain of many colours and the player's blue unit banners.
read -r map_colours banners < <("$x11" colours MorvaneKST 0 0 800 530 50 90 212 8)
# The panel: its plate and its buttons.
read -r panel_colours _ < <("$x11" colours MorvaneKST 0 532 800 66 0 0 0 0)
echo "map colours $map_colours, banner pixels $banners, panel colours $panel_colours"
if command -v import >/dev/null; then import -window "$window" battle.png 2>/dev/null || true; fi
[ "${map_colours:-0}" -gt 40 ] || fail "no map in the view"
[ "${banners:-0}" -gt 30 ] && [ "${banners:-0}" -lt 20000 ] || fail "no unit of the player on the map"
[ "${panel_colours:-0}" -gt 8 ] || fail "no control panel"

"$x11" close MorvaneKST || fail "no window to close"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || { tail -20 velmar.log; fail "exit code $rc"; }
echo "PASS"
