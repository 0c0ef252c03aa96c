#!/usr/bin/env bash
# Runs the program in a real X server with no window manager: default mode
# must cover the screen and end with exit code 0 on Escape; configure mode
# must open the settings dialog and no scene window.
set -u
program=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Xvfb picks a free display and writes its number to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export LOCALAPPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$LOCALAPPDATA/Swirlmond" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# A fixed navy background, so the screenshot has a known colour.
printf '[Settings]\nAutoChangeFillColor=1\nFillColor=FF000080\nPingbao=0\nMusicOn=0\n' \
    >"$LOCALAPPDATA/Swirlmond/Swirlmond.ini"

wait_for_window() { # name → window id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
wait_for_exit() { # pid → exit code, or fail after 15 s
    for _ in $(seq 150); do
        kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
        sleep 0.1
    done
    fail "the program did not end"
}

# Default mode.
"$program" >"$work/default.log" 2>&1 &
app_pid=$!
scene=$(wait_for_window "Swirlmond ScreenSaver") || fail "no scene window"
geometry=$(xdotool getwindowgeometry --shell "$scene")
echo "$geometry" | grep -qx 'X=0' || fail "scene window not at the left edge: $geometry"
echo "$geometry" | grep -qx 'Y=0' || fail "scene window not at the top edge: $geometry"
echo "$geometry" | grep -qx 'WIDTH=1920' || fail "scene window not full width: $geometry"
echo "$geometry" | grep -qx 'HEIGHT=1080' || fail "scene window not full height: $geometry"
# The first frames may take a moment to reach the screen.
for _ in $(seq 50); do
    import -window root "$work/screen.png" || fail "no screenshot"
    corner=$(convert "$work/screen.png" -format '%[pixel:p{5,5}]' info:)
    [ "$corner" = 'srgb(0,0,128)' ] && break
    sleep 0.1
done
bash "$(dirname "$0")/../../tools/check-screenshot.sh" "$work/screen.png" ||
    fail "the screenshot does not show the scene"
[ -n "${SWIRLMOND_SCREENSHOT:-}" ] && cp "$work/screen.png" "$SWIRLMOND_SCREENSHOT"

# The settings key: pause, still picture, settings dialog over the scene.
xdotool mousemove 960 540 key 8
dialog=$(wait_for_window "Settings") || fail "8 opened no settings dialog"
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DLG_/')"
# Red as the background colour: open the colour list, type the name, take it.
xdotool mousemove $((DLG_X + 200)) $((DLG_Y + 143)) click 1
sleep 0.5
xdotool type --delay 50 Red
xdotool key Return
sleep 0.3
# The LED display check box in the caption group, then OK.
xdotool mousemove $((DLG_X + 110)) $((DLG_Y + 330)) click 1
sleep 0.3
xdotool mousemove $((DLG_X + 521)) $((DLG_Y + 55)) click 1
for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^Settings$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Settings$' >/dev/null 2>&1 && fail "OK left the dialog open"
ini="$LOCALAPPDATA/Swirlmond/Swirlmond.ini"
grep -qx 'FillColor=FFFF0000' "$ini" || fail "the dialog saved no red background: $(cat "$ini")"
grep -qx 'LED=1' "$ini" || fail "the dialog saved no LED display: $(cat "$ini")"
# The scene stays paused and shows the still picture with the new colour.
for _ in $(seq 50); do
    import -window root "$work/after.png" || fail "no screenshot"
    corner=$(convert "$work/after.png" -format '%[pixel:p{5,5}]' info:)
    [ "$corner" = 'srgb(255,0,0)' ] && break
    sleep 0.1
done
[ "$corner" = 'srgb(255,0,0)' ] || fail "after OK the corner shows $corner instead of red"
xdotool mousemove 960 540 key Escape
wait_for_exit "$app_pid"
code=$?
app_pid=
[ "$code" -eq 0 ] || fail "default mode ended with exit code $code: $(cat "$work/default.log")"

# Configure mode: the settings dialog alone.
"$program" -c:123 >"$work/configure.log" 2>&1 &
app_pid=$!
dialog=$(wait_for_window "Settings") || fail "no settings dialog in configure mode"
if xdotool search --name "^Swirlmond ScreenSaver\$" >/dev/null 2>&1; then
    fail "configure mode opened a scene window"
fi
xdotool windowfocus --sync "$dialog" key Escape
wait_for_exit "$app_pid"
code=$?
app_pid=
[ "$code" -eq 0 ] || fail "configure mode ended with exit code $code: $(cat "$work/configure.log")"

# Configure mode again, from a fresh folder: OK saves and ends the program.
rm -rf "$LOCALAPPDATA/Swirlmond"
"$program" /c >"$work/configure-ok.log" 2>&1 &
app_pid=$!
dialog=$(wait_for_window "Settings") || fail "no settings dialog for /c"
eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/DLG_/')"
xdotool mousemove $((DLG_X + 521)) $((DLG_Y + 55)) click 1
wait_for_exit "$app_pid"
code=$?
app_pid=
[ "$code" -eq 0 ] || fail "OK in configure mode ended with exit code $code"
grep -qx 'MoveSpeed=1' "$LOCALAPPDATA/Swirlmond/Swirlmond.ini" ||
    fail "OK in configure mode wrote no settings file"
echo "1 passed, 0 failed"
