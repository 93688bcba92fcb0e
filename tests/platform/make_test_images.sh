#!/usr/bin/env bash
# The images the container tests read, made by the formats' own tools into
# OUTDIR (made anew): raw.img, a 16 MiB disk with an MBR, a FAT and an ext4
# partition, random and text-filled stretches and an odd size (not a whole
# number of chunks); every container variant of it
# (scripts/make-container-images.sh); and under broken/ the inputs a reader
# must refuse or fail on. OUTDIR/ready marks a finished set. Exit 77 when a
# tool is missing.
#
#   tests/platform/make_test_images.sh OUTDIR
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$1
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
for tool in sfdisk mkfs.fat mkfs.ext4 ewfacquire qemu-img qemu-io; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 77; }
done

rm -rf "$out"
mkdir -p "$out"
cd "$out"

readonly mib=1048576
readonly raw_bytes=$((16 * mib + 3584))
export E2FSPROGS_FAKE_TIME=1700000000

truncate -s "$raw_bytes" raw.img
sfdisk --quiet --no-reread --no-tell-kernel raw.img >/dev/null <<PARTS
label: dos
label-id: 0x5ec7e001
unit: sectors

start=2048, size=6144, type=6
start=8192, size=8192, type=83
PARTS
mkfs.fat --invariant -i 5EC7E101 -n SV_IMAGES -h 2048 --offset 2048 raw.img 3072 \
    >/dev/null 2>&1
mkfs.ext4 -q -F -L sv_images -U 5ec7e002-0000-4000-8000-000000000002 \
    -E "offset=$((8192 * 512)),root_owner=0:0,lazy_itable_init=0,lazy_journal_init=0" \
    raw.img 4096

# put OFFSET: standard input written into raw.img at byte OFFSET.
put() {
    dd of=raw.img bs=64K seek="$1" oflag=seek_bytes conv=notrunc status=none iflag=fullblock
}
# Behind the partitions: 3 MiB of random bytes starting off any chunk
# boundary, 2 MiB of text, and random bytes to the odd end.
head -c $((3 * mib)) /dev/urandom | put $((8 * mib + 1000))
{ yes 'SectorView reads the disk inside the container. ' || true; } | head -c $((2 * mib)) |
    put $((11 * mib + 512 * 1024))
head -c $((raw_bytes - 16 * mib + 512)) /dev/urandom | put $((16 * mib - 512))

SEGMENT_BYTES=$mib "$root/scripts/make-container-images.sh" raw.img .
segments=$(ls ewf/disk.E* | wc -l)
[ "$segments" -ge 3 ] || { echo "$0: expected 3 or more EWF segments, got $segments" >&2; exit 1; }

mkdir -p broken
cd broken

# EWF: a single-segment set cut in half; a split set whose first segment is
# cut in half; a set without its second segment; a single segment with a
# stretch of its chunk data overwritten; the header of an EWF2 (Ex01)
# segment, which this libewf does not read.
mkdir -p ewf-single ewf-truncated ewf-first-truncated ewf-gap ewf-damaged ewf2
ewfacquire -u -q -c fast -t ewf-single/disk -C case -D description -e examiner -E evidence \
    -N notes ../raw.img >/dev/null
single=ewf-single/disk.E01
head -c $(($(stat -c %s "$single") / 2)) "$single" >ewf-truncated/disk.E01
cp ../ewf/disk.E* ewf-first-truncated/
truncate -s $(($(stat -c %s ../ewf/disk.E01) / 2)) ewf-first-truncated/disk.E01
cp ../ewf/disk.E* ewf-gap/
rm ewf-gap/disk.E02
cp "$single" ewf-damaged/disk.E01
head -c 4096 /dev/urandom |
    dd of=ewf-damaged/disk.E01 bs=4096 seek=$(($(stat -c %s "$single") / 2)) oflag=seek_bytes \
        conv=notrunc status=none
rm -r ewf-single
{ printf 'EVF2\r\n\x81\x00\x02\x01\x00\x00'; head -c 8180 /dev/zero; } >ewf2/disk.Ex01

# QCOW2: a header whose cluster size is out of range; zstd-compressed
# clusters; an overlay whose backing file is missing, and one over a raw
# backing file; two overlays, each the other's backing file; a compressed
# image cut in half.
mkdir -p qcow2-corrupt qcow2-zstd qcow2-no-backing qcow2-raw-backing qcow2-loop qcow2-truncated
cp ../qcow2/disk.qcow2 qcow2-corrupt/
printf '\xff\xff\xff\xff' | dd of=qcow2-corrupt/disk.qcow2 bs=1 seek=20 conv=notrunc status=none
qemu-img convert -f raw -O qcow2 -c -o compression_type=zstd ../raw.img qcow2-zstd/disk.qcow2
(cd qcow2-no-backing && qemu-img create -q -f qcow2 -F qcow2 -b missing.qcow2 -u overlay.qcow2 16M)
(cd qcow2-raw-backing && truncate -s 16M base.img &&
    qemu-img create -q -f qcow2 -F raw -b base.img overlay.qcow2)
(cd qcow2-loop && qemu-img create -q -f qcow2 -F qcow2 -b b.qcow2 -u a.qcow2 16M &&
    qemu-img create -q -f qcow2 -F qcow2 -b a.qcow2 -u b.qcow2 16M)
head -c $(($(stat -c %s ../qcow2-zlib/disk.qcow2) / 2)) ../qcow2-zlib/disk.qcow2 \
    >qcow2-truncated/disk.qcow2

# VMDK: a descriptor without its extent file; a child without its parent.
mkdir -p vmdk-no-extent vmdk-no-parent
cp ../vmdk-flat/disk.vmdk vmdk-no-extent/
cp ../vmdk-child/child.vmdk vmdk-no-parent/

cd ..
touch ready
