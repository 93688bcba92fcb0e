#!/usr/bin/env bash
# The failing disk the tests stand on does what they rely on: over the sample
# disk, a cached read of a bad sector fails, so does a cached read of its good
# neighbour in the same page afterwards, a direct read of the neighbour gives
# the image's bytes, and a direct read of the bad sector fails; every read
# that reached the disk is in its log.
#
# usage: failing_disk_test.sh FAILING_DISK_FS IMAGE
set -euo pipefail
fs=$1 image=$2
# shellcheck source=tests/support/failing_disk.sh
. "$(dirname "$0")/failing_disk.sh"
fdisk_require
fdisk_start "$fs" "$image" 116736

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
sector() { dd if="$1" bs=512 skip="$2" count=1 status=none ${3:+iflag=$3} 2>/dev/null; }

fdisk_read_ahead 128
sector "$FDISK_LOOP" 116736 >/dev/null && fail "a cached read of the bad sector succeeded"
[ "$(sector "$FDISK_LOOP" 116737 | wc -c)" -eq 0 ] || fail "the neighbour's cached read was not poisoned"
cmp <(sector "$FDISK_LOOP" 116737 direct) <(sector "$image" 116737) ||
    fail "a direct read of the neighbour differs from the image"
sector "$FDISK_LOOP" 116736 direct >/dev/null && fail "a direct read of the bad sector succeeded"
[ "$(fdisk_reads_touching 116736 116736)" -ge 2 ] || fail "the log misses reads of the bad sector"
[ "$(awk '$3 == "eio"' "$FDISK_LOG" | wc -l)" -eq "$(fdisk_reads_touching 116736 116736)" ] ||
    fail "a read that failed does not touch the bad sector"
echo PASS
