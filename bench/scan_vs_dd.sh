#!/usr/bin/env bash
# Boot-signature scan against dd over one cached 1 GiB image of random bytes,
# both reading in track-sized blocks of 63 × 512 = 32256 bytes. Prints the
# median throughput of each, their ratio and the scan's peak resident memory.
#
# usage: bench/scan_vs_dd.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$1
cli=$build/sectorview-cli
rounds=3

readonly track_bytes=$((63 * 512))
readonly image_bytes=$((1 << 30))
# The scan reads whole cylinders only: 1 GiB / (255 × 63 × 512) = 130 of them.
readonly scan_bytes=$((130 * 255 * track_bytes))

if [[ ! -x $cli ]]; then
    echo "$0: $cli not found; build first" >&2
    exit 1
fi

# The image is made for this run, in a directory of the script's own under
# the build folder, and removed at the end: no file it did not make is
# written.
work=$(mktemp -d "$build/scan-vs-dd.XXXXXX")
trap 'rm -rf "$work"' EXIT
img=$work/bench-1g.img
echo "making $img (1 GiB of random bytes)"
head -c 1G /dev/urandom >"$img"

# Both sides read from the page cache, so the figure compares the programs,
# not the disk under them.
cat "$img" >/dev/null
if command -v fincore >/dev/null; then
    echo "page cache: $(fincore --noheadings --output RES "$img" | tr -d ' ') of $img resident"
fi

# Runs one command with its output thrown away and leaves the seconds it took
# in $elapsed; a command that fails ends the script.
time_run() {
    local start end
    start=$EPOCHREALTIME
    if ! "$@" >/dev/null 2>&1; then
        echo "$0: failed: $*" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

dd_times=()
scan_times=()
for ((round = 1; round <= rounds; ++round)); do
    time_run dd if="$img" of=/dev/null bs=$track_bytes
    dd_times+=("$elapsed")
    time_run "$cli" scan "$img"
    scan_times+=("$elapsed")
    echo "round $round: dd ${dd_times[-1]} s, scan ${scan_times[-1]} s"
done

dd_median=$(median "${dd_times[@]}")
scan_median=$(median "${scan_times[@]}")

awk -v ddb="$image_bytes" -v ddt="$dd_median" -v sb="$scan_bytes" -v st="$scan_median" 'BEGIN {
    dd = ddb / ddt / 1e6
    scan = sb / st / 1e6
    printf "dd   (bs=32256, %d bytes): median %.3f s, %.0f MB/s\n", ddb, ddt, dd
    printf "scan (130 cylinders, %d bytes): median %.3f s, %.0f MB/s\n", sb, st, scan
    printf "scan / dd throughput: %.2f (target \xe2\x89\xa5 0.6)\n", scan / dd
}'

# Peak memory: the scan holds one track buffer, so its peak stays near that of
# dd and does not grow with the image.
peak_kib() {
    local out
    out=$(mktemp)
    /usr/bin/time -v -o "$out" "$@" >/dev/null 2>&1 || true
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$out"
    rm -f "$out"
}
if [[ -x /usr/bin/time ]]; then
    echo "peak RSS: scan $(peak_kib "$cli" scan "$img") KiB," \
        "dd $(peak_kib dd if="$img" of=/dev/null bs=$track_bytes) KiB" \
        "(one track buffer: $track_bytes bytes)"
    if [[ -f $build/sample-disk.img ]]; then
        echo "peak RSS: scan of $build/sample-disk.img" \
            "($(stat -c %s "$build/sample-disk.img") bytes):" \
            "$(peak_kib "$cli" scan "$build/sample-disk.img") KiB"
    fi
else
    echo "peak RSS: skipped (/usr/bin/time not installed; Debian package 'time')"
fi
