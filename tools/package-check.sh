#!/usr/bin/env bash
# Builds the Debian package from a fresh Release build folder
# (build/package), installs it with apt-get so that its dependencies come
# from Debian, checks what it installed, starts the installed
# /usr/bin/swirlmond once in a virtual X server and checks its screenshot,
# then removes the package again and checks that nothing of it is left.
#   tools/package-check.sh
# Needs root (or sudo) and a Debian 12 machine without swirlmond installed;
# needs no display. Leaves the machine's packages as it found them, also when
# a check fails. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
start=$SECONDS
bash "$root/tools/install-deps.sh"

sudo=
[ "$(id -u)" -eq 0 ] || sudo=sudo
apt_get() {
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"
}
# The names of the installed packages, one a line, sorted.
installed_packages() {
    dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | sort
}
package_state() {
    dpkg-query -W -f='${db:Status-Abbrev}' swirlmond 2>/dev/null || true
}

case "$(package_state)" in
'' | un*) ;;
*)
    echo "swirlmond is installed on this machine already: remove it first (apt-get remove swirlmond)."
    exit 1
    ;;
esac

echo "== building the package"
build="$root/build/package"
rm -rf "$build"
mkdir -p "$build"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSWIRLMOND_WERROR=ON \
    -DSWIRLMOND_BUILD_TESTS=OFF -DSWIRLMOND_BUILD_BENCH=OFF -DSWIRLMOND_LAYER_CHECK=OFF \
    "${launcher[@]}" >"$build/configure.log" 2>&1 || {
    cat "$build/configure.log"
    exit 1
}
cmake --build "$build" -j"$(nproc)" >"$build/build.log" 2>&1 || {
    tail -n 60 "$build/build.log"
    exit 1
}
cmake --build "$build" --target package >"$build/cpack.log" 2>&1 || {
    cat "$build/cpack.log"
    exit 1
}
debs=("$build"/swirlmond_*.deb)
{ [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ]; } || {
    echo "expected one swirlmond_*.deb in $build, found: ${debs[*]}"
    exit 1
}
deb=${debs[0]}
echo "Built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# apt's own user must be able to read the file it installs.
work=$(mktemp -d)
chmod 755 "$work"
cp "$deb" "$work/"
chmod 644 "$work/$(basename "$deb")"

before="$work/packages-before"
installed_packages >"$before"
installed=0
# Removes swirlmond and whatever its installation brought along, so the
# machine keeps the packages it had.
remove_all() {
    local extra
    case "$(package_state)" in
    '' | un*) ;;
    *)
        apt_get remove --purge swirlmond >"$work/remove.log" 2>&1 || {
            cat "$work/remove.log"
            return 1
        }
        ;;
    esac
    mapfile -t extra < <(installed_packages | comm -13 "$before" -)
    if [ ${#extra[@]} -gt 0 ]; then
        echo "Removing what the installation brought along: ${extra[*]}"
        apt_get remove --purge "${extra[@]}" >>"$work/remove.log" 2>&1 || {
            cat "$work/remove.log"
            return 1
        }
    fi
}
cleanup() {
    if [ "$installed" -eq 1 ]; then
        echo "Removing the package after the failure."
        remove_all || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "package check failed: $*"
    exit 1
}

echo "== installing it"
installed=1
if ! apt_get install "$work/$(basename "$deb")" >"$work/install.log" 2>&1; then
    # The package lists may be too old to find a dependency.
    apt_get update >>"$work/install.log" 2>&1 || true
    apt_get install "$work/$(basename "$deb")" >>"$work/install.log" 2>&1 || {
        cat "$work/install.log"
        fail "apt-get could not install the package"
    }
fi
case "$(package_state)" in
ii*) ;;
*) fail "the package is not installed after apt-get install: $(package_state)" ;;
esac
echo "Depends:    $(dpkg-query -W -f='${Depends}' swirlmond)"
echo "Recommends: $(dpkg-query -W -f='${Recommends}' swirlmond)"
echo "Section: $(dpkg-query -W -f='${Section}' swirlmond)," \
    "Maintainer: $(dpkg-query -W -f='${Maintainer}' swirlmond)," \
    "Version: $(dpkg-query -W -f='${Version}' swirlmond)"

