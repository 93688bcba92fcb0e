#!/usr/bin/env bash
# The images the end-to-end tests read, made into OUTDIR (made anew) from the
# sample disk: raw.img, a copy of it with its free space filled with
# compressible text (scripts/fill-free-space.sh), so the compressed formats
# hold real data and the EWF set splits into several 1 MiB segments; one
# folder per container variant of it, made by the formats' own tools
# (scripts/make-container-images.sh); and under broken/ the images a reader
# must refuse. Exit 77 when a tool is missing.
#
#   tests/support/make_sample_images.sh SAMPLE OUTDIR
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 SAMPLE OUTDIR" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
sample=$(realpath "$1")
out=$2
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
for tool in mcopy mdir debugfs sfdisk ewfacquire qemu-img qemu-io; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 77; }
done
[ -f "$sample" ] || { echo "$0: no sample disk at $sample (the sample_disk target)" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cd "$out"

"$root/scripts/fill-free-space.sh" "$sample" raw.img
SEGMENT_BYTES=1048576 "$root/scripts/make-container-images.sh" raw.img . \
    ewf qcow2 qcow2-zlib vmdk-sparse vmdk-stream vmdk-flat vmdk-2gb-sparse vhdx vhd-dynamic \
    vhd-fixed
segments=$(ls ewf/disk.E* | wc -l)
[ "$segments" -ge 3 ] || { echo "$0: expected 3 or more EWF segments, got $segments" >&2; exit 1; }

# The split set with its first segment cut in half; the set without its
# second segment (of three or more); the QCOW2 image with a cluster size out
# of range.
mkdir -p broken/ewf-truncated broken/ewf-gap broken/qcow2-corrupt
cp ewf/disk.E* broken/ewf-truncated/
truncate -s $(($(stat -c %s ewf/disk.E01) / 2)) broken/ewf-truncated/disk.E01
cp ewf/disk.E* broken/ewf-gap/
rm broken/ewf-gap/disk.E02
cp qcow2/disk.qcow2 broken/qcow2-corrupt/
printf '\xff\xff\xff\xff' |
    dd of=broken/qcow2-corrupt/disk.qcow2 bs=1 seek=20 conv=notrunc status=none
touch ready
