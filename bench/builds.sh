# shellcheck shell=bash
# Shared by the bench scripts that run the suite's programs: which build
# folder to run them from. scripts/play's build folder has the game alone;
# scripts/test builds the tests beside it, in <build folder>-test.

# Whether build folder `1` has the program `2` (a path inside it).
brimvale_has_program() {
    [ -x "$1/$2" ]
}

# Whether build folder `1` has every program of the tests that ctest would
# run there with the arguments after it.
brimvale_has_suite() {
    local dir="$1"; shift
    [ -f "$dir/CTestTestfile.cmake" ] || return 1
    local line command program found=0
    while IFS= read -r line; do
        command="${line#*: Test command: }"
        if [[ "$command" == \"* ]]; then
            program="${command#\"}"
            program="${program%%\"*}"
        else
            program="${command%% *}"
        fi
        [ -x "$program" ] || return 1
        found=1
    done < <(cd "$dir" && ctest -N -V "$@" 2>/dev/null | grep -F ': Test command: ')
    [ "$found" = 1 ]
}

# Prints the build folder for the bench script named `1`, which needs `2`
# (in words): the folder named on its command line (`3`, empty when none),
# or else the first of the build folder (BRIMVALE_BUILD_DIR, or build/) and
# the test build beside it in which the check `4` (a function given the
# folder and the arguments after `4`) finds what it needs. When none has
# it, says in one line which build to make, and fails.
brimvale_bench_build() {
    local script="$1" needed="$2" given="$3" check="$4"; shift 4
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    if [ -n "$given" ]; then
        if "$check" "$given" "$@"; then
            echo "$given"
            return 0
        fi
        echo "$script: $given lacks $needed; name a build of the tests" \
            "(scripts/test makes one, <build folder>-test)" >&2
        return 1
    fi
    local build="${BRIMVALE_BUILD_DIR:-$root/build}"
    local dir
    for dir in "$build" "$build-test"; do
        if "$check" "$dir" "$@"; then
            echo "$dir"
            return 0
        fi
    done
    echo "$script: no build has $needed (scripts/play's has only the game): build the tests with" \
        "scripts/test, which makes $build-test, or name a build folder: $script <build folder>" >&2
    return 1
}
