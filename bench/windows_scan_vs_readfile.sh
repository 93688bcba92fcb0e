#!/usr/bin/env bash
# The Windows command line under wine against the bound of a Windows scan,
# bench/readfile_scan.c (1 MiB ReadFile calls, each sector tested for 55 AA),
# both built by mingw-w64 with -O2 and linked statically, over one 1 GiB
# image of random bytes: `scan`, and `find` of a pattern the image does not
# hold, so the whole disk is read. Runs interleaved, prints the median
# throughput of each and the command line's ratio to the bound. With
# BASELINE_CLI naming another build's sectorview-cli.exe, that one runs in
# the same rounds too, so a change is measured against what it changed.
#
# usage: [ROUNDS=n] [BASELINE_CLI=exe] bench/windows_scan_vs_readfile.sh BUILD_WINDOWS_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_WINDOWS_DIR" >&2
    exit 2
fi
build=$(realpath "$1")
cli=$build/sectorview-cli.exe
rounds=${ROUNDS:-5}
readonly image_bytes=$((1 << 30))
# The scan reads whole cylinders only: 130 of 255 × 63 sectors of 512 bytes.
readonly scan_bytes=$((130 * 255 * 63 * 512))
[[ -f $cli ]] || { echo "$0: $cli not found; make windows first" >&2; exit 1; }
baseline=${BASELINE_CLI:+$(realpath "$BASELINE_CLI")}
[[ -z $baseline || -f $baseline ]] || { echo "$0: $baseline not found" >&2; exit 1; }

# The image and the bound's program are made for this run, in a directory
# of the script's own under the build folder, and removed at the end.
# shellcheck source=bench/wine_session.sh
source "$(dirname "$0")/wine_session.sh"
startSession "$build" scan-vs-readfile
startWine "$build"

x86_64-w64-mingw32-gcc-posix -O2 -municode -static -static-libgcc \
    "$(dirname "$0")/readfile_scan.c" -o "$work/readfile_scan.exe"
makeBenchImage
cd "$work"

mib_per_s() {
    awk -v bytes="$1" -v s="$2" 'BEGIN { printf "%.0f", bytes / s / 1048576 }'
}

# Eight bytes a random GiB holds with a chance of about 2^-34.
readonly absent="53 45 43 54 4F 52 56 21"
bound=() scan=() find=() base_scan=() base_find=()
for ((round = 1; round <= rounds; round++)); do
    timeRun wine readfile_scan.exe bench-1g.img
    bound+=("$elapsed")
    timeRun wine "$cli" scan bench-1g.img
    scan+=("$elapsed")
    timeRun wine "$cli" find --hex "$absent" bench-1g.img
    find+=("$elapsed")
    if [[ -n $baseline ]]; then
        timeRun wine "$baseline" scan bench-1g.img
        base_scan+=("$elapsed")
        timeRun wine "$baseline" find --hex "$absent" bench-1g.img
        base_find+=("$elapsed")
    fi
done
bound_s=$(median "${bound[@]}")
bound_rate=$(mib_per_s "$image_bytes" "$bound_s")
echo "ReadFile bound: ${bound_rate} MiB/s (median of $rounds, ${bound_s} s)"
# One line per command: its rate, its seconds and its ratio to the bound.
report() {
    local label=$1 bytes=$2 seconds rate
    shift 2
    seconds=$(median "$@")
    rate=$(mib_per_s "$bytes" "$seconds")
    printf '%-16s%s MiB/s (%s s), %sx the bound\n' "$label:" "$rate" "$seconds" \
        "$(awk -v a="$rate" -v b="$bound_rate" 'BEGIN { printf "%.2f", a / b }')"
}
report scan "$scan_bytes" "${scan[@]}"
report find "$image_bytes" "${find[@]}"
if [[ -n $baseline ]]; then
    report "baseline scan" "$scan_bytes" "${base_scan[@]}"
    report "baseline find" "$image_bytes" "${base_find[@]}"
fi
