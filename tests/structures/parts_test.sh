#!/usr/bin/env bash
# parts_test.sh CLI IMAGES CASE: 'sectorview-cli parts' on the disks that
# make_structure_images.sh made, against the field's own tools: sfdisk
# --json on every key the two share, mmls's starts and lengths, sgdisk -v's
# verdict on the GPT's CRCs; and on copies damaged on purpose, each said with
# no crash and no hang.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" sfdisk fdisk mmls sgdisk jq
[ -f "$IMAGES/ready" ] || fail "no images in $IMAGES (the structure_images fixture)"

WORK=$(mktemp -d)
loop=
cleanup() {
    [ -z "$loop" ] || losetup -d "$loop" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# parts ARGS...: 'sectorview-cli parts' with a time limit; its JSON is left
# in $WORK/out, its messages in $WORK/err.
parts() {
    local status=0
    timeout 60 "$CLI" parts "$@" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ $status -ne 124 ] || fail "parts $* hangs"
    [ $status -eq 0 ] || fail "parts $*: exit $status: $(cat "$WORK/err")"
}

# The keys sectorview-cli shares with sfdisk --json, in one normal form; a
# bootable key that sfdisk leaves out is false.
readonly SHARED='.partitiontable
    | {label: .label, id, unit, sectorsize, firstlba, lastlba,
       partitions: [.partitions[] | {start, size, type, uuid, name, attrs,
                                      bootable: (.bootable // false)}]}'

# same_as_sfdisk DISK [SFDISK_OPTIONS...]: parts --json of DISK equals
# sfdisk --json of it on every shared key.
same_as_sfdisk() {
    local disk=$1
    shift
    parts --json "$disk"
    local ours theirs
    ours=$(jq -S "$SHARED" "$WORK/out")
    theirs=$(sfdisk --json "$@" "$disk" | jq -S "$SHARED")
    if [ "$ours" != "$theirs" ]; then
        diff <(echo "$theirs") <(echo "$ours") >&2 || true
        fail "parts --json of $disk differs from sfdisk --json (< sfdisk, > ours)"
    fi
}

# same_as_mmls DISK: the start and length of each partition (an extended
# partition's container aside) equal mmls's.
same_as_mmls() {
    local disk=$1 ours theirs
    parts --json "$disk"
    ours=$(jq -r '.partitiontable.partitions[] | select(has("filesystem"))
                  | "\(.start) \(.size)"' "$WORK/out" | sort -n)
    theirs=$(mmls "$disk" | awk '$1 ~ /^[0-9]+:$/ && $2 != "Meta" && $2 != "-------" {
                  # As text: numbers in awk lose digits past 2^53 and print in %g.
                  s = $3; l = $5; sub(/^0+/, "", s); sub(/^0+/, "", l)
                  print (s == "" ? 0 : s), (l == "" ? 0 : l) }' | sort -n)
    [ -n "$theirs" ] || fail "mmls found no partitions in $disk"
    [ "$ours" = "$theirs" ] || fail "starts and lengths of $disk: mmls says
$theirs
parts says
$ours"
}

# check_passed ID: whether parts --json reported the check ID passed.
check_passed() {
    jq -e --arg id "$1" '[.partitiontable.checks[] | select(.id == $id) | .passed]
                           | length > 0 and all' "$WORK/out" >/dev/null
}

check_failed() {
    jq -e --arg id "$1" '[.partitiontable.checks[] | select(.id == $id) | .passed]
                           | length > 0 and (all | not)' "$WORK/out" >/dev/null ||
        fail "the check '$1' did not fail: $(jq -c .partitiontable.checks "$WORK/out")"
}

# crc_verdict_matches_sgdisk DISK: each GPT CRC check passes exactly when
# sgdisk -v says OK of that part: it names the main and backup header and
# partition table OK or ERROR when any CRC fails, none when all hold.
crc_verdict_matches_sgdisk() {
    local disk=$1 verdict part ours theirs
    verdict=$(sgdisk -v "$disk" 2>&1 || true)
    parts --json "$disk"
    for part in "Main header:gpt-primary-header-crc32" "Backup header:gpt-backup-header-crc32" \
        "Main partition table:gpt-primary-entry-array-crc32" \
        "Backup partition table:gpt-backup-entry-array-crc32"; do
        theirs=$(sed -n "s/^${part%%:*}: //p" <<<"$verdict" | head -1)
        ours=ERROR
        check_passed "${part#*:}" && ours=OK
        [ "${theirs:-OK}" = "$ours" ] ||
            fail "$disk: sgdisk -v says ${part%%:*} ${theirs:-OK}, ours $ours: \
$(jq -c .partitiontable.checks "$WORK/out")"
    done
}

# Which of our checks fails exactly when sgdisk -v or sfdisk -l says a
# problem: the check's id, then the words of the problem (an ERE).
readonly -a VERDICTS=(
    "gpt-backup-header-at-drive-end|secondary header's self-pointer|backup GPT table is not on the end"
    "gpt-usable-sectors-within-drive|GPT claims the disk is larger than it is"
    "protective-mbr-covers-drive|GPT PMBR size mismatch"
    "hybrid-mbr-entries-match-gpt|has no corresponding GPT partition"
    "hybrid-mbr-entries-overlap-free|MBR partitions [0-9]+ and [0-9]+ overlap")

# verdicts_match_the_tools DISK: each check of VERDICTS fails exactly when
# sgdisk -v or sfdisk -l on DISK says its problem.
verdicts_match_the_tools() {
    local disk=$1 said verdict name ours theirs
    said=$( (sgdisk -v "$disk"; sfdisk -l "$disk") 2>&1 | tr '\n' ' ' || true)
    parts --json "$disk"
    for verdict in "${VERDICTS[@]}"; do
        name=${verdict%%|*}
        ours=ok theirs=ok
        jq -e --arg id "$name" '[.partitiontable.checks[] | select(.id == $id) | .passed]
                                  | all' "$WORK/out" >/dev/null || ours=problem
        grep -qE "${verdict#*|}" <<<"$said" && theirs=problem
        [ "$ours" = "$theirs" ] || fail "$disk: '$name' is $ours, the tools say $theirs: \
$(jq -c .partitiontable.checks "$WORK/out")"
    done
}

# detail ID: the detail of parts --json's check ID.
detail() {
    jq -r --arg id "$1" '.partitiontable.checks[] | select(.id == $id) | .detail' "$WORK/out"
}

# explain_lba LBA DISK: explain --json of sector LBA, in $WORK/x.json.
explain_lba() {
    timeout 60 "$CLI" explain --json --lba "$1" "$2" >"$WORK/x.json" || fail "explain --lba $1 $2"
}

# put DISK OFFSET HEX...: writes bytes into a copy, at a byte offset.
put() {
    local disk=$1 offset=$2
    shift 2
    printf '%b' "$(printf '\\x%s' "$@")" | dd of="$disk" bs=1 seek="$offset" conv=notrunc status=none
}

copy_of() {
    cp --sparse=always "$IMAGES/$1" "$WORK/$1"
    echo "$WORK/$1"
}

needs_4k_image() {
    [ -f "$IMAGES/gpt-4k.img" ] || skip "no image of 4096-byte sectors: $(cat "$IMAGES/gpt-4k.skipped")"
}

case $case_name in
sfdisk_mbr) same_as_sfdisk "$IMAGES/mbr.img" ;;
sfdisk_gpt) same_as_sfdisk "$IMAGES/gpt.img" ;;
mmls_mbr) same_as_mmls "$IMAGES/mbr.img" ;;
mmls_gpt) same_as_mmls "$IMAGES/gpt.img" ;;
file_systems)
    # The file system at each partition's start, with its label, as mkfs made
    # it; null where a partition holds none, and no key for the extended one.
    parts --json "$IMAGES/gpt.img"
    expected='fat32 EFI|ntfs WINDATA|exfat EXDATA|ext4 linuxroot|null'
    actual=$(jq -r '[.partitiontable.partitions[].filesystem
                     | if . then "\(.type) \(.label)" else "null" end] | join("|")' "$WORK/out")
    [ "$actual" = "$expected" ] || fail "file systems: $actual"
    parts --json "$IMAGES/mbr.img"
    expected='ext4 mbrroot|ntfs MBRNTFS|-|ext4 logical5|exfat LOGICAL6|null'
    actual=$(jq -r '[.partitiontable.partitions[]
                     | if has("filesystem") | not then "-"
                       elif .filesystem then .filesystem | "\(.type) \(.label)" else "null" end]
                    | join("|")' "$WORK/out")
    [ "$actual" = "$expected" ] || fail "file systems: $actual"
    ;;
