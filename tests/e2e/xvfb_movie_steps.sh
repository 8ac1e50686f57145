# Steps shared by the Xvfb scripts (sourced; needs $x11, $window, $pid):
# waiting for the opening movie and ending it with a key.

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
