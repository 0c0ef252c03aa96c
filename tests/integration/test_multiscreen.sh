#!/usr/bin/env bash
# With two screens the scene covers both, each laid out for its own size, the
# music plays once, and a key on the second screen ends the program in
# screen-saver mode. The X server has two screens of different sizes, which
# Qt reports as two; the sound goes to a private audio server's null sink.
#   test_multiscreen.sh PROGRAM NULL_SINK_SERVER_SCRIPT
set -u
program=$1
pulse_script=$2
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    sh "$pulse_script" stop "$work/pa" >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [ -s "$work/app.log" ] && sed 's/^/  program: /' "$work/app.log"
    exit 1
}

Xvfb -displayfd 3 -screen 0 800x600x24 -screen 1 640x480x24 -nolisten tcp \
    3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
# Xvfb with two screens aborts on SIGTERM: no word about it at the end.
disown "$xvfb_pid"
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
display=":$(head -n1 "$work/display")"
export DISPLAY="$display.0"
export LOCALAPPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$LOCALAPPDATA/Swirlmond" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR
# Two seconds of a 400 Hz square wave, 8000 16-bit samples a second.
music="$work/tone.wav"
le32() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $((($1 >> 8) & 255)))"; printf "\\$(printf %03o $((($1 >> 16) & 255)))\\$(printf %03o $((($1 >> 24) & 255)))"; }
{
    printf 'RIFF' && le32 $((36 + 32000)) && printf 'WAVEfmt ' && le32 16
    printf '\001\000\001\000' && le32 8000 && le32 16000 && printf '\002\000\020\000'
    printf 'data' && le32 32000
    for _ in $(seq 800); do
        printf '\000\040\000\040\000\040\000\040\000\040\000\040\000\040\000\040\000\040\000\040'
        printf '\000\340\000\340\000\340\000\340\000\340\000\340\000\340\000\340\000\340\000\340'
    done
} >"$music"
[ "$(stat -c %s "$music")" -eq 32044 ] || fail "the music file has $(stat -c %s "$music") bytes"
sh "$pulse_script" start "$work/pa" || fail "no audio server"
export PULSE_SERVER="unix:$work/pa/native"
printf '[Settings]\nAutoChangeFillColor=1\nFillColor=FF000080\nPingbao=1\nAnimation=0\nDuilian=0\nJingwen=0\nMusicOn=1\nMusicFile=%s\n' \
    "$music" >"$LOCALAPPDATA/Swirlmond/Swirlmond.ini"
navy='srgb(0,0,128)'

# The figure on screen $1 of size $2 x $3: navy in the corner, and a circle
# of the radius of that size around the screen's centre.
expect_figure() {
    local shot="$work/screen$1.png" corner= w=$2 h=$3
    for _ in $(seq 150); do
        DISPLAY="$display.$1" import -window root "$shot" 2>/dev/null &&
            corner=$(convert "$shot" -format '%[pixel:p{3,3}]' info:)
        [ "$corner" = "$navy" ] && break
        sleep 0.1
    done
    [ "$corner" = "$navy" ] || fail "screen $1 shows $corner instead of the navy background"
    local box r=$((((w / 2 < h / 2 ? w / 2 : h / 2) * 5) / 12))
    box=$(convert "$shot" -bordercolor "$navy" -border 1 -fuzz 2% -format '%@' info:)
    echo "$box" | awk -F'[x+]' -v d=$((2 * r)) -v cx=$((w / 2)) -v cy=$((h / 2)) '
        function near(a, b) { return a - b <= 3 && b - a <= 3 }
        { x = $3 - 1 + $1 / 2; y = $4 - 1 + $2 / 2
          exit !(near($1, d) && near($2, d) && near(x, cx) && near(y, cy)) }' ||
        fail "screen $1: the figure covers $box, expected a circle of $((2 * r)) pixels around ($((w / 2)),$((h / 2)))"
}

"$program" >"$work/app.log" 2>&1 &
app_pid=$!
expect_figure 0 800 600
expect_figure 1 640 480
second=
for _ in $(seq 50); do
    second=$(xdotool search --screen 1 --onlyvisible --name '^Swirlmond ScreenSaver$' 2>/dev/null |
        head -n1)
    [ -n "$second" ] && break
    sleep 0.1
done
[ -n "$second" ] || fail "no scene window on the second screen"
# One player for both screens: one stream on the audio server.
streams=0
for _ in $(seq 100); do
    streams=$(pactl list short sink-inputs 2>/dev/null | wc -l)
    [ "$streams" -gt 0 ] && break
    sleep 0.1
done
sleep 1
streams=$(pactl list short sink-inputs 2>/dev/null | wc -l)
[ "$streams" -eq 1 ] || fail "$streams sound streams instead of one"
# Past the start-up second, in which input is not taken.
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program ended before any input"
xdotool mousemove --screen 1 320 240 windowfocus --sync "$second" key x
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "a key on the second screen did not end the program"
wait "$app_pid"
code=$?
app_pid=
[ "$code" -eq 0 ] || fail "the program ended with exit code $code"
echo "1 passed, 0 failed"
