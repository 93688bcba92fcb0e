#!/usr/bin/env bash
# failing_disk_window_test.sh SECTORVIEW FAILING_DISK_FS IMAGE: the window over
# a loop device whose reads of sectors 30000-30015 and 116736 of the sample
# disk fail with EIO, under a real X server, read over the accessibility bus
# (failing_disk_window.py).
set -euo pipefail
sectorview=$1 fs=$2 image=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/failing_disk.sh
. "$here/../support/failing_disk.sh"
fdisk_require
command -v xvfb-run >/dev/null || fdisk_skip "no xvfb-run"
fdisk_start "$fs" "$image" "30000-30015+116736"
fdisk_read_ahead 2560
PYTHONPATH=$here xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- /usr/bin/python3 "$here/failing_disk_window.py" "$sectorview" "$FDISK_LOOP" "$image"
