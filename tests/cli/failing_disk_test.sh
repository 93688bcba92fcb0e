#!/usr/bin/env bash
# failing_disk_test.sh CLI IMAGE FAILING_DISK_FS CASE READ_AHEAD_KB: the
# command line over a loop device whose reads fail with the kernel's own EIO
# in two places of the sample disk, sectors 30000 to 30015 and the FAT32 boot
# sector, compared with the image itself and with GNU ddrescue's direct reads
# of the same device. Each case runs with the page cache, at the read-ahead
# given; a failed cached read fails its whole read-ahead block in the kernel.
#   neighbours  the FAT32 FSInfo and backup boot sectors, in the same 4 KiB
#               page as the bad boot sector, show their bytes; the bad one
#               fails naming the kernel's reason; the disk saw at most three
#               reads of the bad sector per dump
#   dump_range  a dump over sectors 29998 to 30017 prints the four good ones
#               as the image holds them and one line for 30000 to 30015, exit 3
#   rescued_image  the image ddrescue -d made of the device, read with its
#               mapfile: the zeros it holds where nothing was read are never
#               shown, so it reads as the failing device did; a map that does
#               not cover the image is refused naming its line
#   scan        goes on past both places: the intact image's hits but the
#               bad boot sector, exactly the planted sectors named on standard
#               error, a --map whose bad areas are ddrescue -d's, exit 3
#   find        goes on past both places as scan does: grep's places of the
#               bytes in the intact image but those in the planted sectors,
#               the same sectors named unreadable, ddrescue -d's bad areas
#               in its --map, exit 3
source "$(dirname "$0")/lib.sh"
# shellcheck source=tests/support/failing_disk.sh
source "$(dirname "$0")/../support/failing_disk.sh"

fs=$1 case=$2 read_ahead=$3
fdisk_require
trap 'fdisk_teardown; rm -rf "$WORK"' EXIT

fat32=$(start_of_type c)
backup=$((fat32 + $(le_number $((fat32 * SECTOR_BYTES + 50)) 2)))
bad_list="30000-30015+$fat32"
fdisk_start "$fs" "$IMAGE" "$bad_list"
fdisk_read_ahead "$read_ahead"

# fresh: the kernel forgets its cached failures, and the log starts again.
fresh() { fdisk_restart; }

# Every sector the two planted places hold, one per line.
planted=$( (seq 30000 30015; echo "$fat32") | sort -n)

# The sectors the error lines of $WORK/err name unreadable for REASON (an
# extended regular expression), one per line.
named_unreadable() {
    sed -n -E "s|^sectorview-cli: cannot read sectors? ([0-9]+)( to ([0-9]+))? \(.*\) of .*: $1\$|\1 \3|p" "$WORK/err" |
        while read -r first last; do seq "$first" "${last:-$first}"; done
}

# ddrescue -d's own map of the device, fresh, in $WORK/dd.map; the bad
# sectors of MAP (this program's) must be those of ddrescue's.
expect_ddrescue_bad_sectors_in() {
    fresh
    ddrescue -d -b "$SECTOR_BYTES" "$FDISK_LOOP" "$WORK/rescued.img" "$WORK/dd.map" >/dev/null 2>&1 ||
        fail "ddrescue failed"
    expect_same "bad sectors in $1 against ddrescue -d's" \
        "$(ddrescuelog -b "$SECTOR_BYTES" -l- "$WORK/dd.map")" \
        "$(ddrescuelog -b "$SECTOR_BYTES" -l- "$1")"
}

# The hits of a scan of the intact image, but the planted sectors.
intact_hits_but_planted() {
    "$CLI" scan "$IMAGE" | hits_as_lba | grep -vxF "$planted" || true
}

case $case in
neighbours)
    for lba in $((fat32 + 1)) "$backup"; do
        fresh
        run_cli dump --lba "$lba" "$FDISK_LOOP"
        [ "$status" -eq 0 ] || fail "dump of sector $lba: exit $status: $(cat "$WORK/err")"
        expect_same "sector $lba beside the bad one" "$(expected_dump "$lba" 1)" "$(cat "$WORK/out")"
        touched=$(fdisk_reads_touching "$fat32" "$fat32")
        [ "$touched" -le 3 ] || fail "the dump of $lba read the bad sector $touched times"
    done
    fresh
    run_cli dump --lba "$fat32" "$FDISK_LOOP"
    [ "$status" -ne 0 ] || fail "the bad sector $fat32 was shown"
    grep -q "cannot read sector $fat32 (.*) of .*: Input/output error" "$WORK/err" ||
        fail "no reason for the bad sector: $(cat "$WORK/err")"
    grep -q "^unreadable sector $fat32 " "$WORK/out" && [ "$(wc -l <"$WORK/out")" -eq 1 ] ||
        fail "bytes were shown for the bad sector: $(cat "$WORK/out")"
    touched=$(fdisk_reads_touching "$fat32" "$fat32")
    [ "$touched" -le 3 ] || fail "the dump of the bad sector read it $touched times"
    ;;
