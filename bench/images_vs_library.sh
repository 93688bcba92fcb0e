#!/usr/bin/env bash
# Sequential track reads (63 × 512 = 32256 bytes, as the scan reads) through
# SectorView's container media against each format's own library reading the
# same image in aligned 64 KiB chunks, side by side in one run; the target is
# a ratio of at least 0.8. The library asked for the tracks directly is shown
# too: that is what the chunk cache saves.
#
# The images hold a copy of the sample disk whose free space is filled with
# compressible text (scripts/fill-free-space.sh), so compressed formats have
# real clusters to inflate. They are made once under BUILD_DIR/bench-images
# and reused.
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

for file in "$bench" "$sample"; do
    [[ -e $file ]] || { echo "$0: $file not found; build first" >&2; exit 1; }
done
for tool in mcopy mdir debugfs sfdisk ewfacquire qemu-img; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 1; }
done

if [[ ! -f $filled || $filled -ot $sample ]]; then
    echo "filling the free space of a copy of $sample"
    rm -rf "$work"
    mkdir -p "$work"
    "$root/scripts/fill-free-space.sh" "$sample" "$filled.part"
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
