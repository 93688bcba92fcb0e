#!/usr/bin/env bash
# The main window opens an image container and shows its disk's sector 0:
# the rows of the hex view equal those the command line dumps of sector 0 of
# the raw disk the container was made of, no message box comes up, and no
# file of the container changes.
#
#   opens_image_test.sh DRIVER CLI RAW CONTAINER
set -euo pipefail
export LC_ALL=C

driver=$1 cli=$2 raw=$3 container=$4

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
if [ ! -f "$(dirname "$raw")/ready" ]; then
    echo "SKIP: the sample images were not made (a tool is missing; make deps)"
    exit 77
fi
[ -f "$container" ] || fail "no container at $container"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$(dirname "$container")
hashes() {
    (cd "$folder" && sha256sum -- *)
}
before=$(hashes)

status=0
"$driver" --show "$container" >"$work/out" 2>"$work/err" || status=$?
[ $status -eq 0 ] || fail "the driver exited with $status: $(cat "$work/err")"
grep -qx 'boxes 0' "$work/out" || fail "a message box came up: $(cat "$work/err")"
grep -qx 'sector 0' "$work/out" || fail "the view does not show sector 0: $(grep sector "$work/out")"
sed -n 's/^row //p' "$work/out" | tr '\t' ' ' >"$work/shown"
"$cli" dump --lba 0 "$raw" >"$work/expected" || fail "the raw disk's sector 0 cannot be dumped"
grep -q '55 AA  ' "$work/expected" || fail "the raw disk's sector 0 is no boot record"
if ! cmp -s "$work/expected" "$work/shown"; then
    diff "$work/expected" "$work/shown" >&2 || true
    fail "the window shows other rows than the raw disk's sector 0 (< raw, > shown)"
fi

after=$(hashes)
[ "$before" = "$after" ] || fail "the files of $folder changed"
echo "$(wc -l <"$work/shown") rows of sector 0 shown, as the raw disk has them"
