#!/usr/bin/env bash
# Installs Parlix from a build folder into a fresh prefix, as an integrator
# would, and checks what arrives: the libraries with versioned names, only
# the intended exports, no search path into the build folder, the header and
# the pkg-config file; then builds a C program against it and runs it.
#   install_check.sh <build folder> [compiler flags the libraries need]
set -euo pipefail
build=$(realpath "$1")
flags=${2:-}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
lib=$(dirname "$(find "$prefix" -name libparlix.so -print -quit)")
[ -n "$lib" ] && [ -d "$lib" ] || fail "no libparlix.so installed"

for name in parlix chatsock; do
    [ -L "$lib/lib$name.so" ] || fail "lib$name.so is not the link to a versioned file"
    soname=$(readelf -d "$lib/lib$name.so" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    [ "$soname" = "lib$name.so.1" ] || fail "lib$name.so has SONAME '$soname'"
    [ -e "$lib/$soname" ] || fail "$soname is missing"
    if readelf -d "$lib/lib$name.so" | grep -E '\((RPATH|RUNPATH)\)' | grep -qF "$build"; then
        fail "lib$name.so searches the build folder"
    fi
done
exports=$(nm -D --defined-only "$lib/libparlix.so" | awk '$2 != "A" {sub(/@.*/, "", $3); print $3}' | sort | tr '\n' ' ')
[ "$exports" = "PLX_ChanSendData PLX_Connect PLX_Disconnect PLX_GetErrorString PLX_ReleaseData PLX_UserSendData " ] ||
    fail "libparlix.so exports: $exports"
exports=$(nm -D --defined-only "$lib/libchatsock.so" | awk '$2 != "A" {sub(/@.*/, "", $3); print $3}' | sort | tr '\n' ' ')
[ "$exports" = "HrCreateChatSocket HrFreeMsg " ] || fail "libchatsock.so exports: $exports"

export PKG_CONFIG_PATH="$lib/pkgconfig"
pkg-config --exists parlix || fail "no pkg-config file"
cat >"$prefix/program.c" <<'PROGRAM'
#include <parlix/parlix.h>
#include <stdio.h>
#include <string.h>

int main(void) {
    static const uint8_t wrong[2] = {0, 2};
    if (strcmp(PLX_GetErrorString(0x8004604F), "unlisted error") != 0) return 1;
    if (PLX_Connect(wrong, wrong, "127.0.0.1", "me", "me", "#c", NULL, 1) != PLX_E_API_VERSION) return 2;
    if (PLX_ChanSendData("x", 1, 0) != PLX_E_NO_CHANNEL) return 3;
    puts("parlix works");
    return PLX_Disconnect();
}
PROGRAM
# The program finds libparlix.so by its own search path; libparlix.so finds
# the component beside itself.
# shellcheck disable=SC2046,SC2086
cc -std=c11 -Wall -Werror $flags -o "$prefix/program" "$prefix/program.c" $(pkg-config --cflags --libs parlix) \
    -Wl,-rpath,"$lib"
[ "$("$prefix/program")" = "parlix works" ] || fail "the program failed"
echo "install check passed"