text_table)
    # The text table has a row per partition, its columns those of the JSON.
    "$CLI" parts "$IMAGES/gpt.img" >"$WORK/text"
    grep -qE '^Slot +Start +End +Sectors +Size +Type +Name +File system +Label$' "$WORK/text" ||
        fail "no header row: $(cat "$WORK/text")"
    grep -qE '^5 +632832 +641023 +8192 +4\.0 MiB +5EC70E11-0000-4000-8000-0000DEADBEEF +mystery$' \
        "$WORK/text" || fail "the row of the unknown type: $(cat "$WORK/text")"
    grep -qE '^1 +2048 +534527 +532480 +260\.0 MiB +EFI System +EFI system partition +fat32 +EFI$' \
        "$WORK/text" || fail "the row of the EFI system partition: $(cat "$WORK/text")"
    ! grep -q FAILED "$WORK/text" || fail "a check failed on a sound disk: $(cat "$WORK/text")"
    ;;
sgdisk_verdict_sound)
    crc_verdict_matches_sgdisk "$IMAGES/gpt.img"
    verdicts_match_the_tools "$IMAGES/gpt.img"
    ;;
gpt_primary_crc_wrong)
    # One byte of the primary header's disk GUID changed: its CRC no longer
    # holds, and the map comes from the backup, saying so.
    disk=$(copy_of gpt.img)
    put "$disk" $((512 + 56)) ff
    crc_verdict_matches_sgdisk "$disk"
    check_failed "gpt-primary-header-crc32"
    check_passed "gpt-backup-header-crc32" || fail "the backup is sound"
    [ "$(jq -r .partitiontable.entriesfrom "$WORK/out")" = backup ] || fail "not from the backup"
    jq -r '.partitiontable.notes[]' "$WORK/out" | grep -q 'primary GPT is damaged.*from the backup' ||
        fail "no note that the backup was used: $(jq -c .partitiontable.notes "$WORK/out")"
    # The partitions are those of the sound disk.
    jq -S '.partitiontable.partitions' "$WORK/out" >"$WORK/damaged"
    parts --json "$IMAGES/gpt.img"
    jq -S '.partitiontable.partitions' "$WORK/out" | cmp -s - "$WORK/damaged" ||
        fail "the partitions from the backup differ from the sound disk's"
    ;;
