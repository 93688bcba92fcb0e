#!/usr/bin/env bash
# sectorview.exe under wine on a real X display (Xvfb of its own): it opens on
# the sample disk under its caption, and Ctrl+T, Ctrl+P, Ctrl+F and Ctrl+G
# each open their window, found by its caption. AT-SPI does not reach a wine
# window, so the windows are told by their X names, the keys come through
# xdotool, and the main window is clicked first each time, since wine hands
# it the keyboard only on a click when no window manager runs. With
# SCREENSHOT, the main window as it opened is kept there.
#
#   windows_window_test.sh SECTORVIEW_EXE SAMPLE_DISK [SCREENSHOT]
set -euo pipefail
program=$(realpath "$1")
disk=$(realpath "$2")
screenshot=""
[ $# -ge 3 ] && screenshot=$(realpath -m "$3")

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
for tool in wine Xvfb xdotool xprop import; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/install-windows-deps.sh)"
done
[ -f "$disk" ] || skip "no sample disk at $disk (make build)"

work=$(mktemp -d /tmp/sectorview-wine-window.XXXXXX)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
app=""
cleanUp() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanUp EXIT

# A display of its own, on the first free number.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# This prefix's own server, outside the test's output pipe.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot -i </dev/null >/dev/null 2>&1

# waitForWindow CAPTION: the X window of that name, once it shows.
waitForWindow() {
    local id
    for _ in $(seq 600); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

cd "$(dirname "$disk")"
wine "$program" "$(basename "$disk")" </dev/null >"$work/app.log" 2>&1 &
app=$!
main=$(waitForWindow '磁盘扇区数据浏览工具') ||
    fail "no main window; the program said: $(head -c 2000 "$work/app.log")"
xprop -id "$main" _NET_WM_NAME | grep -q '"磁盘扇区数据浏览工具"' ||
    fail "the main window's name is $(xprop -id "$main" _NET_WM_NAME)"
# Its first sector drawn before the picture is taken.
sleep 2
if [ -n "$screenshot" ]; then
    mkdir -p "$(dirname "$screenshot")"
    import -window "$main" "$screenshot"
fi

eval "$(xdotool getwindowgeometry --shell "$main")"
# Ctrl+G last: its window is modal.
while read -r keys caption; do
    # The drive box's label, top right: a click there changes nothing.
    xdotool mousemove $((X + WIDTH - 80)) $((Y + 10)) click 1
    sleep 0.5
    xdotool key "$keys"
    waitForWindow "$caption" >/dev/null || fail "$keys opened no window named $caption"
    echo "$keys opened $caption"
done <<'KEYS'
ctrl+t 结构
ctrl+p 分区
ctrl+f 查找
ctrl+g 转到扇区
KEYS
kill -0 "$app" 2>/dev/null || fail "the program ended: $(head -c 2000 "$work/app.log")"
echo "sectorview.exe opened on $(basename "$disk") and each shortcut opened its window"
