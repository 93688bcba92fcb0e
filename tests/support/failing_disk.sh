# shellcheck shell=bash
# A read-only loop device over a failing disk: the failing_disk_fs FUSE file
# system serving an image, failing some sectors with EIO and slowing others.
# Everything made here is undone by fdisk_teardown (the EXIT trap that
# fdisk_require installs): the loop device this script attached, the mount,
# and the file system's process, stopped by its pid.
#
#   . tests/support/failing_disk.sh
#   fdisk_require                      root, /dev/fuse, losetup, or skip (77)
#   fdisk_start FS IMAGE BAD [SLOW MS] the loop device in $FDISK_LOOP, every read
#                                      the disk got logged in $FDISK_LOG
#   fdisk_read_ahead KB                sets the device's read_ahead_kb
#   fdisk_reads_touching FIRST LAST    reads that reached sectors FIRST..LAST
#   fdisk_restart                      detaches and attaches again (clears the
#                                      kernel's cached failures)

export PATH="$PATH:/usr/sbin:/sbin"
FDISK_DIR=
FDISK_LOOP=
FDISK_LOG=
FDISK_PID=

fdisk_skip() {
    echo "SKIP: $*"
    exit 77
}

fdisk_require() {
    [ "$(id -u)" -eq 0 ] || fdisk_skip "a loop device needs root"
    [ -c /dev/fuse ] || fdisk_skip "no /dev/fuse: the failing disk needs FUSE"
    command -v losetup >/dev/null || fdisk_skip "no losetup"
    command -v fusermount3 >/dev/null || fdisk_skip "no fusermount3 (package fuse3)"
    FDISK_DIR=$(mktemp -d)
    trap fdisk_teardown EXIT
}

fdisk_teardown() {
    local status=$?
    [ -n "$FDISK_LOOP" ] && losetup -d "$FDISK_LOOP" 2>/dev/null
    FDISK_LOOP=
    if [ -n "$FDISK_PID" ]; then
        fusermount3 -u "$FDISK_DIR/mnt" 2>/dev/null || kill "$FDISK_PID" 2>/dev/null
        # The mount goes first, then the process ends by itself.
        for _ in $(seq 50); do kill -0 "$FDISK_PID" 2>/dev/null || break; sleep 0.05; done
        kill "$FDISK_PID" 2>/dev/null || true
        FDISK_PID=
    fi
    [ -n "$FDISK_DIR" ] && rm -rf "$FDISK_DIR"
    return $status
}

# fdisk_start FS IMAGE BAD [SLOW MS]: BAD and SLOW are sector lists "N-M+K".
fdisk_start() {
    local fs=$1 image=$2 bad=$3 slow=${4:-} ms=${5:-0}
    mkdir -p "$FDISK_DIR/mnt"
    FDISK_LOG=$FDISK_DIR/reads.log
    : >"$FDISK_LOG"
    local options="ro,log=$FDISK_LOG,slow_ms=$ms"
    [ -n "$bad" ] && options+=",bad=$bad"
    [ -n "$slow" ] && options+=",slow=$slow"
    "$fs" "$image" "$FDISK_DIR/mnt" -f -s -o "$options" 2>"$FDISK_DIR/fs.err" &
    FDISK_PID=$!
    for _ in $(seq 100); do
        [ -f "$FDISK_DIR/mnt/disk" ] && break
        kill -0 "$FDISK_PID" 2>/dev/null || fdisk_skip "the FUSE file system did not start: $(cat "$FDISK_DIR/fs.err")"
        sleep 0.05
    done
    [ -f "$FDISK_DIR/mnt/disk" ] || fdisk_skip "the FUSE file system did not answer"
    fdisk_attach
}

fdisk_attach() {
    FDISK_LOOP=$(losetup -f --show -r "$FDISK_DIR/mnt/disk") || fdisk_skip "no free loop device"
    : >"$FDISK_LOG"
}

fdisk_restart() {
    local readahead
    readahead=$(cat "/sys/block/${FDISK_LOOP#/dev/}/queue/read_ahead_kb")
    losetup -d "$FDISK_LOOP"
    FDISK_LOOP=
    fdisk_attach
    fdisk_read_ahead "$readahead"
}

fdisk_read_ahead() {
    echo "$1" >"/sys/block/${FDISK_LOOP#/dev/}/queue/read_ahead_kb"
}

# Reads logged since the device was attached whose bytes reach sectors
# FIRST..LAST.
fdisk_reads_touching() {
    awk -v first="$1" -v last="$2" '
        { s = int($1 / 512); e = int(($1 + $2 - 1) / 512) }
        s <= last && first <= e { n++ }
        END { print n + 0 }' "$FDISK_LOG"
}
