#!/usr/bin/env bash
# The cached Windows Qt works: a label in Chinese, built with it, runs under
# wine on the offscreen platform and draws its text; on an Xvfb display, when
# there is one, the real windows platform shows it and a screenshot is kept.
#
#   windows_qt_smoke.sh [SCREENSHOT]    (default /tmp/sectorview-windows-qt.png)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
screenshot=${1:-/tmp/sectorview-windows-qt.png}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$("$repo/scripts/build-windows-qt.sh" | tail -n1)
work=$(mktemp -d /tmp/sectorview-qt-smoke.XXXXXX)
export WINEPREFIX=$work/wine WINEDEBUG=-all
cleanUp() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanUp EXIT

buildProgram() {
    cmake -S "$repo/tests/packaging/windows_qt_smoke" -B "$work/build" -G Ninja \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/windows/mingw-w64.cmake" \
        -DCMAKE_PREFIX_PATH="$prefix" \
        -DQT_HOST_PATH=/usr &&
        cmake --build "$work/build"
}
buildProgram >"$work/build.log" 2>&1 ||
    fail "the smoke program does not build: $(tail -n 20 "$work/build.log")"
program=$work/build/chinese_label.exe

# The server first, outside any pipe, so no later wine keeps one open.
mkdir -p "$WINEPREFIX"
wineserver -p
wine wineboot -i >/dev/null 2>&1

# The offscreen platform finds fonts only in its font folder. Wine does not
# hand QT_* variables on to Windows programs, so it is set in the prefix's
# registry.
fonts=$work/fonts
mkdir -p "$fonts"
cp /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc "$fonts/"
wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$(winepath -w "$fonts")" /f >/dev/null
wine "$program" -platform offscreen || fail "offscreen: the label did not draw (exit $?)"

if ! command -v xvfb-run >/dev/null; then
    echo "no xvfb-run: the windows platform is not tried"
    exit 0
fi
handshake=$work/handshake
mkdir -p "$handshake"
# Wine took its display when its server started, without one; the server
# starts again on the Xvfb display, its output kept out of xvfb-run's.
wineserver -k
wineserver -w
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s '-screen 0 800x600x24' bash -c '
    program=$1 handshake=$2 screenshot=$3
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot -i </dev/null >/dev/null 2>&1
    wine "$program" "$(winepath -w "$handshake")" &
    for _ in $(seq 300); do [ -e "$handshake/shown" ] && break; sleep 0.1; done
    [ -e "$handshake/shown" ] || { echo "the window did not show" >&2; exit 1; }
    sleep 1 # wine hands the painted frame to the X server a little later
    import -window root "$screenshot"
    touch "$handshake/close"
    wait $!
' windows-qt "$program" "$handshake" "$screenshot" || fail "windows platform: exit $?"
echo "windows platform: screenshot in $screenshot"
