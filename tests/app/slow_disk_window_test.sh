#!/usr/bin/env bash
# slow_disk_window_test.sh SECTORVIEW FAILING_DISK_FS IMAGE: the window over a
# loop device whose reads from sector 100000 of the sample disk on take 1.5 s
# each, under a real X server, read over the accessibility bus
# (slow_disk_window.py).
set -euo pipefail
sectorview=$1 fs=$2 image=$3
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/failing_disk.sh
. "$here/../support/failing_disk.sh"
fdisk_require
command -v xvfb-run >/dev/null || fdisk_skip "no xvfb-run"
fdisk_start "$fs" "$image" "" "100000-257039" 1500
fdisk_read_ahead 128
PYTHONPATH=$here xvfb-run -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- /usr/bin/python3 "$here/slow_disk_window.py" "$sectorview" "$FDISK_LOOP"