gpt_entries_crc_wrong)
    # A byte of the primary entry array changed: its CRC fails, sgdisk agrees.
    disk=$(copy_of gpt.img)
    put "$disk" $((1024 + 56)) 58
    crc_verdict_matches_sgdisk "$disk"
    check_failed "gpt-primary-entry-array-crc32"
    [ "$(jq -r .partitiontable.entriesfrom "$WORK/out")" = backup ] || fail "not from the backup"
    ;;
ebr_chain_loops)
    # The last EBR's link back to the first EBR: the chain is stopped there.
    disk=$(copy_of mbr.img)
    last_ebr=$(mmls "$disk" | awk '/Extended Table/ { n = $3 + 0 } END { print n }')
    put "$disk" $((last_ebr * 512 + 462)) 00 00 00 00 05 00 00 00 00 00 00 00 00 08 00 00
    parts --json "$disk"
    check_failed "ebr-chain"
    jq -r '.partitiontable.checks[] | select(.id == "ebr-chain") | .detail' "$WORK/out" |
        grep -q 'loops' || fail "the loop is not named: $(jq -c .partitiontable.checks "$WORK/out")"
    [ "$(jq '.partitiontable.partitions | length' "$WORK/out")" -eq 6 ] ||
        fail "the partitions before the loop are not all there"
    ;;
