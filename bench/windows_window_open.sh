#!/usr/bin/env bash
# Opening the window until sector 0 is shown: sectorview.exe under wine on
# Xvfb against the Linux sectorview on Xvfb (xcb), over one 64 MiB image of
# random bytes made for this run, rounds interleaved after one warm-up run
# of each. bench/window_drawn.c starts each program and times, from its
# start, until its window named 磁盘扇区数据浏览工具 is mapped, and until
# the window's pixels have settled on sector 0's dump (read every few
# milliseconds: the time is as fine as that poll). Wine's own start, that of
# a console program (`sectorview-cli.exe --version`) with the server already
# running, is measured in the same rounds and given as a share of the
# window's time, and so is `sectorview.exe --version`, answered before Qt
# starts: wine's start and the loading of the program's own image.
#
# usage: [ROUNDS=n] bench/windows_window_open.sh BUILD_WINDOWS_DIR [BUILD_DIR]
set -euo pipefail

here=$(dirname "$(realpath "$0")")
# shellcheck source=bench/wine_session.sh
source "$here/wine_session.sh"
windowBenchArguments "$@"
for program in "$windows/sectorview.exe" "$windows/sectorview-cli.exe" "$linux/sectorview"; do
    [[ -f $program ]] || { echo "$0: $program not found (make windows, make build)" >&2; exit 1; }
done
for tool in Xvfb gcc; do
    command -v "$tool" >/dev/null || { echo "$0: no $tool" >&2; exit 1; }
done

startSession "$windows" window-open
# The display first: the desktop process that wine starts with the prefix
# keeps the display it found.
startXvfb "$work"
startWine "$windows"
gcc -O2 "$here/window_drawn.c" -lX11 -o "$work/window_drawn"
head -c 64M /dev/urandom >"$work/disk.img"
cd "$work"

readonly caption='磁盘扇区数据浏览工具'
# Leaves the program's seconds to its window mapped and to its dump drawn
# in $mapped and $drawn.
openOnce() {
    local line
    line=$(./window_drawn "$caption" 20 "$@") || { echo "$0: no window from $*" >&2; exit 1; }
    read -r _ mapped _ drawn _ _ _ poll <<<"$line"
}

openOnce wine "$windows/sectorview.exe" disk.img
QT_QPA_PLATFORM=xcb openOnce "$linux/sectorview" disk.img
wineMapped=() wineDrawn=() linuxMapped=() linuxDrawn=() wineStart=() exeStart=() polls=()
for ((round = 1; round <= rounds; round++)); do
    timeRun wine "$windows/sectorview-cli.exe" --version
    wineStart+=("$elapsed")
    timeRun wine "$windows/sectorview.exe" --version
    exeStart+=("$elapsed")
    openOnce wine "$windows/sectorview.exe" disk.img
    wineMapped+=("$mapped") wineDrawn+=("$drawn") polls+=("$poll")
    QT_QPA_PLATFORM=xcb openOnce "$linux/sectorview" disk.img
    linuxMapped+=("$mapped") linuxDrawn+=("$drawn") polls+=("$poll")
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
wm=$(median "${wineMapped[@]}") wd=$(median "${wineDrawn[@]}")
lm=$(median "${linuxMapped[@]}") ld=$(median "${linuxDrawn[@]}")
ws=$(median "${wineStart[@]}")
echo "opening the window until sector 0 is shown, median of $rounds (s; pixels read every $(median "${polls[@]}") s):"
echo "  wine:  mapped $wm, sector 0 drawn $wd"
echo "  linux: mapped $lm, sector 0 drawn $ld"
echo "  wine over linux: $(ratio "$wd" "$ld") (target <= 1.5); wine's own start $ws s," \
    "$(awk -v a="$ws" -v b="$wd" 'BEGIN { printf "%.0f", 100 * a / b }')% of the window's time;" \
    "sectorview.exe --version $(median "${exeStart[@]}") s"
