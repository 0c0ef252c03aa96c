#!/usr/bin/env bash
# The scene in a window that is not its own full screen: the system's
# preview window (/p), XScreenSaver's window (--root with
# XSCREENSAVER_WINDOW), the root window (--root alone), any window by id
# (--window-id) and an ordinary window of its own (--window). In each the
# scene is laid out for that window's size, follows it when it changes,
# leaves the keys and the pointer alone even in screen-saver mode, and ends
# with exit code 0 on SIGTERM or when the window it is drawn in goes away.
#   test_hosted.sh PROGRAM HOST_WINDOW_HELPER
set -u
program=$1
helper=$2
work=$(mktemp -d)
xvfb_pid=
app_pid=
host_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid"; wait "$xvfb_pid"; } 2>/dev/null
    exec 4>&- 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log"
    exit 1
}

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export LOCALAPPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$LOCALAPPDATA/Swirlmond" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XSCREENSAVER_WINDOW QT_SCALE_FACTOR
# A fixed navy background, and screen-saver mode on: any key or click would
# end a full-screen scene.
printf '[Settings]\nAutoChangeFillColor=1\nFillColor=FF000080\nPingbao=1\nMusicOn=0\nAnimation=0\nDuilian=0\nJingwen=0\n' \
    >"$LOCALAPPDATA/Swirlmond/Swirlmond.ini"
navy='srgb(0,0,128)'

# The helper's window: 400 × 300, its id on its first line of output; it
# takes commands from fd 4.
start_host() {
    rm -f "$work/host.in" "$work/host.out"
    mkfifo "$work/host.in"
    "$helper" <"$work/host.in" >"$work/host.out" 2>"$work/host.log" &
    host_pid=$!
    exec 4>"$work/host.in"
    for _ in $(seq 100); do [ -s "$work/host.out" ] && break; sleep 0.1; done
    host=$(head -n1 "$work/host.out")
    [ -n "$host" ] || fail "the host window helper printed no id: $(cat "$work/host.log")"
}
stop_host() {
    exec 4>&-
    wait "$host_pid" 2>/dev/null
    host_pid=
}
start() { # arguments...
    "$program" "$@" >"$work/app.log" 2>&1 &
    app_pid=$!
}
running() { kill -0 "$app_pid" 2>/dev/null; }
wait_for_exit() { # → the program's exit code; fails after 10 s
    for _ in $(seq 100); do
        running || { wait "$app_pid"; local code=$?; app_pid=; return $code; }
        sleep 0.1
    done
    fail "the program did not end"
}
expect_exit() { # code, what
    wait_for_exit
    local code=$?
    [ "$code" -eq "$1" ] || fail "$2: exit code $code, expected $1"
}
# The first child window of a window: where the scene went.
child_of() {
    xwininfo -children -id "$1" 2>/dev/null | awk '/^ +0x[0-9a-f]+ /{ print $1; exit }'
}
# Waits until the picture of window $1 is navy at ($2,$3), then prints the
# bounding box (WxH+X+Y) of what differs from navy: the figure.
figure_box() {
    local shot="$work/shot.png" corner=
    for _ in $(seq 100); do
        import -window "$1" "$shot" 2>/dev/null &&
            corner=$(convert "$shot" -format "%[pixel:p{$2,$3}]" info:)
        [ "$corner" = "$navy" ] && break
        sleep 0.1
    done
    [ "$corner" = "$navy" ] || fail "window $1 shows $corner at ($2,$3) instead of the navy background"
    convert "$shot" -bordercolor "$navy" -border 1 -fuzz 2% -format '%@' info:
}
# Fails unless the figure's box is a circle of the given diameter around the
# given centre, each within 3 pixels.
expect_figure() { # window, width, height, what
    local w=$2 h=$3
    local box
    box=$(figure_box "$1" 3 3)
    local r=$((((w / 2 < h / 2 ? w / 2 : h / 2) * 5) / 12))
    echo "$box" | awk -F'[x+]' -v d=$((2 * r)) -v cx=$((w / 2)) -v cy=$((h / 2)) '
        function near(a, b) { return a - b <= 3 && b - a <= 3 }
        { x = $3 - 1 + $1 / 2; y = $4 - 1 + $2 / 2
          exit !(near($1, d) && near($2, d) && near(x, cx) && near(y, cy)) }' ||
        fail "$4: the figure covers $box, expected a circle of $((2 * r)) pixels around ($((w / 2)),$((h / 2)))"
}
# Keys and clicks that end a full-screen scene in screen-saver mode: typed
# over the window, and sent to the scene's own window.
poke() { # window under the pointer, scene window
    eval "$(xdotool getwindowgeometry --shell "$1" | sed 's/^/POKE_/')"
    xdotool mousemove $((POKE_X + 20)) $((POKE_Y + 20)) sleep 0.2 \
        mousemove $((POKE_X + 120)) $((POKE_Y + 120)) sleep 0.2 \
        mousemove $((POKE_X + 40)) $((POKE_Y + 60)) click 1 key x key Escape
    xdotool key --window "$2" x
    sleep 0.2
    xdotool key --window "$2" Escape
    sleep 0.5
    running || fail "$3: input ended the program"
}

