#!/usr/bin/env bash
# The volumes no decoder of ours names, made into OUTDIR by their own tools,
# for libblkid's naming of them (volumes_test.sh, the words the windows say):
#   volumes.img  sgdisk: one GPT partition per kind, each volume made in a
#                file of its own (on a loop device where the tool wants one)
#                and placed with dd: xfs, btrfs, LUKS1, LUKS2, an LVM2
#                physical volume, swap, ISO 9660, bcache, md RAID members
#                with 0.90 (at the end) and 1.2 (at 4 KiB) superblocks
#   swap.img     mkswap on the whole image, no partition table
#   iso.img      genisoimage's image as it is, no partition table
# A kind whose tool is missing, or that needs root or the kernel's md driver
# where there is none, is left out and volumes-skipped.txt says why; its
# partition is then left empty.
#
#   tests/structures/make_volume_images.sh OUTDIR
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
out=$1
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
mkdir -p "$out"
cd "$out"
rm -f volumes.img swap.img iso.img volumes-skipped.txt
readonly MIB=1048576

loop=
md=
cleanup() {
    [ -z "$md" ] || mdadm --stop "$md" >/dev/null 2>&1 || true
    [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
    rm -rf v.img v.key v.iso.d
}
trap cleanup EXIT

skipped() {
    echo "$1: $2" >>volumes-skipped.txt
}

# needs KIND TOOL...: whether every tool is there; says which is not.
needs() {
    local kind=$1 tool
    shift
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { skipped "$kind" "$tool not found (make deps)"; return 1; }
    done
}

# needs_loop KIND: whether a loop device can be had (root, a free one).
needs_loop() {
    [ "$(id -u)" -eq 0 ] || { skipped "$1" "needs root for a loop device"; return 1; }
    losetup -f >/dev/null 2>&1 || { skipped "$1" "no free loop device"; return 1; }
}

# on_loop COMMAND...: COMMAND with $loop attached to v.img, detached after.
on_loop() {
    loop=$(losetup -f --show v.img)
    local status=0
    "$@" || status=$?
    losetup -d "$loop"
    loop=
    return $status
}

# physical_volume: an LVM2 physical volume on $loop; --devices: this device
# alone, and no system devices file touched.
physical_volume() {
    LVM_SUPPRESS_FD_WARNINGS=1 pvcreate -q --devices "$loop" "$loop" >/dev/null
}

# md_member METADATA: an md RAID 1 of one member and one missing, stopped again.
md_member() {
    md=/dev/md/sectorview-test-$$
    mdadm --create "$md" --run --quiet --level=1 --raid-devices=2 --metadata="$1" \
        --name=svraid "$loop" missing >/dev/null 2>&1 || { md=; return 1; }
    mdadm --stop "$md" >/dev/null 2>&1
    md=
}

# make_volume KIND BYTES: the volume of KIND in v.img; false when it cannot
# be made here (volumes-skipped.txt says why).
make_volume() {
    local kind=$1 bytes=$2
    rm -f v.img
    truncate -s "$bytes" v.img
    case $kind in
    xfs) needs xfs mkfs.xfs && mkfs.xfs -q -L xfsvol v.img ;;
    btrfs) needs btrfs mkfs.btrfs && mkfs.btrfs -q -L btrfsvol v.img >/dev/null ;;
    luks1 | luks2)
        needs "$kind" cryptsetup || return 1
        head -c 32 /dev/urandom >v.key
        local label=()
        [ "$kind" = luks1 ] || label=(--label luks2vol)
        # Fast key derivation: the key is thrown away.
        cryptsetup luksFormat -q --type "$kind" "${label[@]}" --key-file v.key --pbkdf pbkdf2 \
            --pbkdf-force-iterations 1000 v.img
        ;;
    lvm2)
        needs lvm2 pvcreate && needs_loop lvm2 || return 1
        on_loop physical_volume
        ;;
    swap) needs swap mkswap && mkswap -L swapvol v.img >/dev/null 2>&1 ;;
    iso9660)
        needs iso9660 genisoimage || return 1
        mkdir -p v.iso.d
        echo "a file on the disc" >v.iso.d/readme.txt
        genisoimage -quiet -V ISOVOL -J -r -o v.img v.iso.d
        ;;
    bcache) needs bcache make-bcache && make-bcache -B v.img >/dev/null ;;
    md090 | md12)
        needs "$kind" mdadm && needs_loop "$kind" || return 1
        [ -e /proc/mdstat ] || { skipped "$kind" "the kernel has no md driver here"; return 1; }
        local metadata=0.90
        [ "$kind" = md090 ] || metadata=1.2
        on_loop md_member "$metadata" || { skipped "$kind" "mdadm --create failed"; return 1; }
        ;;
    esac
}

# --- One GPT partition of each kind ----------------------------------------
# kind:start MiB:size MiB; mkfs.xfs wants 300 MiB at least, the image is sparse.
readonly -a VOLUMES=(xfs:1:300 btrfs:301:128 luks1:429:16 luks2:445:32 lvm2:477:8 swap:485:8
    iso9660:493:4 bcache:497:8 md090:505:8 md12:513:8)
truncate -s $((522 * MIB)) volumes.img
args=()
n=1
for volume in "${VOLUMES[@]}"; do
    IFS=: read -r kind start size <<<"$volume"
    args+=(-n "$n:${start}M:+${size}M" -t "$n:8300" -c "$n:vol-$kind")
    n=$((n + 1))
done
sgdisk "${args[@]}" volumes.img >/dev/null
for volume in "${VOLUMES[@]}"; do
    IFS=: read -r kind start size <<<"$volume"
    if make_volume "$kind" $((size * MIB)); then
        [ "$(stat -c %s v.img)" -le $((size * MIB)) ] || { echo "$kind: too large" >&2; exit 1; }
        dd if=v.img of=volumes.img bs=$MIB seek="$start" conv=notrunc,sparse status=none
    fi
done

# --- Volumes on the whole drive ----------------------------------------------
if make_volume swap $((8 * MIB)); then mv v.img swap.img; fi
if make_volume iso9660 0; then mv v.img iso.img; fi
