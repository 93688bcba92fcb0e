#!/usr/bin/env bash
# The scan over a failing disk, side by side with GNU ddrescue's direct reads
# of the same device: a loop device over the failing_disk_fs FUSE file system
# serving the sample disk, failing sectors 30000-30015 and the FAT32 boot
# sector 116736 with EIO. For each read-ahead: the time of each (median of
# the rounds, the kernel's cached failures cleared before each run), their
# ratio, and the reads that touched each bad place as the disk's own log and
# the device's counters (/sys/block/loopN/stat) saw them. Then the scan of
# the intact image file against dd bs=1M and dd at track size, warm.
# Needs root and /dev/fuse; says so and stops otherwise. Writes only under
# a folder of its own in the build folder.
#
# usage: bench/failing_disk.sh BUILD_DIR [ROUNDS]
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
cli=$build/sectorview-cli
image=$build/sample-disk.img
# shellcheck source=tests/support/failing_disk.sh
. "$here/../tests/support/failing_disk.sh"
if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ]; then
    echo "$0: needs root and /dev/fuse for the failing disk; skipped"
    exit 0
fi
fdisk_require
work=$build/bench-failing-disk
mkdir -p "$work"
trap 'fdisk_teardown; rm -rf "$work"' EXIT
fdisk_start "$build/failing_disk_fs" "$image" "30000-30015+116736"

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# timed COMMAND...: seconds in $elapsed.
timed() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || true
    elapsed=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f", b - a }')
}
sectors_read() { awk '{ print $3 }' "/sys/block/${FDISK_LOOP#/dev/}/stat"; }

for readahead in 2560 128; do
    scan_times=() rescue_times=()
    for ((round = 1; round <= rounds; round++)); do
        fdisk_restart
        fdisk_read_ahead "$readahead"
        before=$(sectors_read)
        timed "$cli" scan "$FDISK_LOOP"
        scan_times+=("$elapsed")
        if [ "$round" -eq 1 ]; then
            touched_range=$(fdisk_reads_touching 30000 30000)
            touched_boot=$(fdisk_reads_touching 116736 116736)
            failed=$(awk '$3 == "eio"' "$FDISK_LOG" | wc -l)
            device_sectors=$(($(sectors_read) - before))
        fi
        fdisk_restart
        fdisk_read_ahead "$readahead"
        rm -f "$work/rescued.img" "$work/rescued.map"
        timed ddrescue -d -b 512 "$FDISK_LOOP" "$work/rescued.img" "$work/rescued.map"
        rescue_times+=("$elapsed")
        [ "$round" -eq 1 ] && rescue_touched=$(fdisk_reads_touching 30000 30000)
    done
    scan_s=$(median "${scan_times[@]}") rescue_s=$(median "${rescue_times[@]}")
    echo "== read-ahead $readahead KiB, median of $rounds"
    echo "scan over the failing disk: ${scan_s} s; ddrescue -d: ${rescue_s} s; scan / ddrescue: $(ratio "$scan_s" "$rescue_s")"
    echo "reads of sector 30000 that reached the disk in one scan: $touched_range (ddrescue -d: $rescue_touched)"
    echo "reads of sector 116736 that reached the disk in one scan: $touched_boot"
    echo "failed reads in all: $failed; sectors the device read: $device_sectors of $(($(stat -c %s "$image") / 512))"
done

# The scan of the intact image, warm, against dd over the same bytes.
scan_bytes=$(($(stat -c %s "$image") / 8225280 * 8225280))
cat "$image" >/dev/null
intact=() dd_mb=() dd_track=()
for ((round = 1; round <= rounds; round++)); do
    timed "$cli" scan "$image"
    intact+=("$elapsed")
    timed dd if="$image" of=/dev/null bs=1M count=$((scan_bytes / 1048576))
    dd_mb+=("$elapsed")
    timed dd if="$image" of=/dev/null bs=32256 count=$((scan_bytes / 32256))
    dd_track+=("$elapsed")
done
scan_s=$(median "${intact[@]}")
echo "== intact image, warm, median of $rounds"
echo "scan / dd bs=1M time: $(ratio "$scan_s" "$(median "${dd_mb[@]}")"); scan / dd bs=32256 time: $(ratio "$scan_s" "$(median "${dd_track[@]}")")"
