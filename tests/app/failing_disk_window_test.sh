#!/usr/bin/env bash
# failing_disk_window_test.sh SECTORVIEW FAILING_DISK_FS IMAGE [slow]: the
# window over a loop device whose reads of sectors 30000-30015 and 116736 of
# the sample disk fail with EIO (failing_disk_window.py), or, with "slow",
# whose reads from sector 100000 on take 1.5 s each (slow_disk_window.py);
# under a real X server, read over the accessibility bus.
set -euo pipefail
sectorview=$1 fs=$2 image=$3 kind=${4:-failing}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/support/failing_disk.sh
. "$here/../support/failing_disk.sh"
fdisk_require
command -v xvfb-run >/dev/null || fdisk_skip "no xvfb-run"
# A display of its own (see tests/app/CMakeLists.txt): 140 failing, 150 slow.
display=140
if [ "$kind" = slow ]; then
    display=150
    fdisk_start "$fs" "$image" "" "100000-257039" 1500
    fdisk_read_ahead 128
    run=("$here/slow_disk_window.py" "$sectorview" "$FDISK_LOOP" "$image" "$FDISK_LOG")
else
    fdisk_start "$fs" "$image" "30000-30015+116736"
    fdisk_read_ahead 2560
    run=("$here/failing_disk_window.py" "$sectorview" "$FDISK_LOOP" "$image")
fi
PYTHONPATH=$here xvfb-run -n "$display" -a -s "-screen 0 1280x1024x24" \
    dbus-run-session -- /usr/bin/python3 "${run[@]}"
