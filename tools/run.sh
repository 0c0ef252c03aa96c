#!/usr/bin/env bash
# Builds Swirlmond in Release and starts the screen saver in its default mode.
# With a display it runs until you quit it (Escape). Without one it runs for a
# few seconds in a virtual X server, saves a screenshot into the build folder,
# prints where it is and ends.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSWIRLMOND_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target swirlmond
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: running for a few seconds in a virtual X server (1920x1080)."
    exec bash "$root/tools/headless-run.sh" "$build/swirlmond" "$build/screenshot.png" 2 1920x1080 \
        -- "$@"
fi
exec "$build/swirlmond" "$@"
