#!/usr/bin/env bash
# fat_files_test.sh CLI 12|16|32: owner, files and file on a FAT volume made
# by mkfs.fat and filled by mtools (folders, a fragmented file, a deleted
# file), against mtools's own answers and the deleted file's own entry:
# mshowfat's clusters turned into sectors by the boot sector's BPB (read with od) for each file's runs and
# each cluster's owner, mcopy for its bytes, mdir for a folder's names.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$@" mkfs.fat mcopy mmd mdel mshowfat mdir od
export MTOOLS_SKIP_CHECK=1
case $variant in
12) kib=4000 ;;
16) kib=20000 ;;
32) kib=80000 ;;
*) fail "no FAT$variant" ;;
esac
mkfs.fat -C -F "$variant" -s 2 "$FS" "$kib" >/dev/null

# The BPB's numbers (od from the boot sector), and where the data area begins.
bpb() { od -A n -t "u$2" -j "$1" -N "$2" "$FS" | tr -d ' '; }
per_cluster=$(bpb 13 1)
reserved=$(bpb 14 2)
fats=$(bpb 16 1)
root_entries=$(bpb 17 2)
fat_size=$(bpb 22 2)
[ "$fat_size" -ne 0 ] || fat_size=$(bpb 36 4)
root_sectors=$(((root_entries * 32 + 511) / 512))
data=$((reserved + fats * fat_size + root_sectors))

random_file "$WORK/big.bin" 150000
random_file "$WORK/nested.bin" 5000
printf 'a small file\n' >"$WORK/small.txt"
for i in 1 2 3 4; do random_file "$WORK/piece$i" 3000; done
random_file "$WORK/frag.bin" 9000
random_file "$WORK/gone.bin" 4000
mmd -i "$FS" ::/dir ::/dir/sub
mcopy -i "$FS" "$WORK/small.txt" ::/small.txt
mcopy -i "$FS" "$WORK/big.bin" ::/big.bin
mcopy -i "$FS" "$WORK/nested.bin" ::/dir/sub/nested.bin
for i in 1 2 3 4; do mcopy -i "$FS" "$WORK/piece$i" "::/piece$i"; done
# A filler leaves 8 clusters free at the end, and two holes of 3 clusters
# are made before it, so that frag.bin's 9 clusters lie in more than one
# place, whether mtools takes the first free cluster or the one after the
# last it gave (FAT32's hint).
free=$(mdir -i "$FS" ::/ | sed -n -E 's/^ *([0-9 ]+) bytes free.*/\1/p' | tr -d ' ')
head -c $((free - 8 * per_cluster * 512)) /dev/zero >"$WORK/filler"
mcopy -i "$FS" "$WORK/filler" ::/filler
mdel -i "$FS" ::/piece2 ::/piece4
mcopy -i "$FS" "$WORK/frag.bin" ::/frag.bin
mcopy -i "$FS" "$WORK/gone.bin" ::/gone.bin
gone_clusters=$(mshowfat -i "$FS" ::/gone.bin)
mdel -i "$FS" ::/gone.bin
lay_into_disk c

# mshowfat's "<3-12><20-21>" as one cluster per line.
clusters_of() {
    mshowfat -i "$FS" "::$1" | grep -oE '<[^>]*>' | tr -d '<>' | while IFS=- read -r a b; do
        seq "$a" "${b:-$a}"
    done
}

for path in /small.txt /big.bin /dir/sub/nested.bin /piece1 /piece3 /frag.bin; do
    expected=$(clusters_of "$path")
    actual=$(runs "$path" | units_of_runs "$per_cluster" "$data" | awk '{ print $1 + 2 }')
    [ "$expected" = "$actual" ] || fail "$path: clusters $(oneline "$actual"), mshowfat says $(oneline "$expected")"
    mcopy -i "$FS" "::$path" "$WORK/out.bin"
    expect_bytes_through_runs "$path" "$WORK/out.bin"
    index=0
    for cluster in $expected; do
        index=$((index + 1))
        [ "$index" -eq 1 ] || [ "$cluster" = "$(echo "$expected" | tail -1)" ] || continue
        lba=$((PART_START + data + (cluster - 2) * per_cluster + per_cluster - 1))
        owner "$lba" >"$WORK/owner"
        jq -e --arg path "$path" --argjson cluster "$cluster" \
            '.unit == {kind: "cluster", number: $cluster} and .allocated == true and
             any(.files[]; (.deleted | not) and any(.names[]; (.path | ascii_downcase) == $path))' \
            "$WORK/owner" >/dev/null || fail "sector $lba (cluster $cluster): not $path's: $(cat "$WORK/owner")"
    done
