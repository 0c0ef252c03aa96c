#!/usr/bin/env bash
# Measures what the running program costs, the way an idle machine feels it:
# starts a virtual X server of the given size and depth, runs the program in
# it with the given settings, and after a warm-up measures for the given time
#   - the program's and the X server's CPU time as a share of one core
#     (utime + stime from /proc/<pid>/stat over the wall time),
#   - the program's resident memory at the end,
#   - the frames the program actually showed per second (it reports them at
#     exit when SWIRLMOND_REPORT_FRAMES is set).
#
#   tools/measure-live.sh [-s WxH] [-d DEPTH] [-t SECONDS] [-w SECONDS]
#                         [-i INI] [-c CAPTION] [-p PNG] [-m] PROGRAM
#
#   -s  screen size (1920x1080)          -d  colour depth, 16 or 24 (24)
#   -t  seconds measured (10)            -w  seconds of warm-up first (2)
#   -i  settings file to run with (none: the program's defaults)
#   -c  caption file (Title.txt) to put beside it
#   -p  after measuring, save a screenshot to this PNG file (needs ImageMagick)
#   -m  print one Markdown table row instead of the plain lines
#
# Nothing may touch the pointer meanwhile: the pointer rests where the X
# server put it, in the middle of the screen, as on a machine nobody uses.
set -euo pipefail

size=1920x1080
depth=24
seconds=10
warmup=2
ini=
caption=
shot=
markdown=0
while getopts 's:d:t:w:i:c:p:m' opt; do
    case $opt in
    s) size=$OPTARG ;;
    d) depth=$OPTARG ;;
    t) seconds=$OPTARG ;;
    w) warmup=$OPTARG ;;
    i) ini=$OPTARG ;;
    c) caption=$OPTARG ;;
    p) shot=$OPTARG ;;
    m) markdown=1 ;;
    *) sed -n '2,22p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
program=${1:?usage: measure-live.sh [options] PROGRAM}
[ -x "$program" ] || { echo "not a program: $program" >&2; exit 2; }
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "measure-live: $*" >&2; exit 1; }

# CPU time of a process in clock ticks; the fields after the command name,
# which may hold spaces, start at the state (field 3).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat") || return 1
    stat=${stat##*) }
    # shellcheck disable=SC2086
    set -- $stat
    echo $((${12} + ${13}))
}
now_ns() { date +%s%N; }

Xvfb -displayfd 3 -screen 0 "${size}x${depth}" -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export LOCALAPPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$LOCALAPPDATA/Swirlmond" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
[ -n "$ini" ] && cp "$ini" "$LOCALAPPDATA/Swirlmond/Swirlmond.ini"
[ -n "$caption" ] && cp "$caption" "$LOCALAPPDATA/Swirlmond/Title.txt"
unset QT_QPA_PLATFORM

SWIRLMOND_REPORT_FRAMES=1 "$program" >"$work/program.log" 2>&1 &
app_pid=$!
for _ in $(seq 150); do
    xdotool search --onlyvisible --name '.' >/dev/null 2>&1 && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
    sleep 0.1
done
sleep "$warmup"

hz=$(getconf CLK_TCK)
app_start=$(cpu_ticks "$app_pid") || fail "the program ended during the warm-up"
x_start=$(cpu_ticks "$xvfb_pid")
wall_start=$(now_ns)
sleep "$seconds"
app_end=$(cpu_ticks "$app_pid") || fail "the program ended during the measurement"
x_end=$(cpu_ticks "$xvfb_pid")
wall_end=$(now_ns)
rss_kib=$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status")

[ -n "$shot" ] && { import -window root "$shot" || fail "no screenshot"; }
xdotool key Escape
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on Escape"
wait "$app_pid" || fail "the program ended with an error: $(cat "$work/program.log")"
app_pid=

report=$(grep -m1 '^frames shown:' "$work/program.log") ||
    fail "the program reported no frames: $(cat "$work/program.log")"
frames=$(echo "$report" | awk '{ print $3 }')
frame_seconds=$(echo "$report" | awk '{ print $5 }')

awk -v hz="$hz" -v wall="$((wall_end - wall_start))" \
    -v app="$((app_end - app_start))" -v x="$((x_end - x_start))" -v rss="$rss_kib" \
    -v frames="$frames" -v fs="$frame_seconds" -v size="$size" -v depth="$depth" \
    -v md="$markdown" 'BEGIN {
    s = wall / 1e9
    a = 100 * app / hz / s
    xs = 100 * x / hz / s
    fps = fs > 0 ? frames / fs : 0
    if (md)
        printf "| %s x %d | %.1f %% | %.1f %% | %.1f %% | %.0f MiB | %.1f |\n",
            size, depth, a, xs, a + xs, rss / 1024, fps
    else {
        printf "screen          %s x %d bits, %.1f s measured\n", size, depth, s
        printf "program CPU     %.1f %% of one core\n", a
        printf "X server CPU    %.1f %% of one core\n", xs
        printf "together        %.1f %% of one core\n", a + xs
        printf "resident memory %.0f MiB\n", rss / 1024
        printf "frames shown    %.1f per second (%d in %.1f s)\n", fps, frames, fs
    }
}'
