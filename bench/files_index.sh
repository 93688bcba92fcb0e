#!/usr/bin/env bash
# files_index.sh BUILD_DIR [FILES]: the files layer's index over a 2 GiB
# ext4 image and a 2 GiB NTFS image of FILES small files each (100000 by
# default), against The Sleuth Kit's own walk of the same tree with every
# file's runs read: the index's build time beside the walk's, its peak
# memory per run, and the median of one owner look-up once it is built.
# Targets: the index within 1.5 times the walk, 64 bytes a run, 1 ms a
# look-up. The images are filled through a loop mount (root) and lie in a
# temporary folder removed at the end.
set -euo pipefail
export LC_ALL=C PATH="$PATH:/usr/sbin:/sbin"
bench=$1/bench/files_index_bench
count=${2:-100000}
[ "$(id -u)" -eq 0 ] || { echo "files_index: skipped, filling the images needs a loop mount (root)"; exit 0; }
work=$(mktemp -d)
mnt=$work/mnt
mkdir "$mnt"
trap 'mountpoint -q "$mnt" && umount "$mnt"; rm -rf "$work"' EXIT

# fill: count small files of 1 to 8 KiB in folders of 1000 under $mnt.
fill() {
    local i
    head -c 8192 /dev/urandom >"$work/data"
    for ((i = 0; i < count; ++i)); do
        ((i % 1000 == 0)) && mkdir "$mnt/d$((i / 1000))"
        head -c $((1024 * (1 + i % 8))) "$work/data" >"$mnt/d$((i / 1000))/f$i"
    done
}

# measure NAME IMAGE: both sides over the image, one line of numbers.
measure() {
    local image=$2 walk index runs
    # One walk first, so both sides read the image from the page cache.
    "$bench" walk "$image" >/dev/null
    walk=$("$bench" walk "$image")
    index=$("$bench" index "$image")
    runs=$(grep -m1 walk_runs <<<"$walk" | awk '{ print $2 }')
    local ws is kib us
    ws=$(grep -m1 walk_seconds <<<"$walk" | awk '{ print $2 }')
    is=$(grep -m1 index_seconds <<<"$index" | awk '{ print $2 }')
    kib=$(grep -m1 index_peak_kib_above_base <<<"$index" | awk '{ print $2 }')
    us=$(grep -m1 lookup_median_us <<<"$index" | awk '{ print $2 }')
    awk -v n="$1" -v ws="$ws" -v is="$is" -v kib="$kib" -v runs="$runs" -v us="$us" 'BEGIN {
        printf "%-5s walk %.2f s, index %.2f s (%.2fx, target <= 1.5x); %d runs, %.0f bytes a run (target <= 64); look-up median %.1f us (target <= 1000)\n",
            n, ws, is, is / ws, runs, kib * 1024 / runs, us }'
}

truncate -s 2G "$work/ext4.img"
mkfs.ext4 -q -F "$work/ext4.img"
mount -o loop "$work/ext4.img" "$mnt"
fill
umount "$mnt"
measure ext4 "$work/ext4.img"
rm "$work/ext4.img"

if command -v mkntfs >/dev/null && command -v ntfs-3g >/dev/null; then
    truncate -s 2G "$work/ntfs.img"
    mkntfs -q -F -f "$work/ntfs.img" >/dev/null 2>&1
    ntfs-3g "$work/ntfs.img" "$mnt"
    fill
    umount "$mnt"
    measure ntfs "$work/ntfs.img"
fi
