#!/usr/bin/env bash
# tail_sectors_test.sh CLI IMAGE: the sectors after a drive's last whole
# cylinder have no cylinder, head and sector. explain says so in its text
# and gives null in its JSON, as find does, and a --chs address cannot name
# them; the sector before them keeps its address.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
command -v jq >/dev/null || { echo "skipped: no jq"; exit 77; }

# The sample disk grown by three sectors past its whole cylinders.
cp --sparse=always "$IMAGE" "$WORK/tail.img"
whole=$(($(stat -c %s "$IMAGE") / SECTOR_BYTES))
[ $((whole % (HEADS * SECTORS_PER_TRACK))) -eq 0 ] || fail "the sample ends inside a cylinder"
truncate -s $(((whole + 3) * SECTOR_BYTES)) "$WORK/tail.img"
cylinders=$((whole / (HEADS * SECTORS_PER_TRACK)))

for lba in "$whole" $((whole + 2)); do
    run_cli explain --lba "$lba" "$WORK/tail.img"
    [ $status -eq 0 ] || fail "explain --lba $lba: exit $status: $(cat "$WORK/err")"
    expect_same "explain's heading" "Sector $lba (outside the cylinders) of \\\\.\\PhysicalDrive0 ($WORK/tail.img): unknown" \
        "$(head -1 "$WORK/out")"
    run_cli explain --json --lba "$lba" "$WORK/tail.img"
    expect_same "explain --json" "null null null" \
        "$(jq -r '[.cylinder, .head, .sector] | map(tostring) | join(" ")' "$WORK/out")"
done
run_cli explain --lba $((whole - 1)) "$WORK/tail.img"
expect_same "the last sector in a cylinder" \
    "Sector $((whole - 1)) (cylinder $((cylinders - 1)), head 254, sector 63)" \
    "$(head -1 "$WORK/out" | sed 's/ of .*//')"
run_cli explain --chs "$cylinders,0,1" "$WORK/tail.img"
[ $status -eq 2 ] || fail "--chs $cylinders,0,1 past the cylinders: exit $status"

# A whole-disk NTFS volume keeps its backup boot sector in its last sector,
# after the last whole cylinder: scan reaches it, names it by its number, and
# its map leaves nothing untried for ddrescuelog.
if command -v mkntfs >/dev/null && command -v ddrescuelog >/dev/null; then
    ntfs_sectors=$((HEADS * SECTORS_PER_TRACK * 2 + 1000))
    truncate -s $((ntfs_sectors * SECTOR_BYTES)) "$WORK/ntfs.img"
    mkntfs -F -Q -q "$WORK/ntfs.img" >/dev/null 2>&1 || fail "mkntfs failed"
    last=$((ntfs_sectors - 1))
    run_cli scan --json --map "$WORK/ntfs.map" "$WORK/ntfs.img"
    [ $status -eq 0 ] || fail "scan: exit $status: $(cat "$WORK/err")"
    expect_same "the backup boot sector's hit" \
        "{\"cylinder\":null,\"head\":null,\"sector\":null,\"lba\":$last,\"kind\":\"ntfs\",\"copy\":\"backup\"}" \
        "$(tail -1 "$WORK/out")"
    run_cli scan "$WORK/ntfs.img"
    expect_same "its text line" "绝对扇区:$last  （柱面外）" "$(LC_ALL=C.UTF-8 tail -1 "$WORK/out")"
    ddrescuelog -t "$WORK/ntfs.map" >"$WORK/status" 2>&1 || fail "ddrescuelog: $(cat "$WORK/status")"
    grep -Eq "non-tried: +0 B" "$WORK/status" || fail "the map leaves sectors untried: $(cat "$WORK/status")"
else
    echo "skipped the scan's part: no mkntfs or ddrescuelog"
fi
