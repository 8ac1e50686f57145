#!/usr/bin/env bash
# The code checks of ./test: clang-format (the layout of .clang-format),
# clang-tidy (the checks of .clang-tidy, on the program's own sources, with the
# compile commands of the given build folder) and the layering of the headers.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}

echo "clang-format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "layering"
tools/check_layering.sh

echo "clang-tidy"
sources='^'"$(pwd)"'/(platform|foundation|world|rules|engine|screens|net|editors|app|chat|tools)/'
log=$(mktemp)
if ! run-clang-tidy -quiet -p "$build" -j"$(nproc)" "$sources" >"$log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E -A3 ': (warning|error): ' | head -200
    rm -f "$log"
    echo "clang-tidy found the problems above"
    exit 1
fi
rm -f "$log"
