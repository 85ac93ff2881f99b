#!/usr/bin/env bash
# Installs the program the two ways it ships and starts what was installed.
#
# Usage: install_test.sh prefix|deb BUILD_DIR SOURCE_DIR
#   prefix  `cmake --install` into a temporary prefix: the program, its desktop entry and
#           icons where a desktop looks for them; the installed program starts with no
#           display (offscreen) and keeps running.
#   deb     `cpack -G DEB`: the package declares its dependencies, apt accepts it on this
#           system, and the program unpacked from it shows its pictures on an X server.
set -euo pipefail

mode=$1
build=$2
source=$3
work=$(mktemp -d)
pids=()
finish()
{
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

fail()
{
    echo "FAIL: $*" >&2
    exit 1
}

# Starts the program $1 in the background, its output in $work/program.log.
start_program()
{
    "$1" >"$work/program.log" 2>&1 &
    pids+=($!)
}

# The program must still be running $1 seconds after its start: the login dialog stays
# open until the operator acts.
expect_running()
{
    sleep "$1"
    kill -0 "${pids[-1]}" 2>/dev/null || fail "the installed program ended at once: $(cat "$work/program.log")"
}

case $mode in
prefix)
    prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >/dev/null
    for file in bin/dadudez share/applications/dadudez.desktop \
                share/icons/hicolor/32x32/apps/dadudez.png share/icons/hicolor/scalable/apps/dadudez.svg; do
        [ -f "$prefix/$file" ] || fail "$file is not installed"
    done
    [ ! -e "$prefix/bin/dadudez-demo" ] || fail "the demo build is installed"
    entry=$prefix/share/applications/dadudez.desktop
    grep -qx 'Exec=dadudez' "$entry" || fail "the desktop entry does not start dadudez"
    grep -qx 'Icon=dadudez' "$entry" || fail "the desktop entry does not name the installed icon"
    grep -qx 'Type=Application' "$entry" || fail "the desktop entry is not an application"
    # A PNG file whose size matches the folder it sits in.
    icon_size=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
size = struct.unpack(">II", data[16:24]) if data[:8] == b"\x89PNG\r\n\x1a\n" else ("not", "PNG")
print(*size)' \
        "$prefix/share/icons/hicolor/32x32/apps/dadudez.png")
    [ "$icon_size" = "32 32" ] || fail "the 32x32 icon is not a 32 by 32 PNG file: $icon_size"

    QT_QPA_PLATFORM=offscreen start_program "$prefix/bin/dadudez"
    expect_running 3
    if grep -q 'qt.qpa\|Could not\|Cannot' "$work/program.log"; then
        fail "the installed program complained: $(cat "$work/program.log")"
    fi
    echo "installed into $prefix and started offscreen"
    ;;
deb)
    cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 \
        || fail "cpack failed: $(tail -n 20 "$work/cpack.log")"
    deb=$(find "$work/package" -maxdepth 1 -name 'dadudez_*.deb' | head -n 1)
    [ -n "$deb" ] || fail "cpack made no dadudez_*.deb"
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libqt6widgets6 libqt6gui6 libcurl4 libssl3 ca-certificates fonts-liberation; do
        [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
    done
    contents=$(dpkg-deb -c "$deb")
    for file in ./usr/bin/dadudez ./usr/share/applications/dadudez.desktop \
                ./usr/share/icons/hicolor/32x32/apps/dadudez.png ./usr/share/icons/hicolor/scalable/apps/dadudez.svg; do
        grep -q " $file\$" <<<"$contents" || fail "the package does not hold $file"
    done
    # Whether apt would install it here, dependencies included, without installing it.
    apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 \
        || fail "apt refuses the package: $(tail -n 20 "$work/apt.log")"
    grep -q '^Inst dadudez ' "$work/apt.log" || fail "apt would not install dadudez: $(cat "$work/apt.log")"

    dpkg-deb -x "$deb" "$work/root"
    # shellcheck source=demo/xsession.sh
    . "$source/demo/xsession.sh"
    unset DISPLAY
    export QT_QPA_PLATFORM=xcb
    xsession_start "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    pids+=("$XVFB_PID")
    start_program "$work/root/usr/bin/dadudez"
    window=$(xsession_wait_window '^(Connexion en cours \.\.\.|Connecté|Non connecté)$' 20) \
        || fail "no login dialog appeared: $(cat "$work/program.log")"
    xsession_settle "$window"
    xsession_grab_window "$window" "$work/login.ppm"
    python3 "$source/tests/install/check_pictures.py" "$work/login.ppm" "$source/res"
    expect_running 0
    echo "packaged as $(basename "$deb"); the unpacked program shows its pictures"
    ;;
*)
    fail "mode is prefix or deb, not $mode"
    ;;
esac