# The pokes reach a scene: in full screen they end it.
start /s
sleep 1.5
scene=$(xdotool search --onlyvisible --name '^Swirlmond ScreenSaver$' | head -n1)
[ -n "$scene" ] || fail "no full-screen scene"
xdotool mousemove 600 500 key x
expect_exit 0 "a key in full screen"

# --window-id: in the host window at its size, a new layout for a new size,
# no input taken, and the end when the host window is destroyed.
start_host
start --window-id "$host"
expect_figure "$host" 400 300 "--window-id"
scene=$(child_of "$host")
[ -n "$scene" ] || fail "--window-id: no window inside the host"
poke "$host" "$scene" "--window-id"
echo "resize 600 400" >&4
sleep 1
expect_figure "$host" 600 400 "--window-id after a resize"
echo destroy >&4
expect_exit 0 "--window-id when its window was destroyed"
stop_host

# The same id in hexadecimal, and the single-dash spelling; SIGTERM ends it.
start_host
start -window-id "$(printf '0x%x' "$host")"
expect_figure "$host" 400 300 "-window-id in hexadecimal"
kill -TERM "$app_pid"
expect_exit 0 "-window-id on SIGTERM"

# /p: the system's preview, in the window whose handle follows.
start /p "$host"
expect_figure "$host" 400 300 "/p"
poke "$host" "$(child_of "$host")" "/p"
kill -INT "$app_pid"
expect_exit 0 "/p on SIGINT"
start "/p:$host"
expect_figure "$host" 400 300 "/p:"
echo destroy >&4
expect_exit 0 "/p: when its window was destroyed"
stop_host

# --root with XScreenSaver's window in the environment.
start_host
XSCREENSAVER_WINDOW=$(printf '0x%x' "$host") start --root
expect_figure "$host" 400 300 "--root with XSCREENSAVER_WINDOW"
poke "$host" "$(child_of "$host")" "--root"
kill -TERM "$app_pid"
expect_exit 0 "--root on SIGTERM"
stop_host

# --root alone: on the root window, the whole screen.
start -root
expect_figure root 1280 1024 "-root on the root window"
kill -TERM "$app_pid"
expect_exit 0 "-root on SIGTERM"

# --window: a window of its own, 960 × 540, which no key ends.
start --window
for _ in $(seq 100); do
    own=$(xdotool search --onlyvisible --name '^Swirlmond ScreenSaver$' | head -n1)
    [ -n "$own" ] && break
    sleep 0.1
done
[ -n "$own" ] || fail "--window: no window"
eval "$(xdotool getwindowgeometry --shell "$own" | sed 's/^/OWN_/')"
[ "$OWN_WIDTH" -eq 960 ] && [ "$OWN_HEIGHT" -eq 540 ] ||
    fail "--window: a window of ${OWN_WIDTH}x$OWN_HEIGHT, expected 960x540"
expect_figure "$own" 960 540 "--window"
poke "$own" "$own" "--window"
xdotool windowsize "$own" 500 700
sleep 1
expect_figure "$own" 500 700 "--window after a resize"
kill -TERM "$app_pid"
expect_exit 0 "--window on SIGTERM"

# Windows that do not exist: the preview fills the screen, the others stop.
start /p 12345
for _ in $(seq 100); do
    scene=$(xdotool search --onlyvisible --name '^Swirlmond ScreenSaver$' | head -n1)
    [ -n "$scene" ] && break
    sleep 0.1
done
[ -n "$scene" ] || fail "/p with no such window: no full-screen scene"
expect_figure "$scene" 1280 1024 "/p with no such window"
xdotool mousemove 600 500 key Escape
expect_exit 0 "/p with no such window, on Escape"
expect_error() { # what, then the arguments
    local what=$1
    shift
    "$program" "$@" >"$work/error.log" 2>&1
    local code=$?
    [ "$code" -eq 1 ] || fail "$what: exit code $code, expected 1"
    grep -qF -- "$what" "$work/error.log" || fail "$what: the message says $(cat "$work/error.log")"
    xdotool search --name '^Swirlmond' >/dev/null 2>&1 && fail "$what: a window was left"
    return 0
}
expect_error "--window-id 12345: no such window" --window-id 12345
expect_error 'not a window id' --window-id 12ab
expect_error 'needs a window id' -window-id
XSCREENSAVER_WINDOW=screen expect_error 'XSCREENSAVER_WINDOW is "screen"' --root
XSCREENSAVER_WINDOW=0x3039 expect_error "XSCREENSAVER_WINDOW=0x3039: no such window" --root
echo "1 passed, 0 failed"
