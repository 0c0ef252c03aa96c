#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time on its seed
# corpus and on the inputs it once failed on. Exits non-zero when a target
# crashes, hangs, trips a sanitizer or breaks one of its checks; the input
# is then kept in BUILD_DIR/artifacts, to be added to fuzz/regressions/.
#   tools/run-fuzzers.sh [BUILD_DIR]      (default: build/fuzz)
# FUZZ_SECONDS sets the time of each target's run (default 60); the readers
# of numbers run half as long once more where the decimal separator is a
# comma.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$root/build/fuzz}")
seconds=${FUZZ_SECONDS:-60}
bash "$root/tools/install-deps.sh"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSWIRLMOND_FUZZ=ON -DSWIRLMOND_WERROR=ON -DSWIRLMOND_BUILD_TESTS=OFF \
    -DSWIRLMOND_BUILD_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "${launcher[@]}"
cmake --build "$build" --target swirlmond_fuzzers -j"$(nproc)"

# The targets' own sources are compiled by this build only, so clang-tidy
# sees them here rather than in tools/run-tidy.sh.
(cd "$root" && git ls-files 'fuzz/*.cpp') | (cd "$root" && xargs -P"$(nproc)" -n3 \
    clang-tidy -p "$build" --quiet) 2>/dev/null >"$build/clang-tidy.log" || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found problems in the fuzz targets (full output: $build/clang-tidy.log)"
    exit 1
}

# Each check saves settings files, and every save flushes them to the disk:
# they go to memory where there is a place for it.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$shm/swirlmond-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
artifacts=$build/artifacts
mkdir -p "$artifacts"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# run NAME TARGET SECONDS [VARIABLE=VALUE...]: one run of a target, in the
# environment given.
failed=()
run() {
    local name=$1 target=$2 time=$3
    shift 3
    local corpus=$scratch/corpus-$name log=$scratch/$name.log
    mkdir -p "$corpus" "$scratch/tmp-$name"
    local inputs=("$root/fuzz/corpus/$target")
    [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
    local started=$SECONDS
    if env TMPDIR="$scratch/tmp-$name" "$@" "$build/fuzz/fuzz_$target" \
        -max_total_time="$time" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$name-" "$corpus" "${inputs[@]}" >"$log" 2>&1; then
        local runs
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$name: ${runs:-?} inputs in $((SECONDS - started)) s, no findings"
    else
        failed+=("$name")
        echo "$name: FAILED"
        grep -E '^broken:|ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -n 20
        echo "(full output: kept in $artifacts/$name.log; add the input to fuzz/regressions/$target/)"
        cp "$log" "$artifacts/$name.log"
    fi
}

comma=LC_ALL=de_DE.UTF-8
run settingsfile settingsfile "$seconds"
run settingsfile-decimal-comma settingsfile $((seconds / 2)) "$comma"
run numbers numbers "$seconds"
run numbers-decimal-comma numbers $((seconds / 2)) "$comma"
run titletext titletext "$seconds"
run striplinebreaks striplinebreaks "$seconds"
run fittitle fittitle "$seconds"
run mirrortitle mirrortitle "$seconds"

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found problems in: ${failed[*]}"
    exit 1
fi
echo "Fuzzing: no findings."
