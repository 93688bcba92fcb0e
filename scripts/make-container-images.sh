#!/usr/bin/env bash
# Packs a raw disk image into every container variant SectorView reads, with
# the formats' own tools (ewfacquire, qemu-img, qemu-io), one folder each:
#
#   ewf/disk.E01...        EnCase 6, deflate, split into SEGMENT_BYTES segments
#   smart/disk.s01...      SMART, deflate, split
#   qcow2/disk.qcow2       QCOW2 v3, plain
#   qcow2-zlib/            QCOW2 v3, every cluster zlib-compressed
#   qcow2-v2/              QCOW2 v2 (compat=0.10)
#   qcow2-1m-zlib/         QCOW2 v3, 1 MiB clusters, compressed
#   qcow2-overlay/         overlay.qcow2 over base.qcow2 (named relatively),
#                          with some clusters of its own; expected.raw is
#                          what qemu reads through the pair
#   vmdk-sparse/           monolithicSparse
#   vmdk-stream/           streamOptimized (compressed grains)
#   vmdk-flat/             monolithicFlat: descriptor disk.vmdk + disk-flat.vmdk
#   vmdk-2gb-flat/         twoGbMaxExtentFlat: descriptor + disk-f001.vmdk
#   vmdk-2gb-sparse/       twoGbMaxExtentSparse: descriptor + disk-s001.vmdk
#   vmdk-child/            child.vmdk over parent.vmdk; expected.raw as above
#   vhdx/disk.vhdx         VHDX, dynamic
#   vhd-dynamic/disk.vhd   VHD, dynamic
#   vhd-fixed/disk.vhd     VHD, fixed (the disk and a 512-byte footer)
#
# Given folder names after OUTDIR, only those variants are made. Only OUTDIR
# is written; RAW is read.
#
#   SEGMENT_BYTES=1048576 scripts/make-container-images.sh RAW OUTDIR [FOLDER...]
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 RAW OUTDIR [FOLDER...]" >&2
    exit 2
fi
raw=$(realpath "$1")
out=$2
shift 2
wanted=("$@")
segment=${SEGMENT_BYTES:-1048576}
for tool in ewfacquire qemu-img qemu-io; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 77; }
done

mkdir -p "$out"
cd "$out"

# want FOLDER: whether that variant is to be made.
want() {
    [ ${#wanted[@]} -eq 0 ] && return 0
    local folder
    for folder in "${wanted[@]}"; do [ "$folder" = "$1" ] && return 0; done
    return 1
}

# ewf FOLDER FORMAT: an unattended acquisition of RAW into FOLDER/disk.*.
ewf() {
    want "$1" || return 0
    mkdir -p "$1"
    ewfacquire -u -q -f "$2" -c fast -S "$segment" -t "$1/disk" \
        -C case -D "SectorView test disk" -e examiner -E evidence -N notes "$raw" >/dev/null
}

# qemu FOLDER FORMAT OPTIONS...: qemu-img convert of RAW into FOLDER/disk.EXT.
qemu() {
    local folder=$1 format=$2 ext=$3
    shift 3
    want "$folder" || return 0
    mkdir -p "$folder"
    qemu-img convert -f raw -O "$format" "$@" "$raw" "$folder/disk.$ext"
}

ewf ewf encase6
ewf smart smart

qemu qcow2 qcow2 qcow2
qemu qcow2-zlib qcow2 qcow2 -c
qemu qcow2-v2 qcow2 qcow2 -o compat=0.10
qemu qcow2-1m-zlib qcow2 qcow2 -c -o cluster_size=1M

want qcow2-overlay && (
    mkdir -p qcow2-overlay
    qemu-img convert -f raw -O qcow2 "$raw" qcow2-overlay/base.qcow2
    cd qcow2-overlay
    qemu-img create -q -f qcow2 -F qcow2 -b base.qcow2 overlay.qcow2
    qemu-io -f qcow2 -c 'write -q -P 0x5a 1048576 65536' -c 'write -q -P 0xa5 1100000 5000' \
        overlay.qcow2 >/dev/null
    qemu-img convert -f qcow2 -O raw overlay.qcow2 expected.raw
)

qemu vmdk-sparse vmdk vmdk -o subformat=monolithicSparse
qemu vmdk-stream vmdk vmdk -o subformat=streamOptimized
qemu vmdk-flat vmdk vmdk -o subformat=monolithicFlat
qemu vmdk-2gb-flat vmdk vmdk -o subformat=twoGbMaxExtentFlat
qemu vmdk-2gb-sparse vmdk vmdk -o subformat=twoGbMaxExtentSparse

want vmdk-child && (
    mkdir -p vmdk-child
    qemu-img convert -f raw -O vmdk -o subformat=monolithicSparse "$raw" vmdk-child/parent.vmdk
    cd vmdk-child
    qemu-img create -q -f vmdk -F vmdk -b parent.vmdk child.vmdk
    qemu-io -f vmdk -c 'write -q -P 0x5a 2097152 65536' child.vmdk >/dev/null
    qemu-img convert -f vmdk -O raw child.vmdk expected.raw
)

# force_size keeps the disk's size; without it qemu rounds VHDs up to a CHS
# geometry.
qemu vhdx vhdx vhdx
qemu vhd-dynamic vpc vhd -o subformat=dynamic,force_size=on
qemu vhd-fixed vpc vhd -o subformat=fixed,force_size=on
