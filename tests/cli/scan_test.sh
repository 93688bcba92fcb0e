#!/usr/bin/env bash
# scan_test.sh CLI IMAGE CASE: the boot signature scan against the partition
# table and against a scan of the image with od.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# The sectors that must carry 55 AA: the MBR, every extended boot record of
# the chain, the boot sector of each FAT partition, and for FAT32 also its
# information sector and the backup copies of both (their places are read
# from the boot sector).
boot_records() {
    echo 0
    local start type
    while read -r _ start _ type; do
        case $type in
        1 | 4 | 6 | e) echo "$start" ;;
        b | c)
            local base=$((start * SECTOR_BYTES))
            local info backup
            info=$(le_number $((base + 48)) 2)
            backup=$(le_number $((base + 50)) 2)
            printf '%s\n' "$start" $((start + info)) $((start + backup)) \
                $((start + backup + info))
            ;;
        5 | f | 85)
            # Each record's second entry links to the next, counted from the
            # start of the extended partition; an empty entry ends the chain.
            local ebr=$start
            while :; do
                echo "$ebr"
                local link=$((ebr * SECTOR_BYTES + 446 + 16))
                [ "$(le_number $((link + 4)) 1)" -ne 0 ] || break
                ebr=$((start + $(le_number $((link + 8)) 4)))
            done
            ;;
        esac
    done < <(partitions)
}

scan_hits() {
    run_cli scan "$@"
    [ $status -eq 0 ] || fail "scan exit $status: $(cat "$WORK/err")"
    hits_as_lba <"$WORK/out"
}

case $1 in
result_lines)
    # One line per hit in the search window's layout, in UTF-8; nothing on
    # stderr, which is no terminal here.
    run_cli scan "$IMAGE"
    [ $status -eq 0 ] || fail "exit $status"
    [ ! -s "$WORK/err" ] || fail "stderr: $(cat "$WORK/err")"
    [ -s "$WORK/out" ] || fail "no hits"
    first=$(head -n 1 "$WORK/out")
    expect_same "first hit" "柱面号:       0  磁道号:    0  扇区号:    1" "$first"
    pattern='^柱面号:[ 0-9]{8}  磁道号:[ 0-9]{5}  扇区号:[ 0-9]{5}$'
    bad=$(grep -Ev "$pattern" "$WORK/out" || true)
    [ -z "$bad" ] || fail "lines out of layout: $bad"
    ;;
hits_are_boot_records)
    expect_same "hits (as absolute sectors)" "$(boot_records | sort -n)" \
        "$(scan_hits "$IMAGE" | sort -n)"
    ;;
matches_independent_scan)
    cylinders=$(($(stat -c %s "$IMAGE") / CYLINDER_BYTES))
    expect_same "hits (as absolute sectors, in scan order)" \
        "$(signature_sectors "$IMAGE" $((cylinders * HEADS * SECTORS_PER_TRACK)))" \
        "$(scan_hits "$IMAGE")"
    ;;
from_position)
    # From cylinder 7, head 100: every later cylinder is read from head 100
    # up too, as the search window does, so the hits are those at or after
    # cylinder 7 on heads 100 and up (the sample has hits below head 100 in
    # cylinders 7 and 12).
    expected=$(scan_hits "$IMAGE" | awk -v h=$HEADS -v s=$SECTORS_PER_TRACK '
        { c = int($1 / (h * s)); head = int($1 / s) % h; if (c >= 7 && head >= 100) print }')
    [ -n "$expected" ] || fail "the sample has no hit after cylinder 7, head 100"
    expect_same "hits from 7,100" "$expected" "$(scan_hits --from 7,100 "$IMAGE")"
    ;;
partial_cylinder)
    # Two cylinders and a few sectors: the signatures in the cylinders are
    # found as result lines, the one in the sectors after the last whole
    # cylinder by its sector number.
    small="$WORK/small.img"
    truncate -s $((2 * CYLINDER_BYTES + 4 * SECTOR_BYTES)) "$small"
    for lba in 0 62 63 16064 $((2 * HEADS * SECTORS_PER_TRACK - 1)) \
        $((2 * HEADS * SECTORS_PER_TRACK + 1)); do
        printf '\x55\xaa' | dd of="$small" bs=1 seek=$((lba * SECTOR_BYTES + 510)) \
            conv=notrunc status=none
    done
    expect_same "hits in the whole cylinders" \
        "$(signature_sectors "$small" $((2 * HEADS * SECTORS_PER_TRACK)))" \
        "$(scan_hits "$small")"
    [ "$(scan_hits "$small" | wc -l)" -eq 5 ] || fail "not five hits"
    run_cli scan "$small"
    expect_same "the hit after the cylinders" "绝对扇区:$((2 * HEADS * SECTORS_PER_TRACK + 1))  （柱面外）" \
        "$(tail -1 "$WORK/out")"
    ;;
progress_on_terminal)
    # With stderr on a terminal a bar is drawn there and erased at the end;
    # the hits on stdout are the same as without one.
    run_cli scan "$IMAGE"
    plain=$(cat "$WORK/out")
    script -qec "$(printf '%q scan %q >%q' "$CLI" "$IMAGE" "$WORK/out")" /dev/null \
        </dev/null >"$WORK/tty" || fail "scan under script failed"
    expect_same "hits with a terminal" "$plain" "$(cat "$WORK/out")"
    grep -q $'^\r\e\[K\[[-#]*\] 0% cylinder 0 head 0' "$WORK/tty" ||
        fail "no progress bar: $(od -c "$WORK/tty" | head -n 5)"
    [ "$(tail -c 4 "$WORK/tty" | od -A n -t x1 | tr -d ' ')" = 0d1b5b4b ] ||
        fail "the bar is not erased at the end"
    ;;
*)
    fail "unknown case $1"
    ;;
esac
