#!/usr/bin/env bash
# The window follows the machine's disks: with udevd running (started here
# where none runs), a loop device attached while the window is open is
# listed under the next drive number and, detached, marked gone; read over
# AT-SPI under Xvfb. Needs root; the loop device attached is the only one
# detached.
#
#   hot_plug_test.sh SECTORVIEW IMAGE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/system_daemons.sh
source "$here/../support/system_daemons.sh"
sysd_become_reaper "$0" "$@"
gui=$1 image=$2
sysd_require
sysd_start_udevd
cp --sparse=always "$image" "$SYSD_DIR/plugged.img"
# A display of its own (see tests/app/CMakeLists.txt).
xvfb-run -n 160 -a -s "-screen 0 1280x1024x24" dbus-run-session -- \
    /usr/bin/python3 "$here/read_window_aloud.py" --hot-plug "$gui" "$SYSD_DIR/plugged.img"