done
[ "$(runs /frag.bin | wc -l)" -gt 1 ] || fail "frag.bin lies in one run"

# A folder's names, as mdir lists them (long names when there are).
expected=$(mdir -i "$FS" -b ::/dir/sub | sed 's|.*/||' | tr '[:upper:]' '[:lower:]' | sort)
actual=$(cli files --partition 1 --json /dir/sub | jq -r '.entries[].name | ascii_downcase' | sort)
[ "$expected" = "$actual" ] || fail "/dir/sub lists $(oneline "$actual"), mdir $(oneline "$expected")"

# The deleted file: its first cluster, no longer in use, is told as a
# deleted entry's, and the entry is listed with --deleted.
first_gone=$(echo "$gone_clusters" | grep -oE '<[0-9]+' | head -1 | tr -d '<')
owner $((PART_START + data + (first_gone - 2) * per_cluster)) >"$WORK/owner"
jq -e '.allocated == false and any(.files[]; .deleted)' "$WORK/owner" >/dev/null ||
    fail "gone.bin's cluster is not told as a deleted file's: $(cat "$WORK/owner")"
cli files --partition 1 --deleted --json / | jq -e 'any(.entries[]; .deleted and (.name | test("one.bin$"; "i")))' >/dev/null ||
    fail "gone.bin not listed as deleted"

# Its runs, by its own directory entry, are the clusters that entry still
# names, read from its bytes here: from its first cluster (the high half at
# byte 20, FAT32's), as many as its size fills, passing over those the FAT
# (read here too) has in use again, as a deleted file is recovered.
entry=$(grep -obUaP '\xE5ONE {4}BIN' "$FS" | head -1 | cut -d: -f1)
[ -n "$entry" ] || fail "no deleted entry of GONE.BIN in the volume"
first=$(($(bpb $((entry + 20)) 2) * 65536 + $(bpb $((entry + 26)) 2)))
size=$(bpb $((entry + 28)) 4)
fat_entry() {
    local at=$((reserved * 512))
    case $variant in
    12)
        local pair
        pair=$(bpb $((at + $1 * 3 / 2)) 2)
        echo $(($1 % 2 == 0 ? pair & 0xFFF : pair >> 4))
        ;;
    16) bpb $((at + $1 * 2)) 2 ;;
    32) echo $(($(bpb $((at + $1 * 4)) 4) & 0x0FFFFFFF)) ;;
    esac
}
left=$(((size + per_cluster * 512 - 1) / (per_cluster * 512)))
expected=""
for ((cluster = first; left > 0; cluster++)); do
    [ "$cluster" = "$first" ] || [ "$(fat_entry "$cluster")" -eq 0 ] || continue
    expected+="$((PART_START + data + (cluster - 2) * per_cluster)) $per_cluster"$'\n'
    left=$((left - 1))
done
# The sectors of a run one per cluster, to compare with runs of any length.
per_cluster_lines() {
    while read -r start count; do
        for ((s = start; s < start + count; s += per_cluster)); do echo "$s $per_cluster"; done
    done
}
expected=$(per_cluster_lines <<<"$expected")
name=$(cli files --partition 1 --deleted --json / | jq -r '.entries[] | select(.deleted and (.name | test("one.bin$"; "i"))) | .name')
actual=$(runs "/$name" | per_cluster_lines)
[ "$actual" = "$expected" ] || fail "deleted /$name: runs $(oneline "$actual"), its entry names $expected"
cli file --partition 1 --json "/$name" | jq -e '.allocated == false and .reused == false' >/dev/null ||
    fail "/$name not told deleted"

# What the BPB says lies before the data area.
expect_role $((PART_START + 0)) "reserved sectors"
expect_role $((PART_START + reserved)) "FAT copy 1"
expect_role $((PART_START + reserved + fat_size)) "FAT copy 2"
if [ "$root_sectors" -gt 0 ]; then
    expect_role $((PART_START + data - 1)) "root folder"
fi
expect_places_around
echo "FAT$variant: owners, runs, bytes, folders and its areas as mtools and the BPB say"
