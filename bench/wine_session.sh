# shellcheck shell=bash
# shellcheck disable=SC2034 # the variables it leaves are read by the sourcing script
# Sourced by the window benchmarks under wine: the Windows build's own
# prefix, one wineserver started outside any pipe (its start is no part of
# what is timed), and the font folder the offscreen platform reads, set in
# the prefix's registry since wine hands no QT_* variable on. Leaves
# $fonts set; stopWine ends the server.
#
#   startWine BUILD_WINDOWS_DIR
# windowBenchArguments "$@": the window benchmarks' usage, leaving the
# Windows build in $windows, the Linux one in $linux (BUILD_DIR, ../build
# by default) and the rounds in $rounds.
#
#   windowBenchArguments BUILD_WINDOWS_DIR [BUILD_DIR]
windowBenchArguments() {
    if [[ $# -lt 1 || $# -gt 2 ]]; then
        echo "usage: $0 BUILD_WINDOWS_DIR [BUILD_DIR]" >&2
        exit 2
    fi
    windows=$(realpath "$1")
    linux=$(realpath "${2:-$(dirname "${BASH_SOURCE[0]}")/../build}")
    rounds=${ROUNDS:-5}
}

# The run's own folder, $work, under FOLDER; it goes at the end with the
# display and the server: endSession is the run's EXIT trap.
#
#   startSession FOLDER NAME
startSession() {
    work=$(mktemp -d "$1/$2.XXXXXX")
    xvfb=""
    trap endSession EXIT
}
endSession() {
    stopWine
    [[ -z $xvfb ]] || kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}

# A GiB of random bytes in $img, read once so that the page cache holds it:
# the programs are compared, not the disk.
makeBenchImage() {
    img=$work/bench-1g.img
    echo "making $img (1 GiB of random bytes)"
    head -c 1G /dev/urandom >"$img"
    cat "$img" >/dev/null
}

startWine() {
    export WINEPREFIX=$1/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wine wineboot -i </dev/null >/dev/null 2>&1
    fonts=$1/fonts
    mkdir -p "$fonts"
    cp /usr/share/fonts/truetype/arphic/uming.ttc /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc \
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
        /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$fonts/"
    wine reg add 'HKCU\Environment' /v QT_QPA_FONTDIR /d "$(winepath -w "$fonts")" /f \
        </dev/null >/dev/null 2>&1
}
stopWine() {
    wineserver -k 2>/dev/null || true
}

# A display of its own on the first free number, in $DISPLAY; its process
# in $xvfb.
#
#   startXvfb WORK_DIR
startXvfb() {
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$1/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [[ -s $1/display ]] && break
        sleep 0.1
    done
    [[ -s $1/display ]] || { echo "Xvfb did not start" >&2; return 1; }
    DISPLAY=":$(cat "$1/display")"
    export DISPLAY
}

# Leaves the seconds one command took in $elapsed and its output in
# $output; a failure ends the script.
timeRun() {
    local start=$EPOCHREALTIME
    if ! output=$("$@" 2>/dev/null); then
        echo "$0: failed: $*" >&2
        exit 1
    fi
    elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }')
}
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
