#!/usr/bin/env bash
# explain_test.sh CLI IMAGES CASE: 'sectorview-cli explain' and 'scan --json'
# on the disks that make_structure_images.sh made, against the field's own
# tools: fsck.fat -nv, fsstat, dump.exfat, ntfsinfo -m and dumpe2fs -h on the
# fields they share with explain, and mmls and sfdisk for where each boot
# structure of a scan lies.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" fsck.fat fsstat mmls dump.exfat ntfsinfo dumpe2fs sfdisk jq
[ -f "$IMAGES/ready" ] || fail "no images in $IMAGES (the structure_images fixture)"
WORK=$(mktemp -d)
loop=
cleanup() {
    [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
readonly MIB=1048576

# explain IMAGE SECTOR_SIZE LBA: explain's JSON of the sector in $WORK/x.json.
explain() {
    "$CLI" explain --json --lba "$3" "$1" >"$WORK/x.json" || fail "explain --lba $3 $1"
}
# field NAME: the raw bytes of explain's field NAME as a little-endian number.
field() {
    local raw
    raw=$(jq -r --arg n "$1" '.fields[] | select(.name == $n) | .raw' "$WORK/x.json")
    [ -n "$raw" ] || fail "explain shows no field $1"
    local hex="" byte
    for byte in $raw; do hex=$byte$hex; done
    echo $((16#$hex))
}
# meaning NAME: explain's meaning of field NAME.
meaning() {
    jq -r --arg n "$1" '.fields[] | select(.name == $n) | .meaning' "$WORK/x.json"
}
same() {
    [ "$2" = "$3" ] || fail "$1: explain says '$2', the tool '$3'"
    echo "ok: $1 = $2"
}
kind_is() {
    same kind "$(jq -r '.kind + " " + (.copy // "-")' "$WORK/x.json")" "$1"
}
# tool_value FILE PATTERN: the first number after PATTERN (an ERE) in FILE.
tool_value() {
    sed -n -E "s/^.*$2[^0-9x]*(0x[0-9a-fA-F]+|[0-9]+).*$/\1/p" "$1" | head -n 1
}
# extract IMAGE START_BYTES BYTES: the volume alone in $WORK/vol.img.
extract() {
    dd if="$1" of="$WORK/vol.img" bs=$MIB skip=$(($2 / MIB)) count=$(($3 / MIB)) \
        conv=sparse status=none
}

# fsck.fat -nv on the volume against explain of its boot sector.
fat_against_fsck() {
    local volume=$1 image=$2 lba=$3 kind=$4
    explain "$image" 512 "$lba"
    kind_is "$kind primary"
    fsck.fat -nv "$volume" >"$WORK/fsck" 2>&1 || fail "fsck.fat -nv: $(cat "$WORK/fsck")"
    local bps spc
    bps=$(field BPB_BytsPerSec) spc=$(field BPB_SecPerClus)
    same "bytes per sector" "$bps" "$(sed -n -E 's/^ *([0-9]+) bytes per logical sector/\1/p' "$WORK/fsck")"
    same "bytes per cluster" $((bps * spc)) "$(sed -n -E 's/^ *([0-9]+) bytes per cluster/\1/p' "$WORK/fsck")"
    same "reserved sectors" "$(field BPB_RsvdSecCnt)" "$(sed -n -E 's/^ *([0-9]+) reserved sector.*/\1/p' "$WORK/fsck")"
    same FATs "$(field BPB_NumFATs)" "$(sed -n -E 's/^ *([0-9]+) FATs.*/\1/p' "$WORK/fsck")"
    same "media byte" "$(printf '0x%02x' "$(field BPB_Media)")" "$(sed -n -E 's/^Media byte (0x[0-9a-f]+).*/\1/p' "$WORK/fsck")"
    local fat_sectors total
    fat_sectors=$(field BPB_FATSz16)
    [ "$fat_sectors" -ne 0 ] || fat_sectors=$(field BPB_FATSz32)
    same "sectors per FAT" "$fat_sectors" "$(sed -n -E 's/.*bytes per FAT \(= ([0-9]+) sectors\).*/\1/p' "$WORK/fsck")"
    total=$(field BPB_TotSec16)
    [ "$total" -ne 0 ] || total=$(field BPB_TotSec32)
    same "sectors total" "$total" "$(sed -n -E 's/^ *([0-9]+) sectors total.*/\1/p' "$WORK/fsck")"
    same "hidden sectors" "$(field BPB_HiddSec)" "$(sed -n -E 's/^ *([0-9]+) hidden sectors.*/\1/p' "$WORK/fsck")"
    same "sectors per track, heads" "$(field BPB_SecPerTrk)/$(field BPB_NumHeads)" \
        "$(sed -n -E 's|^([0-9]+) sectors/track, ([0-9]+) heads.*|\1/\2|p' "$WORK/fsck")"
    same "data clusters" "$(jq -r '.checks[] | select(.id == "fat-cluster-count") | .detail' "$WORK/x.json" | cut -d' ' -f1)" \
        "$(sed -n -E 's/^ *([0-9]+) data clusters.*/\1/p' "$WORK/fsck")"
    if [ "$kind" != fat32 ]; then
        same "root directory entries" "$(field BPB_RootEntCnt)" "$(sed -n -E 's/^ *([0-9]+) root directory entries.*/\1/p' "$WORK/fsck")"
    fi
}

# fsstat on the volume at START (in its own sectors) against explain.
fat_against_fsstat() {
    local image=$1 sector=$2 lba=$3 kind=$4
    explain "$image" "$sector" "$lba"
    kind_is "$kind primary"
    fsstat -b "$sector" -o "$lba" "$image" >"$WORK/fsstat" || fail "fsstat"
    same "file system type" "$kind" "$(sed -n -E 's/^File System Type: FAT([0-9]+).*/fat\1/p' "$WORK/fsstat")"
    same "volume ID" "$(printf '0x%x' "$(field BS_VolID)")" "$(sed -n -E 's/^Volume ID: (0x[0-9a-f]+).*/\1/p' "$WORK/fsstat")"
    same "sector size" "$(field BPB_BytsPerSec)" "$(sed -n -E 's/^Sector Size: ([0-9]+).*/\1/p' "$WORK/fsstat")"
    same "cluster size" $(($(field BPB_BytsPerSec) * $(field BPB_SecPerClus))) \
        "$(sed -n -E 's/^Cluster Size: ([0-9]+).*/\1/p' "$WORK/fsstat")"
    same "first FAT sector" "$(field BPB_RsvdSecCnt)" "$(sed -n -E 's/^\* FAT 0: ([0-9]+) - .*/\1/p' "$WORK/fsstat")"
    same "volume label" "$(meaning BS_VolLab | sed -E 's/^volume label "?([^"]*)"?$/\1/')" \
        "$(sed -n -E 's/^Volume Label \(Boot Sector\): (.*[^ ]) *$/\1/p' "$WORK/fsstat")"
}

exfat_against_dump() {
    local image=$1 sector=$2 start_mib=$3
    local lba=$((start_mib * MIB / sector))
    explain "$image" "$sector" "$lba"
    kind_is "exfat primary"
    jq -e '[.checks[] | .passed] | all' "$WORK/x.json" >/dev/null || fail "a check fails: $(jq -c .checks "$WORK/x.json")"
    extract "$image" $((start_mib * MIB)) $((16 * MIB))
    dump.exfat "$WORK/vol.img" >"$WORK/dump" 2>&1 || fail "dump.exfat: $(cat "$WORK/dump")"
    same "volume length" "$(field VolumeLength)" "$(tool_value "$WORK/dump" 'Volume Length\(sectors\):')"
    same "FAT offset" "$(field FatOffset)" "$(tool_value "$WORK/dump" 'FAT Offset\(sector offset\):')"
    same "FAT length" "$(field FatLength)" "$(tool_value "$WORK/dump" 'FAT Length\(sectors\):')"
    same "cluster heap offset" "$(field ClusterHeapOffset)" "$(tool_value "$WORK/dump" 'Cluster Heap Offset \(sector offset\):')"
    same "cluster count" "$(field ClusterCount)" "$(tool_value "$WORK/dump" 'Cluster Count:')"
    same "root cluster" "$(field FirstClusterOfRootDirectory)" "$(tool_value "$WORK/dump" 'Root Cluster \(cluster offset\):')"
    same "volume serial" "$(printf '0x%x' "$(field VolumeSerialNumber)")" "$(tool_value "$WORK/dump" 'Volume Serial:')"
    same "sector size bits" "$(field BytesPerSectorShift)" "$(tool_value "$WORK/dump" 'Sector Size Bits:')"
    same "sectors per cluster bits" "$(field SectorsPerClusterShift)" "$(tool_value "$WORK/dump" 'Sector per Cluster bits:')"
}

ntfs_against_ntfsinfo() {
    local image=$1 sector=$2 start_mib=$3
    local lba=$((start_mib * MIB / sector))
    explain "$image" "$sector" "$lba"
    kind_is "ntfs primary"
    jq -e '[.checks[] | .passed] | all' "$WORK/x.json" >/dev/null || fail "a check fails"
    extract "$image" $((start_mib * MIB)) $((16 * MIB))
    ntfsinfo -m "$WORK/vol.img" >"$WORK/info" 2>&1 || fail "ntfsinfo -m: $(cat "$WORK/info")"
    local bps spc
    bps=$(field BytesPerSector) spc=$(field SectorsPerCluster)
    same "sector size" "$bps" "$(tool_value "$WORK/info" 'Sector Size:')"
    same "cluster size" $((bps * spc)) "$(tool_value "$WORK/info" 'Cluster Size:')"
    same "volume size in clusters" $(($(field TotalSectors) / spc)) "$(tool_value "$WORK/info" 'Volume Size in Clusters:')"
    same "MFT record size" "$(meaning ClustersPerMftRecord | cut -d' ' -f1)" "$(tool_value "$WORK/info" 'MFT Record Size:')"
    same "index block size" "$(meaning ClustersPerIndexBuffer | cut -d' ' -f1)" "$(tool_value "$WORK/info" 'Index Block Size:')"
    same "MFT cluster" "$(field MftClusterNumber)" "$(tool_value "$WORK/info" 'LCN of Data Attribute for FILE_MFT:')"
    same "MFT mirror cluster" "$(field MftMirrClusterNumber)" "$(tool_value "$WORK/info" 'LCN of Data Attribute for File_MFTMirr:')"
}

ext_against_dumpe2fs() {
    local image=$1 sector=$2 start_mib=$3
    local lba=$(((start_mib * MIB + 1024) / sector))
    explain "$image" "$sector" "$lba"
    kind_is "ext-superblock primary"
    extract "$image" $((start_mib * MIB)) $((16 * MIB))
    dumpe2fs -h "$WORK/vol.img" >"$WORK/dumpe2fs" 2>/dev/null || fail "dumpe2fs -h"
    same "inode count" "$(field s_inodes_count)" "$(tool_value "$WORK/dumpe2fs" 'Inode count:')"
    same "block count" "$(field s_blocks_count_lo)" "$(tool_value "$WORK/dumpe2fs" 'Block count:')"
    same "block size" $((1024 << $(field s_log_block_size))) "$(tool_value "$WORK/dumpe2fs" 'Block size:')"
    same "blocks per group" "$(field s_blocks_per_group)" "$(tool_value "$WORK/dumpe2fs" 'Blocks per group:')"
    same "inodes per group" "$(field s_inodes_per_group)" "$(tool_value "$WORK/dumpe2fs" 'Inodes per group:')"
    same "free blocks" "$(field s_free_blocks_count_lo)" "$(tool_value "$WORK/dumpe2fs" 'Free blocks:')"
    same "first block" "$(field s_first_data_block)" "$(tool_value "$WORK/dumpe2fs" 'First block:')"
    same "inode size" "$(field s_inode_size)" "$(tool_value "$WORK/dumpe2fs" 'Inode size:')"
    same UUID "$(meaning s_uuid | cut -d' ' -f2)" "$(sed -n -E 's/^Filesystem UUID: *//p' "$WORK/dumpe2fs")"
    same "volume name" "$(meaning s_volume_name | sed -E 's/^volume label "(.*)"$/\1/')" \
        "$(sed -n -E 's/^Filesystem volume name: *//p' "$WORK/dumpe2fs")"
    same features "$(for f in s_feature_compat s_feature_incompat s_feature_ro_compat; do meaning $f; done | tr ' ' '\n' | grep -v '^none$' | sort | xargs)" \
        "$(sed -n -E 's/^Filesystem features: *//p' "$WORK/dumpe2fs" | tr ' ' '\n' | grep -v '^$' | sort | xargs)"
    jq -e '.notes | index("ext4, told from the feature flags")' "$WORK/x.json" >/dev/null || fail "not told ext4"
}

# expected_hits IMAGE SECTOR: the boot structures that end 55 AA, as "lba
# kind copy" lines, from where sfdisk and mmls put the partitions and where
# each file system keeps its copies.
expected_hits() {
    local image=$1 sector=$2 volumes
    if [ "$(dd if="$image" bs=1 skip=3 count=8 status=none | tr -d '\0')" = mkfs.fat ]; then
        # A floppy: one volume, no partition table (sfdisk and mmls would
        # take its boot sector for an empty MBR).
        volumes="0 $(($(blockdev --getsz "$image" 2>/dev/null || stat -c %s "$image") / sector))"
    else
        sfdisk --json "$image" >"$WORK/sfdisk.json" || fail "sfdisk --json $image"
        [ "$(jq -r .partitiontable.label "$WORK/sfdisk.json")" = gpt ] &&
            echo "0 protective-mbr primary" || echo "0 mbr primary"
        # Extended boot records: the extended tables mmls lists.
        mmls -b "$sector" "$image" | awk '/Extended Table/ { print $3 + 0 " ebr primary" }'
        volumes=$(jq -r '.partitiontable.partitions[] | "\(.start) \(.size)"' "$WORK/sfdisk.json")
    fi
    # The look-alikes planted after the FAT16 partition.
    if [ "$(basename "$image")" = fat16.img ]; then
        awk '{ print $1 " unknown -" }' "$IMAGES/planted.txt"
    fi
    local start size
    while read -r start size; do
        local type
        type=$(dd if="$image" bs="$sector" skip="$start" count=1 status=none | head -c 11 | tail -c 8 | tr -d "\\0")
        case $type in
        "NTFS    ")
            echo "$start ntfs primary"
            echo "$((start + size - 1)) ntfs backup"
            ;;
        "EXFAT   ")
            local i
            echo "$start exfat primary"
            for i in 1 2 3 4 5 6 7 8; do echo "$((start + i)) exfat-extended-boot primary"; done
            echo "$((start + 12)) exfat backup"
            for i in 1 2 3 4 5 6 7 8; do echo "$((start + 12 + i)) exfat-extended-boot backup"; done
            ;;
        "mkfs.fat")
            local kind
            kind=$("$CLI" explain --json --lba "$start" "$image" | jq -r .kind)
            echo "$start $kind primary"
            if [ "$kind" = fat32 ]; then
                echo "$((start + 1)) fat32-fsinfo primary"
                echo "$((start + 6)) fat32 backup"
                echo "$((start + 7)) fat32-fsinfo backup"
            fi
            ;;
        esac
    done <<<"$volumes"
}

scan_kinds() {
    local image=$1 sector=$2
    timeout 300 "$CLI" scan --json "$image" 2>/dev/null |
        jq -r '"\(.lba) \(.kind) \(.copy // "-")"' | sort -n >"$WORK/scan"
    expected_hits "$image" "$sector" | sort -n >"$WORK/expected"
    [ -s "$WORK/scan" ] || fail "scan --json found nothing in $image"
    diff -u "$WORK/expected" "$WORK/scan" || fail "the kinds of $image's hits"
    echo "ok: $(wc -l <"$WORK/scan") hits of $image"
}

# The GPT disk of 4096-byte sectors on a loop device of that sector size (a
# file is read as a disk of 512-byte sectors), read-only; its path in $loop.
four_k() {
    [ -f "$IMAGES/gpt-4k.img" ] || skip "$(cat "$IMAGES/gpt-4k.skipped")"
    [ "$(id -u)" -eq 0 ] || skip "needs root for a loop device"
    loop=$(losetup -f --show -r --sector-size 4096 "$IMAGES/gpt-4k.img") || skip "no loop device"
}

case $case_name in
fsck_floppy)
    fat_against_fsck "$IMAGES/floppy.img" "$IMAGES/floppy.img" 0 fat12
    ;;
fsck_fat16)
    extract "$IMAGES/fat16.img" $MIB $((32 * MIB))
    fat_against_fsck "$WORK/vol.img" "$IMAGES/fat16.img" 2048 fat16
    ;;
fsck_fat32)
    extract "$IMAGES/gpt.img" $MIB $((260 * MIB))
    fat_against_fsck "$WORK/vol.img" "$IMAGES/gpt.img" 2048 fat32
    ;;
