#!/usr/bin/env bash
# The window program's arguments, as a shell gives them: an unknown option
# is a usage error (exit 2) without a display and without a window; after
# "--" a name beginning with a dash is an image; a mapfile that is a folder
# is refused while the window goes on. With no display at all the program
# says so and what to do, and exits 1 rather than aborting.
#
#   arguments_test.sh SECTORVIEW
set -euo pipefail
export LC_ALL=C

gui=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for option in --bogus -x; do
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" "$option" disk.img \
        >"$work/out" 2>"$work/err" || status=$?
    [ $status -eq 2 ] || fail "$option: exit $status: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$option: stdout: $(cat "$work/out")"
    grep -q "^sectorview: .*option '$option'" "$work/err" || fail "$option: $(cat "$work/err")"
    grep -q '^Usage: sectorview ' "$work/err" || fail "$option: no usage line: $(cat "$work/err")"
done

# "--" ends the options: --help after it is a file the window tries to open.
# The window stays up (its box of unreadable images waits for a click), so a
# guard ends it once the line is there.
cd "$work"
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$gui" -- --help >"$work/out" 2>"$work/err" || status=$?
[ $status -ne 2 ] || fail "-- --help: a usage error: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "-- --help printed the help"
grep -qF 'cannot open --help (\\.\PhysicalDrive0): No such file or directory' "$work/err" ||
    fail "-- --help was not taken for an image: $(cat "$work/err")"

# A mapfile that is a folder is refused naming it, and the window stays up
# for the good drive after it (the guard ends it).
truncate -s 1M "$work/disk.img"
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$gui" --mapfile "$work" "$work/disk.img" "$work/disk.img" \
    >"$work/out" 2>"$work/err" || status=$?
[ $status -eq 124 ] || fail "a folder as mapfile: exit $status: $(cat "$work/err")"
grep -qF "the mapfile $work is a folder, not a regular file" "$work/err" ||
    fail "the folder is not named: $(cat "$work/err")"
! grep -q 'basic_filebuf' "$work/err" || fail "the library's own text: $(cat "$work/err")"

cd /
for display in unset :97; do
    status=0
    if [ $display = unset ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$gui" disk.img \
            >"$work/out" 2>"$work/err" || status=$?
    else  # a display no server answers on
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=$display "$gui" disk.img \
            >"$work/out" 2>"$work/err" || status=$?
    fi
    [ $status -eq 1 ] || fail "no display ($display): exit $status: $(cat "$work/err")"
    grep -q '^sectorview: no display found' "$work/err" || fail "no display: $(cat "$work/err")"
    grep -q 'xvfb-run' "$work/err" && grep -q 'QT_QPA_PLATFORM' "$work/err" ||
        fail "no display: the way out is not named: $(cat "$work/err")"
    ! grep -q 'Reinstalling' "$work/err" || fail "Qt's advice to reinstall: $(cat "$work/err")"
done
echo "unknown options refused with exit 2; -- ends the options; a folder as mapfile refused; no display said"
