#!/usr/bin/env bash
# Checks the formatting, builds Swirlmond twice, plainly (with the layer
# check and clang-tidy) and with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite on both, with no
# display and no sound card needed, and a soak of the scene window after the
# plain build's tests; then runs every fuzz target for a minute.
# Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"

jobs=$(nproc)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

run_suite() { # build folder, extra cmake arguments...
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DSWIRLMOND_WERROR=ON "${launcher[@]}" "$@"
    cmake --build "$dir" -j"$jobs"
    # Serially: several tests watch real timers and a real audio server.
    (cd "$dir" && ctest --output-on-failure --timeout 600)
}

echo "== formatting"
bash "$root/tools/check-format.sh"

echo "== plain build"
run_suite "$root/build/tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

echo "== soak"
# 20 000 frames of the scene window with everything on; fails when the
# memory grows by more than 2 MB after the warm-up.
"$root/build/tests/tools/soak" --frames 20000 --max-growth-kb 2048

echo "== clang-tidy"
bash "$root/tools/run-tidy.sh" "$root/build/tests"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DSWIRLMOND_SANITIZE=ON \
    -DSWIRLMOND_BUILD_BENCH=OFF

echo "== fuzzing"
bash "$root/tools/run-fuzzers.sh" "$root/build/fuzz"
