#!/usr/bin/env bash
# The real program under Xvfb on the demo data plays the opening movie in its
# window: the picture below a black band (the cursor hidden), until a key
# ends it and the title is shown.
#   xvfb_movie.sh <velmar> <demo folder> <work folder> <x11_window tool>
set -u
velmar="$1" demo="$2" work="$3" x11="$4"

source "$(dirname "$0")/xvfb_movie_steps.sh"
enter_work_folder
start_game velmar.log

wait_for_movie || fail "no movie in the window"
read -r movie_colours _ < <("$x11" colours MorvaneKST 80 164 640 272 0 0 0 0)
echo "movie colours $movie_colours"
skip_movie || fail "the title did not follow the movie"
kill -0 "$pid" 2>/dev/null || fail "the program ended after the movie"

"$x11" close MorvaneKST || fail "no window to close"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
wait "$pid"
echo "PASS"
