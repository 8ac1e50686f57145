#!/usr/bin/env bash
# Real instances of the program, each in a program folder of its own, play a
# network game together over loopback through the multiplayer screens: the
# host sets up a game, the guests find it by the host's address and join, all
# chat in the staging room and choose banners and armies, the host starts,
# and they play the battle to its end, the host ending its turns at once (a
# scripted player) and the guests played by the computer. Every end-of-turn
# checksum must agree on every machine and the battle end the same on all.
#   netplay.sh <netplay_player> <demo folder> <work folder> <case>
# case: two, four (players, all to the end); guest-lost (four players, the
# last guest killed mid-battle: the others are told and go on); host-lost
# (four players, the host killed mid-battle: the player with the lowest id
# becomes host and the game goes on).
set -u
player="$1" demo="$2" work="$3" case="$4"

fail() {
    echo "FAIL: $*"
    for f in "$work"/p*/run.log; do
        [ -f "$f" ] && { echo "--- $f"; tail -25 "$f"; }
    done
    for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
    exit 1
}
pids=()

case "$case" in
    two) players=2 victim= ;;
    four) players=4 victim= ;;
    guest-lost) players=4 victim=3 ;;
    host-lost) players=4 victim=0 ;;
    *) echo "unknown case $case"; exit 2 ;;
esac

rm -rf "$work"
mkdir -p "$work"

# A range of ports of its own, and a session name of its own: parallel runs
# do not meet.
# shellcheck source=free_ports.sh
source "$(dirname "$0")/free_ports.sh"
base=$(free_port_range) || fail "no free port range"
export VELMAR_SESSION_PORT=$base

session="Game$$"
names=(Hilda Gunnar Ingrid Tove)

# The way from the title to the multiplayer screen's first table, with a name.
opening() {
    cat <<EOF
until mode 1
wait 1000
click 522 462
until mode 43
button 1
button 7
until mode 14
button 4
type $1
button 1
EOF
}

host_script() {
    opening "${names[0]}"
    echo "button 3"            # host
    echo "button 7"            # next: the new game
    echo "until hotspots 44"
    for _ in $(seq 3 "$players"); do echo "button 12"; done  # more players
    echo "button 10"           # the game's name
    echo "type $session"
    for _ in 1 2 3 4; do echo "button 16"; done  # four game turns
    echo "button 0"            # the first scenario
    echo "button 42"           # OK: the staging room
    echo "until hotspots 51"
    echo "until players $players"
    echo "button 9"            # chat
    echo "type hello from ${names[0]}"
    for g in $(seq 1 $((players - 1))); do echo "until chat hello from ${names[$g]}"; done
    echo "button 13"           # banner
    echo "button 5"
    echo "button 12"
    echo "button 37"           # army
    echo "button 0"
    echo "button 3"
    for g in $(seq 1 $((players - 1))); do echo "until chat ready ${names[$g]}"; done
    echo "until hotspots 51"
    echo "button 49"           # start
    echo "autoplay endturn"
    victim_steps 0
    echo "until over"
    echo "until file $work/done"
    echo "close"
}

guest_script() {
    local g="$1"
    opening "${names[$g]}"
    echo "button 5"            # the host's address
    echo "type 127.0.0.1"
    echo "button 7"            # next: the session list
    echo "until session $session"
    echo "pick $session"
    echo "button 7"            # join
    echo "until hotspots 51"
    echo "until chat hello from ${names[0]}"
    echo "button 9"
    echo "type hello from ${names[$g]}"
    echo "column 13"           # banner
    echo "button $((5 + g))"
    echo "button 12"
    echo "column 37"           # army
    echo "button 0"
    echo "button 3"
    echo "until hotspots 51"
    echo "button 9"
    echo "type ready ${names[$g]}"
    echo "autoplay computer"
    victim_steps "$g"
    echo "until over"
    echo "until file $work/done"
    echo "close"
}

