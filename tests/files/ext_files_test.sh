#!/usr/bin/env bash
# ext_files_test.sh CLI BLOCK_SIZE: owner, files and file on an ext4 volume of
# 1024- or 4096-byte blocks made by mkfs.ext4 and filled by debugfs (folders,
# a hard link, a fragmented file, a sparse file, a deleted file), against
# debugfs's own answers: icheck and ncheck for each sector's owner, blocks
# for each file's runs, dump for its bytes, dumpe2fs for where the group
# metadata lies.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" mkfs.ext4 debugfs dumpe2fs
readonly BLOCK=$variant UNIT=$((variant / 512))

mkfs.ext4 -q -F -b "$BLOCK" "$FS" 16M >/dev/null
random_file "$WORK/big.bin" 300000
random_file "$WORK/nested.bin" 7000
printf 'a small file\n' >"$WORK/small.txt"
for i in 1 2 3 4 5 6; do random_file "$WORK/piece$i" $((BLOCK * 3)); done
random_file "$WORK/frag.bin" $((BLOCK * 10))
random_file "$WORK/gone.bin" $((BLOCK * 2))
# A sparse host file: 8 KiB of data after a 1 MiB hole, and a hole at its end.
truncate -s 2M "$WORK/sparse.bin"
random_file "$WORK/data" 8192
dd if="$WORK/data" of="$WORK/sparse.bin" bs=1024 seek=1024 conv=notrunc status=none

# Pieces written side by side, every other one removed, leave holes that the
# next file is laid into in fragments.
{
    echo "mkdir dir"
    echo "mkdir dir/sub"
    echo "write $WORK/small.txt small.txt"
    echo "write $WORK/big.bin big.bin"
    echo "write $WORK/nested.bin dir/sub/nested.bin"
    echo "ln big.bin dir/link"
    echo "sif big.bin links_count 2"
    for i in 1 2 3 4 5 6; do echo "write $WORK/piece$i piece$i"; done
    for i in 2 4 6; do echo "rm piece$i"; done
    echo "write $WORK/frag.bin frag.bin"
    echo "write $WORK/sparse.bin sparse.bin"
    echo "write $WORK/gone.bin gone.bin"
    echo "write $WORK/gone.bin cleared.bin"
} | debugfs -w -f - "$FS" >/dev/null 2>&1
# A deleted name whose inode a new file takes (before the others free
# theirs, which it would take first): the long name cannot lie in
# the deleted entry's room, so that entry stays behind it in the folder.
random_file "$WORK/taken.bin" $((BLOCK * 2))
random_file "$WORK/taker.bin" $((BLOCK * 3))
debugfs -w -R "write $WORK/taken.bin dir/taken.bin" "$FS" >/dev/null 2>&1
taken=$(debugfs -R "stat dir/taken.bin" "$FS" 2>/dev/null | sed -n -E 's/^Inode: ([0-9]+).*/\1/p')
debugfs -w -R "write $WORK/taken.bin dir/after.bin" "$FS" >/dev/null 2>&1
debugfs -w -R "rm dir/taken.bin" "$FS" >/dev/null 2>&1
debugfs -w -R "write $WORK/taker.bin dir/a_name_longer_than_the_deleted_one_had.bin" "$FS" >/dev/null 2>&1
taker=$(debugfs -R "stat dir/a_name_longer_than_the_deleted_one_had.bin" "$FS" 2>/dev/null | sed -n -E 's/^Inode: ([0-9]+).*/\1/p')
gone_blocks=$(debugfs -R "blocks gone.bin" "$FS" 2>/dev/null)
debugfs -w -R "rm gone.bin" "$FS" >/dev/null 2>&1
# Deleted as the kernel deletes: its extents and size cleared in its inode
# (an extent header of no entries), where debugfs's rm leaves them.
cleared=$(debugfs -R "stat cleared.bin" "$FS" 2>/dev/null | sed -n -E 's/^Inode: ([0-9]+).*/\1/p')
{
    echo "rm cleared.bin"
    echo "sif <$cleared> block[0] 0xF30A"
    echo "sif <$cleared> size 0"
} | debugfs -w -f - "$FS" >/dev/null 2>&1
lay_into_disk 83

files=(/small.txt /big.bin /dir/sub/nested.bin /piece1 /piece3 /piece5 /frag.bin /sparse.bin)

# debugfs's inode of a block, and every path naming an inode, sorted.
icheck() { debugfs -R "icheck $1" "$FS" 2>/dev/null | awk 'NR > 1 { print $2 }'; }
ncheck() { debugfs -R "ncheck $1" "$FS" 2>/dev/null | awk 'NR > 1 { sub("^//", "/", $2); print $2 }' | sort; }