# What the package owns, and which of it are folders, for the check after
# its removal.
mapfile -t owned < <(dpkg -L swirlmond | grep -v '^/\.$')
folders=()
for path in "${owned[@]}"; do
    [ -d "$path" ] && [ ! -L "$path" ] && folders+=("$path")
done

echo "== checking what it installed"
{ [ -f /usr/bin/swirlmond ] && [ -x /usr/bin/swirlmond ]; } || fail "no program /usr/bin/swirlmond"
entry=/usr/share/applications/swirlmond.desktop
[ -f "$entry" ] || fail "no desktop entry $entry"
findings=$(desktop-file-validate "$entry" 2>&1) || fail "the desktop entry is not valid: $findings"
[ -z "$findings" ] || fail "the desktop entry has findings: $findings"
{ grep -qx 'Exec=swirlmond' "$entry" && grep -qx 'Icon=swirlmond' "$entry"; } ||
    fail "the desktop entry does not start swirlmond with its icon"
for size in 16 22 24 32 48 64 128 256 512; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/swirlmond.png
    [ -f "$icon" ] || fail "no icon $icon"
    [ "$(identify -format '%m %wx%h' "$icon")" = "PNG ${size}x${size}" ] ||
        fail "$icon is not a ${size}x${size} PNG: $(identify "$icon")"
done
if [ -f "$root/xscreensaver/swirlmond.xml" ]; then
    [ -f /usr/share/xscreensaver/config/swirlmond.xml ] ||
        fail "no XScreenSaver description in /usr/share/xscreensaver/config"
    [ "$(readlink -f /usr/libexec/xscreensaver/swirlmond)" = /usr/bin/swirlmond ] ||
        fail "/usr/libexec/xscreensaver/swirlmond does not lead to the program"
fi
echo "Installed: the program, its desktop entry and icons, ${#owned[@]} paths in all."

echo "== running the installed program"
appdata="$work/appdata"
mkdir -p "$appdata/Swirlmond"
printf '[Settings]\nAutoChangeFillColor=1\nFillColor=FF000080\n' >"$appdata/Swirlmond/Swirlmond.ini"
(
    unset DISPLAY WAYLAND_DISPLAY
    LOCALAPPDATA=$appdata bash "$root/tools/headless-run.sh" /usr/bin/swirlmond "$work/shot.png" \
        2 1920x1080
) || fail "the installed program did not run"
bash "$root/tools/check-screenshot.sh" "$work/shot.png" || fail "the screenshot does not show the scene"
cp "$work/shot.png" "$build/installed-screenshot.png"
echo "The installed program showed the scene: $build/installed-screenshot.png"

echo "== removing it"
installed=0
remove_all || fail "the package could not be removed"
case "$(package_state)" in
'' | un*) ;;
*) fail "swirlmond is still known to dpkg after its removal: $(package_state)" ;;
esac
left=()
for path in "${owned[@]}"; do
    if [ -d "$path" ] && [ ! -L "$path" ]; then
        continue # a folder: checked below
    fi
    if [ -e "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done
# A folder may stay only while another package owns it or something else is
# in it.
for path in "${folders[@]}"; do
    [ -d "$path" ] || continue
    dpkg-query -S "$path" >/dev/null 2>&1 && continue
    [ -n "$(ls -A "$path")" ] && continue
    left+=("$path/")
done
[ ${#left[@]} -eq 0 ] || fail "left behind after the removal: ${left[*]}"
installed_packages | cmp -s "$before" - || fail "the installed packages differ from before the check"
echo "Removed: none of its ${#owned[@]} paths is left, and the installed packages are as before."
echo "Package check passed in $((SECONDS - start)) s."