dump_range)
    run_cli dump --lba 29998 --count 20 "$FDISK_LOOP"
    [ "$status" -eq 3 ] || fail "exit $status, not 3: $(cat "$WORK/err")"
    expect_same "dump over the bad range" \
        "$(expected_dump 29998 2
            echo "unreadable sectors 30000 to 30015 (cylinder 1, head 221, sector 13 to cylinder 1, head 221, sector 28): Input/output error"
            expected_dump 30016 2)" \
        "$(cat "$WORK/out")"
    grep -q "16 sectors of .* could not be read, in 1 range; the dump went on past them" "$WORK/err" ||
        fail "no summary: $(cat "$WORK/err")"
    ;;
rescued_image)
    command -v ddrescue >/dev/null || fdisk_skip "no ddrescue (package gddrescue)"
    ddrescue -d -b "$SECTOR_BYTES" "$FDISK_LOOP" "$WORK/rescued.img" "$WORK/dd.map" >/dev/null 2>&1 ||
        fail "ddrescue failed"
    run_cli scan --mapfile "$WORK/dd.map" "$WORK/rescued.img"
    [ "$status" -eq 3 ] || fail "exit $status, not 3: $(cat "$WORK/err")"
    expect_same "hits" "$(intact_hits_but_planted)" "$(hits_as_lba <"$WORK/out")"
    expect_same "sectors named unreadable" "$planted" \
        "$(named_unreadable "not read by ddrescue: a bad sector in .*dd.map")"
    run_cli dump --lba $((fat32 - 1)) --count 3 --mapfile "$WORK/dd.map" "$WORK/rescued.img"
    [ "$status" -eq 3 ] || fail "dump: exit $status, not 3: $(cat "$WORK/err")"
    expect_same "dump around the bad boot sector" \
        "$(expected_dump $((fat32 - 1)) 1
            echo "unreadable sector $fat32 (cylinder 7, head 67, sector 61): not read by ddrescue: a bad sector in $WORK/dd.map"
            expected_dump $((fat32 + 1)) 1)" \
        "$(cat "$WORK/out")"
    # Cut short: the map no longer reaches the end of the image.
    lines=$(wc -l <"$WORK/dd.map")
    head -n $((lines - 1)) "$WORK/dd.map" >"$WORK/short.map"
    run_cli dump --lba 0 --mapfile "$WORK/short.map" "$WORK/rescued.img"
    [ "$status" -eq 1 ] || fail "a short map: exit $status, not 1"
    grep -q "short.map line $((lines - 1)): the map ends at byte" "$WORK/err" ||
        fail "the short map's line is not named: $(cat "$WORK/err")"
    ;;
scan)
    command -v ddrescuelog >/dev/null || fdisk_skip "no ddrescue (package gddrescue)"
    run_cli scan --map "$WORK/sv.map" "$FDISK_LOOP"
    [ "$status" -eq 3 ] || fail "exit $status, not 3: $(cat "$WORK/err")"
    expect_same "hits" "$(intact_hits_but_planted)" "$(hits_as_lba <"$WORK/out")"
    expect_same "sectors named unreadable" "$planted" "$(named_unreadable 'Input/output error')"
    grep -q "17 sectors of .* could not be read, in 2 ranges" "$WORK/err" ||
        fail "no summary: $(cat "$WORK/err")"
    ddrescuelog -t "$WORK/sv.map" >/dev/null || fail "ddrescuelog refuses the map"
    expect_ddrescue_bad_sectors_in "$WORK/sv.map"
    expect_same "ddrescue's bad sectors against the planted ones" "$planted" \
        "$(ddrescuelog -b "$SECTOR_BYTES" -l- "$WORK/dd.map")"
    ;;
find)
    command -v ddrescuelog >/dev/null || fdisk_skip "no ddrescue (package gddrescue)"
    # "FAT" and 55 AA: hits on both sides of each place, and in the bad boot sector.
    for pattern in 46:41:54 55:aa; do
        run_cli find --hex "$pattern" --map "$WORK/find.map" "$FDISK_LOOP"
        [ "$status" -eq 3 ] || fail "find $pattern: exit $status, not 3: $(cat "$WORK/err")"
        grep_pattern=$(sed 's/://g; s/\(..\)/\\x\1/g' <<<"$pattern")
        expected=$(LC_ALL=C grep -obUaP "$grep_pattern" "$IMAGE" | cut -d: -f1 |
            while read -r byte; do
                lba=$((byte / SECTOR_BYTES))
                last=$(((byte + ${#pattern} / 3) / SECTOR_BYTES))
                grep -qxF -e "$lba" -e "$last" <<<"$planted" || echo "$byte"
            done)
        [ -n "$expected" ] || fail "grep finds no $pattern in the sample"
        expect_same "find $pattern against grep" "$expected" \
            "$(sed -n -E 's/^LBA [0-9]+, offset [0-9]+, byte ([0-9]+), .*/\1/p' "$WORK/out")"
        expect_same "sectors named unreadable" "$planted" "$(named_unreadable 'Input/output error')"
        grep -q "17 sectors of .* could not be read, in 2 ranges; the find went on past them" \
            "$WORK/err" || fail "no summary: $(cat "$WORK/err")"
    done
    expect_ddrescue_bad_sectors_in "$WORK/find.map"
    expect_same "sectors find read, against the whole device" \
        "$(ddrescuelog -b "$SECTOR_BYTES" -l+ "$WORK/dd.map" | wc -l)" \
        "$(ddrescuelog -b "$SECTOR_BYTES" -l+ "$WORK/find.map" | wc -l)"
    ;;
*) fail "unknown case $case" ;;
esac
echo PASS
