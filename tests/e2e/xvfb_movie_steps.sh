# Steps shared by the Xvfb scripts (sourced; needs $velmar, $demo, $work,
# $x11): a program folder of their own, the real program started in it, and
# the opening movie waited for and ended with a key.

export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
# The X and SDL libraries keep allocations to the end of the process; leaks of
# our own code are caught by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# A script may bring its own way of failing.
declare -F fail >/dev/null || fail() {
    echo "FAIL: $*"
    kill "$pid" 2>/dev/null
    exit 1
}

# A fresh copy of the demo folder with the program in it, made current.
enter_work_folder() {
    rm -rf "$work"
    mkdir -p "$work"
    cp -r "$demo"/. "$work"/
    cp "$velmar" "$work"/velmar
    cd "$work" || exit 1
}

# Starts the program with its output in the given log and waits for its
# window: sets $pid and $window.
start_game() {
    ./velmar >"$1" 2>&1 &
    pid=$!
    "$x11" wait MorvaneKST 30 || fail "the window did not appear"
    window=$(xdotool search --name '^MorvaneKST$' | head -1)
}

# The movie is up: a black band above its picture, many colours in it.
movie_showing() {
    local band picture
    read -r band _ < <("$x11" colours MorvaneKST 0 0 800 160 0 0 0 0)
    read -r picture _ < <("$x11" colours MorvaneKST 80 164 640 272 0 0 0 0)
    [ "${band:-0}" -eq 1 ] && [ "${picture:-0}" -gt 8 ]
}

wait_for_movie() {
    for _ in $(seq 1 100); do
        movie_showing && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# A key ends the movie; the title then fills the band above.
skip_movie() {
    local band
    xdotool windowfocus --sync "$window" key space || return 1
    for _ in $(seq 1 100); do
        read -r band _ < <("$x11" colours MorvaneKST 0 0 800 160 0 0 0 0)
        [ "${band:-0}" -gt 1 ] && return 0
        sleep 0.1
    done
    return 1
}
