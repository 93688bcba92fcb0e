#!/usr/bin/env bash
# The exit statuses the README and both manual pages list are one table, and
# the programs return them: drives with one of two drives answering (0), none
# answering (1), a usage error of each program (2), a scan whose pipe's
# reader goes away (141, SIGPIPE); 130 (a find stopped by Ctrl-C) is
# find_test.sh's.
#
#   exit_status_test.sh SOURCE_DIR CLI GUI IMAGE
set -euo pipefail
export LC_ALL=C
source_dir=$1 cli=$2 gui=$3 image=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

readme=$(sed -n '/^### Exit status/,/^#/p' "$source_dir/README.md" |
    sed -n 's/^| \([0-9][0-9]*\) |.*/\1/p' | tr '\n' ' ')
for page in sectorview sectorview-cli; do
    listed=$(sed -n '/^\[EXIT STATUS\]/,/^\[/p' "$source_dir/man/$page.h2m" |
        grep -A1 '^\.TP' | sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' | tr '\n' ' ')
    [ "$listed" = "$readme" ] || fail "man $page lists '$listed', the README '$readme'"
done
[ "$readme" = "0 1 2 3 130 141 " ] || fail "the README lists '$readme'"

status=0
"$cli" drives "$image" /nonexistent/disk.img >/dev/null 2>&1 || status=$?
[ $status -eq 0 ] || fail "drives with one drive answering: exit $status"
status=0
"$cli" drives /nonexistent/disk.img >/dev/null 2>&1 || status=$?
[ $status -eq 1 ] || fail "drives with none answering: exit $status"
status=0
"$cli" frob >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "sectorview-cli frob: exit $status"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$gui" --bogus >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "sectorview --bogus: exit $status"
set +o pipefail
"$cli" dump --lba 0 --count 2000 "$image" | head -1 >/dev/null
status=${PIPESTATUS[0]}
set -o pipefail
[ $status -eq 141 ] || fail "dump into a pipe whose reader went away: exit $status"
echo "the table is the same in the README and both manual pages, and true"
