#!/usr/bin/env bash
# Copies a partitioned disk image to OUT and fills the free space of the copy
# with compressible text, so that a compressed container of it has real
# clusters to inflate: every FAT file system gets a file through mtools, every
# ext4 one through debugfs, the gap before the first partition a dd; all on
# the copy, without mounting. DISK is only read. The text is numbered lines,
# so no two sectors of it are alike.
#
#   scripts/fill-free-space.sh DISK OUT
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 DISK OUT" >&2
    exit 2
fi
disk=$1
out=$2
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
export MTOOLS_SKIP_CHECK=1
for tool in mcopy mdir debugfs sfdisk; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 77; }
done

part=$out.part
fill=$(mktemp)
trap 'rm -f "$fill" "$part"' EXIT

# text BYTES: that many bytes of numbered lines, compressible as text is.
text() {
    { seq -f 'SectorView sample line %010g: the quick brown fox jumps over the lazy dog.' \
        1 $(($1 / 70 + 1)) || true; } | head -c "$1"
}

# fill_fat OFFSET: a text file over 95% of the free space of the FAT file
# system at byte OFFSET of the copy.
fill_fat() {
    local free
    free=$(mdir -i "$part@@$1" :: | awk '/bytes free/ { gsub(/[^0-9]/, ""); print }')
    text $((free / 100 * 95 / 512 * 512)) >"$fill"
    mcopy -i "$part@@$1" "$fill" ::/FILL.TXT
}

# fill_ext4 OFFSET: the same for the ext4 file system at byte OFFSET, over 90%.
fill_ext4() {
    local device="$part?offset=$1" blocks size
    blocks=$(debugfs -R stats "$device" 2>/dev/null | awk -F: '/^Free blocks/ { print $2 + 0 }')
    size=$(debugfs -R stats "$device" 2>/dev/null | awk -F: '/^Block size/ { print $2 + 0 }')
    text $((blocks * size / 100 * 90)) >"$fill"
    debugfs -w -R "write $fill fill.txt" "$device" >/dev/null 2>&1
}

cp "$disk" "$part"
first=$(sfdisk -d "$part" | sed -n -E 's/.*start= *([0-9]+),.*/\1/p' | sort -n | head -n 1)
text $(((${first:-1} - 1) * 512)) | dd of="$part" bs=512 seek=1 conv=notrunc status=none
while read -r start type; do
    case $type in
        1 | 4 | 6 | b | c | e) fill_fat $((start * 512)) ;;
        83) fill_ext4 $((start * 512)) ;;
    esac
done < <(sfdisk -d "$part" | sed -n -E 's/.*start= *([0-9]+),.*type= *([0-9a-f]+).*/\1 \2/p')
mv "$part" "$out"
