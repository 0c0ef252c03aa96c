#!/usr/bin/env bash
# Installs what building, running and testing Swirlmond needs on Debian 12,
# from Debian's own packages. Does nothing when everything is there already.
set -euo pipefail

packages=(
    g++ cmake make pkg-config git
    clang-format clang-tidy
    # The fuzz targets: clang with its libFuzzer runtime
    clang libclang-rt-14-dev
    qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev
    # X11: the scene inside XScreenSaver's or another program's window
    libxcb1-dev
    libbenchmark-dev
    fonts-dejavu-core
    # With DejaVu (Latin, Cyrillic, Arabic): Chinese, Japanese, Korean; Devanagari;
    # and Japanese glyph shapes where they differ from Chinese ones
    fonts-wqy-microhei fonts-lohit-deva fonts-ipafont-gothic
    # Qt's own texts (its file and colour dialogs, text fields' menus) in
    # the interface language
    qt6-translations-l10n
    xvfb xauth xdotool imagemagick x11-utils
    pulseaudio
    # The Debian package: dpkg-shlibdeps and file for CPack, and the desktop
    # entry's validator
    dpkg-dev file desktop-file-utils
    # The XScreenSaver description file's check
    libxml2-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