ebr_points_outside)
    # The first EBR's link to the next one points past the extended partition.
    disk=$(copy_of mbr.img)
    put "$disk" $((51200 * 512 + 462 + 8)) 00 00 00 10
    parts --json "$disk"
    check_failed "ebr-chain"
    jq -r '.partitiontable.checks[] | select(.id == "ebr-chain") | .detail' "$WORK/out" |
        grep -q 'outside the extended partition' || fail "not said: $(cat "$WORK/out")"
    ;;
partition_past_end)
    # The last partition's size made larger than the drive: said, and the
    # numbers are those sfdisk reads.
    disk=$(copy_of mbr.img)
    put "$disk" $((446 + 16 * 2 + 12)) 00 00 10 00
    same_as_sfdisk "$disk"
    check_failed "partitions-within-drive"
    ;;
partitions_overlap)
    # The second primary made to reach into the extended partition.
    disk=$(copy_of mbr.img)
    put "$disk" $((446 + 16 + 12)) 00 80 00 00
    same_as_sfdisk "$disk"
    check_failed "partitions-overlap-free"
    check_passed "partitions-within-drive" || fail "all of them lie within the drive"
    ;;
unreadable_table_sectors)
    # A disk whose second EBR and primary GPT array cannot be read (the
    # command line's fault simulation): the chain stops there and says why,
    # the GPT comes from its backup; sector 0 unreadable fails the command.
    SECTORVIEW_FAULTS="bad=69632" parts --json "$IMAGES/mbr.img"
    check_failed "ebr-chain"
    jq -r '.partitiontable.checks[] | select(.id == "ebr-chain") | .detail' "$WORK/out" |
        grep -q 'the EBR at sector 69632 cannot be read' || fail "not said: $(cat "$WORK/out")"
    [ "$(jq -c '[.partitiontable.partitions[].number]' "$WORK/out")" = '[1,2,3,5]' ] ||
        fail "the partitions before it: $(cat "$WORK/out")"
    SECTORVIEW_FAULTS="bad=10" parts --json "$IMAGES/gpt.img"
    check_failed "gpt-primary-entry-array"
    [ "$(jq -r .partitiontable.entriesfrom "$WORK/out")" = backup ] || fail "not from the backup"
    status=0
    SECTORVIEW_FAULTS="bad=0" timeout 60 "$CLI" parts "$IMAGES/gpt.img" >"$WORK/out" 2>"$WORK/err" ||
        status=$?
    [ $status -eq 1 ] || fail "sector 0 unreadable: exit $status"
    grep -q 'cannot read sector 0 of' "$WORK/err" || fail "not said: $(cat "$WORK/err")"
    ;;
large_gpt)
    # A sparse disk of 3 TiB: starts and sizes past 2^32 sectors, the backup
    # GPT at its last sector, as sfdisk and mmls read them.
    disk=$WORK/large.img
    truncate -s 3T "$disk"
    sgdisk -n 1:2048:+1T -n 2:0:+1T -t 2:8300 -n 3:0:0 -t 3:0700 "$disk" >/dev/null
    same_as_sfdisk "$disk"
    same_as_mmls "$disk"
    [ "$(jq '.partitiontable.partitions[2].start > 4294967296' "$WORK/out")" = true ] ||
        fail "no start past 2^32: $(cat "$WORK/out")"
    crc_verdict_matches_sgdisk "$disk"
    # The protective entry reaches as far as 32 bits count, as sfdisk wants it.
    verdicts_match_the_tools "$disk"
    check_passed "protective-mbr-covers-drive" || fail "the protective entry: $(cat "$WORK/out")"
    ;;
truncated_gpt)
    # The image cut in the middle of its last partition: the backup GPT is
    # gone and a partition runs past the end; the map comes from the primary.
    disk=$(copy_of gpt.img)
    truncate -s $((640000 * 512)) "$disk"
    parts --json "$disk"
    check_passed "gpt-primary-header-crc32" || fail "the primary is sound"
    check_failed "gpt-backup-header"
    check_failed "partitions-within-drive"
    [ "$(jq -r .partitiontable.entriesfrom "$WORK/out")" = primary ] || fail "not from the primary"
    ;;
