# Debian packages the build, the tests and the game need; sourced by ./play and ./test.
VELMAR_PACKAGES=(
    cmake g++ clang clang-tidy clang-format git pkg-config libclang-rt-14-dev libasio-dev
    libsdl2-dev libfreetype-dev fonts-dejavu-core libmpg123-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libpng-dev
    xvfb xauth xdotool libx11-dev ngircd inspircd lame
)

ensure_packages() {
    local missing=()
    for p in "${VELMAR_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
