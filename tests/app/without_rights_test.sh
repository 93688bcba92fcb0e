#!/usr/bin/env bash
# without_rights_test.sh GUI CLI IMAGE: a user who may not read a disk image
# is told why and how to get the right (sudo, or the group the node belongs
# to), and the hint is true: a member of that group reads the image. Needs
# root to hand the image to the group disk and to run as another user.
set -euo pipefail
gui=$1 cli=$2 image=$3
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }
getent group disk >/dev/null || { echo "skipped: no group disk"; exit 77; }

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp --sparse=always "$image" "$work/disk.img"
chown root:disk "$work/disk.img"
chmod 640 "$work/disk.img"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
as_disk_member=(setpriv --reuid=nobody --regid=nogroup --groups=disk --reset-env)
hint="run it with sudo, or as a member of the group 'disk'"

status=0
"${as_nobody[@]}" "$cli" drives "$work/disk.img" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "drives of an image it cannot read exits $status, not 1"
[ ! -s "$work/out" ] || fail "drives listed a drive it cannot read: $(cat "$work/out")"
grep -qF "($work/disk.img): Permission denied — $hint" "$work/err" ||
    fail "no hint on stderr: $(cat "$work/err")"

"${as_disk_member[@]}" "$cli" drives "$work/disk.img" >"$work/out" ||
    fail "a member of the group disk cannot read the image"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "the member sees $(cat "$work/out")"

# The window starts with an empty drive list and the same hint. Its runtime
# folder lies in the test's own, so Qt makes none for nobody in /tmp.
install -d -m 700 -o nobody -g nogroup "$work/runtime"
set +e
"${as_nobody[@]}" env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" timeout 3 \
    "$gui" "$work/disk.img" 2>"$work/err"
status=$?
set -e
[ "$status" -eq 124 ] || fail "the window did not stay open (exit $status): $(cat "$work/err")"
grep -q "$hint" "$work/err" || fail "the window gave no hint: $(cat "$work/err")"
echo "ok: the hint names sudo and the group disk, and joining disk is enough"
