#!/usr/bin/env bash
# Makes a small partitioned disk image with the real tools: an MBR with three
# primary partitions (FAT16, ext4, FAT32) and an extended one holding a FAT and
# an ext4 logical partition. Exactly 16 cylinders of 255 heads x 63 sectors x
# 512 bytes, sparse, and the same bytes on every run where the tools allow it.
#
#   scripts/make-sample-disk.sh OUT
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 OUT" >&2
    exit 2
fi
out=$1

# The formatting tools live in sbin, which a user's PATH often lacks.
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
for tool in sfdisk mkfs.fat mkfs.ext4 truncate dd; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found" >&2; exit 1; }
done

readonly cylinder_bytes=$((255 * 63 * 512))
readonly disk_bytes=$((16 * cylinder_bytes))
readonly disk_sectors=$((disk_bytes / 512))

# Start and size in sectors of each partition, MiB-aligned as sfdisk would
# place them; each logical partition leaves room for its extended boot record.
p1_start=2048
p1_size=$((32 * 2048))
p2_start=$((p1_start + p1_size))
p2_size=$((24 * 2048))
p3_start=$((p2_start + p2_size))
p3_size=$((40 * 2048))
p4_start=$((p3_start + p3_size))
p4_size=$((disk_sectors - p4_start))
p5_start=$((p4_start + 2048))
p5_size=$((8 * 2048))
p6_start=$((p5_start + p5_size + 2048))
p6_size=$((disk_sectors - p6_start))

# Fixed times, ids and seeds, so the image is reproducible.
export E2FSPROGS_FAKE_TIME=1700000000
export SOURCE_DATE_EPOCH=1700000000

tmp="$out.tmp"
work=$(mktemp -d)
trap 'rm -rf "$work" "$tmp"' EXIT

rm -f "$tmp"
truncate -s "$disk_bytes" "$tmp"

sfdisk --quiet --no-reread --no-tell-kernel "$tmp" >/dev/null <<EOF
label: dos
label-id: 0x5ec70001
unit: sectors

start=$p1_start, size=$p1_size, type=6
start=$p2_start, size=$p2_size, type=83
start=$p3_start, size=$p3_size, type=c
start=$p4_start, size=$p4_size, type=5
start=$p5_start, size=$p5_size, type=1
start=$p6_start, size=$p6_size, type=83
EOF

# put START SIZE MKFS...: formats a file of the partition's size (named last
# on the mkfs command line) and copies it into place, keeping the holes.
put() {
    local start=$1 size=$2
    shift 2
    local fs="$work/fs"
    rm -f "$fs"
    truncate -s $((size * 512)) "$fs"
    "$@" "$fs" >/dev/null
    dd if="$fs" of="$tmp" bs=1M seek=$((start * 512)) oflag=seek_bytes conv=notrunc,sparse \
        status=none
    rm -f "$fs"
}

fat() {
    local start=$1 size=$2 bits=$3 id=$4 label=$5
    shift 5
    # --invariant first: it would reset a volume id given before it.
    put "$start" "$size" mkfs.fat --invariant -F "$bits" -i "$id" -n "$label" -g 255/63 \
        -h "$start" --mbr=n "$@"
}

ext4() {
    local start=$1 size=$2 uuid=$3 seed=$4 label=$5
    put "$start" "$size" mkfs.ext4 -q -F -L "$label" -U "$uuid" \
        -E "hash_seed=$seed,root_owner=0:0,lazy_itable_init=0,lazy_journal_init=0"
}

fat "$p1_start" "$p1_size" 16 5EC70101 SV_FAT16
ext4 "$p2_start" "$p2_size" 5ec70002-0000-4000-8000-000000000002 \
    5ec70002-0000-4000-8000-0000000000f2 sv_ext4_a
fat "$p3_start" "$p3_size" 32 5EC70103 SV_FAT32 -s 1
fat "$p5_start" "$p5_size" 12 5EC70105 SV_FAT12
ext4 "$p6_start" "$p6_size" 5ec70006-0000-4000-8000-000000000006 \
    5ec70006-0000-4000-8000-0000000000f6 sv_ext4_b

mv "$tmp" "$out"
