#!/usr/bin/env bash
# ntfs_files_test.sh CLI ntfs: owner, files and file on an NTFS volume made by
# mkfs.ntfs and filled by ntfscp (a file in runs, a named stream, a small
# resident file), against ntfs-3g's own answers: ntfscluster for each
# sector's owner, ntfscat for the bytes, ntfsls for the root's names.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" mkfs.ntfs ntfscp ntfscluster ntfscat ntfsls
truncate -s 20M "$FS"
mkfs.ntfs -F -Q -q -s 512 -p "$PART_START" "$FS" >/dev/null 2>&1 || skip "mkfs.ntfs cannot make a volume here"
random_file "$WORK/big.bin" 200000
random_file "$WORK/second.bin" 70000
random_file "$WORK/stream.bin" 9000
printf 'resident\n' >"$WORK/small.txt"
ntfscp -q "$FS" "$WORK/big.bin" big.bin
ntfscp -q "$FS" "$WORK/second.bin" second.bin
ntfscp -q "$FS" "$WORK/small.txt" small.txt
ntfscp -q -N extra "$FS" "$WORK/stream.bin" second.bin
lay_into_disk 7

for path in /big.bin /second.bin; do
    expect_bytes_through_runs "$path" <(ntfscat "$FS" "${path#/}")
    # Each run's first and last sector: ntfscluster names the file and its
    # stream, and owner says the same.
    while read -r first count; do
        for lba in "$first" $((first + count - 1)); do
            said=$(ntfscluster -s $((lba - PART_START)) "$FS" 2>/dev/null | sed -n -E 's/^Inode ([0-9]+) (.*)$/\1 \2/p')
            [ -n "$said" ] || fail "ntfscluster names no owner of sector $((lba - PART_START))"
            inode=${said%% *}
            owner "$lba" >"$WORK/owner"
            jq -e --argjson inode "$inode" --arg path "$path" \
                '.allocated == true and any(.files[]; .entry == $inode and .stream == "$DATA" and
                 any(.names[]; .path == $path))' "$WORK/owner" >/dev/null ||
                fail "sector $lba: ntfscluster says $said, owner: $(cat "$WORK/owner")"
        done
    done < <(runs "$path")
done

# The named stream: its own runs, its bytes, its owner's stream name.
cli file --partition 1 --json /second.bin | jq -r '.streams[] | select(.name == "extra") | .runs[] | "\(.first) \(.sectors)"' >"$WORK/extra"
[ -s "$WORK/extra" ] || fail "second.bin has no stream extra in runs"
read -r first count <"$WORK/extra"
owner "$first" | jq -e '.files[0].stream == "$DATA:extra"' >/dev/null || fail "sector $first is not second.bin's stream extra"
ntfscluster -s $((first - PART_START)) "$FS" 2>/dev/null | grep -q 'second.bin/\$DATA(extra)' ||
    fail "ntfscluster does not name second.bin's stream extra at $first"
: >"$WORK/through"
while read -r first count; do
    dd if="$DISK" bs=512 skip="$first" count="$count" status=none >>"$WORK/through"
done <"$WORK/extra"
truncate -s 9000 "$WORK/through"
cmp -s "$WORK/stream.bin" "$WORK/through" || fail "second.bin:extra read through its runs differs"

# A small file is resident: in no sectors of its own.
cli file --partition 1 --json /small.txt | jq -e '.streams[0].resident and (.streams[0].runs | length) == 0' >/dev/null ||
    fail "small.txt is not said resident"

# The MFT's own sectors are its records: record N at N × 1024 bytes into $MFT.
read -r mft _ < <(runs '/$MFT')
expect_role $((mft + 2 * 5)) "MFT record 5"

# The root's names, as ntfsls lists them.
expected=$(ntfsls -f "$FS" 2>/dev/null | grep -v '^\$\|^\.$' | sort)
actual=$(cli files --partition 1 --json / | jq -r '.entries[].name' | grep -v '^\$' | sort)
[ "$expected" = "$actual" ] || fail "/ lists $(oneline "$actual"), ntfsls $(oneline "$expected")"

expect_places_around
echo "NTFS: owners, streams, runs and bytes as ntfs-3g says"
