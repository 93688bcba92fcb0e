#!/usr/bin/env bash
# The scan and 4000 sectors shown one by one over a loop device nothing else
# holds, from a cold page cache each time: the bytes read from the device (its
# /sys/block/loopN/stat) against the bytes the command covers, and the scan's
# throughput against dd's track-sized reads of the same device, side by side.
# Needs root for the loop device; says so and stops otherwise.
#
# usage: bench/loop_device.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
cli=$build/sectorview-cli
img=$build/bench-1g.img
rounds=3
readonly track_bytes=$((63 * 512))
readonly scan_bytes=$((130 * 255 * track_bytes))  # the 130 whole cylinders of 1 GiB

if [ "$(id -u)" -ne 0 ]; then
    echo "$0: needs root for a loop device; skipped"
    exit 0
fi
[ -f "$img" ] || head -c 1G /dev/urandom >"$img"
loop=$(losetup -f --show -r "$img")
name=$(basename "$loop")
readahead_before=$(cat "/sys/block/$name/queue/read_ahead_kb")
trap 'echo "$readahead_before" >"/sys/block/$name/queue/read_ahead_kb"; losetup -d "$loop"' EXIT

sectors_read() { awk '{ print $3 }' "/sys/block/$name/stat"; }
# cold COMMAND...: runs COMMAND on a cold cache; leaves the bytes it read from
# the device in $read_bytes and the seconds it took in $elapsed.
cold() {
    blockdev --flushbufs "$loop"
    echo 3 >/proc/sys/vm/drop_caches
    local before start
    before=$(sectors_read)
    start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "$0: failed: $*" >&2; exit 1; }
    elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }')
    read_bytes=$((($(sectors_read) - before) * 512))
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for readahead in "$readahead_before" 128; do
    echo "$readahead" >"/sys/block/$name/queue/read_ahead_kb"
    echo "== read-ahead $readahead KiB"
    cold "$cli" scan "$loop"
    echo "scan: $read_bytes bytes read for $scan_bytes covered: $(ratio "$read_bytes" "$scan_bytes")x"
    cold "$cli" dump --lba 0 --count 4000 "$loop"
    shown=$((4000 * 512))
    echo "4000 sectors shown one by one: $read_bytes bytes read for $shown: $(ratio "$read_bytes" "$shown")x"
    cold dd if="$loop" of=/dev/null bs=512 count=4000
    echo "  (dd, 4000 reads of one sector on one open device: $(ratio "$read_bytes" "$shown")x)"
done
echo "$readahead_before" >"/sys/block/$name/queue/read_ahead_kb"

scan_times=() dd_times=()
for ((round = 1; round <= rounds; round++)); do
    cold dd if="$loop" of=/dev/null bs=$track_bytes count=$((130 * 255))
    dd_times+=("$elapsed")
    cold "$cli" scan "$loop"
    scan_times+=("$elapsed")
done
dd_s=$(median "${dd_times[@]}") scan_s=$(median "${scan_times[@]}")
echo "== cold scan of the loop device against dd bs=$track_bytes, median of $rounds"
echo "dd:   $(awk -v s="$dd_s" -v b="$scan_bytes" 'BEGIN { printf "%.0f MB/s", b / s / 1e6 }')"
echo "scan: $(awk -v s="$scan_s" -v b="$scan_bytes" 'BEGIN { printf "%.0f MB/s", b / s / 1e6 }')"
echo "scan / dd throughput: $(ratio "$dd_s" "$scan_s")"
