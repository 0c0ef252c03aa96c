#!/usr/bin/env bash
# Builds Swirlmond in Release and starts the screen saver in its default mode.
# Without a display it runs in a virtual X server, so it runs anywhere.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/install-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DSWIRLMOND_BUILD_TESTS=OFF
cmake --build "$root/build/release" -j"$(nproc)" --target swirlmond
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: running in Xvfb (1920x1080)."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/release/swirlmond" "$@"
fi
exec "$root/build/release/swirlmond" "$@"
