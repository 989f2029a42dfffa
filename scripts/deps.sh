# Shared by scripts/play and scripts/test: installs what the build needs when
# it is missing (Debian packages), using sudo when not run as root.

# xvfb: started without a display, the game says how to start it under a
# virtual one (xvfb-run), which the tests use too.
brimvale_packages=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
                   libgl-dev libsqlite3-dev libfontconfig-dev libxcb1-dev fonts-manrope xvfb)
# Only the tests need these: the validators that check the installed menu
# entry and software-centre metainfo, as a distribution checks them, and a
# window manager with workspaces (EWMH) for a second copy to bring the
# game's window back from another workspace.
brimvale_test_packages=(desktop-file-utils appstream icewm)

brimvale_missing_packages() {
    local wanted=("${brimvale_packages[@]}" "$@")
    # One dpkg-query for them all keeps a start with everything installed quick.
    local -A installed=()
    local name status
    while IFS=$'\t' read -r name status; do
        if [ "$status" = "install ok installed" ]; then
            installed["$name"]=1
        fi
    done < <(dpkg-query -W -f='${Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
    local missing=()
    for pkg in "${wanted[@]}"; do
        [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
    done
    echo "${missing[@]}"
}

brimvale_install_deps() {
    local missing
    missing=$(brimvale_missing_packages "$@")
    [ -z "$missing" ] && return 0
    echo "Installing: $missing"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "These packages are missing and I cannot install them without root: $missing" >&2
            return 1
        fi
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

# Configures `build_dir` only when it has never been configured (the build
# runs CMake again by itself when a CMakeLists.txt changes), then builds
# the given targets only, so a start with nothing changed takes a moment.
brimvale_build_targets() {
    local build_dir="$1"; shift
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S "$BRIMVALE_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
    fi
    # As below: no --parallel, so CMAKE_BUILD_PARALLEL_LEVEL counts.
    cmake --build "$build_dir" --target "$@"
}

brimvale_configure_and_build() {
    local build_dir="$1"; shift
    cmake -S "$BRIMVALE_ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
    # A bare --parallel would override CMAKE_BUILD_PARALLEL_LEVEL; without it
    # CMake takes the variable when set and Ninja's own default otherwise.
    cmake --build "$build_dir"
}
