#!/usr/bin/env bash
# Sequential track reads (63 × 512 = 32256 bytes, as the scan reads) through
# SectorView's container media against each format's own library reading the
# same image in aligned 64 KiB chunks, side by side in one run; the target is
# a ratio of at least 0.8. The library asked for the tracks directly is shown
# too: that is what the chunk cache saves.
#
# The images hold a copy of the sample disk whose free space is filled with
# compressible text, so compressed formats have real clusters to inflate: the
# FAT file systems get a file through mtools, the ext4 ones through debugfs,
# the gap before the first partition a dd; all on the copy, without mounting.
# They are made once under BUILD_DIR/bench-images and reused.
#
# usage: bench/images_vs_library.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
bench=$build/bench/image_read_bench
sample=$build/sample-disk.img
work=$build/bench-images
filled=$work/filled.img
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
export MTOOLS_SKIP_CHECK=1

for file in "$bench" "$sample"; do
    [[ -e $file ]] || { echo "$0: $file not found; build first" >&2; exit 1; }
done
for tool in mcopy mdir debugfs sfdisk ewfacquire qemu-img; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 1; }
done

# text BYTES: that many bytes of numbered lines, compressible as text is.
text() {
    { seq -f 'SectorView sample line %010g: the quick brown fox jumps over the lazy dog.' \
        1 $(($1 / 70 + 1)) || true; } | head -c "$1"
}

# fill_fat OFFSET: a text file over 95% of the free space of the FAT file
# system at byte OFFSET of the copy.
fill_fat() {
    local free
    free=$(mdir -i "$filled.part@@$1" :: | awk '/bytes free/ { gsub(/[^0-9]/, ""); print }')
    text $((free / 100 * 95 / 512 * 512)) >"$work/fill.txt"
    mcopy -i "$filled.part@@$1" "$work/fill.txt" ::/FILL.TXT
}

# fill_ext4 OFFSET: the same for the ext4 file system at byte OFFSET.
fill_ext4() {
    local device="$filled.part?offset=$1" blocks size
    blocks=$(debugfs -R stats "$device" 2>/dev/null | awk -F: '/^Free blocks/ { print $2 + 0 }')
    size=$(debugfs -R stats "$device" 2>/dev/null | awk -F: '/^Block size/ { print $2 + 0 }')
    text $((blocks * size / 100 * 90)) >"$work/fill.txt"
    debugfs -w -R "write $work/fill.txt fill.txt" "$device" >/dev/null 2>&1
}

if [[ ! -f $filled || $filled -ot $sample ]]; then
    echo "filling the free space of a copy of $sample"
    rm -rf "$work"
    mkdir -p "$work"
    cp "$sample" "$filled.part"
    text $((2047 * 512)) | dd of="$filled.part" bs=512 seek=1 conv=notrunc status=none
    while read -r start type; do
        case $type in
            1 | 4 | 6 | b | c | e) fill_fat $((start * 512)) ;;
            83) fill_ext4 $((start * 512)) ;;
        esac
    done < <(sfdisk -d "$filled.part" |
        sed -n -E 's/.*start= *([0-9]+),.*type= *([0-9a-f]+).*/\1 \2/p')
    rm -f "$work/fill.txt"
    echo "packing it into the containers"
    SEGMENT_BYTES=$((16 * 1048576)) "$root/scripts/make-container-images.sh" "$filled.part" \
        "$work" ewf qcow2 qcow2-zlib vmdk-sparse vmdk-stream vhdx vhd-dynamic
    mv "$filled.part" "$filled"
fi

images=("$work/ewf/disk.E01" "$work/qcow2/disk.qcow2" "$work/qcow2-zlib/disk.qcow2"
    "$work/vmdk-sparse/disk.vmdk" "$work/vmdk-stream/disk.vmdk" "$work/vhdx/disk.vhdx"
    "$work/vhd-dynamic/disk.vhd")
echo "raw disk: $(stat -c %s "$filled") bytes; containers:"
for image in "${images[@]}"; do
    echo "  ${image#"$work"/}: $(du -cb "$(dirname "$image")"/* | tail -1 | cut -f1) bytes"
done
# Every side reads from the page cache.
cat "$work"/*/* >/dev/null

"$bench" --rounds 5 "${images[@]}"
echo "target: medium / lib 64K >= 0.80 for every format"
