#!/usr/bin/env bash
# real_disks_test.sh CLI IMAGE CASE: the command line on disks and files as
# they come: a loop device of 4096-byte sectors, a floppy image, files that
# are no disks, images without a sector, a disk that refuses even root, a
# file renamed over a drive while it is read, and a loop device whose page
# cache must survive between reads.
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
case_name=$1

needs_loop_devices() {
    [ "$(id -u)" -eq 0 ] || { echo "skipped: needs root for loop devices"; exit 77; }
    losetup -f >/dev/null 2>&1 || { echo "skipped: no free loop device"; exit 77; }
}

# attach FILE [OPTIONS...]: a read-only loop device over FILE, detached at exit.
attach() {
    local file=$1
    shift
    loop=$(losetup -f --show -r "$@" "$file")
    trap 'losetup -d "$loop" 2>/dev/null; rm -rf "$WORK"' EXIT
}

case $case_name in
four_k_sectors)
    # An MBR and a FAT32 file system made for 4096-byte sectors: their
    # signatures sit at bytes 510 and 511 of the sectors, not at the ends.
    needs_loop_devices
    disk=$WORK/4k.img
    truncate -s 64M "$disk"
    writable=$(losetup -f --show --sector-size 4096 "$disk")
    echo 'start=256, type=c' | sfdisk -q "$writable" 2>/dev/null
    mkfs.fat -F 32 -S 4096 --offset 256 -n FOURK "$writable" >/dev/null 2>&1
    losetup -d "$writable"
    attach "$disk" --sector-size 4096
    run_cli drives "$loop"
    [ $status -eq 0 ] || fail "drives: exit $status: $(cat "$WORK/err")"
    [ "$(cut -f6 "$WORK/out")" = 4096 ] || fail "not 4096-byte sectors: $(cat "$WORK/out")"
    expect_same "which disk it is, and its size" "loop: $disk	64.0 MiB" "$(cut -f9- "$WORK/out")"
    run_cli scan "$loop"
    [ $status -eq 0 ] || fail "scan: exit $status: $(cat "$WORK/err")"
    # Every 4096-byte sector whose bytes 510 and 511 are 55 AA, read with od:
    # the MBR, the boot sector, its information sector and their backups.
    expected=$(od -A d -t x1 -v -w4096 "$disk" |
        awk '$512 == "55" && $513 == "aa" { print $1 / 4096 }')
    hits=$(tr -c '0-9\n' ' ' <"$WORK/out" |
        while read -r c h s; do echo $(((c * 255 + h) * 63 + s - 1)); done)
    expect_same "hits (4096-byte sectors)" "$expected" "$hits"
    for sector in 0 256 257; do
        grep -qx "$sector" <<<"$hits" || fail "sector $sector is not among the hits"
    done
    ;;
floppy)
    # A 1.44 MB floppy image has the floppy's geometry, and its boot sector
    # is found at cylinder 0, head 0, sector 1.
    floppy=$WORK/floppy.img
    mkfs.fat -C "$floppy" 1440 >/dev/null
    run_cli drives "$floppy"
    [ $status -eq 0 ] || fail "drives: exit $status"
    expect_same "floppy geometry" "80	2	18	512	1474560	raw	-	1.4 MiB" "$(cut -f3- "$WORK/out")"
    run_cli scan "$floppy"
    expect_same "floppy hits" "柱面号:       0  磁道号:    0  扇区号:    1" "$(cat "$WORK/out")"
    run_cli dump --chs 79,1,18 "$floppy"
    expect_same "the last sector" "$(IMAGE=$floppy expected_dump 2879 1)" "$(cat "$WORK/out")"
    ;;