hybrid_mbr)
    # sgdisk --hybrid's MBR over the GPT: named for what it is, each of its
    # entries the GPT partition fdisk reads at the same start and size; the
    # map is the GPT, as sfdisk --json reads it.
    disk=$IMAGES/hybrid.img
    verdicts_match_the_tools "$disk"
    same_as_sfdisk "$disk"
    expected=$(fdisk -l -t dos -o Device,Start,End,Id "$disk" | awk -v disk="$disk" '
        index($1, disk) == 1 && $4 != "ee" { print substr($1, length(disk) + 1), $2, $3 }' |
        while read -r n first last; do
            number=$(jq -r --argjson s "$first" --argjson e "$last" '.partitiontable.partitions[]
                | select(.start == $s and .start + .size - 1 == $e) | .number' "$WORK/out")
            echo "entry $n gives partition $number of the GPT: sectors $first to $last"
        done | paste -sd ';' | sed 's/;/; /g')
    [ "$(detail "hybrid-mbr-entries-match-gpt")" = "$expected" ] ||
        fail "the hybrid entries: $(detail "hybrid-mbr-entries-match-gpt"), fdisk: $expected"
    explain_lba 0 "$disk"
    [ "$(jq -r .kind "$WORK/x.json")" = hybrid-mbr ] || fail "sector 0: $(jq -r .kind "$WORK/x.json")"
    [ "$(jq -c '[.checks[].id]' "$WORK/x.json")" = \
        '["hybrid-mbr-entries-match-gpt","hybrid-mbr-entries-overlap-free"]' ] ||
        fail "the checks of sector 0 are not the MBR's own: $(jq -c .checks "$WORK/x.json")"
    ;;
hybrid_mbr_overlap)
    # Entry 3 made to start inside entry 2: sgdisk names the pair and the
    # entry no GPT partition matches; sector 0's checks say so, while the
    # GPT's partitions (the map) still do not overlap.
    disk=$(copy_of hybrid.img)
    put "$disk" $((446 + 32 + 8)) 00 28 00 00
    verdicts_match_the_tools "$disk"
    theirs=$(sgdisk -v "$disk" | sed -n -E 's/.*MBR partitions ([0-9]+) and ([0-9]+) overlap.*/\1 \2/p')
    ours=$(detail "hybrid-mbr-entries-overlap-free" | grep -oE 'entry [0-9]+ and entry [0-9]+' |
        sed -E 's/entry ([0-9]+) and entry ([0-9]+)/\1 \2/')
    [ -n "$theirs" ] && [ "$ours" = "$theirs" ] || fail "overlapping entries: ours $ours, sgdisk $theirs"
    theirs=$(sgdisk -v "$disk" | tr '\n' ' ' | grep -oE 'MBR partition [0-9]+, of type 0x[0-9A-Fa-f]+' |
        sed -E 's/MBR partition ([0-9]+), of type (.*)/\1 \2/' | tr 'A-F' 'a-f')
    ours=$(detail "hybrid-mbr-entries-match-gpt" | grep -oE 'entry [0-9]+ gives no partition of the GPT: type 0x[0-9A-F]+' |
        sed -E 's/entry ([0-9]+) .* type (.*)/\1 \2/' | tr 'A-F' 'a-f')
    [ -n "$theirs" ] && [ "$ours" = "$theirs" ] || fail "unmatched entries: ours $ours, sgdisk $theirs"
    check_passed "partitions-overlap-free" || fail "the GPT's partitions do not overlap"
    explain_lba 0 "$disk"
    jq -e '[.checks[] | select(.id == "hybrid-mbr-entries-overlap-free") | .passed] == [false]' \
        "$WORK/x.json" >/dev/null || fail "sector 0 does not say its entries overlap: $(jq -c .checks "$WORK/x.json")"
    ! jq -e '.checks[] | select(.id == "partitions-overlap-free")' "$WORK/x.json" >/dev/null ||
        fail "sector 0 carries the GPT's overlap check: $(jq -c .checks "$WORK/x.json")"
    ;;
