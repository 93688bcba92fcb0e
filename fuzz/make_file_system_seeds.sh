#!/usr/bin/env bash
# Makes the seeds of fuzz_file_systems in fuzz/corpus/fuzz_file_systems: tiny
# volumes made and filled by each format's own tools (a folder, a small file,
# a file of several clusters or blocks, a deleted one), each behind the byte
# that picks 512-byte sectors. Run once; the seeds are committed.
set -euo pipefail
export LC_ALL=C MTOOLS_SKIP_CHECK=1 PATH="$PATH:/usr/sbin:/sbin"
out=$(realpath "$(dirname "$0")")/corpus/fuzz_file_systems
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
printf 'a small file\n' >"$work/small.txt"
head -c 6000 /dev/urandom >"$work/several.bin"
head -c 1500 /dev/urandom >"$work/gone.bin"

# seed NAME IMAGE: the image behind a zero byte (512-byte sectors).
seed() { { printf '\0'; cat "$2"; } >"$out/$1"; }

# FAT12, 64 KiB, no partition table.
mkfs.fat -C -F 12 -s 1 "$work/fat12.img" 64 >/dev/null
mmd -i "$work/fat12.img" ::/dir
mcopy -i "$work/fat12.img" "$work/small.txt" ::/dir/small.txt
mcopy -i "$work/fat12.img" "$work/several.bin" ::/several.bin
mcopy -i "$work/fat12.img" "$work/gone.bin" ::/gone.bin
mdel -i "$work/fat12.img" ::/gone.bin
seed fat12-64k "$work/fat12.img"

# The same FAT12 as partition 1 of an MBR, 4 KiB in.
truncate -s $((8 * 512 + 64 * 1024)) "$work/mbr.img"
echo 'start=8, size=128, type=1' | sfdisk -q "$work/mbr.img" >/dev/null
dd if="$work/fat12.img" of="$work/mbr.img" bs=512 seek=8 conv=notrunc status=none
seed mbr-fat12 "$work/mbr.img"

# ext2 of 1 KiB blocks, 128 KiB, filled by mke2fs from a folder and debugfs.
mkdir -p "$work/tree/dir"
cp "$work/small.txt" "$work/tree/dir/"
cp "$work/several.bin" "$work/gone.bin" "$work/tree/"
ln -s dir/small.txt "$work/tree/link"
truncate -s 128k "$work/ext2.img"
mke2fs -q -F -t ext2 -b 1024 -N 16 -d "$work/tree" "$work/ext2.img" >/dev/null
debugfs -w -R 'rm /gone.bin' "$work/ext2.img" >/dev/null 2>&1
seed ext2-1k-blocks "$work/ext2.img"
