#!/usr/bin/env bash
# Two real program windows under Xvfb, each program in a folder of its own,
# driven with real mouse clicks and keys: one hosts a game, the other finds it
# at the host's address and joins; both reach the staging room, each writes a
# chat line, and each window shows both lines.
#   xvfb_netplay.sh <velmar> <demo folder> <work folder> <x11_window tool>
set -u
velmar="$1" demo="$2" work="$3" x11="$4"
here="$(cd "$(dirname "$0")" && pwd)"

pids=()
windows=()
fail() {
    echo "FAIL: $*"
    for i in "${!windows[@]}"; do DISPLAY=${displays[$i]} import -window "${windows[$i]}" "$work/failed-$i.png" 2>/dev/null; done
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
# shellcheck source=free_ports.sh
source "$here/free_ports.sh"
# shellcheck source=../xvfb_movie_steps.sh
source "$here/../xvfb_movie_steps.sh"
VELMAR_SESSION_PORT=$(free_port_range) || fail "no free port range"
export VELMAR_SESSION_PORT
session="Game$$"

# The guest's window on a second X display of its own, so that each program
# has the pointer and the keyboard to itself.
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "no second X display"
displays=("$DISPLAY" ":$(head -1 "$work/display")")

for i in 0 1; do
    who=$([ "$i" = 0 ] && echo host || echo guest)
    mkdir -p "$work/$who"
    cp -r "$demo"/. "$work/$who"/
    cp "$velmar" "$work/$who/velmar"
    (cd "$work/$who" && DISPLAY=${displays[$i]} exec ./velmar >velmar.log 2>&1) &
    pids+=($!)
    DISPLAY=${displays[$i]} "$x11" wait MorvaneKST 30 || fail "the $who window did not appear"
    window=$(DISPLAY=${displays[$i]} xdotool search --onlyvisible --name '^MorvaneKST$' | head -1)
    windows+=("$window")
    # The opening movie first, ended with a key.
    (
        export DISPLAY=${displays[$i]}
        pid=${pids[$i]}
        wait_for_movie && skip_movie
    ) || fail "the $who window did not get past the opening movie"
done

# The picture near a point of a window, as a hash.
look() { DISPLAY=${displays[$1]} "$x11" region "id:${windows[$1]}" "$2" "$3" "$4"; }
# Waits until the picture near (x, y) of a window differs from `before`.
until_changed() {  # window x y r before what
    for _ in $(seq 1 300); do
        [ "$(look "$1" "$2" "$3" "$4")" != "$5" ] && return 0
        sleep 0.1
    done
    fail "$6"
}
alive() {
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null || fail "a program ended: $(tail -5 "$work"/*/velmar.log)"; done
}
# Moves the pointer to a point of a window and waits until the program has
# drawn its cursor there: the program finds its buttons where its cursor is.
pointed=""
point() {  # window x y
    [ "$pointed" = "$1 $2 $3" ] && return 0
    local before
    before=$(look "$1" $(($2 + 6)) $(($3 + 8)) 5)
    DISPLAY=${displays[$1]} xdotool mousemove --window "${windows[$1]}" "$2" "$3"
    until_changed "$1" $(($2 + 6)) $(($3 + 8)) 5 "$before" "the cursor did not come to $2,$3"
    pointed="$1 $2 $3"
}
# A real click at a point of a window's picture; it waits until the picture
# near the probe point (by default the clicked point) changed, unless the
# probe is "-".
click() {  # window x y [probe x y r]
    local w="$1" x="$2" y="$3" px="${4:-$2}" py="${5:-$3}" r="${6:-10}"
    local before
    point "$w" "$x" "$y"
    [ "$px" = - ] || before=$(look "$w" "$px" "$py" "$r")
    DISPLAY=${displays[$1]} xdotool click 1
    [ "$px" = - ] || until_changed "$w" "$px" "$py" "$r" "$before" "nothing changed after the click at $x,$y"
    alive
}
# The windows are named by their number: 0 the host's, 1 the guest's (their
# ids may be the same on the two displays).
# Types into the text field at (x, y): a click starts the entry, Return ends it.
type_in() {  # window x y text
    point "$1" "$2" "$3"
    DISPLAY=${displays[$1]} xdotool click 1
    DISPLAY=${displays[$1]} xdotool type --delay 60 "$4"
    DISPLAY=${displays[$1]} xdotool key Return
    alive
}

# Both: the war room, its multiplayer game, a name and TCP/IP.
opening() {  # window name
    click "$1" 522 462 404 202 20        # title: the war room
    click "$1" 404 202                   # the multiplayer game
    click "$1" 713 569 400 300 100       # OK: the connection table
    type_in "$1" 534 163 "$2"
    click "$1" 199 183 -                 # TCP/IP (it may be chosen already)
}
opening 0 Hilda
click 0 199 303            # host
click 0 713 569 150 115 30 # next: the new game
type_in 0 674 112 "$session"
click 0 154 115 -          # the first scenario (lit already under the pointer)
click 0 713 569 150 91 30  # OK: the staging room

opening 1 Gunnar
type_in 1 534 293 127.0.0.1
click 1 713 569 400 129 20 # next: the list shows the host's game
click 1 402 129            # the game
click 1 713 569 150 91 30  # join: the staging room

# The chat box's first two lines, in both windows.
row() { look "$1" 360 $((117 + 16 * $2)) 7; }
empty0=$(row 1 0)
empty1=$(row 0 1)
type_in 0 531 233 "hello from the host"
until_changed 0 360 117 7 "$empty0" "the host does not show its own line"
until_changed 1 360 117 7 "$empty0" "the guest does not show the host's line"
type_in 1 531 233 "hello from the guest"
until_changed 1 360 133 7 "$empty1" "the guest does not show its own line"
until_changed 0 360 133 7 "$empty1" "the host does not show the guest's line"
for i in 0 1; do
    read -r colours _ < <(DISPLAY=${displays[$i]} "$x11" colours "id:${windows[$i]}" 320 109 423 32 0 0 0 0)
    [ "${colours:-0}" -gt 3 ] || fail "window $i shows no chat text"
done
if command -v import >/dev/null; then
    DISPLAY=${displays[0]} import -window "${windows[0]}" "$work/host.png" 2>/dev/null || true
    DISPLAY=${displays[1]} import -window "${windows[1]}" "$work/guest.png" 2>/dev/null || true
fi

for i in 0 1; do DISPLAY=${displays[$i]} "$x11" close "id:${windows[$i]}" || fail "no window to close"; done
for i in 0 1; do
    for _ in $(seq 1 200); do
        kill -0 "${pids[$i]}" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "${pids[$i]}" 2>/dev/null && fail "program $i did not end"
    wait "${pids[$i]}" || fail "program $i ended with an error"
done
kill "$xvfb" 2>/dev/null
echo "PASS"
