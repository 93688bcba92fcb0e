#!/usr/bin/env bash
# dump_test.sh CLI IMAGE CASE WHERE [COUNT]: the hex dump of sectors of the
# sample against od's reading of the same bytes. WHERE names a sector found
# through sfdisk's view of the partition table:
#   mbr, first_ebr (the extended partition's first sector), fat16_boot,
#   fat32_boot, fat32_backup_boot (its backup boot sector), last.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

mode=$1
where=$2
count=${3:-1}
disk_sectors=$(($(stat -c %s "$IMAGE") / SECTOR_BYTES))

case $where in
mbr) lba=0 ;;
first_ebr) lba=$(start_of_type 5) ;;
fat16_boot) lba=$(start_of_type 6) ;;
fat32_boot) lba=$(start_of_type c) ;;
fat32_backup_boot)
    lba=$(start_of_type c)
    lba=$((lba + $(le_number $((lba * SECTOR_BYTES + 50)) 2)))
    ;;
last) lba=$((disk_sectors - 1)) ;;
*) fail "unknown sector $where" ;;
esac
[ -n "$lba" ] || fail "sfdisk shows no partition for $where"

case $mode in
matches_od)
    run_cli dump --lba "$lba" --count "$count" "$IMAGE"
    [ $status -eq 0 ] || fail "exit $status: $(cat "$WORK/err")"
    expect_same "dump of $count sectors from $lba" "$(expected_dump "$lba" "$count")" \
        "$(cat "$WORK/out")"
    ;;
chs_equals_lba)
    # The same sector addressed by cylinder, head and sector from 1.
    c=$((lba / (HEADS * SECTORS_PER_TRACK)))
    h=$((lba / SECTORS_PER_TRACK % HEADS))
    s=$((lba % SECTORS_PER_TRACK + 1))
    run_cli dump --lba "$lba" "$IMAGE"
    [ $status -eq 0 ] || fail "--lba: exit $status"
    by_lba=$(cat "$WORK/out")
    run_cli dump --chs "$c,$h,$s" "$IMAGE"
    [ $status -eq 0 ] || fail "--chs: exit $status"
    expect_same "--chs $c,$h,$s against --lba $lba" "$by_lba" "$(cat "$WORK/out")"
    ;;
fails_at_end)
    # Every sector before the end is printed; the first one past it is a
    # read failure that names the sector and the image.
    run_cli dump --lba "$lba" --count "$count" "$IMAGE"
    [ $status -eq 1 ] || fail "exit $status, not 1"
    readable=$((disk_sectors > lba ? disk_sectors - lba : 0))
    expect_same "the sectors before the end" "$(expected_dump "$lba" "$readable")" \
        "$(cat "$WORK/out")"
    grep -qF "cannot read sector $disk_sectors of \\\\.\\PhysicalDrive0 ($IMAGE)" "$WORK/err" ||
        fail "no read failure message: $(cat "$WORK/err")"
    ;;
*)
    fail "unknown case $mode"
    ;;
esac
