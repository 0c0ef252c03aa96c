#!/usr/bin/env bash
# At a device pixel ratio of 2 the scene is drawn in device pixels: the still
# picture of a 960 × 540 scene on a 1920 × 1080 screen at QT_SCALE_FACTOR=2
# has edges as sharp, in device pixels, as the same scene on a 960 × 540
# screen at ratio 1, and halved it is the same picture.
#   test_hidpi.sh PROGRAM
set -u
program=$1
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && { kill "$xvfb_pid"; wait "$xvfb_pid"; } 2>/dev/null
    [ -n "${KEEP_SHOTS:-}" ] && cp "$work"/*.png "$KEEP_SHOTS"/ 2>/dev/null; rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export LOCALAPPDATA="$work/appdata" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$LOCALAPPDATA/Swirlmond" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
unset QT_ENABLE_HIGHDPI_SCALING QT_AUTO_SCREEN_SCALE_FACTOR QT_FONT_DPI
# The still picture: navy, the figure in black and white at angle 0.
printf '[Settings]\nAutoChangeFillColor=1\nFillColor=FF000080\nPingbao=0\nMusicOn=0\nAnimation=0\nDuilian=0\nJingwen=0\n' \
    >"$LOCALAPPDATA/Swirlmond/Swirlmond.ini"

# The still picture of the whole screen, at the given screen size and scale.
still_picture() { # screen size, scale factor, output file
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n1 "$work/display")"
    QT_SCALE_FACTOR=$2 "$program" >"$work/app.log" 2>&1 &
    app_pid=$!
    local scene=
    for _ in $(seq 150); do
        scene=$(xdotool search --onlyvisible --name '^Swirlmond ScreenSaver$' 2>/dev/null | head -n1)
        [ -n "$scene" ] && break
        sleep 0.1
    done
    [ -n "$scene" ] || fail "no scene window at scale $2: $(cat "$work/app.log")"
    sleep 0.5
    xdotool mousemove 5 5 key 9
    sleep 1
    import -window root "$3" || fail "no screenshot"
    xdotool key Escape
    for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$app_pid" || fail "the program ended with exit code $? at scale $2"
    app_pid=
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
}

# The figure's radius: (270 × 5) div 12 = 112 logical pixels, centred at
# (480, 270). Its edges are the rim, the S between the fish and the two eyes:
# 3.5 π R long.
radius=112
# Pixels around the figure that are neither the background nor one of the
# figure's two colours, as the picture shows them: the anti-aliased edges,
# whose count grows with their width.
edge_pixels() { # picture, ratio
    local r=$((radius * $2)) cx=$((480 * $2)) cy=$((270 * $2))
    local crop="$((2 * r + 8))x$((2 * r + 8))+$((cx - r - 4))+$((cy - r - 4))"
    local colours
    colours=$(convert "$1" -format "%[pixel:p{5,5}] %[pixel:p{$((cx - 3 * r / 4)),$cy}] %[pixel:p{$((cx + 3 * r / 4)),$cy}]" info:)
    set -- "$1" $colours
    [ "$2" != "$3" ] && [ "$3" != "$4" ] && [ "$2" != "$4" ] ||
        fail "no figure of two colours on the background: $colours"
    convert "$1" -crop "$crop" +repage -fuzz 8% -fill red -opaque "$2" -opaque "$3" -opaque "$4" \
        -fill black +opaque red -fill white -opaque red -format '%[fx:int((1-mean)*w*h+0.5)]' info:
}

still_picture 960x540 1 "$work/ratio1.png"
still_picture 1920x1080 2 "$work/ratio2.png"

ratio1=$(edge_pixels "$work/ratio1.png" 1)
ratio2=$(edge_pixels "$work/ratio2.png" 2)
awk -v e1="$ratio1" -v e2="$ratio2" -v r="$radius" 'BEGIN {
    len1 = 3.5 * 3.14159265 * r; len2 = 2 * len1
    w1 = e1 / len1; w2 = e2 / len2
    printf "edge width in device pixels: %.2f at ratio 1 (%d pixels), %.2f at ratio 2 (%d pixels)\n", w1, e1, w2, e2
    exit !(w1 > 0.3 && w1 < 1.6 && w2 > 0.3 && w2 < 1.6 && w2 < 1.3 * w1) }' ||
    fail "the edges at ratio 2 are not as sharp as at ratio 1"

# Halved, the ratio-2 picture is the ratio-1 picture, up to its finer edges.
size=$(convert "$work/ratio2.png" -format '%wx%h' info:)
[ "$size" = 1920x1080 ] || fail "the ratio-2 screenshot is $size"
convert "$work/ratio2.png" -resize 960x540 "$work/halved.png"
difference=$(compare -metric RMSE "$work/halved.png" "$work/ratio1.png" null: 2>&1 |
    sed 's/.*(\(.*\))/\1/')
echo "halved ratio-2 picture against ratio 1: RMSE $difference"
awk -v d="$difference" 'BEGIN { exit !(d < 0.03) }' ||
    fail "the ratio-2 picture halved differs from the ratio-1 picture by $difference"
echo "1 passed, 0 failed"