not_a_disk)
    # A folder, a FIFO nobody writes to and a character device are refused
    # at once, each named with what it is; nothing waits.
    mkdir "$WORK/folder"
    mkfifo "$WORK/fifo"
    for entry in "$WORK/folder:a folder" "$WORK/fifo:a FIFO (named pipe)" \
        "/dev/zero:a character device"; do
        path=${entry%%:*} kind=${entry#*:}
        for command in drives "dump --lba 0" scan; do
            set +e
            # shellcheck disable=SC2086
            timeout 10 "$CLI" $command "$path" >"$WORK/out" 2>"$WORK/err"
            status=$?
            set -e
            [ $status -ne 124 ] || fail "$command $path waits"
            [ $status -eq 1 ] || fail "$command $path: exit $status"
            grep -qF "($path): it is $kind, not a disk or a disk image" "$WORK/err" ||
                fail "$command $path: $(cat "$WORK/err")"
            [ ! -s "$WORK/out" ] || fail "$command $path printed $(cat "$WORK/out")"
        done
    done
    ;;
no_sector)
    # An empty image, and one shorter than a sector, hold no track: each
    # command refuses it when it opens it, saying why, and none speaks of a
    # position that was never given.
    : >"$WORK/empty.img"
    head -c 300 /dev/zero >"$WORK/short.img"
    for entry in "$WORK/empty.img:it is empty (0 bytes)" \
        "$WORK/short.img:it holds 300 bytes, less than one sector of 512 bytes"; do
        path=${entry%%:*} why=${entry#*:}
        for command in drives "dump --lba 0" scan; do
            # shellcheck disable=SC2086
            run_cli $command "$path"
            [ $status -eq 1 ] || fail "$command $path: exit $status"
            grep -qF "($path): $why" "$WORK/err" || fail "$command $path: $(cat "$WORK/err")"
            ! grep -q -- '--from\|cylinders 0 to' "$WORK/err" ||
                fail "$command $path speaks of a position: $(cat "$WORK/err")"
            [ ! -s "$WORK/out" ] || fail "$command $path printed $(cat "$WORK/out")"
        done
    done
    ;;
refused_to_root)
    # A disk whose node refuses even root (a container's device rules): the
    # line says so, and never tells root to use sudo.
    [ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }
    refused=
    for node in /sys/block/*; do
        disk=/dev/$(basename "$node")
        [ -b "$disk" ] || continue
        if ! python3 -c 'import os, sys; os.close(os.open(sys.argv[1], os.O_RDONLY))' \
            "$disk" 2>"$WORK/why" && grep -q 'Operation not permitted\|Permission denied' "$WORK/why"; then
            refused=$disk
            break
        fi
    done
    [ -n "$refused" ] || { echo "skipped: every disk here lets root in"; exit 77; }
    run_cli drives "$refused"
    [ $status -eq 1 ] || fail "drives $refused: exit $status"
    grep -qF "($refused): " "$WORK/err" || fail "no line names $refused: $(cat "$WORK/err")"
    grep -q 'the device refuses even root' "$WORK/err" || fail "$(cat "$WORK/err")"
    ! grep -q sudo "$WORK/err" || fail "root is told to use sudo: $(cat "$WORK/err")"
    ;;
renamed_during_scan)
    # A file renamed over the image while it is scanned never lends its
    # sectors: the scan stops, saying the drive changed, and reports none of
    # the other file's signatures.
    image=$WORK/disk.img
    other=$WORK/other.img
    cp --sparse=always "$IMAGE" "$image"
    truncate -s "$(stat -c %s "$IMAGE")" "$other"
    for sector in $((8 * 16065)) $((12 * 16065 + 5)); do
        printf '\x55\xaa' | dd of="$other" bs=1 seek=$((sector * 512 + 510)) conv=notrunc status=none
    done
    set +e
    SECTORVIEW_FAULTS="slow-ms=2" "$CLI" scan "$image" >"$WORK/out" 2>"$WORK/err" &
    scan=$!
    sleep 1
    mv "$other" "$image"
    wait $scan
    status=$?
    set -e
    [ $status -eq 1 ] || fail "scan over a replaced image: exit $status: $(cat "$WORK/err")"
    grep -q "the drive changed" "$WORK/err" || fail "no word of the change: $(cat "$WORK/err")"
    for sector in $((8 * 16065)) $((12 * 16065 + 5)); do
        ! hits_as_lba <"$WORK/out" | grep -qx "$sector" ||
            fail "the other file's sector $sector was reported"
    done
    ;;
cache_kept)
    # One open file per drive keeps the device's page cache: 4000 adjacent
    # sectors shown one by one read from the device what dd, holding it open
    # for the same 4000 reads, reads (its read-ahead included), not a fresh
    # device's worth for each sector.
    needs_loop_devices
    attach "$IMAGE"
    name=$(basename "$loop")
    read_sectors() { awk '{ print $3 }' "/sys/block/$name/stat"; }
    # device_reads COMMAND...: sectors read from the device, from a cold cache.
    device_reads() {
        blockdev --flushbufs "$loop"
        local before
        before=$(read_sectors)
        "$@" >/dev/null
        echo $(($(read_sectors) - before))
    }
    by_dd=$(device_reads dd if="$loop" of=/dev/null bs=512 count=4000 status=none)
    by_cli=$(device_reads "$CLI" dump --lba 0 --count 4000 "$loop")
    echo "4000 sectors, read from the device: $by_cli by sectorview-cli, $by_dd by dd"
    [ "$by_cli" -le $((by_dd * 105 / 100)) ] ||
        fail "sectorview-cli read $by_cli sectors from the device, dd $by_dd"
    ;;
*)
    fail "unknown case $case_name"
    ;;
esac