gpt_cut_short | gpt_grown)
    # The image cut short of what its GPT and protective MBR describe, or
    # grown past it: sgdisk -v's and sfdisk's problems are ours, the
    # protective entry's size as sfdisk reads it against the drive's.
    disk=$(copy_of gpt.img)
    if [ "$case_name" = gpt_cut_short ]; then
        truncate -s $((640000 * 512)) "$disk"
    else
        truncate -s $((700000 * 512)) "$disk"
    fi
    verdicts_match_the_tools "$disk"
    read -r entry_last drive_last < <(sfdisk -l "$disk" 2>&1 |
        sed -n -E 's/.*PMBR size mismatch \(([0-9]+) != ([0-9]+)\).*/\1 \2/p' | head -1)
    [ -n "$drive_last" ] || fail "sfdisk finds no PMBR size mismatch"
    detail "protective-mbr-covers-drive" |
        grep -qx "its type 0xEE entry covers sectors 1 to $entry_last; the drive's last sector is $drive_last" ||
        fail "the protective entry: $(detail "protective-mbr-covers-drive")"
    explain_lba 0 "$disk"
    jq -e '[.checks[] | select(.id == "protective-mbr-covers-drive") | .passed] == [false]' \
        "$WORK/x.json" >/dev/null || fail "sector 0 does not say it: $(jq -c .checks "$WORK/x.json")"
    if [ "$case_name" = gpt_cut_short ]; then
        check_failed "partitions-in-usable-sectors"
    else
        # The backup lies where the header says, not at the drive's last sector.
        crc_verdict_matches_sgdisk "$disk"
        same_as_sfdisk "$disk"
        check_passed "partitions-in-usable-sectors" || fail "they do"
        explain_lba 655359 "$disk"
        [ "$(jq -r '.kind + " " + .copy' "$WORK/x.json")" = "gpt-header backup" ] ||
            fail "the backup header: $(jq -c '{kind, copy}' "$WORK/x.json")"
    fi
    ;;
truncated_to_one_sector)
    # Nothing but the protective MBR is left.
    disk=$(copy_of gpt.img)
    truncate -s 512 "$disk"
    parts --json "$disk"
    jq -e '.partitiontable.notes | length > 0' "$WORK/out" >/dev/null || fail "nothing said"
    ;;
layout_4k_read_as_512)
    # An image of a 4096-byte-sector disk read as a file (512-byte sectors):
    # said, and decoded in 4096-byte sectors as sfdisk reads it from a loop
    # device of such sectors.
    needs_4k_image
    [ "$(id -u)" -eq 0 ] || skip "needs root for a loop device to read it as sfdisk does"
    parts --json "$IMAGES/gpt-4k.img"
    jq -S "$SHARED" "$WORK/out" >"$WORK/ours"
    loop=$(losetup -f --show -r --sector-size 4096 "$IMAGES/gpt-4k.img")
    sfdisk --json "$loop" | jq -S "$SHARED" | cmp -s - "$WORK/ours" ||
        fail "read as 512-byte sectors: $(cat "$WORK/out")"
    jq -r '.partitiontable.notes[]' "$WORK/out" | grep -q 'GPT header lies at byte 4096' ||
        fail "the sector size is not said: $(jq -c .partitiontable.notes "$WORK/out")"
    ;;
four_k_device | layout_512_on_4k_device)
    # The GPT on a loop device of 4096-byte sectors, against sfdisk on the
    # same device; the 512-byte layout on such a device is said and decoded
    # in 512-byte sectors, as sfdisk reads the image file.
    [ "$(id -u)" -eq 0 ] || skip "needs root for loop devices"
    losetup -f >/dev/null 2>&1 || skip "no free loop device"
    if [ "$case_name" = four_k_device ]; then
        needs_4k_image
        loop=$(losetup -f --show -r --sector-size 4096 "$IMAGES/gpt-4k.img")
        same_as_sfdisk "$loop"
        same_as_mmls "$loop"
    else
        loop=$(losetup -f --show -r --sector-size 4096 "$IMAGES/gpt.img")
        parts --json "$loop"
        jq -S "$SHARED" "$WORK/out" >"$WORK/ours"
        sfdisk --json "$IMAGES/gpt.img" | jq -S "$SHARED" | cmp -s - "$WORK/ours" ||
            fail "the 512-byte layout on a 4096-byte device: $(cat "$WORK/out")"
        jq -r '.partitiontable.notes[]' "$WORK/out" | grep -q 'GPT header lies at byte 512' ||
            fail "the sector size is not said: $(jq -c .partitiontable.notes "$WORK/out")"
    fi
    ;;
*) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
