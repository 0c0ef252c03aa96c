#!/usr/bin/env bash
# Runs the screen saver in a virtual X server for a few seconds, saves a
# screenshot and ends it with Escape, as a check that it runs on a machine
# without a display:
#   tools/headless-run.sh PROGRAM SCREENSHOT.png [SECONDS [WIDTHxHEIGHT]] [-- ARGS...]
# Exits 0 when the program showed its window and ended with exit code 0.
set -euo pipefail
program=$1
shot=$2
seconds=${3:-2}
size=${4:-1920x1080}
shift $(($# < 4 ? $# : 4))
[ "${1:-}" = "--" ] && shift

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "headless run failed: $*" >&2
    [ -s "$work/program.log" ] && sed 's/^/  program: /' "$work/program.log" >&2
    exit 1
}

# Xvfb picks a free display and writes its number to fd 3; it needs no
# authority file for clients on the same machine.
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# Qt wants a private runtime folder; give it one that exists.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$program" "$@" >"$work/program.log" 2>&1 &
app_pid=$!
# The first start on a new machine builds the font cache, which can take a while.
window=
for _ in $(seq 600); do
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before showing its window"
    window=$(xdotool search --onlyvisible --name 'Swirlmond' 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window within 60 s"
sleep "$seconds"
import -window root "$shot" || fail "no screenshot"
xdotool mousemove 960 540 key Escape || true
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    fail "the program did not end on Escape"
fi
set +e
wait "$app_pid"
code=$?
set -e
app_pid=
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "Screenshot after ${seconds} s: $shot"
