#!/usr/bin/env bash
# The CLI's boot-signature scan side by side with the limit of its work, in
# one run, rounds interleaved, medians taken: a plain scanner that preads
# 1 MiB at a time (bench/pread_scanner.cpp), dd bs=1M, and both at track
# size (63 × 512 bytes). Then the scan of an image with a million hits
# against the same image with none, output into a file. Every image is made
# by this script in a directory of its own under the build folder and
# removed at the end; all are read warm, from the page cache.
#
# usage: bench/scan_at_the_limit.sh BUILD_DIR [SIZE_GIB...]   (default: 1 4)
set -euo pipefail

if [[ $# -lt 1 ]]; then
    echo "usage: $0 BUILD_DIR [SIZE_GIB...]" >&2
    exit 2
fi
build=$(realpath "$1")
shift
sizes=("${@:-1 4}")
read -ra sizes <<<"${sizes[*]}"
cli=$build/sectorview-cli
limit=$build/bench/pread_scanner
here=$(dirname "$(realpath "$0")")
rounds=${ROUNDS:-5}
readonly track_bytes=$((63 * 512))

for tool in "$cli" "$limit"; do
    [[ -x $tool ]] || { echo "$0: $tool not found; build first" >&2; exit 1; }
done
work=$(mktemp -d "$build/scan-at-the-limit.XXXXXX")
trap 'rm -rf "$work"' EXIT

time_run() {
    local start end
    # The last run's output is let go of, and written back, before the clock
    # starts: neither is part of this run.
    rm -f "$work/out"
    sync
    start=$EPOCHREALTIME
    if ! "$@" >"$work/out" 2>/dev/null; then
        echo "$0: failed: $*" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
}
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Sides of one comparison: name, then the command.
compare() {
    local image=$1
    shift
    declare -gA times=()
    local round name
    for ((round = 1; round <= rounds; ++round)); do
        for name in "${!sides[@]}"; do
            # shellcheck disable=SC2086
            time_run ${sides[$name]//IMAGE/$image}
            times[$name]+="$elapsed "
        done
    done
    declare -gA medians=()
    for name in "${!sides[@]}"; do
        # shellcheck disable=SC2086
        medians[$name]=$(median ${times[$name]})
    done
}

declare -A sides=(
    [scan]="$cli scan IMAGE"
    [limit_1m]="$limit IMAGE 1048576"
    [limit_track]="$limit IMAGE $track_bytes"
    [dd_1m]="dd if=IMAGE of=/dev/null bs=1M"
    [dd_track]="dd if=IMAGE of=/dev/null bs=$track_bytes"
)
for gib in "${sizes[@]}"; do
    image=$work/random-${gib}g.img
    head -c "${gib}G" /dev/urandom >"$image"
    cat "$image" >/dev/null
    compare "$image"
    echo "warm ${gib} GiB image of random bytes, median of $rounds rounds (s):"
    for name in scan limit_1m limit_track dd_1m dd_track; do
        printf '  %-12s %s\n' "$name" "${medians[$name]}"
    done
    echo "  scan speed / 1 MiB pread scanner: $(ratio "${medians[limit_1m]}" "${medians[scan]}") (target >= 0.8)"
    echo "  scan speed / dd bs=1M:            $(ratio "${medians[dd_1m]}" "${medians[scan]}")"
    echo "  scan speed / dd at track size:    $(ratio "${medians[dd_track]}" "${medians[scan]}")"
    echo "  pread at track size / at 1 MiB:   $(ratio "${medians[limit_1m]}" "${medians[limit_track]}")"
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -f '%M' -o "$work/rss" "$cli" scan "$image" >/dev/null 2>&1 || true
        echo "  scan peak RSS: $(cat "$work/rss") KiB"
    fi
    rm -f "$image"
done

# A million hits cost their lines, not a write and a conversion each.
hits=1000000
python3 "$here/make_hit_image.py" "$work/none.img" $((1 << 30)) 0
python3 "$here/make_hit_image.py" "$work/hits.img" $((1 << 30)) $hits
cat "$work/none.img" "$work/hits.img" >/dev/null
unset sides
declare -A sides=([none]="$cli scan $work/none.img" [hits]="$cli scan $work/hits.img")
compare ""
none=${medians[none]}
many=${medians[hits]}
found=$("$cli" scan "$work/hits.img" 2>/dev/null | grep -c . || true)
echo "1 GiB image, scan into a file: no hits $none s, $found hits $many s:" \
    "$(ratio "$many" "$none")× (target <= 2)"
rm -f "$work/none.img" "$work/hits.img"

# Memory stays flat however large the disk: the scan's peak RSS over sparse
# images (holes read as zeros, so no disk space is taken) of 1 and 32 GiB.
if [[ -x /usr/bin/time ]]; then
    for gib in 1 32; do
        truncate -s "${gib}G" "$work/sparse.img"
        /usr/bin/time -f '%M' -o "$work/rss" "$cli" scan "$work/sparse.img" >/dev/null 2>&1 || true
        echo "sparse ${gib} GiB image: scan peak RSS $(cat "$work/rss") KiB"
        rm -f "$work/sparse.img"
    done
fi
