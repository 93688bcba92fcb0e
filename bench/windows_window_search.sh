#!/usr/bin/env bash
# The search window's scan under wine against the Windows command line's
# `scan` under wine, over one 1 GiB image of random bytes made for this run,
# and the same pair on Linux for reference: rounds interleaved, the medians
# and the window's speed over the command line's side by side.
#
# The window's scan is timed inside bench/window_search_bench, from the
# start button's click to the scan's end (the click returns), on the
# offscreen platform and, with Xvfb, in a real window too (the Windows
# platform under wine, xcb on Linux). The command line is timed from outside,
# so its time holds the start of a process, under wine too; that start, a
# `--version` of the same program, is given beside it.
#
# usage: [ROUNDS=n] bench/windows_window_search.sh BUILD_WINDOWS_DIR [BUILD_DIR]
set -euo pipefail

here=$(dirname "$(realpath "$0")")
# shellcheck source=bench/wine_session.sh
source "$here/wine_session.sh"
windowBenchArguments "$@"
for program in "$windows/sectorview-cli.exe" "$windows/bench/window_search_bench.exe" \
    "$linux/sectorview-cli" "$linux/bench/window_search_bench"; do
    [[ -f $program ]] || { echo "$0: $program not found (make windows, make build)" >&2; exit 1; }
done

startSession "$windows" window-search
# The display first: the desktop process that wine starts with the prefix
# keeps the display it found.
real=""
if command -v Xvfb >/dev/null; then
    startXvfb "$work"
    real=1
else
    echo "no Xvfb: the window is timed offscreen only"
fi
startWine "$windows"

makeBenchImage
cd "$work"

# Leaves the seconds the window bench printed for its one scan in $window
# and the reads it asked for in $reads.
windowRun() {
    timeRun "$@"
    window=$(awk '/^window scan/ { print $3 }' <<<"$output")
    reads=$(sed -n 's/^window scan.*hits, //p' <<<"$output")
}

declare -A times
add() { times[$1]+="$2 "; }
readsLine=""
for ((round = 1; round <= rounds; round++)); do
    timeRun wine "$windows/sectorview-cli.exe" --version
    add wine-start "$elapsed"
    timeRun wine "$windows/sectorview-cli.exe" scan bench-1g.img
    add wine-cli "$elapsed"
    windowRun wine "$windows/bench/window_search_bench.exe" bench-1g.img
    add wine-offscreen "$window"
    readsLine=$reads
    if [[ -n $real ]]; then
        windowRun wine "$windows/bench/window_search_bench.exe" --platform windows bench-1g.img
        add wine-real "$window"
    fi
    timeRun "$linux/sectorview-cli" --version
    add linux-start "$elapsed"
    timeRun "$linux/sectorview-cli" scan bench-1g.img
    add linux-cli "$elapsed"
    windowRun "$linux/bench/window_search_bench" bench-1g.img
    add linux-offscreen "$window"
    if [[ -n $real ]]; then
        windowRun "$linux/bench/window_search_bench" --platform xcb bench-1g.img
        add linux-real "$window"
    fi
done

med() {
    # shellcheck disable=SC2086
    median ${times[$1]}
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "the window's search against the command line's scan, warm 1 GiB, median of $rounds (s):"
echo "  under wine, the window's reads: $readsLine"
for system in wine linux; do
    cli=$(med "$system-cli")
    start=$(med "$system-start")
    line="  $system: cli scan $cli (of it the process's start $start)"
    for where in offscreen real; do
        [[ -n ${times[$system-$where]:-} ]] || continue
        window=$(med "$system-$where")
        line+="; window $where $window, speed over the cli's $(ratio "$cli" "$window")"
        line+=" ($(ratio "$(awk -v a="$cli" -v b="$start" 'BEGIN { print a - b }')" "$window") against its scan alone)"
    done
    echo "$line (target >= 0.9)"
done
