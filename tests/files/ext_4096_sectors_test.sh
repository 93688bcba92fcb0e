#!/usr/bin/env bash
# ext_4096_sectors_test.sh CLI 4096: an ext4 volume of 4096-byte blocks, made
# by mkfs.ext4 and filled by debugfs, read twice without a partition table:
# as an image of 512-byte sectors and through a loop device of 4096-byte
# logical sectors (losetup -b 4096, so root). On the loop device each file's
# runs are debugfs's blocks one sector each, the image's runs divided by 8,
# and the files' bytes read there through them are their own; the owner of
# each block's sector names the same file, at the same byte, as the image's
# owner of that block's first sector.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" mkfs.ext4 debugfs losetup
[ "$(id -u)" -eq 0 ] || skip "a loop device of 4096-byte sectors needs root"
readonly SECTOR=4096 PER=8

mkfs.ext4 -q -F -b 4096 "$FS" 16M >/dev/null
random_file "$WORK/big.bin" 300000
printf 'a small file\n' >"$WORK/small.txt"
for i in 1 2 3 4; do random_file "$WORK/piece$i" $((4096 * 3)); done
random_file "$WORK/frag.bin" $((4096 * 10))
{
    echo "mkdir dir"
    echo "write $WORK/small.txt dir/small.txt"
    echo "write $WORK/big.bin big.bin"
    for i in 1 2 3 4; do echo "write $WORK/piece$i piece$i"; done
    for i in 2 4; do echo "rm piece$i"; done
    echo "write $WORK/frag.bin frag.bin"
} | debugfs -w -f - "$FS" >/dev/null 2>&1

LOOP=$(losetup -b "$SECTOR" -f --show "$FS" 2>/dev/null) || skip "no loop device can be set up here"
trap 'losetup -d "$LOOP"; rm -rf "$WORK"' EXIT
[ "$(blockdev --getss "$LOOP")" -eq "$SECTOR" ] || skip "$LOOP does not take 4096-byte sectors"

# on DEVICE ARGS...: sectorview-cli on the device (or image), as cli does.
on() {
    local device=$1 status=0
    shift
    timeout 60 "$CLI" "$@" "$device" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ $status -eq 0 ] || fail "sectorview-cli $* $device: exit $status: $(cat "$WORK/err")"
    cat "$WORK/out"
}
# runs_on DEVICE PATH: "first sectors" per run of the file's unnamed stream.
runs_on() {
    on "$1" file --partition 0 --json "$2" |
        jq -r '.streams[] | select(.name == null) | .runs[] | "\(.first) \(.sectors)"'
}
# The owner's answer with the drive's own numbers (its name, its sector, and the
# partition counted in its sectors) left out, so two drives' answers compare.
owner_on() {
    on "$1" owner --json --lba "$2" | jq -S 'del(.drive, .lba, .partition)'
}

for path in /dir/small.txt /big.bin /piece1 /piece3 /frag.bin; do
    expected=$(debugfs -R "blocks $path" "$FS" 2>/dev/null | tr ' ' '\n' | sed '/^$/d')
    actual=$(runs_on "$LOOP" "$path" | while read -r first count; do seq "$first" $((first + count - 1)); done)
    [ "$expected" = "$actual" ] || fail "$path on $LOOP: sectors $(oneline "$actual"), debugfs's blocks $(oneline "$expected")"
    scaled=$(runs_on "$FS" "$path" | while read -r first count; do
        [ $((first % PER)) -eq 0 ] && [ $((count % PER)) -eq 0 ] || echo "unaligned $first $count"
        echo "$((first / PER)) $((count / PER))"
    done)
    [ "$scaled" = "$(runs_on "$LOOP" "$path")" ] ||
        fail "$path: the image's runs over 8 $(oneline "$scaled"), the loop device's $(oneline "$(runs_on "$LOOP" "$path")")"

    size=$(on "$LOOP" file --partition 0 --json "$path" | jq '.size')
    : >"$WORK/through"
    while read -r first count; do
        dd if="$LOOP" bs="$SECTOR" skip="$first" count="$count" status=none >>"$WORK/through"
    done < <(runs_on "$LOOP" "$path")
    truncate -s "$size" "$WORK/through"
    cmp -s "$WORK/through" <(debugfs -R "dump $path /dev/stdout" "$FS" 2>/dev/null) ||
        fail "$path read through its runs on $LOOP differs from its bytes"

    for block in $(echo "$expected" | head -1) $(echo "$expected" | tail -1); do
        owner_on "$LOOP" "$block" >"$WORK/owner4096"
        jq -e --arg path "$path" --argjson block "$block" \
            '.unit == {kind: "block", number: $block} and .allocated == true and
             any(.files[]; any(.names[]; .path == $path))' "$WORK/owner4096" >/dev/null ||
            fail "sector $block of $LOOP is not $path's: $(cat "$WORK/owner4096")"
        owner_on "$FS" $((block * PER)) >"$WORK/owner512"
        cmp -s "$WORK/owner512" "$WORK/owner4096" ||
            fail "block $block: $LOOP says $(cat "$WORK/owner4096"), the image $(cat "$WORK/owner512")"
    done
done

# The superblock's sector, and the last sector of the drive.
owner_on "$LOOP" 0 | jq -e '.place == "file-system"' >/dev/null || fail "sector 0 of $LOOP is not in the file system"
last=$(($(stat -c %s "$FS") / SECTOR - 1))
owner_on "$LOOP" "$last" | jq -e '.unit.number == '"$last" >/dev/null || fail "the last sector of $LOOP is not the last block"
echo "ext4 on 4096-byte sectors: runs and owners as debugfs says, the image's scaled"
