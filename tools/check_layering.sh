#!/usr/bin/env bash
# Fails when a header includes a header of a folder above its own, or when SDL
# is included outside platform/sdl/. The game's folders build on each other in
# this order; chat/ (Parlix) stands apart and includes none of them.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform foundation world rules engine screens net editors app)
rank() {
    local i
    for i in "${!layers[@]}"; do
        if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
    done
    echo -1
}
status=0
while IFS= read -r header; do
    own=${header%%/*}
    own_rank=$(rank "$own")
    while IFS= read -r included; do
        target=${included%%/*}
        if [ "$own" = chat ]; then
            if [ "$(rank "$target")" -ge 0 ]; then
                echo "layering: $header includes $included (chat/ stands apart from the game)"
                status=1
            fi
            continue
        fi
        target_rank=$(rank "$target")
        if [ "$target_rank" -gt "$own_rank" ]; then
            echo "layering: $header includes $included, a folder above $own/"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$header")
done < <(git ls-files 'platform/*.h' 'foundation/*.h' 'world/*.h' 'rules/*.h' 'engine/*.h' 'screens/*.h' \
    'net/*.h' 'editors/*.h' 'app/*.h' 'chat/*.h')

while IFS= read -r file; do
    case "$file" in platform/sdl/*) continue ;; esac
    echo "layering: $file includes SDL, which only platform/sdl/ may"
    status=1
done < <(git grep -l -E '#[[:space:]]*include[[:space:]]*[<"]SDL' -- '*.cpp' '*.h' || true)
exit $status
