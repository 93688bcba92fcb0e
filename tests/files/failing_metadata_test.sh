#!/usr/bin/env bash
# failing_metadata_test.sh CLI FAILING_DISK_FS FS: owner, file and files over
# a loop device whose reads fail with the kernel's own EIO where a file's
# metadata lies: on ext4 the inode table block holding /dir/big.bin's inode
# (dumpe2fs's inode table, debugfs's imap), on NTFS its MFT record
# (ntfsinfo's MFT cluster and the record's number). Each answer that rests on
# the record says so and names exactly the sectors that could not be read,
# each exits 3, none hangs; a file whose record is readable is still
# answered whole.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh" "$1" "$3" "${@:4}"
# shellcheck source=tests/support/failing_disk.sh
source "$(dirname "$0")/../support/failing_disk.sh"
failing_fs=$2
fdisk_require
trap 'fdisk_teardown; rm -rf "$WORK"' EXIT

random_file "$WORK/big.bin" 300000
printf 'a small file\n' >"$WORK/small.txt"

case $variant in
ext4)
    for tool in mkfs.ext4 debugfs dumpe2fs; do
        command -v "$tool" >/dev/null || skip "$tool not found (make deps)"
    done
    mkfs.ext4 -q -F -b 1024 "$FS" 16M >/dev/null
    {
        echo "mkdir dir"
        echo "write $WORK/big.bin dir/big.bin"
    } | debugfs -w -f - "$FS" >/dev/null 2>&1
    lay_into_disk 83
    readable=/lost+found
    # The block of the inode, which must lie in group 0's inode table.
    block=$(debugfs -R "imap /dir/big.bin" "$FS" 2>/dev/null | sed -n 's/.*located at block \([0-9]*\),.*/\1/p')
    read -r table_first table_last < <(dumpe2fs "$FS" 2>/dev/null |
        sed -n 's/^ *Inode table at \([0-9]*\)-\([0-9]*\).*/\1 \2/p' | head -1)
    if [ -z "$block" ] || [ "$block" -lt "$table_first" ] || [ "$block" -gt "$table_last" ]; then
        fail "the inode of /dir/big.bin lies outside the inode table ($block, $table_first-$table_last)"
    fi
    bad_first=$((PART_START + block * 2)) bad_last=$((PART_START + block * 2 + 1))
    ;;
ntfs)
    for tool in mkntfs ntfs-3g ntfsinfo; do
        command -v "$tool" >/dev/null || skip "$tool not found (make deps)"
    done
    truncate -s 16M "$FS"
    mkntfs -q -F -f "$FS" >/dev/null 2>&1
    mkdir "$WORK/mnt"
    ntfs-3g "$FS" "$WORK/mnt" || skip "ntfs-3g cannot mount here"
    mkdir "$WORK/mnt/dir"
    cp "$WORK/big.bin" "$WORK/mnt/dir/big.bin"
    cp "$WORK/small.txt" "$WORK/mnt/small.txt"
    umount "$WORK/mnt"
    lay_into_disk 7
    readable=/small.txt
    cluster=$(ntfsinfo -m "$FS" 2>/dev/null | sed -n 's/^[[:space:]]*Cluster Size: \([0-9]*\)/\1/p')
    mft_lcn=$(ntfsinfo -m "$FS" 2>/dev/null | sed -n 's/^[[:space:]]*LCN of Data Attribute for FILE_MFT: \([0-9]*\)/\1/p')
    record=$(ntfsinfo -F /dir/big.bin "$FS" 2>/dev/null | sed -n 's/^Dumping Inode \([0-9]*\) .*/\1/p')
    if [ -z "$cluster" ] || [ -z "$mft_lcn" ] || [ -z "$record" ]; then
        fail "ntfsinfo told no MFT record"
    fi
    # A fresh volume's MFT lies in one run from its first cluster.
    bad_first=$((PART_START + (mft_lcn * cluster + record * 1024) / 512)) bad_last=$((bad_first + 1))
    ;;
*) fail "no such file system: $variant" ;;
esac

data=$(cli file --partition 1 --json /dir/big.bin | jq -r '.streams[0].runs[0].first')
if [ -z "$data" ] || [ "$data" = null ]; then
    fail "no sectors of /dir/big.bin in the intact image"
fi

fdisk_start "$failing_fs" "$DISK" "$bad_first-$bad_last"

# failing ARGS...: sectorview-cli over the failing device, which must end
# within the minute with exit 3 and name the planted sectors, and only them.
failing() {
    local status=0
    timeout 60 "$CLI" "$@" "$FDISK_LOOP" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ $status -ne 124 ] || fail "sectorview-cli $* hung over the failing disk"
    [ $status -eq 3 ] || fail "sectorview-cli $*: exit $status, not 3: $(cat "$WORK/err")"
    local named
    named=$(sed -n -E 's|^sectorview-cli: cannot read sectors? ([0-9]+)( to ([0-9]+))? of .*|\1 \3|p' "$WORK/err")
    [ "$named" = "$bad_first $bad_last" ] ||
        fail "sectorview-cli $* named '$named' unreadable, not $bad_first to $bad_last: $(cat "$WORK/err")"
}

# whose data lies in the sector is unknown, and said so, not "no file".
failing owner --lba "$data"
grep -q "no file's data is known to lie here" "$WORK/out" || fail "owner: $(cat "$WORK/out")"
failing owner --json --lba "$data"
[ "$(jq -r '.files | length' "$WORK/out")" = 0 ] || fail "owner --json named a file: $(cat "$WORK/out")"
[ "$(jq -r '.unreadable[0].first' "$WORK/out")" = "$bad_first" ] || fail "owner --json: $(cat "$WORK/out")"

# where the file lies is unknown: no runs made of what could not be read.
failing file --partition 1 /dir/big.bin
[ ! -s "$WORK/out" ] || fail "file printed an answer: $(cat "$WORK/out")"
grep -q "lie in sectors that cannot be read" "$WORK/err" || fail "file: $(cat "$WORK/err")"

# The folder is listed with the entry kept by its name, or, where the
# library's read of the folder's own record reached the planted sectors (an
# ext inode table block holds several inodes), said unknown.
failing files --partition 1 /dir
grep -q "big.bin" "$WORK/out" || grep -q "lie in sectors that cannot be read" "$WORK/err" ||
    fail "files /dir: $(cat "$WORK/out") $(cat "$WORK/err")"

# What does not rest on the record is answered as the intact image does.
expected=$(cli file --partition 1 --json "$readable" | jq -c 'del(.unreadable, .drive)')
status=0
timeout 60 "$CLI" file --partition 1 --json "$readable" "$FDISK_LOOP" >"$WORK/out" 2>"$WORK/err" || status=$?
[ $status -eq 0 ] || [ $status -eq 3 ] || fail "file $readable: exit $status: $(cat "$WORK/err")"
[ "$(jq -c 'del(.unreadable, .drive)' "$WORK/out")" = "$expected" ] ||
    fail "file $readable over the failing disk: $(cat "$WORK/out"), not $expected"
echo "ok: $variant, sectors $bad_first to $bad_last unreadable"
