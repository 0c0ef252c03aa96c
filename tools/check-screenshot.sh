#!/usr/bin/env bash
# Checks a 1920x1080 screenshot that tools/headless-run.sh took of the scene
# with a settings file fixing the background to navy (FillColor=FF000080,
# AutoChangeFillColor=1): the corner shows that background and the middle
# the turning figure.
#   tools/check-screenshot.sh SCREENSHOT.png
# Exits 0 when both show; otherwise says what is wrong and exits 1.
set -euo pipefail
shot=${1:?usage: check-screenshot.sh SCREENSHOT.png}
[ -s "$shot" ] || { echo "no screenshot at $shot"; exit 1; }
corner=$(convert "$shot" -format '%[pixel:p{5,5}]' info:)
[ "$corner" = 'srgb(0,0,128)' ] || { echo "screenshot corner is $corner, not the navy background"; exit 1; }
# The figure turns in the middle: its light fish makes bright pixels there.
brightest=$(convert "$shot" -crop 400x400+760+340 -colorspace Gray -format '%[fx:maxima]' info:)
awk -v b="$brightest" 'BEGIN { exit !(b > 0.6) }' || { echo "no figure in the screenshot ($brightest)"; exit 1; }
