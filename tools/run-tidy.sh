#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy on the project's own
# sources, using the compile commands of a configured build folder.
#   tools/run-tidy.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: run-tidy.sh BUILD_DIR}
[ -f "$build/compile_commands.json" ] || {
    echo "no compile_commands.json in $build: configure it with CMAKE_EXPORT_COMPILE_COMMANDS=ON"
    exit 2
}
cd "$root"
# The fuzz targets are compiled by their own build only; tools/run-fuzzers.sh
# checks them there.
mapfile -t files < <(git ls-files '*.cpp' | grep -v -e '^cmake/' -e '^fuzz/')
# The generated moc files that the sources include must exist.
printf '%s\n' "${files[@]}" |
    xargs -P"$(nproc)" -n4 clang-tidy -p "$build" --quiet 2>/dev/null >"$build/clang-tidy.log" || {
    grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
    echo "clang-tidy found problems (full output: $build/clang-tidy.log)"
    exit 1
}
echo "clang-tidy: no findings in ${#files[@]} files."
