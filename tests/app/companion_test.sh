#!/usr/bin/env bash
# Both programs refuse an image whose companion file is a FIFO nobody writes
# to, naming the file, without waiting for a writer: the command line's
# drives, dump and scan, and the main window (headless, through its driver).
# The image set's FOLDER is copied with COMPANION replaced by a FIFO.
#
#   companion_test.sh CLI DRIVER IMAGES FOLDER FILE COMPANION ROLE
set -euo pipefail
export LC_ALL=C

cli=$1 driver=$2 images=$3 folder=$4 file=$5 companion=$6 role=$7

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
if [ ! -f "$images/ready" ]; then
    echo "SKIP: the test images were not made (a tool is missing; make deps)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/set"
for entry in "$images/$folder"/*; do
    [ "$(basename "$entry")" = "$companion" ] || cp "$entry" "$work/set/"
done
mkfifo "$work/set/$companion"
image=$work/set/$file
reason="its $role $work/set/$companion is a FIFO (named pipe), not a regular file"

# check WHAT STATUS WANTED: the run exited WANTED (not 124, a wait the guard
# ended), and one line on stderr names the image and the reason.
check() {
    local what=$1 status=$2 wanted=$3
    [ "$status" -ne 124 ] || fail "$what waits for a writer"
    [ "$status" -eq "$wanted" ] || fail "$what: exit $status: $(cat "$work/err")"
    grep -F -- "$image" "$work/err" | grep -qF -- "$reason" ||
        fail "$what does not say '$reason': $(cat "$work/err")"
}

for command in drives "dump --lba 0" scan; do
    status=0
    # shellcheck disable=SC2086 # the words of the command
    timeout 10 "$cli" $command "$image" >"$work/out" 2>"$work/err" || status=$?
    check "sectorview-cli $command" $status 1
    [ ! -s "$work/out" ] || fail "$command printed $(cat "$work/out")"
done

status=0
timeout 10 "$driver" --show "$image" >"$work/out" 2>"$work/err" || status=$?
check "the window" $status 1
grep -q '^drive ' "$work/out" && fail "the window lists a drive: $(cat "$work/out")"
echo "refused by both programs: $reason"