fsstat_fat)
    fat_against_fsstat "$IMAGES/floppy.img" 512 0 fat12
    fat_against_fsstat "$IMAGES/fat16.img" 512 2048 fat16
    fat_against_fsstat "$IMAGES/gpt.img" 512 2048 fat32
    ;;
fsstat_fat32_4k) four_k && fat_against_fsstat "$loop" 4096 256 fat32 ;;
dump_exfat) exfat_against_dump "$IMAGES/gpt.img" 512 277 ;;
dump_exfat_4k) four_k && exfat_against_dump "$loop" 4096 277 ;;
ntfsinfo) ntfs_against_ntfsinfo "$IMAGES/gpt.img" 512 261 ;;
ntfsinfo_4k) four_k && ntfs_against_ntfsinfo "$loop" 4096 261 ;;
dumpe2fs) ext_against_dumpe2fs "$IMAGES/gpt.img" 512 293 ;;
dumpe2fs_4k) four_k && ext_against_dumpe2fs "$loop" 4096 293 ;;
fat32_backup_damaged)
    # The FAT32 volume's backup boot sector with its total sectors, then its
    # sectors per FAT, changed so that its own cluster count makes it FAT16:
    # still the FAT32 backup, naming the fields in which fsck.fat finds the
    # two copies differ, and the count fsck.fat reckons from that copy.
    extract "$IMAGES/gpt.img" $MIB $((260 * MIB))
    mv "$WORK/vol.img" "$WORK/sound.img"
    fsck.fat -nv "$WORK/sound.img" >"$WORK/fsck" 2>&1 || fail "fsck.fat -nv: $(cat "$WORK/fsck")"
    sound_count=$(sed -n -E 's/^ *([0-9]+) data clusters.*/\1/p' "$WORK/fsck")
    for damage in "32 70 11 01 00" "36 80 a9 03 00"; do
        set -- $damage
        at=$1
        shift
        cp --sparse=always "$WORK/sound.img" "$WORK/vol.img"
        printf '%b' "$(printf '\\x%s' "$@")" |
            dd of="$WORK/vol.img" bs=1 seek=$((6 * 512 + at)) conv=notrunc status=none
        fsck.fat -nv "$WORK/vol.img" >"$WORK/fsck" 2>&1 || true
        offsets=$(sed -n '/^There are differences between boot sector and its backup/,/Not automatically/p' \
            "$WORK/fsck" | grep -oE '[0-9]+:[0-9a-f]+/' | cut -d: -f1)
        [ -n "$offsets" ] || fail "fsck.fat finds no difference: $(cat "$WORK/fsck")"
        for lba in 6 0; do
            explain "$WORK/vol.img" 512 $lba
            if [ $lba -eq 6 ]; then kind_is "fat32 backup"; else kind_is "fat32 primary"; fi
            theirs=$(for o in $offsets; do
                jq -r --argjson o "$o" '.fields[] | select(.offset <= $o and $o < .offset + .length)
                                        | .name' "$WORK/x.json"
            done | sort -u | paste -sd,)
            ours=$(jq -r '.checks[] | select(.id | startswith("boot-sector-against-")) | .detail' \
                "$WORK/x.json" | sed -n 's/^differs from .* in //p' | tr -d ' ' | tr , '\n' |
                sort -u | paste -sd,)
            same "fields differing between the copies (sector $lba)" "$ours" "$theirs"
        done
        # The backup's own count: fsck.fat's, with the backup in the primary's place.
        explain "$WORK/vol.img" 512 6
        count=$(jq -r '.checks[] | select(.id == "fat-cluster-count" and (.passed | not)) | .detail' \
            "$WORK/x.json")
        dd if="$WORK/vol.img" of="$WORK/vol.img" bs=512 skip=6 count=1 conv=notrunc status=none
        fsck.fat -nv "$WORK/vol.img" >"$WORK/fsck" 2>&1 || true
        grep -q 'less than the required minimum of 65525' "$WORK/fsck" ||
            fail "fsck.fat does not find too few clusters for FAT32: $(cat "$WORK/fsck")"
        same "the damaged copy's own count" "$count" \
            "$(sed -n -E 's/^ *([0-9]+) data clusters.*/\1/p' "$WORK/fsck") data clusters would make it fat16; the primary at sector 0 has $sound_count: fat32"
    done
    ;;
scan_kinds)
    for image in floppy fat16 mbr gpt; do scan_kinds "$IMAGES/$image.img" 512; done
    ;;
scan_kinds_4k) four_k && scan_kinds "$loop" 4096 ;;
lookalikes)
    while read -r lba what; do
        explain "$IMAGES/fat16.img" 512 "$lba"
        same "kind of the planted $what at $lba" "$(jq -r .kind "$WORK/x.json")" unknown
    done <"$IMAGES/planted.txt"
    ;;
*) fail "unknown case $case_name" ;;
esac