# The victim dies while another player moves, and not just before its own
# turn: the others must all have seen it go before the turn comes round to
# its slot (a move that reaches a machine before the loss is refused there).
victim_steps() {
    if [ "$1" = "$victim" ]; then
        echo "until turn 2"
        [ "$1" = 0 ] && echo "until active 1"
        echo "die"
    fi
}

for p in $(seq 0 $((players - 1))); do
    mkdir -p "$work/p$p"
    cp -r "$demo"/. "$work/p$p"/
    if [ "$p" = 0 ]; then host_script >"$work/p$p/script"; else guest_script "$p" >"$work/p$p/script"; fi
    "$player" --folder "$work/p$p" --script "$work/p$p/script" --log "$work/p$p/run.log" >"$work/p$p/out.log" 2>&1 &
    pids+=($!)
    # The guests join one after another, so that guest g holds slot g.
    [ "$p" = 0 ] && continue
    for _ in $(seq 1 600); do
        grep -q "^slot $p\$" "$work/p$p/run.log" 2>/dev/null && break
        kill -0 "${pids[$p]}" 2>/dev/null || fail "player $p ended before it joined"
        sleep 0.1
    done
    grep -q "^slot $p\$" "$work/p$p/run.log" || fail "player $p did not join"
done

# Until every player still in the game has seen the battle end.
for _ in $(seq 1 1500); do
    pending=0
    for p in $(seq 0 $((players - 1))); do
        [ "$p" = "$victim" ] && continue
        grep -q '^over:' "$work/p$p/run.log" 2>/dev/null && continue
        pending=1
        kill -0 "${pids[$p]}" 2>/dev/null || fail "player $p ended before the battle did"
    done
    [ "$pending" = 0 ] && break
    sleep 0.1
done
[ "$pending" = 0 ] || fail "the battle did not end in time"
touch "$work/done"
for p in $(seq 0 $((players - 1))); do
    wait "${pids[$p]}"
    rc=$?
    if [ "$p" = "$victim" ]; then
        [ "$rc" -ne 0 ] || fail "player $p was not killed"
        grep -q '^killed' "$work/p$p/run.log" || fail "player $p was not killed where the script says"
    else
        [ "$rc" -eq 0 ] || fail "player $p ended with $rc"
    fi
done

survivors=()
for p in $(seq 0 $((players - 1))); do [ "$p" = "$victim" ] || survivors+=("$p"); done

# Every end-of-turn checksum agreed where it was checked, and each machine
# checked some.
for p in "${survivors[@]}"; do
    log="$work/p$p/run.log"
    checked=$(grep -c 'end-of-turn checksums' "$log")
    [ "$checked" -gt 0 ] || fail "player $p checked no end-of-turn checksum"
    grep 'end-of-turn checksums' "$log" | grep -qv 'agree' && fail "player $p: a checksum differs"
    grep -q '^error:' "$log" && fail "player $p logged an error"
    echo "player $p: $checked end-of-turn checksums agree"
done
# The battle ended the same everywhere: the same units in the same state.
first="$work/p${survivors[0]}/run.log"
for p in "${survivors[@]}"; do
    diff <(grep '^units' "$first") <(grep '^units' "$work/p$p/run.log") >/dev/null ||
        fail "player $p ended the battle with other units than player ${survivors[0]}"
done
grep '^units' "$first"

if [ -n "$victim" ]; then
    lost=$(grep '^slot ' "$work/p$victim/run.log" | tail -1 | cut -d' ' -f2)
    for p in "${survivors[@]}"; do
        grep -q "^notice: .* $((lost + 1)) *\$" "$work/p$p/run.log" || fail "player $p was not told of the lost player"
    done
fi
if [ "$case" = host-lost ]; then
    for p in "${survivors[@]}"; do
        slot=$(grep '^slot ' "$work/p$p/run.log" | tail -1 | cut -d' ' -f2)
        if [ "$slot" = 1 ]; then
            grep -q '^host 1' "$work/p$p/run.log" || fail "player $p (the lowest id) did not become host"
        else
            grep -q '^host 1' "$work/p$p/run.log" && fail "player $p became host too"
        fi
    done
fi
echo "PASS"
