# shellcheck shell=bash
# Its variables are read by the tests that source it.
# shellcheck disable=SC2034
# Shared by the files tests: sourced with the CLI and the variant as the
# first two arguments, then the tools the test needs; a tool missing skips
# the test. Each test makes a file system with its own tools, fills it with
# them, and lays it into partition 1 of a disk: 1 MiB before it, 1 MiB of
# the partition after the file system (volume slack), 1 MiB free after the
# partition.
set -euo pipefail
export LC_ALL=C
export PATH="$PATH:/usr/sbin:/sbin"
CLI=$1
variant=$2
shift 2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "skipped: $*"
    exit 77
}
for tool in "$@" jq sfdisk cmp dd; do
    command -v "$tool" >/dev/null || skip "$tool not found (make deps)"
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
readonly FS=$WORK/fs.img DISK=$WORK/disk.img PART_START=2048

# lay_into_disk TYPE: the file system $FS as partition 1 (sfdisk TYPE) of $DISK;
# sets FS_SECTORS and PART_SECTORS.
lay_into_disk() {
    FS_SECTORS=$(($(stat -c %s "$FS") / 512))
    PART_SECTORS=$((FS_SECTORS + 2048))
    truncate -s $(((PART_START + PART_SECTORS + 2048) * 512)) "$DISK"
    echo "start=$PART_START, size=$PART_SECTORS, type=$1" | sfdisk -q "$DISK" >/dev/null
    dd if="$FS" of="$DISK" bs=512 seek=$PART_START conv=notrunc status=none
}

# cli ARGS...: sectorview-cli on the disk, its output on standard output;
# any exit but 0 fails the test.
cli() {
    local status=0
    timeout 60 "$CLI" "$@" "$DISK" >"$WORK/out" 2>"$WORK/err" || status=$?
    [ $status -eq 0 ] || fail "sectorview-cli $*: exit $status: $(cat "$WORK/err")"
    cat "$WORK/out"
}

# owner LBA: owner --json of the drive sector.
owner() {
    cli owner --json --lba "$1"
}

# runs PATH: the file's runs, one line "first sectors" per run of its
# unnamed stream ("sparse bytes" for a sparse one).
runs() {
    cli file --partition 1 --json "$1" |
        jq -r '.streams[] | select(.name == null) | .runs[] |
               if .sparse then "sparse \(.bytes)" else "\(.first) \(.sectors)" end'
}

# units_of_runs UNIT_SECTORS UNIT_BASE: the units the runs on standard input
# lie in, one per line: (sector - PART_START - UNIT_BASE) / UNIT_SECTORS.
units_of_runs() {
    local per=$1 base=$2 first count s
    while read -r first count; do
        [ "$first" = sparse ] && continue
        for ((s = first; s < first + count; s += per)); do
            echo $(((s - PART_START - base) / per))
        done
    done
}

# expect_bytes_through_runs PATH EXPECTED: the file's bytes read from the
# disk through the runs sectorview-cli gives (zeros for a sparse run), cut
# at its size, equal the file as its own tools wrote it out.
expect_bytes_through_runs() {
    local path=$1 expected=$2 size first count
    size=$(cli file --partition 1 --json "$path" | jq '.size')
    : >"$WORK/through"
    while read -r first count; do
        if [ "$first" = sparse ]; then
            head -c "$count" /dev/zero >>"$WORK/through"
        else
            dd if="$DISK" bs=512 skip="$first" count="$count" status=none >>"$WORK/through"
        fi
    done < <(runs "$path")
    # A file may end in a hole no run covers.
    truncate -s "$size" "$WORK/through"
    cmp -s "$expected" "$WORK/through" || fail "$path read through its runs differs from its bytes"
}

# expect_place LBA PLACE: owner says the sector lies there.
expect_place() {
    local got
    got=$(owner "$1" | jq -r '.place')
    [ "$got" = "$2" ] || fail "sector $1: place $got, expected $2"
}

# expect_role LBA ROLE: owner says the file system keeps that there.
expect_role() {
    local got
    got=$(owner "$1" | jq -r '.role')
    [ "$got" = "$2" ] || fail "sector $1: role '$got', expected '$2'"
}

# The places around the partition, for every format: before it, in its
# slack after the file system, after it.
expect_places_around() {
    expect_place 100 outside-partitions
    expect_place $((PART_START + FS_SECTORS + 100)) volume-slack
    expect_place $((PART_START + PART_SECTORS + 10)) outside-partitions
}

# A host file of SIZE random bytes.
random_file() {
    head -c "$2" /dev/urandom >"$1"
}

# The lines of a text on one line, for a message.
oneline() {
    tr '\n' ' ' <<<"$1"
}
