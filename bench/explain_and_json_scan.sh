#!/usr/bin/env bash
# The decoding's cost, side by side in one run:
#   explain of one sector against dump of the same sector, each as a whole
#   process (target: explain at most 1.5 × dump), on the boot sector of a
#   FAT32 volume, whose explain also reads and compares its backup;
#   scan --json against scan over the 1 GiB benchmark image of random bytes
#   (target: scan --json at least 0.9 × the throughput of scan).
# Writes only bench-explain.img and bench-1g.img in BUILD_DIR.
#
# usage: bench/explain_and_json_scan.sh BUILD_DIR
set -euo pipefail
export PATH="$PATH:/usr/sbin:/sbin"

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$1
cli=$build/sectorview-cli
fat=$build/bench-explain.img
img=$build/bench-1g.img
readonly runs=300 rounds=3 scan_rounds=9 image_bytes=$((1 << 30))

[[ -x $cli ]] || { echo "$0: $cli not found; build first" >&2; exit 1; }
command -v mkfs.fat >/dev/null || { echo "$0: mkfs.fat not found (make deps)" >&2; exit 1; }

if [[ ! -f $fat ]]; then
    truncate -s 64M "$fat.part"
    mkfs.fat -F 32 -n BENCH "$fat.part" >/dev/null
    mv "$fat.part" "$fat"
fi
# The same image scan_vs_dd.sh makes and reuses.
if [[ ! -f $img || $(stat -c %s "$img") -ne $image_bytes ]]; then
    echo "making $img (1 GiB of random bytes)"
    head -c 1G /dev/urandom >"$img.part"
    mv "$img.part" "$img"
fi
cat "$fat" "$img" >/dev/null

# seconds COMMAND...: the wall time of the command, output thrown away; a
# command that fails ends the script.
seconds() {
    local start end
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "$0: failed: $*" >&2; exit 1; }
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}
# repeated N COMMAND...: the wall time of N runs of the command.
repeated() {
    local n=$1 start end i
    shift
    start=$EPOCHREALTIME
    for ((i = 0; i < n; ++i)); do
        "$@" >/dev/null 2>&1 || { echo "$0: failed: $*" >&2; exit 1; }
    done
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }'
}
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# Rounds alternate the two, so both meet the same machine.
dump_times=() explain_times=()
for ((round = 1; round <= rounds; ++round)); do
    dump_times+=("$(repeated $runs "$cli" dump --lba 0 "$fat")")
    explain_times+=("$(repeated $runs "$cli" explain --lba 0 "$fat")")
done
dump=$(median "${dump_times[@]}")
explain=$(median "${explain_times[@]}")
awk -v d="$dump" -v e="$explain" -v n="$runs" 'BEGIN {
    printf "dump --lba 0:    %.3f ms a process (median of rounds of %d)\n", d / n * 1000, n
    printf "explain --lba 0: %.3f ms a process\n", e / n * 1000
    printf "explain / dump: %.2f (target \xe2\x89\xa4 1.5)\n", e / d
}'

scan_times=() json_times=()
# A run takes a fifth of a second: more rounds, and which goes first
# changes every round.
for ((round = 1; round <= scan_rounds; ++round)); do
    if ((round % 2)); then
        scan_times+=("$(seconds "$cli" scan "$img")")
        json_times+=("$(seconds "$cli" scan --json "$img")")
    else
        json_times+=("$(seconds "$cli" scan --json "$img")")
        scan_times+=("$(seconds "$cli" scan "$img")")
    fi
    echo "round $round: scan ${scan_times[-1]} s, scan --json ${json_times[-1]} s"
done
hits=$("$cli" scan --json "$img" 2>/dev/null | wc -l)
scan=$(median "${scan_times[@]}")
json=$(median "${json_times[@]}")
awk -v s="$scan" -v j="$json" -v h="$hits" 'BEGIN {
    printf "scan: median %.3f s; scan --json: median %.3f s (%d hits, each explained)\n", s, j, h
    printf "scan --json / scan throughput: %.2f (target \xe2\x89\xa5 0.9)\n", s / j
}'