for path in "${files[@]}"; do
    # The runs, as blocks, are debugfs's blocks in order.
    expected=$(debugfs -R "blocks $path" "$FS" 2>/dev/null | tr ' ' '\n' | sed '/^$/d')
    actual=$(runs "$path" | units_of_runs $UNIT 0)
    [ "$expected" = "$actual" ] || fail "$path: blocks $(oneline "$actual") differ from debugfs's $(oneline "$expected")"
    expect_bytes_through_runs "$path" <(debugfs -R "dump $path /dev/stdout" "$FS" 2>/dev/null)

    # Each block's owner, its first and its last sector, is icheck's inode,
    # named by every path ncheck gives it.
    first_block=$(echo "$expected" | head -1)
    last_block=$(echo "$expected" | tail -1)
    for block in $first_block $last_block; do
        inode=$(icheck "$block")
        names=$(ncheck "$inode")
        for lba in $((PART_START + block * UNIT)) $((PART_START + block * UNIT + UNIT - 1)); do
            owner "$lba" >"$WORK/owner"
            jq -e --argjson inode "$inode" '.allocated == true and .unit.number == '"$block"' and
                any(.files[]; .entry == $inode and (.deleted | not))' "$WORK/owner" >/dev/null ||
                fail "sector $lba (block $block): not inode $inode's: $(cat "$WORK/owner")"
            ours=$(jq -r --argjson inode "$inode" \
                '.files[] | select(.entry == $inode) | .names[] | select(.deleted | not) | .path' \
                "$WORK/owner" | sort)
            [ "$ours" = "$names" ] || fail "sector $lba: names $(oneline "$ours"), ncheck says $(oneline "$names")"
            offset=$(jq --argjson inode "$inode" '.files[] | select(.entry == $inode) | .offset' \
                "$WORK/owner")
            index=$(echo "$expected" | grep -nx "$block" | head -1 | cut -d: -f1)
            # The sparse file's blocks come after its hole.
            [ "$path" = /sparse.bin ] || [ "$offset" -eq $(((index - 1) * BLOCK + (lba - PART_START - block * UNIT) * 512)) ] ||
                fail "sector $lba: byte $offset of $path"
        done
    done
done

# The fragmented file lies in more than one run; the sparse one has a hole.
[ "$(runs /frag.bin | wc -l)" -gt 1 ] || fail "frag.bin lies in one run"
runs /sparse.bin | grep -q '^sparse' || fail "sparse.bin has no sparse run"

# The folders, as debugfs lists them (ls -l of debugfs gives inode and name).
expected=$(debugfs -R "ls -l /dir/sub" "$FS" 2>/dev/null | awk '$NF != "." && $NF != ".." && NF > 1 { print $1, $NF }' | sort)
actual=$(cli files --partition 1 --json /dir/sub | jq -r '.entries[] | "\(.entry) \(.name)"' | sort)
[ "$expected" = "$actual" ] || fail "/dir/sub lists $(oneline "$actual"), debugfs $(oneline "$expected")"

# The deleted file: gone from the listing, found with --deleted, and its
# blocks' owner names it deleted.
cli files --partition 1 --json / | jq -e 'all(.entries[]; .name != "gone.bin")' >/dev/null ||
    fail "gone.bin listed without --deleted"
cli files --partition 1 --deleted --json / | jq -e 'any(.entries[]; .name == "gone.bin" and .deleted)' >/dev/null ||
    fail "gone.bin not listed as deleted"
first_gone=$(echo "$gone_blocks" | awk '{ print $1 }')
owner $((PART_START + first_gone * UNIT)) >"$WORK/owner"
jq -e '.allocated == false and
       any(.files[]; .deleted and any(.names[]; .path == "/gone.bin" and .deleted))' "$WORK/owner" \
    >/dev/null || fail "gone.bin's block is not told as deleted gone.bin's: $(cat "$WORK/owner")"

# The deleted file's runs, by its own inode, are the blocks debugfs gave it
# before it was removed; the cleared one keeps none, and says so.
actual=$(runs /gone.bin | units_of_runs $UNIT 0 | tr '\n' ' ')
[ "$actual" = "$gone_blocks" ] || fail "deleted gone.bin: blocks $actual, debugfs gave it $gone_blocks"
cli file --partition 1 --json /gone.bin | jq -e '.allocated == false and .reused == false' >/dev/null ||
    fail "gone.bin not told deleted"
cli file --partition 1 --json /cleared.bin |
    jq -e '.allocated == false and .reused == false and all(.streams[]; .runs == [])' >/dev/null ||
    fail "cleared.bin: runs where its inode keeps none"
cli file --partition 1 /cleared.bin | grep -q "kept none of its runs" || fail "cleared.bin: not said to keep no runs"
# The name whose inode was taken: said so, with none of the new file's runs.
[ "$taken" = "$taker" ] || skip "debugfs gave the new file inode $taker, not the freed $taken"
cli files --partition 1 --deleted --json /dir |
    jq -e --argjson inode "$taken" 'any(.entries[]; .name == "taken.bin" and .deleted and .entry == $inode)' >/dev/null ||
    fail "dir/taken.bin not listed deleted with inode $taken"
cli file --partition 1 --json /dir/taken.bin | jq -e '.allocated == false and .reused == true and .streams == []' >/dev/null ||
    fail "dir/taken.bin: not told its inode was reused: $(cat "$WORK/out")"
cli file --partition 1 /dir/taken.bin | grep -q "metadata has been reused" || fail "dir/taken.bin: reuse not said"

# Where dumpe2fs says group 0's metadata lies.
dumpe2fs "$FS" 2>/dev/null >"$WORK/groups"
at() { sed -n "/^Group 0:/,/^Group 1:/p" "$WORK/groups" | sed -n -E "s/^ *$1 at ([0-9]+).*/\1/p" | head -1; }
super=$(sed -n -E 's/^ *Primary superblock at ([0-9]+).*/\1/p' "$WORK/groups" | head -1)
expect_role $((PART_START + super * UNIT + (BLOCK == 1024 ? 0 : 2))) superblock
expect_role $((PART_START + $(at "Block bitmap") * UNIT)) "block bitmap of group 0"
expect_role $((PART_START + $(at "Inode bitmap") * UNIT)) "inode bitmap of group 0"
expect_role $((PART_START + $(at "Inode table") * UNIT)) "inode table of group 0"
journal=$(debugfs -R "blocks <8>" "$FS" 2>/dev/null | awk '{ print $1 }')
expect_role $((PART_START + journal * UNIT)) journal
expect_role $((PART_START + $(debugfs -R "blocks /dir" "$FS" 2>/dev/null | awk '{ print $1 }') * UNIT)) "directory /dir"

expect_places_around
echo "ext4 with $BLOCK-byte blocks: owners, runs, bytes, folders and metadata as debugfs says"
