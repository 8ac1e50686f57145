# shellcheck shell=bash
# free_port_range: prints the first of eight ports that no socket on this
# machine uses, so that test runs in parallel (and other programs) do not
# meet; it varies with the calling shell's process id.
free_port_range() {
    local used candidate free try i
    used=" $(for f in /proc/net/tcp /proc/net/udp; do
        while read -r _ local _; do [[ "$local" == *:* ]] && echo $((16#${local##*:})); done <"$f"
    done | sort -u | tr '\n' ' ') "
    for try in $(seq 0 200); do
        candidate=$((20000 + ((($$ + try * 37) % 4000) * 8)))
        free=1
        for i in $(seq 0 7); do [[ "$used" == *" $((candidate + i)) "* ]] && free=0; done
        if [ "$free" = 1 ]; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}
