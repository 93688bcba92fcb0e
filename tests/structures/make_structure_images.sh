#!/usr/bin/env bash
# The disks the structure tests read, made into OUTDIR (made anew) by the
# field's own tools; each file system is made in a file of its own and
# placed into its partition with dd, so no root is needed but for the disk of
# 4096-byte sectors:
#   mbr.img     sfdisk: two primaries, an extended partition with three
#               logical ones (ext4, NTFS, exFAT, ext4, one unformatted)
#   gpt.img     sgdisk: an EFI system partition (FAT32), NTFS, exFAT, ext4
#               and an unformatted one whose type GUID no table knows
#   hybrid.img  gpt.img with a hybrid MBR by sgdisk --hybrid: entries 2 to 4
#               give GPT partitions 1 to 3, entry 1 is the 0xEE one
#   gpt-4k.img  the same GPT layout made on a loop device of 4096-byte
#               sectors, file systems made for them (root only; without it the
#               file is missing and gpt-4k.skipped says why)
#   floppy.img  mkfs.fat: a 1.44 MB FAT12 floppy, no partition table
#   fat16.img   sfdisk and mkfs.fat: one FAT16 partition, and after it sectors
#               that only look like boot structures (planted.txt lists them)
#   volumes.img, swap.img, iso.img: the volumes libblkid names, by
#               make_volume_images.sh (a kind it cannot make here is left out)
# Exit 77 when a tool is missing.
#
#   tests/structures/make_structure_images.sh OUTDIR
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
out=$1
volumes=$(cd "$(dirname "$0")" && pwd)/make_volume_images.sh
export PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin"
for tool in sfdisk sgdisk mkfs.fat mkfs.ntfs mkfs.exfat mkfs.ext4; do
    command -v "$tool" >/dev/null || { echo "$0: $tool not found (make deps)" >&2; exit 77; }
done

rm -rf "$out"
mkdir -p "$out"
cd "$out"
readonly MIB=1048576

# The GUID no table knows, and the labels and UUIDs the tests look for.
readonly UNKNOWN_TYPE=5EC70E11-0000-4000-8000-0000DEADBEEF
readonly GPT_DISK_GUID=5EC70000-1111-4222-8333-444455556666

# make_fs KIND FILE BYTES LABEL SECTOR START: a file system of KIND in its
# own FILE, made for SECTOR-byte sectors and a partition at sector START.
make_fs() {
    local kind=$1 file=$2 bytes=$3 label=$4 sector=$5 start=$6
    rm -f "$file"
    truncate -s "$bytes" "$file"
    case $kind in
    fat32) mkfs.fat -F 32 -S "$sector" -n "$label" -i 5EC7FA32 "$file" >/dev/null ;;
    fat16) mkfs.fat -F 16 -S "$sector" -h "$start" -n "$label" -i 5EC7FA16 "$file" >/dev/null ;;
    ntfs)
        mkfs.ntfs -F -Q -q -s "$sector" -p "$start" -H 255 -S 63 -L "$label" "$file" \
            2>&1 | grep -vE 'not a block device|forced anyway' >&2 || true
        ;;
    exfat)
        if [ "$sector" -eq 512 ]; then
            mkfs.exfat -L "$label" "$file" >/dev/null
        else
            # mkfs.exfat takes the sector size from the device.
            local loop
            loop=$(losetup -f --show --sector-size "$sector" "$file")
            mkfs.exfat -L "$label" "$loop" >/dev/null
            losetup -d "$loop"
        fi
        ;;
    ext4)
        mkfs.ext4 -q -F -L "$label" -U 5ec7e474-0000-4000-8000-00000000e404 \
            -E lazy_itable_init=1 "$file"
        ;;
    esac
}

# place DISK FILE BYTE_OFFSET: writes FILE into DISK at BYTE_OFFSET.
place() {
    dd if="$2" of="$1" bs=$MIB seek=$(($3 / MIB)) conv=notrunc,sparse status=none
    rm -f "$2"
}

# --- MBR with an extended partition and logical partitions ------------------
truncate -s $((64 * MIB)) mbr.img
sfdisk -q mbr.img <<'EOF'
label: dos
label-id: 0x5ec70b01
start=2048, size=16MiB, type=83, bootable
size=8MiB, type=7
type=5
size=8MiB, type=83
size=8MiB, type=7
type=82
EOF
# start_of DISK N: partition N's start sector, as sfdisk reads it.
start_of() {
    sfdisk --dump "$1" | sed -n -E "s|^.*[^0-9]$2 *: *start= *([0-9]+),.*$|\1|p"
}
start=$(start_of mbr.img 1)
make_fs ext4 p.img $((16 * MIB)) mbrroot 512 "$start"
place mbr.img p.img $((start * 512))
start=$(start_of mbr.img 2)
make_fs ntfs p.img $((8 * MIB)) MBRNTFS 512 "$start"
place mbr.img p.img $((start * 512))
start=$(start_of mbr.img 5)
make_fs ext4 p.img $((8 * MIB)) logical5 512 "$start"
place mbr.img p.img $((start * 512))
start=$(start_of mbr.img 6)
make_fs exfat p.img $((8 * MIB)) LOGICAL6 512 "$start"
place mbr.img p.img $((start * 512))

