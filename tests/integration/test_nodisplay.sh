#!/usr/bin/env bash
# Without a usable display the program ends with one clear line and exit
# code 1, not an abort; a display that comes up during its one retry is used.
set -u
program=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export LOCALAPPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$LOCALAPPDATA" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

expect_no_display() { # description, then the environment change
    local what=$1
    shift
    env "$@" "$program" >"$work/out.log" 2>&1
    local code=$?
    [ "$code" -eq 1 ] || fail "$what: exit code $code, expected 1: $(cat "$work/out.log")"
    grep -q 'cannot open the display' "$work/out.log" || fail "$what: $(cat "$work/out.log")"
    grep -qi 'reinstall' "$work/out.log" && fail "$what: still suggests reinstalling"
    [ "$(wc -l <"$work/out.log")" -eq 1 ] || fail "$what: more than one line: $(cat "$work/out.log")"
}

# A display number nobody serves.
free=$((200 + RANDOM % 300))
while [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done

expect_no_display "DISPLAY unset" -u DISPLAY
start=$(date +%s%N)
expect_no_display "no server" DISPLAY=":$free"
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$elapsed" -ge 1500 ] || fail "gave up after $elapsed ms without retrying"

# The server comes up while the program waits to retry.
DISPLAY=":$free" "$program" >"$work/late.log" 2>&1 &
app_pid=$!
sleep 0.5
Xvfb ":$free" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
window=
for _ in $(seq 150); do
    window=$(DISPLAY=":$free" xdotool search --onlyvisible --name 'Swirlmond' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$app_pid" 2>/dev/null || fail "gave up although the display came up: $(cat "$work/late.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window on the display that came up"
DISPLAY=":$free" xdotool key Escape
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
wait "$app_pid"
code=$?
app_pid=
[ "$code" -eq 0 ] || fail "ended with $code after the retry"
echo "1 passed, 0 failed"
