#!/usr/bin/env bash
# large_disk_test.sh CLI IMAGE DRIVER CASE: a sparse image of 3 TiB (6442450944
# sectors, no space used) read past 2^31 and 2^32 sectors, where every sector
# must show under its own number, checked against od's reading of the file.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
driver=$1
case_name=$2

readonly PAST_2_32=4294979641           # a sector past 2^32
readonly LAST_WHOLE=6442450559          # 401023,254,63: the last sector of the last whole cylinder
readonly LAST=6442450943                # the very last sector, past the last whole cylinder
readonly IN_LAST_CYLINDERS=(6442418430 6442440799 "$LAST_WHOLE")  # 401022,0,1  401023,100,5
readonly IN_TAIL=$((LAST - 1))          # after the last whole cylinder

big=$WORK/big.img
truncate -s 3T "$big" || { echo "skipped: this file system takes no 3 TiB file"; exit 77; }
# put SECTOR BYTES...: writes bytes into the image at the start of SECTOR.
put() {
    local sector=$1
    shift
    printf "$@" | dd of="$big" bs=512 seek="$sector" conv=notrunc status=none
}
put "$PAST_2_32" 'sector %s' "$PAST_2_32"
put "$LAST" 'the very last sector'
# The sample's master boot record in the last sectors of the last cylinders.
for sector in "${IN_LAST_CYLINDERS[@]}" "$IN_TAIL"; do
    dd if="$IMAGE" of="$big" bs=512 count=1 seek="$sector" conv=notrunc status=none
done
# The image unchanged: its size, the blocks it holds, its time stamp and the
# marked sectors (hashing all 3 TiB of holes would take hours).
fingerprint() {
    stat -c '%s %Y' "$big"
    for sector in "$PAST_2_32" "${IN_LAST_CYLINDERS[@]}" "$IN_TAIL" "$LAST"; do
        dd if="$big" bs=512 skip="$sector" count=1 status=none | sha256sum
    done
}
before=$(fingerprint)

# The rows of COUNT sectors from LBA of the big image, as od reads them.
expected_big() {
    IMAGE=$big expected_dump "$@"
}

case $case_name in
dump_matches_od)
    for lba in "$PAST_2_32" "$LAST_WHOLE" "$LAST"; do
        run_cli dump --lba "$lba" "$big"
        [ $status -eq 0 ] || fail "dump --lba $lba: exit $status: $(cat "$WORK/err")"
        expect_same "sector $lba" "$(expected_big "$lba" 1)" "$(cat "$WORK/out")"
    done
    run_cli dump --lba $((LAST + 1)) "$big"
    [ $status -eq 2 ] || fail "past the end: exit $status"
    grep -q "the drive's last sector is $LAST" "$WORK/err" || fail "$(cat "$WORK/err")"
    ;;
chs_equals_lba)
    for pair in 401023,254,63:$LAST_WHOLE 267350,0,1:4294977750 401022,0,1:6442418430; do
        run_cli dump --chs "${pair%%:*}" "$big"
        [ $status -eq 0 ] || fail "--chs ${pair%%:*}: exit $status: $(cat "$WORK/err")"
        expect_same "--chs ${pair%%:*}" "$(expected_big "${pair##*:}" 1)" "$(cat "$WORK/out")"
    done
    ;;
scan_last_cylinders)
    # The last two cylinders, then the 384 sectors after them, whose hit is
    # named by its number.
    run_cli scan --from 401022,0 "$big"
    [ $status -eq 0 ] || fail "scan: exit $status: $(cat "$WORK/err")"
    expect_same "hits" "$(printf '%s\n' "${IN_LAST_CYLINDERS[@]}")" "$(hits_as_lba <"$WORK/out")"
    expect_same "the hit past the last cylinder" "绝对扇区:$IN_TAIL  （柱面外）" "$(tail -1 "$WORK/out")"
    ;;
window_locates)
    # The main window located on the last sector of the last whole cylinder
    # shows it under its own 起始扇区, with the bytes od reads there.
    QT_QPA_PLATFORM=offscreen "$driver" --show --locate "$big" >"$WORK/out" 2>"$WORK/err" ||
        fail "the window did not show what it located: $(cat "$WORK/err")"
    expect_same "the rows of sector $LAST_WHOLE" "$(expected_big "$LAST_WHOLE" 1)" \
        "$(awk -v lba="$LAST_WHOLE" '/^sector / { shown = $2 }
            /^row / && shown == lba { sub(/^row /, ""); gsub(/\t/, " "); print }' "$WORK/out")"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
[ "$(fingerprint)" = "$before" ] || fail "the image changed"