# --- GPT with five partitions -----------------------------------------------
# partition table layout in MiB: start and size of each, the same on 512- and
# 4096-byte sectors.
readonly GPT_DISK_MIB=320
readonly -a PART_MIB=(1:260 261:16 277:16 293:16 309:4)
readonly -a PART_TYPE=(EF00 0700 0700 8300 "$UNKNOWN_TYPE")
readonly -a PART_NAME=("EFI system partition" "Windows data" exchange "Linux root" mystery)
gpt_layout() {
    local disk=$1 n args=(-U "$GPT_DISK_GUID")
    for n in 1 2 3 4 5; do
        local at=${PART_MIB[$((n - 1))]}
        args+=(-n "$n:${at%%:*}M:+${at##*:}M" -t "$n:${PART_TYPE[$((n - 1))]}")
        args+=(-c "$n:${PART_NAME[$((n - 1))]}")
    done
    # Attribute bits of each kind sfdisk names: the defined ones, type-specific ones.
    args+=(-A 1:set:0 -A 1:set:2 -A 4:set:63 -A 3:set:1 -A 3:set:48 -A 3:set:50)
    sgdisk -Z "$disk" >/dev/null 2>&1 || true
    sgdisk "${args[@]}" "$disk" >/dev/null
}
# gpt_file_systems DISK SECTOR: the file systems made and placed.
gpt_file_systems() {
    local disk=$1 sector=$2 i=0 kind label
    for entry in fat32:EFI ntfs:WINDATA exfat:EXDATA ext4:linuxroot; do
        kind=${entry%%:*} label=${entry#*:}
        make_fs "$kind" p.img $((${PART_MIB[$i]##*:} * MIB)) "$label" "$sector" \
            $((${PART_MIB[$i]%%:*} * MIB / sector))
        place "$disk" p.img $((${PART_MIB[$i]%%:*} * MIB))
        i=$((i + 1))
    done
}
truncate -s $((GPT_DISK_MIB * MIB)) gpt.img
gpt_layout gpt.img
gpt_file_systems gpt.img 512
cp --sparse=always gpt.img hybrid.img
sgdisk --hybrid=1:2:3 hybrid.img >/dev/null 2>&1

# --- The same GPT on 4096-byte sectors ---------------------------------------
if [ "$(id -u)" -ne 0 ]; then
    echo "needs root for a loop device of 4096-byte sectors" >gpt-4k.skipped
elif ! losetup -f >/dev/null 2>&1; then
    echo "no free loop device" >gpt-4k.skipped
else
    truncate -s $((GPT_DISK_MIB * MIB)) gpt-4k.img
    loop=$(losetup -f --show --sector-size 4096 gpt-4k.img)
    trap 'losetup -d "$loop" 2>/dev/null || true' EXIT
    gpt_layout "$loop"
    losetup -d "$loop"
    trap - EXIT
    gpt_file_systems gpt-4k.img 4096
fi
# --- A FAT12 floppy and a FAT16 partition -------------------------------------
truncate -s 1440K floppy.img
mkfs.fat -n FLOPPY12 -i 5EC7F012 floppy.img >/dev/null
truncate -s $((40 * MIB)) fat16.img
sfdisk -q fat16.img <<'EOF'
label: dos
label-id: 0x5ec7f016
start=2048, size=32MiB, type=6
EOF
make_fs fat16 p.img $((32 * MIB)) FAT16VOL 512 2048
place fat16.img p.img $((2048 * 512))
# Look-alikes in the free space after the partition: random bytes, a jump and
# an empty BPB, a FAT type string with no media byte, "NTFS" in text; each
# ends 55 AA and none is a boot structure.
plant() {
    local lba=$1 what=$2
    {
        case $what in
        random) head -c 510 /dev/urandom ;;
        empty-bpb) printf '\xeb\x3c\x90'; head -c 507 /dev/zero ;;
        fat-string)
            printf '\xeb\x3c\x90mkfs.fat'; head -c 43 /dev/zero; printf 'FAT12   '
            head -c 448 /dev/zero
            ;;
        text) printf 'an NTFS volume %0495d' 0 ;;
        esac
        printf '\x55\xaa'
    } | dd of=fat16.img bs=512 seek="$lba" conv=notrunc status=none
    echo "$lba $what" >>planted.txt
}
plant $((34 * 2048 + 7)) random
plant $((34 * 2048 + 100)) empty-bpb
plant $((35 * 2048)) fat-string
plant $((36 * 2048 + 1)) text
bash "$volumes" .
touch ready
