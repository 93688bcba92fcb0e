#!/usr/bin/env bash
# exfat_files_test.sh CLI exfat: files and file on an exFAT volume made by
# mkfs.exfat and filled through a FUSE mount of it (exfat-fuse over a loop
# device, so root): every file's bytes read from the disk through the runs
# sectorview-cli gives equal the file's own, each file's first sector is
# told as that file's, and each folder lists what the mount listed. No tool
# prints an exFAT file's clusters, so the runs have no oracle of their own
# beyond the bytes they lead to.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" mkfs.exfat mount.exfat-fuse losetup
[ "$(id -u)" -eq 0 ] || skip "mounting a loop device needs root"
[ -e /dev/fuse ] || skip "no /dev/fuse"

truncate -s 32M "$FS"
mkfs.exfat -c 4096 "$FS" >/dev/null
MNT=$WORK/mnt
mkdir "$MNT"
LOOP=$(losetup -f --show "$FS" 2>/dev/null) || skip "no loop device can be set up here"
mounted=0
trap '[ $mounted -eq 0 ] || umount "$MNT"; losetup -d "$LOOP"; rm -rf "$WORK"' EXIT
mount.exfat-fuse "$LOOP" "$MNT" >/dev/null 2>&1 || skip "exfat-fuse cannot mount here"
mounted=1

mkdir -p "$WORK/host/dir/sub"
printf 'a small file\n' >"$WORK/host/small.txt"
random_file "$WORK/host/big.bin" 300000
random_file "$WORK/host/dir/sub/nested.bin" 9000
: >"$WORK/host/empty"
random_file "$WORK/host/dir/Mixed Case Name.txt" 100
mkdir -p "$MNT/dir/sub"
for path in small.txt big.bin dir/sub/nested.bin empty "dir/Mixed Case Name.txt"; do
    cp "$WORK/host/$path" "$MNT/$path"
done
# Pieces of 16 clusters with two holes between them, and a filler that leaves
# 16 clusters free at the end: a file of 40 clusters fits in no one place, so
# its clusters lie in more than one run (a FAT chain, not one contiguous run).
for i in 1 2 3 4 5; do random_file "$MNT/piece$i" $((16 * 4096)); done
head -c $(($(stat -f -c '%a * %S' "$MNT") - 16 * 4096)) /dev/zero >"$MNT/filler"
rm "$MNT/piece2" "$MNT/piece4"
random_file "$WORK/host/frag.bin" $((40 * 4096))
cp "$WORK/host/frag.bin" "$MNT/frag.bin"
cp "$MNT/piece1" "$MNT/piece3" "$MNT/piece5" "$WORK/host/"
sync
listed_root=$(find "$MNT" -mindepth 1 -maxdepth 1 -printf "%f\n" | sort)
listed_dir=$(find "$MNT/dir" -mindepth 1 -maxdepth 1 -printf "%f\n" | sort)
umount "$MNT"
mounted=0
lay_into_disk 7

for path in /small.txt /big.bin /dir/sub/nested.bin /empty "/dir/Mixed Case Name.txt" /piece1 /piece3 /piece5 /frag.bin; do
    expect_bytes_through_runs "$path" "$WORK/host$path"
    first=$(runs "$path" | awk '$1 != "sparse" { print $1; exit }')
    [ -n "$first" ] || { [ "$path" = /empty ] && continue; fail "$path has no run"; }
    owner "$first" >"$WORK/owner"
    jq -e --arg path "$path" '.place == "file-system" and .allocated == true and
        any(.files[]; any(.names[]; .path == $path))' "$WORK/owner" >/dev/null ||
        fail "sector $first, $path's first, is not told as its: $(cat "$WORK/owner")"
done
[ "$(runs /frag.bin | wc -l)" -gt 1 ] || fail "frag.bin lies in one run"

actual=$(cli files --partition 1 --json / | jq -r '.entries[].name' | grep -v '^\$' | sort)
[ "$listed_root" = "$actual" ] || fail "/ lists $(oneline "$actual"), the mount $(oneline "$listed_root")"
actual=$(cli files --partition 1 --json /dir | jq -r '.entries[].name' | sort)
[ "$listed_dir" = "$actual" ] || fail "/dir lists $(oneline "$actual"), the mount $(oneline "$listed_dir")"
cli files --partition 1 --json / | jq -e 'any(.entries[]; .name == "dir" and .type == "directory")' >/dev/null ||
    fail "/dir is not listed as a folder"

expect_places_around
echo "exfat: files read through their runs, folders listed as mounted"
